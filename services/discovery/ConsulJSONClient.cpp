#include "services/discovery/ConsulJSONClient.h"

#include "core/http/SyncHttp.h"
#include "core/settings/Settings.h"
#include "core/text/QuotedPrefix.h"
#include "records/json/JsonText.h"
#include "services/ServicesLogging.h"

#include <QtCore/QMutex>
#include <QtCore/QVariantMap>

#include <optional>

namespace Consul {

namespace {

struct ConsulToken
{
    QMutex mutex;
    QString token;
};

ConsulToken& consulToken()
{
    static ConsulToken instance;
    return instance;
}

std::optional<ConsistencyMode> configuredConsistencyMode()
{
    const QString text
        = Settings::instance()->value(registerSettingsKey("consul/consistency-mode"), QString()).toString().toLower();
    if (text.isEmpty())
        return std::nullopt;
    if (text == QLatin1String("consistent"))
        return ConsistencyMode::Consistent;
    if (text == QLatin1String("stale"))
        return ConsistencyMode::Stale;
    if (text != QLatin1String("default"))
        qCWarning(lcServiceMonitor).noquote() << "unknown consistency mode string:" << Core::quotedPrefix(text);
    return ConsistencyMode::Default;
}

} // namespace

class JSONClient::ConsulJSONClientPrivate
{
public:
    ConsistencyMode mode = ConsistencyMode::Default;
    std::optional<ConsistencyMode> configured;
    std::function<bool()> stopRequested;

    bool stopped() const { return stopRequested && stopRequested(); }
};

JSONClient::JSONClient(const QHostAddress& agent, int port)
    : Util::JSONClient(agent, qMakePair(QString(), QString()))
    , d(std::make_unique<ConsulJSONClientPrivate>())
{
    setExplicitPort(port);
    setScheme(Scheme::Http);
    setRetry(false);
    d->configured = configuredConsistencyMode();
}

JSONClient::~JSONClient() = default;

QString JSONClient::token()
{
    ConsulToken& stored = consulToken();
    QMutexLocker locker(&stored.mutex);
    if (stored.token.isEmpty())
        stored.token = qEnvironmentVariable("CONSUL_HTTP_TOKEN");
    return stored.token;
}

void JSONClient::addHeaders(SyncHttp* http)
{
    if (!http)
        return;
    const QString value = token();
    // The connection may serve several clients: a header left from another must not stay.
    if (value.isEmpty())
        http->removeHeader(QStringLiteral("X-Consul-Token"));
    else
        http->setHeader(QStringLiteral("X-Consul-Token"), value);
}

qint64 JSONClient::maxReplyBytes() const
{
    return MaxReplyBytes;
}

QList<int> JSONClient::quietStatuses() const
{
    return {404};
}

void JSONClient::setStopCheck(std::function<bool()> stopRequested)
{
    d->stopRequested = std::move(stopRequested);
}

void JSONClient::setConsistencyMode(ConsistencyMode mode)
{
    d->mode = mode;
}

ConsistencyMode JSONClient::effectiveConsistencyMode() const
{
    return d->configured ? *d->configured : d->mode;
}

QString JSONClient::withMode(const QString& path) const
{
    switch (effectiveConsistencyMode()) {
    case ConsistencyMode::Consistent:
        return path + QStringLiteral("?consistent");
    case ConsistencyMode::Stale:
        return path + QStringLiteral("?stale");
    case ConsistencyMode::Default:
        break;
    }
    return path;
}

bool JSONClient::get(const QString& path, QVariant* value)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doGetSimple(withMode(path), &lastError, reply, QStringLiteral("application/json")) || d->stopped())
        return false;
    *value = jsonToVariant(reply);
    return true;
}

QStringList JSONClient::services()
{
    QVariant value;
    if (!get(QStringLiteral("/v1/catalog/services"), &value))
        return QStringList();
    // QVariantMap keeps its keys sorted.
    return value.toMap().keys();
}

QList<ServiceHealthData> JSONClient::health(const QString& service)
{
    QVariant value;
    if (!get(QStringLiteral("/v1/health/service/%1").arg(service), &value))
        return QList<ServiceHealthData>();
    QList<ServiceHealthData> entries;
    if (value.type() == QVariant::List) {
        const QVariantList list = value.toList();
        entries.reserve(list.size());
        for (const QVariant& element : list) {
            if (entries.size() % 256 == 0 && d->stopped())
                return QList<ServiceHealthData>();
            ServiceHealthData entry;
            entry.fromJSON(element);
            entries.append(entry);
        }
    } else {
        ServiceHealthData entry;
        entry.fromJSON(value);
        entries.append(entry);
    }
    return entries;
}

KeyData JSONClient::key(const QString& key)
{
    QVariant value;
    KeyData entry;
    if (!get(QStringLiteral("/v1/kv/%1").arg(key), &value))
        return entry;
    const QVariantList list = value.toList();
    if (!list.isEmpty())
        entry.fromJSON(list.first().toMap());
    return entry;
}

} // namespace Consul
