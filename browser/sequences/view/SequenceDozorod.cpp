/*
 * Builds the entry table of one sequence from a view, a delegate, a header and a model, and
 * carries signals between them. A new width of the thumbnail column or a changed aspect-ratio
 * setting recomputes the row height, while activating an entry becomes a signal of the pane.
 * Selection travels both ways between the table and QuarnSignals by entry key, and two flags keep
 * that exchange from looping. The set-up order matters: the model must be in the view before
 * columns are sized and the selection model is connected.
 */
#include "browser/sequences/view/SequenceDozorod.h"

#include "assets/sequence/Sequence.h"
#include "browser/sequences/SequenceModel.h"
#include "browser/sequences/view/EntryPaneSupport.h"
#include "browser/sequences/view/SequenceModelItemDelegate.h"
#include "browser/sequences/view/SequenceView.h"
#include "logentries/undo/QuarnSignals.h"
#include "widgets/views/HeaderStretcher.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QVBoxLayout>

// Q_OBJECT stands here inside a .cpp, so the .moc include at the end of the file has to stay;
// without it the meta-object code is not compiled in and linking fails.
class SequenceDozorod::SequenceDozorodPrivate : public QObject
{
    Q_OBJECT

public:
    explicit SequenceDozorodPrivate(SequenceDozorod* owner);

    SequenceDozorod* browser;
    QVBoxLayout* layout = nullptr;
    SequenceView* view = nullptr;
    HeaderStretcher* header = nullptr;
    SequenceModelItemDelegate* delegate = nullptr;
    SequenceModel* model = nullptr;
    // True while the table's own selection is being sent out, so that the same signal arriving
    // back during that call does not rebuild the selection it came from.
    bool emitting = false;
    // True while a selection from outside is applied row by row. Each step can fire
    // selectionChanged, which would otherwise send out half-finished selections.
    bool syncing = false;

public slots:
    void onAspectRatioChanged()
    {
        delegate->setDisplayAspectRatio(Browser::EntryPanes::displayAspectRatio());
        // Reuses the resize path with the current width; the old size is ignored there, so -1
        // merely fills its place.
        onSectionResized(SequenceModel::ThumbColumn, -1, header->sectionSize(SequenceModel::ThumbColumn));
    }

    void onSectionResized(int index, int, int newsize)
    {
        if (index != SequenceModel::ThumbColumn)
            return;
        // At the initial width of 65 and a ratio of 16:9, (65 - 16) / 1.778 is 27.56, which makes
        // rows 27 pixels high.
        Browser::EntryPanes::applyRowHeight(
            view, Browser::EntryPanes::rowHeightForThumbnail(newsize, delegate->displayAspectRatio()));
    }

    void onEntryActivated(const QModelIndex& index)
    {
        const Quarn::SequencePtr sequence = model->sequence();
        if (!sequence || !index.isValid())
            return;
        const Quarn::SequenceEntry entry = sequence->entryAt(index.row());
        // The activated signal carries no modifiers, so Shift is read from the keyboard state at
        // this moment.
        if (QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier))
            emit browser->clipActivated(entry.clip());
        else
            emit browser->sequenceEntryActivated(sequence, entry);
    }

    void onTableSelectionChanged()
    {
        const Quarn::SequencePtr sequence = model->sequence();
        QList<int> keys;
        // Qt lists a row here only when all its columns are selected, which is why
        // onSequenceSelectionChanged selects whole rows. Without a sequence the key list stays
        // empty, and the empty list is still sent.
        if (sequence)
            for (const QModelIndex& row : view->selectionModel()->selectedRows(0))
                keys << sequence->entryAt(row.row()).key();
        if (syncing)
            return;
        emitting = true;
        QuarnSignals::instance()->emitSequenceSelectionChanged(keys);
        emitting = false;
    }

    // Makes the table's selection match the given keys; keys without a row are ignored. For rows
    // with keys 5, 7 and 9 and ids 7 and 9, row 0 ends deselected, rows 1 and 2 selected, and the
    // view scrolls to row 1. Without a sequence every row is deselected.
    void onSequenceSelectionChanged(QList<int> ids)
    {
        if (emitting)
            return;
        const Quarn::SequencePtr sequence = model->sequence();
        QItemSelectionModel* selection = view->selectionModel();
        syncing = true;
        int first = -1;
        const int rows = model->rowCount();
        const int lastColumn = model->columnCount() - 1;
        for (int row = 0; row < rows; ++row) {
            const QItemSelection whole(model->index(row, 0), model->index(row, lastColumn));
            selection->select(whole, QItemSelectionModel::Deselect);
            if (sequence && ids.contains(sequence->entryAt(row).key())) {
                selection->select(whole, QItemSelectionModel::Select);
                if (first == -1)
                    first = row;
            }
        }
        // Only the topmost match is brought into view, and EnsureVisible does not scroll if it
        // already shows.
        if (first != -1)
            view->scrollTo(model->index(first, 0), QAbstractItemView::EnsureVisible);
        syncing = false;
    }

    void onOpenEntry(Quarn::SequenceEntry entry)
    {
        if (const Quarn::ClipPtr clip = entry.clip())
            emit browser->clipActivated(clip);
    }
};

SequenceDozorod::SequenceDozorodPrivate::SequenceDozorodPrivate(SequenceDozorod* owner)
    : QObject(owner)
    , browser(owner)
{
    view = new SequenceView(browser);
    Browser::EntryPanes::setUpPaneForm(browser, view, QStringLiteral("SequenceDozorod"),
                                       QStringLiteral("sequenceView"));
    // setUpPaneForm has just created this layout, so it has to run first.
    layout = qobject_cast<QVBoxLayout*>(browser->layout());

    delegate = new SequenceModelItemDelegate(this);
    delegate->setDisplayAspectRatio(Browser::EntryPanes::displayAspectRatio());
    view->setItemDelegate(delegate);
    header = new HeaderStretcher(view, SequenceModel::CommentColumn);
    view->setHorizontalHeader(header);
    model = new SequenceModel(this);
    // The header has no sections until the view has a model, so the resize modes and widths below
    // must come after this.
    view->setModel(model);
    // The slot is passed as text: renaming onAspectRatioChanged without changing this line still
    // compiles and fails only at run time.
    Browser::EntryPanes::followAspectRatio(this, SLOT(onAspectRatioChanged()));

    // Fixed stops the user from dragging these columns, but resizeSection below still works on
    // them.
    for (int column : {SequenceModel::NumberColumn, SequenceModel::InColumn, SequenceModel::OutColumn,
                       SequenceModel::DurationColumn, SequenceModel::CommentColumn})
        header->setSectionResizeMode(column, QHeaderView::Fixed);
    // 35 pixels, or what three digits need in a larger font.
    header->resizeSection(SequenceModel::NumberColumn,
                          qMax(35, view->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12));
    header->resizeSection(SequenceModel::ThumbColumn, 65);
    const int timeWidth = Browser::EntryPanes::timecodeColumnWidth(view);
    for (int column : {SequenceModel::InColumn, SequenceModel::OutColumn, SequenceModel::DurationColumn})
        header->resizeSection(column, timeWidth);
    header->setStretchLastSection(false);
    header->setMinimumHeight(30);

    Browser::EntryPanes::setUpPaneRows(view);

    connect(view, &QAbstractItemView::activated, this, &SequenceDozorodPrivate::onEntryActivated);
    connect(view, &SequenceView::openEntry, this, &SequenceDozorodPrivate::onOpenEntry);
    connect(header, &QHeaderView::sectionResized, this, &SequenceDozorodPrivate::onSectionResized);
    // setModel created this selection model. Setting another model on the view would bring a new
    // one, and this connection would have to be made again.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SequenceDozorodPrivate::onTableSelectionChanged);
    connect(QuarnSignals::instance(), &QuarnSignals::signalSequenceSelectionChanged, this,
            &SequenceDozorodPrivate::onSequenceSelectionChanged);
    connect(model, &SequenceModel::error, browser, &SequenceDozorod::error);
    // Once the header is followed, so that the rows take the thumbnail column's shape from the start.
    onAspectRatioChanged();
}

SequenceDozorod::SequenceDozorod(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , d(std::make_unique<SequenceDozorodPrivate>(this))
{
    zoomWidget = d->view;
}

SequenceDozorod::~SequenceDozorod()
{
    // The helper is held by the unique_ptr and is also a QObject child of the pane. Detaching it
    // leaves the unique_ptr as sole owner; the model and delegate, being the helper's children,
    // are then destroyed before the view, which is the pane's child.
    d->setParent(nullptr);
}

void SequenceDozorod::setSequence(const Quarn::SequencePtr& sequence)
{
    d->model->setSequence(sequence);
    d->header->setStretchColumn(SequenceModel::CommentColumn);
    // Columns hidden earlier come back whenever a sequence is set.
    for (int column = 0; column < SequenceModel::ColumnCount; ++column)
        d->header->showSection(column);
}

Quarn::SequencePtr SequenceDozorod::sequence() const
{
    return d->model->sequence();
}

SequenceView* SequenceDozorod::view() const
{
    return d->view;
}

void SequenceDozorod::explainReadOnly()
{
    d->model->explainReadOnly();
}

#include "SequenceDozorod.moc"
