/*
 * Checks CorvanelStyle by comparing the colours, sizes, rectangles and pixels it produces with
 * fixed values or with its base style. Most drawing tests paint one element into an image filled
 * with a known colour and then look at single pixels or count them. Others polish or show real
 * widgets and inspect the result. Slots ending in _data supply the rows for the slot of the same
 * name, which runs once for each row. One style object serves the tests, apart from those that
 * install a new one in the application and put Fusion back at the end.
 */
#include "widgets/style/CorvanelStyle.h"

#include "testing/TestRegistry.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSize>
#include <QtGui/QFontDatabase>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

// These let the enums travel through QVariant in the test columns. The macro specialises a Qt
// template, so it has to stand outside the namespace below.
Q_DECLARE_METATYPE(QPalette::ColorGroup)
Q_DECLARE_METATYPE(QPalette::ColorRole)
Q_DECLARE_METATYPE(QStyle::PixelMetric)

namespace CorvanelStyleTests {

// None of the colours expected from the style is this magenta, so a pixel that still has it counts
// as not painted.
const QColor unpainted(255, 0, 255);

// What a primitive paints over a magenta square of the given size.
QImage drawnPrimitive(const CorvanelStyle& style, QStyle::PrimitiveElement element, QStyle::State state,
                      const QSize& size, const QWidget* widget = nullptr)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(unpainted);
    // This is a plain option, so the style finds no slider or button fields in it; tests of
    // elements that need such fields build their own.
    QStyleOption option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = state;
    QPainter painter(&image);
    style.drawPrimitive(element, &option, &painter, widget);
    return image;
}

// Counts the pixels of an area that have the given colour. QRect's bottom and right are the last
// row and column inside, hence the <=. rgb() leaves out the alpha, so transparency plays no part
// in the comparison. The area has to lie within the image.
int pixelsOf(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

// Counts by subtraction: a 10 by 10 area with 4 pixels still magenta gives 100 - 4 = 96.
int paintedPixels(const QImage& image, const QRect& area)
{
    return area.width() * area.height() - pixelsOf(image, area, unpainted);
}

// A picture drawn centred in a square of the given size over magenta.
QImage centred(const QPixmap& picture, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(unpainted);
    QPainter painter(&image);
    // A 20-pixel picture in a 24-pixel square gets a margin of (24 - 20) / 2 = 2 and covers 2 to
    // 21 both ways.
    painter.drawPixmap((size - picture.width()) / 2, (size - picture.height()) / 2, picture);
    return image;
}

class CorvanelStyleTest : public QObject
{
    Q_OBJECT

private:
    // Widgets get this by setStyle, which does not take ownership. The style lives as long as the
    // test object and so outlasts the widgets, which are local to the test functions.
    CorvanelStyle style;

private slots:
    void palette_data()
    {
        QTest::addColumn<QPalette::ColorGroup>("group");
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QColor>("colour");
        const QColor text(140, 148, 157);
        const QColor disabledText(64, 72, 81);
        struct Row
        {
            const char* name;
            QPalette::ColorRole role;
            QColor active;
            QColor disabled;
        };
        // The inactive group is expected to match the active one, so a row holds two colours for
        // three groups. Text, BrightText and ButtonText are the roles whose disabled colour
        // differs.
        const Row rows[] = {
            {"WindowText", QPalette::WindowText, Qt::white, Qt::white},
            {"Button", QPalette::Button, QColor(22, 27, 33), QColor(22, 27, 33)},
            {"Light", QPalette::Light, QColor(110, 110, 110), QColor(110, 110, 110)},
            {"Midlight", QPalette::Midlight, QColor(125, 125, 125), QColor(125, 125, 125)},
            {"Dark", QPalette::Dark, QColor(66, 66, 66), QColor(66, 66, 66)},
            {"Mid", QPalette::Mid, QColor(55, 55, 55), QColor(55, 55, 55)},
            {"Text", QPalette::Text, text, disabledText},
            {"BrightText", QPalette::BrightText, Qt::white, disabledText},
            {"ButtonText", QPalette::ButtonText, text, disabledText},
            {"Base", QPalette::Base, QColor(35, 40, 47), QColor(35, 40, 47)},
            {"Window", QPalette::Window, QColor(38, 43, 50), QColor(38, 43, 50)},
            {"Shadow", QPalette::Shadow, Qt::black, Qt::black},
            {"Highlight", QPalette::Highlight, QColor(180, 180, 180), QColor(180, 180, 180)},
            {"HighlightedText", QPalette::HighlightedText, Qt::white, Qt::white},
        };
        // Fourteen roles in three groups give 42 test rows, with names such as "Text disabled".
        for (const Row& row : rows) {
            QTest::addRow("%s active", row.name) << QPalette::Active << row.role << row.active;
            QTest::addRow("%s inactive", row.name) << QPalette::Inactive << row.role << row.active;
            QTest::addRow("%s disabled", row.name) << QPalette::Disabled << row.role << row.disabled;
        }
    }

    void palette()
    {
        QFETCH(QPalette::ColorGroup, group);
        QFETCH(QPalette::ColorRole, role);
        QFETCH(QColor, colour);
        // Starting from a palette made from red keeps the expected colours apart from those of the
        // application's default palette.
        QPalette polished(Qt::red);
        style.polish(polished);
        QCOMPARE(polished.color(group, role), colour);
        // A textured or gradient brush could still report the right colour, so the brush has to be
        // a solid one.
        QCOMPARE(polished.brush(group, role).style(), Qt::SolidPattern);

        // A window under the style paints with that palette.
        QWidget window;
        window.setStyle(&style);
        window.setPalette(polished);
        window.setAutoFillBackground(true);
        window.resize(20, 20);
        // One row, "Window active", goes on to look at a painted pixel: the middle of the 20 by 20
        // window, filled with the palette's Window colour.
        if (group == QPalette::Active && role == QPalette::Window)
            QCOMPARE(window.grab().toImage().pixelColor(10, 10), colour);
    }

    void metrics_data()
    {
        QTest::addColumn<QStyle::PixelMetric>("metric");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("expected");
        // A ticks value of -1 means that the metric is asked without any option, so these values
        // must not depend on one.
        QTest::newRow("slider thickness") << QStyle::PM_SliderThickness << -1 << 19;
        QTest::newRow("slider control thickness") << QStyle::PM_SliderControlThickness << -1 << 16;
        QTest::newRow("splitter width") << QStyle::PM_SplitterWidth << -1 << 3;
        // The space starts at the slider thickness, 19, and grows by 1 for each side with ticks:
        // 19, 20, 20 and 21.
        QTest::newRow("space, no ticks") << QStyle::PM_SliderSpaceAvailable << int(QSlider::NoTicks) << 19;
        QTest::newRow("space, ticks above") << QStyle::PM_SliderSpaceAvailable << int(QSlider::TicksAbove) << 20;
        QTest::newRow("space, ticks below") << QStyle::PM_SliderSpaceAvailable << int(QSlider::TicksBelow) << 20;
        QTest::newRow("space, ticks both sides")
            << QStyle::PM_SliderSpaceAvailable << int(QSlider::TicksBothSides) << 21;
    }

    void metrics()
    {
        QFETCH(QStyle::PixelMetric, metric);
        QFETCH(int, ticks);
        QFETCH(int, expected);
        QStyleOptionSlider option;
        option.rect = QRect(0, 0, 300, 40);
        // qMax keeps -1 from becoming a tick position; in those rows the option is built but not
        // passed.
        option.tickPosition = QSlider::TickPosition(qMax(ticks, 0));
        QCOMPARE(style.pixelMetric(metric, ticks < 0 ? nullptr : &option), expected);
    }

    void sliderSpaceOfOtherOptionsComesFromTheBase()
    {
        // This option is no QStyleOptionSlider and so has no tick position to read; the answer has
        // to be the base style's.
        QStyleOption plain;
        plain.rect = QRect(0, 0, 300, 40);
        QCOMPARE(style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &plain),
                 style.baseStyle()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &plain));
        QCOMPARE(style.styleHint(QStyle::SH_EtchDisabledText), 0);
        QCOMPARE(style.styleHint(QStyle::SH_DitherDisabledText), 0);
    }

    void sliderHandle_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("shift");
        // The shift is a factor for the tick mark offset. Ticks above or left push the handle by
        // +1 times the offset, ticks below or right by -1, and ticks on both sides cancel out.
        QTest::newRow("horizontal") << int(Qt::Horizontal) << int(QSlider::NoTicks) << 0;
        QTest::newRow("horizontal, ticks above") << int(Qt::Horizontal) << int(QSlider::TicksAbove) << 1;
        QTest::newRow("horizontal, ticks below") << int(Qt::Horizontal) << int(QSlider::TicksBelow) << -1;
        QTest::newRow("horizontal, both") << int(Qt::Horizontal) << int(QSlider::TicksBothSides) << 0;
        QTest::newRow("vertical") << int(Qt::Vertical) << int(QSlider::NoTicks) << 0;
        QTest::newRow("vertical, ticks left") << int(Qt::Vertical) << int(QSlider::TicksLeft) << 1;
        QTest::newRow("vertical, ticks right") << int(Qt::Vertical) << int(QSlider::TicksRight) << -1;
    }

    void sliderHandle()
    {
        QFETCH(int, orientation);
        QFETCH(int, ticks);
        QFETCH(int, shift);
        QSlider slider{Qt::Orientation(orientation)};
        slider.setStyle(&style);
        slider.setTickPosition(QSlider::TickPosition(ticks));
        // A thickness of 41 has a true middle pixel, 20, so the expected positions need no
        // rounding.
        slider.resize(orientation == Qt::Horizontal ? QSize(200, 41) : QSize(41, 200));
        QStyleOptionSlider option;
        // initFrom copies what widgets have in common, such as rectangle and state. The slider's
        // own fields have to be filled in by hand, or the style would work from the defaults.
        option.initFrom(&slider);
        option.orientation = Qt::Orientation(orientation);
        option.tickPosition = QSlider::TickPosition(ticks);
        option.minimum = 0;
        option.maximum = 100;
        option.sliderPosition = 50;
        const QRect handle = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
        // The handle keeps 16 by 19 in both orientations and is not turned for a vertical slider.
        QCOMPARE(handle.size(), QSize(16, 19));
        const int offset = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &option, &slider);
        // The position is checked across the slider's direction. Without ticks a horizontal
        // handle, 19 high, starts at 20 - 9 = 11 and a vertical one, 16 wide, at 20 - 8 = 12.
        if (orientation == Qt::Horizontal)
            QCOMPARE(handle.top(), 20 - 9 + shift * offset);
        else
            QCOMPARE(handle.left(), 20 - 8 + shift * offset);
        // The groove is the base style's.
        QCOMPARE(style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider),
                 style.baseStyle()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider));
    }

    void frames_data()
    {
        QTest::addColumn<int>("shadow");
        QTest::addColumn<QColor>("inside");
        QTest::addColumn<QColor>("edge");
        // A sunken frame is filled with the palette's Button colour, the others with black; the
        // edge has the same colour as the inside.
        QTest::newRow("sunken") << int(QFrame::Sunken) << QColor(22, 27, 33) << QColor(22, 27, 33);
        QTest::newRow("raised") << int(QFrame::Raised) << QColor(Qt::black) << QColor(Qt::black);
        QTest::newRow("plain") << int(QFrame::Plain) << QColor(Qt::black) << QColor(Qt::black);
    }

    void frames()
    {
        QFETCH(int, shadow);
        QFETCH(QColor, inside);
        QFETCH(QColor, edge);
        QFrame frame;
        frame.setStyle(&style);
        frame.setFrameStyle(QFrame::StyledPanel | shadow);
        frame.resize(40, 30);
        // The frame is 40 by 30, so x 0 and x 39 are its outer columns, y 0 its top row and (20,
        // 15) its middle.
        const QImage image = frame.grab().toImage();
        QCOMPARE(image.pixelColor(20, 15), inside);
        QCOMPARE(image.pixelColor(0, 15), edge);
        QCOMPARE(image.pixelColor(39, 15), edge);
        QCOMPARE(image.pixelColor(20, 0), edge);
    }

    void sunkenFrameOfOtherWidgetsIsBlack()
    {
        // The widget is no QFrame, and that decides the colour: the same sunken state that gives a
        // QFrame its dark blue-grey gives this one black on all 10 * 10 = 100 pixels. The focus
        // rectangle, by contrast, paints nothing even with the focus state set.
        QWidget plain;
        const QImage image = drawnPrimitive(style, QStyle::PE_Frame, QStyle::State_Sunken, QSize(10, 10), &plain);
        QCOMPARE(pixelsOf(image, image.rect(), Qt::black), 100);
        QCOMPARE(paintedPixels(drawnPrimitive(style, QStyle::PE_FrameFocusRect, QStyle::State_HasFocus, QSize(10, 10)),
                               QRect(0, 0, 10, 10)),
                 0);
    }

    void groupBoxFrame()
    {
        // The group box has a border in a different colour from its filling, unlike the panels
        // above.
        const QImage image = drawnPrimitive(style, QStyle::PE_FrameGroupBox, QStyle::State_None, QSize(30, 30));
        QCOMPARE(image.pixelColor(15, 15), QColor(29, 29, 29));
        QCOMPARE(image.pixelColor(0, 15), QColor(22, 27, 33));
        QCOMPARE(image.pixelColor(15, 0), QColor(22, 27, 33));
    }

    // A box stands out from the dark window whether ticked or not, and a tick shows inside it.
    void checkBoxIndicator_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("unticked") << int(QStyle::State_Enabled | QStyle::State_Off);
        QTest::newRow("ticked") << int(QStyle::State_Enabled | QStyle::State_On);
        // Disabled is the absence of State_Enabled; there is no flag of its own for it.
        QTest::newRow("unticked, disabled") << int(QStyle::State_Off);
    }

    void checkBoxIndicator()
    {
        QFETCH(int, state);
        QPalette palette;
        style.polish(palette);
        const QColor ground = palette.color(QPalette::Window);
        // Draws the box over the window colour instead of magenta, because contrast with that
        // ground is what counts here. The option carries the polished palette, which
        // drawnPrimitive would not pass on.
        const auto draw = [&](QStyle::State drawnState) {
            QImage image(QSize(14, 14), QImage::Format_ARGB32);
            image.fill(ground);
            QStyleOptionButton option;
            option.rect = image.rect();
            option.state = drawnState;
            option.palette = palette;
            QPainter painter(&image);
            style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
            return image;
        };
        const QImage image = draw(QStyle::State(state));
        // Each side's middle: the outline is at least as far from the ground as disabled text is.
        const int least = qAbs(qGray(QColor(64, 72, 81).rgb()) - qGray(ground.rgb()));
        // By qGray the ground (38, 43, 50) is 42 and disabled text (64, 72, 81) is 70, so a side
        // has to differ by at least 28, lighter or darker. The box is 14 wide, which makes 13 its
        // last pixel.
        for (const QPoint& side : {QPoint(0, 7), QPoint(13, 7), QPoint(7, 0), QPoint(7, 13)})
            QVERIFY2(
                qAbs(qGray(image.pixel(side)) - qGray(ground.rgb())) >= least,
                qPrintable(
                    QStringLiteral("at %1,%2: %3").arg(side.x()).arg(side.y()).arg(image.pixelColor(side).name())));
        // The same state is drawn again with the tick taken out. For the unticked rows that is the
        // same state, so the images must be equal; for the ticked row they must differ.
        const QImage unticked = draw((QStyle::State(state) & ~QStyle::State_On) | QStyle::State_Off);
        QCOMPARE(image == unticked, !(state & QStyle::State_On));
    }

    void splitterHandleIsNotDrawn()
    {
        // A splitter is a control element and not a primitive, so drawnPrimitive cannot draw it
        // and the image is set up here.
        QImage image(10, 40, QImage::Format_ARGB32);
        image.fill(unpainted);
        QStyleOption option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        QPainter painter(&image);
        style.drawControl(QStyle::CE_Splitter, &option, &painter);
        // The painter is ended before the pixels are read, so that nothing is still being painted
        // into the image.
        painter.end();
        QCOMPARE(paintedPixels(image, image.rect()), 0);
    }

    void branch_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("lineRight");
        QTest::addColumn<bool>("lineUp");
        QTest::addColumn<bool>("lineDown");
        QTest::addColumn<QString>("expander");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("borders");
        // In these rows State_Item brings the line to the right and State_Sibling the line down,
        // while the line up is there throughout. State_Children adds the expander, a minus with
        // State_Open and a plus without. State_ReadOnly stands for a highlighted row here, and its
        // background wins over the one for State_Selected, although the selection's borders stay.
        const int item = QStyle::State_Item;
        const QColor none = unpainted;
        const QColor dark(QStringLiteral("#6b2d14"));
        const QColor bright(QStringLiteral("#ff3b14"));
        QTest::newRow("collapsed, children, last")
            << (item | QStyle::State_Children) << true << true << false << ":/tree/plus" << none << false;
        QTest::newRow("open, children, siblings")
            << (item | QStyle::State_Children | QStyle::State_Open | QStyle::State_Sibling) << true << true << true
            << ":/tree/minus" << none << false;
        QTest::newRow("leaf with siblings")
            << (item | QStyle::State_Sibling) << true << true << true << QString() << none << false;
        // A column left of the item's own has no State_Item: the line passes straight down and
        // nothing branches to the right.
        QTest::newRow("sibling line only")
            << int(QStyle::State_Sibling) << false << true << true << QString() << none << false;
        QTest::newRow("selected") << (item | QStyle::State_Selected) << true << true << false << QString() << dark
                                  << true;
        QTest::newRow("highlighted") << (item | QStyle::State_ReadOnly) << true << true << false << QString() << bright
                                     << false;
        QTest::newRow("highlighted and selected") << (item | QStyle::State_ReadOnly | QStyle::State_Selected) << true
                                                  << true << false << QString() << bright << true;
    }

    void branch()
    {
        QFETCH(int, state);
        QFETCH(bool, lineRight);
        QFETCH(bool, lineUp);
        QFETCH(bool, lineDown);
        QFETCH(QString, expander);
        QFETCH(QColor, background);
        QFETCH(bool, borders);
        const QSize size(30, 31);
        const QImage image = drawnPrimitive(style, QStyle::PE_IndicatorBranch, QStyle::State(state), size);
        // For 30 by 31 the centre is (14, 15). The areas below are then x 23 to 29 for the line
        // right, y 2 to 7 for the line up and y 24 to 28 for the line down. The lines are dotted,
        // so any pixel in the line's colour is enough.
        const QPoint c = QRect(QPoint(0, 0), size).center();
        const QColor lineColour(66, 66, 66);
        // The dotted lines, away from the expander square and the border lines.
        QCOMPARE(pixelsOf(image, QRect(c.x() + 9, c.y(), 30 - c.x() - 9, 1), lineColour) > 0, lineRight);
        QCOMPARE(pixelsOf(image, QRect(c.x(), 2, 1, c.y() - 9), lineColour) > 0, lineUp);
        QCOMPARE(pixelsOf(image, QRect(c.x(), c.y() + 9, 1, 30 - c.y() - 10), lineColour) > 0, lineDown);
        // The pixel (2, 5) is clear of the lines, the expander and the borders, so it shows the
        // background alone, or magenta where none is painted.
        QCOMPARE(image.pixelColor(2, 5), background);
        // The borders take up the top and bottom rows, y 0 and y 30, each in its own colour.
        QCOMPARE(image.pixelColor(3, 0) == QColor(QStringLiteral("#d34f00")), borders);
        QCOMPARE(image.pixelColor(3, size.height() - 1) == QColor(QStringLiteral("#bc4700")), borders);
        // A 12-pixel square centred on the centre, moved 2 to the right.
        const QRect square(c.x() - 5 + 2, c.y() - 5, 9, 9);
        if (expander.isEmpty()) {
            QCOMPARE(pixelsOf(image, square, Qt::white), 0);
        } else {
            // Images of different formats do not compare equal, so the picture is brought to the
            // format of the drawn image first.
            const QImage picture = QPixmap(expander).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(picture.size(), QSize(9, 9));
            QCOMPARE(image.copy(square), picture);
        }
    }

    void tabClose_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("mode");
        const int enabled = QStyle::State_Enabled;
        // Raised stands for hovered and Sunken for pressed. The disabled row uses the normal
        // picture, greyed by QIcon.
        QTest::newRow("normal") << enabled << ":/tabs/tab-close" << int(QIcon::Normal);
        QTest::newRow("hovered") << (enabled | QStyle::State_Raised) << ":/tabs/tab-close-hover" << int(QIcon::Normal);
        QTest::newRow("pressed") << (enabled | QStyle::State_Sunken) << ":/tabs/tab-close-on" << int(QIcon::Normal);
        QTest::newRow("disabled") << int(QStyle::State_None) << ":/tabs/tab-close" << int(QIcon::Disabled);
    }

    void tabClose()
    {
        QFETCH(int, state);
        QFETCH(QString, picture);
        QFETCH(int, mode);
        const QPixmap source(picture);
        // The size also proves that the resource was found: a pixmap that fails to load is empty.
        QCOMPARE(source.size(), QSize(20, 20));
        const QImage drawn = drawnPrimitive(style, QStyle::PE_IndicatorTabClose, QStyle::State(state), QSize(24, 24));
        // For the disabled row QIcon makes the greyed picture from the normal one, so the test
        // needs no separate image for it.
        const QPixmap expected
            = mode == QIcon::Disabled ? QIcon(source).pixmap(QSize(20, 20), QIcon::Disabled) : source;
        QCOMPARE(drawn, centred(expected, 24));
        // This makes sure that the greyed picture really differs from the normal one; otherwise
        // the comparison above would say nothing about the disabled state.
        if (mode == QIcon::Disabled)
            QVERIFY(drawn != centred(source, 24));
    }

    void closableTabShowsTheClosePicture()
    {
        // The tab bar makes its close buttons later, under the application's style.
        QApplication::setStyle(new CorvanelStyle);
        // A failed check returns from the function at once, so a guard puts Fusion back on every
        // way out. The tab widget is declared after the guard and is therefore destroyed before
        // the style changes.
        const auto restore
            = qScopeGuard([] { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); });
        QTabWidget tabs;
        tabs.setTabsClosable(true);
        tabs.addTab(new QWidget, QStringLiteral("One"));
        tabs.resize(200, 100);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QWidget* button = tabs.tabBar()->tabButton(0, QTabBar::RightSide);
        QVERIFY(button);
        const QImage shown = button->grab().toImage();
        // An opaque pixel of the picture's grey cross, where the centred picture puts it.
        const QColor cross = QPixmap(QStringLiteral(":/tabs/tab-close")).toImage().pixelColor(7, 7);
        // An opaque pixel keeps its colour whatever lies under the picture, so it can be compared
        // without knowing the button's background.
        QCOMPARE(cross.alpha(), 255);
        // The button may be larger than the 20-pixel picture: at 24 wide the offset is 2 and the
        // pixel looked for is (9, 9). The same offset serves both directions.
        const int offset = (shown.width() - 20) / 2;
        QCOMPARE(shown.pixelColor(7 + offset, 7 + offset).rgb(), cross.rgb());
    }

    void itemViewsArePolished_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("tree") << "tree";
        QTest::newRow("table") << "table";
        QTest::newRow("list") << "list";
    }

    void itemViewsArePolished()
    {
        QFETCH(QString, kind);
        std::unique_ptr<QAbstractItemView> view;
        if (kind == QLatin1String("tree"))
            view.reset(new QTreeView);
        else if (kind == QLatin1String("table"))
            view.reset(new QTableView);
        else
            view.reset(new QListView);
        style.polish(view.get());
        // Views get a darker Base than the (35, 40, 47) in the style's general palette, and it has
        // to hold in all three colour groups.
        const QColor base(QStringLiteral("#0e1216"));
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(view->palette().color(group, QPalette::Base), base);
        QCOMPARE(view->palette().color(QPalette::Window), QColor(38, 43, 50));
        // The cast gives null for the table and the list, which have no indentation to check.
        if (auto* tree = qobject_cast<QTreeView*>(view.get()))
            QCOMPARE(tree->indentation(), 12);

        view->setStyle(&style);
        view->resize(60, 60);
        // The view has no model and so no items; the middle of its viewport shows the bare
        // background.
        QCOMPARE(view->viewport()->grab().toImage().pixelColor(30, 30), base);
    }

    void buttonsGetHover()
    {
        QPushButton button;
        // A new button has not been polished yet, so the attribute is still clear and the change
        // can be put down to the call below.
        QVERIFY(!button.testAttribute(Qt::WA_Hover));
        style.polish(&button);
        QVERIFY(button.testAttribute(Qt::WA_Hover));
    }

    void customPixmaps_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("picture");
        // Neighbouring offsets share a picture, except 9 and 10, where the second is the selected
        // form of the server.
        QTest::newRow("1") << 1 << ":/dir/folder_selected";
        QTest::newRow("2") << 2 << ":/dir/folder_selected";
        QTest::newRow("3") << 3 << ":/dir/empty_folder_selected";
        QTest::newRow("4") << 4 << ":/dir/empty_folder_selected";
        QTest::newRow("5") << 5 << ":/dir/folder";
        QTest::newRow("6") << 6 << ":/dir/folder";
        QTest::newRow("7") << 7 << ":/dir/empty_folder";
        QTest::newRow("8") << 8 << ":/dir/empty_folder";
        QTest::newRow("9") << 9 << ":/dir/server";
        QTest::newRow("10") << 10 << ":/dir/server_selected";
        QTest::newRow("11") << 11 << ":/icons/device";
        QTest::newRow("12") << 12 << ":/icons/device";
        QTest::newRow("13 is the base's") << 13 << QString();
    }

    void customPixmaps()
    {
        QFETCH(int, offset);
        QFETCH(QString, picture);
        const auto id = QStyle::StandardPixmap(QStyle::SP_CustomBase + offset);
        const QImage given = style.standardPixmap(id).toImage();
        // An empty picture name marks the offset that the style does not handle itself; its pixmap
        // has to be the one the base style gives.
        if (picture.isEmpty()) {
            QCOMPARE(given, style.baseStyle()->standardPixmap(id).toImage());
            return;
        }
        const QImage expected = QPixmap(picture).toImage();
        // Without this check a missing resource could pass unnoticed, because two empty images
        // compare equal.
        QCOMPARE(expected.size(), QSize(18, 18));
        QCOMPARE(given, expected);
    }

    void embeddedFonts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        // The name asked for and the family received differ: helvetica and helvetica_bold both
        // lead to Liberation Sans, and microgamma to DejaVu Sans.
        QTest::newRow("helvetica") << "helvetica"
                                   << "Liberation Sans";
        QTest::newRow("helvetica_bold") << "helvetica_bold"
                                        << "Liberation Sans";
        QTest::newRow("microgamma") << "microgamma"
                                    << "DejaVu Sans";
    }

    void embeddedFonts()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QLabel label(QStringLiteral("Abc"));
        // The style reads this property while polishing, so it has to be set before polish is
        // called.
        label.setProperty("quarn-font", name);
        style.polish(&label);
        QCOMPARE(label.font().family(), family);
        QCOMPARE(CorvanelStyle::loadEmbeddedFont(name).family(), family);
    }

    void missingFontsAreRefusedEachTime()
    {
        QLabel label;
        label.setProperty("quarn-font", QStringLiteral("nosuchfont"));
        // Two attempts show that a failure is not remembered silently: the warning has to come
        // again. ignoreMessage fails the test if the announced message does not arrive, so it is
        // set up anew for each attempt.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression("^No font resource for: \"nosuchfont\" \":/style/fonts/nosuchfont\""));
            style.polish(&label);
            // The label keeps the default font when its named font cannot be loaded.
            QCOMPARE(label.font(), QFont());
        }
        // A resource that is no font: the font database refuses its data.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to load the font from data: "));
            // Names are looked up below :/style/fonts, so the two steps up lead to
            // :/tabs/tab-close. That resource exists but is a picture, which gets past the check
            // for a missing file and fails in the font database instead.
            QCOMPARE(CorvanelStyle::loadEmbeddedFont(QStringLiteral("../../tabs/tab-close")), QFont());
        }
    }

    // Installing the style gives the application its palette.
    void installedStyleSetsTheApplicationPalette()
    {
        // The application takes ownership of the style, so it is made with new and the member
        // object is not used here.
        QApplication::setStyle(new CorvanelStyle);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(38, 43, 50));
        QCOMPARE(QApplication::palette().color(QPalette::Disabled, QPalette::Text), QColor(64, 72, 81));
        QTreeView tree;
        // ensurePolished has the tree polished without showing it, so the indentation of 12 comes
        // from the application's style alone.
        tree.ensurePolished();
        QCOMPARE(tree.indentation(), 12);
        // Setting Fusion again deletes the style installed above and leaves later tests with the
        // style they expect.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
};

} // namespace CorvanelStyleTests

using CorvanelStyleTests::CorvanelStyleTest;
// The using declaration above lets the macro take the plain class name. The moc output is included
// after the class because Q_OBJECT is used in a source file.
RIZIVE_TEST(CorvanelStyleTest)
#include "CorvanelStyleTest.moc"
