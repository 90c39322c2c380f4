#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The searchable fields: the closed set of names in which searches, required fields of ingest,
// clip-name tokens and sort orders are expressed. The identifier names travel in JSON.
namespace Search {

enum Field : int {
    NO_FIELD = 0,
    FILENAME = 1,
    COMPLETE_BASENAME = 2,
    DIR = 3,
    MIMETYPE = 4,
    CREATED = 5,
    CREATED_TIME = 6,
    MODIFIED = 7,
    MODIFIED_TIME = 8,
    USERNAME = 9,
    CLIPNAME = 10,
    PROJECT = 11,
    SCENE = 12,
    TAKE = 13,
    CLIP = 14,
    MEDIA_SPACES_NAMES = 15,
    MEDIA_SPACES_UUIDS = 16,
    MEDIA_SPACES_IDS = 17,
    TAPE = 18,
    COMMENTS = 19,
    CAPTURED = 20,
    CAPTURED_TIME = 21,
    CLIP_START_TIME = 22,
    CLIP_END_TIME = 23,
    CLIP_DURATION = 24,
    CLIP_PARENT = 25,
    CLIP_ID = 26,
    CLIP_VIRTUAL_PARENT = 27,
    ASSET_VERSION_COLLECTION_UUID = 28,
    ASSET_NLE_ID = 29,
    LOG_COMMENT = 30,
    LOG_RATING = 31,
    LOG_NAME = 32,
    LOG_IN_TIME = 33,
    LOG_OUT_TIME = 34,
    LOG_COLOR = 35,
    LOG_SOURCE = 36,
    LOG_SOURCE_METADATA = 37,
    LOG_APPROVED = 38,
    MARKER_COMMENT = 39,
    OLD_MARKER_COMMENT = 40,
    OLD_MARKER_COLOR = 41,
    OLD_MARKER_TIME = 42,
    ARCHIVE_DATE = 43,
    ARCHIVE_TYPE = 44,
    ARCHIVE_TAPE = 45,
    CAPTURE_ID = 46,
    PROJECT_ID = 47,
    PROJECT_FOLDER_ID = 48,
    SEQUENCE_NAME = 49,
    SEQUENCE_ENTRY_NAME = 50,
    SEQUENCE_ENTRY_COMMENTS = 51,
    VIDEO_CODEC = 52,
    FILE_TYPE = 53,
    VIDEO_CODEC_TYPE = 54,
    FILE_SIZE = 55,
    FRAME_SIZE = 56,
    FRAME_WIDTH = 57,
    FRAME_HEIGHT = 58,
    FRAME_RATE = 59,
    ASPECT_RATIO = 60,
    STATUS = 61,
    FILE_EXT = 62,
    HAS_ASSET_ASSOCIATIONS = 63,
    IN_A_SEQUENCE = 64,
    IN_A_PROJECT = 65,
    IS_PLACEHOLDER = 66,
    MEDIA_TYPE = 67,
    AUDIO_SAMPLE_RATE = 68,
    HAS_A_PROXY = 69,
    HAS_A_THUMBNAIL = 70,
    SCAN_TYPE = 71,
    SDI_CHANNEL = 72,
    SDI_SOURCE = 73,
    SDI_CHANNEL_NUMBER = 74,
    SDI_SERVER_NAME = 75,
    SDI_SERVER_IP = 76,
    AVID_MASTER_MOB_ID = 77,
    AVID_FILE_MOB_ID = 78,
    AVID_TAPE_MOB_ID = 79,
    SEQUENCE_MARKER_DESCRIPTION = 80,
    SEQUENCE_MARKER_RATING = 81,
    SEQUENCE_MARKER_NAME = 82,
    SEQUENCE_MARKER_IN_TIME = 83,
    SEQUENCE_MARKER_OUT_TIME = 84,
    SEQUENCE_MARKER_COLOR = 85,
    SEQUENCE_MARKER_SOURCE = 86,
    SEQUENCE_MARKER_SOURCE_METADATA = 87,
    SEQUENCE_MARKER_APPROVED = 88,
    SEQUENCE_MARKER_COMMENT = 89,
    LAST_MODIFIED = 90,
    FieldCount = 91
};

// The English name shown to users, translated; empty with a warning for fields that have none.
QString fieldAsUserName(Field field);

// The order of results: a fixed field or a custom field (its database key), ascending or descending.
struct Sort
{
    Field fixedField = NO_FIELD;
    QString customFieldName;
    // 0 ascending, 1 descending.
    int order = 0;

    bool isValid() const { return fixedField != NO_FIELD || !customFieldName.isEmpty(); }
    // "fixed_field" or else "custom_field" when set, and "sort_order" always.
    QVariantMap toJSON() const;
    // Members the map does not name keep their values. Always true.
    bool fromJSON(const QVariant& value);

    bool operator==(const Sort& other) const
    {
        return fixedField == other.fixedField && order == other.order && customFieldName == other.customFieldName;
    }
    bool operator!=(const Sort& other) const { return !(*this == other); }
};

} // namespace Search

// The identifier name ("CLIPNAME"); "Unknown Field" with a warning for a value without one.
QString fieldsString(Search::Field field);
// Exact comparison; 0 for a name that is not in the table, with a warning when asked.
Search::Field fieldFromString(const QString& name, bool warn = true);
