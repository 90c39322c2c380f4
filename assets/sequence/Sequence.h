#pragma once

#include "assets/asset/Asset.h"
#include "assets/sequence/SequenceEntry.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "media/time/TimecodePeriod.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStringList>

namespace Quarn {

class SequenceData;
class SequenceImpl;

// The live object of one sequence: an ordered list of clip ranges kept under a read-write lock,
// with the timeline arithmetic from sequence time to clip time. A stored sequence (kind 2) is kept
// in step with the metadata service by its update step. Signals are emitted after the lock is
// released, with copies of the entries concerned.
class Sequence : public Asset
{
    Q_OBJECT

public:
    enum Kind { CaptureSequence = 1, StoredSequence = 2, LogSequence = 3 };

    // Adds the clips from start to end; kind 1 takes the first clip's capture id.
    Sequence(const QList<Quarn::ClipPtr>& clips, int kind);
    // Kind 2 loads itself on its first synchronisation; kind 1 reads the capture's clips.
    Sequence(int kind, int id);
    ~Sequence() override;

    // The register's lookup or create; with mode 1 a new sequence is loaded at once on this thread.
    static Quarn::SequencePtr sequenceForId(int id, int mode);

    GenerateResult generate() override;
    // Reloads a capture sequence's clips; marks a stored sequence for reloading.
    void requestGenerate(bool toHead = false) override;
    bool isValid() const override;
    void invalidate() override;
    QString description() const override;
    QString displayName() const override;
    QImage thumbnail() override;
    void setThumbnail(const QImage& image, int source) override;
    const AssetData& assetData() const override;
    AssetData& assetData() override;
    int statusFlags() const override;
    bool update() override;

    int type() const;
    int sequenceId() const;
    int logID() const;
    QList<int> logIds() const;
    int projectId() const;
    QString projectName() const;
    bool hasAaf() const;
    bool isReadOnly() const;
    int ownership() const;
    QString owner() const;
    Quarn::SequenceData data() const;

    int entryCount() const;
    QList<Quarn::SequenceEntry> entries() const;
    Quarn::SequenceEntry entryAt(int index) const;
    Quarn::SequenceEntry entryForKey(int key) const;
    Quarn::SequenceEntry entryForDatabaseId(int id) const;
    int indexOf(const Quarn::SequenceEntry& entry) const;
    QSet<int> removedEntryIds() const;

    // The rate of the first entry with pictures, else of the first entry: an audio-only entry's
    // hundredths do not set the pace. Entries of another rate count their real duration in it.
    Media::FrameRate frameRate() const;
    // Frames of `to` that last as long as `frames` of `from`, rounded to the nearest; unchanged when
    // either rate is null or both are equal.
    static qint64 framesInRate(qint64 frames, const Media::FrameRate& from, const Media::FrameRate& to);
    Media::Timecode startTimecode() const;
    Media::Timecode endTimecode() const;
    // The timeline period of the entry at the position, counted from 0.
    Media::TimecodePeriod entryPeriod(int position) const;
    Media::Timecode sequenceTime(const Quarn::SequenceEntry& entry, const Media::Timecode& time) const;
    Quarn::SequenceEntry findTimeInSequence(const Media::Timecode& time, Media::Timecode* sourceTime) const;

    QString baseName() const;
    QString thumbnailPath() const;
    Media::Timecode trimIn() const;
    Media::Timecode trimOut() const;
    bool isMediaAvailable(QStringList* missing = nullptr) const;
    bool hasSingleWrapper(QSet<int>* wrappers = nullptr) const;
    bool hasSingleFrameRate(QList<Media::FrameRate>* rates = nullptr) const;
    bool canAddClip(const Quarn::ClipPtr& clip, bool ignoreContainer, QString* message) const;

    int addEntry(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out, int pos);
    int addEntry(const Quarn::SequenceEntry& entry, int pos);
    bool removeEntry(const Quarn::SequenceEntry& entry);
    bool moveEntry(const Quarn::SequenceEntry& entry, int newPos);
    bool setEntryIn(const Quarn::SequenceEntry& entry, const Media::Timecode& time, bool setFrame);
    bool setEntryOut(const Quarn::SequenceEntry& entry, const Media::Timecode& time, bool setFrame);
    void setEntryComment(const Quarn::SequenceEntry& entry, const QString& comment);
    void setEntryName(const Quarn::SequenceEntry& entry, const QString& name);
    void setEntryThumbnail(const Quarn::SequenceEntry& entry, const QImage& image);
    // With push false the new name stays local.
    void setName(const QString& name, bool push);
    void setOwner(const QString& owner);
    void setProjectName(const QString& name);
    void setTrimIn(const Media::Timecode& time);
    void setTrimOut(const Media::Timecode& time);
    void requestResync();
    bool resyncNeeded() const;
    // Whether the server keeps the sequence's own record: it has not refused it for good (a permanent
    // error ends the sending of its edits, as for an entry).
    bool isRecordStored() const;

    // One synchronisation step with the metadata service; the update step runs it.
    bool sync();
    // Deletes the stored sequence on the server; the sequence is invalid for good afterwards.
    bool removeFromDatabase();

signals:
    void validChanged(bool valid);
    void entriesChanged();
    void entryAdded(Quarn::SequenceEntry entry, int pos);
    void entryRemoved(Quarn::SequenceEntry entry, int pos);
    void entryMoved(Quarn::SequenceEntry entry, int old_pos, int new_pos);
    void entryChanged(Quarn::SequenceEntry entry);
    void entryInChanged(Quarn::SequenceEntry entry, bool setFrame);
    void entryOutChanged(Quarn::SequenceEntry entry, bool setFrame);
    void timeAdded(Media::TimecodePeriod period);
    void timeRemoved(Media::TimecodePeriod period);
    void timeMoved(Media::TimecodePeriod from, Media::TimecodePeriod to);
    void nameChanged(QString name);
    void thumbnailChanged(QImage name);
    void readOnlyChanged(bool readOnly);

private:
    friend class AssetRegister;
    friend class SequenceImpl;
    enum class Registration { Self, ByRegister };
    Sequence(int kind, int id, Registration registration);
    void registerSelf();
    void connectClip(const Quarn::ClipPtr& clip);
    enum class EntryEdge { In, Out };
    // The one body of setEntryIn and setEntryOut: the checks, the stored time and the signals are
    // those of the edge.
    bool setEntryEdge(const Quarn::SequenceEntry& entry, const Media::Timecode& time, bool setFrame, EntryEdge edge);

    SequenceImpl* d = nullptr;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::SequencePtr)
Q_DECLARE_METATYPE(Quarn::SequencePtrList)
