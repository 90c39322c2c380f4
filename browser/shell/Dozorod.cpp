#include "browser/shell/Dozorod.h"

#include "browser/BrowserLogging.h"
#include "browser/shell/DozorodPrivate.h"
#include "browser/shell/MediaPlayout.h"
#include "widgets/general/FocusOrder.h"
#include "widgets/toolbar/QuarnToolbar.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QColor>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

namespace {

// The saved state is restored by the first window of the run only.
bool firstDozorodShow = true;

} // namespace

Dozorod::Dozorod(QWidget* parent)
    : QMainWindow(parent)
    , d(new DozorodPrivate(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    qCInfo(Browser::lcMainWindow) << "Dozorod::CTOR <<<";
}

Dozorod::~Dozorod()
{
    d->releaseProcessPanels();
}

Dozorod::DozorodPrivate* Dozorod::privatePart() const
{
    return d;
}

void Dozorod::resetFirstShow()
{
    firstDozorodShow = true;
}

void Dozorod::paintEvent(QPaintEvent*)
{
    static const QColor background(QStringLiteral("#0e1216"));
    QPainter painter(this);
    painter.fillRect(rect(), background);
}

void Dozorod::closeEvent(QCloseEvent* event)
{
    qCInfo(Browser::lcMainWindow) << "Dozorod::closeEvent";
    d->shutdown();
    d->saveState();
    QMainWindow::closeEvent(event);
}

void Dozorod::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    d->contextMenu->exec(event->globalPos());
}

bool Dozorod::focusNextPrevChild(bool next)
{
    return Widgets::focusNextInOrder(d->tabOrder(), next) || QMainWindow::focusNextPrevChild(next);
}

void Dozorod::showEvent(QShowEvent* event)
{
    if (firstDozorodShow) {
        firstDozorodShow = false;
        d->restoreFirstShow();
    }
    if (d->toolbar)
        d->toolbar->show();
    QMainWindow::showEvent(event);
}
