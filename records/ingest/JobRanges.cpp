#include "records/ingest/JobRanges.h"

namespace Ingest {

QVariantMap ClipRangeData::toJSON() const
{
    QVariantMap map;
    if (clipID > 0)
        map.insert(QStringLiteral("clip_id"), clipID);
    if (!clipName.isEmpty())
        map.insert(QStringLiteral("clip_name"), clipName);
    if (!start.isNull())
        map.insert(QStringLiteral("start"), start.toString(Media::Timecode::FormatWithRate));
    if (!end.isNull())
        map.insert(QStringLiteral("end"), end.toString(Media::Timecode::FormatWithRate));
    return map;
}

bool ClipRangeData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    start = Media::Timecode();
    end = Media::Timecode();
    clipID = map.value(QStringLiteral("clip_id")).toInt();
    if (map.contains(QStringLiteral("clip_name")))
        clipName = map.value(QStringLiteral("clip_name")).toString();
    if (map.contains(QStringLiteral("start")))
        start = Media::Timecode::fromString(map.value(QStringLiteral("start")).toString(),
                                            Media::Timecode::FormatWithRate);
    if (map.contains(QStringLiteral("end")))
        end = Media::Timecode::fromString(map.value(QStringLiteral("end")).toString(), Media::Timecode::FormatWithRate);
    return true;
}

QList<ClipRangeData> ClipRangeData::listFromJSON(const QVariant& value)
{
    const QVariantList list = value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
    QList<ClipRangeData> ranges;
    for (const QVariant& element : list) {
        ClipRangeData range;
        if (range.fromJSON(element))
            ranges.append(range);
    }
    return ranges;
}

QVariantMap JobSequenceData::toJSON() const
{
    QVariantMap map{{QStringLiteral("project_id"), projectID}};
    if (folderID > 0)
        map.insert(QStringLiteral("folder_id"), folderID);
    if (!sequenceName.isEmpty())
        map.insert(QStringLiteral("sequence_name"), sequenceName);
    if (sequenceID > 0) {
        map.insert(QStringLiteral("sequence_id"), sequenceID);
        map.insert(QStringLiteral("current_camera"), currentCamera);
        map.insert(QStringLiteral("switch_time"), switchTime);
        map.insert(QStringLiteral("entries_added"), entriesAdded);
    }
    return map;
}

bool JobSequenceData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    const auto number = [&](const char* key) {
        const auto it = map.constFind(QLatin1String(key));
        return it == map.constEnd() ? -1 : it->toInt();
    };
    projectID = number("project_id");
    folderID = number("folder_id");
    sequenceName = map.value(QStringLiteral("sequence_name")).toString();
    sequenceID = number("sequence_id");
    currentCamera = 0;
    switchTime.clear();
    if (sequenceID > 0) {
        if (map.contains(QStringLiteral("current_camera")))
            currentCamera = map.value(QStringLiteral("current_camera")).toInt();
        if (map.contains(QStringLiteral("switch_time")))
            switchTime = map.value(QStringLiteral("switch_time")).toString();
        if (map.contains(QStringLiteral("entries_added")))
            entriesAdded = map.value(QStringLiteral("entries_added")).toInt();
    }
    return true;
}

} // namespace Ingest
