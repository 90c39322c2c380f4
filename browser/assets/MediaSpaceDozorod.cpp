/*
 * Shows the media spaces as a tree with a filter bar, and keeps highlight and current row in place
 * while the tree refreshes underneath. Data runs from the space model through the sorting filter
 * proxy into the view, so each index is mapped between the two before use. The constructor builds
 * the widgets, joins the models, restores the saved filter settings and posts init, which polls
 * until the model has rows. After that, a timer and the status messages of the dispatcher drive
 * the refreshes, and the model's updateSelection signal brings highlight and current row back.
 * Clicks and activations set the shared activated and selected spaces, which the signals, the
 * context menu and the scans work from.
 */
#include "browser/assets/MediaSpaceDozorod.h"

#include "assets/automation/SimpleAutomationService.h"
#include "assets/user/CurrentUser.h"
#include "browser/BrowserLogging.h"
#include "browser/assets/FilteredMediaSpacesModel.h"
#include "browser/assets/MediaSpaceItem.h"
#include "browser/assets/MediaSpacesModel.h"
#include "browser/assets/MediaSpacesModelItemDelegate.h"
#include "core/settings/Settings.h"
#include "records/session/Apps.h"
#include "rpc/session/AdminSession.h"
#include "services/json/FailureWords.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/messages/SystemMessageHandlerInterface.h"
#include "services/scan/ScanJSONClient.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/splash/SplashScreen.h"
#include "widgets/views/HighlightedTreeView.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QStyleHints>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QVBoxLayout>

namespace {

// One key for each state of the filter bar. The constructor reads them to restore the bar, and the
// slots behind the controls write them back.
const Key showFilterKey = registerSettingsKey("mediabrowser/showfilter");
const Key filterKey = registerSettingsKey("mediabrowser/filter");
const Key groupKey = registerSettingsKey("mediabrowser/group");
const Key onlineKey = registerSettingsKey("mediabrowser/online");
const Key assetGroupsKey = registerSettingsKey("mediabrowser/asset-groups");

// The first interval drives the steady refresh, the second the shorter wait of init while the
// model has no rows yet.
constexpr int mediaSpaceRefreshMs = 10000;
constexpr int mediaSpaceRetryMs = 1000;

// The scan kinds of the scan service.
enum MediaSpaceScanMode { ScanQuick = 0, ScanNormal = 1, ScanFull = 2 };

// Order counts: "A, B" against a stored "B, A" is a difference and leads to one more refresh. A
// value missing from the message converts to an empty list, so it equals an empty stored list.
bool sameNames(const QVariant& names, const QStringList& stored)
{
    return names.toStringList() == stored;
}

} // namespace

// A QObject, so that it can receive signals and own the models, and a message handler at once. As
// a child of the pane it is deleted by the pane's base class, after the pane's own destructor body
// has run.
class MediaSpaceDozorod::MediaSpaceDozorodPrivate : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    MediaSpaceDozorodPrivate(MediaSpaceDozorod* pane, SystemMessageHandler* dispatcher)
        : QObject(pane)
        , pane(pane)
        , dispatcher(dispatcher)
    {}

    MediaSpaceDozorod* pane;
    // Becomes null by itself when the dispatcher is destroyed first, so the pane's destructor then
    // has nothing to unregister from.
    QPointer<SystemMessageHandler> dispatcher;
    // The models are set by the constructor after build() and are children of this object. Slots
    // and handleMessage use them without a null test, so nothing may call in before that.
    MediaSpacesModel* model = nullptr;
    FilteredMediaSpacesModel* filterModel = nullptr;
    HighlightedTreeView* treeView = nullptr;
    QWidget* filterWidget = nullptr;
    QLineEdit* lineEditFilter = nullptr;
    QCheckBox* checkBoxGroup = nullptr;
    QCheckBox* checkBoxOnline = nullptr;
    QCheckBox* checkBoxAssetGroups = nullptr;
    QTimer timer;
    // The last space passed to setMediaSpace, kept even when the tree has no such row yet, so that
    // init can apply it later.
    Quarn::MediaSpaceData requested;
    // The space shown as chosen: its row carries the highlight, and onUpdateSelection finds that
    // row again by this value rather than by a stored index.
    Quarn::MediaSpaceData activated;
    // The space a click chose and since when, so that the double click it begins chooses it once.
    QUuid clickChoice;
    // Invalid until a click chooses a space, and again after the next activation. Its elapsed time
    // means something only while it is valid.
    QElapsedTimer clickChose;
    // The space of the last click, empty after a click on a group row. Scans, the context menu and
    // the automation templates act on it.
    Quarn::MediaSpaceData selected;

    // Creates the widgets only. Models, connections and saved values follow in the constructor,
    // which needs the tree and the check boxes to exist by then.
    void build()
    {
        pane->setObjectName(QStringLiteral("MediaSpaceDozorod"));
        pane->resize(542, 386);
        auto* layout = new QVBoxLayout(pane);
        layout->setObjectName(QStringLiteral("paneLayout"));
        layout->setContentsMargins(0, 0, 0, 0);
        treeView = new HighlightedTreeView(pane);
        treeView->setObjectName(QStringLiteral("mediaSpaceTree"));
        treeView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
        treeView->setMinimumSize(0, 10);
        treeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With this policy the view emits customContextMenuRequested instead of handling the menu
        // itself.
        treeView->setContextMenuPolicy(Qt::CustomContextMenu);
        layout->addWidget(treeView);
        filterWidget = new QWidget(pane);
        filterWidget->setObjectName(QStringLiteral("filterWidget"));
        // The filter text above its three switches: one row of all of them is wider than a narrow
        // window leaves the dock.
        auto* rows = new QVBoxLayout(filterWidget);
        rows->setObjectName(QStringLiteral("filterLayout"));
        rows->setSpacing(2);
        rows->setContentsMargins(0, 0, 0, 0);
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        rows->addLayout(row);
        auto* switches = new QHBoxLayout;
        switches->setSpacing(4);
        rows->addLayout(switches);
        auto* label = new QLabel(MediaSpaceDozorod::tr("Filter:"), filterWidget);
        label->setObjectName(QStringLiteral("filterLabel"));
        row->addWidget(label);
        lineEditFilter = new QLineEdit(filterWidget);
        lineEditFilter->setObjectName(QStringLiteral("lineEdit_filter"));
        row->addWidget(lineEditFilter);
        checkBoxGroup = new QCheckBox(MediaSpaceDozorod::tr("Group"), filterWidget);
        checkBoxGroup->setObjectName(QStringLiteral("checkBox_group"));
        switches->addWidget(checkBoxGroup);
        checkBoxOnline = new QCheckBox(MediaSpaceDozorod::tr("Online"), filterWidget);
        checkBoxOnline->setObjectName(QStringLiteral("checkBox_online"));
        switches->addWidget(checkBoxOnline);
        checkBoxAssetGroups = new QCheckBox(MediaSpaceDozorod::tr("Asset Groups"), filterWidget);
        checkBoxAssetGroups->setObjectName(QStringLiteral("checkBox_asset_groups"));
        switches->addWidget(checkBoxAssetGroups);
        // Takes up the spare width, so the three check boxes stay together at the leading edge.
        switches->addStretch();
        layout->addWidget(filterWidget);
        label->setBuddy(lineEditFilter);
        // The macro only marks the texts for translation and passes them on as they are, unlike
        // the tr() calls below.
        Widgets::applyControlTexts(treeView, "MediaSpaceDozorod",
                                   {QT_TRANSLATE_NOOP("MediaSpaceDozorod", "Media spaces"),
                                    QT_TRANSLATE_NOOP("MediaSpaceDozorod",
                                                      "The media spaces and their folders: choose a "
                                                      "folder to list its assets")});
        lineEditFilter->setToolTip(MediaSpaceDozorod::tr("Show only the media spaces whose names hold this text"));
        checkBoxGroup->setToolTip(MediaSpaceDozorod::tr("Group the media spaces"));
        checkBoxOnline->setToolTip(MediaSpaceDozorod::tr("Show only the media spaces that are online"));
        checkBoxAssetGroups->setToolTip(MediaSpaceDozorod::tr("Show the asset groups"));
    }

    // The view's indexes belong to the filter proxy, while itemOf reads indexes of the source
    // model, so the mapping has to come first.
    MediaSpaceItem* nodeOf(const QModelIndex& viewIndex) const
    {
        return MediaSpacesModel::itemOf(filterModel->mapToSource(viewIndex));
    }

    // A group row or a null node gives a default-constructed space, so callers test the space with
    // isValid() instead of testing the node.
    static Quarn::MediaSpaceData spaceOf(const MediaSpaceItem* node)
    {
        return node && !node->isGroup() ? Quarn::MediaSpaceData(node->mediaSpace()) : Quarn::MediaSpaceData();
    }

    // Takes a source index. A row the filter hides maps to an invalid index, and the current row
    // then stays as it is. Setting the current index this way emits no clicked signal, so
    // itemSelected does not run.
    void makeCurrent(const QModelIndex& sourceIndex)
    {
        const QModelIndex viewIndex = filterModel->mapFromSource(sourceIndex);
        if (viewIndex.isValid())
            treeView->selectionModel()->setCurrentIndex(viewIndex,
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Returns true for both status subjects, even when nothing changed, and false for other
    // subjects.
    bool handleMessage(const QString& subject, const QVariant& value) override
    {
        const bool scan = subject == QLatin1String("scan:spaces:status");
        if (!scan && subject != QLatin1String("proxy:spaces:status"))
            return false;
        const QVariantMap payload = value.toMap();
        const QVariant queued = payload.value(QStringLiteral("queued"));
        const QVariant running = payload.value(QStringLiteral("running"));
        // The references pick the scan pair or the proxy pair of the model's lists, so the
        // comparison and the update below serve both subjects.
        QStringList& storedQueued = scan ? model->queuedForScan : model->queuedForProxies;
        QStringList& storedRunning = scan ? model->scanning : model->creatingProxies;
        // A status message that repeats the known names ends here without a refresh.
        if (!sameNames(queued, storedQueued) || !sameNames(running, storedRunning)) {
            storedQueued = queued.toStringList();
            storedRunning = running.toStringList();
            // Posted to the event loop, so the dispatcher gets its answer before the model is
            // refreshed. With this object as context, the call is dropped if the object is
            // destroyed first.
            QTimer::singleShot(0, this, &MediaSpaceDozorodPrivate::onRefreshTimeout);
        }
        return true;
    }

    // Does nothing unless a space is selected. The mode goes to the scan service as its number,
    // for example 2 for ScanFull.
    void scanMediaSpace(MediaSpaceScanMode mode)
    {
        if (!selected.isValid())
            return;
        Scan::JSONClient client(Assets::CurrentUser::credentials());
        const QUuid job = client.scanMediaSpace(selected.name(), mode, selected.scanCreatesProxies(),
                                                selected.scanCreatesEditingProxies(), false, QString(), true);
        // A null job id means the scan did not start; the user is then told, with the last failure
        // added to the text.
        if (job.isNull()) {
            QMessageBox::warning(treeView, tr("Scan Failed"),
                                 Services::withLastFailure(tr("%1 could not be scanned.").arg(selected.name())),
                                 QMessageBox::Ok);
            return;
        }
        qCDebug(Browser::lcAssetView) << "MediaSpaceDozorod::scanMediaSpace scanning space:" << selected.name()
                                      << "scan job id:" << job;
    }

public slots:
    // Runs again every second while the model stays empty, and gets past the row test once there
    // is at least one row.
    void init()
    {
        treeView->highlightRow(QModelIndex());
        model->refresh();
        if (model->rowCount() == 0) {
            QTimer::singleShot(mediaSpaceRetryMs, this, &MediaSpaceDozorodPrivate::init);
            return;
        }
        // Set only once rows have arrived; the second refresh then runs with the model enabled.
        model->enabled = true;
        model->refresh();
        // Applies a space that was asked for before the tree had rows to find it in.
        setMediaSpace(requested);
    }

    void onRefreshTimeout()
    {
        // The highlight is taken off before the rows can change under it. onUpdateSelection sets
        // it again when the model emits updateSelection.
        treeView->highlightRow(QModelIndex());
        model->refresh();
        pane->window()->update();
        treeView->viewport()->update();
    }

    // Activating a group row makes the activated space empty, and that empty space is emitted too.
    // For a space, the signal is left out when the click just before has already sent it. With an
    // interval of 400 ms, a click at 0 and an activation at 200 emit once, while an activation at
    // 900 emits again.
    void itemActivated(const QModelIndex& index)
    {
        activated = spaceOf(nodeOf(index));
        qCDebug(Browser::lcAssetView) << "MediaSpaceDozorod: Activated:" << activated.name();
        // A double click is one choice: its first click chose the space already.
        const bool chosenByClick = clickChose.isValid()
            && clickChose.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval()
            && clickChoice == activated.uuid();
        // The click excuses one activation only, so this comes after the test above and happens
        // whichever way it went.
        clickChose.invalidate();
        if (!chosenByClick)
            emit pane->mediaSpaceChosen(activated);
    }

    // A click on a space other than the one shown chooses it, as an activation does: the browser lists it
    // at once rather than after a double click.
    void itemSelected(const QModelIndex& index)
    {
        // Emitted for group rows as well, then with an empty space. The activated space and its
        // highlight stay as they were in that case.
        selected = spaceOf(nodeOf(index));
        emit pane->mediaSpaceSelected(selected);
        // A click on the space already shown ends here, so receivers are not told to list it
        // again.
        if (!selected.isValid() || selected.uuid() == activated.uuid())
            return;
        activated = selected;
        treeView->highlightRow(index);
        qCDebug(Browser::lcAssetView) << "MediaSpaceDozorod: Chosen by a click:" << activated.name();
        // Recorded before the signal goes out, so an activation that arrives while the receivers
        // run is already recognised as part of this click.
        clickChoice = activated.uuid();
        clickChose.start();
        emit pane->mediaSpaceChosen(activated);
    }

    // Finds both spaces again by value, since a refresh may have moved or replaced their rows. A
    // space that is gone or filtered out is skipped, but its value is kept for the next time.
    void onUpdateSelection()
    {
        if (activated.isValid()) {
            const QModelIndex found = filterModel->mapFromSource(model->indexOf(nullptr, activated));
            if (found.isValid()) {
                treeView->highlightRow(found);
                // Walks from the row up to its topmost parent, because a row shows only when each
                // of its ancestors is expanded.
                for (QModelIndex up = found; up.isValid(); up = up.parent())
                    treeView->expand(up);
            }
        }
        if (selected.isValid()) {
            // A source index on purpose: makeCurrent does the mapping to the proxy itself.
            const QModelIndex found = model->indexOf(nullptr, selected);
            if (found.isValid())
                makeCurrent(found);
        }
    }

    void onToggleFilterVisibility()
    {
        // Asks whether the bar would show if the pane did. Plain isVisible() would be false for a
        // shown bar in a hidden pane, and the toggle would go the wrong way.
        if (filterWidget->isVisibleTo(pane))
            onHideFilters();
        else
            onShowFilters();
    }

    void onShowFilters()
    {
        Settings::instance()->setValue(showFilterKey, true);
        filterWidget->show();
    }

    void onHideFilters()
    {
        Settings::instance()->setValue(showFilterKey, false);
        filterWidget->hide();
    }

    // Passes the state of all three filter controls at once. The Group switch is not among them,
    // as grouping is done by the model and not by the filter.
    void updateFilter()
    {
        filterModel->setFilter(lineEditFilter->text().trimmed(), checkBoxOnline->isChecked(),
                               checkBoxAssetGroups->isChecked());
    }

    void onTextFilterChanged()
    {
        // Stored without outer spaces: " news " is saved as "news", while the field keeps what was
        // typed.
        Settings::instance()->setValue(filterKey, lineEditFilter->text().trimmed());
        updateFilter();
    }

    void onGroupSpacesChanged(bool checked)
    {
        Settings::instance()->setValue(groupKey, checked);
        treeView->highlightRow(QModelIndex());
        // Grouping changes the shape of the tree, so the rebuild flag has to be set before the
        // refresh. An unchanged value skips both.
        if (checked != model->grouped) {
            model->grouped = checked;
            model->forceRebuild = true;
            model->refresh();
        }
    }

    void onShowOnlineSpacesChanged(bool checked)
    {
        Settings::instance()->setValue(onlineKey, checked);
        updateFilter();
    }

    void onShowAssetGroupsChanged(bool checked)
    {
        Settings::instance()->setValue(assetGroupsKey, checked);
        updateFilter();
    }

    void onConnectionChanged(bool b)
    {
        treeView->highlightRow(QModelIndex());
        model->enabled = b;
        model->refresh();
    }

    // Stores the request before looking for the row, so a space not found yet is still there for
    // init. In that case the activated space and the highlight are left alone.
    void setMediaSpace(const Quarn::MediaSpaceData& mediaSpace)
    {
        requested = mediaSpace;
        const QModelIndex found = model->indexOf(nullptr, mediaSpace);
        if (!found.isValid())
            return;
        // Taken from the row found rather than from the argument, so it holds the data the model
        // has for that space.
        activated = spaceOf(MediaSpacesModel::itemOf(found));
        treeView->highlightRow(filterModel->mapFromSource(found));
        makeCurrent(found);
    }

    void onCustomContextMenuRequested(const QPoint& pt)
    {
        if (!selected.isValid() || selected.isRemoved())
            return;
        // Looked up afresh, because the scan state that decides between the entries below is read
        // from the model's item.
        const QModelIndex found = model->indexOf(nullptr, selected);
        if (!found.isValid())
            return;
        const MediaSpaceItem* node = MediaSpacesModel::itemOf(found);
        auto* menu = new QMenu(treeView);
        Admin::Server& session = Admin::Server::instance();
        // The scan entries need both the user's feature and a space that has scanning enabled.
        if (session.userHasFeature(Quarn::FeatureScan) && selected.isScanEnabled()) {
            QMenu* scans = menu->addMenu(tr("Scan..."));
            // A bit test on the status flags: either of the two is enough to offer Cancel in place
            // of the scan modes.
            if (node->status() & (MediaSpaceItem::QueuedForScan | MediaSpaceItem::Scanning)) {
                // These connections go by slot name at run time, so a renamed slot still compiles
                // here and its entry then does nothing.
                scans->addAction(tr("Cancel"), this, SLOT(onScanMediaSpaceCancel()));
            } else {
                scans->addAction(tr("Quick"), this, SLOT(onScanMediaSpaceQuick()));
                scans->addAction(tr("Normal"), this, SLOT(onScanMediaSpaceNormal()));
                if (session.isAdministrator())
                    scans->addAction(tr("Full"), this, SLOT(onScanMediaSpaceFull()));
            }
        }
        menu->addAction(tr("Copy Name"), this, SLOT(onCopyMediaSpaceName()));
        SimpleAutomationService* automation = SimpleAutomationService::instance();
        if (automation->isAvailable()) {
            const QStringList templates = automation->availableTemplates();
            if (!templates.isEmpty()) {
                QMenu* run = menu->addMenu(tr("Automation..."));
                // The action's text carries the template name to onActivateAutomationTemplate, so
                // it must stay exactly that name.
                for (const QString& name : templates)
                    run->addAction(name, this, SLOT(onActivateAutomationTemplate()));
            }
        }
        // The point is in viewport coordinates. exec() runs its own event loop, in which the
        // refresh timer can still fire, so the item pointer is not used after this call. The
        // chosen slot has run by the time it returns, and the menu can be deleted.
        menu->exec(treeView->viewport()->mapToGlobal(pt));
        delete menu;
    }

    // One slot without arguments for each mode, because the menu's string-based connections cannot
    // pass the mode along.
    void onScanMediaSpaceQuick() { scanMediaSpace(ScanQuick); }
    void onScanMediaSpaceNormal() { scanMediaSpace(ScanNormal); }

    void onScanMediaSpaceFull()
    {
        // A full scan overwrites metadata: it starts on an explicit Yes only, not when the box goes away
        // without an answer.
        const QMessageBox::StandardButton answer = QMessageBox::warning(
            treeView, tr("Quarn"),
            tr("A Full Scan re-applies metadata extraction rules to ALL media, overwriting changes you may have made "
               "to the Quarn database since the last Full Scan.\n\n")
                + tr("Do you want to continue?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (answer != QMessageBox::Yes)
            return;
        scanMediaSpace(ScanFull);
    }

    void onScanMediaSpaceCancel()
    {
        Scan::JSONClient client(Assets::CurrentUser::credentials());
        // The job id is null because none is kept: scanMediaSpace only logs the id it receives.
        // The space's name is what identifies the scan here.
        client.stopScanMediaSpace(selected.name(), QUuid());
    }

    void onCopyMediaSpaceName()
    {
        if (selected.isValid())
            QGuiApplication::clipboard()->setText(selected.name());
    }

    void onActivateAutomationTemplate()
    {
        qCDebug(Browser::lcAssetView) << "MediaSpaceDozorod: AutomationTemplateActivated" << sender();
        // sender() is set only while a signal is being delivered, so a direct call to this slot
        // ends at the test below.
        auto* action = qobject_cast<QAction*>(sender());
        if (!action)
            return;
        qCDebug(Browser::lcAssetView) << "MediaSpaceDozorod: AutomationTemplateActivated" << action->text();
        if (action->text().isEmpty())
            return;
        // A template that could not be triggered is reported in the log only.
        if (!SimpleAutomationService::instance()->triggerTemplate(action->text(), selected))
            qCWarning(Browser::lcAssetView) << "MediaSpaceDozorod: failed to trigger template" << action->text();
    }
};

MediaSpaceDozorod::MediaSpaceDozorod(QWidget* parent, Qt::WindowFlags flags, SystemMessageHandler* dispatcher)
    : QWidget(parent, flags)
    , d(new MediaSpaceDozorodPrivate(this, dispatcher ? dispatcher : SystemMessageHandler::systemMessages()))
{
    // There may be no splash screen, for instance when the pane is opened later on.
    if (SplashScreen* splash = SplashScreen::instance())
        splash->setMessage(tr("Retrieving Media Space details..."));
    d->build();
    zoomWidget = d->treeView;
    connect(d->treeView, &QAbstractItemView::activated, d, &MediaSpaceDozorodPrivate::itemActivated);
    connect(d->treeView, &QAbstractItemView::clicked, d, &MediaSpaceDozorodPrivate::itemSelected);
    connect(d->treeView, &QWidget::customContextMenuRequested, d,
            &MediaSpaceDozorodPrivate::onCustomContextMenuRequested);

    d->filterModel = new FilteredMediaSpacesModel(d);
    // Rows are sorted and filtered again as the source model changes, so a refresh needs no
    // explicit sort.
    d->filterModel->setDynamicSortFilter(true);
    d->filterModel->setSortRole(Qt::DisplayRole);
    d->filterModel->setSortCaseSensitivity(Qt::CaseInsensitive);
    d->model = new MediaSpacesModel(d);
    d->filterModel->setSourceModel(d->model);
    connect(d->model, &MediaSpacesModel::updateSelection, d, &MediaSpaceDozorodPrivate::onUpdateSelection);
    d->treeView->setModel(d->filterModel);
    // The view does not take ownership of a delegate, so this object is made its parent.
    d->treeView->setItemDelegate(new MediaSpacesModelItemDelegate(d));

    QHeaderView* header = d->treeView->header();
    header->hide();
    // Otherwise the last column would be stretched, against the content width it gets below.
    header->setStretchLastSection(false);
    // Addressing single columns needs a header that already has them, so this follows setModel.
    // The first column takes the width the second one leaves.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    d->treeView->setRootIsDecorated(true);
    d->treeView->setSortingEnabled(true);
    d->treeView->sortByColumn(0, Qt::AscendingOrder);

    auto* toggle = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_F), d->treeView);
    toggle->setContext(Qt::WidgetWithChildrenShortcut);
    // Holding the keys down toggles the bar once instead of making it flicker.
    toggle->setAutoRepeat(false);
    connect(toggle, &QShortcut::activated, d, &MediaSpaceDozorodPrivate::onToggleFilterVisibility);

    Settings* settings = Settings::instance();
    // With nothing saved yet, the text is empty and all switches are on, which together with the
    // saved visibility decides below whether the bar shows.
    const QString filter = settings->value(filterKey, QString()).toString().trimmed();
    const bool group = settings->value(groupKey, true).toBool();
    const bool online = settings->value(onlineKey, true).toBool();
    const bool assetGroups = settings->value(assetGroupsKey, true).toBool();
    d->lineEditFilter->setText(filter);
    d->checkBoxGroup->setChecked(group);
    d->checkBoxOnline->setChecked(online);
    d->checkBoxAssetGroups->setChecked(assetGroups);
    // A filter bar that filters anything is never hidden at start.
    if (filter.isEmpty() && group && online && assetGroups && !settings->value(showFilterKey, true).toBool())
        d->onHideFilters();
    else
        d->onShowFilters();

    // textEdited and clicked report user input only, so filling in the controls from code does not
    // write the settings back.
    connect(d->lineEditFilter, &QLineEdit::textEdited, d, &MediaSpaceDozorodPrivate::onTextFilterChanged);
    connect(d->checkBoxGroup, &QCheckBox::clicked, d, &MediaSpaceDozorodPrivate::onGroupSpacesChanged);
    connect(d->checkBoxOnline, &QCheckBox::clicked, d, &MediaSpaceDozorodPrivate::onShowOnlineSpacesChanged);
    connect(d->checkBoxAssetGroups, &QCheckBox::clicked, d, &MediaSpaceDozorodPrivate::onShowAssetGroupsChanged);

    // The model is rebuilt only if the saved grouping differs from the one it started with.
    if (group != d->model->grouped) {
        d->model->grouped = group;
        d->model->forceRebuild = true;
        d->model->refresh();
    }
    d->filterModel->setFilter(filter, online, assetGroups);

    d->timer.setInterval(mediaSpaceRefreshMs);
    connect(&d->timer, &QTimer::timeout, d, &MediaSpaceDozorodPrivate::onRefreshTimeout);
    d->timer.start();

    // Registered last, because a message may arrive from now on and handleMessage uses the model
    // directly.
    if (d->dispatcher)
        d->dispatcher->addHandler(d);
    // Posted rather than called, so the creator can connect to the signals and call setMediaSpace
    // before the first load.
    QTimer::singleShot(0, d, &MediaSpaceDozorodPrivate::init);
}

MediaSpaceDozorod::~MediaSpaceDozorod()
{
    // Done here while the private object still exists; it is deleted only after this body, and the
    // dispatcher must not keep a pointer to it.
    if (d->dispatcher)
        d->dispatcher->removeHandler(d);
}

void MediaSpaceDozorod::setMediaSpace(const Quarn::MediaSpaceData& mediaSpace)
{
    d->setMediaSpace(mediaSpace);
}

MediaSpacesModel* MediaSpaceDozorod::model() const
{
    return d->model;
}

// Indexes from the tree view belong to this model; map them to the source before using them with
// model().
FilteredMediaSpacesModel* MediaSpaceDozorod::filterModel() const
{
    return d->filterModel;
}

HighlightedTreeView* MediaSpaceDozorod::treeView() const
{
    return d->treeView;
}

#include "MediaSpaceDozorod.moc"
