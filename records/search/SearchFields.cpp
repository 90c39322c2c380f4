/*
 * Maps search fields to their identifier names and display names through one constant table, and
 * converts sort orders to and from JSON maps. Field to name is an index into the table by way of
 * rowOf, while name to field is a scan over its rows. Sort::toJSON and Sort::fromJSON use these
 * two directions, so the identifiers are part of the stored format and renaming one makes earlier
 * data unreadable for that field. Failed lookups give a fallback value and, unless the caller
 * declines it, a logged warning.
 */
#include "records/search/SearchFields.h"

#include "records/RecordsLogging.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>

namespace Records::SearchFieldTable {

// One field with its two names. The row at index n must describe the field with value n, because
// rowOf indexes without comparing field; a row inserted out of place would shift the names of
// those after it.
struct Row
{
    // Repeats the row's index so that the scan in fieldFromString can return the field directly.
    Search::Field field;
    // Null when the field has no name for JSON, as with USERNAME. Such a field cannot be found by
    // fieldFromString.
    const char* identifier;
    // Null for fields that have no display name. The text is also the source string for
    // translation, so rewording it loses the match with existing translations.
    const char* userName;
};

// Indexed by field value.
const Row rows[] = {
    {Search::NO_FIELD, "NO_FIELD", nullptr},
    {Search::FILENAME, "FILENAME", "Filename"},
    {Search::COMPLETE_BASENAME, "COMPLETE_BASENAME", "Basename"},
    {Search::DIR, "DIR", "Path"},
    {Search::MIMETYPE, "MIMETYPE", nullptr},
    {Search::CREATED, "CREATED", "Created"},
    {Search::CREATED_TIME, "CREATED_TIME", "Created time"},
    {Search::MODIFIED, "MODIFIED", "Modified"},
    {Search::MODIFIED_TIME, "MODIFIED_TIME", "Modified time"},
    {Search::USERNAME, nullptr, "Username"},
    {Search::CLIPNAME, "CLIPNAME", "Clipname"},
    {Search::PROJECT, "PROJECT", "Project"},
    {Search::SCENE, "SCENE", "Scene"},
    {Search::TAKE, "TAKE", "Take"},
    {Search::CLIP, "CLIP", nullptr},
    {Search::MEDIA_SPACES_NAMES, "MEDIA_SPACES_NAMES", "Media Space"},
    {Search::MEDIA_SPACES_UUIDS, "MEDIA_SPACES_UUIDS", nullptr},
    {Search::MEDIA_SPACES_IDS, "MEDIA_SPACES_IDS", nullptr},
    {Search::TAPE, "TAPE", "Tape"},
    {Search::COMMENTS, "COMMENTS", "Comments"},
    {Search::CAPTURED, "CAPTURED", "Captured"},
    {Search::CAPTURED_TIME, "CAPTURED_TIME", "Captured time"},
    {Search::CLIP_START_TIME, "CLIP_START_TIME", "Clip start time"},
    {Search::CLIP_END_TIME, "CLIP_END_TIME", "Clip end time"},
    {Search::CLIP_DURATION, "CLIP_DURATION", "Clip duration"},
    {Search::CLIP_PARENT, "CLIP_PARENT", nullptr},
    {Search::CLIP_ID, "CLIP_ID", nullptr},
    {Search::CLIP_VIRTUAL_PARENT, "CLIP_VIRTUAL_PARENT", nullptr},
    {Search::ASSET_VERSION_COLLECTION_UUID, "ASSET_VERSION_COLLECTION_UUID", nullptr},
    {Search::ASSET_NLE_ID, "ASSET_NLE_ID", nullptr},
    {Search::LOG_COMMENT, "LOG_COMMENT", "Marker description"},
    {Search::LOG_RATING, "LOG_RATING", "Marker rating"},
    {Search::LOG_NAME, "LOG_NAME", "Marker name"},
    {Search::LOG_IN_TIME, "LOG_IN_TIME", "Marker in time"},
    {Search::LOG_OUT_TIME, "LOG_OUT_TIME", "Marker out time"},
    {Search::LOG_COLOR, "LOG_COLOR", "Marker colour"},
    {Search::LOG_SOURCE, "LOG_SOURCE", "Marker source"},
    {Search::LOG_SOURCE_METADATA, "LOG_SOURCE_METADATA", nullptr},
    {Search::LOG_APPROVED, "LOG_APPROVED", "Marker approved"},
    {Search::MARKER_COMMENT, "MARKER_COMMENT", "Marker comments"},
    {Search::OLD_MARKER_COMMENT, "OLD_MARKER_COMMENT", "Marker comments (old)"},
    {Search::OLD_MARKER_COLOR, "OLD_MARKER_COLOR", "Marker colour (old)"},
    {Search::OLD_MARKER_TIME, "OLD_MARKER_TIME", "Marker time (old)"},
    {Search::ARCHIVE_DATE, "ARCHIVE_DATE", "Archive Date"},
    {Search::ARCHIVE_TYPE, "ARCHIVE_TYPE", "Archive Type"},
    {Search::ARCHIVE_TAPE, "ARCHIVE_TAPE", "Archive Tape"},
    {Search::CAPTURE_ID, "CAPTURE_ID", nullptr},
    {Search::PROJECT_ID, "PROJECT_ID", nullptr},
    {Search::PROJECT_FOLDER_ID, "PROJECT_FOLDER_ID", nullptr},
    {Search::SEQUENCE_NAME, "SEQUENCE_NAME", "Sequence Name"},
    {Search::SEQUENCE_ENTRY_NAME, "SEQUENCE_ENTRY_NAME", "Sequence entry name"},
    {Search::SEQUENCE_ENTRY_COMMENTS, "SEQUENCE_ENTRY_COMMENTS", "Sequence comments"},
    {Search::VIDEO_CODEC, "VIDEO_CODEC", "Video Codec"},
    {Search::FILE_TYPE, "FILE_TYPE", "File Type"},
    {Search::VIDEO_CODEC_TYPE, "VIDEO_CODEC_TYPE", "Video Codec Type"},
    {Search::FILE_SIZE, "FILE_SIZE", "File Size"},
    {Search::FRAME_SIZE, "FRAME_SIZE", "Frame Size"},
    {Search::FRAME_WIDTH, "FRAME_WIDTH", "Frame Width"},
    {Search::FRAME_HEIGHT, "FRAME_HEIGHT", "Frame Height"},
    {Search::FRAME_RATE, "FRAME_RATE", "Frame Rate"},
    {Search::ASPECT_RATIO, "ASPECT_RATIO", "Aspect Ratio"},
    {Search::STATUS, "STATUS", "Status"},
    {Search::FILE_EXT, "FILE_EXT", "File Extension"},
    {Search::HAS_ASSET_ASSOCIATIONS, "HAS_ASSET_ASSOCIATIONS", "Has asset associations"},
    {Search::IN_A_SEQUENCE, "IN_A_SEQUENCE", "Is in a sequence"},
    {Search::IN_A_PROJECT, "IN_A_PROJECT", "Is in a project"},
    {Search::IS_PLACEHOLDER, "IS_PLACEHOLDER", "Is a placeholder"},
    {Search::MEDIA_TYPE, "MEDIA_TYPE", "Media type"},
    {Search::AUDIO_SAMPLE_RATE, "AUDIO_SAMPLE_RATE", "Audio Sample Rate"},
    {Search::HAS_A_PROXY, "HAS_A_PROXY", "Has a proxy"},
    {Search::HAS_A_THUMBNAIL, "HAS_A_THUMBNAIL", "Has a thumbnail"},
    {Search::SCAN_TYPE, "SCAN_TYPE", "Scan Type"},
    {Search::SDI_CHANNEL, "SDI_CHANNEL", "Channel Name"},
    {Search::SDI_SOURCE, "SDI_SOURCE", "Source Name"},
    {Search::SDI_CHANNEL_NUMBER, "SDI_CHANNEL_NUMBER", "Channel Number"},
    {Search::SDI_SERVER_NAME, "SDI_SERVER_NAME", "Server Name"},
    {Search::SDI_SERVER_IP, "SDI_SERVER_IP", "Server IP"},
    {Search::AVID_MASTER_MOB_ID, "AVID_MASTER_MOB_ID", "Avid master mob id"},
    {Search::AVID_FILE_MOB_ID, "AVID_FILE_MOB_ID", "Avid file mob id"},
    {Search::AVID_TAPE_MOB_ID, "AVID_TAPE_MOB_ID", "Avid tape mob id"},
    {Search::SEQUENCE_MARKER_DESCRIPTION, "SEQUENCE_MARKER_DESCRIPTION", "Sequence Marker description"},
    {Search::SEQUENCE_MARKER_RATING, "SEQUENCE_MARKER_RATING", "Sequence Marker rating"},
    {Search::SEQUENCE_MARKER_NAME, "SEQUENCE_MARKER_NAME", "Sequence Marker name"},
    {Search::SEQUENCE_MARKER_IN_TIME, "SEQUENCE_MARKER_IN_TIME", "Sequence Marker in time"},
    {Search::SEQUENCE_MARKER_OUT_TIME, "SEQUENCE_MARKER_OUT_TIME", "Sequence Marker out time"},
    {Search::SEQUENCE_MARKER_COLOR, "SEQUENCE_MARKER_COLOR", "Sequence Marker colour"},
    {Search::SEQUENCE_MARKER_SOURCE, "SEQUENCE_MARKER_SOURCE", "Sequence Marker source"},
    {Search::SEQUENCE_MARKER_SOURCE_METADATA, "SEQUENCE_MARKER_SOURCE_METADATA", nullptr},
    {Search::SEQUENCE_MARKER_APPROVED, "SEQUENCE_MARKER_APPROVED", "Sequence Marker approved"},
    {Search::SEQUENCE_MARKER_COMMENT, "SEQUENCE_MARKER_COMMENT", "Sequence Marker comments"},
    {Search::LAST_MODIFIED, "LAST_MODIFIED", nullptr},
};

// Takes an int so that values outside the enum can be checked too. With FieldCount at 91 the
// accepted range is 0 to 90; -1 and 91 give null, which callers must test before use. A new field
// needs both a row and a higher FieldCount.
const Row* rowOf(int field)
{
    if (field < 0 || field >= Search::FieldCount)
        return nullptr;
    return &rows[field];
}

} // namespace Records::SearchFieldTable

namespace Search {

QString fieldAsUserName(Field field)
{
    const Records::SearchFieldTable::Row* row = Records::SearchFieldTable::rowOf(field);
    // Two cases meet here: a value outside the table and a row without a display name. CLIP is
    // logged under its identifier, while 91 has no row and is logged as "Unknown Field"; both
    // return an empty string.
    if (!row || !row->userName) {
        const QString identifier
            = row && row->identifier ? QLatin1String(row->identifier) : QStringLiteral("Unknown Field");
        qCWarning(Records::lcSearch) << "Search::fieldAsUserName: unhandled for" << Records::quoted(identifier);
        return QString();
    }
    // The context must stay "QObject" for the entries in translation files to match. Without a
    // matching translation, translate() returns the English text from the table.
    return QCoreApplication::translate("QObject", row->userName);
}

// Writes at most one of the two field keys. When both members are set the fixed field wins and the
// custom name is not written, so it does not survive a round trip.
QVariantMap Sort::toJSON() const
{
    QVariantMap map;
    if (fixedField != NO_FIELD)
        map.insert(QStringLiteral("fixed_field"), fieldsString(fixedField));
    else if (!customFieldName.isEmpty())
        map.insert(QStringLiteral("custom_field"), customFieldName);
    // Exactly 1 means descending; 0 and every other number are written as ascending.
    map.insert(QStringLiteral("sort_order"), order == 1 ? QStringLiteral("descending") : QStringLiteral("ascending"));
    return map;
}

// A value that is not a map converts to an empty one, which leaves both field members as they were
// and sets the order to ascending.
bool Sort::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    // The fixed field is looked for first, as in toJSON, and custom_field is read only when that
    // key is absent. An unknown name is logged and gives NO_FIELD.
    if (map.contains(QStringLiteral("fixed_field")))
        fixedField = fieldFromString(map.value(QStringLiteral("fixed_field")).toString(), true);
    else if (map.contains(QStringLiteral("custom_field")))
        customFieldName = map.value(QStringLiteral("custom_field")).toString();
    // The order is assigned on each call: a missing sort_order, or any text other than
    // "descending", gives 0.
    order = map.value(QStringLiteral("sort_order")).toString() == QLatin1String("descending") ? 1 : 0;
    return true;
}

} // namespace Search

QString fieldsString(Search::Field field)
{
    const Records::SearchFieldTable::Row* row = Records::SearchFieldTable::rowOf(field);
    // The null check on the identifier is needed for USERNAME, whose row exists but has no name.
    if (!row || !row->identifier) {
        qCWarning(Records::lcSearch) << "fieldsString: unknown Field:" << int(field);
        // This text is not an identifier in the table, so reading it back with fieldFromString
        // gives NO_FIELD.
        return QStringLiteral("Unknown Field");
    }
    return QLatin1String(row->identifier);
}

Search::Field fieldFromString(const QString& name, bool warn)
{
    // The comparison is case-sensitive: "CLIPNAME" gives field 10, "clipname" gives none. Rows
    // without an identifier are skipped, so an empty name cannot match them.
    for (const auto& row : Records::SearchFieldTable::rows) {
        if (row.identifier && name == QLatin1String(row.identifier))
            return row.field;
    }
    if (warn)
        qCWarning(Records::lcSearch) << "fieldFromString: unknown Field:" << Records::quoted(name);
    // NO_FIELD alone does not prove a failed lookup, because the name "NO_FIELD" is in the table
    // and returns the same value without a warning.
    return Search::NO_FIELD;
}
