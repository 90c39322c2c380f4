/*
 * Finds the single sign-on server and reads the user name and cookie it publishes. The address
 * from ssoServerAddress is what ssoUser and ssoCookie take; these two differ only in the file name
 * they hand to readSsoCredentialFile. Nothing is kept between calls, so each one opens its file
 * anew. A file that is missing, cannot be opened or is too large is logged and gives a null
 * string.
 */
#include "app/login/SingleSignOn.h"

#include "app/AppLogging.h"
#include "assets/user/CurrentUser.h"
#include "core/cmdline/CommandLineParser.h"
#include "core/settings/Settings.h"
#include "services/admin/AdminJSONClient.h"
#include "services/discovery/ServiceType.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

constexpr qint64 maximumSsoFileBytes = 10240;

} // namespace

QHostAddress ssoServerAddress(const QHostAddress& adminServer)
{
    const QVariant override = CommandLineParser::instance()->value(QStringLiteral("sso"));
    if (CommandLineParser::instance()->isSet(QStringLiteral("sso")) && !override.toString().isNull()) {
        qCInfo(lcAppLogin) << "using command line override for sso server" << override.toString();
        // The text is parsed as a literal address and no name lookup takes place, so a host name
        // here gives a null address.
        return QHostAddress(override.toString());
    }
    // Sent once, straight to the admin server the login talks to.
    Admin::JSONClient client(Assets::CurrentUser::credentials());
    return client.serviceDetails(Quarn::Service::Sso, adminServer).address();
}

QString readSsoCredentialFile(const QHostAddress& server, const QString& name)
{
    static const Key optionsKey = registerSettingsKey("sso-options");
    // arg fills both places in one pass, so a percent sign in the server's text is not taken for a
    // place marker.
    const QString path = Settings::instance()
                             ->value(optionsKey, QStringLiteral("//%1/trelmdsso$/%2"))
                             .toString()
                             .arg(server.toString(), name);
    QFile file(path);
    if (!file.exists()) {
        qCWarning(lcAppLogin) << "secrets file does not exist" << path;
        return QString();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcAppLogin) << "secrets file could not be opened" << path;
        return QString();
    }
    // Read one byte past the limit rather than trusting the size: a share may report none.
    const QByteArray content = file.read(maximumSsoFileBytes + 1);
    // A file of exactly 10240 bytes passes; from 10241 on, the extra byte shows up and the content
    // is dropped.
    if (content.size() > maximumSsoFileBytes) {
        qCWarning(lcAppLogin) << "secrets file seems to be larger than expected" << path;
        return QString();
    }
    return QString::fromUtf8(content);
}

QString ssoUser(const QHostAddress& server)
{
    return readSsoCredentialFile(server, QStringLiteral("user"));
}

QString ssoCookie(const QHostAddress& server)
{
    return readSsoCredentialFile(server, QStringLiteral("cookie"));
}
