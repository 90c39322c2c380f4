#include "records/ingest/JobChannelRecord.h"

#include "core/util/Uuid.h"
#include "records/ingest/RecordLists.h"

namespace Ingest {

QVariantMap JobChannelRecord::toJSON() const
{
    QVariantMap map;
    if (m_channelId > 0)
        map.insert(QStringLiteral("channel_id"), m_channelId);
    if (!m_serverUuid.isNull())
        map.insert(QStringLiteral("server_uuid"), uuidToString(m_serverUuid));
    // A channel the service already knows by id keeps its place.
    if (m_positionSet && m_channelId <= 0)
        map.insert(QStringLiteral("channel_position"), m_channelPosition);
    if (!m_channelName.isEmpty())
        map.insert(QStringLiteral("channel_name"), m_channelName);
    if (!m_channelCustomName.isEmpty())
        map.insert(QStringLiteral("channel_custom_name"), m_channelCustomName);
    map.insert(QStringLiteral("sources"), recordsToJSON(m_sources));
    return map;
}

bool JobChannelRecord::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    m_channelId = map.value(QStringLiteral("channel_id")).toInt();
    m_serverUuid = QUuid(map.value(QStringLiteral("server_uuid")).toString());
    m_channelName = map.value(QStringLiteral("channel_name")).toString();
    if (map.contains(QStringLiteral("channel_custom_name")))
        m_channelCustomName = map.value(QStringLiteral("channel_custom_name")).toString();
    if (map.contains(QStringLiteral("channel_position")))
        setPosition(map.value(QStringLiteral("channel_position")).toInt());
    m_sources.clear();
    for (const QVariant& element : map.value(QStringLiteral("sources")).toList()) {
        ChannelSourceRecord source;
        if (!source.fromJSON(element))
            continue;
        source.setSourceIndex(m_sources.size());
        m_sources.append(source);
    }
    return true;
}

QList<JobChannelRecord> JobChannelRecord::listFromJSON(const QVariant& value)
{
    return recordsFromJSON<JobChannelRecord>(value);
}

QVariantList JobChannelRecord::listToJSON(const QList<JobChannelRecord>& channels)
{
    return recordsToJSON(channels);
}

} // namespace Ingest
