/*
 * Matches the subject text of a system message against known names, unpacks the payload into ids
 * or into a field with its value, and passes these on to Clip::refreshClip or to the asset
 * register. Every branch ends the call with its own return, so a subject is handled by the first
 * branch that matches. The register is looked up anew for each message and may be null; calls on
 * it are then left out. Ids come from other programs, so they are mostly tested to be above 0
 * before use.
 */
#include "assets/messages/FileMessageHandler.h"

#include "assets/AssetsLogging.h"
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "database/clip/ClipRows.h"
#include "services/messages/SystemMessageHandler.h"

#include <QtCore/QSet>
#include <QtCore/QVariantMap>

namespace {

// The ids of a message's list: elements that cannot become a number (maps, lists) are skipped, the
// others converted, a text that is no number giving 0.
QList<int> messageIdList(const QVariant& payload)
{
    // A payload that is a single number and not a list yields no ids, because toList then gives an
    // empty list. The 0 that a non-numeric text gives stays in the result, so callers test each id
    // themselves.
    QList<int> ids;
    for (const QVariant& element : payload.toList()) {
        if (element.canConvert(QMetaType::Int))
            ids.append(element.toInt());
    }
    return ids;
}

// "field_name" of a message as a live asset's field.
Quarn::Field messageField(const QString& name)
{
    // The lookup result is cast without a check, so callers compare it with FieldUnknown before
    // they use it.
    return Quarn::Field(SQL::Clip::fieldForKey(name));
}

// The common form of the field messages: which object, which field, and the new value.
struct FieldMessage
{
    int id;
    QString fieldName;
    QVariant value;
};

// The id sits under a different key for each kind of message, hence idKey. A missing key gives id
// 0, an empty name or an invalid value instead of an error.
FieldMessage fieldMessage(const QVariant& payload, const char* idKey)
{
    const QVariantMap map = payload.toMap();
    return {map.value(QString::fromLatin1(idKey)).toInt(), map.value(QStringLiteral("field_name")).toString(),
            map.value(QStringLiteral("field_value"))};
}

// Restored media lands in a media space, as an added clip does: a space shown lists it at once.
void announceRestored(Quarn::AssetRegister* assetRegister)
{
    if (assetRegister)
        assetRegister->notifyFilesChanged();
}

} // namespace

FileMessageHandler::FileMessageHandler(QObject* parent)
    : FileMessageHandler(SystemMessageHandler::systemMessages(), parent)
{}

FileMessageHandler::FileMessageHandler(SystemMessageHandler* dispatcher, QObject* parent)
    : QObject(parent)
    , m_registration(dispatcher, this)
{}

// Defined here and not in the header; the registration member is destroyed before the QObject
// base.
FileMessageHandler::~FileMessageHandler() = default;

void FileMessageHandler::refreshClipFromMessage(int clipId, const Media::Timecode& timecode)
{
    if (clipId <= 0)
        return;
    // The register is fetched here as well, because this static method can be called without going
    // through handleMessage.
    Quarn::AssetRegister* assetRegister = Quarn::AssetRegister::instance();
    const Quarn::ClipPtr clip = assetRegister ? assetRegister->clipById(clipId) : Quarn::ClipPtr();
    if (!clip)
        return;
    // An invalid time code leaves the end as it was, which lets a caller without a time code use
    // the same method.
    if (timecode.isValid())
        clip->setEndTimecode(timecode);
    // Both 0 and negative proxy ids count as having no proxy.
    if (clip->proxyId() < 1)
        clip->requestGenerate(true);
    qCDebug(Assets::lcRegister) << "CLIP MSG:" << clip->description();
    // Comes last, so listeners that react to the signal already find the new end time code on the
    // clip.
    clip->emitValueChanged(Quarn::FieldRecordingWaypoint);
}

bool FileMessageHandler::handleMessage(const QString& subject, const QVariant& payload)
{
    Quarn::AssetRegister* assetRegister = Quarn::AssetRegister::instance();
    // Captures by reference and is called only inside this method, by the branches that log their
    // payload.
    const auto logMessage
        = [&] { qCDebug(Assets::lcRegister) << "FileMessageHandler::handleMessage:" << subject << payload; };

    // The two subjects differ only in the payload, a bare id against a list of ids, so both become
    // a list: a payload of 7 is handled as the list {7}.
    if (subject == QLatin1String("refresh:clip") || subject == QLatin1String("refresh:clip:list")) {
        const QList<int> ids
            = subject == QLatin1String("refresh:clip") ? QList<int>{payload.toInt()} : messageIdList(payload);
        for (int id : ids) {
            if (id > 0) {
                Quarn::Clip::refreshClip(id);
                // A refresh message brings no time code, so a default one is passed.
                refreshClipFromMessage(id, Media::Timecode());
            }
        }
        return true;
    }
    if (subject == QLatin1String("asset:added") || subject == QLatin1String("asset:deleted")
        || subject == QLatin1String("proxy:created")) {
        const QVariantMap map = payload.toMap();
        // These three subjects carry a map. Without a clip_id, or without a register, the message
        // counts as handled and nothing changes; this also holds for proxy:created, although its
        // own call does not use the register.
        const auto found = map.constFind(QStringLiteral("clip_id"));
        if (found == map.constEnd() || !assetRegister)
            return true;
        if (subject == QLatin1String("asset:added")) {
            if (found->toUInt() > 0)
                assetRegister->notifyFilesChanged();
        } else if (subject == QLatin1String("asset:deleted")) {
            assetRegister->invalidateClip(found->toInt());
        } else if (found->toInt() > 0) {
            Quarn::Clip::refreshClip(found->toInt());
        }
        return true;
    }
    if (subject == QLatin1String("clip:added") || subject == QLatin1String("clip:removed")) {
        // Here the payload is the clip id itself, unlike the map of the asset subjects above. A
        // payload that is no number becomes 0 and is dropped.
        const int id = payload.toInt();
        if (id > 0 && assetRegister) {
            if (subject == QLatin1String("clip:added"))
                assetRegister->notifyFilesChanged();
            else
                assetRegister->invalidateClip(id);
        }
        return true;
    }
    if (subject == QLatin1String("ingest:capture:parent_clips")) {
        qCDebug(Assets::lcRegister) << subject << payload;
        // Needs no register: the clips are refreshed by id through the static method.
        for (int id : messageIdList(payload)) {
            if (id > 0)
                Quarn::Clip::refreshClip(id);
        }
        return true;
    }
    if (subject == QLatin1String("clip:metadata:updated") || subject == QLatin1String("clip:capture:updated")) {
        logMessage();
        // One branch serves both subjects; the flag picks the id key and the register method, so a
        // capture id is never passed on as a metadata id.
        const bool capture = subject == QLatin1String("clip:capture:updated");
        const FieldMessage message = fieldMessage(payload, capture ? "capture_id" : "metadata_id");
        const Quarn::Field field = messageField(message.fieldName);
        // A field name without a matching field is dropped here, yet the subject still counts as
        // handled.
        if (field != Quarn::FieldUnknown && assetRegister) {
            if (capture)
                assetRegister->updateClipCaptureMetaData(message.id, field, message.value);
            else
                assetRegister->updateClipMetaData(message.id, field, message.value);
        }
        return true;
    }
    if (subject == QLatin1String("asset:metadata:updated")) {
        const FieldMessage message = fieldMessage(payload, "asset_id");
        // Thumbnail changes are taken from thumbnail_id alone; the path message is accepted and
        // ignored.
        if (message.fieldName == QLatin1String("thumbnail_path"))
            return true;
        // The message says "thumbnail_id" where the field lookup expects "thumbnail", so the name
        // is swapped before the lookup.
        const Quarn::Field field = messageField(
            message.fieldName == QLatin1String("thumbnail_id") ? QStringLiteral("thumbnail") : message.fieldName);
        // Custom fields are left out because they arrive under the next subject, which passes the
        // field's name and not a Field value.
        if (field != Quarn::FieldCustom && field != Quarn::FieldUnknown && assetRegister)
            assetRegister->updateAssetMetaData(message.id, field, message.value);
        return true;
    }
    if (subject == QLatin1String("asset:metadata:custom:updated")) {
        logMessage();
        const FieldMessage message = fieldMessage(payload, "asset_id");
        if (assetRegister)
            assetRegister->updateAssetCustomMetaData(message.id, message.fieldName, message.value);
        return true;
    }
    if (subject.startsWith(QLatin1String("files:"))) {
        logMessage();
        // Expects three parts, as in "files:restored:x", of which only the middle one is read.
        // Empty parts are skipped, so "files::restored" counts as two and is refused with a
        // warning.
        const QStringList parts = subject.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (parts.size() != 3) {
            qCWarning(Assets::lcRegister) << "FileMessageHandler::handleMessage: unexpected flags" << subject;
            return true;
        }
        const QString& action = parts.at(1);
        if (action != QLatin1String("archived") && action != QLatin1String("restored")
            && action != QLatin1String("backup_removed")) {
            qCWarning(Assets::lcRegister) << " - unknown message:" << subject;
            // Unlike a wrong number of parts, an unknown action answers false, so the subject is
            // reported as not handled.
            return false;
        }
        const QList<int> fileIds = messageIdList(payload);
        if (fileIds.isEmpty()) {
            qCWarning(Assets::lcRegister) << "FileMessageHandler::handleMessage:" << action << " - no files";
            return true;
        }
        // A set, since several files can belong to one clip: files 11 and 12 of clip 7 give a
        // single refresh of clip 7.
        QSet<int> clipIds;
        for (int fileId : fileIds)
            clipIds.insert(SQL::Clip::clipIDForFile(fileId));
        bool refreshed = false;
        for (int clipId : qAsConst(clipIds)) {
            // Drops lookups that gave no usable clip id. If none is left, nothing is refreshed and
            // nothing announced.
            if (clipId > 0) {
                Quarn::Clip::refreshClip(clipId);
                refreshed = true;
            }
        }
        // Announced once after the loop, however many clips were refreshed, and only for a
        // restore; the other two actions just refresh their clips.
        if (refreshed && action == QLatin1String("restored"))
            announceRestored(assetRegister);
        return true;
    }
    if (subject == QLatin1String("clips:restored:list")) {
        logMessage();
        const QList<int> ids = messageIdList(payload);
        // An empty list only earns the warning; the loop below then does nothing and no
        // announcement follows.
        if (ids.isEmpty())
            qCWarning(Assets::lcRegister) << "FileMessageHandler::handleMessage: clips:restored:list - no clips";
        bool refreshed = false;
        for (int id : ids) {
            if (id > 0) {
                Quarn::Clip::refreshClip(id);
                refreshed = true;
            }
        }
        if (refreshed)
            announceRestored(assetRegister);
        return true;
    }
    if (subject == QLatin1String("recording:waypoint")) {
        const QVariantMap map = payload.toMap();
        if (!map.contains(QStringLiteral("clips")))
            return true;
        // Parsed once for all clips of the message. A missing time code is parsed as an empty
        // text.
        const Media::Timecode timecode = Media::Timecode::fromString(
            map.value(QStringLiteral("timecode")).toString(), Media::Timecode::FormatWithRate, Media::FrameRate());
        // No test of the id is needed here, as refreshClipFromMessage ignores ids below 1.
        // Clip::refreshClip is not called in this branch, unlike for refresh:clip.
        for (int id : messageIdList(map.value(QStringLiteral("clips"))))
            refreshClipFromMessage(id, timecode);
        return true;
    }
    if (subject == QLatin1String("refresh:asset")) {
        if (assetRegister)
            assetRegister->regenerateAsset(payload.toInt());
        return true;
    }
    // Reached only by subjects that no branch above matched.
    return false;
}
