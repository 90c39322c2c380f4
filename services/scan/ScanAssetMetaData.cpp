/*
 * Carries the metadata supplied with a scan to and from a JSON map, and lays it over a clip and
 * its custom data. What is unset is left out on writing, and a missing key falls back to the
 * member's default on reading, so an unset member survives the trip as unset. The two methods that
 * apply values change only the object passed in and leave alone whatever the request did not
 * supply.
 */
#include "services/scan/ScanAssetMetaData.h"

#include "core/util/Uuid.h"
#include "services/ServicesLogging.h"

QVariantMap ScanAssetMetaData::toJSON() const
{
    QVariantMap map;
    const auto text = [&map](const char* key, const QString& value) {
        if (!value.isEmpty())
            map.insert(QLatin1String(key), value);
    };
    text("clip_name", clipName);
    text("comment", comment);
    text("scene", scene);
    text("take", take);
    text("tape", tape);
    text("project", project);
    // Ids count as set from 1 up: 0 and -1 are both left out, and both come back as -1.
    if (projectID > 0)
        map.insert(QStringLiteral("project_id"), projectID);
    if (projectFolderID > 0)
        map.insert(QStringLiteral("project_folder_id"), projectFolderID);
    // A null UUID is left out rather than written as a string of zeros.
    const auto uuid = [&map](const char* key, const QUuid& value) {
        if (!value.isNull())
            map.insert(QLatin1String(key), uuidToString(value));
    };
    uuid("asset_uuid", assetUuid);
    uuid("asset_association_uuid", assetAssociationUuid);
    uuid("capture_uuid", captureUuid);
    if (!custom.isEmpty())
        map.insert(QStringLiteral("custom"), custom);
    // Unlike the ids, 0 is a real offset here; only a negative one means unset.
    if (thumbnailOffset >= 0)
        map.insert(QStringLiteral("thumbnail_offset"), thumbnailOffset);
    return map;
}

bool ScanAssetMetaData::fromJSON(const QVariant& value)
{
    *this = ScanAssetMetaData();
    // A value that is not a map converts to an empty one, so every member then keeps its default
    // and the result is still true.
    const QVariantMap map = value.toMap();
    const auto text = [&map](const char* key) { return map.value(QLatin1String(key)).toString(); };
    clipName = text("clip_name");
    comment = text("comment");
    // Presence decides, not content: with "comment" as "a" and "comments" as an empty text, the
    // comment ends up empty.
    if (map.contains(QStringLiteral("comments"))) {
        qCWarning(lcServicesScan) << "ScanAssetMetaData::fromJSON: use 'comment' rather than 'comments'";
        comment = text("comments");
    }
    scene = text("scene");
    take = text("take");
    tape = text("tape");
    project = text("project");
    custom = map.value(QStringLiteral("custom")).toMap();
    // Without the check a missing key would read as 0 and replace the default of -1.
    if (map.contains(QStringLiteral("project_id")))
        projectID = map.value(QStringLiteral("project_id")).toInt();
    if (map.contains(QStringLiteral("project_folder_id")))
        projectFolderID = map.value(QStringLiteral("project_folder_id")).toInt();
    // Missing or malformed text gives a null UUID, which toJSON treats as unset.
    const auto uuid = [&map](const char* key) { return QUuid(map.value(QLatin1String(key)).toString()); };
    assetUuid = uuid("asset_uuid");
    assetAssociationUuid = uuid("asset_association_uuid");
    captureUuid = uuid("capture_uuid");
    // The check matters most here: a missing key read as 0 would pass for a supplied offset of 0.
    if (map.contains(QStringLiteral("thumbnail_offset")))
        thumbnailOffset = map.value(QStringLiteral("thumbnail_offset")).toInt();
    return true;
}

// An empty text cannot clear what the clip already holds. The values go to three parts of the
// clip: the comment to its asset data, clip name, scene and take to its metadata, tape and project
// to its capture data. Ids, UUIDs and custom values are not applied here.
void ScanAssetMetaData::applySuppliedValues(Quarn::ClipData& clip) const
{
    if (!comment.isEmpty()) {
        qCDebug(lcServicesScan) << "using supplied comments:" << comment;
        clip.assetData().setComment(comment);
    }
    if (!clipName.isEmpty()) {
        qCDebug(lcServicesScan) << "using supplied clipname:" << clipName;
        clip.metadata().setClipName(clipName);
    }
    if (!scene.isEmpty()) {
        qCDebug(lcServicesScan) << "using supplied scene:   " << scene;
        clip.metadata().setScene(scene);
    }
    if (!take.isEmpty()) {
        qCDebug(lcServicesScan) << "using supplied take:    " << take;
        clip.metadata().setTake(take);
    }
    if (!tape.isEmpty()) {
        qCDebug(lcServicesScan) << "using supplied tape:    " << tape;
        clip.capture().setTape(tape);
    }
    if (!project.isEmpty()) {
        qCDebug(lcServicesScan) << "using supplied project: " << project;
        clip.capture().setProject(project);
    }
}

void ScanAssetMetaData::addSuppliedCustomMetaData(Quarn::CustomSystemData& asset,
                                                  const QSet<QString>& templateKeys) const
{
    // Each key is judged alone, so a bad one costs only its own value. "Colour" fails the prefix
    // test; "field_12" passes it but is stored only if templateKeys holds exactly that key.
    for (auto it = custom.cbegin(); it != custom.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("field_"))) {
            qCWarning(lcServicesScan) << "addSuppliedCustomMetaData: looks like a user name was supplied custom data "
                                         "instead of a username";
            continue;
        }
        // Keys come from outside data: only the template's own fields become custom keys.
        if (!templateKeys.contains(it.key())) {
            // The key is text from outside, so at most 40 characters of it reach the log.
            qCWarning(lcServicesScan) << "addSuppliedCustomMetaData: no field of the template has the key"
                                      << it.key().left(40);
            continue;
        }
        qCDebug(lcServicesScan) << " setting" << it.key() << "to" << it.value();
        asset.setCustomValue(it.key(), it.value());
    }
}
