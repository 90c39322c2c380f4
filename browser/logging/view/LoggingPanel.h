#pragma once

#include "assetio/LogMerge.h"
#include "assetio/sidecar/ImportedMetaData.h"
#include "assets/asset/AssetPtr.h"
#include "logentries/list/LogList.h"
#include "records/log/BaseMarker.h"
#include "records/log/LogEntryData.h"
#include "widgets/general/AbstractRefreshInterface.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtCore/QList>

#include <memory>

class PreviewInterface;
class QTableView;
class QWidget;

namespace Logging {

class LogDataProviderInterface;
class LoggingModel;
class LoggingModelItemDelegate;
class LoggingSortModel;

// The process-wide log list: a table of the log entries of the previewed sequence (or of several
// sequences), built into a page of its own that the main window shows. The undoable log commands change
// entries only through the LogList operations; the main window, the timeline and the asset views
// select and navigate through them. The context menu imports and exports, a dropped file is imported,
// Delete removes the selected entries, all as undoable steps. The header's order, widths and sort
// column are kept in "logging/header-state". Main thread; made once and never freed.
class Panel : public LogList, public AbstractTextZoomInterface, public AbstractRefreshInterface
{
    Q_OBJECT

public:
    // Makes the table in a page of its own and makes the panel the current log list, through which the
    // commands, the timeline and the main window reach it.
    explicit Panel(QObject* parent = nullptr);
    ~Panel() override;
    // The current log list when it is the logging panel (LogList::current, typed); null before one is made.
    static Panel* current();
    // The page the table is built into ("LoggingPanel"), which the panel owns: a window adopts it and
    // hands it back when it closes, so that it outlives any one window. The main window's text zoom and
    // refresh reach the panel through it.
    QWidget* page() const;

    int entryCount() const override;
    LogListEntry entryAt(int row) const override;
    LogListEntry entry(int id) const override;
    LogListEntryList selectedEntries() const override;
    int selectedRow() const override;
    void selectEntry(int id) override;
    void setHighlightedEntry(int dbId) override;
    int highlightedEntry() const override;
    void selectEntryByDatabaseID(int dbId) override;
    void selectPrevious() override;
    void selectNext(bool noNewEntry) override;
    int addEntry(const LogListEntry& entry, int id) override;
    bool removeEntry(int id) override;
    int removeSelectedEntry() override;
    void setInTime(const Media::Timecode& time, int id, bool keepThumbnail) override;
    void setMarkTime(const Media::Timecode& time, int id) override;
    void setOutTime(const Media::Timecode& time, int id, bool keepImage) override;
    void setName(const QString& name, int id) override;
    void setComment(const QString& comment, int id) override;
    void setRating(int rating, int id) override;
    void setThumbnail(const QImage& image, int id) override;
    void setEvent(const QString& event, int id) override;
    void setColor(const QColor& colour, int id) override;
    void setTemplate(int templateId) override;
    void setCustomData(const QString& key, const QVariant& value, int id) override;
    QVariant customData(const QString& key, int id) const override;
    void setCarriedField(const QString& key, bool on) override;
    bool isCarriedField(const QString& key) const override;
    void editComment() override;
    bool isListVisible() const override;

    // The entry of the single selected row; an empty entry when there is none.
    LogListEntry currentEntry() const;
    void selectPreviousRow();
    void selectNextRow();
    // Starts editing the selected row's cell in the column, when the table is shown and writable.
    void editColumn(int column);

    bool increaseTextSize() override;
    bool decreaseTextSize() override;

    // Hides or shows a column; hidden columns stay hidden over model resets.
    void setColumnVisible(int column, bool visible);
    // Restores the header from "logging/header-state" as read at construction, without writing it back.
    void restoreHeaderState();
    // Not owned; the model reads and writes through it.
    void setLogDataProvider(LogDataProviderInterface* provider);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    Quarn::SequencePtr sequence() const;
    // Applies the sequence again when it is valid; true.
    bool refresh() override;

    // Records read elsewhere (a sidecar), merged with the existing entries and added as one undoable
    // step; with replaceExisting an entry of the same in and out times is updated instead. Nothing
    // happens while read-only or without a current sequence.
    void importLogEntries(const QList<Quarn::LogEntryData>& records, const LogImportOptions& options);
    void importMarkers(const QList<Quarn::BaseMarker>& markers, const LogImportOptions& options);
    // A sidecar's log entries and markers, read for the item the panel shows: each kind is one undoable
    // step, its times absolute, an entry of the same in and out times updated.
    void importMetaData(const AssetIO::ImportedMetaData& imported);
    // Opens the import dialog, preset to the file when one is given.
    void importFromFile(const QString& filePath);

    QTableView* tableView() const;
    LoggingModel* model() const;
    LoggingSortModel* sortModel() const;
    LoggingModelItemDelegate* delegate() const;

public slots:
    void setSequence(const Quarn::SequencePtr& sequence);
    void setSequences(const Quarn::SequencePtrList& sequences);
    void setInterface(PreviewInterface* preview);

signals:
    void entryAdded(Logging::LogListEntry* entry);
    void aboutToReset();
    void loadItem();

private:
    class PanelPrivate;
    PanelPrivate* d;
};

} // namespace Logging
