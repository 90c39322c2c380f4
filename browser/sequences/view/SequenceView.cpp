/*
 * Lets the user remove, open, copy, paste and drag entries of a sequence, and explains a refusal
 * when the sequence is read-only. The context menu is built anew for each request from the
 * selection, the read-only state and the clipboard, and its actions read the selection again when
 * they run. Drags and edits go to the base class first; only those it does not take can lead to
 * the model's explanation.
 */
#include "browser/sequences/view/SequenceView.h"

#include "assets/sequence/Sequence.h"
#include "browser/sequences/DropPayloads.h"
#include "browser/sequences/SequenceModel.h"
#include "browser/sequences/view/EntryPaneSupport.h"
#include "widgets/general/ControlTexts.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>

class SequenceView::SequenceViewPrivate : public QObject
{
    Q_OBJECT

public:
    explicit SequenceViewPrivate(SequenceView* owner)
        : QObject(owner)
        , view(owner)
    {}

    SequenceView* view;

    // Null unless the view shows a SequenceModel that holds a sequence, so callers that get a
    // model may use its sequence() without a further check.
    SequenceModel* sequenceModel() const
    {
        auto* model = qobject_cast<SequenceModel*>(view->model());
        return model && model->sequence() ? model : nullptr;
    }

    QModelIndexList selectedRows() const { return Browser::EntryPanes::selectedRows(view); }

public slots:
    void onCustomContextMenuRequested(QPoint pos)
    {
        SequenceModel* model = sequenceModel();
        if (!model)
            return;
        const QModelIndexList rows = selectedRows();
        QStringList names;
        // Unnamed entries are left out, so names can be shorter than rows; the text helper is
        // given both the names and the row count.
        for (const QModelIndex& row : rows) {
            const QString name = model->sequence()->entryAt(row.row()).name();
            if (!name.isEmpty())
                names << name;
        }
        const bool readOnly = model->isReadOnly();
        auto* menu = new QMenu(view);
        // popup() returns at once, so the menu has to outlive this function and delete itself when
        // closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (!readOnly && !rows.isEmpty())
            menu->addAction(Browser::EntryPanes::removeActionText(names, rows.size(),
                                                                  SequenceView::tr("Remove entries from Sequence"),
                                                                  SequenceView::tr("Remove '%1' from Sequence")),
                            this, &SequenceViewPrivate::onDeleteCurrentItem);
        // With exactly one row selected, names holds one name or none, so first() is the name of
        // that row.
        if (rows.size() == 1)
            menu->addAction(
                names.isEmpty()
                    ? SequenceView::tr("Open Parent Clip")
                    : SequenceView::tr("Open Parent Clip of '%1'").arg(Browser::EntryPanes::menuText(names.first())),
                this, &SequenceViewPrivate::onOpenCurrentItem);
        if (!rows.isEmpty())
            menu->addAction(SequenceView::tr("Copy"), this, &SequenceViewPrivate::onCopyToClipBoard);
        const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        if (!readOnly && clipboard && clipboard->hasFormat(Browser::DropPayloads::sequenceEntryListFormat))
            menu->addAction(SequenceView::tr("Paste"), this, &SequenceViewPrivate::onPasteFromClipBoard);
        // A menu that is never shown is never closed either, so WA_DeleteOnClose would not free
        // it.
        if (menu->actions().isEmpty()) {
            delete menu;
            return;
        }
        // For a scroll area the requested position is in viewport coordinates; mapping it from the
        // view itself would shift the menu by the size of the headers.
        menu->popup(view->viewport()->mapToGlobal(pos));
    }

    void onDeleteCurrentItem()
    {
        auto* model = qobject_cast<SequenceModel*>(view->model());
        // Checked again because the menu does not block: the sequence may have become read-only
        // while it was open.
        if (model && model->isReadOnly())
            return;
        Browser::EntryPanes::removeSelectedRows(view);
    }

    void onOpenCurrentItem()
    {
        SequenceModel* model = sequenceModel();
        const QModelIndexList rows = selectedRows();
        if (model && rows.size() == 1)
            emit view->openEntry(model->sequence()->entryAt(rows.first().row()));
    }

    void onCopyToClipBoard()
    {
        auto* model = qobject_cast<SequenceModel*>(view->model());
        if (!model)
            return;
        // The clipboard takes ownership of the data. A null result leaves its present content
        // alone.
        if (QMimeData* mime = model->clipboardMimeData(selectedRows()))
            QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    }

    void onPasteFromClipBoard()
    {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        if (!mime || !view->model())
            return;
        const QModelIndexList rows = selectedRows();
        // The place is given by the parent index, not by the zeros for row and column. It is the
        // first row in selection order, which need not be the topmost; with nothing selected the
        // index is invalid.
        view->model()->dropMimeData(mime, Qt::CopyAction, 0, 0, rows.isEmpty() ? QModelIndex() : rows.first());
    }
};

SequenceView::SequenceView(QWidget* parent)
    : DropIndicatorTableView(parent)
    , d(std::make_unique<SequenceViewPrivate>(this))
{
    Widgets::applyControlTexts(this, "SequenceView",
                               {QT_TRANSLATE_NOOP("SequenceView", "Sequence entries"),
                                QT_TRANSLATE_NOOP("SequenceView",
                                                  "The entries of the sequence in their order: Return "
                                                  "plays the chosen one; drop clips here to add them")});
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, d.get(), &SequenceViewPrivate::onCustomContextMenuRequested);
}

SequenceView::~SequenceView()
{
    // The helper is also a QObject child of the view; detaching it leaves the unique_ptr as its
    // only owner.
    d->setParent(nullptr);
}

void SequenceView::dragMoveEvent(QDragMoveEvent* event)
{
    DropIndicatorTableView::dragMoveEvent(event);
    SequenceModel* model = d->sequenceModel();
    // An accepted move means the drop is possible, so there is nothing to explain.
    if (event->isAccepted() || !model || !model->isReadOnly() || !event->mimeData())
        return;
    // Only a drag carrying a format the model knows gets the message; foreign data is passed over
    // silently. Returning at the first match gives one message per move event, even if several
    // formats fit.
    for (const QString& format : model->mimeTypes()) {
        if (event->mimeData()->hasFormat(format)) {
            model->explainReadOnly();
            return;
        }
    }
}

bool SequenceView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (DropIndicatorTableView::edit(index, trigger, event))
        return true;
    // Other triggers, such as a change of the current cell, stay silent, so that merely moving
    // through the table raises no message.
    const bool asked = trigger == DoubleClicked || trigger == EditKeyPressed || trigger == AnyKeyPressed;
    const int column = index.column();
    const bool editable = column == SequenceModel::NameColumn || column == SequenceModel::InColumn
        || column == SequenceModel::OutColumn || column == SequenceModel::CommentColumn;
    SequenceModel* model = d->sequenceModel();
    if (asked && editable && index.isValid() && model && model->isReadOnly())
        model->explainReadOnly();
    // False tells Qt that no editor opened, so its normal handling goes on: a double click can
    // still activate the entry.
    return false;
}

#include "SequenceView.moc"
