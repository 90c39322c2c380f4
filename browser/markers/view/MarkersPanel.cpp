/*
 * Shows a sequence's markers in a sortable table and carries out the operations on them: adding,
 * removing, editing, stepping by time, importing and exporting. Data runs from MarkersModel
 * through MarkersSortModel to the table, so selections and row arguments count sorted rows, while
 * the model's entryAt wants a source index; ids connect the two. PanelPrivate holds the widgets
 * and state and answers their signals. setSequence must give a valid sequence before markers can
 * be added, set or imported. The Delete key and imports go through the undo stack, whereas
 * addEntry and removeEntry act on the model directly.
 */
#include "browser/markers/view/MarkersPanel.h"

#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/view/LoggingImportDialog.h"
#include "browser/markers/MarkersModel.h"
#include "browser/markers/MarkersSortModel.h"
#include "browser/markers/view/MarkersModelItemDelegate.h"
#include "browser/metadata/MetaDataExportDialog.h"
#include "logentries/markers/MarkerDefaults.h"
#include "logentries/undo/QuarnCmdAddSequenceMarker.h"
#include "logentries/undo/QuarnCmdRemoveSequenceMarker.h"
#include "logentries/undo/QuarnCmdUpdateSequenceMarker.h"
#include "logentries/undo/QuarnSignals.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "media/time/TimecodePeriod.h"
#include "records/log/LogEntryData.h"
#include "widgets/general/PanelPage.h"
#include "widgets/splash/SplashScreen.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace Markers {

class Panel::PanelPrivate : public QObject
{
    Q_OBJECT

public:
    explicit PanelPrivate(Panel* panel)
        : q(panel)
    {}

    void build(QWidget* page);
    // The sorted row of the marker; -1 when it has none.
    int sortedRowOf(int id) const;
    void selectSortedRow(int row);
    // The single selected sorted row; -1 with none or several.
    int singleSelectedRow() const;
    QList<int> selectedIds() const;
    // Asks the sequence itself, while sequenceValid keeps the state last handled, against which
    // onSequenceValidChanged compares.
    bool hasValidSequence() const { return sequence && sequence->isValid(); }
    void selectNeighbour(int direction);
    void setCell(int column, const QVariant& value, int id);
    void updateReadOnlyNotice();

public slots:
    void onDeleteShortcutActivated();
    void onModelSelectionChanged();
    void onDoubleClicked(const QModelIndex& index);
    void onSequenceValidChanged(bool b);
    void onTemplateChanged();
    void onCustomContextMenuRequested(const QPoint& pt);
    void onFilesDropped(const QList<QUrl>& urls);
    void doImport(const QString& filePath);
    void onExport();

public:
    Panel* q;
    // Owned: deleted with the panel unless a window that adopted it went first.
    QPointer<QWidget> page;
    QVBoxLayout* layout = nullptr;
    QLabel* readOnlyNotice = nullptr;
    QTableView* table = nullptr;
    MarkersModel* model = nullptr;
    MarkersSortModel* sortModel = nullptr;
    Quarn::SequencePtr sequence;
    bool sequenceValid = false;
    bool importing = false;
    QList<int> importIds;
};

void Panel::PanelPrivate::build(QWidget* p)
{
    page = p;
    page->setObjectName(QStringLiteral("MarkersPanel"));
    page->resize(216, 408);
    layout = new QVBoxLayout(page);
    layout->setObjectName(QStringLiteral("vboxLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // Says why the markers cannot be edited, so no edit is tried and lost.
    readOnlyNotice = new QLabel(page);
    readOnlyNotice->setObjectName(QStringLiteral("readOnlyNotice"));
    readOnlyNotice->setWordWrap(true);
    readOnlyNotice->setMargin(4);
    readOnlyNotice->hide();
    layout->addWidget(readOnlyNotice);
    table = new QTableView(page);
    table->setObjectName(QStringLiteral("loggingTableView"));
    table->setAccessibleName(Panel::tr("Markers"));
    layout->addWidget(table);
    QMetaObject::connectSlotsByName(page);

    model = new MarkersModel(q);
    sortModel = new MarkersSortModel(q);
    sortModel->setDynamicSortFilter(true);
    sortModel->setSourceModel(model);
    table->setModel(sortModel);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                           | QAbstractItemView::EditKeyPressed);
    // The table must be the delegate's parent: setModelData takes the selected markers from
    // parent(), and without a view there an edit would reach the edited row only.
    table->setItemDelegate(new MarkersModelItemDelegate(table));
    table->setSortingEnabled(true);
    table->sortByColumn(MarkersModel::ColumnTime, Qt::AscendingOrder);
    table->setDragEnabled(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    // The header has sections only once the model is set, so this has to follow setModel.
    for (int section = 0; section < 3; ++section)
        table->horizontalHeader()->setSectionResizeMode(section, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setMinimumHeight(30);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(40);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setWordWrap(true);
    q->zoomWidget = table;

    auto* shortcut = new QShortcut(QKeySequence::Delete, table);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &PanelPrivate::onDeleteShortcutActivated);
    connect(table, &QTableView::doubleClicked, this, &PanelPrivate::onDoubleClicked);
    // The selection model comes from setModel above; another setModel call would bring a new one
    // and leave this connection behind.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PanelPrivate::onModelSelectionChanged);
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, this, &PanelPrivate::onTemplateChanged);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QTableView::customContextMenuRequested, this, &PanelPrivate::onCustomContextMenuRequested);
    connect(model, &MarkersModel::filesDropped, this, &PanelPrivate::onFilesDropped);
}

int Panel::PanelPrivate::sortedRowOf(int id) const
{
    const QModelIndex source = model->indexOfId(id);
    // Goes from id to source index to sorted row. A marker that the sort model does not show maps
    // to an invalid index, whose row is -1 as well.
    return source.isValid() ? sortModel->mapFromSource(source).row() : -1;
}

void Panel::PanelPrivate::selectSortedRow(int row)
{
    // A row outside the table, -1 included, gives an invalid index and leaves the selection as it
    // is, so callers may pass a row that no longer exists.
    const QModelIndex index = sortModel->index(row, 0);
    if (!index.isValid())
        return;
    QItemSelectionModel* selection = table->selectionModel();
    // Already current and selected: clearing and selecting again would only send selectionChanged,
    // and with it markersSelected, once more.
    if (selection->currentIndex().row() == row && selection->isRowSelected(row, QModelIndex()))
        return;
    selection->clearSelection();
    selection->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int Panel::PanelPrivate::singleSelectedRow() const
{
    // Several selected rows are answered like none, with a warning, because the result stands for
    // exactly one marker.
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    if (rows.size() > 1) {
        qCWarning(Browser::lcMarkers) << "MarkersPanel - multiple selected rows";
        return -1;
    }
    return rows.isEmpty() ? -1 : rows.first().row();
}

QList<int> Panel::PanelPrivate::selectedIds() const
{
    QList<int> ids;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        ids.append(model->entryAt(sortModel->mapToSource(index)).id);
    return ids;
}

// Looks for the nearest marker by time, not by row, so stepping does not depend on the sorted
// column. With the selected marker at frame count 100 and others at 40, 130 and 250, direction 1
// gives distances -60, 30 and 150 and picks 130; direction -1 turns them into 60, -30 and -150 and
// picks 40.
void Panel::PanelPrivate::selectNeighbour(int direction)
{
    if (!sequence)
        return;
    const int selectedRow = singleSelectedRow();
    const MarkerListEntry selected = selectedRow >= 0
        ? model->entryAt(sortModel->mapToSource(sortModel->index(selectedRow, 0)))
        : MarkerListEntry();
    const Media::Timecode start = sequence->startTimecode();
    const qint64 selectedFrames = Media::TimecodePeriod(start, selected.time).frameCount();
    int best = -1;
    qint64 bestDistance = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const MarkerListEntry other = model->entryAt(model->index(row, 0));
        if (other.id == selected.id)
            continue;
        const qint64 distance = (Media::TimecodePeriod(start, other.time).frameCount() - selectedFrames) * direction;
        // A distance of 0 is a marker at the same time and is passed over. Of two at equal
        // distance the one earlier in the model stays, as the comparison is strict.
        if (distance > 0 && (best < 0 || distance < bestDistance)) {
            best = other.id;
            bestDistance = distance;
        }
    }
    if (best >= 0) {
        const int row = sortedRowOf(best);
        if (row >= 0)
            selectSortedRow(row);
    }
}

void Panel::PanelPrivate::setCell(int column, const QVariant& value, int id)
{
    if (!hasValidSequence() || q->isReadOnly())
        return;
    const int row = id == -1 ? singleSelectedRow() : sortedRowOf(id);
    const QModelIndex cell = sortModel->index(row, column);
    if (!cell.isValid())
        return;
    // The id is kept before writing, because a new time can move the row when the table is sorted
    // by it: a marker edited in row 2 may end in row 5. Its row is looked up again afterwards so
    // that the selection follows the marker.
    const int markerId = model->entryAt(sortModel->mapToSource(cell)).id;
    sortModel->setData(cell, value, Qt::EditRole);
    const int after = sortedRowOf(markerId);
    if (after >= 0)
        selectSortedRow(after);
}

void Panel::PanelPrivate::updateReadOnlyNotice()
{
    // The reason comes from the model, so this must run after the model has taken the sequence; an
    // empty reason hides the notice.
    const QString reason = model->readOnlyReason();
    readOnlyNotice->setText(reason);
    readOnlyNotice->setVisible(!reason.isEmpty());
}

void Panel::PanelPrivate::onDeleteShortcutActivated()
{
    if (q->isReadOnly())
        return;
    // The ids are collected before the first removal, since each removal can shift the rows that a
    // list of row numbers would point to.
    const QList<int> ids = selectedIds();
    if (ids.isEmpty())
        return;
    QuarnUndoStack* stack = QuarnUndoStack::instance();
    // One macro makes removing, say, four markers a single undo step.
    if (ids.size() > 1)
        stack->beginMacro(tr("Remove Markers"));
    for (int id : ids)
        stack->push(new QuarnCmdRemoveSequenceMarker(id));
    if (ids.size() > 1)
        stack->endMacro();
}

void Panel::PanelPrivate::onModelSelectionChanged()
{
    emit q->markersSelected(q->selectedEntries());
}

void Panel::PanelPrivate::onDoubleClicked(const QModelIndex& index)
{
    Q_UNUSED(index)
    const MarkerListEntryList selected = q->selectedEntries();
    if (!selected.isEmpty())
        emit q->markerActivated(selected.first());
}

void Panel::PanelPrivate::onSequenceValidChanged(bool b)
{
    if (b == sequenceValid)
        return;
    sequenceValid = b;
    // The sort model gets the sequence ahead of the markers model, in the same order as in
    // setSequence.
    sortModel->setSequence(sequence);
    model->setSequence(sequence);
    updateReadOnlyNotice();
}

void Panel::PanelPrivate::onTemplateChanged()
{
    const int selectedRow = singleSelectedRow();
    const int sourceRow = selectedRow >= 0 ? sortModel->mapToSource(sortModel->index(selectedRow, 0)).row() : -1;
    sortModel->setSequence(sequence);
    model->setSequence(sequence);
    if (sourceRow >= 0)
        selectSortedRow(qMax(0, sourceRow));
}

void Panel::PanelPrivate::onCustomContextMenuRequested(const QPoint& pt)
{
    QMenu menu(table);
    menu.addAction(tr("Import..."), this, [this] { doImport(QString()); });
    menu.addAction(tr("Export..."), this, &PanelPrivate::onExport);
    menu.exec(table->viewport()->mapToGlobal(pt));
}

void Panel::PanelPrivate::onFilesDropped(const QList<QUrl>& urls)
{
    qCDebug(Browser::lcMarkers) << "files dropped:" << urls;
    if (sequence && urls.size() == 1 && urls.first().isLocalFile())
        doImport(urls.first().toLocalFile());
}

void Panel::PanelPrivate::doImport(const QString& filePath)
{
    const auto accepted = LoggingImportDialog::ask(LoggingImportDialog::Markers, filePath);
    if (!accepted)
        return;
    QList<Quarn::OldCaptureMarker> read;
    for (const Quarn::LogEntryData& record : accepted->entries) {
        // The in time becomes the marker's time; comment, colour and custom values go along and
        // nothing else of the log entry does.
        Quarn::OldCaptureMarker marker(record.inTime(), record.comment(), record.color());
        marker.setCustom(record.custom());
        read.append(marker);
    }
    q->importMarkers(read, accepted->options);
}

void Panel::PanelPrivate::onExport()
{
    qCDebug(Browser::lcMarkers) << "MarkersPanel::Export";
    const MarkerListEntryList selected = q->selectedEntries();
    if (selected.isEmpty())
        return;
    QList<Quarn::LogEntryData> records;
    for (const MarkerListEntry& entry : selected) {
        Quarn::LogEntryData record(entry.time, entry.comment, entry.colour);
        record.setName(entry.name, true);
        record.setCustom(entry.customValues);
        records.append(record);
    }
    MetaDataExportDialog dialog;
    // A base name of Reel1 gives Reel1_markers; without a sequence it is just _markers.
    dialog.setFileName((sequence ? sequence->baseName() : QString()) + QStringLiteral("_markers"));
    dialog.setLogEntries(records);
    dialog.refresh();
    dialog.exec();
}

Panel* Panel::current()
{
    // Null also when the current list is of another class than Panel.
    return qobject_cast<Panel*>(MarkerList::current());
}

Panel::Panel()
    : d(new PanelPrivate(this))
{
    // The widgets and models must exist before setCurrent makes the panel reachable through
    // current(), as its methods use them unchecked.
    d->build(new Widgets::PanelPage(this, this));
    setCurrent(this);
    if (SplashScreen* splash = SplashScreen::instance())
        splash->setMessage(tr("Initializing Markers..."));
}

Panel::~Panel()
{
    // Deleting the page here takes the table away while d and the models it shows still exist. If
    // the page is gone already, the QPointer is null and delete does nothing.
    delete d->page.data();
}

QWidget* Panel::page() const
{
    return d->page;
}

int Panel::addEntry(const MarkerListEntry& entry, int id)
{
    if (!d->hasValidSequence() || isReadOnly())
        return -1;
    const int added = d->model->addEntry(entry, id);
    d->table->setFocus();
    if (added < 0)
        return added;
    // During an import the selection is made once at the end by importMarkers, so only the id is
    // noted here.
    if (d->importing) {
        d->importIds.append(added);
        return added;
    }
    const int row = d->sortedRowOf(added);
    if (row >= 0)
        d->selectSortedRow(row);
    return added;
}

bool Panel::removeEntry(int id)
{
    if (isReadOnly())
        return false;
    // The row is read before the removal, because afterwards the id has none. The same row number
    // then holds the following marker: removing row 2 of rows 0 to 4 selects the former row 3.
    // After removing row 4 that number is empty and selectSortedRow does nothing.
    const int row = d->sortedRowOf(id);
    if (row < 0) {
        qCWarning(Browser::lcMarkers) << "Markers::Panel::removeEntry: invalid id for entry:" << id;
        return false;
    }
    const bool removed = d->model->removeEntry(id);
    d->selectSortedRow(row);
    return removed;
}

int Panel::removeSelectedEntry()
{
    if (isReadOnly())
        return -1;
    const int row = d->singleSelectedRow();
    if (row < 0)
        return -1;
    const int id = entryAt(row).id;
    return removeEntry(id) ? id : -1;
}

MarkerListEntryList Panel::selectedEntries() const
{
    MarkerListEntryList entries;
    for (const QModelIndex& index : d->table->selectionModel()->selectedRows())
        entries.append(d->model->entryAt(d->sortModel->mapToSource(index)));
    return entries;
}

void Panel::selectEntry(int id)
{
    // -1 clears the selection; an unknown id leaves it unchanged.
    if (id == -1) {
        d->table->selectionModel()->clearSelection();
        return;
    }
    const int row = d->sortedRowOf(id);
    if (row < 0) {
        qCWarning(Browser::lcMarkers) << "Markers::Panel::selectEntry: invalid index for entry:" << id;
        return;
    }
    d->selectSortedRow(row);
}

void Panel::selectEntryByDatabaseId(int databaseId)
{
    const QModelIndex source = d->model->indexOfDatabaseId(databaseId);
    if (!source.isValid()) {
        qCWarning(Browser::lcMarkers) << "Markers::Panel::selectEntry: invalid db id for entry:" << databaseId;
        return;
    }
    const QModelIndex sorted = d->sortModel->mapFromSource(source);
    d->selectSortedRow(sorted.row());
    // selectSortedRow returns early for a row that is already current and selected, so scrolling
    // is asked for here in any case.
    d->table->scrollTo(sorted);
}

void Panel::selectPreviousEntry()
{
    d->selectNeighbour(-1);
}

void Panel::selectNextEntry()
{
    d->selectNeighbour(1);
}

int Panel::entryCount() const
{
    // Counts sorted rows, so 0 to entryCount() - 1 are the rows that entryAt takes.
    return d->sortModel->rowCount();
}

MarkerListEntry Panel::entryAt(int row) const
{
    return d->model->entryAt(d->sortModel->mapToSource(d->sortModel->index(row, 0)));
}

MarkerListEntry Panel::entry(int id) const
{
    return d->model->entryAt(d->model->indexOfId(id));
}

void Panel::setTime(const Media::Timecode& time, int id)
{
    d->setCell(MarkersModel::ColumnTime, QVariant::fromValue(time), id);
}

void Panel::setComment(const QString& comment, int id)
{
    d->setCell(MarkersModel::ColumnComment, comment, id);
}

void Panel::setColour(const QColor& colour, int id)
{
    d->setCell(MarkersModel::ColumnColour, colour, id);
}

void Panel::templateChanged(int templateId)
{
    // Nothing to do here: template changes arrive through signalTemplateChanged, connected in
    // build.
    Q_UNUSED(templateId)
}

void Panel::editSelectedComment()
{
    if (!d->table->isVisible() || isReadOnly())
        return;
    const int row = d->singleSelectedRow();
    // Without exactly one selected row the row is -1, the cell is invalid and no editor opens.
    const QModelIndex cell = d->sortModel->index(row, MarkersModel::ColumnComment);
    if (!cell.isValid())
        return;
    d->table->setFocus();
    d->table->setCurrentIndex(cell);
    d->table->edit(cell);
}

bool Panel::isShown() const
{
    return d->table->isVisible();
}

bool Panel::refresh()
{
    qCDebug(Browser::lcMarkers) << "Markers::Panel::refresh";
    // Without a valid sequence the model is left alone, and the answer is true all the same.
    if (d->sequenceValid) {
        d->model->setSequence(d->sequence);
        d->updateReadOnlyNotice();
    }
    return true;
}

void Panel::importMarkers(const QList<Quarn::OldCaptureMarker>& read, const LogImportOptions& options)
{
    qCDebug(Browser::lcMarkers) << "markers:" << read.size();
    if (!d->hasValidSequence() || isReadOnly())
        return;
    const QList<Quarn::OldCaptureMarker> existing = d->model->markerRecords();
    const Media::TimecodePeriod period(d->sequence->startTimecode(), d->sequence->endTimecode());
    const QList<Quarn::OldCaptureMarker> toAdd = AssetIO::mergeMarkers(read, existing, options, period);
    if (toAdd.isEmpty())
        return;
    // The marker an imported one replaces: the first at its time, looked up by it, so that an import
    // costs as much as its markers, not their product.
    QHash<QString, MarkerListEntry> replaced;
    if (options.replaceExisting) {
        for (int row = 0; row < d->model->rowCount(); ++row) {
            const MarkerListEntry entry = d->model->entryAt(d->model->index(row, 0));
            const QString key = entry.time.toString(Media::Timecode::FormatWithRate);
            // insert would overwrite an earlier entry, so the check keeps the first marker in
            // model order when two share a time.
            if (!replaced.contains(key))
                replaced.insert(key, entry);
        }
    }
    // From here until the flag is cleared, addEntry puts its ids into importIds; the list is
    // emptied first so that ids of an earlier import are not selected again.
    d->importing = true;
    d->importIds.clear();
    QuarnUndoStack* stack = QuarnUndoStack::instance();
    if (toAdd.size() > 1)
        stack->beginMacro(tr("Import Markers"));
    for (const Quarn::OldCaptureMarker& record : toAdd) {
        MarkerListEntry imported(record);
        if (!imported.colour.isValid())
            imported.colour = defaultMarkerColour();
        // Lookup and map must use the same text format, or no time would match. With
        // replaceExisting off the map is empty, and the add branch relies on a default entry
        // having an id below 0.
        const MarkerListEntry match
            = replaced.value(imported.time.toString(Media::Timecode::FormatWithRate), MarkerListEntry());
        if (match.id >= 0) {
            // A marker at the same time takes the imported values, as one more undoable step.
            stack->push(new QuarnCmdUpdateSequenceMarker(match.id, imported.time, imported.colour, imported.comment));
            // Noted here, since this branch adds no new marker, so that updated markers end up
            // selected too.
            d->importIds.append(match.id);
        } else {
            stack->push(new QuarnCmdAddSequenceMarker(imported));
        }
    }
    if (toAdd.size() > 1)
        stack->endMacro();
    d->importing = false;
    d->table->selectionModel()->clearSelection();
    for (int id : qAsConst(d->importIds)) {
        // Rows are looked up after all the steps are done, because each added marker may shift the
        // others in the sorting.
        const int row = d->sortedRowOf(id);
        if (row >= 0)
            d->table->selectionModel()->select(d->sortModel->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

bool Panel::isReadOnly() const
{
    return d->model->isReadOnly();
}

Quarn::SequencePtr Panel::sequence() const
{
    return d->sequence;
}

QTableView* Panel::tableView() const
{
    return d->table;
}

MarkersModel* Panel::model() const
{
    return d->model;
}

MarkersSortModel* Panel::sortModel() const
{
    return d->sortModel;
}

void Panel::setSequence(const Quarn::SequencePtr& sequence)
{
    if (sequence == d->sequence)
        return;
    // Drops validChanged of the old sequence, which would otherwise still set the state of the new
    // one.
    if (d->sequence)
        d->sequence->disconnect(d.get());
    d->sequence = sequence;
    // Set before the connection is made, so that a later validChanged with the same state is
    // recognised as a repeat.
    d->sequenceValid = sequence && sequence->isValid();
    d->sortModel->setSequence(sequence);
    if (sequence)
        connect(sequence.data(), &Quarn::Sequence::validChanged, d.get(), &PanelPrivate::onSequenceValidChanged);
    d->model->setSequence(sequence);
    d->updateReadOnlyNotice();
}

} // namespace Markers

#include "MarkersPanel.moc"
