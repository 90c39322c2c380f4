#include "widgets/containers/DockWidget.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>

namespace {

const QString dockTimerName = QStringLiteral("DockWidgetTimer");
constexpr int dockCloseDelayMs = 200;

} // namespace

DockWidget::DockWidget(const QString& title, QWidget* parent)
    : QDockWidget(title, parent, Qt::WindowFlags())
{
    auto* timer = new QTimer(this);
    timer->setObjectName(dockTimerName);
    connect(timer, &QTimer::timeout, this, &QWidget::close);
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
