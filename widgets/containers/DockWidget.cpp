/*
 * Delays closing with a timer child and lets a dock regain room for its content. The first close
 * request starts the timer and is refused; the timer's own call to close, finding it still
 * running, goes through. Separately, a filter on the parent window notes layout requests and, once
 * control is back in the event loop, compares the content's least size with the viewport and asks
 * the main window for the difference.
 */
#include "widgets/containers/DockWidget.h"

#include "widgets/containers/YieldingScrollArea.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMainWindow>

namespace {

const QString dockTimerName = QStringLiteral("DockWidgetTimer");
constexpr int dockCloseDelayMs = 200;
// Smaller than this a dock's content is of no use; the window gives it at least this much.
const QSize dockLeastSize(160, 120);

} // namespace

DockWidget::DockWidget(const QString& title, QWidget* parent)
    : QDockWidget(title, parent, Qt::WindowFlags())
{
    auto* timer = new QTimer(this);
    timer->setObjectName(dockTimerName);
    // The timer must stay a repeating one: it is then still active while timeout is handled, which
    // is how closeEvent tells the delayed close from a first request. A single-shot timer would
    // already be inactive, and each timeout would start the delay again.
    connect(timer, &QTimer::timeout, this, &QWidget::close);
}

void DockWidget::setContent(QWidget* content)
{
    auto* area = new YieldingScrollArea(this, dockLeastSize);
    area->setObjectName(QStringLiteral("dockScrollArea"));
    area->setWidget(content);
    setWidget(area);
    if (QWidget* window = parentWidget())
        window->installEventFilter(this);
}

bool DockWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::LayoutRequest && !m_roomAsked) {
        // Once the window has laid itself out anew.
        m_roomAsked = true;
        // The flag folds a burst of layout requests into one pending call, and takeBackRoom clears
        // it.
        QTimer::singleShot(0, this, &DockWidget::takeBackRoom);
    }
    return QDockWidget::eventFilter(watched, event);
}

void DockWidget::takeBackRoom()
{
    m_roomAsked = false;
    auto* window = qobject_cast<QMainWindow*>(parentWidget());
    auto* area = qobject_cast<YieldingScrollArea*>(widget());
    if (!window || !area || !area->widget() || isFloating() || !isVisible())
        return;
    const Qt::DockWidgetArea side = window->dockWidgetArea(this);
    const Qt::Orientation along
        = side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea ? Qt::Horizontal : Qt::Vertical;
    const QSize wanted = area->widget()->minimumSizeHint().expandedTo(area->widget()->minimumSize());
    // Only the direction in which the dock area can be resized counts: width at the left or right
    // side, height at the top or bottom.
    const int missing = along == Qt::Horizontal ? wanted.width() - area->viewport()->width()
                                                : wanted.height() - area->viewport()->height();
    if (missing <= 0)
        return;
    const QSize central = window->centralWidget() ? window->centralWidget()->minimumSizeHint() : QSize();
    // Resizing docks can itself cause a layout request; without this check a window that cannot
    // grant the room would be asked again and again.
    if (window->size() == m_askedIn && central == m_askedWith)
        return;
    m_askedIn = window->size();
    m_askedWith = central;
    // Content that needs 300 in a viewport of 180 is missing 120, so a dock 200 wide asks for 320;
    // the 20 around the viewport stay accounted for.
    window->resizeDocks({this}, {(along == Qt::Horizontal ? width() : height()) + missing}, along);
}

bool DockWidget::isClosing() const
{
    const QTimer* timer = findChild<QTimer*>(dockTimerName, Qt::FindDirectChildrenOnly);
    return timer && timer->isActive();
}

void DockWidget::closeEvent(QCloseEvent* event)
{
    QTimer* timer = findChild<QTimer*>(dockTimerName, Qt::FindDirectChildrenOnly);
    if (!timer) {
        QDockWidget::closeEvent(event);
        return;
    }
    if (!timer->isActive()) {
        timer->start(dockCloseDelayMs);
        // Ignoring the event keeps the dock open while the delay runs.
        event->ignore();
        return;
    }
    // The close came from the timer, or a second request inside the delay.
    timer->stop();
    QDockWidget::closeEvent(event);
    event->accept();
}

void DockWidget::keyReleaseEvent(QKeyEvent* event)
{
    QDockWidget::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Escape) {
        if (QTimer* timer = findChild<QTimer*>(dockTimerName, Qt::FindDirectChildrenOnly))
            timer->stop();
    }
}
