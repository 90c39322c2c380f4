#pragma once

#include "assetio/LogMerge.h"
#include "assets/asset/AssetPtr.h"
#include "logentries/markers/MarkerList.h"
#include "records/log/BaseMarker.h"
#include "widgets/general/AbstractRefreshInterface.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtCore/QList>

#include <memory>

class QTableView;
class QWidget;

namespace Markers {

class MarkersModel;
class MarkersSortModel;

// The process-wide marker list of the main window: a table of the markers of the previewed sequence
// or clip, built into a page of its own that the main window shows. The undo commands, the timeline and the main
// window drive it through MarkerList; Delete removes the selected markers as undoable steps, the
// context menu and dropped files import and export markers. Markers that cannot be stored (those of
// clips and log sequences) and those of a sequence held by another user are shown read-only, with a
// line saying why. Made, it is the current marker list (MarkerList::current). Main thread.
class Panel : public MarkerList, public AbstractTextZoomInterface, public AbstractRefreshInterface
{
    Q_OBJECT

public:
    // Makes the table in a page of its own and makes the panel the current marker list.
    Panel();
    ~Panel() override;
    // The current marker list when it is the markers panel (MarkerList::current, typed); null before
    // one is made.
    static Panel* current();
    // The page the table is built into ("MarkersPanel"), which the panel owns: a window adopts it and
    // hands it back when it closes, so that it outlives any one window. The main window's text zoom and
    // refresh reach the panel through it.
    QWidget* page() const;

    int addEntry(const Markers::MarkerListEntry& entry, int id) override;
    bool removeEntry(int id) override;
    int removeSelectedEntry() override;
    Markers::MarkerListEntryList selectedEntries() const override;
    void selectEntry(int id) override;
    void selectEntryByDatabaseId(int databaseId) override;
    void selectPreviousEntry() override;
    void selectNextEntry() override;
    int entryCount() const override;
    Markers::MarkerListEntry entryAt(int row) const override;
    Markers::MarkerListEntry entry(int id) const override;
    void setTime(const Media::Timecode& time, int id) override;
    void setComment(const QString& comment, int id) override;
    void setColour(const QColor& colour, int id) override;
    void templateChanged(int templateId) override;
    void editSelectedComment() override;
    bool isShown() const override;

    // Reloads the markers when the sequence was valid; true.
    bool refresh() override;

    // Adds the markers read from a file as one undoable step, after the merge with the existing ones;
    // with replaceExisting a marker at the time of an existing one updates that one. Selects the
    // imported rows.
    void importMarkers(const QList<Quarn::OldCaptureMarker>& read, const LogImportOptions& options);

    bool isReadOnly() const;
    Quarn::SequencePtr sequence() const;
    QTableView* tableView() const;
    MarkersModel* model() const;
    MarkersSortModel* sortModel() const;

public slots:
    void setSequence(const Quarn::SequencePtr& sequence);

private:
    class PanelPrivate;
    std::unique_ptr<PanelPrivate> d;
};

} // namespace Markers
