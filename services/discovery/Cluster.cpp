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
    // Asked at every discovery poll: a trouble is said once, not at each.
    QString toldTrouble;

    void tell(const QString& trouble)
    {
        if (trouble == toldTrouble)
            return;
        toldTrouble = trouble;
        qCWarning(lcServiceMonitor).noquote() << trouble;
    }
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
        cache.tell(QStringLiteral("Cluster::localCluster - local machine is not part of a cluster"));
        return Cluster();
    }
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        cache.tell(QStringLiteral("Cluster::localCluster - failed to read ") + path);
        return Cluster();
    }
    file.beginGroup(QStringLiteral("cluster"));
    if (id.isNull())
        id = QUuid(file.value(QStringLiteral("uuid")).toString().trimmed());
    if (name.isEmpty())
        name = file.value(QStringLiteral("name")).toString();
    if (id.isNull()) {
        QString text;
        QDebug(&text).noquote() << "Cluster::localCluster - configuration is not valid" << Cluster(id, name) << "in"
                                << path;
        cache.tell(text);
        return Cluster();
    }
    cache.cluster = Cluster(id, name);
    cache.toldTrouble.clear();
    return cache.cluster;
}

void Cluster::resetLocalCluster()
{
    LocalClusterCache& cache = localClusterCache();
    QMutexLocker locker(&cache.mutex);
    cache.cluster = Cluster();
    cache.toldTrouble.clear();
}

QDebug operator<<(QDebug debug, const Cluster& cluster)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "Cluster: " << uuidToString(cluster.id()) << ' ' << cluster.name();
    return debug;
}
