/*
 * Gives the application its dark look: a proxy style that draws some elements itself and passes
 * the rest to the base style, with a palette, a style sheet loader and fonts from resources to go
 * with it. installOnApplication() puts style, font and sheet in place; after that Qt calls the
 * polish, drawing, metric and hint methods as widgets need them. Colours, the slider handle's size
 * and the pictures are shared through the helpers at the top, so that measuring and drawing agree.
 * The pictures and fonts are found only once the style resources are registered, which the
 * constructor and loadEmbeddedFont() both see to.
 */
#include "widgets/style/CorvanelStyle.h"

#include "core/image/Resources.h"
#include "widgets/WidgetsLogging.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QResource>
#include <QtCore/QVariant>
#include <QtGui/QFontDatabase>
#include <QtGui/QIcon>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

// The resources of a static library are registered by name, outside any namespace.
static void initialiseStyleResources()
{
    Q_INIT_RESOURCE(style);
}

namespace {

// The ground of item views, darker than the palette's general Base; polish() sets it for tables,
// trees and lists.
const QColor itemViewBase(QStringLiteral("#0e1216"));
const QColor buttonColour(22, 27, 33);
const QColor disabledTextColour(64, 72, 81);
const QColor checkBoxOutline(140, 148, 157);
// The handle's size in pixels, used by both subControlRect() and pixelMetric(). Change it here
// only, or the room kept for the slider and the handle placed in it no longer match.
constexpr int sliderHandleWidth = 16;
constexpr int sliderHandleHeight = 19;
constexpr int tabClosePixmapSize = 20;
constexpr int branchExpanderSize = 12;

// Fonts by resource name, filled by loadEmbeddedFont() with successful loads only. Being local to
// the function, the cache is built at the first call and not during static initialisation.
QHash<QString, QFont>& embeddedFontCache()
{
    static QHash<QString, QFont> cache;
    return cache;
}

// Built at first use, since pixmaps need a running GUI application. The On picture is for a
// pressed button and the Active one for a hovered one; no Disabled picture is added, so QIcon
// works that out from these.
const QIcon& tabCloseIcon()
{
    static const QIcon icon = [] {
        QIcon built;
        built.addPixmap(QPixmap(QStringLiteral(":/tabs/tab-close")), QIcon::Normal, QIcon::Off);
        built.addPixmap(QPixmap(QStringLiteral(":/tabs/tab-close-on")), QIcon::Normal, QIcon::On);
        built.addPixmap(QPixmap(QStringLiteral(":/tabs/tab-close-hover")), QIcon::Active, QIcon::Off);
        return built;
    }();
    return icon;
}

// Loaded once and handed out by reference, as a tree asks for these for every expandable row it
// paints.
const QPixmap& treeExpanderPixmap(bool open)
{
    static const QPixmap plus(QStringLiteral(":/tree/plus"));
    static const QPixmap minus(QStringLiteral(":/tree/minus"));
    return open ? minus : plus;
}

// The dotted branch lines as brushes: a one-pixel dot, then two pixels of gap, as a dotted pen of
// width 1 draws them, filled far faster than a dashed stroke.
const QBrush& branchDotsBrush(Qt::Orientation orientation)
{
    // The single coloured pixel sits at the tile's origin, so a filled line has dots at 0, 3, 6
    // and so on from the painter's brush origin. That is why drawBranch() sets the origin before
    // each fill.
    static const auto make = [](const QSize& size) {
        QImage tile(size, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        tile.setPixelColor(0, 0, QColor(66, 66, 66));
        return QBrush(tile);
    };
    static const QBrush horizontal = make(QSize(3, 1));
    static const QBrush vertical = make(QSize(1, 3));
    return orientation == Qt::Horizontal ? horizontal : vertical;
}

const QPen& selectedBranchTopPen()
{
    static const QPen pen(QColor(QStringLiteral("#d34f00")), 1);
    return pen;
}

const QPen& selectedBranchBottomPen()
{
    static const QPen pen(QColor(QStringLiteral("#bc4700")), 1);
    return pen;
}

// The picture behind a custom standard pixmap number; empty for numbers the style does not know.
QString customPixmapResource(int offset)
{
    // The numbers go in pairs that share a picture, except 9 and 10, which are the plain and the
    // selected server.
    switch (offset) {
    case 1:
    case 2:
        return QStringLiteral(":/dir/folder_selected");
    case 3:
    case 4:
        return QStringLiteral(":/dir/empty_folder_selected");
    case 5:
    case 6:
        return QStringLiteral(":/dir/folder");
    case 7:
    case 8:
        return QStringLiteral(":/dir/empty_folder");
    case 9:
        return QStringLiteral(":/dir/server");
    case 10:
        return QStringLiteral(":/dir/server_selected");
    case 11:
    case 12:
        return QStringLiteral(":/icons/device");
    default:
        return QString();
    }
}

} // namespace

CorvanelStyle::CorvanelStyle()
{
    initialiseStyleResources();
}

QPalette CorvanelStyle::applicationPalette()
{
    QPalette palette;
    // Gives the active and inactive groups one colour, so that a window looks the same when it
    // loses focus, and the disabled group its own.
    const auto setBoth = [&palette](QPalette::ColorRole role, const QColor& colour, const QColor& disabled) {
        palette.setBrush(QPalette::Active, role, QBrush(colour));
        palette.setBrush(QPalette::Inactive, role, QBrush(colour));
        palette.setBrush(QPalette::Disabled, role, QBrush(disabled));
    };
    const auto setAll = [&setBoth](QPalette::ColorRole role, const QColor& colour) { setBoth(role, colour, colour); };
    setAll(QPalette::WindowText, Qt::white);
    setAll(QPalette::Button, buttonColour);
    setAll(QPalette::Light, QColor(110, 110, 110));
    setAll(QPalette::Midlight, QColor(125, 125, 125));
    setAll(QPalette::Dark, QColor(66, 66, 66));
    setAll(QPalette::Mid, QColor(55, 55, 55));
    // Text, BrightText and ButtonText are the roles that dim when disabled; the others keep one
    // colour in all three groups.
    setBoth(QPalette::Text, QColor(140, 148, 157), disabledTextColour);
    setBoth(QPalette::BrightText, Qt::white, disabledTextColour);
    setBoth(QPalette::ButtonText, QColor(140, 148, 157), disabledTextColour);
    setAll(QPalette::Base, QColor(35, 40, 47));
    setAll(QPalette::Window, QColor(38, 43, 50));
    setAll(QPalette::Shadow, Qt::black);
    setAll(QPalette::Highlight, QColor(180, 180, 180));
    setAll(QPalette::HighlightedText, Qt::white);
    return palette;
}

// The result speaks for the style sheet alone: when the file cannot be opened, the new style and
// font stay in place and only the sheet is missing.
bool CorvanelStyle::installOnApplication(const QString& styleSheetFile)
{
    // The application takes ownership of its style.
    QApplication::setStyle(new CorvanelStyle);
    // The substitute serves where the system has no font of the requested family.
    QFont::insertSubstitution(QStringLiteral("arial"), QStringLiteral("Liberation Sans"));
    QFont font(QStringLiteral("arial"));
    // The application's point size is carried over, so only the family changes.
    font.setPointSize(QApplication::font().pointSize());
    QApplication::setFont(font);
    QFile sheet(styleSheetFile);
    if (!sheet.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}

// An empty result stands both for a file that cannot be opened and for an empty one.
QString CorvanelStyle::readStyleSheet(const QString& styleSheetFile)
{
    QFile sheet(styleSheetFile);
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}

// Registers the font data with Qt under its resource name once and answers later calls from the
// cache, which spares registering the same data again. A failure is logged and gives a default
// QFont; it is not cached, so the next call tries again.
QFont CorvanelStyle::loadEmbeddedFont(const QString& name)
{
    QHash<QString, QFont>& cache = embeddedFontCache();
    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd())
        return *cached;

    // Needed here as well as in the constructor, because this can be called before a style object
    // exists.
    initialiseStyleResources();
    const QString path = QStringLiteral(":/style/fonts/%1").arg(name);
    const QResource resource(path);
    if (!resource.isValid()) {
        qCWarning(Widgets::lcStyle) << "No font resource for:" << name << path;
        return QFont();
    }
    const int id = QFontDatabase::addApplicationFontFromData(getResourceData(resource));
    // A negative id means that Qt could not use the data. It ends in the same empty list as a font
    // without families, so one check covers both.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qCWarning(Widgets::lcStyle) << "Failed to load the font from data:" << name;
        return QFont();
    }
    // Only the first family in the data is used, at the default size; callers wanting another size
    // set it on their copy.
    const QFont font(families.first());
    cache.insert(name, font);
    return font;
}

void CorvanelStyle::polish(QPalette& palette)
{
    palette = applicationPalette();
}

// The base style's polishing is left out on purpose: the sheet and this style give the look.
void CorvanelStyle::polish(QWidget* widget)
{
    // qobject_cast also matches derived classes, so the table, tree and list widgets get this
    // palette too. It is set on the widget itself and replaces the general Base in all three
    // colour groups.
    if (qobject_cast<QTableView*>(widget) || qobject_cast<QTreeView*>(widget) || qobject_cast<QListView*>(widget)) {
        QPalette palette = applicationPalette();
        palette.setColor(QPalette::Active, QPalette::Base, itemViewBase);
        palette.setColor(QPalette::Inactive, QPalette::Base, itemViewBase);
        palette.setColor(QPalette::Disabled, QPalette::Base, itemViewBase);
        widget->setPalette(palette);
        // The indentation is also the width of each branch rectangle handed to drawBranch(); 12
        // equals branchExpanderSize.
        if (QTreeView* tree = qobject_cast<QTreeView*>(widget))
            tree->setIndentation(12);
    }
    // Makes Qt repaint the button when the mouse enters or leaves; without it a hover look could
    // stay out of date.
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget))
        widget->setAttribute(Qt::WA_Hover);
    // A widget picks an embedded font by carrying its resource name in this property. The property
    // has to be set before the widget is polished, which normally happens just before it is first
    // shown; without it the font is left alone.
    const QVariant fontName = widget->property("quarn-font");
    if (fontName.isValid())
        widget->setFont(loadEmbeddedFont(fontName.toString()));
}

void CorvanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    switch (element) {
    case PE_Frame: {
        // A null widget or one that is not a QFrame gives false here and so ends in the plain
        // black fill, whatever its state flags say.
        const bool isFrame = qobject_cast<const QFrame*>(widget) != nullptr;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (isFrame && (option->state & State_Sunken)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(buttonColour);
            painter->drawRect(option->rect);
        } else if (isFrame && (option->state & State_Raised)) {
            painter->setPen(QPen(Qt::black));
            painter->setBrush(Qt::black);
            // Half a pixel inward puts the one-pixel pen on pixel centres, so the antialiased
            // outline stays sharp: a rectangle 10 wide is stroked from 0.5 to 9.5 and covers
            // exactly pixels 0 to 9.
            painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0, 0, 0, 255));
            painter->drawRect(option->rect);
        }
        painter->restore();
        return;
    }
    // Drawing nothing leaves out the focus rectangle, and returning keeps the base style from
    // adding its own.
    case PE_FrameFocusRect:
        return;
    case PE_FrameGroupBox:
        painter->save();
        painter->setPen(QPen(QBrush(buttonColour), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(QColor(29, 29, 29));
        painter->drawRect(option->rect);
        painter->restore();
        return;
    case PE_IndicatorBranch:
        drawBranch(option, painter);
        return;
    case PE_IndicatorTabClose:
        drawTabClose(option, painter);
        return;
    case PE_IndicatorCheckBox: {
        // The base style outlines the box in a shade of the dark window, which leaves an unticked box a
        // dark square that cannot be told from its ground: outline it in the text colour.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(option->state & State_Enabled ? checkBoxOutline : disabledTextColour, 1));
        // Without antialiasing, drawRect() with a one-pixel pen covers one pixel more than the
        // width: a box 16 wide is passed as 15 so that the outline stays inside the rectangle.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

// Paints one indentation cell of a tree row from back to front: background, dotted lines,
// expander, then the edge lines of a selected row. The state flags say which of these the cell
// gets.
void CorvanelStyle::drawBranch(const QStyleOption* option, QPainter* painter) const
{
    painter->save();
    const QRect& r = option->rect;
    const QPoint c = r.center();
    // Read-only is tested first, so its colour wins over the selected fill; a row with both flags
    // still gets the selection's edge lines at the end.
    if (option->state & State_ReadOnly) {
        QLinearGradient gradient(QPointF(100, 100), QPointF(200, 200));
        gradient.setColorAt(0, QColor(QStringLiteral("#ff3b14")));
        gradient.setColorAt(1, QColor(QStringLiteral("#ff2d14")));
        painter->fillRect(r, gradient);
    } else if (option->state & State_Selected) {
        QLinearGradient gradient;
        gradient.setColorAt(0, QColor(QStringLiteral("#883b14")));
        gradient.setColorAt(1, QColor(QStringLiteral("#6b2d14")));
        painter->fillRect(r, gradient);
    }

    // Lines from the centre; the dots start at the centre, as a dotted pen's would.
    const auto horizontalDots = [painter, c](int fromX, int toX, int y) {
        // Ties the pattern to the cell's centre: with the centre at x = 6 the dots fall on 6, 9,
        // 12. The horizontal and vertical lines thus share the dot where they meet.
        painter->setBrushOrigin(c.x(), 0);
        painter->fillRect(QRect(QPoint(fromX, y), QPoint(toX, y)), branchDotsBrush(Qt::Horizontal));
    };
    const auto verticalDots = [painter, c](int x, int fromY, int toY) {
        painter->setBrushOrigin(0, c.y());
        // The ends are sorted because a QRect built from corners in the wrong order is not valid.
        painter->fillRect(QRect(QPoint(x, qMin(fromY, toY)), QPoint(x, qMax(fromY, toY))),
                          branchDotsBrush(Qt::Vertical));
    };
    QRect expander(0, 0, branchExpanderSize, branchExpanderSize);
    expander.moveCenter(c);
    expander.translate(2, 0);
    // The item's own cell: a line from the centre to the right edge, one up to the row above, one
    // down if a sibling follows. The expander comes after them so that it covers the crossing.
    if (option->state & State_Item) {
        horizontalDots(c.x(), r.right(), c.y());
        verticalDots(c.x(), r.top(), c.y());
        if (option->state & State_Sibling)
            verticalDots(c.x(), c.y(), r.bottom());
        if (option->state & State_Children)
            painter->drawPixmap(expander.topLeft(), treeExpanderPixmap(option->state & State_Open));
    } else if (option->state & State_Sibling) {
        // A cell left of the item's own: the line runs through the full height to link siblings of
        // an ancestor further down.
        verticalDots(c.x(), r.top(), r.bottom());
    }
    if (option->state & State_Selected) {
        painter->setPen(selectedBranchTopPen());
        painter->drawLine(r.topLeft(), r.topRight());
        painter->setPen(selectedBranchBottomPen());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    }
    painter->restore();
}

void CorvanelStyle::drawTabClose(const QStyleOption* option, QPainter* painter) const
{
    // Disabled unless the option says enabled; then Raised picks the hover picture. Sunken picks
    // the pressed state separately from the mode.
    QIcon::Mode mode = QIcon::Disabled;
    if (option->state & State_Enabled)
        mode = (option->state & State_Raised) ? QIcon::Active : QIcon::Normal;
    const QIcon::State state = (option->state & State_Sunken) ? QIcon::On : QIcon::Off;
    const QPixmap picture = tabCloseIcon().pixmap(QSize(tabClosePixmapSize, tabClosePixmapSize), mode, state);
    // Goes through proxy() so that a style wrapped around this one, such as the one Qt uses for
    // style sheets, can take part.
    proxy()->drawItemPixmap(painter, option->rect, Qt::AlignCenter, picture);
}

void CorvanelStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    // Splitter handles stay invisible; the splitter width leaves a thin gap instead.
    if (element == CE_Splitter)
        return;
    QProxyStyle::drawControl(element, option, painter, widget);
}

// The base style decides where the handle stands along the groove. This only fixes its size and
// recentres it across the groove; other controls and parts keep the base rectangle.
QRect CorvanelStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                    const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_Slider || subControl != SC_SliderHandle || !slider)
        return rect;
    const int tickOffset = proxy()->pixelMetric(PM_SliderTickmarkOffset, option, widget);
    rect.setSize(QSize(sliderHandleWidth, sliderHandleHeight));
    if (slider->orientation == Qt::Horizontal) {
        // A slider 31 high has its centre at y = 15, so top = 15 - 9 = 6 and the handle covers 6
        // to 24, with 6 pixels free on each side. Ticks above push it down and ticks below push it
        // up; with both, the shifts cancel out.
        int top = slider->rect.center().y() - sliderHandleHeight / 2;
        if (slider->tickPosition & QSlider::TicksAbove)
            top += tickOffset;
        if (slider->tickPosition & QSlider::TicksBelow)
            top -= tickOffset;
        rect.moveTop(top);
    } else {
        // The same across the width. The handle keeps its 16 by 19 size here and is not turned
        // with the slider.
        int left = slider->rect.center().x() - sliderHandleWidth / 2;
        if (slider->tickPosition & QSlider::TicksLeft)
            left += tickOffset;
        if (slider->tickPosition & QSlider::TicksRight)
            left -= tickOffset;
        rect.moveLeft(left);
    }
    return rect;
}

int CorvanelStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_SliderThickness:
        return sliderHandleHeight;
    case PM_SliderControlThickness:
        return sliderHandleWidth;
    case PM_SplitterWidth:
        // The width of the gap that drawControl() leaves unpainted; it is also what the user can
        // grab.
        return 3;
    case PM_SliderSpaceAvailable:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // The handle's height plus one pixel for each side with ticks: 19 without, 20 with one
            // side, 21 with both. An option of another type falls through to the base style.
            if (slider->version >= 1)
                return sliderHandleHeight + ((slider->tickPosition & QSlider::TicksAbove) ? 1 : 0)
                    + ((slider->tickPosition & QSlider::TicksBelow) ? 1 : 0);
        }
        break;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int CorvanelStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    // Zero turns both effects off, so disabled text is drawn plainly in the palette's disabled
    // colour.
    if (hint == SH_EtchDisabledText || hint == SH_DitherDisabledText)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QPixmap CorvanelStyle::standardPixmap(StandardPixmap id, const QStyleOption* option, const QWidget* widget) const
{
    if (id > SP_CustomBase) {
        // Custom numbers count from SP_CustomBase: SP_CustomBase + 9 gives the server picture. An
        // unknown number has an empty path and goes on to the base style, as the standard ones do.
        const QString resource = customPixmapResource(int(id) - int(SP_CustomBase));
        if (!resource.isEmpty())
            return QPixmap(resource);
    }
    return QProxyStyle::standardPixmap(id, option, widget);
}
