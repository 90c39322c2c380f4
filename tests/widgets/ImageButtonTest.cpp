#include "widgets/buttons/ImageButton.h"

#include "testing/TestRegistry.h"

#include <QtCore/QEvent>
#include <QtCore/QLatin1Char>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtGui/QPainter>
#include <QtTest/QTest>

namespace ImageButtonTests {

QPixmap solidPixmap(const QColor& colour, const QSize& size = QSize(20, 20))
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// A strip of `count` cells of `cellWidth`, cell i in colours[i].
QPixmap stripPixmap(const QList<QColor>& colours, int cellWidth, int width)
{
    QPixmap pixmap(width, 20);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    for (int i = 0; i < colours.size(); ++i)
        painter.fillRect(i * cellWidth, 0, cellWidth, 20, colours.at(i));
    return pixmap;
}

QImage drawnButton(ImageButton& button)
{
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void moveMouse(ImageButton& button, const QPoint& pos)
{
    QMouseEvent event(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &event);
}

// Colours equal but for rounding in blending.
bool nearColour(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1 && qAbs(a.blue() - b.blue()) <= 1;
}

void hover(ImageButton& button, bool on)
{
    QEvent event(on ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(&button, &event);
}

const QColor plainColour(10, 20, 200);
const QColor pressedColour(200, 20, 10);
const QColor hoverColour(20, 200, 10);
const QColor pressedHoverColour(200, 200, 10);
const QColor disabledColour(90, 90, 90);
const QColor veiledPlain((10 + 255) / 2, (20 + 255) / 2, (200 + 255) / 2);

class ImageButtonTest : public QObject
{
    Q_OBJECT

private slots:
    // Which pixmap a button shows for its state and the pixmaps it has.
    void stateTable_data()
    {
        QTest::addColumn<QString>("pixmaps"); // p: pressed, h: hover, q: pressed hover, d: disabled
        QTest::addColumn<QString>("state"); // k: checkable, c: checked, w: down, x: disabled, o: hovered, a: active
        QTest::addColumn<QColor>("shown");
        QTest::newRow("plain") << "phqd"
                               << "" << plainColour;
        QTest::newRow("hovered") << "phqd"
                                 << "o" << hoverColour;
        QTest::newRow("hovered without hover image") << "pqd"
                                                     << "o" << plainColour;
        QTest::newRow("down") << "phqd"
                              << "w" << pressedColour;
        QTest::newRow("down hovered") << "phqd"
                                      << "wo" << pressedHoverColour;
        QTest::newRow("down without pressed") << "hqd"
                                              << "wo" << plainColour;
        QTest::newRow("checked") << "phqd"
                                 << "kc" << pressedColour;
        QTest::newRow("checked hovered") << "phqd"
                                         << "kco" << pressedHoverColour;
        QTest::newRow("checked without pressed is veiled") << "hd"
                                                           << "kc" << veiledPlain;
        QTest::newRow("checkable held hovered") << "phqd"
                                                << "kwo" << pressedHoverColour;
        QTest::newRow("checkable held not hovered") << "phqd"
                                                    << "kw" << plainColour;
        QTest::newRow("disabled") << "phqd"
                                  << "x" << disabledColour;
        QTest::newRow("disabled without image") << "phq"
                                                << "x" << plainColour;
        QTest::newRow("disabled checked") << "phqd"
                                          << "kcx" << pressedColour;
        QTest::newRow("active") << "phqd"
                                << "ao" << pressedColour;
        QTest::newRow("active without pressed") << "hqd"
                                                << "a" << plainColour;
        QTest::newRow("active disabled") << "phqd"
                                         << "ax" << pressedColour;
    }
    void stateTable()
    {
        QFETCH(QString, pixmaps);
        QFETCH(QString, state);
        QFETCH(QColor, shown);
        ImageButton button;
        button.setImage(solidPixmap(plainColour));
        if (pixmaps.contains(QLatin1Char('p')))
            button.setPressedImage(solidPixmap(pressedColour));
        if (pixmaps.contains(QLatin1Char('h')))
            button.setHoverImage(solidPixmap(hoverColour));
        if (pixmaps.contains(QLatin1Char('q')))
            button.setPressedHoverImage(solidPixmap(pressedHoverColour));
        if (pixmaps.contains(QLatin1Char('d')))
            button.setDisabledImage(solidPixmap(disabledColour));
        button.setOverlayImage(solidPixmap(Qt::magenta));
        button.setCheckable(state.contains(QLatin1Char('k')));
        button.setChecked(state.contains(QLatin1Char('c')));
        button.setDown(state.contains(QLatin1Char('w')));
        button.setEnabled(!state.contains(QLatin1Char('x')));
        button.setActive(state.contains(QLatin1Char('a')));
        hover(button, state.contains(QLatin1Char('o')));
        QCOMPARE(button.size(), QSize(20, 20));
        const QImage image = drawnButton(button);
        QVERIFY2(nearColour(QColor(image.pixel(10, 10)), shown), qPrintable(QColor(image.pixel(10, 10)).name()));
    }

    // Mouse tracking follows the hover pixmap; a mouse move reads the hover attribute.
    void hoverTracking()
    {
        ImageButton button;
        button.setImage(solidPixmap(plainColour));
        button.setHoverImage(solidPixmap(hoverColour));
        QVERIFY(button.hasMouseTracking());
        hover(button, true);
        QCOMPARE(QColor(drawnButton(button).pixel(5, 5)), hoverColour);
        button.setAttribute(Qt::WA_Hover);
        moveMouse(button, QPoint(5, 5));
        QCOMPARE(QColor(drawnButton(button).pixel(5, 5)), hoverColour);
        button.setAttribute(Qt::WA_Hover, false);
        moveMouse(button, QPoint(6, 6));
        QCOMPARE(QColor(drawnButton(button).pixel(5, 5)), plainColour);
        button.setHoverImage(QPixmap());
        QVERIFY(!button.hasMouseTracking());
    }

    // The fixed size follows the larger pixmap, or the background, times the scale.
    void sizing()
    {
        ImageButton button;
        QVERIFY(!button.sizeHint().isValid());
        button.setImage(solidPixmap(plainColour, QSize(15, 9)));
        button.setPressedImage(solidPixmap(pressedColour, QSize(11, 13)));
        QCOMPARE(button.sizeHint(), QSize(15, 13));
        QCOMPARE(button.maximumSize(), QSize(15, 13));
        button.setScale(1.5);
        QCOMPARE(button.sizeHint(), QSize(23, 20)); // 22.5 and 19.5 rounded
        QCOMPARE(button.size(), QSize(23, 20));
        button.setBackgroundImage(solidPixmap(Qt::black, QSize(40, 30)));
        QCOMPARE(button.sizeHint(), QSize(60, 45));
        button.setScale(1.5);
        QCOMPARE(button.sizeHint(), QSize(60, 45));
        QCOMPARE(button.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(button.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }

    // Scale 2 draws every pixel of a 20 x 20 pixmap as 2 x 2 and fills the doubled button.
    void scaledDrawing()
    {
        ImageButton button;
        QPixmap image = solidPixmap(plainColour);
        QPainter(&image).fillRect(10, 10, 10, 10, pressedColour);
        QPixmap background = solidPixmap(Qt::darkGreen, QSize(30, 30));
        button.setImage(image);
        button.setBackgroundImage(background);
        button.setScale(2.0);
        QCOMPARE(button.size(), QSize(60, 60));
        const QImage drawn = drawnButton(button);
        QCOMPARE(QColor(drawn.pixel(2, 2)), QColor(Qt::darkGreen));
        QCOMPARE(QColor(drawn.pixel(58, 58)), QColor(Qt::darkGreen));
        QCOMPARE(QColor(drawn.pixel(11, 11)), plainColour); // pixmap (5, 5) of the foreground at (5, 5)
        QCOMPARE(QColor(drawn.pixel(48, 48)), pressedColour);
        QCOMPARE(QColor(drawn.pixel(51, 51)), QColor(Qt::darkGreen));
    }

    // A 20 x 20 foreground sits centred on a 40 x 40 background; the veil covers the origin.
    void backgroundAndVeil()
    {
        ImageButton button;
        button.setBackgroundImage(solidPixmap(Qt::black, QSize(40, 40)));
        button.setPressedBackgroundImage(solidPixmap(Qt::darkRed, QSize(40, 40)));
        button.setImage(solidPixmap(plainColour));
        QCOMPARE(button.size(), QSize(40, 40));
        QImage drawn = drawnButton(button);
        QCOMPARE(QColor(drawn.pixel(9, 9)), QColor(Qt::black));
        QCOMPARE(QColor(drawn.pixel(10, 10)), plainColour);
        QCOMPARE(QColor(drawn.pixel(29, 29)), plainColour);
        QCOMPARE(QColor(drawn.pixel(30, 30)), QColor(Qt::black));

        button.setCheckable(true);
        button.setChecked(true);
        drawn = drawnButton(button);
        const QColor veiledRed((0x80 + 255) / 2, 255 / 2, 255 / 2);
        QVERIFY(nearColour(QColor(drawn.pixel(5, 5)), veiledRed));
        QCOMPARE(QColor(drawn.pixel(25, 25)), plainColour);
        QCOMPARE(QColor(drawn.pixel(35, 35)), QColor(Qt::darkRed));

        // Disabled, the pressed background is never used.
        button.setEnabled(false);
        drawn = drawnButton(button);
        QCOMPARE(QColor(drawn.pixel(35, 35)), QColor(Qt::black));
    }

    // Frames advance only while active, at 1000 / frames ms; a new strip starts at frame 0.
    void animation_data()
    {
        QTest::addColumn<int>("stripWidth");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<bool>("warns");
        QTest::newRow("five frames") << 100 << 5 << 200 << false;
        QTest::newRow("partial cell") << 50 << 2 << 500 << true;
        QTest::newRow("one frame") << 20 << 1 << 0 << false;
    }
    void animation()
    {
        QFETCH(int, stripWidth);
        QFETCH(int, frames);
        QFETCH(int, intervalMs);
        QFETCH(bool, warns);
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        ImageButton button;
        button.setImage(solidPixmap(plainColour));
        if (warns)
            QTest::ignoreMessage(QtWarningMsg,
                                 "ImageButton::setAnimateImage - size mismatch: 20 into 50 is non-integer");
        button.setAnimateImage(stripPixmap(colours, 20, stripWidth));
        QCOMPARE(button.frameCount(), frames);
        QCOMPARE(button.frameIntervalMs(), intervalMs);
        QCOMPARE(button.frameIndex(), 0);
        QCOMPARE(QColor(drawnButton(button).pixel(10, 10)), plainColour); // not active: no frame

        button.setActive(true);
        QCOMPARE(QColor(drawnButton(button).pixel(10, 10)), colours.at(0));
        if (frames < 2)
            return;
        QTRY_COMPARE_WITH_TIMEOUT(button.frameIndex(), 1, 2 * intervalMs + 500);
        QCOMPARE(QColor(drawnButton(button).pixel(10, 10)), colours.at(1));
        QTRY_COMPARE_WITH_TIMEOUT(button.frameIndex(), 0, frames * intervalMs + 1000); // wrapped
        button.setActive(false);
        QTRY_COMPARE_WITH_TIMEOUT(button.frameIndex(), 0, 0);
        QTest::qWait(intervalMs + 100);
        QCOMPARE(button.frameIndex(), 0);
        button.setActive(true);
        QTRY_COMPARE_WITH_TIMEOUT(button.frameIndex(), 1, 2 * intervalMs + 500);
        button.setAnimateImage(stripPixmap(colours, 20, stripWidth));
        QCOMPARE(button.frameIndex(), 0);
        button.setAnimateImage(QPixmap());
        QCOMPARE(button.frameIntervalMs(), 0);
    }

    // While active and hovered the hover strip plays, cut as wide as the pressed pixmap.
    void hoverStrip()
    {
        ImageButton button;
        button.setImage(solidPixmap(plainColour));
        button.setPressedImage(solidPixmap(pressedColour));
        button.setAnimateImage(stripPixmap({Qt::red, Qt::green}, 20, 40));
        button.setAnimateHoverImage(stripPixmap({Qt::blue, Qt::yellow}, 20, 40));
        button.setActive(true);
        QCOMPARE(QColor(drawnButton(button).pixel(10, 10)), QColor(Qt::red));
        hover(button, true);
        QCOMPARE(QColor(drawnButton(button).pixel(10, 10)), QColor(Qt::blue));
        QCOMPARE(button.animateHoverImage().width(), 40);
    }
};

} // namespace ImageButtonTests

using ImageButtonTests::ImageButtonTest;
RIZIVE_TEST(ImageButtonTest)
#include "ImageButtonTest.moc"
