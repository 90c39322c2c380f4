#include "browser/shell/Dozorod.h"

#include "browser/BrowserLogging.h"
#include "browser/logging/LoggingModel.h"
#include "browser/shell/DozorodPrivate.h"
#include "browser/shell/MediaPlayout.h"
#include "browser/shell/NoticeBox.h"
#include "widgets/general/FocusOrder.h"
#include "widgets/toolbar/QuarnToolbar.h"

#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QColor>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

namespace {

// How long the closing window tells what it could not store before it goes.
constexpr int closeNoticeMs = 6000;
// How long the closing window waits for the log lists' last writes, and how often it looks.
constexpr int closeWritesMs = 3000;
constexpr int closeWritesLookMs = 100;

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
    if (d->closed) {
        QMainWindow::closeEvent(event);
        return;
    }
    if (!d->shutDown) {
        qCInfo(Browser::lcMainWindow) << "Dozorod::closeEvent";
        d->shutdown();
        d->saveState();
        d->shutDown = true;
        d->closing.start();
    }
    // The log lists' last writes run off the window's thread: the window looks again shortly rather than
    // wait, and what a service that does not answer has not taken by then is kept.
    if (Logging::LoggingModel::writesPending() && d->closing.elapsed() < closeWritesMs) {
        event->ignore();
        QTimer::singleShot(closeWritesLookMs, this, &QWidget::close);
        return;
    }
    Logging::LoggingModel::keepUnwritten();
    d->closed = true;
    const QStringList unstored = d->unstoredAtClose();
    if (unstored.isEmpty()) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The user is told what was not stored, and the window goes a few seconds later.
    for (const QString& line : unstored)
        qCWarning(Browser::lcMainWindow).noquote() << "Dozorod::closeEvent:" << line;
    auto* notice = new NoticeBox(this, tr("Not stored"), tr("Rizive closes in a few seconds."));
    for (const QString& line : unstored)
        notice->add(line);
    event->ignore();
    QTimer::singleShot(closeNoticeMs, this, &QWidget::close);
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
