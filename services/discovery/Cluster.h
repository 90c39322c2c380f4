#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QUuid>

class QDebug;

// A server group: its id and name. Equal by id only.
class Cluster
{
public:
    Cluster() = default;
    Cluster(const QUuid& id, const QString& name)
        : m_id(id)
        , m_name(name)
    {}

    QUuid id() const { return m_id; }
    QString name() const { return m_name; }
    bool isValid() const { return !m_id.isNull(); }

    bool operator==(const Cluster& other) const { return m_id == other.m_id; }
    bool operator!=(const Cluster& other) const { return m_id != other.m_id; }

    // The cluster this machine belongs to: CORVANEL_CLUSTER_UUID and CORVANEL_CLUSTER_NAME, what they
    // leave open from the "cluster" group of cluster.conf. Null (with a warning) when no id is found;
    // a valid answer is kept for the rest of the process, a failed one is tried again next time.
    static Cluster localCluster();
    // Forgets the kept answer, so that the next call reads the sources again.
    static void resetLocalCluster();

private:
    QUuid m_id;
    QString m_name;
};

QDebug operator<<(QDebug debug, const Cluster& cluster);

Q_DECLARE_METATYPE(Cluster)
