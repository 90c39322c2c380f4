/*
 * Runs the log table: it joins a LoggingModel, a sort proxy and a table view, and offers calls to
 * select, add, change, remove, import and export entries. PanelPrivate holds the widgets, models
 * and state and receives their signals; Panel is the face to callers. Deletions by key and imports
 * go to the undo stack as commands, while Panel's setters write into the model. setSequence() and
 * setInterface() may come in either order, as applySequence() waits for a valid sequence and a
 * player. Model rows and view rows differ in order, so entries are named by id.
 */
#include "browser/logging/view/LoggingPanel.h"

#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/LoggingModel.h"
#include "browser/logging/LoggingSettings.h"
#include "browser/logging/LoggingSortModel.h"
#include "browser/logging/view/LoggingImportDialog.h"
#include "browser/logging/view/LoggingModelItemDelegate.h"
#include "browser/metadata/MetaDataExportDialog.h"
#include "core/settings/Settings.h"
#include "logentries/markers/MarkerDefaults.h"
#include "logentries/undo/QuarnCmdAddLog.h"
#include "logentries/undo/QuarnCmdRemoveLog.h"
#include "logentries/undo/QuarnCmdUpdateLog.h"
#include "logentries/undo/QuarnSignals.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "media/time/TimecodePeriod.h"
#include "playback/PreviewInterface.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/general/PanelPage.h"
#include "widgets/splash/SplashScreen.h"

#include <QtCore/QHash>
#include <QtCore/QLatin1Char>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Logging {

namespace {

// Marks a record that comes from an import. addEntry() compares with it and then leaves the
// thumbnail alone; without the mark an imported entry would get the picture the player happens to
// show.
const QString pendingThumbnailName = QStringLiteral("_pending_");
// Long enough to read a sentence of why an edit was not taken.
constexpr int refusalShownMs = 8000;

} // namespace

class Panel::PanelPrivate : public QObject
{
    Q_OBJECT

public:
    PanelPrivate(Panel* panel, QWidget* widget);

    // The single selected view row at a column; -1 with none or several.
    QModelIndex selectedIndex(int column) const;
    // Gives -1 when the proxy does not show the row or the model has no such row; selectViewRow()
    // ignores that value.
    int viewRowOfModelRow(int modelRow) const;
    void selectViewRow(int row);
    // A single sequence counts only while it is valid, a list as soon as it holds something.
    bool hasSequences() const { return (sequence && sequenceValid) || !sequences.isEmpty(); }
    bool confirmInOutChange() const;
    // The model cell of an entry (-1: the selected row) at a column; invalid when there is none.
    QModelIndex cellFor(int id, int column) const;
    void setCell(int id, int column, const QVariant& value);
    QImage previewPicture() const;
    void applySequence();
    void importRecords(QList<Quarn::LogEntryData> records, const LogImportOptions& options, bool markers);

    // Layout of the table.
    void applyDefaultColumnWidths();
    void setUpTable();
    int timecodeColumnWidth() const;
    int thumbnailHeight(int thumbWidth) const;
    int commentHeight(const QString& comment) const;
    void fitRowHeights();
    void fitRowHeight(int viewRow, const QString& comment);
    void saveHeaderState();

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void onTemplateChanged();
    void onDeleteShortcutActivated();
    void onIncreaseFontSize();
    void onDecreaseFontSize();
    void onTableSelectionChanged();
    void onSelectEntryUI(Logging::LogListEntry* entry);
    void onDoubleClicked(const QModelIndex& index);
    void onSectionResized(int index, int oldSize, int newSize);
    void onSortIndicatorChanged(int section, Qt::SortOrder order);
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onSequenceValidChanged(bool b);
    Media::AspectRatio aspectRatio() const;
    void onAspectRatioChanged();
    void onHighlightsChanged();
    void onModelReset();
    void onRemoteLogEntryChangeStart();
    void onRemoteLogEntryChangeEnd();
    void onCustomContextMenuRequested(const QPoint& pt);
    void onFilesDropped(const QList<QUrl>& urls);
    void doImport(const QString& filePath);
    void onExport();

public:
    QVBoxLayout* vboxLayout = nullptr;
    QTableView* loggingTableView = nullptr;
    // Kept apart from the table: the filter also sees the viewport's events while the table is being
    // destroyed, when it can no longer be asked for its viewport.
    QWidget* tableViewport = nullptr;
    Panel* q;
    // Owned: deleted with the panel unless a window that adopted it went first.
    QPointer<QWidget> panelWidget;
    // Members are destroyed in reverse order, so the model goes before the proxy that reads it.
    // The view has gone earlier, in ~Panel().
    std::unique_ptr<LoggingSortModel> sortModel;
    std::unique_ptr<LoggingModel> model;
    // At most one of this and the list of sequences is set: setSequence() clears the list, and
    // setSequences() first sets a null sequence.
    Quarn::SequencePtr sequence;
    // The validity last heard of, kept so that a repeated signal can be told from a change.
    bool sequenceValid = false;
    Quarn::SequencePtrList sequences;
    // Guarded: a player may go while the panel still knows it.
    QPointer<PreviewInterface> preview;
    bool readOnly = false;
    // Set when a remote change starts and read when it ends: whether the selected row was in
    // sight, and so has to be brought back into sight.
    bool selectionVisible = false;
    // Holds entry ids, not row numbers. addEntry() collects them during an import, and
    // importRecords() selects them all at the end.
    QList<int> pendingRows;
    // Keys of the custom fields whose value a new entry takes over from the selected one.
    QSet<QString> carriedFields;
    // The header state as stored when the panel was built; later changes go to the settings and
    // not into this copy.
    QByteArray headerState;
    // Remembered apart from the header so that the columns can be hidden again after a model
    // reset.
    QList<int> hiddenColumns;
    QShortcut* deleteShortcut = nullptr;
    LoggingModelItemDelegate* delegate = nullptr;
    // Under the table: why the last edit was not taken, for a while. It never takes the keys.
    QLabel* refusal = nullptr;
    QTimer refusalTimer;
    // While set, header changes are not saved, and addEntry() collects new ids instead of
    // selecting them. It is a plain flag and not a counter: setUpTable() clears it at its end,
    // even if a caller had set it before.
    bool busy = false;
};

// Runs before Panel::d has its value, so nothing in here may call a Panel method that reads d.
// That also holds for signals sent while the table is being built.
Panel::PanelPrivate::PanelPrivate(Panel* panel, QWidget* widget)
    : q(panel)
    , panelWidget(widget)
{
    panelWidget->setObjectName(QStringLiteral("LoggingPanel"));
    panelWidget->resize(310, 408);
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(panelWidget->sizePolicy().hasHeightForWidth());
    panelWidget->setSizePolicy(policy);
    // Narrow enough that both docks and the player fit a window 1024 pixels wide.
    panelWidget->setMinimumSize(220, 0);
    panelWidget->setBaseSize(310, 0);
    vboxLayout = new QVBoxLayout(panelWidget);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    vboxLayout->setSpacing(0);
    vboxLayout->setContentsMargins(0, 0, 0, 0);
    loggingTableView = new QTableView(panelWidget);
    loggingTableView->setObjectName(QStringLiteral("loggingTableView"));
    Widgets::applyControlTexts(loggingTableView, "Logging::Panel",
                               {QT_TRANSLATE_NOOP("Logging::Panel", "Log entries"),
                                QT_TRANSLATE_NOOP("Logging::Panel",
                                                  "The log entries of the clip in the player: "
                                                  "double-click one to play it")});
    vboxLayout->addWidget(loggingTableView);
    refusal = new QLabel(panelWidget);
    refusal->setObjectName(QStringLiteral("refusedEditLabel"));
    refusal->setWordWrap(true);
    // Entry names come from users: never read as markup.
    refusal->setTextFormat(Qt::PlainText);
    refusal->setProperty("error", true);
    refusal->setFocusPolicy(Qt::NoFocus);
    refusal->hide();
    vboxLayout->addWidget(refusal);
    refusalTimer.setSingleShot(true);
    refusalTimer.setInterval(refusalShownMs);
    connect(&refusalTimer, &QTimer::timeout, refusal, &QWidget::hide);
    QMetaObject::connectSlotsByName(panelWidget);

    sortModel.reset(new LoggingSortModel);
    // The proxy sorts again when data changes, so a row may move after any edit. Code that goes on
    // with an entry after setting a value has to find it by id.
    sortModel->setDynamicSortFilter(true);
    // With -1 the filter looks at all columns.
    sortModel->setFilterKeyColumn(-1);
    connect(sortModel.get(), &QAbstractItemModel::layoutChanged, sortModel.get(), &LoggingSortModel::resetSortIndices);
    model.reset(new LoggingModel);
    // Read before the header's signals are connected. The default widths applied at the end of
    // this constructor can already cause a save, which would replace the stored state.
    headerState = Settings::instance()->value(SettingsKeys::headerState()).toByteArray();
    sortModel->setSourceModel(model.get());
    loggingTableView->setModel(sortModel.get());
    loggingTableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                      | QAbstractItemView::EditKeyPressed);
    // The table is the parent for two reasons: it deletes the delegate, and the delegate looks to
    // its parent for the selection.
    delegate = new LoggingModelItemDelegate(loggingTableView);
    delegate->setAspectRatio(aspectRatio());
    loggingTableView->setItemDelegate(delegate);
    // Needs the delegate. It takes the setting's present value, while the connection further down
    // follows later changes.
    onHighlightsChanged();

    QHeaderView* header = loggingTableView->horizontalHeader();
    header->setSectionsMovable(true);
    loggingTableView->setSortingEnabled(true);
    loggingTableView->sortByColumn(LoggingModel::ColorColumn, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    loggingTableView->setDragEnabled(true);
    loggingTableView->setDragDropMode(QAbstractItemView::DragDrop);
    tableViewport = loggingTableView->viewport();
    loggingTableView->installEventFilter(this);
    tableViewport->installEventFilter(this);
    header->setSectionsClickable(true);

    connect(header, &QHeaderView::sectionResized, this, &PanelPrivate::onSectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &PanelPrivate::onSectionMoved);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &PanelPrivate::onSortIndicatorChanged);
    Settings::instance()->connectToChange(SettingsKeys::displayAspectRatio(), this,
                                          [this](const QVariant&) { onAspectRatioChanged(); });
    Settings::instance()->connectToChange(SettingsKeys::highlightRows(), this,
                                          [this](const QVariant&) { onHighlightsChanged(); });
    deleteShortcut = new QShortcut(QKeySequence::Delete, loggingTableView);
    // Works only while the table or a child of it has the focus, so that Delete elsewhere in the
    // window removes no entries.
    deleteShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, &PanelPrivate::onDeleteShortcutActivated);
    connect(loggingTableView, &QTableView::doubleClicked, this, &PanelPrivate::onDoubleClicked);
    // The selection model came with setModel() above. Setting another model later would bring a
    // new one, without this connection.
    connect(loggingTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PanelPrivate::onTableSelectionChanged);
    connect(model.get(), &QAbstractItemModel::modelAboutToBeReset, q, &Panel::aboutToReset);
    loggingTableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(loggingTableView, &QTableView::customContextMenuRequested, this,
            &PanelPrivate::onCustomContextMenuRequested);
    connect(model.get(), &LoggingModel::filesDropped, this, &PanelPrivate::onFilesDropped);
    connect(model.get(), &LoggingModel::editRefused, this, [this](const QString& text) {
        refusal->setText(text);
        refusal->show();
        // Starting a running timer begins its time anew, so a second refusal stays for the full
        // time too.
        refusalTimer.start();
    });
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, this, &PanelPrivate::onTemplateChanged);
    q->zoomWidget = loggingTableView;

    // Default widths first, then the resize modes and the row heights, which are measured from
    // those widths.
    applyDefaultColumnWidths();
    setUpTable();
}

QModelIndex Panel::PanelPrivate::selectedIndex(int column) const
{
    const QModelIndexList rows = loggingTableView->selectionModel()->selectedRows(column);
    // Callers work on one entry, so several selected rows count as none, with a warning in the
    // log.
    if (rows.size() > 1) {
        qCWarning(Browser::lcLogging) << "LoggingPanel - multiple selected rows";
        return QModelIndex();
    }
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

int Panel::PanelPrivate::viewRowOfModelRow(int modelRow) const
{
    return sortModel->mapFromSource(model->index(modelRow, 0)).row();
}

// Makes the row the only selected one. A row that does not exist, -1 included, changes nothing, so
// callers can pass on the result of a failed lookup.
void Panel::PanelPrivate::selectViewRow(int row)
{
    const QModelIndex index = sortModel->index(row, 0);
    if (!index.isValid())
        return;
    const QModelIndex selected = selectedIndex(0);
    // The row is already the only one selected; going on would clear and set it again and report
    // two changes that are none.
    if (selected.isValid() && selected.row() == row)
        return;
    QItemSelectionModel* selection = loggingTableView->selectionModel();
    selection->clearSelection();
    selection->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Answers whether the times may be changed. Read-only always says no; otherwise the user is asked
// only if the setting is on, and it is off by default.
bool Panel::PanelPrivate::confirmInOutChange() const
{
    if (readOnly)
        return false;
    if (!Settings::instance()->value(SettingsKeys::confirmInOutChange(), false).toBool())
        return true;
    return QMessageBox::question(nullptr, tr("confirm adjusting in/out points"),
                                 tr("are you sure you want to modify the in or out point?"),
                                 QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Cancel;
}

QModelIndex Panel::PanelPrivate::cellFor(int id, int column) const
{
    if (id != -1)
        return model->indexForId(id, column);
    const QModelIndex selected = selectedIndex(column);
    return selected.isValid() ? sortModel->mapToSource(selected) : QModelIndex();
}

// Writes into the model and pushes no command itself. Without a matching cell nothing happens.
void Panel::PanelPrivate::setCell(int id, int column, const QVariant& value)
{
    const QModelIndex cell = cellFor(id, column);
    if (cell.isValid())
        model->setData(cell, value, Qt::EditRole);
}

QImage Panel::PanelPrivate::previewPicture() const
{
    if (!preview)
        return QImage();
    const QImage picture = preview->getImage();
    // Thumbnails are kept 300 pixels wide at the picture's own ratio: 1920 x 1080 becomes about
    // 300 x 169.
    return picture.isNull() ? QImage() : picture.scaledToWidth(300, Qt::SmoothTransformation);
}

// Fills the models when a valid sequence and a player are both there, and otherwise leaves them
// alone. setSequence(), setInterface() and refresh() all end up here, so the last of the
// conditions to be met does the filling.
void Panel::PanelPrivate::applySequence()
{
    if (sequence && sequence->isValid() && preview) {
        model->setPreviewInterface(preview);
        // The proxy is told first, so that it already has the new sequence when the model's change
        // reaches it.
        sortModel->setSequences({sequence});
        model->setSequences({sequence});
    }
    fitRowHeights();
}

// Merges the records with the entries already there, pushes an update or an add command for each
// result, and selects the added entries at the end. Commands are pushed one by one, but several
// records are undone as one step.
void Panel::PanelPrivate::importRecords(QList<Quarn::LogEntryData> records, const LogImportOptions& options,
                                        bool markers)
{
    qCDebug(Browser::lcLogging) << (markers ? "markers:" : "entries:") << records.size();
    if (!sequence)
        return;
    // The existing records of this sequence's log and the sequence's own time span are what the
    // merge compares the imported ones with.
    const QList<Quarn::LogEntryData> existing = model->logEntryRecords(sequence->logID());
    const Media::TimecodePeriod period(sequence->startTimecode(), sequence->endTimecode());
    const QList<Quarn::LogEntryData> toApply = AssetIO::mergeLogEntries(records, existing, options, period);
    if (toApply.isEmpty())
        return;
    // The entry an imported one replaces: the first of the same in and out times, looked up by them, so
    // that an import costs as much as its entries, not their product.
    const auto timesKey = [](const Media::Timecode& in, const Media::Timecode& out) -> QString {
        // The rate is part of the key, so equal digits at different rates do not match.
        return in.toString(Media::Timecode::FormatWithRate) + QLatin1Char('|')
            + out.toString(Media::Timecode::FormatWithRate);
    };
    QHash<QString, int> replacedIds;
    if (options.replaceExisting) {
        for (int row = 0; row < model->rowCount(); ++row) {
            const LogListEntry* entry = model->entryAt(model->index(row, 0));
            if (!entry)
                continue;
            const QString key = timesKey(entry->inTime(), entry->outTime());
            // The first entry in model order keeps the key; later ones with the same times are not
            // replaced.
            if (!replacedIds.contains(key))
                replacedIds.insert(key, entry->id());
        }
    }
    // From here addEntry() notes new ids in pendingRows. Selecting each one as it arrives would
    // change the selection once per record.
    busy = true;
    pendingRows.clear();
    QuarnUndoStack* stack = QuarnUndoStack::instance();
    const bool macro = toApply.size() > 1;
    if (macro)
        stack->beginMacro(markers ? tr("Import Markers") : tr("Import Logs"));
    for (Quarn::LogEntryData record : toApply) {
        // Only markers get a default colour; a log entry without one stays without.
        if (markers && !record.color().isValid())
            record.setColor(Markers::defaultMarkerColour());
        // The value -1 means that nothing is replaced: the option is off, or no entry has exactly
        // these times.
        const int id
            = options.replaceExisting ? replacedIds.value(timesKey(record.inTime(), record.outTime()), -1) : -1;
        if (id != -1) {
            // An entry is replaced in parts, as each form of the command covers a few fields. Its
            // id and its times stay; its event is set to an empty text.
            stack->push(new QuarnCmdUpdateLog(id, record.name(), QString(), record.comment()));
            stack->push(new QuarnCmdUpdateLog(id, record.rating(), record.color()));
            const QVariantMap custom = record.custom();
            // Custom fields the record does not name keep their old value.
            for (auto it = custom.cbegin(); it != custom.cend(); ++it)
                stack->push(new QuarnCmdUpdateLog(id, it.key(), it.value()));
            continue;
        }
        record.setThumbnailName(pendingThumbnailName);
        stack->push(new QuarnCmdAddLog(LogListEntry(record)));
    }
    if (macro)
        stack->endMacro();
    busy = false;
    // The selection is put together first and applied in one go, so listeners hear of all added
    // entries at once.
    QItemSelectionModel* selection = loggingTableView->selectionModel();
    selection->clearSelection();
    QItemSelection added;
    for (int id : qAsConst(pendingRows)) {
        const QModelIndex view = sortModel->mapFromSource(model->indexForId(id, LoggingModel::InColumn));
        // Entries the proxy filters out have no view row and cannot be selected.
        if (view.isValid())
            added.select(view, view);
    }
    // One cell per entry is enough, since Rows widens the selection to the whole row.
    selection->select(added, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void Panel::PanelPrivate::applyDefaultColumnWidths()
{
    const int columns = sortModel->columnCount();
    const auto width = [&](int column, int pixels) {
        // The model may have fewer columns than are named here, so missing ones are passed over.
        if (column < columns)
            loggingTableView->setColumnWidth(column, pixels);
    };
    width(LoggingModel::NumberColumn, 30);
    width(LoggingModel::ThumbColumn, 65);
    width(LoggingModel::RatingColumn, 45);
    width(LoggingModel::InColumn, timecodeColumnWidth());
    width(LoggingModel::MarkColumn, timecodeColumnWidth());
    width(LoggingModel::OutColumn, timecodeColumnWidth());
    QHeaderView* header = loggingTableView->horizontalHeader();
    header->setStretchLastSection(false);
    header->setMinimumHeight(30);
}

// Brings the table into the state the panel relies on. It is run at the start and again after a
// stored header state was restored, because that state also carries resize modes and sorting.
void Panel::PanelPrivate::setUpTable()
{
    // The resizes below send the same signals as a user's drag; the flag keeps them from being
    // saved as the user's choice.
    busy = true;
    if (!loggingTableView->isSortingEnabled())
        qCWarning(Browser::lcLogging) << "LoggingPanel: sorting disabled!  Re-enabling it";
    QHeaderView* header = loggingTableView->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    loggingTableView->setSortingEnabled(true);
    header->setSortIndicatorShown(true);
    const int columns = sortModel->columnCount();
    // The time columns are fixed, since their width follows from the font. The comment column is
    // the one the user can drag freely.
    const QList<QPair<int, QHeaderView::ResizeMode>> modes{{LoggingModel::NumberColumn, QHeaderView::ResizeToContents},
                                                           {LoggingModel::NameColumn, QHeaderView::ResizeToContents},
                                                           {LoggingModel::InColumn, QHeaderView::Fixed},
                                                           {LoggingModel::MarkColumn, QHeaderView::Fixed},
                                                           {LoggingModel::OutColumn, QHeaderView::Fixed},
                                                           {LoggingModel::ColorColumn, QHeaderView::ResizeToContents},
                                                           {LoggingModel::CommentColumn, QHeaderView::Interactive},
                                                           {LoggingModel::RatingColumn, QHeaderView::ResizeToContents}};
    // The header takes a mode only for a section it has, so columns beyond the model's count are
    // skipped.
    for (const auto& mode : modes)
        if (mode.first < columns)
            header->setSectionResizeMode(mode.first, mode.second);
    loggingTableView->verticalHeader()->hide();
    loggingTableView->verticalHeader()->setDefaultSectionSize(40);
    loggingTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    loggingTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    loggingTableView->setWordWrap(true);
    onAspectRatioChanged();
    busy = false;
}

int Panel::PanelPrivate::timecodeColumnWidth() const
{
    // Measures a full timecode in the table's present font and adds 22 pixels of room, so text 70
    // pixels wide gives a column of 92. It has to be asked again after each change of font size.
    return loggingTableView->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00")) + 22;
}

int Panel::PanelPrivate::thumbnailHeight(int thumbWidth) const
{
    const double ratio = delegate->aspectRatio().toDouble();
    // Takes 16 pixels of margin off the column and keeps at least 40. At 16:9 a column of 200
    // gives 184 / 1.78, so 103; the default 65 would give 27 and becomes 40.
    return qMax(40, int((thumbWidth - 16) / ratio));
}

// Measures the wrapped text at the comment column's width less 20 pixels. The box is made very
// tall so that the height is not cut off, and at least 1 wide, as a hidden or narrow column would
// give a negative width.
int Panel::PanelPrivate::commentHeight(const QString& comment) const
{
    if (comment.isEmpty())
        return 0;
    const int width = loggingTableView->columnWidth(LoggingModel::CommentColumn) - 20;
    return loggingTableView->fontMetrics()
        .boundingRect(QRect(0, 0, qMax(1, width), 100000), Qt::TextWordWrap, comment)
        .height();
}

void Panel::PanelPrivate::fitRowHeights()
{
    const int thumb = thumbnailHeight(loggingTableView->columnWidth(LoggingModel::ThumbColumn));
    const int rows = sortModel->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QString comment = sortModel->index(row, LoggingModel::CommentColumn).data().toString();
        // The taller of thumbnail and comment decides, with 10 pixels added: a thumbnail of 40 and
        // a comment of 64 give a row of 74.
        loggingTableView->setRowHeight(row, qMax(thumb, commentHeight(comment)) + 10);
    }
}

// Does for one row what fitRowHeights() does for all, so that editing a comment does not measure
// the whole table. A row of -1, which the proxy gives for a hidden entry, is ignored.
void Panel::PanelPrivate::fitRowHeight(int viewRow, const QString& comment)
{
    if (viewRow < 0)
        return;
    const int thumb = thumbnailHeight(loggingTableView->columnWidth(LoggingModel::ThumbColumn));
    loggingTableView->setRowHeight(viewRow, qMax(thumb, commentHeight(comment)) + 10);
}

void Panel::PanelPrivate::saveHeaderState()
{
    // Resizes made by the panel's own set-up are not the user's and must not replace what was
    // stored.
    if (busy)
        return;
    Settings::instance()->setValue(SettingsKeys::headerState(), loggingTableView->horizontalHeader()->saveState());
}

bool Panel::PanelPrivate::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == loggingTableView || watched == tableViewport)
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
        // Return belongs to the main window's logging keys, not to the table's editing.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void Panel::PanelPrivate::onTemplateChanged()
{
    const QModelIndex selected = selectedIndex(0);
    const int remembered = selected.isValid() ? sortModel->mapToSource(selected).row() : -1;
    // A valid single sequence goes before the list. When neither is there, the models are left as
    // they are.
    const Quarn::SequencePtrList shown = sequence && sequence->isValid() ? Quarn::SequencePtrList{sequence} : sequences;
    if (!shown.isEmpty()) {
        sortModel->setSequences(shown);
        model->setSequences(shown);
    }
    if (remembered >= 0)
        selectViewRow(remembered);
}

void Panel::PanelPrivate::onDeleteShortcutActivated()
{
    if (readOnly)
        return;
    QModelIndexList rows = loggingTableView->selectionModel()->selectedRows(0);
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    // Removing an entry shifts the rows behind it. Persistent indexes follow that shift, while
    // plain ones would soon point at the wrong entries.
    QList<QPersistentModelIndex> targets;
    for (const QModelIndex& row : qAsConst(rows))
        targets.append(sortModel->mapToSource(row));
    QuarnUndoStack* stack = QuarnUndoStack::instance();
    // One undo brings all the entries back; a single removal needs no macro around it.
    const bool macro = targets.size() > 1;
    if (macro)
        stack->beginMacro(tr("Remove Logs"));
    for (const QPersistentModelIndex& target : qAsConst(targets)) {
        // An entry may have gone with an earlier removal in this loop.
        if (!target.isValid())
            continue;
        if (const LogListEntry* entry = model->entryAt(target))
            stack->push(new QuarnCmdRemoveLog(entry->id()));
    }
    if (macro)
        stack->endMacro();
}

void Panel::PanelPrivate::onIncreaseFontSize()
{
    qCDebug(Browser::lcLogging) << "onincrease";
    AbstractTextZoomInterface::increaseWidgetTextSize(loggingTableView);
    // Both comments and timecodes take a different amount of room in the new font, so heights and
    // time columns are measured again.
    fitRowHeights();
    loggingTableView->setColumnWidth(LoggingModel::InColumn, timecodeColumnWidth());
    if (LoggingModel::OutColumn < sortModel->columnCount())
        loggingTableView->setColumnWidth(LoggingModel::OutColumn, timecodeColumnWidth());
}

void Panel::PanelPrivate::onDecreaseFontSize()
{
    qCDebug(Browser::lcLogging) << "ondecrease";
    AbstractTextZoomInterface::decreaseWidgetTextSize(loggingTableView);
    fitRowHeights();
    loggingTableView->setColumnWidth(LoggingModel::InColumn, timecodeColumnWidth());
    if (LoggingModel::OutColumn < sortModel->columnCount())
        loggingTableView->setColumnWidth(LoggingModel::OutColumn, timecodeColumnWidth());
}

// Reports the entries in view order, as copies. The list is empty when nothing is selected.
void Panel::PanelPrivate::onTableSelectionChanged()
{
    const LogListEntryList selected = q->selectedEntries();
    qCDebug(Browser::lcLogging) << "Table selection changed:" << selected.size();
    emit q->entriesSelected(selected);
}

void Panel::PanelPrivate::onSelectEntryUI(LogListEntry* entry)
{
    if (entry)
        q->selectEntry(entry->id());
}

// Activates the selected entry and not the index that was clicked. With several rows selected
// currentEntry() is an empty entry, which receivers have to expect.
void Panel::PanelPrivate::onDoubleClicked(const QModelIndex& index)
{
    Q_UNUSED(index)
    emit q->entryActivated(q->currentEntry());
}

// Answers a resize of any column: the row heights are fitted, the time columns are put back to
// their width, and the header is saved. onAspectRatioChanged() also calls it to get the same
// effect without a resize.
void Panel::PanelPrivate::onSectionResized(int index, int oldSize, int newSize)
{
    Q_UNUSED(oldSize)
    if (index == LoggingModel::ThumbColumn) {
        const int thumb = thumbnailHeight(newSize);
        loggingTableView->verticalHeader()->setDefaultSectionSize(thumb);
        for (int row = 0; row < sortModel->rowCount(); ++row)
            loggingTableView->setRowHeight(row, thumb);
    }
    // The comment column's width decides where its text wraps, so all rows are measured again,
    // whichever column was changed.
    fitRowHeights();
    // The times keep the width their text needs; a resize of another column brings them back to it.
    const QSignalBlocker blocker(loggingTableView->horizontalHeader());
    if (LoggingModel::InColumn < sortModel->columnCount())
        loggingTableView->setColumnWidth(LoggingModel::InColumn, timecodeColumnWidth());
    if (LoggingModel::OutColumn < sortModel->columnCount())
        loggingTableView->setColumnWidth(LoggingModel::OutColumn, timecodeColumnWidth());
    saveHeaderState();
}

// Heights are set by view row, so a new order puts comments into rows that were fitted for others.
void Panel::PanelPrivate::onSortIndicatorChanged(int section, Qt::SortOrder order)
{
    Q_UNUSED(section)
    Q_UNUSED(order)
    fitRowHeights();
    saveHeaderState();
}

void Panel::PanelPrivate::onSectionMoved(int logical, int oldVisual, int newVisual)
{
    Q_UNUSED(logical)
    Q_UNUSED(oldVisual)
    Q_UNUSED(newVisual)
    saveHeaderState();
}

void Panel::PanelPrivate::onSequenceValidChanged(bool b)
{
    // A repeated signal would otherwise load all entries again for nothing.
    if (b == sequenceValid)
        return;
    sequenceValid = b;
    sortModel->setSequences({sequence});
    model->setSequences({sequence});
}

Media::AspectRatio Panel::PanelPrivate::aspectRatio() const
{
    const QVariant value = Settings::instance()->value(SettingsKeys::displayAspectRatio());
    Media::AspectRatio ratio;
    if (value.canConvert<Media::AspectRatio>())
        ratio = value.value<Media::AspectRatio>();
    // A setting that is missing, of another type or not valid ends up as 16:9, so
    // thumbnailHeight() gets a usable ratio to divide by.
    if (!ratio.isValid())
        ratio = Media::AspectRatio(16, 9, true);
    return ratio;
}

void Panel::PanelPrivate::onAspectRatioChanged()
{
    delegate->setAspectRatio(aspectRatio());
    // The width has not changed; the call is made for the row heights, which depend on the new
    // ratio.
    onSectionResized(LoggingModel::ThumbColumn, -1, loggingTableView->columnWidth(LoggingModel::ThumbColumn));
}

// Reads a comma separated list of ratings. "1,x,0,5" gives 1 and 5: what is no number and what is
// below 1 is dropped, and no upper limit is checked.
void Panel::PanelPrivate::onHighlightsChanged()
{
    QList<int> ratings;
    const QStringList parts = Settings::instance()
                                  ->value(SettingsKeys::highlightRows())
                                  .toString()
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const int rating = part.toInt(&ok, 10);
        if (ok && rating > 0)
            ratings.append(rating);
    }
    delegate->setHighlightedRatings(ratings);
    // The delegate only stores the list, so the repaint has to be asked for here.
    loggingTableView->viewport()->update();
}

void Panel::PanelPrivate::onModelReset()
{
    // A reset can rebuild the header's sections, so the columns hidden through setColumnVisible()
    // are hidden again.
    for (int column : qAsConst(hiddenColumns))
        loggingTableView->horizontalHeader()->hideSection(column);
}

// Notes whether the selected row is in sight before entries change from elsewhere. The matching
// end slot scrolls only if it was, so a user who has scrolled away is not pulled back.
void Panel::PanelPrivate::onRemoteLogEntryChangeStart()
{
    selectionVisible = false;
    const QModelIndex selected = selectedIndex(0);
    if (!selected.isValid())
        return;
    const int v = selected.row();
    const int f = loggingTableView->rowAt(0);
    const int l = loggingTableView->rowAt(loggingTableView->viewport()->height());
    // rowAt() gives -1 below the last row, which means that the rows end before the viewport does.
    // With rows 4 to 12 in sight, row 7 counts as visible and row 13 does not.
    selectionVisible = f <= v && (v <= l || l == -1);
}

void Panel::PanelPrivate::onRemoteLogEntryChangeEnd()
{
    if (!selectionVisible)
        return;
    const LogListEntry current = q->currentEntry();
    if (!current.isValid())
        return;
    // Looked up by id, since the change may have moved the entry to another row.
    const QModelIndex source = model->indexForId(current.id(), 0);
    if (!source.isValid()) {
        qCWarning(Browser::lcLogging) << "Logging::Panel::onRemoteLogEntryChangeEnd: invalid index for entry:"
                                      << current.id();
        return;
    }
    const int v = sortModel->mapFromSource(source).row();
    // The first and last rows are reached directly, as no row lies beyond them for the loop below
    // to bring into sight.
    if (v == 0) {
        loggingTableView->scrollToTop();
        return;
    }
    if (v == sortModel->rowCount() - 1) {
        loggingTableView->scrollToBottom();
        return;
    }
    QScrollBar* bar = loggingTableView->verticalScrollBar();
    // Bounded by the bar's range: each step moves it one unit towards the row.
    for (int steps = bar->maximum() - bar->minimum() + 1; steps > 0; --steps) {
        // Asked again on each step, because the rows in sight change with the bar.
        const int f = loggingTableView->rowAt(0);
        const int l = loggingTableView->rowAt(loggingTableView->viewport()->height());
        // The row is below the first one in sight. It is found once it lies above the last one, or
        // when the rows or the bar end; otherwise the table moves down. With rows 9 to 20 in
        // sight, row 30 is reached when row 31 is the last.
        if (f < v) {
            if (v < l || l == -1 || bar->value() == bar->maximum())
                break;
            bar->setValue(bar->value() + 1);
        } else {
            // The row is at or above the first one in sight, so the table moves up. For row 7 this
            // goes on until row 6 is the first.
            if (bar->value() == bar->minimum())
                break;
            bar->setValue(bar->value() - 1);
        }
    }
}

void Panel::PanelPrivate::onCustomContextMenuRequested(const QPoint& pt)
{
    QMenu menu(loggingTableView);
    menu.addAction(tr("Import..."), this, [this] { doImport(QString()); });
    menu.addAction(tr("Export..."), this, &PanelPrivate::onExport);
    // A scroll area reports this position relative to its viewport, so that is the widget to map
    // from.
    menu.exec(loggingTableView->viewport()->mapToGlobal(pt));
}

void Panel::PanelPrivate::onFilesDropped(const QList<QUrl>& urls)
{
    qCDebug(Browser::lcLogging) << "files dropped:" << urls;
    if (readOnly) {
        qCWarning(Browser::lcLogging) << " - readonly. can't import";
        return;
    }
    if (!sequence && sequences.isEmpty()) {
        qCWarning(Browser::lcLogging) << " - no clip/sequence. can't import";
        return;
    }
    // Exactly one local file is taken. Several files, or a link to somewhere else, are dropped
    // without a message.
    if (urls.size() == 1 && urls.first().isLocalFile())
        doImport(urls.first().toLocalFile());
}

void Panel::PanelPrivate::doImport(const QString& filePath)
{
    // Cancelling the dialog gives no value, and nothing is imported.
    if (const auto accepted = LoggingImportDialog::ask(LoggingImportDialog::LogEntries, filePath))
        q->importLogEntries(accepted->entries, accepted->options);
}

// Exports only the selected entries. What is taken from an entry depends on whether a single
// sequence or a list is shown; in the first case the file name is suggested from the sequence.
void Panel::PanelPrivate::onExport()
{
    qCDebug(Browser::lcLogging) << "LoggingPanel::Export";
    const LogListEntryList selected = q->selectedEntries();
    if (selected.isEmpty())
        return;
    QString name;
    QList<Quarn::LogEntryData> records;
    if (sequence && sequence->isValid()) {
        name = sequence->baseName();
        const int logId = sequence->logID();
        for (const LogListEntry& entry : selected) {
            // Without a log id there is nothing to pick by, so the entry's own data is used.
            if (logId == -1) {
                records.append(entry.data());
                continue;
            }
            const auto& own = entry.records();
            // An entry can hold records of several captures; only the one belonging to this
            // sequence's log is exported. If there is none, an empty record takes its place.
            const auto it = std::find_if(own.cbegin(), own.cend(),
                                         [&](const Quarn::LogEntryData& r) { return r.captureID() == logId; });
            records.append(it != own.cend() ? *it : Quarn::LogEntryData());
        }
    } else if (!sequences.isEmpty()) {
        name = QStringLiteral("capture");
        for (const LogListEntry& entry : selected)
            records.append(entry.data());
    }
    MetaDataExportDialog dialog;
    dialog.setFileName(name + QStringLiteral("_logentries"));
    dialog.setLogEntries(records);
    dialog.refresh();
    dialog.exec();
}

Panel* Panel::current()
{
    // Null when the current list is not a Panel or when there is none.
    return qobject_cast<Panel*>(LogList::current());
}

Panel::Panel(QObject* parent)
    : LogList(parent)
    , d(new PanelPrivate(this, new Widgets::PanelPage(this, this)))
{
    // As a child, the private object is deleted by QObject's destructor, after the body of
    // ~Panel() has run.
    d->setParent(this);
    if (SplashScreen* splash = SplashScreen::instance())
        splash->setMessage(tr("Initializing Logging..."));
    LoggingModel* model = d->model.get();
    connect(model, &LoggingModel::loadEntry, this, &Panel::loadItem);
    connect(model, &LoggingModel::entryAdded, this, &Panel::entryAdded);
    connect(model, &LoggingModel::selectEntryUI, d, &PanelPrivate::onSelectEntryUI);
    connect(model, &QAbstractItemModel::modelReset, d, &PanelPrivate::onModelReset);
    connect(model, &LoggingModel::remoteLogEntryChangeStart, d, &PanelPrivate::onRemoteLogEntryChangeStart);
    connect(model, &LoggingModel::remoteLogEntryChangeEnd, d, &PanelPrivate::onRemoteLogEntryChangeEnd);
    // Made current only now that the models exist and their signals are connected.
    setCurrent(this);
}

Panel::~Panel()
{
    // Null if the page has already gone with a window. The table is deleted while the private
    // object still lives, because that object is the table's event filter and is called until the
    // end.
    delete d->panelWidget.data();
}

QWidget* Panel::page() const
{
    return d->panelWidget;
}

int Panel::entryCount() const
{
    return d->sortModel->rowCount();
}

// The row is a view row, as with entryCount(), so a loop over both goes through the entries as
// they are shown. A row outside the range gives an empty entry.
LogListEntry Panel::entryAt(int row) const
{
    const LogListEntry* entry = d->model->entryAt(d->sortModel->mapToSource(d->sortModel->index(row, 0)));
    return entry ? *entry : LogListEntry();
}

LogListEntry Panel::entry(int id) const
{
    const LogListEntry* entry = d->model->entryById(id);
    return entry ? *entry : LogListEntry();
}

LogListEntryList Panel::selectedEntries() const
{
    QModelIndexList rows = d->loggingTableView->selectionModel()->selectedRows(LoggingModel::NameColumn);
    // The selection lists rows in no certain order, while callers expect them as shown in the
    // table.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    LogListEntryList entries;
    for (const QModelIndex& row : qAsConst(rows)) {
        const QModelIndex source = d->sortModel->mapToSource(row);
        const LogListEntry* found = d->model->entryAt(source);
        if (!found)
            continue;
        LogListEntry copy = *found;
        // An entry without a name gets the text the name column shows for it. Only the copy is
        // changed, not the model.
        if (copy.name().isEmpty())
            copy.setName(source.data().toString());
        entries.append(copy);
    }
    return entries;
}

int Panel::selectedRow() const
{
    const QModelIndex selected = d->selectedIndex(0);
    return selected.isValid() ? selected.row() : -1;
}

// Selects by local id; -1 clears the selection. An entry that is unknown or filtered out leaves
// the selection as it was.
void Panel::selectEntry(int id)
{
    if (id == -1) {
        d->loggingTableView->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex view = d->sortModel->mapFromSource(d->model->indexForId(id, 0));
    if (!view.isValid()) {
        qCWarning(Browser::lcLogging) << "Logging::Panel::selectEntry: invalid index for entry:" << id;
        return;
    }
    d->selectViewRow(view.row());
}

// Takes a database id but stores the local one, which the delegate compares while painting. An
// unknown entry becomes -1, which removes the highlight.
void Panel::setHighlightedEntry(int dbId)
{
    const LogListEntry* entry = d->model->entryAt(d->model->indexForDbId(dbId, 0));
    const int previous = d->delegate->highlightedEntry();
    const int id = entry ? entry->id() : -1;
    d->delegate->setHighlightedEntry(id);
    // Both rows are refreshed after the delegate has the new id: going from entry 4 to entry 9,
    // the first loses its mark and the second gets it.
    if (previous != -1)
        d->model->refreshEntry(previous);
    if (id != -1)
        d->model->refreshEntry(id);
}

// This is the local id, not the database id that the setter takes.
int Panel::highlightedEntry() const
{
    return d->delegate->highlightedEntry();
}

void Panel::selectEntryByDatabaseID(int dbId)
{
    if (dbId == -1)
        return;
    const QModelIndex view = d->sortModel->mapFromSource(d->model->indexForDbId(dbId, 0));
    if (!view.isValid()) {
        qCWarning(Browser::lcLogging) << "Logging::Panel::selectEntry: invalid db index for entry:" << dbId;
        return;
    }
    d->selectViewRow(view.row());
}

// Steps in model order, whatever the table is sorted by; selectPreviousRow() is the one that
// follows the order shown. At the first model row it does nothing.
void Panel::selectPrevious()
{
    if (!d->sequence || !d->sequence->isValid())
        return;
    const QModelIndex selected = d->selectedIndex(0);
    if (!selected.isValid())
        return;
    const int r = d->sortModel->mapToSource(selected).row();
    if (r >= 1)
        d->selectViewRow(d->viewRowOfModelRow(r - 1));
}

// Steps to the next entry in model order and, unless told not to, logs a new entry at the player's
// position when there is no next one.
void Panel::selectNext(bool noNewEntry)
{
    if (!d->sequence || !d->sequence->isValid())
        return;
    // The out column is asked for, since the same index is used below to close the entry.
    const QModelIndex selected = d->selectedIndex(LoggingModel::OutColumn);
    const QModelIndex source = selected.isValid() ? d->sortModel->mapToSource(selected) : QModelIndex();
    int n = source.isValid() ? source.row() + 1 : -1;
    // A new entry starts at the player's position; without a player there is none to log.
    const bool canLog = !noNewEntry && d->preview;
    // The last entry is selected. If it is still open, its out time becomes the moment at which
    // the new entry starts, so the two meet without a gap.
    if (source.isValid() && canLog && n >= d->model->rowCount()) {
        const Media::Timecode now = d->preview->currentTime();
        const LogListEntry* last = d->model->entryAt(source);
        if (last && last->outTime().isNull())
            d->model->setData(source, QVariant::fromValue(now), Qt::EditRole);
        QuarnUndoStack::instance()->push(new QuarnCmdAddLog(now));
    } else if (!source.isValid() && canLog) {
        // Counted before the push, so that n is the row of an entry added at the end.
        n = d->model->rowCount();
        QuarnUndoStack::instance()->push(new QuarnCmdAddLog(d->preview->currentTime()));
    } else if (!source.isValid() && noNewEntry) {
        // Nothing is selected and nothing may be added, so the first entry is taken.
        n = 0;
    }
    // With the last entry selected and no new one allowed, n lies one past the end. It maps to
    // view row -1, and the selection stays.
    if (n >= 0)
        d->selectViewRow(d->viewRowOfModelRow(n));
}

// Inserts an entry and fills in its in time, its thumbnail and the carried fields. Returns the id
// of the new entry, -1 when adding is not allowed, or the model's own result of 0 or less when it
// inserted nothing.
int Panel::addEntry(const LogListEntry& entry, int id)
{
    if (!d->hasSequences() || d->readOnly || !d->confirmInOutChange())
        return -1;
    // Read before the insertion, because the new entry becomes the selected one further down.
    const LogListEntry template_ = currentEntry();
    qCDebug(Browser::lcLogging) << "Logging::Panel::addEntry: template" << template_.name() << template_.isValid();
    QVariantMap carried;
    if (template_.isValid()) {
        for (const QString& key : qAsConst(d->carriedFields)) {
            // The field may belong to a template that is not shown now; without a column there is
            // nowhere to put its value.
            if (d->model->columnForCustomKey(key) < 0)
                continue;
            const QVariant value = template_.customValues().value(key);
            qCDebug(Browser::lcLogging) << "carried field" << key << value;
            if (!value.isNull())
                carried.insert(key, value);
        }
    }
    const int added = d->model->insertRows(entry, id);
    if (added <= 0)
        return added;
    d->model->setData(d->model->indexForId(added, LoggingModel::InColumn), QVariant::fromValue(entry.inTime()),
                      Qt::EditRole);
    // Imported records carry the pending name and get no picture from the player, which stands at
    // some other time.
    if (entry.thumbnailName() != pendingThumbnailName)
        d->model->setData(d->model->indexForId(added, LoggingModel::ThumbColumn), d->previewPicture(), Qt::EditRole);
    // The column and the row are looked up again for each value, as an edit may have sorted the
    // entry to another place.
    for (auto it = carried.cbegin(); it != carried.cend(); ++it)
        d->model->setData(d->model->indexForId(added, d->model->columnForCustomKey(it.key())), it.value(),
                          Qt::EditRole);
    // During an import the id is only noted, and importRecords() selects all new entries together.
    if (d->busy) {
        d->pendingRows.append(added);
    } else {
        QItemSelectionModel* selection = d->loggingTableView->selectionModel();
        selection->clearSelection();
        selection->setCurrentIndex(d->sortModel->mapFromSource(d->model->indexForId(added, LoggingModel::InColumn)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    return added;
}

bool Panel::removeEntry(int id)
{
    if (d->readOnly)
        return false;
    const QModelIndex source = d->model->indexForId(id, 0);
    if (!source.isValid())
        return false;
    const int formerRow = source.row();
    d->model->removeEntry(id);
    d->selectViewRow(formerRow);
    return true;
}

int Panel::removeSelectedEntry()
{
    if (d->readOnly)
        return -1;
    const QModelIndex selected = d->selectedIndex(0);
    if (!selected.isValid())
        return -1;
    const QModelIndex source = d->sortModel->mapToSource(selected);
    const LogListEntry* found = d->model->entryAt(source);
    if (!found)
        return -1;
    // The id is copied before the removal, since the pointer leads into the model.
    const int id = found->id();
    const int r = source.row();
    d->model->removeEntry(id);
    d->selectViewRow(r);
    return id;
}

// Changes the in time and, unless the thumbnail is to be kept, takes the player's present picture
// as the new one. An id of -1 stands for the selected entry.
void Panel::setInTime(const Media::Timecode& time, int id, bool keepThumbnail)
{
    if (!d->hasSequences() || d->readOnly || !d->confirmInOutChange())
        return;
    const QModelIndex cell = d->cellFor(id, LoggingModel::InColumn);
    if (!cell.isValid())
        return;
    const LogListEntry* entry = d->model->entryAt(cell);
    // Taken from the cell, as the caller may have passed -1. The new time can sort the entry to
    // another row, so the thumbnail and the selection find it by this id.
    const int entryId = entry ? entry->id() : -1;
    d->model->setData(cell, QVariant::fromValue(time), Qt::EditRole);
    if (!keepThumbnail)
        d->setCell(entryId, LoggingModel::ThumbColumn, d->previewPicture());
    selectEntry(entryId);
}

void Panel::setMarkTime(const Media::Timecode& time, int id)
{
    if (!d->hasSequences() || d->readOnly || !d->confirmInOutChange())
        return;
    const QModelIndex cell = d->cellFor(id, LoggingModel::MarkColumn);
    if (!cell.isValid())
        return;
    const LogListEntry* entry = d->model->entryAt(cell);
    const int entryId = entry ? entry->id() : -1;
    d->model->setData(cell, QVariant::fromValue(time), Qt::EditRole);
    selectEntry(entryId);
}

// The out time never touches the thumbnail, which belongs to the in point, so the last argument
// has no effect.
void Panel::setOutTime(const Media::Timecode& time, int id, bool keepImage)
{
    Q_UNUSED(keepImage)
    if (!d->hasSequences() || d->readOnly || !d->confirmInOutChange())
        return;
    d->setCell(id, LoggingModel::OutColumn, QVariant::fromValue(time));
}

void Panel::setName(const QString& name, int id)
{
    if (!d->hasSequences() || d->readOnly)
        return;
    d->setCell(id, LoggingModel::NameColumn, name);
}

void Panel::setComment(const QString& comment, int id)
{
    if (!d->hasSequences() || d->readOnly)
        return;
    const QModelIndex cell = d->cellFor(id, LoggingModel::CommentColumn);
    if (!cell.isValid())
        return;
    d->model->setData(cell, comment, Qt::EditRole);
    // A longer comment may need a taller row. The view row is asked for after the edit, when
    // sorting may have moved it.
    d->fitRowHeight(d->sortModel->mapFromSource(cell).row(), comment);
}

void Panel::setRating(int rating, int id)
{
    if (!d->readOnly)
        d->setCell(id, LoggingModel::RatingColumn, rating);
}

void Panel::setThumbnail(const QImage& image, int id)
{
    if (!d->readOnly)
        d->setCell(id, LoggingModel::ThumbColumn, image);
}

void Panel::setEvent(const QString& event, int id)
{
    if (!d->readOnly)
        d->setCell(id, LoggingModel::EventColumn, event);
}

void Panel::setColor(const QColor& colour, int id)
{
    if (!d->readOnly)
        d->setCell(id, LoggingModel::ColorColumn, colour);
}

void Panel::setTemplate(int templateId)
{
    Q_UNUSED(templateId)
}

void Panel::setCustomData(const QString& key, const QVariant& value, int id)
{
    if (d->readOnly)
        return;
    // Custom fields have no fixed column; the present template decides which keys have one.
    const int column = d->model->columnForCustomKey(key);
    if (column < 0) {
        qCWarning(Browser::lcLogging) << "Logging::Panel::setCustomData - unknown column:" << key;
        return;
    }
    d->setCell(id, column, value);
}

// Reads the value as an editor would get it. An unknown key or a missing entry gives an invalid
// QVariant.
QVariant Panel::customData(const QString& key, int id) const
{
    const int column = d->model->columnForCustomKey(key);
    if (column < 0) {
        qCWarning(Browser::lcLogging) << "Logging::Panel::customData - unknown column:" << key;
        return QVariant();
    }
    const QModelIndex cell = d->cellFor(id, column);
    return cell.isValid() ? cell.data(Qt::EditRole) : QVariant();
}

// A carried field's value is copied from the selected entry into each new one; see addEntry().
void Panel::setCarriedField(const QString& key, bool on)
{
    if (on)
        d->carriedFields.insert(key);
    else
        d->carriedFields.remove(key);
}

bool Panel::isCarriedField(const QString& key) const
{
    return d->carriedFields.contains(key);
}

void Panel::editComment()
{
    editColumn(LoggingModel::CommentColumn);
}

bool Panel::isListVisible() const
{
    return d->loggingTableView->isVisible();
}

// Gives a copy, and an empty entry when no row or more than one is selected.
LogListEntry Panel::currentEntry() const
{
    const QModelIndex selected = d->selectedIndex(0);
    const LogListEntry* entry = selected.isValid() ? d->model->entryAt(d->sortModel->mapToSource(selected)) : nullptr;
    return entry ? *entry : LogListEntry();
}

void Panel::selectPreviousRow()
{
    const int row = selectedRow();
    if (row > 0)
        d->selectViewRow(row - 1);
}

void Panel::selectNextRow()
{
    const int row = selectedRow();
    // With nothing selected the row is -1, so this goes to the first row, if there is one.
    if (row < d->sortModel->rowCount() - 1)
        d->selectViewRow(row + 1);
}

// Opens the editor of the single selected row. Nothing happens when the table is hidden, the panel
// is read-only or the column does not exist.
void Panel::editColumn(int column)
{
    if (d->loggingTableView->isHidden() || d->readOnly)
        return;
    const int row = selectedRow();
    const QModelIndex cell = d->sortModel->index(row, column);
    if (row < 0 || !cell.isValid())
        return;
    d->selectViewRow(row);
    d->loggingTableView->setFocus(Qt::OtherFocusReason);
    d->loggingTableView->setCurrentIndex(cell);
    d->loggingTableView->edit(cell);
}

bool Panel::increaseTextSize()
{
    d->onIncreaseFontSize();
    return true;
}

bool Panel::decreaseTextSize()
{
    d->onDecreaseFontSize();
    return true;
}

// The list of hidden columns is kept in step with the header, so that a model reset can be
// followed by hiding them again.
void Panel::setColumnVisible(int column, bool visible)
{
    QHeaderView* header = d->loggingTableView->horizontalHeader();
    if (visible) {
        // Hiding a column twice enters it twice, so all its entries are removed.
        d->hiddenColumns.removeAll(column);
        header->showSection(column);
    } else {
        d->hiddenColumns.append(column);
        header->hideSection(column);
    }
}

void Panel::restoreHeaderState()
{
    // Restoring sends the same signals as a user's change and would be saved at once. The flag is
    // dropped before setUpTable(), which sets and clears it itself.
    d->busy = true;
    d->loggingTableView->horizontalHeader()->restoreState(d->headerState);
    d->busy = false;
    d->setUpTable();
}

void Panel::setLogDataProvider(LogDataProviderInterface* provider)
{
    d->model->setDataProvider(provider);
}

void Panel::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
    // The model gets the flag as well, because edits can reach it without passing through the
    // panel's own checks.
    d->model->setReadOnly(readOnly);
}

bool Panel::isReadOnly() const
{
    return d->readOnly;
}

Quarn::SequencePtr Panel::sequence() const
{
    return d->sequence;
}

// Loads the entries of a valid single sequence again; a list of sequences is not touched. The
// result is true in either case.
bool Panel::refresh()
{
    qCDebug(Browser::lcLogging) << "Logging::Panel::refresh";
    if (d->sequenceValid)
        d->applySequence();
    return true;
}

void Panel::importLogEntries(const QList<Quarn::LogEntryData>& records, const LogImportOptions& options)
{
    // Importing needs the single sequence, whose log and time span the records are merged with.
    if (d->readOnly || !d->sequence)
        return;
    d->importRecords(records, options, false);
}

// Turns each marker into a record with its time, comment and colour and imports it like a log
// entry; markers without a colour get the default one on the way.
void Panel::importMarkers(const QList<Quarn::BaseMarker>& markers, const LogImportOptions& options)
{
    if (d->readOnly || !d->sequence)
        return;
    QList<Quarn::LogEntryData> records;
    for (const Quarn::BaseMarker& marker : markers)
        records.append(Quarn::LogEntryData(marker.time(), marker.comment(), marker.color()));
    d->importRecords(records, options, true);
}

void Panel::importMetaData(const AssetIO::ImportedMetaData& imported)
{
    LogImportOptions options;
    // Entries that have the same times as imported ones are updated rather than doubled.
    options.replaceExisting = true;
    options.absoluteTimes = true;
    if (!imported.logEntries.isEmpty())
        importLogEntries(imported.logEntries, options);
    if (!imported.markers.isEmpty()) {
        QList<Quarn::BaseMarker> markers;
        for (const Quarn::OldCaptureMarker& marker : imported.markers)
            markers.append(marker);
        importMarkers(markers, options);
    }
}

void Panel::importFromFile(const QString& filePath)
{
    d->doImport(filePath);
}

QTableView* Panel::tableView() const
{
    return d->loggingTableView;
}

LoggingModel* Panel::model() const
{
    return d->model.get();
}

LoggingSortModel* Panel::sortModel() const
{
    return d->sortModel.get();
}

LoggingModelItemDelegate* Panel::delegate() const
{
    return d->delegate;
}

// Changes the shown sequence; null empties the table. The old one is let go completely before the
// new one is connected, and the entries are loaded at the end if a player is already known.
void Panel::setSequence(const Quarn::SequencePtr& sequence)
{
    qCDebug(Browser::lcLogging) << "Logging::Panel::setSequence:" << bool(sequence);
    if (sequence == d->sequence)
        return;
    // What was said of the last item's edits is not of this one.
    d->refusal->hide();
    d->refusalTimer.stop();
    if (d->sequence && d->sequence->isValid()) {
        // Disabling the table takes the focus from an editor that is open in it, so the editing
        // ends while the old sequence is still the current one.
        d->loggingTableView->setEnabled(false);
        d->loggingTableView->setEnabled(true);
    }
    // Cuts every connection from the old sequence to this object; otherwise its validity would go
    // on changing the panel.
    if (d->sequence)
        d->sequence->disconnect(d);
    d->sequence = sequence;
    d->sequenceValid = sequence && sequence->isValid();
    d->sequences.clear();
    d->sortModel->setSequences(sequence ? Quarn::SequencePtrList{sequence} : Quarn::SequencePtrList());
    // applySequence() does not touch the model for an invalid sequence, so the old entries have to
    // be cleared here.
    if (!d->sequenceValid)
        d->model->setSequences({});
    if (sequence)
        connect(sequence.data(), &Quarn::Sequence::validChanged, d, &PanelPrivate::onSequenceValidChanged);
    d->applySequence();
}

void Panel::setSequences(const Quarn::SequencePtrList& sequences)
{
    qCDebug(Browser::lcLogging) << "Logging::Panel::setSequences:" << sequences.size();
    // This comes first because setSequence() clears the list; the other way round the new
    // sequences would be lost.
    setSequence(Quarn::SequencePtr());
    d->sequences = sequences;
    d->sortModel->setSequences(sequences);
    d->model->setSequences(sequences);
}

void Panel::setInterface(PreviewInterface* preview)
{
    qCDebug(Browser::lcLogging) << "Logging::Panel::setInterface:" << static_cast<void*>(preview);
    // A player that was deleted counts as none, as the guarded pointer is null by then.
    const bool hadNone = !d->preview;
    d->preview = preview;
    // The first player makes the entries load, since applySequence() had been waiting for one. A
    // change from one player to another only tells the model, without loading the entries again.
    if (hadNone)
        d->applySequence();
    else if (d->sequence && d->sequence->isValid() && preview)
        d->model->setPreviewInterface(preview);
}

} // namespace Logging

#include "LoggingPanel.moc"
