/*
 * Runs asset deletions from two dialogs, in small steps of the event loop. Each dialog leaves its
 * work to a private QObject that builds the widgets, holds a queue of ClipToDelete records and
 * takes one off per timer turn, so that painting and the Cancel button get their turn in between.
 * The advanced dialog fills its queue from the ticked items when Delete is pressed, then asks; the
 * quick one fills it in setAssets and lets its summary be the question. In both, a step that finds
 * the queue empty ends the run.
 */
#include "archive/delete/DeleteDialogs.h"

#include "archive/ArchiveLogging.h"
#include "archive/delete/AssetDelete.h"
#include "archive/delete/AssetDeleteModel.h"
#include "archive/delete/DeletePeers.h"
#include "widgets/general/ControlTexts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <tuple>
#include <utility>

namespace {

QPushButton* dialogButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // whichever has the focus. With that off, Enter in the dialog goes to the one button marked as
    // default in buttonRow.
    button->setAutoDefault(false);
    return button;
}

// The row of Delete and Cancel, pushed right; Delete is the default button.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("buttonRow"));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(ok);
    row->addWidget(cancel);
    ok->setDefault(true);
    return row;
}

QProgressBar* progressBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("deleteProgress"));
    bar->setMinimumHeight(20);
    // The bar takes no part in the layout until onOK shows it; the end of a run hides it again.
    bar->hide();
    return bar;
}

} // namespace

// State and slots of the advanced dialog. The list pending tells idle from running: while it is
// empty Cancel closes the dialog, while it is filled Cancel stops the run. As a QObject child of
// the dialog this object goes when the dialog goes, and a timer step still waiting for it is
// dropped.
class AssetDeleteDialog::AssetDeleteDialogPrivate : public QObject
{
    Q_OBJECT

public:
    explicit AssetDeleteDialogPrivate(AssetDeleteDialog* dialog)
        : QObject(dialog)
        , dialog(dialog)
    {
        // Qt looks a translation up by context and source text. The window's own texts are filed
        // under this name, which is not the class context that tr() in the slots below uses.
        const char* context = "advanced_delete_dialog";
        dialog->setObjectName(QLatin1String(context));
        dialog->setWindowTitle(QCoreApplication::translate(context, "Delete Assets"));
        dialog->resize(660, 720);
        dialog->setProperty("quarn-custom-dialog", QStringLiteral("light"));
        auto* layout = new QVBoxLayout(dialog);
        layout->setObjectName(QStringLiteral("dialogLayout"));
        auto* views = new QHBoxLayout;
        views->setObjectName(QStringLiteral("views"));
        // The ids are the view numbers of AssetDeleteModel, so the id reported by the button group
        // can go straight into a new model.
        const QList<std::tuple<const char*, const char*, int>> buttons{
            {"type_button", "Type", AssetDeleteModel::TypeView},
            {"location_button", "Location", AssetDeleteModel::LocationView},
            {"NLE_button", "NLE", AssetDeleteModel::NLEView},
            {"clip_button", "Clip", AssetDeleteModel::ClipView}};
        group = new QButtonGroup(this);
        group->setExclusive(true);
        for (const auto& [name, text, id] : buttons) {
            QPushButton* button = dialogButton(dialog, name, QCoreApplication::translate(context, text));
            button->setCheckable(true);
            views->addWidget(button);
            group->addButton(button, id);
        }
        layout->addLayout(views);
        tree = new QTreeView(dialog);
        tree->setObjectName(QStringLiteral("deleteItems"));
        tree->header()->setSectionsMovable(true);
        // The box that ticks everything sits on the tree's header.
        selectAll = new QCheckBox(tree->header());
        selectAll->setObjectName(QStringLiteral("selectAll_checkBox"));
        selectAll->setAccessibleName(QCoreApplication::translate("DeleteDialogs", "Select all"));
        selectAll->setToolTip(QCoreApplication::translate("DeleteDialogs", "Tick or untick every clip"));
        // Ticked before the signal is connected below, so this starts no pass over the tree.
        selectAll->setChecked(true);
        selectAll->move(4, 2);
        layout->addWidget(tree);
        auto* progressRow = new QHBoxLayout;
        progressRow->setObjectName(QStringLiteral("progressRow"));
        progress = progressBar(dialog);
        progressRow->addWidget(progress);
        progressRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));
        layout->addLayout(progressRow);
        ok = dialogButton(dialog, "ok_button", QCoreApplication::translate(context, "Delete"));
        cancel = dialogButton(dialog, "cancel_button", QCoreApplication::translate(context, "Cancel"));
        layout->addLayout(buttonRow(ok, cancel));
        // QT_TRANSLATE_NOOP only marks a text for translation. The context passed in the loop
        // below has to be the one marked here, or no translation would be found.
        const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
            {group->button(AssetDeleteModel::TypeView),
             {nullptr, QT_TRANSLATE_NOOP("DeleteDialogs", "Group what can be deleted by its kind")}},
            {group->button(AssetDeleteModel::LocationView),
             {nullptr, QT_TRANSLATE_NOOP("DeleteDialogs", "Group what can be deleted by where it is kept")}},
            {group->button(AssetDeleteModel::NLEView),
             {nullptr,
              QT_TRANSLATE_NOOP("DeleteDialogs",
                                "Group what can be deleted by the editing application it "
                                "was made for")}},
            {group->button(AssetDeleteModel::ClipView),
             {nullptr, QT_TRANSLATE_NOOP("DeleteDialogs", "Group what can be deleted by its clip")}},
            {tree,
             {QT_TRANSLATE_NOOP("DeleteDialogs", "Clips to delete"),
              QT_TRANSLATE_NOOP("DeleteDialogs", "What can be deleted of the chosen assets: tick what is to go")}},
            {ok, {nullptr, QT_TRANSLATE_NOOP("DeleteDialogs", "Delete the ticked items, after a question")}},
            {cancel,
             {nullptr,
              QT_TRANSLATE_NOOP("DeleteDialogs",
                                "Close the dialog; while deleting, stop after the current "
                                "item")}},
        };
        for (const auto& [control, texts] : explained)
            Widgets::applyControlTexts(control, "DeleteDialogs", texts);
        connect(selectAll, &QCheckBox::stateChanged, this, &AssetDeleteDialogPrivate::onCheckAll);
        connect(ok, &QPushButton::clicked, this, &AssetDeleteDialogPrivate::onOK);
        connect(cancel, &QPushButton::clicked, this, &AssetDeleteDialogPrivate::onCancel);
        // idClicked comes from the user's clicks only, so the setChecked() in onGroupClicked does
        // not call that slot again.
        connect(group, &QButtonGroup::idClicked, this, &AssetDeleteDialogPrivate::onGroupClicked);
    }

public slots:
    // Shows the candidates in the view with id m, for a click as well as for setAssets. The model
    // is built anew from the stored entries and kinds, so nothing the user ticked in the old view
    // is carried over. A run in progress is not touched, because pending was filled beforehand.
    void onGroupClicked(int m)
    {
        // On the first call this is null, which delete ignores. Later the tree still holds the old
        // model, and a Qt view whose model is destroyed falls back to an empty one until
        // setModel() below.
        delete model;
        model = new AssetDeleteModel(entries, m, uint(kinds), this);
        tree->setModel(model);
        // The header has sections only once a model is set, so the widths must follow setModel().
        tree->header()->resizeSection(0, 400);
        tree->header()->resizeSection(1, 80);
        tree->header()->resizeSection(2, 60);
        // setAssets arrives here without a click, so the button is checked by hand. For an id
        // without a button the view still changes and the buttons stay as they are.
        if (QAbstractButton* button = group->button(m))
            button->setChecked(true);
    }

    // A partly ticked box stands for a mixture and gives no order for the whole tree, so only the
    // two clear states are passed on.
    void onCheckAll(int state)
    {
        if (model && state != Qt::PartiallyChecked)
            model->setAllChecked(state == Qt::Checked);
    }

    // Takes a snapshot of the ticked items, asks, and starts the run. Without a model, or with
    // nothing ticked, it returns before asking.
    void onOK()
    {
        qCDebug(lcArchiveDelete) << "OK";
        if (!model)
            return;
        pending = model->clipsToDelete();
        if (pending.isEmpty())
            return;
        if (!AssetDelete::confirm(AssetDelete::confirmationText(pending))) {
            // A refused question has to empty the list again: onCancel would otherwise take it for
            // a run in progress and not close the dialog.
            pending.clear();
            return;
        }
        ok->setEnabled(false);
        cancel->setEnabled(true);
        cancel->setText(tr("Cancel"));
        progress->setRange(0, pending.size());
        progress->setValue(0);
        progress->show();
        // The first deletion waits for the event loop, so that this slot returns and the bar can
        // appear before the work begins.
        QTimer::singleShot(0, this, &AssetDeleteDialogPrivate::onDoNext);
    }

    // Closes the dialog when idle, and otherwise stops the run. Calling onDoNext with the emptied
    // list puts the buttons back at once; the timer step still under way then finds nothing to do
    // and repeats that harmlessly.
    void onCancel()
    {
        qCDebug(lcArchiveDelete) << "Cancel";
        if (pending.isEmpty())
            dialog->accept();
        pending.clear();
        onDoNext();
    }

    // Carries out one record and books the next turn. The bar moves before the deletion, so with
    // three records it reads 1 while the first is being deleted. The extra turn after the last
    // record finds the list empty and ends the run.
    void onDoNext()
    {
        if (pending.isEmpty()) {
            ok->setEnabled(true);
            cancel->setEnabled(true);
            cancel->setText(tr("Done"));
            progress->hide();
            return;
        }
        progress->setValue(progress->value() + 1);
        // The record leaves the list before it is deleted, so clearing the list on Cancel drops
        // only records not yet begun.
        AssetDelete::deleteClip(pending.takeFirst());
        QTimer::singleShot(10, this, &AssetDeleteDialogPrivate::onDoNext);
    }

public:
    AssetDeleteDialog* dialog;
    // Null until setAssets is called; replaced with each change of view.
    AssetDeleteModel* model = nullptr;
    QList<ClipToDelete> pending;
    QButtonGroup* group = nullptr;
    QTreeView* tree = nullptr;
    QCheckBox* selectAll = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    // Kept, with kinds, so that each change of view can build its model from the same input.
    QList<AssetEntry> entries;
    int kinds = DeleteAll;
};

AssetDeleteDialog::AssetDeleteDialog(QWidget* parent)
    : QDialog(parent)
    , d(new AssetDeleteDialogPrivate(this))
{}

// d is not deleted here: it was created with the dialog as its QObject parent, and Qt deletes it
// with the dialog.
AssetDeleteDialog::~AssetDeleteDialog() = default;

void AssetDeleteDialog::setAssets(const QList<AssetEntry>& entries, int view, int kinds)
{
    d->entries = entries;
    d->kinds = kinds;
    // Builds the model from the two fields stored above, so it has to come last.
    d->onGroupClicked(view);
}

// State and slots of the quick dialog. Unlike in the advanced one, records is already filled
// before the user agrees to anything, so a filled list does not mean a run; the flag running tells
// that.
class QuickDeleteDialog::QuickDeleteDialogPrivate : public QObject
{
    Q_OBJECT

public:
    explicit QuickDeleteDialogPrivate(QuickDeleteDialog* dialog)
        : QObject(dialog)
        , dialog(dialog)
    {
        const char* context = "quick_delete_dialog";
        dialog->setObjectName(QLatin1String(context));
        dialog->setWindowTitle(QCoreApplication::translate(context, "Delete Assets"));
        dialog->resize(440, 230);
        dialog->setProperty("quarn-custom-dialog", QStringLiteral("light"));
        auto* layout = new QVBoxLayout(dialog);
        layout->setObjectName(QStringLiteral("dialogLayout"));
        auto* title = new QLabel(QCoreApplication::translate(context, "Confirm Deletion"), dialog);
        title->setObjectName(QStringLiteral("title"));
        QFont font = title->font();
        font.setPointSize(16);
        title->setFont(font);
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
        summary = new QLabel(QCoreApplication::translate(context, "TextLabel"), dialog);
        summary->setObjectName(QStringLiteral("label_summaary"));
        // outcome() puts asset names and failure texts in this label; as plain text, any markup in
        // them is shown literally.
        summary->setTextFormat(Qt::PlainText);
        summary->setWordWrap(true);
        summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        summary->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        layout->addWidget(summary);
        auto* progressRow = new QHBoxLayout;
        progressRow->setObjectName(QStringLiteral("progressRow"));
        // The spacer keeps the row at least 40 high while the bar is hidden, so showing the bar
        // moves the summary little or not at all.
        progressRow->addItem(new QSpacerItem(0, 40, QSizePolicy::Minimum, QSizePolicy::Minimum));
        progress = progressBar(dialog);
        progressRow->addWidget(progress);
        layout->addLayout(progressRow);
        ok = dialogButton(dialog, "ok_button", tr("Delete"));
        cancel = dialogButton(dialog, "cancel_button", tr("Cancel"));
        layout->addLayout(buttonRow(ok, cancel));
        ok->setToolTip(QCoreApplication::translate("DeleteDialogs", "Delete what the summary lists"));
        cancel->setToolTip(QCoreApplication::translate("DeleteDialogs",
                                                       "Close the dialog; while deleting, stop after "
                                                       "the current item"));
        connect(ok, &QPushButton::clicked, this, &QuickDeleteDialogPrivate::onOK);
        connect(cancel, &QPushButton::clicked, this, &QuickDeleteDialogPrivate::onCancel);
    }

public slots:
    // Starts the run without a further question, since the summary was the question. With no
    // records there is nothing to run, and the other button is only relabelled.
    void onOK()
    {
        qCDebug(lcArchiveDelete) << "OK";
        if (records.isEmpty()) {
            cancel->setText(tr("Done"));
            return;
        }
        ok->setEnabled(false);
        cancel->setEnabled(true);
        cancel->setText(tr("Cancel"));
        progress->setRange(0, records.size());
        progress->setValue(0);
        progress->show();
        // From here on Cancel means stop instead of close, and the end of the run replaces the
        // summary with the outcome.
        running = true;
        QTimer::singleShot(0, this, &QuickDeleteDialogPrivate::onDoNext);
    }

    // Closes the dialog before a run has started or once the list is used up. In the middle of a
    // run it empties the list instead, and the next onDoNext reports what was done up to then.
    void onCancel()
    {
        qCDebug(lcArchiveDelete) << "Cancel";
        if (records.isEmpty() || !running)
            dialog->accept();
        records.clear();
        QTimer::singleShot(10, this, &QuickDeleteDialogPrivate::onDoNext);
    }

    // Deletes one record per turn and sorts the result into deleted or failures for outcome().
    // Here the bar moves after the deletion, so it counts finished records. When the list is empty
    // Delete stays disabled, because the list came from setAssets and is now used up.
    void onDoNext()
    {
        if (records.isEmpty()) {
            ok->setEnabled(false);
            cancel->setEnabled(true);
            cancel->setText(tr("Done"));
            progress->hide();
            // The question asked before is answered: what went, and what did not and why.
            if (running)
                summary->setText(outcome());
            return;
        }
        ClipToDelete next = records.takeFirst();
        const QString name = next.entry.name();
        QString failure;
        if (AssetDelete::deleteClip(next, &failure))
            deleted << name;
        else
            failures << failure;
        progress->setValue(progress->value() + 1);
        QTimer::singleShot(10, this, &QuickDeleteDialogPrivate::onDoNext);
    }

    // Builds the closing text from both result lists. With a and b deleted and one failure it has
    // three lines: "Deleted: a, b.", the failure's own text, and the advice to try again. A run
    // stopped before its first record has neither list and reads "Nothing was deleted."
    QString outcome() const
    {
        const char* context = "quick_delete_dialog";
        QStringList lines;
        if (!deleted.isEmpty())
            lines << QCoreApplication::translate(context, "Deleted: %1.").arg(deleted.join(QStringLiteral(", ")));
        lines << failures;
        if (!failures.isEmpty())
            lines << QCoreApplication::translate(context,
                                                 "Try the deletion again; if it fails again, ask your administrator.");
        if (lines.isEmpty())
            lines << QCoreApplication::translate(context, "Nothing was deleted.");
        return lines.join(QLatin1Char('\n'));
    }

public:
    QuickDeleteDialog* dialog;
    QLabel* summary = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QList<ClipToDelete> records;
    QStringList deleted;
    QStringList failures;
    bool running = false;
};

QuickDeleteDialog::QuickDeleteDialog(QWidget* parent)
    : QDialog(parent)
    , d(new QuickDeleteDialogPrivate(this))
{}

QuickDeleteDialog::~QuickDeleteDialog() = default;

// Builds the records once and describes that same list in the summary, so what the user reads is
// what onOK carries out.
void QuickDeleteDialog::setAssets(const QList<AssetEntry>& entries, int kinds)
{
    d->records = AssetDelete::buildDeleteList(entries, kinds);
    d->summary->setText(AssetDelete::confirmationText(d->records));
    d->progress->setRange(0, d->records.size());
    // The whole summary is the confirmation: the dialog grows to show all of it.
    const QMargins margins = layout()->contentsMargins();
    const int textWidth = width() - margins.left() - margins.right();
    // The label wraps its text, so the height it needs depends on the width left between the
    // margins. As a minimum height it enters the size hint of the layout, from which the next line
    // grows the dialog; qMax keeps it from shrinking.
    d->summary->setMinimumHeight(d->summary->heightForWidth(textWidth));
    resize(width(), qMax(height(), sizeHint().height()));
}

#include "DeleteDialogs.moc"
