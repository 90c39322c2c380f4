#include "services/discovery/Cluster.h"

#include "core/files/ConfigFiles.h"
#include "core/util/Uuid.h"
#include "services/ServicesLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSettings>

namespace {

struct LocalClusterCache
{
    QMutex mutex;
    Cluster cluster;
};

LocalClusterCache& localClusterCache()
{
    static LocalClusterCache cache;
    return cache;
}

} // namespace

Cluster Cluster::localCluster()
{
    LocalClusterCache& cache = localClusterCache();
    QMutexLocker locker(&cache.mutex);
    if (cache.cluster.isValid())
        return cache.cluster;

    QUuid id(qEnvironmentVariable("CORVANEL_CLUSTER_UUID").trimmed());
    QString name = qEnvironmentVariable("CORVANEL_CLUSTER_NAME");
    if (!id.isNull() && !name.isEmpty()) {
        cache.cluster = Cluster(id, name);
        return cache.cluster;
    }

    const QString path = configFilePath(QStringLiteral("corvanel"), QStringLiteral("cluster.conf"));
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcServiceMonitor) << "Cluster::localCluster - local machine is not part of a cluster";
        return Cluster();
    }
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        qCWarning(lcServiceMonitor).noquote() << "Cluster::localCluster - failed to read " + path;
        return Cluster();
    }
    file.beginGroup(QStringLiteral("cluster"));
    if (id.isNull())
        id = QUuid(file.value(QStringLiteral("uuid")).toString().trimmed());
    if (name.isEmpty())
        name = file.value(QStringLiteral("name")).toString();
    if (id.isNull()) {
        qCWarning(lcServiceMonitor) << "Cluster::localCluster - configuration is not valid" << Cluster(id, name) << "in"
                                    << path;
        return Cluster();
    }
    cache.cluster = Cluster(id, name);
    return cache.cluster;
}

void Cluster::resetLocalCluster()
{
    LocalClusterCache& cache = localClusterCache();
    QMutexLocker locker(&cache.mutex);
    cache.cluster = Cluster();
}

QDebug operator<<(QDebug debug, const Cluster& cluster)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "Cluster: " << uuidToString(cluster.id()) << ' ' << cluster.name();
    return debug;
}
