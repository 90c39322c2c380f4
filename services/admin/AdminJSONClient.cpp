#include "services/admin/AdminJSONClient.h"

#include "core/http/SyncHttp.h"
#include "core/http/TlsPolicy.h"
#include "records/json/JsonText.h"
#include "records/storage/StorageCredentials.h"
#include "services/ServicesLogging.h"
#include "services/discovery/ServiceLocations.h"
#include "services/json/JSONClientLastError.h"
#include "services/metadata/MetadataJSONClient.h"
#include "services/metadata/MetadataReads.h"

namespace Admin {

namespace {

const QString qvariantType = QStringLiteral("application/x-qvariant");

} // namespace

JSONClient::JSONClient(const Quarn::UserData& user)
    : Quarn::JSONClient(Quarn::Service::Admin, user.credentials())
{}

JSONClient::JSONClient(const QPair<QString, QString>& credentials)
    : Quarn::JSONClient(Quarn::Service::Admin, credentials)
{}

JSONClient::JSONClient(const QString& user, const QString& password)
    : Quarn::JSONClient(Quarn::Service::Admin, qMakePair(user, password))
{}

JSONClient::JSONClient(const QHostAddress& address, const QString& user, const QString& password)
    : Quarn::JSONClient(Quarn::Service::Admin, address, qMakePair(user, password))
{}

JSONClient::~JSONClient() = default;

// One attempt at an address of the caller's choice: no retry, prefix or identification headers, and
// nothing in the thread's last error. HTTPS on the client's port, unless the admin service was placed at
// this very address with a port and scheme of its own (a local stand-in speaks plain HTTP).
static bool directAdminGet(JSONClient& client, const QHostAddress& address, const QString& path, QByteArray& reply,
                           QString* errorText, const QList<int>& quietStatuses = {})
{
    const Services::ServiceLocation location = Services::ServiceLocations::find(Quarn::Service::Admin);
    const bool placedHere = !location.isNull() && location.address == address;
    const bool plain = placedHere && location.scheme == Services::ServiceLocation::Scheme::Http;
    const int port = placedHere && location.port > 0 ? location.port : client.port();
    SyncHttp http(address.toString(), plain ? SyncHttp::Scheme::Http : SyncHttp::Scheme::Https, port,
                  Http::TlsPolicy::fromSettings(), client.user(), client.password());
    http.setQuietStatuses(quietStatuses);
    const bool ok = http.syncGet(path, reply);
    if (!ok && errorText)
        *errorText = http.errorText();
    return ok;
}

QPair<bool, QList<ClientPackage>> JSONClient::getClients(const QHostAddress& address)
{
    Util::JSONClientLastError lastError(this);
    const QString path = QStringLiteral("/clients");
    QByteArray reply;
    bool ok = false;
    if (address.isNull()) {
        ok = doGetSimple(path, &lastError, reply);
    } else {
        QString errorText;
        ok = directAdminGet(*this, address, path, reply, &errorText);
        if (!ok)
            qCWarning(lcServicesDetails) << "get:" << path << "failed" << errorText;
    }
    if (!ok)
        return qMakePair(false, QList<ClientPackage>());
    QList<ClientPackage> packages;
    const QVariant value = jsonToVariant(reply);
    if (value.type() == QVariant::List) {
        for (const QVariant& element : value.toList()) {
            ClientPackage package;
            package.fromVariant(element);
            packages.append(package);
        }
    }
    return qMakePair(true, packages);
}

QList<Util::ServerInfo> JSONClient::getMountPointServers()
{
    Util::JSONClientLastError lastError(this);
    const QString accept = prefersQVariant() ? qvariantType : QString();
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/mountpoints/servers"), &lastError, reply, accept))
        return {};
    return Quarn::readServerInfoList(replyToVariant(reply, accept));
}

QList<Quarn::MediaSpaceData> JSONClient::getUserMediaSpaces()
{
    Util::JSONClientLastError lastError(this);
    const QString accept = prefersQVariant() ? qvariantType : QString();
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/mediaspaces"), &lastError, reply, accept))
        return {};
    QList<Quarn::MediaSpaceData> spaces;
    for (const QVariant& element : replyToVariant(reply, accept).toList()) {
        Quarn::MediaSpaceData space;
        if (!space.fromJSON(element))
            continue;
        if (!space.isValid()) {
            qCWarning(lcServicesDetails).noquote()
                << "JSONClient::getUserMediaSpaces() discards invalid media space data"
                << variantToJsonText(space.toJSON(Quarn::SystemData::MaskSecrets));
            continue;
        }
        spaces.append(space);
    }
    return spaces;
}

Util::MountPoint JSONClient::getMountPoint(const QUuid& mediaSpace)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    Util::MountPoint mount;
    if (doGetSimple(QStringLiteral("/mountpoints/%1").arg(mediaSpace.toString(QUuid::WithoutBraces)), &lastError,
                    reply)) {
        mount.fromJSON(jsonToVariant(reply));
    }
    return mount;
}

QStringList JSONClient::getFeatures()
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/features"), &lastError, reply))
        return {};
    return jsonToVariant(reply).toStringList();
}

ServiceDetails JSONClient::serviceDetails(Quarn::Service type)
{
    return serviceDetails(type, QHostAddress());
}

ServiceDetails JSONClient::serviceDetails(Quarn::Service type, const QHostAddress& address)
{
    Util::JSONClientLastError lastError(this);
    qCDebug(lcServicesDetails) << "serviceDetails:" << Quarn::serviceName(type);
    const QString path = QStringLiteral("/service-details/") + Quarn::serviceName(type);
    QByteArray reply;
    // A cluster that does not run the service answers 404: an answer, not a fault worth a warning.
    const bool ok = address.isNull() ? doGetSimple(path, &lastError, reply)
                                     : directAdminGet(*this, address, path, reply, nullptr, {404});
    ServiceDetails details;
    if (ok && !details.fromJSON(jsonToVariant(reply)))
        details = ServiceDetails();
    return details;
}

QList<ServiceDetails> JSONClient::serviceDetailsList(Quarn::Service type)
{
    Util::JSONClientLastError lastError(this);
    qCDebug(lcServicesDetails) << "serviceDetailsList:" << Quarn::serviceName(type);
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/service-details/%1?list=true").arg(Quarn::serviceName(type)), &lastError, reply))
        return {};
    return readServiceDetailsList(jsonToVariant(reply));
}

Quarn::UserData JSONClient::getUser(const QString& userName)
{
    Util::JSONClientLastError lastError(this);
    return Metadata::getRecord<Quarn::UserData>(
        *this, QStringLiteral("/users?username=%1").arg(Metadata::encodedQueryValue(userName)), &lastError);
}

} // namespace Admin
