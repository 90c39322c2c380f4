/*
 * Asks the file manager over D-Bus to show a file and falls back to opening its folder through the
 * desktop. The fallback runs at once when the session bus is not connected, otherwise from the
 * handler of an error reply, so the caller is not blocked and gets no result.
 */
#include "assets/entry/ShowInFolder.h"

#include "assets/AssetsLogging.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtGui/QDesktopServices>

namespace Assets {

namespace {

void openContainingFolder(const QString& path)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    if (!QDesktopServices::openUrl(folder))
        qCWarning(lcStore) << "showFileInFolder: cannot open" << folder.toString();
}

} // namespace

void showFileInFolder(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openContainingFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The path is captured by value because the reply comes after this function has returned.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<> reply = *finished;
        if (reply.isError()) {
            qCDebug(lcStore) << "showFileInFolder: no file manager answered:" << reply.error().message();
            openContainingFolder(path);
        }
        // Deleted later, since the watcher is still emitting this signal.
        finished->deleteLater();
    });
}

} // namespace Assets
