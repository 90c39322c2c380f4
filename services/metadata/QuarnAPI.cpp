/*
 * Keeps a single metadata client for the whole process and passes credentials, time-out and
 * gateway mode on to it. Credentials should be set before client() is first used for requests.
 */
#include "services/metadata/QuarnAPI.h"

#include "core/settings/Settings.h"
#include "core/text/QuotedPrefix.h"
#include "services/ServicesLogging.h"
#include "services/ServicesSettings.h"

namespace QuarnAPI {

namespace {

Metadata::JSONClient& instance()
{
    // Built on first use; C++ guarantees that threads arriving together still get one object.
    static Metadata::JSONClient client;
    return client;
}

} // namespace

Metadata::JSONClient* client()
{
    Metadata::JSONClient* shared = &instance();
    if (shared->user().isEmpty())
        qCWarning(lcServicesMetadata)
            << "QuarnAPI::client() - attempt to use client before setting username and password";
    return shared;
}

void setCredentials(const QString& user, const QString& password)
{
    // Goes to instance() directly, because client() would warn about the very user name being set
    // here.
    instance().setCredentials(user, password);
}

void setTimeout(int seconds)
{
    qCDebug(lcServicesMetadata) << "QuarnAPI::setTimeout" << seconds << "seconds";
    client()->setTimeoutSeconds(seconds);
}

int timeout()
{
    return client()->timeoutSeconds();
}

void setTimeoutFromSettings()
{
    constexpr int defaultSeconds = 60;
    const QVariant stored = Settings::instance()->value(Services::SettingsKeys::searchTimeout(), defaultSeconds);
    bool ok = false;
    int seconds = stored.toInt(&ok);
    // Both limits are included: 30 and 500 are kept, while 29, 501 and a text such as "abc" become
    // 60.
    if (!ok || seconds < 30 || seconds > 500) {
        qCWarning(lcServicesMetadata).noquote()
            << "QuarnAPI::setTimeoutFromSettings: \"mediabrowser/search-timeout\" out of range:"
            << Core::quotedPrefix(stored.toString(), 20) << "- using" << defaultSeconds;
        seconds = defaultSeconds;
    }
    setTimeout(seconds);
}

void setGatewayMode(bool gateway)
{
    instance().setGatewayMode(gateway);
}

} // namespace QuarnAPI
