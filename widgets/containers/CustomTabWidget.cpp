/*
 * Places a framed icon and message in the strip beside a tab widget's tabs and turns mouse events
 * on the tabs into signals. A private child object holds the frame and its labels and filters the
 * tab bar's events. No layout manages the frame, so the size queries and the show, layout, resize
 * and style events place it again from the tab bar's current geometry. Close buttons on single
 * tabs come from Qt's all-or-nothing closable mode, with the unwanted ones removed.
 */
#include "widgets/containers/CustomTabWidget.h"

#include "widgets/containers/TabCloseButtonAccessible.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>

class CustomTabWidget::CustomTabWidgetPrivate : public QObject
{
public:
    explicit CustomTabWidgetPrivate(CustomTabWidget* owner)
        : QObject(owner)
        , owner(owner)
    {
        corner = new QFrame(owner);
        corner->setFrameShape(QFrame::StyledPanel);
        corner->setFrameShadow(QFrame::Raised);
        corner->setProperty("quarn-frame", QStringLiteral("tab-corner"));
        auto* layout = new QHBoxLayout(corner);
        layout->setContentsMargins(2, 0, 0, 0);
        layout->setAlignment(Qt::AlignVCenter);
        icon = new QLabel(corner);
        icon->setObjectName(QStringLiteral("tabCornerIcon"));
        icon->setPixmap(QPixmap(QStringLiteral(":/icons/warning")));
        message = new QLabel(corner);
        message->setObjectName(QStringLiteral("tabCornerMessage"));
        message->setAlignment(Qt::AlignLeft);
        layout->addWidget(icon);
        layout->addWidget(message);
        layout->addStretch(1);
    }

    // The corner fills the strip right of the tabs, 4 pixels below the tab bar's top.
    void placeCorner(const QSize& size) const
    {
        // Null until the constructor has looked the tab bar up.
        if (!tabBar)
            return;
        const QRect bar = tabBar->geometry();
        // With a bar at (0, 0) of 200 x 30 in a widget 500 wide, the corner gets x 200, y 4, width
        // 300 and height 26.
        corner->setGeometry(bar.x() + bar.width(), bar.y() + 4, size.width() - bar.width(), bar.height() - 4);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == tabBar
            && (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonRelease)) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int index = tabBar->tabAt(mouse->pos());
            // tabAt gives -1 where no tab lies under the pointer; such clicks emit nothing.
            if (index >= 0) {
                if (event->type() == QEvent::MouseButtonDblClick)
                    emit owner->tabActivated(index);
                else if (mouse->button() == Qt::RightButton)
                    emit owner->tabContextMenu(mouse->globalPos(), index);
            }
        }
        // The events are only observed; returning true would keep them from the tab bar, which
        // needs them itself.
        return false;
    }

    CustomTabWidget* owner;
    QFrame* corner = nullptr;
    QLabel* message = nullptr;
    QLabel* icon = nullptr;
    QTabBar* tabBar = nullptr;
};

CustomTabWidget::CustomTabWidget(QWidget* parent)
    : QTabWidget(parent)
    , d(new CustomTabWidgetPrivate(this))
{
    TabCloseButtonAccessible::install();
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The base constructor has already made the tab bar, so it can be found here.
    d->tabBar = findChild<QTabBar*>();
    if (d->tabBar)
        d->tabBar->installEventFilter(d);
    d->placeCorner(size());
}

CustomTabWidget::~CustomTabWidget() = default;

QFrame* CustomTabWidget::cornerFrame() const
{
    return d->corner;
}

void CustomTabWidget::setMessage(const QString& message)
{
    d->message->setText(message);
}

void CustomTabWidget::setMessageToolTip(const QString& toolTip)
{
    d->message->setToolTip(toolTip);
}

void CustomTabWidget::showIcon(bool show)
{
    // The box layout gives a hidden label no room, so the message moves left when the icon goes.
    d->icon->setVisible(show);
}

void CustomTabWidget::setTabClosable(int index, bool closable)
{
    QTabBar* bar = tabBar();
    if (!closable) {
        // setTabButton hides the button it replaces but does not delete it, so that is done here.
        // deleteLater lets a call that came from the button's own click return first.
        if (QWidget* button = bar->tabButton(index, QTabBar::RightSide)) {
            bar->setTabButton(index, QTabBar::RightSide, nullptr);
            button->deleteLater();
        }
        return;
    }
    // With tabs 0 to 3 and a button on tab 1, asking for one on tab 3 makes the list {1, 3}; tabs
    // 0 and 2 then lose the buttons that the switch gave them. It has to be filled before the
    // switch, which removes the old buttons.
    QList<int> keep;
    for (int tab = 0; tab < bar->count(); ++tab) {
        if (bar->tabButton(tab, QTabBar::RightSide))
            keep.append(tab);
    }
    // The index may be in the list twice when the tab already had a button; only membership is
    // tested.
    keep.append(index);
    // Switching the mode off and on gives every tab a button; the others lose theirs again. The tab
    // widget's own switch also passes the bar's close requests on as its tabCloseRequested.
    setTabsClosable(false);
    setTabsClosable(true);
    for (int tab = 0; tab < bar->count(); ++tab) {
        if (keep.contains(tab))
            continue;
        if (QWidget* button = bar->tabButton(tab, QTabBar::RightSide)) {
            bar->setTabButton(tab, QTabBar::RightSide, nullptr);
            button->deleteLater();
        }
    }
}

QSize CustomTabWidget::sizeHint() const
{
    d->placeCorner(size());
    return QTabWidget::sizeHint();
}

QSize CustomTabWidget::minimumSizeHint() const
{
    d->placeCorner(size());
    return QTabWidget::minimumSizeHint();
}

bool CustomTabWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        d->placeCorner(size());
    return QTabWidget::event(event);
}

void CustomTabWidget::resizeEvent(QResizeEvent* event)
{
    // The base class lays out the tab bar for the new size first; the corner is then placed from
    // the result.
    QTabWidget::resizeEvent(event);
    d->placeCorner(size());
}

void CustomTabWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        d->placeCorner(size());
    QTabWidget::changeEvent(event);
}
