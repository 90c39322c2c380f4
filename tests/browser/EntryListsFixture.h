#pragma once

#include "archive/restore/VaulkJob.h"
#include "assets/asset/AssetPtr.h"
#include "media/time/Timecode.h"
#include "records/clip/ClipData.h"
#include "records/file/BackupLocationData.h"
#include "testing/services/StandInMetadataClient.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMimeData>
#include <QtCore/QStringList>

#include <memory>

class QAbstractItemModel;
class QAbstractItemModelTester;

namespace EntryListsTest {

// 25 frames a second.
Media::Timecode entryTc(int hours, int minutes, int seconds, int frames);

// A clip record of video from 10:00:00:00, 250 frames long, named "clip<id>", whose file lies on the
// media space (none for an empty name), is archived or not, and has the backups.
Quarn::ClipData entryClipRecord(int clipId, const QString& mediaSpace = QString(), bool archived = true,
                                const QList<Quarn::BackupLocationData>& backups = {},
                                const Media::FrameRate& rate = Media::FrameRate(25, 1, false));
Quarn::BackupLocationData entryBackup(int id, int type, const QDateTime& when, const QStringList& tapes = {});

// The stand-in metadata service and the asset register, with a stored sequence 50 held by "ann" (the
// current user) whose entries "entry 11", "entry 12" ... are clips 1, 2 ... from 10:00:00:00 for the
// given lengths, and live clips 21 to 26 ("clip21" ...) at the same rate beside clip 27 at 30 fps.
// Main thread.
class EntryFixture
{
public:
    explicit EntryFixture(const QList<int>& lengths = {100, 50, 75, 25});
    ~EntryFixture();
    EntryFixture(const EntryFixture&) = delete;
    EntryFixture& operator=(const EntryFixture&) = delete;

    Quarn::SequencePtr sequence() const { return m_sequence; }
    Quarn::ClipPtr clip(int clipId) const;
    Quarn::ImagePtr image(int essenceId);
    Quarn::FilePtr file(int fileId);

    Testing::StandInMetadataClient client;

private:
    QList<Quarn::ClipPtr> m_clips;
    QList<Quarn::ImagePtr> m_images;
    QList<Quarn::FilePtr> m_files;
    Quarn::SequencePtr m_sequence;
};

// QAbstractItemModelTester over a model for as long as this lives, its complaints collected. The one
// about the row that follows an inserted or removed row is left out: the entry models number their
// rows in the first column, so that value moves by design. Main thread; one at a time.
class CheckedModel
{
public:
    explicit CheckedModel(QAbstractItemModel* model);
    ~CheckedModel();
    CheckedModel(const CheckedModel&) = delete;
    CheckedModel& operator=(const CheckedModel&) = delete;

    // What the last tester complained about, also after it is gone; cleared by the next one.
    static QStringList complaints();

private:
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// The entry names of a sequence or job model, in row order (column 2 or 3).
QStringList entryRowNames(const QAbstractItemModel& model, int nameColumn);

// Drop payloads, as the other lists write them.
QMimeData* entryClipIdDrop(const QList<int>& ids);
QMimeData* entryIdDrop(const QString& format, const QList<int>& ids);
QMimeData* entryClipMarkDrop(int clipId, const Media::Timecode& in, const Media::Timecode& out);
QMimeData* entryLogEntryDrop(int clipId, const Media::Timecode& in, const Media::Timecode& out, const QString& name);

} // namespace EntryListsTest
