#pragma once

#include "records/ingest/ChannelSourceRecord.h"

#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>

namespace Ingest {

// One ingest channel used by a job, with the sources that feed it.
class JobChannelRecord
{
public:
    QVariantMap toJSON() const;
    // Id, server and name always read (absent: 0, null, empty); the sources replaced. Always true.
    bool fromJSON(const QVariant& value);

    // One channel per element of a list, or one of any other value.
    static QList<JobChannelRecord> listFromJSON(const QVariant& value);
    static QVariantList listToJSON(const QList<JobChannelRecord>& channels);

    int channelId() const { return m_channelId; }
    void setChannelId(int id) { m_channelId = id; }
    bool hasPosition() const { return m_positionSet; }
    int channelPosition() const { return m_channelPosition; }
    void setPosition(int position)
    {
        m_positionSet = true;
        m_channelPosition = position;
    }
    QUuid serverUuid() const { return m_serverUuid; }
    void setServerUuid(const QUuid& uuid) { m_serverUuid = uuid; }
    QString channelName() const { return m_channelName; }
    void setChannelName(const QString& name) { m_channelName = name; }
    QString channelCustomName() const { return m_channelCustomName; }
    void setChannelCustomName(const QString& name) { m_channelCustomName = name; }
    const QList<ChannelSourceRecord>& sources() const { return m_sources; }
    QList<ChannelSourceRecord>& sources() { return m_sources; }
    void addSource(const ChannelSourceRecord& source) { m_sources.append(source); }

private:
    int m_channelId = -1;
    bool m_positionSet = false;
    int m_channelPosition = 0;
    QUuid m_serverUuid;
    QString m_channelName;
    QString m_channelCustomName;
    QList<ChannelSourceRecord> m_sources;
};

} // namespace Ingest
