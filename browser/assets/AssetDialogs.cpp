/*
 * Runs the export and download dialogs over a list of asset entries. Each dialog lives on the
 * stack, gets its data before it is refreshed or initialised, and holds the caller in exec() until
 * it is closed.
 */
#include "browser/assets/AssetDialogs.h"

#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "browser/assets/DownloadProxyDialog.h"
#include "browser/metadata/MetaDataExportDialog.h"
#include "services/metadata/QuarnAPI.h"

namespace Browser::AssetDialogs {

void runMetaDataExport(const QList<AssetEntry>& entries)
{
    QList<AssetIO::ClipBundle> clips;
    QList<Quarn::ImageEssenceData> images;
    QList<Quarn::FileLocationData> files;
    for (const AssetEntry& entry : entries) {
        // The order decides: an entry with both a valid clip and a valid file is exported as a
        // clip only.
        if (entry.hasValidClip())
            clips.append({entry.clip->data(),
                          QuarnAPI::client()->getLogEntriesForCapture(entry.clip->captureData().captureID(), 0),
                          {}});
        else if (entry.hasValidImage())
            images.append(entry.image->imageData());
        else if (entry.hasValidFile())
            files.append(entry.file->fileData());
    }
    // The export opens even when no entry qualified, whereas the download returns early.
    MetaDataExportDialog dialog;
    dialog.setClips(clips);
    dialog.setImages(images);
    dialog.setFiles(files);
    dialog.refresh();
    dialog.exec();
}

void runProxyDownload(const QList<AssetEntry>& entries)
{
    if (entries.isEmpty())
        return;
    DownloadProxyDialog dialog;
    dialog.setEntries(entries);
    dialog.initialise();
    dialog.exec();
}

} // namespace Browser::AssetDialogs
