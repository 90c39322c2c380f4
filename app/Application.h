#pragma once

#include <QtWidgets/QApplication>

#include <memory>

namespace Util {

class Logging;

// The program's one application object: the QApplication, the logging service for the whole run,
// and whether an administrator ended this client's session.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(const QString& applicationName, int& argc, char** argv, int flags = ApplicationFlags);
    ~Application() override;

    // Null before construction and after destruction.
    static Application* instance();

    Logging& logging() const;

    void setDisconnectedByAdministrator(bool disconnected, const QString& reason);
    bool disconnectedByAdministrator() const;

    // The exit step: closes this thread's database connections and tells the user about a
    // disconnection by an administrator.
    void closeConnections();

    // The text that tells the user about a disconnection, with its reason when there is one.
    static QString disconnectionMessage(const QString& reason);

private:
    struct ApplicationPrivate;
    std::unique_ptr<ApplicationPrivate> d;
};

} // namespace Util
