#pragma once

#include "browser/logging/LogDataProviderInterface.h"

#include <memory>

namespace Logging {

// The log data provider over the metadata service: log entries of captures at "/log_entries", the
// entries of a stored sequence as its markers at "/sequence_markers". An entry is written where it was
// read: the provider remembers which of its entries are markers, so a marker's id never reaches
// "/log_entries". Every call blocks until the service has answered; emits none of the signals. Its writer
// (offThreadWriter) does the same writes from any thread, so the model's flush runs off the window's thread.
// The edits kept from an earlier run, or from entries that left the list unsent, are sent off the window's
// thread once the window is up and then every 30 s.
class QuarnLogDataProvider : public LogDataProviderInterface
{
    Q_OBJECT

public:
    explicit QuarnLogDataProvider(QObject* parent = nullptr);
    ~QuarnLogDataProvider() override;

    void setFrameRate(const Media::FrameRate& rate) override;
    void setCustomColumns(const QList<CustomColumn>& columns) override;
    void setSequences(const Quarn::SequencePtrList& sequences) override;
    std::vector<std::unique_ptr<Logging::LogListEntry>> fetchEntries(Quarn::Sequence::Kind kind, int id) override;
    std::unique_ptr<Logging::LogListEntry> fetchEntry(int sequenceType, int dbId, bool withCustomValues) override;
    void adoptEntry(const Logging::LogListEntry& entry, int sequenceType, int id) override;
    // True for every entry.
    bool canCreate(const Logging::LogListEntry& entry) override;
    void createEntry(Logging::LogListEntry& entry) override;
    void updateEntry(Logging::LogListEntry& entry) override;
    void deleteEntry(const Logging::LogListEntry& entry) override;
    // False: the model collects changes and writes them on its timer.
    bool flushesImmediately() const override;
    std::shared_ptr<Logging::LogWriter> offThreadWriter() override;
    // Keeps the log entries' unwritten edits in the user's data folder (UnsentLogEntries), sent from there
    // when the service answers again; markers are not kept.
    void keepUnsent(const QList<const Logging::LogListEntry*>& entries) override;
    // Markers are not kept.
    void keepDeletes(const QList<Logging::LogListEntry>& entries) override;

    Media::FrameRate frameRate() const;
    QList<CustomColumn> customColumns() const;
    // Whether the entry with that local id is a stored sequence's marker.
    bool isMarkerEntry(int localId) const;

private:
    class QuarnLogDataProviderPrivate;
    std::unique_ptr<QuarnLogDataProviderPrivate> d;
};

} // namespace Logging
