// Sidecar imports: the importer factory and the fixed importers over one file, for one target and
// for several. The first byte chooses the file's suffix and the match rule; failures are texts.
#include "FuzzSupport.h"
#include "assetio/sidecar/MetaDataImport.h"
#include "assetio/sidecar/MetaDataImporters.h"
#include "records/essence/VideoEssenceData.h"

#include <cstdlib>

FUZZ_TARGET(sidecar)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    static const char* const suffixes[] = {"xml", "aaf", "txt"};
    const QString suffix = QString::fromLatin1(suffixes[input.choice(3)]);
    const bool everyPair = input.flag();
    const QByteArray bytes = input.rest();

    AssetIO::ImportedMetaData target;
    target.name = QStringLiteral("/media/A.mov");
    target.asset.setAssetType(3);
    Quarn::VideoEssenceData video;
    video.setFrameRate(Media::FrameRate(25, 1, false));
    target.clip.addVideoEssence(video);
    Quarn::CustomMetaDataFieldData location;
    location.setName(QStringLiteral("Location"));
    location.setDbKey(QStringLiteral("field_7"));
    location.setType(QMetaType::QString);

    QList<AssetIO::ImportedMetaData> targets{target};
    QList<Quarn::CustomMetaDataFieldData> fields{location};
    try {
        AssetIO::runMetaDataImport(AssetIO::MetaDataImportBase::create(suffix, bytes), bytes, targets, fields,
                                   everyPair ? nullptr : AssetIO::sameAssetName);
    } catch (const QString& error) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (targets.isEmpty())
        std::abort();
    for (const AssetIO::ImportedMetaData& entry : targets)
        entry.isEmpty();
    return 0;
}
