/*
 * Lets the user rearrange the bar by dragging its buttons. An event filter on the user actions'
 * buttons waits for a long enough move, then startDrag runs a blocking drag during which the bar's
 * drag handlers take the action out and insert it elsewhere. pressAction names the dragged action
 * throughout, so a drag begun elsewhere moves nothing here. The userActions list and the bar's own
 * action list must change together, in the same order. Leaving the bar or dropping stores the
 * result.
 */
#include "widgets/toolbar/QuarnToolbar.h"

#include "playback/shortcuts/ShortCuts.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>

namespace QuarnToolbarHalves {

// Sizes round down. A button 31 wide at x 100 gives 100 to 114 here and 115 to 129 in secondHalf,
// so its last pixel, 130, lies in neither half.
QRect firstHalf(const QRect& geometry, Qt::Orientation orientation)
{
    if (orientation == Qt::Horizontal)
        return QRect(geometry.left(), geometry.top(), int(geometry.width() * 0.5), geometry.height());
    return QRect(geometry.left(), geometry.top(), geometry.width(), int(geometry.height() * 0.5));
}

QRect secondHalf(const QRect& geometry, Qt::Orientation orientation)
{
    if (orientation == Qt::Horizontal) {
        const int half = int(geometry.width() * 0.5);
        return QRect(int(geometry.left() + geometry.width() * 0.5), geometry.top(), half, geometry.height());
    }
    const int half = int(geometry.height() * 0.5);
    return QRect(geometry.left(), int(geometry.top() + geometry.height() * 0.5), geometry.width(), half);
}

} // namespace QuarnToolbarHalves

// State of the bar and the filter for its buttons. The logo pointers stay null until the first
// setLogo, and the code that uses them checks for that.
class QuarnToolbar::QuarnToolbarPrivate : public QObject
{
    Q_OBJECT

public:
    explicit QuarnToolbarPrivate(QuarnToolbar* owner, int id)
        : QObject(owner)
        , bar(owner)
        , toolbarId(id)
    {}

    QuarnToolbar* bar;
    int toolbarId;
    // In the bar's coordinates, as are the move positions compared with it.
    QPoint pressPosition;
    // Becomes null by itself if the action is deleted during the start delay or the drag.
    QPointer<QAction> pressAction;
    bool dragging = false;
    // Not owned. Holds the block in bar order; an action has to leave through removeUserAction, or
    // it stays listed here.
    QList<QAction*> userActions;
    QPixmap horizontalLogo;
    QPixmap verticalLogo;
    QWidget* logoContainer = nullptr;
    QLabel* logoLabel = nullptr;

    // Null for the last action and also for one that is not on the bar. For the last user action
    // this can be the logo's item.
    QAction* next(QAction* action) const
    {
        const QList<QAction*> all = bar->actions();
        const int i = all.indexOf(action);
        return i >= 0 && i + 1 < all.size() ? all.at(i + 1) : nullptr;
    }

    QAction* previous(QAction* action) const
    {
        const QList<QAction*> all = bar->actions();
        const int i = all.indexOf(action);
        return i > 0 ? all.at(i - 1) : nullptr;
    }

    // QToolBar makes a new button when an action is inserted again, so this has to follow each
    // insertion.
    void watchButton(QAction* action)
    {
        if (QWidget* button = bar->widgetForAction(action))
            button->installEventFilter(this);
    }

    // Puts the dragged action before target: among the user actions when target is one, else at the
    // near end of the user block.
    void placeBefore(QAction* dragged, QAction* target)
    {
        // No target means the place after the last item, as when the pointer is over the second
        // half of the last button.
        if (!target) {
            bar->addUserAction(dragged);
            return;
        }
        // With A, B, C and target B the index is 1, giving A, X, B, C on the bar and in the list.
        // The dragged action must already be out of the list, or it would be listed twice.
        const int userIndex = userActions.indexOf(target);
        if (userIndex >= 0) {
            bar->insertAction(target, dragged);
            userActions.insert(userIndex, dragged);
            watchButton(dragged);
            bar->show();
            return;
        }
        if (userActions.isEmpty()) {
            bar->insertAction(target, dragged);
            userActions.append(dragged);
            watchButton(dragged);
            bar->show();
            return;
        }
        const QList<QAction*> all = bar->actions();
        const int targetIndex = all.indexOf(target);
        // A target behind the block, such as the logo, puts the action at the end of the block; a
        // target in front of it puts the action at the start. The block stays unbroken either way.
        const bool afterBlock = targetIndex > all.indexOf(userActions.last());
        if (afterBlock) {
            bar->addUserAction(dragged);
            return;
        }
        QAction* first = userActions.first();
        bar->insertAction(first, dragged);
        userActions.prepend(dragged);
        watchButton(dragged);
        bar->show();
    }

    void storeList() const
    {
        ShortCuts* registry = ShortCuts::instance();
        // Cleared first, because the entries are then added one by one in bar order. Actions
        // without a valid registry entry are left out.
        registry->clearToolbar(toolbarId);
        for (QAction* action : bar->actions()) {
            const ShortCut entry = registry->shortCutForAction(action);
            if (entry.isValid())
                registry->addToToolbar(toolbarId, entry.id);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QWidget*>(watched);
        if (!button)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            // actionAt expects bar coordinates, while the event carries the button's.
            const QPoint at = button->mapTo(bar, static_cast<QMouseEvent*>(event)->pos());
            pressAction = bar->actionAt(at);
            pressPosition = at;
            break;
        }
        case QEvent::MouseButtonRelease:
            dragging = false;
            pressAction = nullptr;
            break;
        case QEvent::MouseMove:
            if (pressAction) {
                const QPoint delta = button->mapTo(bar, static_cast<QMouseEvent*>(event)->pos()) - pressPosition;
                // Compares squares: the move must reach 20 pixels. 12 across and 16 down give 144
                // + 256 = 400 and start a drag; 12 and 15 give 369 and do not. The dragging flag
                // keeps later moves from queuing a second start.
                if (delta.x() * delta.x() + delta.y() * delta.y() >= 400 && !dragging) {
                    dragging = true;
                    // A release within the delay clears the press action, and the drag never starts.
                    QTimer::singleShot(50, this, &QuarnToolbarPrivate::startDrag);
                    return true;
                }
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

public slots:
    void startDrag()
    {
        if (!pressAction)
            return;
        // The bar is the source, not the button, since the button goes away when its action is
        // moved during the drag.
        auto* drag = new QDrag(bar);
        auto* data = new QMimeData;
        // dragEnterEvent compares this text with the pressed action's to recognise the drag.
        data->setText(pressAction->text());
        drag->setMimeData(data);
        // Blocks until the drag ends. The bar's drag handlers run inside this call and read
        // pressAction, so it may be cleared only afterwards. The button may see no release after a
        // drag, hence the reset here.
        drag->exec(Qt::MoveAction);
        pressAction = nullptr;
        dragging = false;
        drag->deleteLater();
    }

    void onOrientationChanged(Qt::Orientation orientation)
    {
        if (!logoContainer || !logoLabel)
            return;
        // A widget takes no second layout while it has one, so the old one goes first. The label
        // is a child of the container and survives.
        if (QLayout* old = logoContainer->layout()) {
            old->removeWidget(logoLabel);
            delete old;
        }
        QBoxLayout* layout;
        if (orientation == Qt::Horizontal) {
            layout = new QHBoxLayout;
            layout->setContentsMargins(0, 0, 0, 0);
            // The stretching spacer comes first and pushes the logo to the far end.
            layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
            layout->addWidget(logoLabel);
            logoLabel->setPixmap(horizontalLogo);
            // Lifts the width limits the vertical branch left behind: setFixedWidth(40) would
            // otherwise hold the container at 40. The other branch does the same for height.
            logoContainer->setMinimumWidth(0);
            logoContainer->setMaximumWidth(0xffff);
            // Without a logo for this orientation the pixmap is null and the height becomes 0.
            logoContainer->setFixedHeight(horizontalLogo.height());
        } else {
            layout = new QVBoxLayout;
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
            layout->addWidget(logoLabel);
            logoLabel->setPixmap(verticalLogo);
            logoContainer->setMinimumHeight(0);
            logoContainer->setMaximumHeight(0xffff);
            logoContainer->setFixedWidth(verticalLogo.width());
        }
        logoContainer->setLayout(layout);
        logoContainer->updateGeometry();
    }
};

QuarnToolbar::QuarnToolbar(QWidget* parent, int toolbarId)
    : QToolBar(parent)
    , d(new QuarnToolbarPrivate(this, toolbarId))
{
    setAcceptDrops(true);
    connect(this, &QToolBar::orientationChanged, d, &QuarnToolbarPrivate::onOrientationChanged);
}

// Nothing to delete: d goes with the bar as its child object.
QuarnToolbar::~QuarnToolbar() = default;

int QuarnToolbar::toolbarId() const
{
    return d->toolbarId;
}

QList<QAction*> QuarnToolbar::userActions() const
{
    return d->userActions;
}

QWidget* QuarnToolbar::logoContainer() const
{
    return d->logoContainer;
}

void QuarnToolbar::addUserAction(QAction* action)
{
    if (!d->userActions.isEmpty()) {
        // What follows the last user action may be the logo, so inserting before it keeps the logo
        // at the end.
        QAction* after = d->next(d->userActions.last());
        if (after)
            insertAction(after, action);
        else
            addAction(action);
    } else if (d->logoContainer && !actions().isEmpty()) {
        insertAction(actions().first(), action);
    } else {
        addAction(action);
    }
    // The action must not be in the block already: the bar would hold it once, this list twice.
    d->userActions.append(action);
    d->watchButton(action);
    show();
}

void QuarnToolbar::removeUserAction(QAction* action)
{
    // The button is found through the action, so the filter has to come off before the action
    // leaves the bar.
    if (QWidget* button = widgetForAction(action))
        button->removeEventFilter(d);
    removeAction(action);
    d->userActions.removeOne(action);
}

void QuarnToolbar::setLogo(const QPixmap& logo, Qt::Orientation orientation)
{
    if (!d->logoContainer) {
        d->logoContainer = new QWidget(this);
        d->logoContainer->setObjectName(QStringLiteral("logoContainer"));
        d->logoLabel = new QLabel(d->logoContainer);
        d->logoLabel->setObjectName(QStringLiteral("logoLabel"));
        // Appended, so user actions added earlier stay in front of the logo.
        addWidget(d->logoContainer);
    }
    if (orientation == Qt::Horizontal)
        d->horizontalLogo = logo;
    else
        d->verticalLogo = logo;
    d->onOrientationChanged(this->orientation());
}

void QuarnToolbar::dragEnterEvent(QDragEnterEvent* event)
{
    // Refused first, so the early return below leaves a foreign drag refused.
    event->ignore();
    QAction* dragged = d->pressAction;
    if (!dragged || !event->mimeData() || event->mimeData()->text() != dragged->text())
        return;
    event->accept();
    // At the start of a drag the button is still on the bar and dragMoveEvent does the moving. The
    // rest serves a drag that comes back after dragLeaveEvent took the action off.
    if (actions().contains(dragged))
        return;
    const QPoint at = event->pos();
    QAction* target = actionAt(at);
    const QRect geometry = target ? actionGeometry(target) : QRect();
    QAction* after = target ? d->next(target) : nullptr;
    if (target && QuarnToolbarHalves::firstHalf(geometry, orientation()).contains(at))
        d->placeBefore(dragged, target);
    else if (target && after && QuarnToolbarHalves::secondHalf(geometry, orientation()).contains(at))
        d->placeBefore(dragged, after);
    else
        addUserAction(dragged);
}

void QuarnToolbar::dragMoveEvent(QDragMoveEvent* event)
{
    event->accept();
    QAction* dragged = d->pressAction;
    const QPoint at = event->pos();
    QAction* target = actionAt(at);
    if (!dragged || !target || target == dragged)
        return;
    const QRect geometry = actionGeometry(target);
    if (QuarnToolbarHalves::firstHalf(geometry, orientation()).contains(at)) {
        // Acts only when the place would change, so resting there does not remake the button on
        // each move. With A, B, C and A dragged, B's first half changes nothing; its second half
        // takes A out and puts it before C, giving B, A, C.
        if (d->previous(target) != dragged) {
            removeUserAction(dragged);
            d->placeBefore(dragged, target);
        }
    } else if (QuarnToolbarHalves::secondHalf(geometry, orientation()).contains(at)) {
        if (d->next(target) != dragged) {
            removeUserAction(dragged);
            d->placeBefore(dragged, d->next(target));
        }
    }
}

void QuarnToolbar::dragLeaveEvent(QDragLeaveEvent* event)
{
    // pressAction stays set, so dragEnterEvent can put the action back if the pointer returns. The
    // list is stored after the removal, hence without it.
    if (d->pressAction)
        removeUserAction(d->pressAction);
    d->storeList();
    event->accept();
}

void QuarnToolbar::dropEvent(QDropEvent* event)
{
    // The action already stands in its place from the moves before; the order only needs storing.
    d->storeList();
    event->accept();
}

#include "QuarnToolbar.moc"
