/*
 * Shows the computer's folders in a tree and announces the folder that the user activates or wants
 * searched for devices. A refresh replaces the whole model, so the state to keep is held as paths:
 * the open folders are collected from the old model and reloaded one at a time in the new one,
 * each directoryLoaded signal leading to the next request. The formerly current folder is selected
 * after the last of them.
 */
#include "browser/assets/DirDozorod.h"

#include "browser/BrowserLogging.h"
#include "browser/assets/MediaDirModel.h"
#include "records/session/Apps.h"
#include "rpc/session/AdminSession.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/splash/SplashScreen.h"
#include "widgets/views/HighlightedTreeView.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

// The pane's tree and its model, which each reset replaces.
class DirDozorodBase : public QObject
{
    Q_OBJECT

public:
    // Leaves model null: resetModel must run before the tree or the other methods are used.
    DirDozorodBase(DirDozorod* pane, DevicesMonitor* monitor)
        : QObject(pane)
        , pane(pane)
        , monitor(monitor)
    {
        pane->setObjectName(QStringLiteral("DirDozorod"));
        pane->resize(427, 192);
        auto* layout = new QVBoxLayout(pane);
        layout->setObjectName(QStringLiteral("vboxLayout"));
        layout->setContentsMargins(0, 0, 0, 0);
        view = new HighlightedTreeView(pane);
        view->setObjectName(QStringLiteral("folderTree"));
        Widgets::applyControlTexts(view, "DirDozorod",
                                   {QT_TRANSLATE_NOOP("DirDozorod", "Folders"),
                                    QT_TRANSLATE_NOOP("DirDozorod",
                                                      "The folders of this computer: choose one to list its "
                                                      "media files")});
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
        view->setMinimumSize(0, 10);
        // dirActivated toggles the folder itself; with the view's own toggle as well, a
        // double-click could open the folder and close it again.
        view->setExpandsOnDoubleClick(false);
        view->header()->hide();
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        layout->addWidget(view);
        connect(view, &QAbstractItemView::activated, this, &DirDozorodBase::dirActivated);
        connect(view, &QWidget::customContextMenuRequested, this, &DirDozorodBase::onCustomContextMenuRequested);
    }

    DirDozorod* pane;
    DevicesMonitor* monitor;
    MediaDirModel* model = nullptr;
    HighlightedTreeView* view = nullptr;

public slots:
    virtual void resetModel()
    {
        // There is no selection model before the first reset. Later the old one is disconnected
        // because currentChanged uses the member model: a late signal would hand the new model an
        // index of the old one.
        if (view->selectionModel()) {
            disconnect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       QOverload<const QModelIndex&, const QModelIndex&>::of(&DirDozorodBase::currentChanged));
            view->selectionModel()->clearSelection();
        }
        MediaDirModel* previous = model;
        model = new MediaDirModel(this, monitor);
        model->setRootPath(QString());
        view->setModel(model);
        view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        view->header()->hide();
        // Only the name column: size, type and date say nothing about a folder here.
        for (int column = 1; column < model->columnCount(); ++column)
            view->hideColumn(column);
        // setModel gives the view a new selection model, so this connection is made anew on each
        // reset.
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                QOverload<const QModelIndex&, const QModelIndex&>::of(&DirDozorodBase::currentChanged));
        // Deleted last, when the view has already moved to the new model.
        delete previous;
    }

    void dirActivated(const QModelIndex& index)
    {
        const QString path = model->filePath(index);
        const bool isDevice = model->checkDevice(index);
        // A device is announced without being opened or closed. A plain folder flips on each
        // activation, and dirChosen goes out both ways.
        if (!isDevice)
            view->setExpanded(index, !view->isExpanded(index));
        qCDebug(Browser::lcAssetView) << "DirDozorod: - dir activated:" << path;
        emit pane->dirChosen(QDir(path), isDevice);
    }

    void currentChanged(const QModelIndex& current, const QModelIndex&)
    {
        model->setData(current, QVariant(), Qt::UserRole);
    }

    void currentChanged(const QModelIndex& current) { currentChanged(current, QModelIndex()); }

    void onCustomContextMenuRequested(const QPoint& pt)
    {
        if (!Admin::Server::instance().userHasFeature(Quarn::FeatureDevices))
            return;
        const QModelIndex current = view->currentIndex();
        if (!current.isValid())
            return;
        QMenu menu(view);
        menu.addAction(tr("Search '%1' for Devices...").arg(current.data().toString()), this,
                       &DirDozorodBase::onSearchForDevices);
        menu.exec(view->viewport()->mapToGlobal(pt));
    }

    void onSearchForDevices()
    {
        const QModelIndex current = view->currentIndex();
        // Checked again, as events are handled while the menu is open and the current row may have
        // changed.
        if (current.isValid())
            emit pane->dirChosenForWalk(QDir(model->filePath(current)));
    }

public:
    void setDirectory(const QDir& dir)
    {
        const QString path = dir.absolutePath() + QLatin1Char('/');
        qCDebug(Browser::lcAssetView) << "DirDozorod: setDirectory" << path;
        if (!QDir(path).exists()) {
            qCDebug(Browser::lcAssetView) << "DirDozorod: - skipping non-existent directory";
            return;
        }
        qCDebug(Browser::lcAssetView) << "DirDozorod: - root:" << model->filePath(view->rootIndex());
        const QModelIndex index = model->index(QDir::cleanPath(path));
        if (!index.isValid())
            return;
        view->highlightRow(index);
        view->scrollTo(index);
        view->setCurrentIndex(index);
        view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Needed when the folder is already current: setCurrentIndex then emits no currentChanged,
        // and the model would not be told.
        model->setData(index, QVariant(), Qt::UserRole);
    }
};

// Keeps the open folders and the current folder over a reset.
class DirDozorodRestorable : public DirDozorodBase
{
    Q_OBJECT

public:
    using DirDozorodBase::DirDozorodBase;

    // Paths and not indexes, since indexes die with the old model. The list is also the queue of
    // the restore: a folder leaves it once loaded or found missing.
    QStringList expandedFolders;
    QString folderToSelect;

    // Parents come before children: with A, A/B and C open the list is A, A/B, C. An open folder
    // inside a closed one is not recorded.
    void collectExpanded(const QModelIndex& parent)
    {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (index.isValid() && view->isExpanded(index)) {
                expandedFolders.append(model->filePath(index));
                collectExpanded(index);
            }
        }
    }

    // Asks for the first pending folder that still exists; a folder gone since is dropped, so that the
    // rest is restored all the same.
    void fetchNextPending()
    {
        while (!expandedFolders.isEmpty()) {
            const QModelIndex index = model->index(expandedFolders.first());
            if (index.isValid()) {
                // Loading is asynchronous: the folder stays first in the list until
                // directoryLoaded calls setExpandedFolder, which goes on from there.
                model->fetchMore(index);
                return;
            }
            expandedFolders.removeFirst();
        }
        finishRestoring();
    }

    void finishRestoring()
    {
        // Loads caused later by ordinary browsing must not reach setExpandedFolder, which would
        // expand those folders too.
        disconnect(model, &QFileSystemModel::directoryLoaded, this, &DirDozorodRestorable::setExpandedFolder);
        if (!folderToSelect.isEmpty())
            setDirectory(QDir(folderToSelect));
    }

public slots:
    void resetModel() override
    {
        expandedFolders.clear();
        folderToSelect.clear();
        // Reads the old model before the base class deletes it. A model implies a selection model,
        // as the base reset sets up both.
        if (model) {
            collectExpanded(model->index(model->rootPath()));
            folderToSelect = model->filePath(view->selectionModel()->currentIndex());
        }
        qCDebug(Browser::lcAssetView) << "DirDozorodRestorable -"
                                      << "Expanded Folders:" << expandedFolders << "Selected Folder:" << folderToSelect;
        DirDozorodBase::resetModel();
        if (!expandedFolders.isEmpty()) {
            // Connected before the first request, because fetchNextPending finishes at once when
            // every folder is gone, and finishing disconnects.
            connect(model, &QFileSystemModel::directoryLoaded, this, &DirDozorodRestorable::setExpandedFolder);
            fetchNextPending();
        }
    }

    void setExpandedFolder(const QString& dir)
    {
        view->expand(model->index(dir));
        expandedFolders.removeAll(dir);
        if (expandedFolders.isEmpty())
            finishRestoring();
        else
            fetchNextPending();
    }
};

class DirDozorod::DirDozorodPrivate : public DirDozorodRestorable
{
    Q_OBJECT

public:
    using DirDozorodRestorable::DirDozorodRestorable;
};

DirDozorod::DirDozorod(QWidget* parent, Qt::WindowFlags flags, DevicesMonitor* monitor)
    : QWidget(parent, flags)
    , d(new DirDozorodPrivate(this, monitor))
{
    if (SplashScreen* splash = SplashScreen::instance())
        splash->setMessage(tr("Initializing Directory Dozorod..."));
    zoomWidget = this;
    // Naming the base class bypasses the restoring override: there is no earlier tree to keep.
    // From here on model is not null.
    d->DirDozorodBase::resetModel();
}

DirDozorod::~DirDozorod() = default;

void DirDozorod::setDirectory(const QDir& dir)
{
    d->setDirectory(dir);
}

bool DirDozorod::refresh()
{
    qCDebug(Browser::lcAssetView) << "DirDozorod::refresh()";
    // Here the override runs, so open folders are kept. Until the event loop gets to it, the old
    // model stays in use.
    QTimer::singleShot(0, d, &DirDozorodPrivate::resetModel);
    return true;
}

HighlightedTreeView* DirDozorod::treeView() const
{
    return d->view;
}

// The pointer is good until the next reset, which deletes this model; the view from treeView stays
// the same.
MediaDirModel* DirDozorod::model() const
{
    return d->model;
}

// Still false right after refresh, as the reset is only queued, and false again just before the
// former folder is selected.
bool DirDozorod::isRestoring() const
{
    return !d->expandedFolders.isEmpty();
}

#include "DirDozorod.moc"
