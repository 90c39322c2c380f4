#include "PaintedPixels.h"
#include "testing/TestRegistry.h"
#include "widgets/delegates/AssetViewItemDelegate.h"
#include "widgets/delegates/FullScreen.h"
#include "widgets/delegates/MediaMetaDataRoles.h"
#include "widgets/delegates/ModelItemDelegate.h"

#include <QtCore/QModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOptionViewItem>

namespace ItemDelegatesTestData {

const QRgb tileRed = qRgb(255, 0, 0);
// Colours no artwork uses, so that what has them is text.
const QRgb highlightedText = qRgb(1, 254, 3);
const QRgb ownText = qRgb(250, 250, 5);

QImage delegateCanvas(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// The colour of a progress piece in its middle row (its second column, or its only one).
QRgb pieceColour(const char* piece)
{
    const QImage image(QStringLiteral(":/progress/") + QLatin1String(piece));
    return image.pixel(qMin(1, image.width() - 1), 5);
}

QStyleOptionViewItem viewOption(const QRect& rect)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.palette.setColor(QPalette::HighlightedText, QColor(highlightedText));
    option.palette.setColor(QPalette::Text, Qt::green);
    option.font.setStyleStrategy(QFont::NoAntialias);
    option.fontMetrics = QFontMetrics(option.font);
    option.displayAlignment = Qt::AlignCenter;
    return option;
}

template <typename Delegate>
QImage paintedBy(const Delegate& delegate, const QStyleOptionViewItem& option, const QModelIndex& index,
                 const QSize& canvas)
{
    QImage image = delegateCanvas(canvas);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    painter.end();
    return image;
}

} // namespace ItemDelegatesTestData

using namespace ItemDelegatesTestData;

// The item delegates painted into images and checked at chosen pixels: tiles placed by decoration
// position and display aspect, names under or beside them, progress bars by value, and windows kept
// inside their screen when they leave full screen.
class ItemDelegatesTest : public QObject
{
    Q_OBJECT

private slots:
    void listTileSize_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("extraHeight");
        const int line = QFontMetrics(QFont()).height();
        QTest::newRow("icon mode: a line of text under the tile") << int(QStyleOptionViewItem::Top) << line + 12;
        QTest::newRow("list mode: the text beside it") << int(QStyleOptionViewItem::Left) << 0;
    }
    void listTileSize()
    {
        QFETCH(int, position);
        QFETCH(int, extraHeight);
        QStandardItemModel model(1, 2);
        AssetViewItemDelegate delegate;
        QStyleOptionViewItem option;
        option.decorationSize = QSize(120, 90);
        option.decorationPosition = QStyleOptionViewItem::Position(position);
        option.fontMetrics = QFontMetrics(QFont());
        QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(120, 90 + extraHeight));
        QCOMPARE(delegate.sizeHint(option, QModelIndex()), QSize());
    }

    // A 16:9 red thumbnail in a 120 x 90 tile whose name goes under it (icon mode) or beside it; the
    // tile is 4 pixels in on every side and keeps a 16 pixel status column on its right.
    void listTile_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("aspectWidth");
        QTest::addColumn<int>("aspectHeight");
        QTest::addColumn<QRect>("picture");
        QTest::addColumn<QRect>("textArea");

        // The tile 112 x 82 at (4, 4) less the status column leaves 96 x 82; the name's rectangle is a
        // line and 12 pixels high, 4 pixels in on every side.
        const QRect under(4, 94, 112, QFontMetrics(QFont()).height() + 4);
        QTest::newRow("icon mode, the picture's own aspect")
            << int(QStyleOptionViewItem::Top) << 0 << 0 << QRect(4, 18, 96, 54) << under;
        QTest::newRow("icon mode, shown at 4:3")
            << int(QStyleOptionViewItem::Top) << 4 << 3 << QRect(4, 9, 96, 72) << under;
        QTest::newRow("list mode") << int(QStyleOptionViewItem::Left) << 0 << 0 << QRect(4, 18, 96, 54)
                                   << QRect(124, 4, 192, 108);
    }
    void listTile()
    {
        QFETCH(int, position);
        QFETCH(int, aspectWidth);
        QFETCH(int, aspectHeight);
        QFETCH(QRect, picture);
        QFETCH(QRect, textArea);
        QStandardItemModel model(1, 1);
        const QModelIndex index = model.index(0, 0);
        model.setData(index, QStringLiteral("Clip"));
        model.setData(index, WidgetsTest::solidPixmap(QSize(160, 90), Qt::red), Qt::DecorationRole);
        model.setData(index, QStringLiteral("mov"), FileTypeRole);
        AssetViewItemDelegate delegate;
        if (aspectWidth > 0)
            delegate.setDisplayAspectRatio(Media::AspectRatio(aspectWidth, aspectHeight, true));
        QStyleOptionViewItem option = viewOption(QRect(0, 0, 320, 116));
        option.decorationSize = QSize(120, 90);
        option.decorationPosition = QStyleOptionViewItem::Position(position);
        option.displayAlignment = Qt::AlignLeft | Qt::AlignTop;

        const QImage image = paintedBy(delegate, option, index, QSize(320, 116));
        // The grey frame of the status badges covers the picture's outermost pixels.
        QCOMPARE(WidgetsTest::colourBox(image, tileRed), picture.adjusted(1, 1, -1, -1));
        const QRect text = WidgetsTest::colourBox(image, highlightedText);
        QVERIFY2(!text.isEmpty(), "the name is drawn");
        QVERIFY2(textArea.contains(text),
                 qPrintable(QStringLiteral("text at %1,%2 %3x%4")
                                .arg(text.x())
                                .arg(text.y())
                                .arg(text.width())
                                .arg(text.height())));
    }

    // A name too wide for the tile is cut with an ellipsis rather than run into the next tile.
    void listTileElidesLongNames()
    {
        QStandardItemModel model(1, 1);
        const QModelIndex index = model.index(0, 0);
        model.setData(index, QStringLiteral("a very long clip name that cannot fit under one tile"));
        AssetViewItemDelegate delegate;
        QStyleOptionViewItem option = viewOption(QRect(0, 0, 120, 116));
        option.decorationSize = QSize(120, 90);
        option.decorationPosition = QStyleOptionViewItem::Top;
        option.textElideMode = Qt::ElideRight;
        QImage wide = delegateCanvas(QSize(400, 116));
        QPainter painter(&wide);
        delegate.paint(&painter, option, index);
        painter.end();
        QVERIFY(QRect(4, 94, 112, QFontMetrics(QFont()).height() + 4)
                    .contains(WidgetsTest::colourBox(wide, highlightedText)));
    }

    void progressBar_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("filledRight");

        // The bar runs from x 4 to 203 (200 pixels); the fill's middle lies inside its end pieces.
        QTest::newRow("50 fills half") << QVariant(50) << 103;
        QTest::newRow("100 fills all") << QVariant(100) << 203;
        QTest::newRow("1 fills the least") << QVariant(1) << 7;
        QTest::newRow("0 fills the least") << QVariant(0) << 7;
        QTest::newRow("a number as text") << QVariant(QStringLiteral("25")) << 53;
        QTest::newRow("101 is no progress") << QVariant(101) << -1;
        QTest::newRow("-1 is no progress") << QVariant(-1) << -1;
        QTest::newRow("a text is no progress") << QVariant(QStringLiteral("half")) << -1;
    }
    void progressBar()
    {
        QFETCH(QVariant, value);
        QFETCH(int, filledRight);
        QStandardItemModel model(1, 3);
        const QModelIndex index = model.index(0, 2);
        model.setData(index, QStringLiteral("Copying"));
        model.setData(index, value, Qt::UserRole);
        model.setData(index, QColor(ownText), Qt::ForegroundRole);
        Quarn::ModelItemDelegate delegate;
        delegate.setProgressColumn(2);
        const QStyleOptionViewItem option = viewOption(QRect(0, 0, 208, 40));
        const QImage image = paintedBy(delegate, option, index, QSize(208, 40));

        const QRect fill = WidgetsTest::colourBox(image, pieceColour("fg_mid"));
        const QRect trough = WidgetsTest::colourBox(image, pieceColour("bg_mid"));
        if (filledRight < 0) {
            QVERIFY(fill.isEmpty());
            QVERIFY(trough.isEmpty());
            return;
        }
        // The bar takes rows 24 to 34; its middle row is 29.
        QCOMPARE(fill, QRect(QPoint(5, 29), QPoint(filledRight - 1, 29)));
        if (filledRight < 202)
            QCOMPARE(trough, QRect(QPoint(filledRight + 1, 29), QPoint(202, 29)));
        QCOMPARE(QColor(image.pixel(filledRight, 29)), QColor(pieceColour("fg_right") | 0xff000000));
        // The display text in the item's foreground colour, in the upper half moved down 4 pixels.
        const QRect text = WidgetsTest::colourBox(image, ownText);
        QVERIFY(!text.isEmpty());
        QVERIFY(QRect(0, 4, 208, 20).contains(text));
    }

    // The text of a selected item takes the highlighted-text colour over its own.
    void progressTextWhenSelected()
    {
        QStandardItemModel model(1, 1);
        const QModelIndex index = model.index(0, 0);
        model.setData(index, QStringLiteral("Copying"));
        model.setData(index, 30, Qt::UserRole);
        model.setData(index, QColor(ownText), Qt::ForegroundRole);
        Quarn::ModelItemDelegate delegate;
        delegate.setProgressColumn(0);
        QStyleOptionViewItem option = viewOption(QRect(0, 0, 208, 40));
        option.state |= QStyle::State_Selected;
        option.palette.setColor(QPalette::Highlight, Qt::black);
        const QImage image = paintedBy(delegate, option, index, QSize(208, 40));
        QVERIFY(WidgetsTest::colourBox(image, ownText).isEmpty());
        QVERIFY(QRect(0, 4, 208, 20).contains(WidgetsTest::colourBox(image, highlightedText)));
    }

    // A job list's tile without status badges takes the whole cell; with them it keeps the status column.
    void thumbnailColumn_data()
    {
        QTest::addColumn<bool>("showStatus");
        QTest::addColumn<QRect>("picture");
        // The cell less 4 pixels each side is 92 x 52; the frame of the badges covers the outermost pixels.
        QTest::newRow("badges shown") << true << QRect(5, 10, 74, 40);
        QTest::newRow("badges hidden") << false << QRect(4, 5, 92, 51);
    }
    void thumbnailColumn()
    {
        QFETCH(bool, showStatus);
        QFETCH(QRect, picture);
        QStandardItemModel model(1, 2);
        const QModelIndex index = model.index(0, 1);
        model.setData(index, WidgetsTest::solidPixmap(QSize(160, 90), Qt::red), Qt::DecorationRole);
        model.setData(index, 0x1 | 0x4, StatusFlagsRole);
        Quarn::ModelItemDelegate delegate;
        delegate.setThumbnailColumn(1);
        delegate.setShowStatusFlags(showStatus);
        delegate.setDisplayAspectRatio(Media::AspectRatio(16, 9, true));
        const QImage image = paintedBy(delegate, viewOption(QRect(0, 0, 100, 60)), index, QSize(100, 60));
        QCOMPARE(WidgetsTest::colourBox(image, tileRed), picture);
    }

    void leavingFullScreen_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("expected");
        const QRect d = QGuiApplication::primaryScreen()->geometry();
        QTest::newRow("near full size: left and top edges move")
            << QRect(d.x(), d.y(), d.width() - 20, d.height() - 80)
            << QRect(d.x() + 20, d.y() + 30, d.width() - 40, d.height() - 110);
        QTest::newRow("the size of the screen") << d << QRect(d.x() + 20, d.y() + 30, d.width() - 39, d.height() - 69);
        QTest::newRow("well inside: unchanged")
            << QRect(d.x() + 100, d.y() + 100, 200, 150) << QRect(d.x() + 100, d.y() + 100, 200, 150);
        QTest::newRow("hanging off the right and bottom: moved in")
            << QRect(d.right() - 100, d.bottom() - 100, 300, 200) << QRect(d.x() + 20, d.y() + 30, 300, 200);
    }
    void leavingFullScreen()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, expected);
        QWidget widget;
        widget.setGeometry(window);
        widget.setWindowState(Qt::WindowFullScreen);
        toggleFullScreen(&widget);
        QVERIFY(!widget.isFullScreen());
        QCOMPARE(widget.geometry(), expected);
        toggleFullScreen(&widget);
        QVERIFY(widget.isFullScreen());
    }
};

RIZIVE_TEST(ItemDelegatesTest)
#include "ItemDelegatesTest.moc"
