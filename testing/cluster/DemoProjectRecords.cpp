#include "testing/cluster/DemoProjectRecords.h"

#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QVariantMap>

namespace Testing::DemoProjectRecords {

void serve(StandInMetadataService& metadata, const QList<Quarn::ClipData>& clips)
{
    QMap<int, QVariantList> captureClips;
    QSet<int> servedFiles;
    for (const Quarn::ClipData& clip : clips) {
        const int captureId = clip.capture().captureID();
        if (captureId > 0)
            captureClips[captureId].append(clip.clipID());
        for (const Quarn::FileLocationData& file : clip.fileLocations()) {
            const int fileId = file.fileID();
            if (fileId <= 0 || servedFiles.contains(fileId))
                continue;
            servedFiles.insert(fileId);
            // The program asks for files in the serialised QVariant form.
            metadata.answer("GET", QStringLiteral("/files/%1").arg(fileId), file.toJSON(),
                            StandInMetadataService::Body::QVariant);
        }
    }
    for (auto capture = captureClips.cbegin(); capture != captureClips.cend(); ++capture)
        metadata.answer("GET", QStringLiteral("/captures/%1/clips").arg(capture.key()), capture.value());
}

int addLogEntry(StandInLogStore& logs, const QList<Quarn::ClipData>& clips)
{
    for (const Quarn::ClipData& clip : clips) {
        const Media::Timecode start = clip.timecodePeriod().start();
        if (clip.capture().captureID() <= 0 || start.isNull() || clip.videoFileLocations().isEmpty())
            continue;
        const int second = start.frameRate().roundedFps();
        QVariantMap entry = StandInLogStore::logEntry(
            clip.capture().captureID(), QStringLiteral("Opening & wide shot"),
            start.addFrames(second).toString(Media::Timecode::FormatWithRate),
            start.addFrames(3 * second).toString(Media::Timecode::FormatWithRate), QStringLiteral("Demo project"));
        entry.insert(QStringLiteral("rating"), 4);
        return logs.addLogEntry(entry);
    }
    return -1;
}

int firstFileId(const QList<Quarn::ClipData>& clips)
{
    for (const Quarn::ClipData& clip : clips)
        for (const Quarn::FileLocationData& file : clip.fileLocations())
            if (file.fileID() > 0)
                return file.fileID();
    return -1;
}

} // namespace Testing::DemoProjectRecords
