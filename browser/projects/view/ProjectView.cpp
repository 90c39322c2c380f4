/*
 * Shows projects in a tree and carries out what the user does there: opening, adding, deleting,
 * copying, pasting, exporting and restoring. The view hands out rows of the sort model, while the
 * project model takes its own indexes, so handlers go through toSource before asking the model and
 * through toSort before touching the view. A right click runs from menuContext through
 * projectViewMenu to fillMenu, and the chosen action calls a slot of ProjectViewPrivate by name.
 * Both models are made together in resetModel, which the constructor runs first, so the public
 * methods use them without a null check.
 */
#include "browser/projects/view/ProjectView.h"

#include "assets/automation/SimpleAutomationService.h"
#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/assets/AssetDialogs.h"
#include "browser/projects/ProjectModel.h"
#include "browser/projects/ProjectSortModel.h"
#include "browser/projects/TreeItem.h"
#include "browser/projects/view/ProjectBulkActions.h"
#include "browser/projects/view/ProjectMenu.h"
#include "interchange/DragSettings.h"
#include "interchange/dragout/DragHelpers.h"
#include "rpc/session/AdminSession.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include <memory>

namespace {

// The clipboard form of sequences: their database ids.
const QString sequenceIdListFormat = QStringLiteral("application/sequence.id.list");

} // namespace

// Holds the view's models and its handlers. It has to be a QObject with Q_OBJECT because menu
// actions find their slots by name through the meta-object, and a Q_OBJECT class in a .cpp file
// needs the .moc include at the end of that file.
class ProjectView::ProjectViewPrivate : public QObject
{
    Q_OBJECT

public:
    explicit ProjectViewPrivate(ProjectView* owner)
        : QObject(owner)
        , view(owner)
    {}

    // Not owned: the view owns this object, so the pointer stays good for as long as the handlers
    // can run.
    ProjectView* view;
    std::unique_ptr<ProjectModel> model;
    // Goes before the model it sorts.
    std::unique_ptr<ProjectSortModel> sortModel;

    // Replaces both models, also for an empty list. Selection, expanded rows and root row go with
    // the old ones, and a filter set earlier is not carried over: the new sort model starts
    // without a text and with all three switches on.
    void resetModel(const QList<Quarn::ProjectData>& projects)
    {
        // The view lets go of the models before they go.
        view->setModel(nullptr);
        sortModel.reset();
        model.reset();
        model = std::make_unique<ProjectModel>(projects);
        // Made again for each model, since the connection ends with the model that sends; without
        // it a refusal would reach nobody.
        connect(model.get(), &ProjectModel::error, this, &ProjectViewPrivate::onModelError);
        sortModel = std::make_unique<ProjectSortModel>();
        sortModel->setFilter(QString(), true, true, true);
        sortModel->setSourceModel(model.get());
        // Keeps rows sorted and filtered when the model adds or renames them later, without
        // another call of sort().
        sortModel->setDynamicSortFilter(true);
        sortModel->setSortLocaleAware(true);
        sortModel->sort(0, Qt::AscendingOrder);
        view->setModel(sortModel.get());
        // Comes after setModel, because the header has no sections to size until the view has a
        // model.
        layOutColumns();
    }

    // A new model resets the header's sections, so this follows every one. The names stretch; the side
    // columns (the rating, the spare column, the padlock, a short owner name) keep fixed widths: sized
    // to their contents, a sequence's warning text took the names' room.
    void layOutColumns()
    {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        // Indexed by column - 1, so column 1 is 44 pixels wide and column 4 is 64. The table
        // covers four side columns: a larger TreeItem::columnCount than 5 needs more widths here,
        // or the loop reads past the end.
        const int sideWidths[] = {44, 24, 28, 64};
        for (int column = 1; column < TreeItem::columnCount; ++column) {
            header->setSectionResizeMode(column, QHeaderView::Interactive);
            header->resizeSection(column, sideWidths[column - 1]);
        }
    }

    QModelIndex toSource(const QModelIndex& sortIndex) const
    {
        return sortModel ? sortModel->mapToSource(sortIndex) : QModelIndex();
    }

    // Gives an invalid index for a row that the filter hides, so a row that exists in the model
    // can still have no place in the view. Callers test the result before they select or edit it.
    QModelIndex toSort(const QModelIndex& sourceIndex) const
    {
        return sortModel ? sortModel->mapFromSource(sourceIndex) : QModelIndex();
    }

    QModelIndexList selectedSortRows() const
    {
        // One index for each fully selected row, so the size of the list counts rows and not
        // cells.
        return view->selectionModel() ? view->selectionModel()->selectedRows(0) : QModelIndexList();
    }

    // The target of an action on one item: the one selected row, else the one project shown.
    QModelIndex currentSourceIndex() const
    {
        if (!model)
            return QModelIndex();
        // The current cell may lie in a side column; the step to column 0 brings it back to the
        // cell that stands for the row.
        if (selectedSortRows().size() == 1 && view->currentIndex().isValid())
            return toSource(view->currentIndex().siblingAtColumn(0));
        const QList<Quarn::ProjectData> projects = model->projects();
        // Reached with no row selected and also with several. A lone project is then the target;
        // with none or several projects shown the result is invalid, which each caller has to
        // test.
        if (projects.size() == 1)
            return model->projectIndex(projects.first());
        return QModelIndex();
    }

    QModelIndexList selectedSourceIndexes() const
    {
        QModelIndexList indexes;
        for (const QModelIndex& row : selectedSortRows()) {
            const QModelIndex source = toSource(row);
            if (source.isValid())
                indexes << source;
        }
        return indexes;
    }

    QList<AssetEntry> selectedEntries() const
    {
        QList<AssetEntry> entries;
        for (const QModelIndex& index : selectedSourceIndexes())
            entries << model->entry(index);
        return entries;
    }

    static bool holdsAsset(const AssetEntry& entry)
    {
        return entry.sequence || entry.clip || entry.image || entry.file;
    }

    // Fills the context in stages and returns as soon as a stage does not apply, so the later
    // fields keep their defaults. For several rows only the counts and the rights are set, and the
    // target is left undescribed.
    ProjectMenuContext menuContext() const
    {
        ProjectMenuContext context;
        Admin::Server& admin = Admin::Server::instance();
        // Only the rights that projectViewMenu asks for are copied. A menu entry that depends on
        // another right needs that right in this list too, or it would not show for anyone.
        for (Quarn::Feature right : {Quarn::FeatureVaulkFileRestore, Quarn::FeatureDownload})
            if (admin.userHasFeature(right))
                context.rights |= right;
        context.selectedRows = selectedSortRows().size();
        if (!model)
            return context;
        if (context.selectedRows >= 2) {
            // Counts what the bulk delete can take. With a project, a read-only entry and a
            // writable folder selected, selectedRows is 3 and deletableRows is 1.
            for (const QModelIndex& index : selectedSourceIndexes())
                if (!model->isReadOnly(index) && int(model->kind(index)) != ProjectMenuContext::ProjectKind)
                    ++context.deletableRows;
            return context;
        }
        const QModelIndex target = currentSourceIndex();
        // A target that the filter hides leaves kind at NoKind, for which projectViewMenu returns
        // an empty list and no menu opens.
        const QModelIndex sortTarget = toSort(target);
        if (!target.isValid() || !sortTarget.isValid())
            return context;
        context.kind = int(model->kind(target));
        context.readOnly = model->isReadOnly(target);
        context.text = sortTarget.data(Qt::DisplayRole).toString();
        const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        context.clipboardHasSequences = clipboard && clipboard->hasFormat(sequenceIdListFormat);
        context.hasChildren = sortModel->rowCount(sortTarget) > 0;
        if (context.kind == ProjectMenuContext::EntryKind) {
            const AssetEntry entry = model->entry(target);
            context.hasValidSequence = entry.hasValidSequence();
            context.hasAccessibleMedia = entry.hasAccessibleMedia();
            SimpleAutomationService* automation = SimpleAutomationService::instance();
            if (automation && automation->isAvailable())
                context.automationTemplates = automation->availableTemplates({entry});
        }
        return context;
    }

    // Calls itself for an entry that has items, so submenus may be nested. Each other entry
    // becomes an action that carries its slot name as object name and its value as data, where
    // onActivateAutomationTemplate reads the template's name.
    void fillMenu(QMenu* menu, const QList<ProjectMenuItem>& items)
    {
        for (const ProjectMenuItem& item : items) {
            if (!item.items.isEmpty()) {
                fillMenu(menu->addMenu(item.text), item.items);
                continue;
            }
            QAction* action = menu->addAction(item.text);
            action->setShortcut(QKeySequence());
            action->setObjectName(QString::fromLatin1(item.slot));
            action->setData(item.value);
            const QByteArray slot = item.slot;
            // The call is direct and the lambda's context is this object, so sender() inside the
            // slot is still the action; a queued call would lose it. A name that matches no slot
            // without parameters only gives a run-time warning, and the menu entry does nothing.
            connect(action, &QAction::triggered, this,
                    [this, slot] { QMetaObject::invokeMethod(this, slot.constData(), Qt::DirectConnection); });
        }
    }

    // Sets the row current and selected, after the selection is cleared.
    void makeCurrent(const QModelIndex& sourceIndex)
    {
        // A row hidden by the filter ends here, before the selection is cleared, so the user's
        // selection stays as it was.
        const QModelIndex sortIndex = toSort(sourceIndex);
        if (!sortIndex.isValid())
            return;
        view->selectionModel()->clearSelection();
        // These flags only add to the selection. Without the clearing before, earlier rows would
        // stay selected and currentSourceIndex, which wants exactly one, would no longer pick this
        // row.
        view->selectionModel()->setCurrentIndex(sortIndex, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

public slots:
    void onItemActivated(const QModelIndex& sortIndex)
    {
        const QModelIndex index = toSource(sortIndex);
        if (!index.isValid())
            return;
        // A row whose entry holds no sequence, clip, image or file has nothing to open, so
        // activating it emits nothing.
        const AssetEntry entry = model->entry(index);
        if (holdsAsset(entry))
            emit view->entryChosen(entry);
    }

    void onCustomContextMenuRequested(const QPoint& pt)
    {
        const QList<ProjectMenuItem> items = projectViewMenu(menuContext());
        if (items.isEmpty())
            return;
        QMenu menu(view);
        fillMenu(&menu, items);
        // For a scroll area such as a tree view the requested position is in viewport coordinates;
        // mapped from the view itself, the menu would be off by the height of the header.
        menu.exec(view->viewport()->mapToGlobal(pt));
    }

    // A refusal of the model comes with the service's words: shown as plain text.
    void onModelError(const QString& message)
    {
        QMessageBox box(QMessageBox::Warning, ProjectView::tr("Projects"), message, QMessageBox::Ok, view);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    void onDeleteCurrentItem()
    {
        qCDebug(Browser::lcProjectView) << "onDeleteCurrentItem";
        // Takes the current row itself and not currentSourceIndex, whose fallback is the whole
        // project: with no current row nothing is removed.
        const QModelIndex index = toSource(view->currentIndex().siblingAtColumn(0));
        if (index.isValid() && !model->isReadOnly(index))
            model->removeRows(index.row(), 1, index.parent());
    }

    // Deletes in two passes, entries first and folders after, so that a folder whose contents were
    // selected with it is empty by the time its turn comes. Read-only rows and projects are passed
    // over.
    void onDeleteSelectedItems()
    {
        // Persistent indexes, because each removal shifts the rows below it: with rows 2 and 5
        // selected, removing row 2 turns row 5 into row 4, and a plain index would then hit the
        // wrong item.
        QList<QPersistentModelIndex> entries;
        QList<QPersistentModelIndex> folders;
        for (const QModelIndex& index : selectedSourceIndexes()) {
            if (model->isReadOnly(index))
                continue;
            const int kind = int(model->kind(index));
            if (kind == ProjectMenuContext::EntryKind) {
                qCDebug(Browser::lcProjectView) << "item:" << index.data().toString();
                entries << QPersistentModelIndex(index);
            } else if (kind == ProjectMenuContext::FolderKind) {
                qCDebug(Browser::lcProjectView) << "folder:" << index.data().toString();
                folders << QPersistentModelIndex(index);
            }
        }
        for (const QPersistentModelIndex& entry : qAsConst(entries)) {
            if (!entry.isValid() || model->isReadOnly(entry))
                continue;
            qCDebug(Browser::lcProjectView) << "removing row" << entry.row() << entry.data().toString();
            model->removeRows(entry.row(), 1, entry.parent());
        }
        // A folder inside another selected folder has to go before its parent, otherwise the
        // parent would still have a child when it is checked and would be left standing.
        Browser::ProjectActions::orderFoldersChildrenFirst(folders);
        for (const QPersistentModelIndex& folder : qAsConst(folders)) {
            if (!folder.isValid())
                continue;
            // A folder that kept something, for instance a read-only entry or one that was not
            // selected, is left in place with what it holds.
            if (model->hasChildren(folder)) {
                qCDebug(Browser::lcProjectView) << "folder still has children:" << folder.data().toString();
                continue;
            }
            qCDebug(Browser::lcProjectView) << "removing row" << folder.row() << folder.data().toString();
            model->removeRows(folder.row(), 1, folder.parent());
        }
    }

    // Serves one row as well as several: each selected row is expanded into its folder tree, the
    // tree is flattened to restore entries, and those with a clip are collected for the download.
    // Entries without a clip are dropped.
    void onDownloadProxy()
    {
        qCDebug(Browser::lcProjectView) << "Download Proxy";
        QList<AssetEntry> entries;
        for (const QModelIndex& index : selectedSourceIndexes())
            for (const Vaulk::VaulkRestoreEntry& restore :
                 Browser::ProjectActions::restoreEntriesForFolder(model->folderTree(index)))
                if (restore.clip)
                    entries << AssetEntry(restore.clip);
        Browser::AssetDialogs::runProxyDownload(entries);
    }

    // Starts from the current row, or from the lone project when nothing is selected. The job is
    // named after the row's text as shown, else after the name in the folder tree. A tree that
    // yields no entries creates no job.
    void onCreateRestoreJobFromCurrentItem()
    {
        qCDebug(Browser::lcProjectView) << "onCreateRestoreJobFromCurrentItem";
        if (!model)
            return;
        QString name;
        QModelIndex start;
        if (selectedSortRows().isEmpty()) {
            const QList<Quarn::ProjectData> projects = model->projects();
            if (projects.size() != 1)
                return;
            start = model->projectIndex(projects.first());
        } else {
            const QModelIndex current = view->currentIndex().siblingAtColumn(0);
            if (!current.isValid())
                return;
            start = toSource(current);
            name = current.data(Qt::DisplayRole).toString();
        }
        const ExportFolder tree = model->folderTree(start);
        if (name.isEmpty())
            name = tree.name;
        const Vaulk::VaulkRestoreEntryList entries = Browser::ProjectActions::restoreEntriesForFolder(tree);
        if (!entries.isEmpty())
            emit view->createRestoreJob(name, entries);
    }

    void onAddUserFolder()
    {
        qCDebug(Browser::lcProjectView) << "onAddUserFolder";
        const QModelIndex target = currentSourceIndex();
        if (target.isValid())
            model->addFolder(target);
    }

    void onAddUserSequence()
    {
        const QModelIndex target = currentSourceIndex();
        if (!target.isValid())
            return;
        const QModelIndex created = model->createSequence(target);
        // A sequence the service did not make has no row and opens nothing; the model says why.
        if (!created.isValid())
            return;
        // The model answers with its own index. When the filter hides the new row it cannot be
        // made current or renamed in place, but the sequence is still handed on below.
        const QModelIndex sortIndex = toSort(created);
        if (sortIndex.isValid()) {
            view->setCurrentIndex(sortIndex);
            view->edit(sortIndex);
        }
        emit view->entryChosen(AssetEntry(model->entry(created).sequence, -1));
    }

    void onRemoveUserFolder()
    {
        qCDebug(Browser::lcProjectView) << "onRemoveUserFolder";
        const QModelIndex index = toSource(view->currentIndex().siblingAtColumn(0));
        if (index.isValid())
            model->removeFolder(index);
    }

    void onCopySequenceFromCurrentItem()
    {
        const QModelIndex target = currentSourceIndex();
        if (!target.isValid())
            return;
        const AssetEntry entry = model->entry(target);
        if (!entry.hasValidSequence())
            return;
        // The clipboard takes ownership of this object, so it is not deleted here. It carries the
        // sequence's id alone; the copy itself is made when pasting.
        auto* mime = new QMimeData;
        setIntListMimeData(mime, sequenceIdListFormat, {entry.sequence->sequenceId()});
        QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    }

    void onExport()
    {
        qCDebug(Browser::lcProjectView) << "Export";
        const QModelIndex target = currentSourceIndex();
        if (target.isValid())
            Browser::AssetDialogs::runMetaDataExport({model->entry(target)});
    }

    void onActivateAutomationTemplate()
    {
        qCDebug(Browser::lcProjectView) << "AutomationTemplateActivated" << sender();
        // The slot has no parameters, so the template's name comes from the action that sent the
        // signal. Called in any other way, sender() is no QAction and nothing happens.
        auto* action = qobject_cast<QAction*>(sender());
        if (!action)
            return;
        const QString name = action->data().toString();
        qCDebug(Browser::lcProjectView) << "AutomationTemplateActivated" << name;
        const QList<AssetEntry> entries = selectedEntries();
        if (name.isEmpty() || entries.isEmpty())
            return;
        SimpleAutomationService* automation = SimpleAutomationService::instance();
        if (!automation || !automation->triggerTemplate(name, entries, false))
            qCWarning(Browser::lcProjectView) << "failed to trigger template";
    }

    void onExploreToClip()
    {
        const QModelIndex target = currentSourceIndex();
        if (target.isValid())
            model->entry(target).showInExplorer();
    }

    void onOpenClip()
    {
        const QModelIndex target = currentSourceIndex();
        if (target.isValid())
            model->entry(target).openFile();
    }

    // Each id is cloned through the service and the clone is added to the tree, so the copied
    // sequence itself stays where it is. An id that cannot be cloned comes back as 0 or less and
    // is skipped, and the remaining ids are still tried.
    void onPasteSequenceFromClipBoard()
    {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        if (!mime)
            return;
        for (int id : DragOut::intListFromMimeData(mime, sequenceIdListFormat)) {
            const Quarn::SequenceData copy = QuarnAPI::client()->cloneSequence(id);
            if (copy.sequenceID() <= 0)
                continue;
            const Quarn::SequencePtr sequence = Quarn::Sequence::sequenceForId(copy.sequenceID(), 0);
            const QModelIndex target = currentSourceIndex();
            if (!target.isValid())
                continue;
            const QModelIndex added = model->addSequence(target, sequence);
            if (!added.isValid())
                continue;
            const QModelIndex sortIndex = toSort(added);
            if (sortIndex.isValid())
                view->setCurrentIndex(sortIndex);
            emit view->entryChosen(AssetEntry(model->entry(added).sequence, -1));
        }
    }
};

ProjectView::ProjectView(QWidget* parent)
    : QTreeView(parent)
    , d(std::make_unique<ProjectViewPrivate>(this))
{
    // Comes before everything else here: the handlers connected below and the public methods
    // expect the models to exist.
    d->resetModel({});
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragDropOverwriteMode(true);
    setDropIndicatorShown(true);
    setIconSize(TreeItem::iconSize());
    connect(this, &QAbstractItemView::activated, d.get(), &ProjectViewPrivate::onItemActivated);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, d.get(), &ProjectViewPrivate::onCustomContextMenuRequested);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setProject(Quarn::ProjectData());
}

ProjectView::~ProjectView()
{
    // The view lets go of the sort model while it still exists; the models are destroyed with the
    // private part, before the QTreeView base is torn down.
    setModel(nullptr);
    // The private part is a child of the view and is held by the unique_ptr as well. Without a
    // parent, the pointer is its one owner when it is deleted.
    d->setParent(nullptr);
}

void ProjectView::setProject(const Quarn::ProjectData& project)
{
    if (!project.isValid()) {
        d->resetModel({});
        return;
    }
    d->resetModel({project});
    const QModelIndex index = d->model->projectIndex(project);
    if (!index.isValid())
        return;
    // Loads the project's contents before the row becomes the root, so that expanding it has
    // something to show.
    d->model->fetchIfNeeded(index);
    const QModelIndex sortIndex = d->toSort(index);
    if (!sortIndex.isValid())
        return;
    // The root must be an index of the sort model, which is the model the view has; the project
    // model's own index would not fit it. As the root, the project has no row itself and its
    // contents form the top level.
    setRootIndex(sortIndex);
    expand(sortIndex);
}

void ProjectView::showProjects(const QList<Quarn::ProjectData>& projects)
{
    d->resetModel(projects);
}

void ProjectView::setFilter(const QString& text, bool sequences, bool clips, bool files)
{
    d->sortModel->setFilter(text, sequences, clips, files);
}

// Like removeProject and updateProject, this changes the present model in place, so a pointer from
// projectModel() stays good, unlike after setProject or showProjects.
void ProjectView::addProject(const Quarn::ProjectData& project)
{
    d->model->addProject(project);
}

void ProjectView::removeProject(const Quarn::ProjectData& project)
{
    d->model->removeProject(project);
}

void ProjectView::updateProject(const Quarn::ProjectData& project)
{
    d->model->updateProject(project);
}

void ProjectView::openEntry(const AssetEntry& entry)
{
    if (!entry.hasValidSequence())
        return;
    // An entry that the model cannot place gives an invalid index, and the current row stays as it
    // is.
    const QModelIndex index = d->model->indexForEntry(entry);
    if (index.isValid())
        d->makeCurrent(index);
}

QList<AssetEntry> ProjectView::selectedEntries() const
{
    return d->selectedEntries();
}

ProjectModel* ProjectView::projectModel() const
{
    // Still owned here and deleted by the next setProject or showProjects, so callers should ask
    // again and not keep the pointer.
    return d->model.get();
}

ProjectMenuContext ProjectView::menuContext() const
{
    return d->menuContext();
}

bool ProjectView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (trigger == QAbstractItemView::DoubleClicked && event
        && (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress)) {
        // The size hint of the row is taken as the size of its picture, set at the row's top left
        // corner. With the row at (20, 40) and a hint of 64 x 36 the picture covers x 20 to 83 and
        // y 40 to 75: a double click at (50, 60) opens the asset, one at (120, 60) goes on to edit
        // the name.
        const QSize decoration = index.data(Qt::SizeHintRole).toSize();
        const QRect rect(visualRect(index).topLeft(), decoration);
        if (rect.contains(static_cast<QMouseEvent*>(event)->pos())) {
            d->onItemActivated(index);
            // Reports the click as handled; since the base class is not called, no name editor
            // opens over the row.
            return true;
        }
    }
    return QTreeView::edit(index, trigger, event);
}

#include "ProjectView.moc"
