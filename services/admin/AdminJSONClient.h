#pragma once

#include "records/mediaspace/MediaSpaceData.h"
#include "records/mediaspace/MountPoint.h"
#include "records/session/ServerInfo.h"
#include "records/user/UserData.h"
#include "services/details/ServiceDetails.h"
#include "services/discovery/ClientPackage.h"
#include "services/json/QuarnJSONClient.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

namespace Admin {

// The client of the admin service's JSON interface: client packages, mount-point servers, media spaces,
// mount points, features, service locations and the user lookup of the login. Every operation is one
// blocking GET on the calling thread and leaves its failure in the thread's last error; none throws.
// Made on the stack for a few calls.
class JSONClient : public Quarn::JSONClient
{
public:
    explicit JSONClient(const Quarn::UserData& user);
    explicit JSONClient(const QPair<QString, QString>& credentials);
    JSONClient(const QString& user, const QString& password);
    JSONClient(const QHostAddress& address, const QString& user, const QString& password);
    ~JSONClient() override;

    // "/clients". With an address: one direct HTTPS attempt at it, no retry, nothing in the last error.
    QPair<bool, QList<ClientPackage>> getClients(const QHostAddress& address = QHostAddress());
    QList<Util::ServerInfo> getMountPointServers();
    // The valid media spaces only; an invalid one is logged with its JSON text and dropped.
    QList<Quarn::MediaSpaceData> getUserMediaSpaces();
    Util::MountPoint getMountPoint(const QUuid& mediaSpace);
    // The names as the service sends them.
    QStringList getFeatures();
    ServiceDetails serviceDetails(Quarn::Service type);
    // With an address: one direct HTTPS attempt at it, as getClients.
    ServiceDetails serviceDetails(Quarn::Service type, const QHostAddress& address);
    QList<ServiceDetails> serviceDetailsList(Quarn::Service type);
    // "/users?username=<name>": the user record the login reads rights from; invalid when there is none.
    Quarn::UserData getUser(const QString& userName);
};

} // namespace Admin
