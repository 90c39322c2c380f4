#pragma once

#include "assets/asset/AssetPtr.h"
#include "interchange/dragout/DragHelpers.h"
#include "records/clip/ClipData.h"
#include "records/log/LogEntryData.h"
#include "testing/TemporaryFolder.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInInterchange.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

// Media made by ffmpeg on a media space of the test's own, clips of it registered in MariaDB
// (testing/sql/24-corvanel-dragout.sql) and live in the asset register, one log entry of their capture,
// and the metadata stand-in with the interchange routes, as the drag-out code meets them.
namespace DragOutSupport {

// What ffprobe says of one media file.
struct Probe
{
    QString path;
    int frames = 0;
    Media::FrameRate rate;
    Media::Timecode start;
    int width = 0;
    int height = 0;
    int channels = 0;
};

class Fixture
{
public:
    Fixture();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // Empty when the fixture is usable; else why not.
    QString problem() const { return m_problem; }
    bool hasDatabase() const { return m_database; }

    // The live clips by name: "prores", "dnxhd", "op1a", "opatom", "wav", "p2" (OP-Atom below
    // CONTENTS/VIDEO), each twin "<name>-b" (same media, another source, not in the database), and the
    // chunks "chunk-0", "chunk-1", "single", "split-0", "split-1".
    Quarn::ClipPtr clip(const QString& name) const;
    Quarn::ClipData record(const QString& name) const { return m_records.value(name); }
    // The media file of a clip name ("prores-b" has prores's).
    Probe probe(const QString& name) const;
    // Log entries of the capture, answered by the stand-in.
    void serveLogEntries(int captureId, const QList<Quarn::LogEntryData>& entries);
    // GET "/sequences/<id>" answers a record naming the stored AAF resource; the files service serves
    // the resources given.
    void serveStoredSequence(int sequenceId, const QString& aafName, const QMap<QString, QByteArray>& resources);
    // A live stored sequence of entries (clip name, in, out offsets in frames from the clip start,
    // database entry id).
    struct Entry
    {
        QString clip;
        int in = 0;
        int out = 0;
        int entryId = 0;
    };
    // With an AAF resource name, the sequence carries stored AAF data.
    Quarn::SequencePtr sequence(int sequenceId, const QString& name, const QList<Entry>& entries,
                                const QString& aaf = QString());
    // The sequence markers handed out for every sequence, until the fixture ends.
    void setMarkers(const QList<DragOut::SequenceMarkerItem>& markers);

    Testing::StandInMetadataService standIn;
    Testing::StandInInterchange interchange{standIn};
    QString mediaFolder() const;
    QString workFolder() const { return m_folder.path(); }

private:
    void addClip(const QString& name, int clipId, const QString& file, const QString& audioFile, const FileType& type,
                 int chunkGroup, const QString& source, int captureId);

    Testing::TemporaryFolder m_folder;
    QString m_problem;
    bool m_database = false;
    QHash<QString, Probe> m_probes;
    QHash<QString, Quarn::ClipData> m_records;
    QHash<QString, Quarn::ClipPtr> m_clips;
    QHash<QString, QString> m_mediaOf;
    QList<DragOut::SequenceMarkerItem> m_markers;
    std::function<void(int)> m_previousSleep;
    std::optional<Testing::ServicePlacement> m_metadataPlacement;
    std::optional<Testing::ServicePlacement> m_filesPlacement;
};

// The frame count of a timecode.
inline int frameOf(const Media::Timecode& time)
{
    return int(time.toFrameCount());
}

} // namespace DragOutSupport
