/*
 * Builds an asset's import record from a clip bundle, and gives the file name that imports match
 * by and the test for a record with nothing to write.
 */
#include "assetio/sidecar/ImportedMetaData.h"

namespace AssetIO {

// The name stays empty, so fileName() depends on the clip here.
ImportedMetaData::ImportedMetaData(const ClipBundle& bundle)
    : clip(bundle.clip)
    , asset(bundle.clip.assetData())
    , logEntries(bundle.logEntries)
    , markers(bundle.markers)
{}

// A name without a slash gives -1 + 1 = 0 and is kept whole; clips/a.mov gives a.mov.
QString ImportedMetaData::fileName() const
{
    const QString clipFileName = clip.fileName();
    if (!clipFileName.isEmpty())
        return clipFileName;
    // Imports compare file names for every pair of entry and target: no QFileInfo here.
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

bool ImportedMetaData::isEmpty() const
{
    const Quarn::ClipMetaData& metadata = clip.metadata();
    return metadata.clipName().isEmpty() && metadata.scene().isEmpty() && metadata.take().isEmpty()
        && clip.capture().project().isEmpty() && clip.capture().tape().isEmpty() && asset.comment().isEmpty()
        && asset.custom().isEmpty() && logEntries.isEmpty() && markers.isEmpty();
}

bool sameAssetName(const ImportedMetaData& target, const ImportedMetaData& entry)
{
    return target.fileName() == entry.fileName();
}

} // namespace AssetIO
