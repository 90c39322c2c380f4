/*
 * Converts asset history events between objects and the JSON maps that carry them. The event type
 * travels as text, so both directions go through one table whose index is the numeric type; they
 * stay inverse only while the texts in it are distinct. Writing leaves out ids, uuid and time that
 * still hold their empty values. Reading overlays the map on the present record: ids and type are
 * assigned on each call, while the other fields keep their value when their key is absent.
 */
#include "records/event/AssetEventData.h"

#include "core/util/Uuid.h"
#include "records/RecordsLogging.h"
#include "records/base/SystemData.h"

#include <QtCore/QDebug>

namespace Quarn {

namespace AssetEventTexts {

// Indexed by type; 6 has no text.
const char* const texts[] = {"unknown",
                             "scan",
                             "ingest",
                             "upload",
                             "sync_create",
                             "transcode_create",
                             nullptr,
                             "comment",
                             "sync_update",
                             "import",
                             "sent_to_site",
                             "deleted",
                             "copied",
                             "moved",
                             "marker_added",
                             "marker_updated",
                             "marker_deleted",
                             "log_entry_added",
                             "log_entry_updated",
                             "log_entry_deleted",
                             "project_added",
                             "project_updated",
                             "project_deleted",
                             "project_contents_deleted",
                             "project_entry_added",
                             "project_entry_deleted",
                             "transcode",
                             "playout",
                             "download",
                             "proxy_download",
                             "sync_read",
                             "backedup",
                             "restored",
                             "partial_restore",
                             "drag_and_drop"};

// Follows the table's length, 35 here, so the highest valid type is 34. A new text belongs at the
// index equal to its enum value; inserted earlier, it would shift the types after it to wrong
// names.
const int count = int(sizeof(texts) / sizeof(texts[0]));

} // namespace AssetEventTexts

QString assetEventTypeToString(int type)
{
    // The range test must come first, as it keeps the index of the null test inside the table.
    // Types -1 and 35 stop at the range and 6 at its null entry, while 0 passes and gives its text
    // without a warning.
    if (type < 0 || type >= AssetEventTexts::count || !AssetEventTexts::texts[type]) {
        qCWarning(Records::lcAsset) << "unknown type of asset event" << type;
        return QStringLiteral("unknown");
    }
    return QLatin1String(AssetEventTexts::texts[type]);
}

int assetEventTypeFromString(const QString& text)
{
    // The index of the match is the type: "comment" returns 7. The null entry is skipped before a
    // comparison is built from it, and "unknown" matches at 0, so it does not reach the warning
    // below.
    for (int type = 0; type < AssetEventTexts::count; ++type) {
        if (AssetEventTexts::texts[type] && text == QLatin1String(AssetEventTexts::texts[type]))
            return type;
    }
    qCWarning(Records::lcAsset) << "assetEventTypeFromString:unknown type" << Records::quoted(text);
    return AssetEventUnknown;
}

// The event id keeps its -1 from the class, so toJSON omits "event_id" for an event built here and
// the fresh uuid is what identifies it.
AssetEventData::AssetEventData(int type, int assetID, const QString& user, const QString& name, const QString& comment,
                               const QDateTime& time)
    : m_uuid(newUuid())
    , m_assetID(assetID)
    , m_type(type)
    , m_time(time.isNull() ? QDateTime::currentDateTimeUtc() : time)
    , m_user(user)
    , m_name(name)
    , m_comment(comment)
{}

AssetEventData::~AssetEventData() = default;

QVariant AssetEventData::toJSON() const
{
    QVariantMap map;
    if (m_eventID != -1)
        map.insert(QStringLiteral("event_id"), m_eventID);
    if (!m_uuid.isNull())
        map.insert(QStringLiteral("event_uuid"), uuidToString(m_uuid));
    map.insert(QStringLiteral("event_type"), assetEventTypeToString(m_type));
    if (!m_time.isNull())
        map.insert(QStringLiteral("time"), SystemData::dateTimeToJSON(m_time));
    if (m_assetID != -1)
        map.insert(QStringLiteral("asset_id"), m_assetID);
    // These three are written even when empty, so a reader that overlays the map, as fromJSON
    // does, replaces older text with the empty one.
    map.insert(QStringLiteral("user"), m_user);
    map.insert(QStringLiteral("comment"), m_comment);
    map.insert(QStringLiteral("name"), m_name);
    return map;
}

bool AssetEventData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    m_eventID = SystemData::intFromJSON(map, QStringLiteral("event_id"));
    m_assetID = SystemData::intFromJSON(map, QStringLiteral("asset_id"));
    // Text that is not a uuid makes a null QUuid, which toJSON would then omit.
    if (map.contains(QStringLiteral("event_uuid")))
        m_uuid = QUuid(map.value(QStringLiteral("event_uuid")).toString());
    // A missing key arrives as an empty string, which matches no text, so the type becomes
    // AssetEventUnknown with a warning and isValid() turns false.
    m_type = assetEventTypeFromString(map.value(QStringLiteral("event_type")).toString());
    if (map.contains(QStringLiteral("time"))) {
        // A time that fails to parse leaves m_time as it was.
        bool ok = false;
        const QDateTime time = SystemData::dateTimeFromJSON(map.value(QStringLiteral("time")).toString(), &ok);
        if (ok)
            m_time = time;
    }
    if (map.contains(QStringLiteral("user")))
        m_user = map.value(QStringLiteral("user")).toString();
    if (map.contains(QStringLiteral("comment")))
        m_comment = map.value(QStringLiteral("comment")).toString();
    if (map.contains(QStringLiteral("name")))
        m_name = map.value(QStringLiteral("name")).toString();
    // Handled after "comment", so the text of "comments" wins when a map holds both keys.
    if (map.contains(QStringLiteral("comments"))) {
        qCWarning(Records::lcAsset) << "AssetEventData::fromJSON: use 'comment' rather than 'comments'";
        m_comment = map.value(QStringLiteral("comments")).toString();
    }
    return true;
}

} // namespace Quarn
