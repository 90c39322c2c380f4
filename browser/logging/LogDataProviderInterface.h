#pragma once

#include "assets/asset/AssetPtr.h"
#include "assets/sequence/Sequence.h"
#include "logentries/list/LogListEntry.h"
#include "media/time/FrameRate.h"
#include "services/columns/CustomColumn.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <vector>

namespace Logging {

// What writes a provider's entries off the window's thread: any thread may use it, one call at a time,
// and it outlives the provider as long as someone holds it. Its calls are the provider's own.
class LogWriter
{
public:
    virtual ~LogWriter();
    virtual void createEntry(Logging::LogListEntry& entry) = 0;
    virtual void updateEntry(Logging::LogListEntry& entry) = 0;
    virtual void deleteEntry(const Logging::LogListEntry& entry) = 0;
    // The service it writes to, as the window names it when it does not answer ("metadata").
    virtual QString serviceName() const = 0;
};

// How the log model reads and writes its rows: it never talks to the servers itself. Entries handed
// over as pointers belong to the receiver. A sequence type is that of the shown sequence, a
// Quarn::Sequence::Kind: for a stored sequence the id is its sequence id and the entries are its
// markers; any other type names a capture id.
class LogDataProviderInterface : public QObject
{
    Q_OBJECT

public:
    explicit LogDataProviderInterface(QObject* parent = nullptr);
    ~LogDataProviderInterface() override;

public slots:
    virtual void setFrameRate(const Media::FrameRate& rate);
    virtual void setCustomColumns(const QList<CustomColumn>& columns) = 0;
    // The sequences the model shows; a provider that writes a stored sequence's markers needs their
    // entries to place a marker. The default keeps nothing.
    virtual void setSequences(const Quarn::SequencePtrList& sequences);
    // The stored entries of the shown sequence, which the model then owns: for a stored sequence
    // (Quarn::Sequence::StoredSequence) the id is its sequence id and the entries are its markers; for
    // a capture or a log sequence the id is a capture id and the entries are that capture's log entries.
    virtual std::vector<std::unique_ptr<Logging::LogListEntry>> fetchEntries(Quarn::Sequence::Kind kind, int id) = 0;
    // Null when the source has no such entry.
    virtual std::unique_ptr<Logging::LogListEntry> fetchEntry(int sequenceType, int dbId, bool withCustomValues);
    // A new entry the model made for a sequence of that type and id, before it is first created; the
    // default does nothing.
    virtual void adoptEntry(const Logging::LogListEntry& entry, int sequenceType, int id);
    virtual bool canCreate(const Logging::LogListEntry& entry) = 0;
    // Creates the records of the entry still without an id; a failed one keeps -1.
    virtual void createEntry(Logging::LogListEntry& entry) = 0;
    // Writes the marked fields of every record; a failed one keeps its marks.
    virtual void updateEntry(Logging::LogListEntry& entry) = 0;
    // Deletes the stored records of a removed entry.
    virtual void deleteEntry(const Logging::LogListEntry& entry) = 0;
    // True when the model must write every change at once instead of on its timer.
    virtual bool flushesImmediately() const = 0;
    // Where the model's timed flush writes, off the window's thread, on copies of the entries it then
    // takes back; null (the default) when the flush writes through this provider on the window's thread.
    virtual std::shared_ptr<LogWriter> offThreadWriter();
    // Entries about to leave the model (its sequences changed, it goes) that are not stored or hold
    // changes not written: a provider that can keeps them to write later. The default drops them.
    virtual void keepUnsent(const QList<const Logging::LogListEntry*>& entries);
    // Removed entries whose stored records were not deleted yet, as the program ends: a provider that can
    // keeps their deletes. The default drops them.
    virtual void keepDeletes(const QList<Logging::LogListEntry>& entries);

signals:
    void entryAdded(Logging::LogListEntry* entry);
    void entryFetched(Logging::LogListEntry* entry);
    void entryEdited(Logging::LogListEntry* entry);
    void entryDeleted(int dbId);
};

} // namespace Logging
