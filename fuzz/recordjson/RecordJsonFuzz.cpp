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

template <typename Record, typename = void> struct Writes : std::false_type
{
};
template <typename Record>
struct Writes<Record, std::void_t<decltype(std::declval<const Record&>().toJSON())>> : std::true_type
{
};
template <typename Record, typename = void> struct WritesWithFlags : std::false_type
{
};
template <typename Record>
struct WritesWithFlags<Record, std::void_t<decltype(std::declval<const Record&>().toJSON(0))>> : std::true_type
{
};

const int flagSets[] = {0,
                        Quarn::SystemData::ChangesOnly | Quarn::SystemData::DisplayValues
                            | Quarn::SystemData::WithoutCustomTypes | Quarn::SystemData::MaskSecrets};

// Whatever a record wrote must be JSON that reads back into the same kind of record.
template <typename Record> void readBack(const QVariant& written)
{
    const QVariant again = jsonToVariant(variantToJson(written));
    Record record;
    record.fromJSON(again);
}

template <typename Record> void read(const QVariant& value)
{
    Record record;
    if (!record.fromJSON(value))
        return;
    if constexpr (WritesWithFlags<Record>::value) {
        for (const int flags : flagSets)
            readBack<Record>(QVariant(record.toJSON(flags)));
    } else if constexpr (Writes<Record>::value) {
        readBack<Record>(QVariant(record.toJSON()));
    }
}

void readScan(const QVariant& value)
{
    SpaceScanData scan;
    QString error;
    if (scan.fromJSON(value, error))
        variantToJson(scan.toJSON());
}

void readCredentials(const QVariant& value, int storageKind, int vendor)
{
    Quarn::MediaSpaceCredentials credentials;
    if (credentials.fromJSON(value, storageKind, vendor))
        variantToJson(credentials.toJSON(storageKind, vendor, Quarn::SystemData::MaskSecrets));
    Quarn::GenericS3Credentials s3;
    if (s3.fromJSON(value, vendor))
        variantToJson(s3.toJSON(0, vendor));
}

using Reader = void (*)(const QVariant&);

const Reader readers[] = {
    read<Quarn::AssetData>,
    read<Quarn::SiteData>,
    read<Quarn::VendorData>,
    read<Quarn::CaptureData>,
    read<Quarn::ClipData>,
    read<Quarn::ClipMetaData>,
    read<Quarn::AssetCollectionData>,
    read<Quarn::AssetCollectionMember>,
    read<Quarn::CustomMetaDataConfigurationData>,
    read<Quarn::CodecFilterEntry>,
    read<Quarn::CustomMetaDataFieldData>,
    read<Quarn::CustomMetaDataFieldValuesData>,
    read<Quarn::CustomMetaDataFieldValuesDataValue>,
    read<Quarn::CustomMetaDataUIGroupData>,
    read<Quarn::AudioEssenceData>,
    read<Quarn::DataEssenceData>,
    read<Quarn::ImageEssenceData>,
    read<Quarn::VideoEssenceData>,
    read<Quarn::AssetEventData>,
    read<Quarn::BackupLocationData>,
    read<Quarn::FileData>,
    read<Quarn::FileLocationData>,
    read<Quarn::LocationData>,
    read<Ingest::SourceClipRecord>,
    read<Ingest::JobEventRecord>,
    read<Ingest::ScheduleRecord>,
    read<Ingest::CapturingClipsMessage>,
    read<Quarn::ChunkGroupData>,
    read<Ingest::ClipRangeData>,
    read<Ingest::JobSequenceData>,
    read<StringToken>,
    read<Quarn::BaseMarker>,
    read<Quarn::OldCaptureMarker>,
    read<Quarn::LogEntryData>,
    read<Quarn::MediaSpaceData>,
    read<Util::MountPoint>,
    read<UserPolicyEntry>,
    read<UserGroupPolicyEntry>,
    read<Quarn::ProjectData>,
    read<Quarn::FolderData>,
    read<Quarn::ProjectEntryData>,
    read<Quarn::SharedResourceData>,
    readScan,
    read<Search::Sort>,
    read<Quarn::SequenceData>,
    read<Quarn::SequenceEntryData>,
    read<Quarn::ProjectClipEntryData>,
    read<Quarn::SequenceMarkerData>,
    read<Util::ServerInfo>,
    read<Aws::Credentials>,
    read<Aws::AccountCredentials>,
    read<Aws::S3BucketSettings>,
    read<Aws::GlacierVaultSettings>,
    read<Quarn::BitBucketData>,
    read<Quarn::CorvanelCredentials>,
    read<Quarn::SMBCredentials>,
    read<Quarn::FlashNetCredentials>,
    read<Quarn::IsisCredentials>,
    read<Quarn::StorageDnaCredentials>,
    read<Quarn::ObjectMatrixCredentials>,
    read<Quarn::XenDataCredentials>,
    read<Quarn::BlackPearlCredentials>,
    read<Quarn::ArchiwareCredentials>,
    read<Quarn::NfsCredentials>,
    read<Quarn::ShareCredentials>,
    read<Quarn::BackblazeCredentials>,
    read<Quarn::GenericSanCredentials>,
    read<Quarn::MassStoreCredentials>,
    read<Quarn::StorIqOneCredentials>,
    read<Quarn::Owner>,
    read<Quarn::UserAndGroupData>,
    read<Quarn::UserData>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int kind = input.byte();
    const int extra = input.byte();
    const QVariant value = jsonToVariant(input.rest());
    const int count = int(std::size(readers));
    if (kind % (count + 1) == count)
        readCredentials(value, extra & 0x0f, extra >> 4);
    else
        readers[kind % (count + 1)](value);
    return 0;
}
