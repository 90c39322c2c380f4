// Server records from JSON replies and messages: the text is parsed, read into one kind of record,
// written back with each set of flags and read again.
#include "FuzzSupport.h"
#include "records/asset/AssetData.h"
#include "records/asset/SiteData.h"
#include "records/asset/VendorData.h"
#include "records/clip/CaptureData.h"
#include "records/clip/ClipData.h"
#include "records/clip/ClipMetaData.h"
#include "records/collection/AssetCollectionData.h"
#include "records/custom/CustomMetaDataConfigurationData.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/custom/CustomMetaDataFieldValuesData.h"
#include "records/custom/CustomMetaDataUIGroupData.h"
#include "records/essence/AudioEssenceData.h"
#include "records/essence/DataEssenceData.h"
#include "records/essence/ImageEssenceData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/event/AssetEventData.h"
#include "records/file/BackupLocationData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "records/ingest/IngestJobRecords.h"
#include "records/ingest/JobRanges.h"
#include "records/ingest/StringToken.h"
#include "records/json/JsonText.h"
#include "records/log/BaseMarker.h"
#include "records/log/LogEntryData.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/mediaspace/MountPoint.h"
#include "records/mediaspace/PolicyEntry.h"
#include "records/project/ProjectData.h"
#include "records/project/ProjectEntryData.h"
#include "records/project/SharedResourceData.h"
#include "records/scan/SpaceScanData.h"
#include "records/search/SearchFields.h"
#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"
#include "records/sequence/SequenceMarkerData.h"
#include "records/session/ServerInfo.h"
#include "records/storage/AwsSettings.h"
#include "records/storage/BitBucketData.h"
#include "records/storage/MediaSpaceCredentials.h"
#include "records/storage/StorageCredentials.h"
#include "records/user/Owner.h"
#include "records/user/UserData.h"

#include <type_traits>
#include <utility>

namespace {

// The answer for a record without a toJSON() that can be called with no arguments. The
// specialization below is preferred when that call compiles on a const Record; otherwise
// substitution fails quietly and this one stands.
template <typename Record, typename = void> struct Writes : std::false_type
{
};
template <typename Record>
struct Writes<Record, std::void_t<decltype(std::declval<const Record&>().toJSON())>> : std::true_type
{
};
// The same test for a toJSON that takes an argument. A record declaring toJSON(int flags = 0)
// satisfies both traits, which is why readJsonRecord asks this one first.
template <typename Record, typename = void> struct WritesWithFlags : std::false_type
{
};
// The test passes a literal 0, while readJsonRecord later passes an int variable. A parameter that
// accepts the literal but not an int, such as a pointer, would match here and then fail to compile
// there.
template <typename Record>
struct WritesWithFlags<Record, std::void_t<decltype(std::declval<const Record&>().toJSON(0))>> : std::true_type
{
};

// Two extremes: no flag, and these four combined. No flag is tried on its own, so a new flag is
// covered only once it is added to the second entry or given an entry of its own.
const int flagSets[] = {0,
                        Quarn::SystemData::ChangesOnly | Quarn::SystemData::DisplayValues
                            | Quarn::SystemData::WithoutCustomTypes | Quarn::SystemData::MaskSecrets};

// Whatever a record wrote must be JSON that reads back into the same kind of record.
template <typename Record> void readBack(const QVariant& written)
{
    // Goes through text instead of handing the QVariant straight to fromJSON, so the JSON writer
    // and parser run on it too, and the record meets the types that parsing yields, not those
    // toJSON put in.
    const QVariant again = jsonToVariant(variantToJson(written));
    Record record;
    record.fromJSON(again);
}

// Reads the value into a fresh record and stops if fromJSON refuses it, so only accepted records
// are written. A record with flags is written and read back once for each entry of flagSets, one
// without flags once, and one with no toJSON is only read.
template <typename Record> void readJsonRecord(const QVariant& value)
{
    Record record;
    if (!record.fromJSON(value))
        return;
    // These must be if constexpr: the branch not taken is never instantiated, so a record without
    // toJSON(int), or without any toJSON, still compiles.
    if constexpr (WritesWithFlags<Record>::value) {
        for (const int flags : flagSets)
            readBack<Record>(QVariant(record.toJSON(flags)));
    } else if constexpr (Writes<Record>::value) {
        readBack<Record>(QVariant(record.toJSON()));
    }
}

// SpaceScanData has its own reader because its fromJSON also takes a string for the error, which
// the template does not pass. The signature matches JsonRecordReader, so it sits in the table
// among the others. What it writes is turned into text but not read again.
void readScan(const QVariant& value)
{
    SpaceScanData scan;
    QString error;
    if (scan.fromJSON(value, error))
        variantToJson(scan.toJSON());
}

// Reading and writing these records depends on a storage kind and a vendor besides the value, so
// this function does not fit JsonRecordReader and the target calls it apart from the table.
void readCredentials(const QVariant& value, int storageKind, int vendor)
{
    Quarn::MediaSpaceCredentials credentials;
    // The same kind and vendor go into reading and writing, so the record is written in the layout
    // it was read for.
    if (credentials.fromJSON(value, storageKind, vendor))
        variantToJson(credentials.toJSON(storageKind, vendor, Quarn::SystemData::MaskSecrets));
    // Tried on the same value whether or not the credentials above accepted it; the two reads are
    // independent.
    Quarn::GenericS3Credentials s3;
    if (s3.fromJSON(value, vendor))
        variantToJson(s3.toJSON(0, vendor));
}

using JsonRecordReader = void (*)(const QVariant&);

// The index is the first input byte modulo the table's size plus one, so adding an entry anywhere
// moves most inputs to another record. One byte selects the entry, so beyond 255 entries the last
// ones, and the credentials slot after them, could not be reached.
const JsonRecordReader jsonRecordReaders[] = {
    readJsonRecord<Quarn::AssetData>,
    readJsonRecord<Quarn::SiteData>,
    readJsonRecord<Quarn::VendorData>,
    readJsonRecord<Quarn::CaptureData>,
    readJsonRecord<Quarn::ClipData>,
    readJsonRecord<Quarn::ClipMetaData>,
    readJsonRecord<Quarn::AssetCollectionData>,
    readJsonRecord<Quarn::AssetCollectionMember>,
    readJsonRecord<Quarn::CustomMetaDataConfigurationData>,
    readJsonRecord<Quarn::CodecFilterEntry>,
    readJsonRecord<Quarn::CustomMetaDataFieldData>,
    readJsonRecord<Quarn::CustomMetaDataFieldValuesData>,
    readJsonRecord<Quarn::CustomMetaDataFieldValuesDataValue>,
    readJsonRecord<Quarn::CustomMetaDataUIGroupData>,
    readJsonRecord<Quarn::AudioEssenceData>,
    readJsonRecord<Quarn::DataEssenceData>,
    readJsonRecord<Quarn::ImageEssenceData>,
    readJsonRecord<Quarn::VideoEssenceData>,
    readJsonRecord<Quarn::AssetEventData>,
    readJsonRecord<Quarn::BackupLocationData>,
    readJsonRecord<Quarn::FileData>,
    readJsonRecord<Quarn::FileLocationData>,
    readJsonRecord<Quarn::LocationData>,
    readJsonRecord<Ingest::SourceClipRecord>,
    readJsonRecord<Ingest::JobEventRecord>,
    readJsonRecord<Ingest::ScheduleRecord>,
    readJsonRecord<Ingest::CapturingClipsMessage>,
    readJsonRecord<Quarn::ChunkGroupData>,
    readJsonRecord<Ingest::ClipRangeData>,
    readJsonRecord<Ingest::JobSequenceData>,
    readJsonRecord<StringToken>,
    readJsonRecord<Quarn::BaseMarker>,
    readJsonRecord<Quarn::OldCaptureMarker>,
    readJsonRecord<Quarn::LogEntryData>,
    readJsonRecord<Quarn::MediaSpaceData>,
    readJsonRecord<Util::MountPoint>,
    readJsonRecord<UserPolicyEntry>,
    readJsonRecord<UserGroupPolicyEntry>,
    readJsonRecord<Quarn::ProjectData>,
    readJsonRecord<Quarn::FolderData>,
    readJsonRecord<Quarn::ProjectEntryData>,
    readJsonRecord<Quarn::SharedResourceData>,
    readScan,
    readJsonRecord<Search::Sort>,
    readJsonRecord<Quarn::SequenceData>,
    readJsonRecord<Quarn::SequenceEntryData>,
    readJsonRecord<Quarn::ProjectClipEntryData>,
    readJsonRecord<Quarn::SequenceMarkerData>,
    readJsonRecord<Util::ServerInfo>,
    readJsonRecord<Aws::Credentials>,
    readJsonRecord<Aws::AccountCredentials>,
    readJsonRecord<Aws::S3BucketSettings>,
    readJsonRecord<Aws::GlacierVaultSettings>,
    readJsonRecord<Quarn::BitBucketData>,
    readJsonRecord<Quarn::CorvanelCredentials>,
    readJsonRecord<Quarn::SMBCredentials>,
    readJsonRecord<Quarn::FlashNetCredentials>,
    readJsonRecord<Quarn::IsisCredentials>,
    readJsonRecord<Quarn::StorageDnaCredentials>,
    readJsonRecord<Quarn::ObjectMatrixCredentials>,
    readJsonRecord<Quarn::XenDataCredentials>,
    readJsonRecord<Quarn::BlackPearlCredentials>,
    readJsonRecord<Quarn::ArchiwareCredentials>,
    readJsonRecord<Quarn::NfsCredentials>,
    readJsonRecord<Quarn::ShareCredentials>,
    readJsonRecord<Quarn::BackblazeCredentials>,
    readJsonRecord<Quarn::GenericSanCredentials>,
    readJsonRecord<Quarn::MassStoreCredentials>,
    readJsonRecord<Quarn::StorIqOneCredentials>,
    readJsonRecord<Quarn::Owner>,
    readJsonRecord<Quarn::UserAndGroupData>,
    readJsonRecord<Quarn::UserData>,
};

} // namespace

FUZZ_TARGET(recordjson)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int kind = input.byte();
    // Taken for every kind, though only the credentials use it, so the JSON text begins at the
    // third byte whatever the first one chose.
    const int extra = input.byte();
    const QVariant value = jsonToVariant(input.rest());
    const int count = int(std::size(jsonRecordReaders));
    // The table has one virtual slot past its end for readCredentials. With 72 entries the modulus
    // is 73: a first byte of 72, 145 or 218 gives 72 and goes to the credentials, 73 gives 0 and
    // AssetData, and 255 gives 36. Using count alone as the modulus would leave the credentials
    // unreachable.
    if (kind % (count + 1) == count)
        readCredentials(value, extra & 0x0f, extra >> 4);
    else
        jsonRecordReaders[kind % (count + 1)](value);
    return 0;
}
