#pragma once

#include "assets/asset/Field.h"
#include "assets/sequence/SequenceEntry.h"
#include "records/sequence/SequenceData.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QReadWriteLock>
#include <QtCore/QSet>

#include <atomic>

namespace Quarn {

class Sequence;

// The state of a live sequence. The entry list and the removed ids are guarded by the read-write
// lock; the record and the plain members by the state lock, since the main thread edits them while
// the update thread synchronises. No operation holds the state lock while it talks to a server.
class SequenceImpl : public QObject
{
    Q_OBJECT

public:
    SequenceImpl(Sequence* owner, int kind);
    ~SequenceImpl() override;

    Sequence* owner;
    const int kind;
    int logId = -1;
    QList<int> logIds;
    std::atomic<bool> resyncNeeded{false};
    std::atomic<bool> removed{false};

    mutable QMutex stateLock;
    SequenceData data;
    QString projectName;
    bool readOnly = false;
    QString ownerName;
    int ownership = 0;
    // The server refused the sequence's own record for good: nothing of it is sent until the reload that
    // follows has brought the server's record back.
    bool recordRefused = false;
    Media::Timecode trimIn;
    Media::Timecode trimOut;

    mutable QReadWriteLock lock;
    QList<SequenceEntry> entries;
    QSet<int> removedEntryIds;

    // Call with the read or write lock held.
    int indexOfKeyLocked(int key) const;
    Media::TimecodePeriod entryPeriodLocked(int position) const;
    // The rate the sequence counts in: that of the first entry with pictures, else the first entry's.
    Media::FrameRate rateLocked() const;
    // The entry's length in frames of `rate`, the sequence's (its real duration); its own count when
    // the rates agree.
    qint64 lengthLocked(const SequenceEntry& entry, const Media::FrameRate& rate) const;
    // Applies the ownership rule for an owner name; with the state lock held.
    void applyOwnerLocked(const QString& name);

    bool sync();
    // The reload; false (nothing changed, the reload stays pending) when the service did not answer.
    bool syncSequenceFromDatabase(QString* oldName, QString* newName);

public slots:
    void onMetaDataChanged(Quarn::Field f);
};

} // namespace Quarn
