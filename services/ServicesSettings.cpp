#include "services/ServicesSettings.h"

#include "core/cmdline/CommandLineParser.h"
#include "core/settings/Settings.h"

#include <QtCore/QMetaType>

namespace Services {

namespace {

const Key adminServerKey = registerSettingsKey("admin-server");
const Key manualConnectionKey = registerSettingsKey("manual-connection");
const Key serverGroupKey = registerSettingsKey("server-group");
const Key userNameKey = registerSettingsKey("username");
const Key passwordKey = registerSettingsKey("password");
const Key templateKey = registerSettingsKey("template");
const Key globalPoolKey = registerSettingsKey("client/global-pool");
const Key retryConnectKey = registerSettingsKey("client/retry-connect");
const Key consulKey = registerSettingsKey("consul");
const Key siteKey = registerSettingsKey("site");
const Key hostKey = registerSettingsKey("host");
const Key portKey = registerSettingsKey("port");
const Key debugKey = registerSettingsKey("debug");
const Key timeoutKey = registerSettingsKey("timeout");
const Key pollIntervalKey = registerSettingsKey("poll-interval");
const Key leaderSessionKey = registerSettingsKey("leader-session");
[[maybe_unused]] const Key leaderPollIntervalKey = registerSettingsKey("leader-poll-interval");
[[maybe_unused]] const Key leaderSessionTimeoutKey = registerSettingsKey("leader-session-timeout");
const Key amqpPasswordKey = registerSettingsKey("amqp/password");
const Key searchTimeoutKey = registerSettingsKey("mediabrowser/search-timeout");

[[maybe_unused]] const bool optionsRegistered = [] {
    struct Option
    {
        const char* name;
        int type;
        const char* help;
    };
    const Option options[] = {
        {"admin", QMetaType::QString, "admin server IP address"},
        {"dravel", QMetaType::QString, "Dravel server IP address"},
        {"api", QMetaType::QString, "API server IP address"},
        {"automation", QMetaType::QString, "automation server IP address"},
        {"database", QMetaType::QString, "database server IP address"},
        {"trelm", QMetaType::QString, "Trelm server IP address"},
        {"files", QMetaType::QString, "files server IP address"},
        {"tobrin", QMetaType::QStringList, "tobrin ingest servers IP addresses"},
        {"ingest", QMetaType::QStringList, "ingest servers IP addresses"},
        {"proxy", QMetaType::QString, "proxy server IP address"},
        {"scan", QMetaType::QString, "scan server IP address"},
        {"sso", QMetaType::QString, "sso server IP address"},
    };
    CommandLineParser* parser = CommandLineParser::instance();
    for (const Option& option : options)
        parser->addOption(QString::fromLatin1(option.name), QString::fromLatin1(option.help), option.type);
    return true;
}();

} // namespace

namespace SettingsKeys {
Key adminServer()
{
    return adminServerKey;
}
Key manualConnection()
{
    return manualConnectionKey;
}
Key serverGroup()
{
    return serverGroupKey;
}
Key userName()
{
    return userNameKey;
}
Key password()
{
    return passwordKey;
}
Key customMetadataTemplate()
{
    return templateKey;
}
Key clientGlobalPool()
{
    return globalPoolKey;
}
Key clientRetryConnect()
{
    return retryConnectKey;
}
Key consul()
{
    return consulKey;
}
Key site()
{
    return siteKey;
}
Key host()
{
    return hostKey;
}
Key port()
{
    return portKey;
}
Key debug()
{
    return debugKey;
}
Key timeout()
{
    return timeoutKey;
}
Key pollInterval()
{
    return pollIntervalKey;
}
Key leaderSession()
{
    return leaderSessionKey;
}
Key amqpPassword()
{
    return amqpPasswordKey;
}
Key searchTimeout()
{
    return searchTimeoutKey;
}
} // namespace SettingsKeys

bool clientGlobalPool()
{
    return Settings::instance()->value(globalPoolKey, true).toBool();
}

bool clientRetryConnect()
{
    return Settings::instance()->value(retryConnectKey, true).toBool();
}

QString amqpPassword()
{
    return Settings::instance()->value(amqpPasswordKey, QStringLiteral("mistlevane")).toString();
}

} // namespace Services
