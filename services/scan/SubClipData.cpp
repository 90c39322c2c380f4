/*
 * Builds the JSON map of a create-subclip request, leaving out each member that is unset.
 */
#include "services/scan/SubClipData.h"

#include "core/util/Uuid.h"

QVariantMap SubClipData::toJSON() const
{
    QVariantMap map;
    if (!clipName.isEmpty())
        map.insert(QStringLiteral("clip_name"), clipName);
    // The rate goes with the text because 00:00:10:00 is frame 250 at 25 fps but frame 300 at 30.
    if (!in.isNull())
        map.insert(QStringLiteral("timecode_in"), in.toString(Media::Timecode::FormatWithRate));
    if (!out.isNull())
        map.insert(QStringLiteral("timecode_out"), out.toString(Media::Timecode::FormatWithRate));
    if (!assetUuid.isNull())
        map.insert(QStringLiteral("asset_uuid"), uuidToString(assetUuid));
    // A folder id of 7 with a project id of -1 writes neither key.
    if (projectID > 0) {
        map.insert(QStringLiteral("project_id"), projectID);
        if (projectFolderID > 0)
            map.insert(QStringLiteral("project_folder_id"), projectFolderID);
    }
    if (!thumbnail.isEmpty())
        map.insert(QStringLiteral("thumbnail"), thumbnail);
    return map;
}
