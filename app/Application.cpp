/*
 * Keeps the process-wide state behind the QApplication: the logging service, and the flag and
 * reason of a disconnection by an administrator. StartUp::runSession() connects the admin
 * session's signal to setDisconnectedByAdministrator(), and StartUp::shutdown() later has
 * closeConnections() read both back. The user is therefore told after the event loop has ended,
 * not at the moment of disconnection.
 */
#include "app/Application.h"

#include "core/logging/Logging.h"
#include "database/connection/Connection.h"

#include <QtWidgets/QMessageBox>

namespace Util {

namespace {
Application* theApplication = nullptr;
} // namespace

struct Application::ApplicationPrivate
{
    std::unique_ptr<Logging> logging;
    bool disconnected = false;
    QString reason;
};

Application::Application(const QString& applicationName, int& argc, char** argv, int flags)
    : QApplication(argc, argv, flags)
    , d(new ApplicationPrivate)
{
    d->logging.reset(new Logging(applicationName));
    theApplication = this;
}

Application::~Application()
{
    // Cleared before the logging service goes, so instance() is already null while that is torn
    // down.
    theApplication = nullptr;
    d->reason.clear();
    d->logging.reset();
}

Application* Application::instance()
{
    return theApplication;
}

Logging& Application::logging() const
{
    return *d->logging;
}

void Application::setDisconnectedByAdministrator(bool disconnected, const QString& reason)
{
    d->disconnected = disconnected;
    d->reason = reason;
}

bool Application::disconnectedByAdministrator() const
{
    return d->disconnected;
}

QString Application::disconnectionMessage(const QString& reason)
{
    QString text = tr("You were disconnected by an administrator");
    // The reason "Maintenance" makes a second line; an empty one leaves the single sentence
    // without a trailing line break.
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return text;
}

void Application::closeConnections()
{
    // Every schema shares the thread's one connection; asking by name never makes a new one here.
    if (Database::Connection::hasThreadConnection()) {
        for (const char* name :
             {"admin", "corvanel", "settings", "quarn_scan", "quarn_bins", "quarn_custom", "quarn_automation"}) {
            if (Database::Connection* connection = Database::Connection::keepAlive(QLatin1String(name)))
                connection->close();
        }
    }
    if (!d->disconnected)
        return;
    QMessageBox box(QMessageBox::Warning, tr("Disconnected By Administrator"), disconnectionMessage(d->reason),
                    QMessageBox::Ok);
    // Blocks in a nested event loop until the user answers; the connections are closed by then.
    box.exec();
}

} // namespace Util
