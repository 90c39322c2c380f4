/*
 * Offers the actions on an asset view's rows: a context menu, the table header's column menu and
 * the Delete key. A right click gathers the selection, the user's name and rights, the time and
 * the automation templates into one context, and assetViewMenu turns that into a plain list of
 * items without touching any widget. The request handler then builds the QMenu from the list and
 * ties the items to slots of AssetViewActions. The slots read the selected or current entry from
 * the view again when they run, and hand the work to dialogs, services or the view's own signals.
 * Deletion by menu or by key goes through the same check of rights and locks.
 */
#include "browser/assets/AssetViewActions.h"

#include "archive/delete/DeleteDialogs.h"
#include "assets/automation/SimpleAutomationService.h"
#include "browser/BrowserLogging.h"
#include "browser/assets/AssetDialogs.h"
#include "browser/assets/AssetView.h"
#include "browser/assets/MediaMetaDataModel.h"
#include "browser/assets/MergeClipsDialog.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/metadata/MetaDataExportDialog.h"
#include "browser/metadata/MetaDataImportDialog.h"
#include "browser/metadata/MetaDataUpdateDialog.h"
#include "records/clip/ClipMetaData.h"
#include "rpc/session/AdminSession.h"
#include "search/description/Description.h"
#include "search/description/Filter.h"
#include "search/description/SearchField.h"
#include "services/metadata/QuarnAPI.h"
#include "services/scan/AssetScanData.h"
#include "services/scan/ScanJSONClient.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QTableView>

#include <functional>
#include <map>

namespace {

// Bits of an entry's status flags. They are tested independently, so one clip can get several
// search items: 0x280 is 0x80 and 0x200 together and brings both "For subclips" and "For virtual
// source clip".
constexpr int statusOnline = 0x1;
constexpr int statusSubClip = 0x40;
constexpr int statusSourceClip = 0x80;
constexpr int statusVirtualSubClip = 0x200;
constexpr int statusVirtualSourceClip = 0x400;

// The context under which the menu texts and the refusals are looked up for translation. It must
// match the context in the translation files; with another string Qt finds no translation and
// shows the source text.
const char* const menuTranslationContext = "AssetView::MediaViewPrivate";

// A menu that stays open when one of its actions is clicked, so that several columns can be toggled in a
// row; a click elsewhere, Escape or a keyboard choice closes it as usual.
class StayOpenMenu : public QMenu
{
public:
    using QMenu::QMenu;

    void setVisible(bool visible) override
    {
        // Swallows a single change of visibility, the hide that QMenu asks for while it handles a
        // click on an action. The flag is cleared at once so that the next hide goes through.
        if (m_releasedOnAction) {
            m_releasedOnAction = false;
            return;
        }
        QMenu::setVisible(visible);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Must be set before the base handler runs, because that handler hides the menu and
        // triggers the action during the call. A release outside the actions gives null and leaves
        // the closing to QMenu.
        m_releasedOnAction = actionAt(event->pos()) != nullptr;
        QMenu::mouseReleaseEvent(event);
    }

private:
    bool m_releasedOnAction = false;
};

// The text stays untranslated here, and the slot is kept as a bare method name that is resolved
// only when the action is triggered.
AssetMenuItem menuItem(const char* text, const char* slot)
{
    return AssetMenuItem{QString::fromLatin1(text), QByteArray(slot), {}, {}};
}

// The empty slot name is what marks the item as a submenu when the QMenu is filled.
AssetMenuItem subMenu(const char* text, QList<AssetMenuItem> items)
{
    return AssetMenuItem{QString::fromLatin1(text), QByteArray(), std::move(items), {}};
}

Search::Description searchOf(const QList<Search::Filter>& filters)
{
    Search::Description description;
    // The filters are joined with "and": an asset has to meet all of them to be found.
    description.root.rule = Search::MATCH_ALL;
    description.root.filters = filters;
    return description;
}

Search::SearchField clipField(Search::Field field, int valueType)
{
    return Search::SearchField(Search::SEARCH_FILES, field, valueType);
}

// Drops the frames, as the search compares whole seconds: 10:20:30 and 12 frames becomes 10:20:30.
QTime timeOfDay(const Media::Timecode& timecode)
{
    return QTime(timecode.hours(), timecode.minutes(), timecode.seconds());
}

// Why the user may not delete the entry; empty when they may. Without any delete right the entry is
// refused with an empty reason too: the menu then offers no deletion at all.
QString deletionRefusal(AssetEntry entry, Quarn::Features rights, const QString& userName, const QDateTime& now)
{
    // An empty result therefore has two meanings, "allowed" and "refused without a reason".
    // Callers that need a plain yes or no use mayDeleteEntry, which tells them apart.
    if (!(rights & (Quarn::FeatureDeleteOwnFiles | Quarn::FeatureDeleteAllFiles)) || !entry.isValid())
        return QString();
    QString otherUser;
    QDateTime lockedUntil;
    for (const Quarn::LocationData& location : entry.locations()) {
        // Keeps the first foreign user found, for the message. A location without a user name
        // counts as nobody's and blocks nothing.
        if (!location.userName().isEmpty() && location.userName() != userName && otherUser.isEmpty())
            otherUser = location.userName();
        const QDateTime until = location.lockedUntil();
        if (!until.isValid())
            continue;
        // The latest running lock decides. At 12:00, with locks until 10:00, 14:00 and 13:00, the
        // first has expired and the message names 14:00. A lock that ends exactly now counts as
        // expired.
        if (until > now) {
            qCDebug(Browser::lcAssetView) << " - locked until:" << until.toString() << ". skipping";
            if (!lockedUntil.isValid() || until > lockedUntil)
                lockedUntil = until;
        } else {
            // This only logs that the expired lock no longer stands in the way; nothing is deleted
            // in this function.
            qCDebug(Browser::lcAssetView)
                << " - file is archived and its lock expired on" << until.toString() << ". deleting";
        }
    }
    const QString name = entry.name();
    // The lock comes before the question of ownership and no right lifts it, so a user with the
    // right to delete all files is refused as well.
    if (lockedUntil.isValid())
        return QCoreApplication::translate(menuTranslationContext,
                                           "%1 is locked until %2: it cannot be deleted before then.")
            .arg(name, QLocale().toString(lockedUntil.toLocalTime(), QLocale::ShortFormat));
    // A single location of another user is enough to refuse the whole entry, even if the other
    // locations belong to this user.
    if (!otherUser.isEmpty() && !rights.testFlag(Quarn::FeatureDeleteAllFiles))
        return QCoreApplication::translate(menuTranslationContext,
                                           "%1 belongs to the user \"%2\": deleting another user's files needs the "
                                           "right \"delete_all_files\", which your user does not have.")
            .arg(name, otherUser);
    return QString();
}

// Repeats the tests for rights and validity because deletionRefusal returns an empty text in those
// cases too. Without them, a user with no delete right at all would pass as allowed.
bool mayDeleteEntry(const AssetEntry& entry, Quarn::Features rights, const QString& userName, const QDateTime& now)
{
    return (rights & (Quarn::FeatureDeleteOwnFiles | Quarn::FeatureDeleteAllFiles)) && entry.isValid()
        && deletionRefusal(entry, rights, userName, now).isEmpty();
}

} // namespace

// All or nothing: one locked or foreign entry blocks the whole selection, and an empty selection
// is never deletable.
bool mayDeleteEntries(const QList<AssetEntry>& entries, Quarn::Features rights, const QString& userName,
                      const QDateTime& now)
{
    if (entries.isEmpty())
        return false;
    for (const AssetEntry& entry : entries) {
        if (!mayDeleteEntry(entry, rights, userName, now))
            return false;
    }
    return true;
}

// Reduces a selection to what the delete dialogs get, in the same order. Sequences are dropped and
// a clip is kept once, at its first row: clip 7, a sequence, clip 7 again and a plain file become
// clip 7 and the file. Entries without a valid clip are not compared with each other. The result
// can be empty, which callers have to check.
QList<AssetEntry> entriesForDeletion(const QList<AssetEntry>& entries)
{
    QList<AssetEntry> kept;
    QSet<int> clips;
    for (const AssetEntry& entry : entries) {
        if (entry.hasValidSequence())
            continue;
        if (entry.hasValidClip()) {
            if (clips.contains(entry.clip->clipId()))
                continue;
            clips.insert(entry.clip->clipId());
        }
        kept.append(entry);
    }
    return kept;
}

// Decides from the context alone, without asking the server or the view, so the same context gives
// the same menu. The order of the appends is the order on screen. A slot named here must exist
// under exactly that name in AssetViewActions, since the compiler does not check the strings.
QList<AssetMenuItem> assetViewMenu(AssetMenuContext context)
{
    QList<AssetMenuItem> menu;
    QList<AssetEntry>& entries = context.entries;
    // Without a selection there is no menu at all; with one, the list is never empty, as the copy
    // items at the end depend on nothing else.
    if (entries.isEmpty())
        return menu;
    const bool single = entries.size() == 1;
    AssetEntry& first = entries.first();
    auto has = [&context](Quarn::Feature feature) { return context.rights.testFlag(feature); };

    if (single && first.hasValidClip()) {
        const int status = first.statusFlags();
        QList<AssetMenuItem> search{menuItem("By clipname", "onSearchByClipName"),
                                    menuItem("By clip period", "onSearchByCaptureTime"),
                                    menuItem("By capture", "onSearchByCapture")};
        // The source clip is the parent: a source clip can look for its subclips, a subclip for
        // its source, and the virtual pair below works the same way.
        if (status & statusSourceClip)
            search.append(menuItem("For subclips", "onSearchByMasterClip"));
        if (status & statusSubClip)
            search.append(menuItem("For source clip", "onSearchByParentClip"));
        if (status & statusVirtualSourceClip)
            search.append(menuItem("For virtual subclips", "onSearchByVirtualMasterClip"));
        if (status & statusVirtualSubClip)
            search.append(menuItem("For virtual source clip", "onSearchByVirtualParentClip"));
        menu.append(subMenu("Search...", search));
    }
    if (single && first.hasAccessibleMedia()) {
        menu.append(menuItem("Explore to...", "onExploreToClip"));
        menu.append(menuItem("Open...", "onOpenClip"));
    }
    // Scanning needs the right, the online bit and a clip, file or image; a sequence alone does
    // not qualify.
    if (single && has(Quarn::FeatureScan) && (first.statusFlags() & statusOnline)
        && (first.hasValidClip() || first.hasValidFile() || first.hasValidImage()))
        menu.append(menuItem("Scan", "onScanAsset"));
    if (single && first.hasValidSequence())
        menu.append(menuItem("Find in Project", "onOpenSequenceInProject"));
    if (has(Quarn::FeatureDownload))
        menu.append(menuItem("Download Proxy...", "onDownloadProxy"));
    // The first entry speaks for the whole selection here: if it is a sequence, the metadata and
    // delete items are left out even when clips follow. Sequences further down do not hide the
    // items; entriesForDeletion drops them later.
    if (!first.hasValidSequence()) {
        // Importing writes metadata: the same right as updating it.
        if (has(Quarn::FeatureMetaDataWrites))
            menu.append(menuItem("Metadata Import...", "onImport"));
        QList<AssetMenuItem> exports{menuItem("Asset Metadata", "onExport")};
        if (single && first.hasValidClip())
            exports.append(menuItem("Markers", "onExportMarkers"));
        menu.append(subMenu("Metadata Export...", exports));
        if (has(Quarn::FeatureMetaDataWrites))
            menu.append(menuItem("Metadata Update...", "onUpdateMetaData"));
        AssetMenuItem deletion = subMenu(
            "Delete...",
            {menuItem("All", "onDeleteAssets"), menuItem("Online Clips", "onDeleteAssetsFiles"),
             menuItem("Backup Clips", "onDeleteAssetsBackups"), menuItem("Quarn Proxy Clips", "onDeleteAssetsProxy"),
             menuItem("Quarn Metadata", "onDeleteAssetsMetaData"), menuItem("Advanced...", "onDeleteTypeView")});
        // With three entries of which the second is locked, the whole Delete submenu is greyed and
        // carries the second entry's reason, the first one found. If no entry yields a reason, as
        // when the user has no delete right, the submenu does not appear.
        if (mayDeleteEntries(entries, context.rights, context.userName, context.now)) {
            menu.append(deletion);
        } else {
            // A refusal the user can understand is shown greyed with its reason, not left out unsaid.
            for (const AssetEntry& entry : qAsConst(entries)) {
                deletion.refusal = deletionRefusal(entry, context.rights, context.userName, context.now);
                if (!deletion.refusal.isEmpty()) {
                    menu.append(deletion);
                    break;
                }
            }
        }
    }
    if (has(Quarn::FeatureUpdateAllMetaData)) {
        // A capture can be created only from clips that share one frame rate, and a single clip is
        // enough. With clips at 25, 25 and 50 frames a second the third one ends the loop and the
        // item is left out.
        bool clipsOfOneRate = true;
        QString rate;
        for (int i = 0; i < entries.size() && clipsOfOneRate; ++i) {
            const AssetEntry& entry = entries.at(i);
            if (!entry.hasValidClip()) {
                clipsOfOneRate = false;
                break;
            }
            // Rates are compared by their text. The first clip sets the text that the others have
            // to match.
            const QString fps = entry.clip->startTimecode().frameRate().toFpsString();
            if (i == 0)
                rate = fps;
            else if (fps != rate)
                clipsOfOneRate = false;
        }
        if (clipsOfOneRate)
            menu.append(subMenu("Capture...", {menuItem("Create...", "onCreateCapture")}));
    }
    if (!context.automationTemplates.isEmpty()) {
        // All templates share one slot, so the item's text is the only thing that tells them apart
        // and has to stay the exact template name.
        QList<AssetMenuItem> templates;
        for (const QString& name : qAsConst(context.automationTemplates))
            templates.append(AssetMenuItem{name, QByteArray("onActivateAutomationTemplate"), {}, {}});
        menu.append(AssetMenuItem{QStringLiteral("Automation..."), QByteArray(), templates, {}});
    }
    if (entries.size() > 1)
        menu.append(menuItem("Open Captures...", "onOpenInterleavedViewOfCaptures"));
    menu.append(subMenu("Copy...",
                        {menuItem("Name", "onCopyAssetName"), menuItem("Asset ID", "onCopyAssetID"),
                         menuItem("Item ID", "onCopyItemID")}));
    return menu;
}

// The view is the parent and so owns this object. The view must already have its QTableView when
// this runs: the header is looked up once, and a table created later would get no column menu.
AssetViewActions::AssetViewActions(AssetView* view)
    : QObject(view)
    , m_view(view)
{
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &AssetViewActions::onCustomContextMenuRequested);
    if (auto* table = m_view->findChild<QTableView*>()) {
        table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(table->horizontalHeader(), &QWidget::customContextMenuRequested, this,
                &AssetViewActions::onHeaderCustomContextMenuRequested);
    }
    auto* deleteShortcut = new QShortcut(QKeySequence::Delete, m_view);
    // Limits the key to the time when the view or one of its children has the focus. The default
    // context would react in the whole window, for instance while another panel is in use.
    deleteShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, &AssetViewActions::onDeleteAssetsShortcut);
}

AssetViewActions::~AssetViewActions() = default;

AssetMenuContext AssetViewActions::menuContext() const
{
    AssetMenuContext context;
    context.entries = m_view->selectedEntries();
    const Admin::Server& server = Admin::Server::instance();
    context.userName = server.credentials().first;
    // Taken once for the whole menu, so that all entries are measured against the same moment.
    context.now = QDateTime::currentDateTimeUtc();
    // Only the rights listed here reach the menu. An item that depends on a further right stays
    // hidden until that right is added to this list.
    for (Quarn::Feature feature :
         {Quarn::FeatureMetaDataWrites, Quarn::FeatureScan, Quarn::FeatureUpdateAllMetaData, Quarn::FeatureDownload,
          Quarn::FeatureDeleteOwnFiles, Quarn::FeatureDeleteAllFiles}) {
        if (server.userHasFeature(feature))
            context.rights |= feature;
    }
    // The automation service is asked for templates only when there is a selection to match them
    // against and the service reports itself available; otherwise the list stays empty and the
    // menu has no Automation item.
    if (!context.entries.isEmpty()) {
        SimpleAutomationService* automation = SimpleAutomationService::instance();
        if (automation && automation->isAvailable())
            context.automationTemplates = automation->availableTemplates(context.entries);
    }
    return context;
}

void AssetViewActions::onCustomContextMenuRequested(const QPoint& pt)
{
    const QList<AssetMenuItem> items = assetViewMenu(menuContext());
    if (items.isEmpty())
        return;
    QMenu menu(m_view);
    // A std::function because the lambda calls itself for submenus, which a lambda held in an auto
    // variable could not do. Capturing by reference is fine, as it is used only within this call.
    std::function<void(QMenu*, const QList<AssetMenuItem>&)> fill = [&](QMenu* target,
                                                                        const QList<AssetMenuItem>& list) {
        for (const AssetMenuItem& item : list) {
            const QString text = QCoreApplication::translate(menuTranslationContext, item.text.toUtf8().constData());
            if (!item.items.isEmpty() || item.slot.isEmpty()) {
                QMenu* sub = target->addMenu(text);
                if (!item.refusal.isEmpty()) {
                    // The submenu is still filled below, but its disabled entry cannot be opened.
                    // QMenu shows no tool tips by default, so they have to be switched on in the
                    // menu that holds the entry, or the reason would never be seen.
                    sub->menuAction()->setEnabled(false);
                    sub->menuAction()->setToolTip(item.refusal);
                    target->setToolTipsVisible(true);
                }
                fill(sub, item.items);
                continue;
            }
            // Template names are the system's own and are not translated.
            QAction* action = target->addAction(item.slot == "onActivateAutomationTemplate" ? item.text : text);
            action->setObjectName(QString::fromLatin1(item.slot));
            if (item.slot == "onActivateAutomationTemplate") {
                // The slot reads the template's name from the action that sent it.
                connect(action, &QAction::triggered, this, &AssetViewActions::onActivateAutomationTemplate);
                continue;
            }
            // Copied so that the connection owns the name and does not point into the item list.
            const QByteArray slot = item.slot;
            // The slot is found by name through Qt's meta object, so it has to be declared as a
            // slot or invokable. A wrong name still compiles and shows up only as a run-time
            // warning when the item is chosen.
            connect(action, &QAction::triggered, this,
                    [this, slot] { QMetaObject::invokeMethod(this, slot.constData(), Qt::DirectConnection); });
        }
    };
    fill(&menu, items);
    // The point comes in the view's own coordinates, hence the view does the mapping. The call
    // returns after the menu has closed, which keeps the menu on the stack alive while a slot
    // runs.
    menu.exec(m_view->mapToGlobal(pt));
}

void AssetViewActions::onSearchByClipName()
{
    const AssetEntry entry = m_view->currentEntry();
    if (!entry.hasValidClip())
        return;
    emit m_view->search(searchOf(
        {Search::Filter(clipField(Search::CLIPNAME, QMetaType::QString), Search::EQUAL_TO, entry.clip->name())}));
}

// Finds clips of the same capture date that lie wholly within this clip's time span. For a clip
// from 10:00:00 to 10:05:00, one from 10:01:00 to 10:04:00 matches, while one from 09:59:50 to
// 10:02:00 starts too early.
void AssetViewActions::onSearchByCaptureTime()
{
    const AssetEntry entry = m_view->currentEntry();
    if (!entry.hasValidClip())
        return;
    const Quarn::ClipPtr& clip = entry.clip;
    emit m_view->search(searchOf(
        {Search::Filter(clipField(Search::CAPTURED, QMetaType::QDate), Search::EQUAL_TO, clip->metaData().captured()),
         Search::Filter(clipField(Search::CLIP_START_TIME, QMetaType::QTime), Search::GREATER_THAN_EQUAL_TO,
                        timeOfDay(clip->startTimecode())),
         Search::Filter(clipField(Search::CLIP_END_TIME, QMetaType::QTime), Search::LESS_THAN_EQUAL_TO,
                        timeOfDay(clip->endTimecode()))}));
}

void AssetViewActions::onSearchByCapture()
{
    const AssetEntry entry = m_view->currentEntry();
    if (!entry.hasValidClip())
        return;
    emit m_view->search(searchOf({Search::Filter(Search::SearchField(Search::CAPTURE_ID), Search::EQUAL_TO,
                                                 entry.clip->captureData().captureID())}));
}

// Looks for this clip's id in the parent field of other clips and so finds its children.
// onSearchByParentClip goes the other way and looks for the parent's id in the id field.
void AssetViewActions::onSearchByMasterClip()
{
    const AssetEntry entry = m_view->currentEntry();
    if (!entry.hasValidClip())
        return;
    emit m_view->search(searchOf(
        {Search::Filter(clipField(Search::CLIP_PARENT, QMetaType::Int), Search::EQUAL_TO, entry.clip->clipId())}));
}

void AssetViewActions::onSearchByParentClip()
{
    const AssetEntry entry = m_view->currentEntry();
    if (!entry.hasValidClip())
        return;
    emit m_view->search(searchOf(
        {Search::Filter(clipField(Search::CLIP_ID, QMetaType::Int), Search::EQUAL_TO, entry.clip->parentClipId())}));
}

void AssetViewActions::onSearchByVirtualMasterClip()
{
    const AssetEntry entry = m_view->currentEntry();
    if (!entry.hasValidClip())
        return;
    emit m_view->search(searchOf({Search::Filter(clipField(Search::CLIP_VIRTUAL_PARENT, QMetaType::Int),
                                                 Search::EQUAL_TO, entry.clip->clipId())}));
}

void AssetViewActions::onSearchByVirtualParentClip()
{
    const AssetEntry entry = m_view->currentEntry();
    if (!entry.hasValidClip())
        return;
    emit m_view->search(searchOf({Search::Filter(clipField(Search::CLIP_ID, QMetaType::Int), Search::EQUAL_TO,
                                                 entry.clip->virtualParentClipId())}));
}

void AssetViewActions::onExploreToClip()
{
    m_view->currentEntry().showInExplorer();
}

void AssetViewActions::onOpenClip()
{
    m_view->currentEntry().openFile();
}

void AssetViewActions::onScanAsset()
{
    const AssetEntry entry = m_view->currentEntry();
    if (!entry.hasValidClip() && !entry.hasValidFile() && !entry.hasValidImage())
        return;
    QList<Quarn::LocationData> usable;
    auto isUsable = [](const Quarn::LocationData& location) {
        return location.fileID() > 0 && location.mediaSpaceLocationID() > 0;
    };
    // The entry's own location is enough when it has both ids. Only without it are the locations
    // of the files gathered, which can bring several paths into one request.
    if (isUsable(entry.location)) {
        usable.append(entry.location);
    } else {
        // Per file, in file order: its location in the media space of the file's first location.
        std::map<int, QList<Quarn::LocationData>> byFile;
        for (const Quarn::LocationData& location : entry.locations())
            byFile[location.fileID()].append(location);
        for (const auto& file : byFile) {
            const QUuid space = file.second.first().mediaSpaceUuid();
            for (const Quarn::LocationData& location : file.second) {
                if (location.mediaSpaceUuid() == space) {
                    if (isUsable(location))
                        usable.append(location);
                    // The search for this file ends here whether or not the location was usable; a
                    // file without a usable one is left out of the request.
                    break;
                }
            }
        }
    }
    if (usable.isEmpty())
        return;
    AssetScanData request;
    request.createProxy = true;
    request.mediaSpace = usable.first().mediaSpaceName();
    request.user = usable.first().userName();
    for (const Quarn::LocationData& location : qAsConst(usable))
        request.files.append(location.userPath());
    qCDebug(Browser::lcAssetView).noquote() << "locations:\n" + request.files.join(QLatin1Char('\n'));
    Scan::JSONClient client(Admin::Server::instance().credentials());
    client.singleAssetScan(request);
}

void AssetViewActions::onOpenSequenceInProject()
{
    const AssetEntry entry = m_view->currentEntry();
    if (entry.hasValidSequence())
        emit m_view->openEntryInProject(entry);
}

void AssetViewActions::onDownloadProxy()
{
    qCDebug(Browser::lcAssetView) << "Download Proxy";
    Browser::AssetDialogs::runProxyDownload(m_view->selectedEntries());
}

void AssetViewActions::onCreateCapture()
{
    qCDebug(Browser::lcAssetView) << "Create Capture";
    const QList<AssetEntry> entries = m_view->selectedEntries();
    if (entries.isEmpty())
        return;
    MergeClipsDialog dialog;
    dialog.setEntries(entries);
    dialog.updateClipList();
    // The rows are loaded again only after the dialog was accepted; a cancelled dialog leaves the
    // view as it is.
    if (dialog.exec() == QDialog::Accepted)
        m_view->refresh();
}

// The kinds are bits that can be added up: the single items of the Delete menu pass 1, 2, 4 or 8,
// and "All" passes their sum, 15. The menu and the shortcut check rights and locks before they get
// here, and a new caller has to do the same. A selection of sequences only ends without a dialog.
void AssetViewActions::quickDelete(int kinds)
{
    const QList<AssetEntry> entries = entriesForDeletion(m_view->selectedEntries());
    if (entries.isEmpty())
        return;
    QuickDeleteDialog dialog;
    dialog.setAssets(entries, kinds);
    dialog.exec();
}

void AssetViewActions::onDeleteAssets()
{
    quickDelete(15);
}

void AssetViewActions::onDeleteAssetsMetaData()
{
    quickDelete(1);
}

void AssetViewActions::onDeleteAssetsProxy()
{
    quickDelete(2);
}

void AssetViewActions::onDeleteAssetsFiles()
{
    quickDelete(4);
}

void AssetViewActions::onDeleteAssetsBackups()
{
    quickDelete(8);
}

void AssetViewActions::onDeleteTypeView()
{
    const QList<AssetEntry> entries = entriesForDeletion(m_view->selectedEntries());
    if (entries.isEmpty())
        return;
    AssetDeleteDialog dialog;
    dialog.setAssets(entries, 32, 15);
    dialog.exec();
}

void AssetViewActions::onDeleteAssetsShortcut()
{
    // The key does not pass through the menu, so the rights and locks are checked here. A refused
    // deletion does nothing and shows no reason, unlike the greyed menu item.
    const AssetMenuContext context = menuContext();
    if (mayDeleteEntries(context.entries, context.rights, context.userName, context.now))
        onDeleteAssets();
}

void AssetViewActions::onUpdateMetaData()
{
    qCDebug(Browser::lcAssetView) << "Batch Update";
    const QList<AssetEntry> entries = m_view->selectedEntries();
    // The menu offers it only with the right; the slot holds to that too.
    if (entries.isEmpty() || !Admin::Server::instance().userHasFeature(Quarn::FeatureMetaDataWrites))
        return;
    MetaDataUpdateDialog dialog;
    dialog.setAssets(entries);
    dialog.exec();
}

void AssetViewActions::onExport()
{
    qCDebug(Browser::lcAssetView) << "AssetView::onExport";
    const QList<AssetEntry> entries = m_view->selectedEntries();
    if (entries.isEmpty())
        return;
    Browser::AssetDialogs::runMetaDataExport(entries);
}

void AssetViewActions::onExportMarkers()
{
    qCDebug(Browser::lcAssetView) << "Export Markers";
    const QList<AssetEntry> entries = m_view->selectedEntries();
    if (entries.size() != 1 || !entries.first().hasValidClip())
        return;
    // A reference into the local list, which therefore has to live until the dialog is done.
    const Quarn::ClipPtr& clip = entries.first().clip;
    MetaDataExportDialog dialog;
    dialog.setFileName(clip->metaData().clipName() + QStringLiteral("_markers"));
    // The log entries are requested by the id of the clip's capture, not by the id of the clip.
    dialog.setLogEntries(QuarnAPI::client()->getLogEntriesForCapture(clip->captureData().captureID(), 0));
    dialog.refresh();
    dialog.exec();
}

void AssetViewActions::onImport()
{
    qCDebug(Browser::lcAssetView) << "Import";
    const QList<AssetEntry> entries = m_view->selectedEntries();
    // Importing writes metadata: nothing is imported without the right to write it.
    if (entries.isEmpty() || !Admin::Server::instance().userHasFeature(Quarn::FeatureMetaDataWrites))
        return;
    MetaDataImportDialog dialog;
    dialog.setAssets(entries);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const AssetEntry& entry : entries) {
        const QSharedPointer<AssetIO::MetaDataImport> importer = dialog.importResult();
        if (!importer)
            continue;
        const AssetIO::ImportedMetaData imported = importer->importedMetaData(entry);
        if (!entry.isValid() || imported.isEmpty())
            continue;
        qCDebug(Browser::lcAssetView) << "Imported: " << entry.asset()->description();
        // Remembered before the signal below makes the views turn to the imported entry, so that
        // they can be turned back afterwards.
        const AssetEntry current = m_view->currentEntry();
        // The order matters: the metadata is applied first, then the entry is announced, and only
        // then does the logging panel receive its part, because by that time it is to show this
        // entry.
        importer->apply(entry);
        emit m_view->entryChosen(entry);
        // The panels now show the entry: its imported log entries and markers go to the logging panel.
        if (Logging::Panel* panel = Logging::Panel::current())
            panel->importMetaData(imported);
        if (current.isValid())
            emit m_view->entryChosen(current);
    }
}

void AssetViewActions::onActivateAutomationTemplate()
{
    qCDebug(Browser::lcAssetView) << "AutomationTemplateActivated" << sender();
    // Works only when called through a signal of a QAction. Called directly there is no sender,
    // the name stays empty and nothing is triggered.
    auto* action = qobject_cast<QAction*>(sender());
    const QString name = action ? action->text() : QString();
    const QList<AssetEntry> entries = m_view->selectedEntries();
    if (name.isEmpty() || entries.isEmpty())
        return;
    SimpleAutomationService* automation = SimpleAutomationService::instance();
    if (!automation || !automation->triggerTemplate(name, entries, true))
        qCWarning(Browser::lcAssetView) << "failed to trigger template";
}

void AssetViewActions::onOpenInterleavedViewOfCaptures()
{
    const QList<AssetEntry> entries = m_view->selectedEntries();
    if (entries.isEmpty())
        return;
    // A set, so several clips of one capture open it once. Two clips of capture 12 and a sequence
    // of type 1 with log id 15 give 12 and 15; entries that fit neither case are passed over.
    QSet<int> captures;
    for (const AssetEntry& entry : entries) {
        if (entry.hasValidSequence() && entry.sequence->type() == 1)
            captures.insert(entry.sequence->logID());
        else if (entry.hasValidClip())
            captures.insert(entry.clip->captureData().captureID());
    }
    qCDebug(Browser::lcAssetView) << "captures:" << captures;
    if (!captures.isEmpty())
        emit m_view->openCaptures(captures);
}

void AssetViewActions::onCopyAssetName()
{
    copyItemsToClipBoard(QStringLiteral("name"));
}

void AssetViewActions::onCopyAssetID()
{
    copyItemsToClipBoard(QStringLiteral("asset_id"));
}

void AssetViewActions::onCopyItemID()
{
    copyItemsToClipBoard(QStringLiteral("item_id"));
}

// Joins the values with commas in row order, for example "12,15" for two asset ids. Entries
// without an asset add nothing to the id lists, which can then be shorter than the selection.
void AssetViewActions::copyItemsToClipBoard(const QString& item)
{
    QList<AssetEntry> entries = m_view->selectedEntries();
    if (entries.isEmpty())
        return;
    QStringList texts;
    for (AssetEntry& entry : entries) {
        const Quarn::AssetPtr asset = entry.asset();
        if (item == QLatin1String("name"))
            texts.append(entry.name());
        else if (item == QLatin1String("asset_id") && asset)
            texts.append(QString::number(asset->assetData().assetID()));
        else if (item == QLatin1String("item_id") && asset)
            texts.append(QString::number(asset->assetData().assetTypeID()));
    }
    QGuiApplication::clipboard()->setText(texts.join(QLatin1Char(',')));
}

void AssetViewActions::onHeaderCustomContextMenuRequested(const QPoint& pt)
{
    auto* table = qobject_cast<QTableView*>(m_view->currentView());
    MediaMetaDataModel* model = m_view->sourceModel();
    if (!table || m_view->viewMode() != 0 || !model)
        return;
    // The map sorts the menu by column title, whatever the order in the table. Titles are the
    // keys, so of two columns with the same title only the later one is listed.
    QMap<QString, int> columns;
    for (int column = 0; column < model->columnCount(); ++column)
        columns.insert(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), column);
    QHeaderView* header = table->horizontalHeader();
    StayOpenMenu menu(header);
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QAction* action = menu.addAction(it.key());
        action->setCheckable(true);
        // The model's column numbers serve as section numbers of the header, which relies on the
        // sort model leaving the columns in place.
        action->setChecked(!header->isSectionHidden(it.value()));
        action->setData(it.value());
        // The name column is listed but cannot be switched off, so the rows stay recognisable.
        if (it.key() == QLatin1String("Name"))
            action->setEnabled(false);
    }
    connect(&menu, &QMenu::triggered, this, &AssetViewActions::onHeaderCustomContextMenuActionTriggered);
    menu.exec(header->mapToGlobal(pt));
}

void AssetViewActions::onHeaderCustomContextMenuActionTriggered(QAction* action)
{
    auto* table = qobject_cast<QTableView*>(m_view->currentView());
    if (!action || !table)
        return;
    const int column = action->data().toInt();
    // An action without data converts to 0, which would toggle the first column; the check for
    // validity prevents that.
    if (!action->data().isValid() || column < 0)
        return;
    QHeaderView* header = table->horizontalHeader();
    // Toggles what the header shows instead of reading the check mark. Both agree because the menu
    // took its marks from the header, and the menu can stay open for the next column.
    header->setSectionHidden(column, !header->isSectionHidden(column));
    // A section that comes back with no width would still be invisible, so it gets the default
    // width.
    if (!header->isSectionHidden(column) && header->sectionSize(column) < 1)
        header->resizeSection(column, header->defaultSectionSize());
}
