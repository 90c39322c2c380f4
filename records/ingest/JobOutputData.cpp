#include "records/ingest/JobOutputData.h"

#include "core/text/BitText.h"
#include "core/util/Uuid.h"
#include "records/base/JsonValues.h"
#include "records/ingest/RecordLists.h"

namespace Ingest {

JobOutputData::~JobOutputData() = default;

QVariant JobOutputData::toJSON(int flags) const
{
    QVariantMap map;
    const auto text = [&map](const char* key, const QString& value) {
        if (!value.isEmpty())
            map.insert(QLatin1String(key), value);
    };
    const auto positive = [&map](const char* key, int value) {
        if (value > 0)
            map.insert(QLatin1String(key), value);
    };
    const auto flag = [&map](const char* key, const std::optional<bool>& value) {
        if (value)
            map.insert(QLatin1String(key), *value);
    };
    const auto timecode = [&map](const char* key, const Media::Timecode& value) {
        if (!value.isNull())
            map.insert(QLatin1String(key), value.toString(Media::Timecode::FormatWithRate));
    };

    if (!outputFormat.isNull())
        map.insert(QStringLiteral("format"), uuidToString(outputFormat));
    if (container != Wrapper::Other)
        map.insert(QStringLiteral("container"), wrapperDisplayName(container).toLower());
    text("codec", codec);
    if (!frameRate.isNull())
        map.insert(QStringLiteral("frame_rate"), frameRate.toRationalString());
    if (audioChannels)
        map.insert(QStringLiteral("audio_channels"), bitsToText(*audioChannels));
    flag("capture_data", captureData);
    text("clipname", clipName);
    if (!clips.isEmpty())
        map.insert(QStringLiteral("clips"), recordsToJSON(clips));
    if (!clipNameTokens.isEmpty())
        map.insert(QStringLiteral("clipname_tokens"), tokensToJSON(clipNameTokens));
    text("scene", scene);
    text("take", take);
    text("tape", tape);
    text("project", project);
    text("comment", comment);
    positive("chunk_length_seconds", chunkLengthSeconds);
    if (!creationDate.isNull())
        map.insert(QStringLiteral("creation_date"), dateTimeToJSON(creationDate));
    if (!locations.isEmpty())
        map.insert(QStringLiteral("locations"), recordsToJSON(locations));
    timecode("start_timecode", startTimecode);
    timecode("stop_timecode", stopTimecode);
    flag("widescreen", widescreen);
    if (croppingRect) {
        QVariant rect = *croppingRect;
        convertToJSONValue(QMetaType::QRect, rect);
        map.insert(QStringLiteral("cropping_rect"), rect);
    }
    positive("parent_clip_id", parentClipId);
    text("tape_source_id", tapeSourceId);
    positive("project_id", projectId);
    positive("project_folder_id", projectFolderId);
    positive("project_entry_id", projectEntryId);
    flag("partial_rewrap", partialRewrap);
    return customToJSON(map, flags);
}

bool JobOutputData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    const auto has = [&map](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&map](const char* key) { return map.value(QLatin1String(key)); };

    const int keptIndex = outputIndex;
    const int keptParent = parentClipId;
    const QString keptTapeSource = tapeSourceId;
    *this = JobOutputData();
    outputIndex = keptIndex;
    parentClipId = keptParent;
    tapeSourceId = keptTapeSource;

    if (has("format"))
        outputFormat = QUuid(at("format").toString());
    if (has("container"))
        container = wrapperFromString(at("container").toString());
    if (has("codec"))
        codec = at("codec").toString();
    if (has("frame_rate"))
        frameRate = Media::FrameRate::fromRationalString(at("frame_rate").toString());
    if (has("audio_channels"))
        audioChannels = bitsFromText(at("audio_channels").toString());
    if (has("capture_data"))
        captureData = at("capture_data").toBool();
    clipName = at("clipname").toString();
    if (has("clips"))
        clips = recordsFromJSON<ClipRangeData>(at("clips"));
    if (has("clipname_tokens"))
        tokensFromJSON(clipNameTokens, at("clipname_tokens"));
    project = at("project").toString();
    tape = at("tape").toString();
    scene = at("scene").toString();
    take = at("take").toString();
    comment = at("comment").toString();
    creationDate = dateTimeFromJSON(at("creation_date").toString());
    if (has("chunk_length_seconds"))
        chunkLengthSeconds = at("chunk_length_seconds").toInt();
    if (has("locations")) {
        for (const QVariant& element : at("locations").toList()) {
            UploadDestination location;
            location.fromJSON(element);
            locations.append(location);
        }
    }
    startTimecode = Media::Timecode::fromString(at("start_timecode").toString(), Media::Timecode::FormatWithRate);
    stopTimecode = Media::Timecode::fromString(at("stop_timecode").toString(), Media::Timecode::FormatWithRate);
    if (has("widescreen"))
        widescreen = at("widescreen").toBool();
    if (has("cropping_rect")) {
        QVariant rect = at("cropping_rect");
        convertFromJSONValue(QMetaType::QRect, rect);
        croppingRect = rect.toRect();
    }
    for (const auto& [key, field] :
         {std::make_pair("parent_clip_id", &parentClipId), std::make_pair("project_id", &projectId),
          std::make_pair("project_folder_id", &projectFolderId), std::make_pair("project_entry_id", &projectEntryId)}) {
        if (has(key))
            *field = at(key).toInt();
    }
    if (has("tape_source_id"))
        tapeSourceId = at("tape_source_id").toString();
    if (has("partial_rewrap"))
        partialRewrap = at("partial_rewrap").toBool();
    customFromJSON(map);
    return true;
}

} // namespace Ingest
