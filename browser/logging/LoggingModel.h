#pragma once

#include "assets/asset/AssetPtr.h"
#include "logentries/list/LogListEntry.h"
#include "services/columns/CustomColumn.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <memory>

class PreviewInterface;

namespace Logging {

class LogDataProviderInterface;

// The table behind the log panel: one row per log list entry of the shown sequences, twelve fixed
// columns and one per custom field of the current template that extends log entries. It owns its
// entries, reads and writes them through a provider, writes local edits on a 2000 ms flush and follows
// the changes other clients announce through the marker register. With a provider that writes off the
// window's thread the flush runs there, one at a time, and the edits go on while it waits.
class LoggingModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Roles {
        LocalIdRole = Qt::UserRole + 1,
        OrderKeyRole = Qt::UserRole + 2,
        RatingColorRole = Qt::UserRole + 3,
        RatingRole = Qt::UserRole + 4,
        StatusFlagsRole = Qt::UserRole + 12,
    };
    enum Column {
        NumberColumn = 0,
        IdColumn = 1,
        ThumbColumn = 2,
        ColorColumn = 3,
        NameColumn = 4,
        InColumn = 5,
        OutColumn = 6,
        MarkColumn = 7,
        CommentColumn = 8,
        RatingColumn = 9,
        UserColumn = 10,
        EventColumn = 11,
        FirstCustomColumn = 12,
    };

    // The formats a clip-mark drop may carry before it is refused: a picture above this many pixels a
    // side is not read.
    static constexpr int maxDroppedPictureSide = 4096;

    explicit LoggingModel(QObject* parent = nullptr);
    // Flushes first unless a flush still waits on its service; what is not written goes to the provider to
    // keep, and entries still unwritten are logged.
    ~LoggingModel() override;

    // Whether a model's flush still waits on its service, or entries that left a list wait to be written.
    static bool writesPending();
    // The program ends: every model hands what it has not written to its provider to keep, at once, and
    // writes nothing more.
    static void keepUnwritten();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends a new entry made from the entry's values; its local id, -1 while read-only.
    int insertRows(const LogListEntry& entry, int id);
    bool removeEntry(int id);
    void setDataProvider(LogDataProviderInterface* provider);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // Milliseconds between flushes.
    void setFlushInterval(int intervalMs);
    // Writes the changes now; with a provider that writes off the window's thread the writes go on after
    // the call returns (after the running flush, when one runs), and flushed() tells when their answers are in.
    void flush();
    LogListEntry* entryAt(const QModelIndex& index) const;
    LogListEntry* entryById(int id) const;
    QModelIndex indexForId(int id, int column) const;
    QModelIndex indexForDbId(int dbId, int column) const;
    QModelIndex indexForRange(const Media::Timecode& in, const Media::Timecode& out) const;
    QList<Quarn::LogEntryData> logEntryRecords(int captureId) const;
    int columnForCustomKey(const QString& key) const;
    void refreshEntry(int id);
    CustomColumn customData(const QModelIndex& index) const;
    void initializeValues(LogListEntry* entry) const;
    Quarn::SequencePtrList sequences() const;

public slots:
    void setSequences(const Quarn::SequencePtrList& sequences);
    void setPreviewInterface(PreviewInterface* preview);

signals:
    void entryAdded(Logging::LogListEntry* entry);
    void entryFetched(Logging::LogListEntry* entry);
    void selectEntryUI(Logging::LogListEntry* entry);
    void loadEntry();
    void filesDropped(QList<QUrl> files);
    void remoteLogEntryChangeStart();
    void remoteLogEntryChangeEnd();
    // An edit the entry cannot take (a time outside its clip, an In after its Out), in words for the user.
    void editRefused(const QString& text);
    // A flush ended: its answers are in the entries (at once when it had nothing to write).
    void flushed();

private:
    class LoggingModelPrivate;
    LoggingModelPrivate* d;
};

} // namespace Logging
