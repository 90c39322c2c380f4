#pragma once

#include "assets/clip/Clip.h"
#include "media/stream/MediaFileSet.h"
#include "records/clip/ClipData.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMutex>

#include <atomic>

namespace Quarn {

class Clip::ClipPrivate
{
public:
    // The asset lock: guards record, children, the caches and the local proxy path.
    mutable QMutex lock;
    std::atomic<bool> valid{false};
    // Written only by the clip's generation and by the creation operations before it is queued.
    bool quickPassPending = false;
    bool fullPassPending = false;
    // The last generation found no scanner to run the passes with; they wait for a later request.
    bool waitingForScanner = false;
    std::atomic<bool> loadPending{false};
    std::atomic<bool> capturing{false};
    ClipPtrList children;
    int statusCache = -1;
    QString fileExtension;
    QString localProxyPath;
    bool hasLocalFiles = false;
    // The register keeps this clip: false only for a clip made from a missing local file.
    bool registrable = true;
    MediaFileSet fileSet;
    ClipData record;

    QString fileNameLocked() const { return record.primaryFileLocation().fileName(); }

    QString videoFilePathLocked() const
    {
        const QList<VideoEssenceData>& video = record.videoEssences();
        if (video.isEmpty())
            return QString();
        const QFileInfo local = video.first().fileLocation().fileInfo();
        return local.exists() ? local.absoluteFilePath() : QString();
    }
};

// Keeps what the client knows locally when a server record replaces an essence list: the local file
// of each essence, and for video the file type the server left out.
template <typename Essence> void carryLocalFiles(const QList<Essence>& current, QList<Essence>& next, bool withType)
{
    const int count = qMin(current.size(), next.size());
    for (int i = 0; i < count; ++i) {
        const FileLocationData& was = current.at(i).fileLocation();
        FileLocationData& now = next[i].fileLocation();
        if (was.fileInfo().exists())
            now.setFileInfo(was.fileInfo());
        if (withType && !was.fileData().type().isNull() && now.fileData().type().isNull())
            now.fileData().setType(was.fileData().type());
    }
}

} // namespace Quarn
