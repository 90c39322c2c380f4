/*
 * Inserts and deletes the rows of video, audio and data essences in the corvanel schema. Each of
 * the three namespaces has two switches over the same field ids, one giving the column name and
 * one the value to store. insertEssence runs both over a list of ids, binds the values and puts
 * the new row's id into the record, which a later delete by record uses. A new field therefore
 * needs a case in both switches and its id in the create function's list.
 */
#include "database/essence/EssenceRows.h"

#include "database/DatabaseLogging.h"
#include "database/connection/Connection.h"
#include "database/lookup/LookupTables.h"
#include "database/query/Queries.h"
#include "database/rows/RowStatements.h"

#include <QtCore/QDebug>

namespace Database::EssenceRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

// Negative means unset: -1 is stored as NULL, while 0 is kept as 0. The switches below also use
// this for tracks, data rates and GOP lengths, which are not ids.
QVariant idOrNull(int id)
{
    return id < 0 ? QVariant() : QVariant(id);
}

// The id of a name in a lookup table; NULL for an empty name or a failed lookup.
QVariant lookupID(Database::KeyValueMap& table, const QString& name)
{
    if (name.isEmpty())
        return QVariant();
    // A failed lookup does not stop the insert; the row is written with NULL in that column.
    const int id = table.idForValue(name);
    return id < 0 ? QVariant() : QVariant(id);
}

// insertEssence adds the returned name to its column list without testing it, so each id in a
// create list needs a case in databaseFieldName.
QString unknownFieldName(int fieldID)
{
    qCWarning(Database::lcRows) << "Don't know field name for " << fieldID;
    return QString();
}

// The NULL returned here still takes a place in the value list, which keeps values and columns
// equal in number.
QVariant unknownFieldValue(int fieldID)
{
    qCWarning(Database::lcRows) << "Can't convert to database value " << fieldID;
    return QVariant();
}

// Inserts one essence row from its fields in order; on success stores the row's id in the record.
template <typename Essence, typename NameFunction, typename ValueFunction>
bool insertEssence(Essence& essence, const QString& table, const QList<int>& fields, NameFunction name,
                   ValueFunction value, const char* failure)
{
    QStringList columns;
    QList<QVariant> values;
    // Name and value are appended in the same pass, so the column at each position belongs to the
    // value at that position. The values are bound by order, and filling the lists separately
    // could break that match.
    for (int field : fields) {
        columns.append(name(field));
        values.append(value(essence, field));
    }
    int id = -1;
    if (!executeInsertQuery(Database::RowStatements::insertStatement(table, columns), connectionName, values, &id)) {
        qCWarning(Database::lcRows) << failure;
        return false;
    }
    // The id is set only after a successful insert, so a failed one leaves the record with the id
    // it had before.
    essence.setEssenceID(id);
    return true;
}

// The statement must contain %1, which is replaced by the id. Since the id is an int, the inserted
// text can only be a number. The caller's record is not changed and keeps its id after the row is
// gone.
bool deleteEssence(const QString& statement, int essenceID, const char* failure)
{
    if (!executeQuery(statement.arg(essenceID), connectionName)) {
        qCWarning(Database::lcRows) << failure;
        return false;
    }
    return true;
}

} // namespace Database::EssenceRowsInternal

namespace SQL::VideoEssence {

using Quarn::VideoEssenceData;

// These strings must match the table's columns, which do not always follow the enumerator names:
// the track is video_track here but track in the other two tables, and the dominance is stored in
// polarity.
QString databaseFieldName(int fieldID)
{
    switch (fieldID) {
    case VideoEssenceData::FieldEssenceID:
        return QStringLiteral("video_essence_id");
    case VideoEssenceData::FieldFileID:
        return QStringLiteral("file_id");
    case VideoEssenceData::FieldClipID:
        return QStringLiteral("clip_id");
    case VideoEssenceData::FieldTrack:
        return QStringLiteral("video_track");
    case VideoEssenceData::FieldEncodingID:
        return QStringLiteral("encoding_id");
    case VideoEssenceData::FieldVideoCodec:
        return QStringLiteral("video_codec_id");
    case VideoEssenceData::FieldFourCC:
        return QStringLiteral("video_fcc");
    case VideoEssenceData::FieldWidth:
        return QStringLiteral("width");
    case VideoEssenceData::FieldHeight:
        return QStringLiteral("height");
    case VideoEssenceData::FieldFrameRate:
        return QStringLiteral("video_frame_rate");
    case VideoEssenceData::FieldAspectRatio:
        return QStringLiteral("aspect_ratio");
    case VideoEssenceData::FieldTimecodeStart:
        return QStringLiteral("timecode_start");
    case VideoEssenceData::FieldTimecodeEnd:
        return QStringLiteral("timecode_end");
    case VideoEssenceData::FieldDataRate:
        return QStringLiteral("datarate");
    case VideoEssenceData::FieldGopLength:
        return QStringLiteral("gop_length");
    case VideoEssenceData::FieldDominance:
        return QStringLiteral("polarity");
    case VideoEssenceData::FieldImageSequence:
        return QStringLiteral("is_image_sequence");
    default:
        return Database::EssenceRowsInternal::unknownFieldName(fieldID);
    }
}

QVariant toDBValue(const VideoEssenceData& essence, int fieldID)
{
    using namespace Database::EssenceRowsInternal;
    switch (fieldID) {
    case VideoEssenceData::FieldEssenceID:
        return idOrNull(essence.essenceID());
    case VideoEssenceData::FieldFileID:
        // The file, clip and encoding ids are written as they stand, without the mapping of
        // negative values to NULL that the essence id and track get.
        return essence.fileID();
    case VideoEssenceData::FieldClipID:
        return essence.clipID();
    case VideoEssenceData::FieldTrack:
        return idOrNull(essence.track());
    case VideoEssenceData::FieldEncodingID:
        return essence.encoding().id();
    case VideoEssenceData::FieldVideoCodec:
        // The table stores the codec as an id, so the name is looked up here. An essence without a
        // codec name gets NULL.
        return lookupID(Database::LookupTables::videoCodecs(), essence.videoCodec());
    case VideoEssenceData::FieldFourCC:
        return essence.fourCC().toString();
    case VideoEssenceData::FieldWidth:
        return essence.width();
    case VideoEssenceData::FieldHeight:
        return essence.height();
    case VideoEssenceData::FieldFrameRate:
        // The frame rate and the aspect ratio below are stored as text, so whatever reads these
        // columns must parse them and not expect numbers.
        return essence.frameRate().toRationalString();
    case VideoEssenceData::FieldAspectRatio:
        return essence.aspectRatio().toRatioString();
    case VideoEssenceData::FieldTimecodeStart:
        // Start and end use the same text format. Changing one without the other would leave two
        // forms in a single row.
        return essence.timecodeStart().toString(Media::Timecode::FormatWithRate);
    case VideoEssenceData::FieldTimecodeEnd:
        return essence.timecodeEnd().toString(Media::Timecode::FormatWithRate);
    case VideoEssenceData::FieldDataRate:
        return idOrNull(essence.dataRate());
    case VideoEssenceData::FieldGopLength:
        return idOrNull(essence.gopLength());
    case VideoEssenceData::FieldDominance:
        // The wording from dominanceText becomes stored data, so changing it would make new rows
        // differ from those already written.
        return VideoEssenceData::dominanceText(essence.dominance());
    case VideoEssenceData::FieldImageSequence:
        return essence.isImageSequence();
    default:
        return unknownFieldValue(fieldID);
    }
}

bool createVideoEssence(VideoEssenceData& essence)
{
    // The numbers are field ids handed unchanged to both functions, so they must agree with the
    // enumerator values; after a renumbering the list could omit a field or name one without a
    // case. The order sets only the order of the columns, which is why 3 can follow 10. 4 is not
    // in the list.
    return Database::EssenceRowsInternal::insertEssence(
        essence, QStringLiteral("corvanel.video_essence"), {0, 1, 2, 5, 6, 7, 8, 9, 10, 3, 11, 12, 13, 14, 15, 16, 17},
        databaseFieldName, toDBValue, "SQL::VideoEssence::createVideoEssence to exec video essence insert query");
}

bool deleteVideoEssence(int essenceID)
{
    // The %1 is left open here and filled by deleteEssence.
    return Database::EssenceRowsInternal::deleteEssence(
        QStringLiteral("DELETE FROM corvanel.video_essence WHERE( video_essence_id='%1')"), essenceID,
        "SQL::VideoEssence::deleteVideoEssence - failed to remove file from corvanel database");
}

bool deleteVideoEssence(const VideoEssenceData& essence)
{
    // Only the id is used, so the record must carry the one set by its create function or read
    // from the database; its other fields play no part.
    return deleteVideoEssence(essence.essenceID());
}

} // namespace SQL::VideoEssence

namespace SQL::AudioEssence {

using Quarn::AudioEssenceData;

// The sample rate goes to the column rate, and the compression column holds an id, not the name
// kept in the record.
QString databaseFieldName(int fieldID)
{
    switch (fieldID) {
    case AudioEssenceData::FieldEssenceID:
        return QStringLiteral("audio_essence_id");
    case AudioEssenceData::FieldFileID:
        return QStringLiteral("file_id");
    case AudioEssenceData::FieldClipID:
        return QStringLiteral("clip_id");
    case AudioEssenceData::FieldTrack:
        return QStringLiteral("track");
    case AudioEssenceData::FieldChannel:
        return QStringLiteral("channel");
    case AudioEssenceData::FieldBitDepth:
        return QStringLiteral("bit_depth");
    case AudioEssenceData::FieldSampleRate:
        return QStringLiteral("rate");
    case AudioEssenceData::FieldSampleCount:
        return QStringLiteral("sample_count");
    case AudioEssenceData::FieldCompression:
        return QStringLiteral("compression_id");
    default:
        return Database::EssenceRowsInternal::unknownFieldName(fieldID);
    }
}

QVariant toDBValue(const AudioEssenceData& essence, int fieldID)
{
    using namespace Database::EssenceRowsInternal;
    switch (fieldID) {
    case AudioEssenceData::FieldEssenceID:
        return idOrNull(essence.essenceID());
    case AudioEssenceData::FieldFileID:
        return essence.fileID();
    case AudioEssenceData::FieldClipID:
        return essence.clipID();
    case AudioEssenceData::FieldTrack:
        return idOrNull(essence.track());
    case AudioEssenceData::FieldChannel:
        // Channel, bit depth and sample rate are stored as they are, so an unset value in the
        // record is not turned into NULL.
        return essence.channel();
    case AudioEssenceData::FieldBitDepth:
        return essence.bitDepth();
    case AudioEssenceData::FieldSampleRate:
        return essence.sampleRate();
    case AudioEssenceData::FieldSampleCount:
        // The separate flag keeps a known count of 0 apart from an unknown count: the first is
        // stored as 0, the second as NULL.
        return essence.hasSampleCount() ? QVariant(essence.sampleCount()) : QVariant();
    case AudioEssenceData::FieldCompression:
        return lookupID(Database::LookupTables::audioCompressionTypes(), essence.compression());
    default:
        return unknownFieldValue(fieldID);
    }
}

bool createAudioEssence(AudioEssenceData& essence)
{
    // With the connection closed this returns false before any value is built, so no compression
    // lookup takes place and no warning is logged here. The test only asks for the state; it does
    // not call openWithRetries as the schema check does.
    if (!Database::Connection::keepAlive(Database::EssenceRowsInternal::connectionName)->isOpen())
        return false;
    // All ids from 0 to 8 appear once, with 3 and 4 placed after 7. Each id selects both its
    // column and its value, so this order does not mix them up.
    return Database::EssenceRowsInternal::insertEssence(
        essence, QStringLiteral("corvanel.audio_essence"), {0, 1, 2, 5, 6, 7, 3, 4, 8}, databaseFieldName, toDBValue,
        "SQL::AudioEssence::createAudioEssence to exec audio essence insert query");
}

bool deleteAudioEssence(int essenceID)
{
    return Database::EssenceRowsInternal::deleteEssence(
        QStringLiteral("DELETE FROM corvanel.audio_essence WHERE( audio_essence_id='%1')"), essenceID,
        "SQL::AudioEssence::deleteAudioEssence - failed to remove file from corvanel database");
}

bool deleteAudioEssence(const AudioEssenceData& essence)
{
    // Takes the id from the record and leaves the record itself unchanged, as the video version
    // does.
    return deleteAudioEssence(essence.essenceID());
}

} // namespace SQL::AudioEssence

namespace SQL::DataEssence {

using Quarn::DataEssenceData;

QString databaseFieldName(int fieldID)
{
    switch (fieldID) {
    case DataEssenceData::FieldEssenceID:
        return QStringLiteral("data_essence_id");
    case DataEssenceData::FieldFileID:
        return QStringLiteral("file_id");
    case DataEssenceData::FieldClipID:
        return QStringLiteral("clip_id");
    case DataEssenceData::FieldTrack:
        return QStringLiteral("track");
    case DataEssenceData::FieldChannel:
        return QStringLiteral("channel");
    case DataEssenceData::FieldEncodingID:
        return QStringLiteral("encoding_id");
    case DataEssenceData::FieldCaptionType:
        return QStringLiteral("closed_caption_type");
    default:
        return Database::EssenceRowsInternal::unknownFieldName(fieldID);
    }
}

// Essence id and track become NULL when negative; the file, clip, channel and encoding values are
// passed on unchanged.
QVariant toDBValue(const DataEssenceData& essence, int fieldID)
{
    using namespace Database::EssenceRowsInternal;
    switch (fieldID) {
    case DataEssenceData::FieldEssenceID:
        return idOrNull(essence.essenceID());
    case DataEssenceData::FieldFileID:
        return essence.fileID();
    case DataEssenceData::FieldClipID:
        return essence.clipID();
    case DataEssenceData::FieldTrack:
        return idOrNull(essence.track());
    case DataEssenceData::FieldChannel:
        return essence.channel();
    case DataEssenceData::FieldEncodingID:
        return essence.encodingID();
    case DataEssenceData::FieldCaptionType:
        // The caption type is stored as text, so the strings of captionTypeText are part of the
        // table's contents and have to stay stable for existing rows.
        return DataEssenceData::captionTypeText(essence.captionType());
    default:
        return unknownFieldValue(fieldID);
    }
}

bool createDataEssence(DataEssenceData& essence)
{
    // Here the ids run from 0 to 6 in numerical order. A field added to the two switches is not
    // written until its id is added to this list.
    return Database::EssenceRowsInternal::insertEssence(
        essence, QStringLiteral("corvanel.data_essence"), {0, 1, 2, 3, 4, 5, 6}, databaseFieldName, toDBValue,
        "SQL::DataEssence::createDataEssence to exec data essence insert query");
}

bool deleteDataEssence(int essenceID)
{
    return Database::EssenceRowsInternal::deleteEssence(
        QStringLiteral("DELETE FROM corvanel.data_essence WHERE( data_essence_id='%1')"), essenceID,
        "SQL::DataEssence::deleteDataEssence - failed to remove file from corvanel database");
}

bool deleteDataEssence(const DataEssenceData& essence)
{
    // A record that was never inserted holds whatever id it started with, and that id is what the
    // DELETE looks for.
    return deleteDataEssence(essence.essenceID());
}

} // namespace SQL::DataEssence
