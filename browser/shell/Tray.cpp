/*
 * Runs a tab widget holding an asset page, two ingest pages, sequence tabs and one restore job
 * tab. The public setters follow one order: release or adopt the channel configuration, call
 * setState to decide which pages are tabs, then show the entry, sequence or job. The
 * configuration, the shown asset and the opened sequences and jobs report back to slots of the
 * private object, which update tabs and status line or pass activations on as signals of the tray.
 * Tabs can be dragged, so code looks a page's index up when it needs it.
 */
#include "browser/shell/Tray.h"

#include "assetio/LogMerge.h"
#include "assetio/sidecar/ImportedMetaData.h"
#include "assets/asset/Asset.h"
#include "assets/asset/Field.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/metadata/MetaDataImportDialog.h"
#include "browser/metadata/view/AssetCollectionsPanel.h"
#include "browser/metadata/view/AssetMetaDataPanel.h"
#include "browser/metadata/view/CustomMetaDataPanel.h"
#include "browser/sequences/view/SequenceDozorod.h"
#include "browser/sequences/view/VaulkJobDozorod.h"
#include "browser/shell/NoticeBox.h"
#include "browser/shell/PlayoutIngest.h"
#include "browser/shell/TrayPages.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "database/asset/AssetRows.h"
#include "database/collection/CollectionRows.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/panels/IngestFields.h"
#include "logentries/undo/QuarnSignals.h"
#include "playback/audio/SoundOutputNotice.h"
#include "records/asset/AssetData.h"
#include "records/collection/AssetCollectionData.h"
#include "records/ingest/OutputFormat.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "widgets/containers/CustomTabWidget.h"

#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QIcon>
#include <QtWidgets/QFrame>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace {

const Key trayCustomFieldsFirstKey = registerSettingsKey("mediabrowser/custom-fields-first-tray");
const QString trayAssetIdListFormat = QStringLiteral("application/asset.id.list");
constexpr int trayErrorMessageMs = 2000;

// The ids of an "application/asset.id.list" drag: a count, then that many 32-bit ints. A count the
// bytes cannot hold, or a short read, gives no ids at all.
QList<int> readTrayAssetIdList(const QByteArray& bytes)
{
    // Reads in QDataStream's default byte order, big-endian.
    QDataStream stream(bytes);
    qint32 count = 0;
    stream >> count;
    // The count itself takes 4 bytes, the rest is for ids: 3 ids need 12 bytes, so 16 bytes pass
    // and 15 do not. The 64-bit product cannot wrap for a large count. The test must come before
    // reserve, which would otherwise ask for memory on the word of the drag.
    if (stream.status() != QDataStream::Ok || count < 0 || qint64(count) * 4 > qint64(bytes.size()) - 4) {
        qCWarning(Browser::lcShellPanels)
            << "Tray::dropEvent: asset id list of" << bytes.size() << "bytes does not hold the count" << count;
        return {};
    }
    QList<int> ids;
    ids.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        qint32 id = 0;
        stream >> id;
        ids.append(id);
    }
    if (stream.status() != QDataStream::Ok)
        return {};
    return ids;
}

int trayAssetIdOf(const Quarn::AssetPtr& asset)
{
    if (!asset)
        return -1;
    // The id is copied out while the record lock is held; the lock ends with the function.
    QMutexLocker locker(asset->recordLock());
    return asset->assetData().assetID();
}

} // namespace

// The tray's widgets, state and slots. It is a QObject child of the tray so that it can receive
// signals, use sender() and serve as the context of connections.
class Tray::TrayPrivate : public QObject
{
    Q_OBJECT

public:
    explicit TrayPrivate(Tray* tray);

    void buildForm();
    void setState(TrayState flags);
    void showEntry(const AssetEntry& entry);
    void updateAssetTab();
    void clearAssetPage();
    void releaseConfiguration();
    void adoptConfiguration(Channel::Configuration* c);
    void updateStatus();
    void openSequenceTab(const Quarn::SequencePtr& sequence);
    void openVaulkJobTab(const Vaulk::VaulkJobPtr& job);
    void retitleTabs();
    void explainTabs();
    void reiconSequenceTabs();
    bool dropAccepted() const;
    // The metadata panel is where the shown entry is kept; there is no second copy. The entry is
    // therefore gone as soon as the panel gets another one, and no caller may run before the panel
    // exists.
    AssetEntry entry() const { return metadataPanel->asset(); }
    // -1 while the asset page is not a tab.
    int assetIndex() const { return trayTab->indexOf(metaDataFrame); }
    // Null for another kind of page and for an index without a tab, so loops can ask about any
    // tab.
    SequenceDozorod* sequencePageAt(int index) const { return qobject_cast<SequenceDozorod*>(trayTab->widget(index)); }
    VaulkJobDozorod* vaulkJobPageAt(int index) const { return qobject_cast<VaulkJobDozorod*>(trayTab->widget(index)); }
    // Null when there is no configuration or when it is a channel of another kind.
    Ingest::Configuration* ingestConfiguration() const
    {
        return qobject_cast<Ingest::Configuration*>(configuration.data());
    }

signals:
    void fileDropped(QString s);
    void assetDropped(QList<int> asset_id);

public slots:
    void onAssetChanged(Quarn::Field f);
    void onNeedRequiredFields(QStringList);
    void onAudioNotAllowed(Ingest::OutputFormat format);
    void onTabCloseRequested(int index);
    void onTabActivated(int index);
    void onTabClicked(int index);
    void onSequenceValidChanged(bool valid);
    void onSequenceNameChanged(QString);
    void onVaulkJobNameChanged(QString);
    void onSequenceThumbnailChanged(QImage);
    void onEntryAdded(Quarn::SequenceEntry, int);
    void onEntryRemoved(Quarn::SequenceEntry, int);
    void onEntryMoved(Quarn::SequenceEntry, int, int);
    void onFileDropped(QString s);
    void onAssetDropped(QList<int> _asset_ids);
    void onConfigurationChanged(Channel::Configuration::Field f);
    void onErrorMessage(QString msg);
    void onErrorMessageTimeout();
    void onTemplateChanged();

public:
    Tray* q;
    QVBoxLayout* outerLayout = nullptr;
    QFrame* raisedFrame = nullptr;
    QVBoxLayout* raisedLayout = nullptr;
    QVBoxLayout* tabLayout = nullptr;
    CustomTabWidget* trayTab = nullptr;
    QVBoxLayout* metaDataLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* panelsLayout = nullptr;
    // Followed, never owned; a configuration deleted elsewhere reads as none.
    QPointer<Channel::Configuration> configuration;
    TrayIngestPage* outputPageFrame = nullptr;
    // Says which required fields a refused recording needs; made on first need.
    QPointer<NoticeBox> requiredFieldsNotice;
    TrayIngestPage* inputPageFrame = nullptr;
    QFrame* metaDataFrame = nullptr;
    AssetMetaData::Panel* metadataPanel = nullptr;
    CustomMetaData::Panel* customPanel = nullptr;
    AssetCollections::Panel* collectionsPanel = nullptr;
    QString errorMessage;
    // A notice that holds for the rest of the run (no sound output): the message area shows it while it has
    // nothing more pressing to say, its tool tip the whole of it.
    QString standingNotice;
    QString standingDetails;
    QTimer errorTimer;
    // The flags last given to setState, kept so that onTemplateChanged can apply them again.
    TrayState state;
    QString statusText;
    bool panelsHiddenByTray = false;
};

Tray::TrayPrivate::TrayPrivate(Tray* tray)
    : QObject(tray)
    , q(tray)
{}

// Must run before anything else uses the members, which are null until then. The three panels
// inside the scroll area are not made here but in the tray's constructor, so setState and
// showEntry have to wait for that too.
void Tray::TrayPrivate::buildForm()
{
    q->setObjectName(QStringLiteral("Tray"));
    q->resize(770, 503);
    q->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    outerLayout = new QVBoxLayout(q);
    outerLayout->setObjectName(QStringLiteral("outerLayout"));
    outerLayout->setContentsMargins(0, 0, 0, 0);
    raisedFrame = new QFrame(q);
    raisedFrame->setObjectName(QStringLiteral("raisedFrame"));
    raisedFrame->setFrameShape(QFrame::StyledPanel);
    raisedFrame->setFrameShadow(QFrame::Raised);
    raisedFrame->setProperty("quarn-frame", QStringLiteral("tray-raised"));
    raisedLayout = new QVBoxLayout(raisedFrame);
    raisedLayout->setObjectName(QStringLiteral("raisedLayout"));
    raisedLayout->setSpacing(0);
    raisedLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout = new QVBoxLayout();
    tabLayout->setObjectName(QStringLiteral("tabLayout"));
    tabLayout->setSpacing(0);
    tabLayout->setSizeConstraint(QLayout::SetNoConstraint);
    trayTab = new CustomTabWidget(raisedFrame);
    trayTab->setObjectName(QStringLiteral("trayTab"));
    trayTab->setTabPosition(QTabWidget::South);
    trayTab->setTabShape(QTabWidget::Rounded);
    tabLayout->addWidget(trayTab);
    raisedLayout->addLayout(tabLayout);
    outerLayout->addWidget(raisedFrame);

    // Made without a parent: addTab below gives it one. The same holds for the two ingest pages.
    metaDataFrame = new QFrame();
    metaDataFrame->setObjectName(QStringLiteral("metaDataFrame"));
    metaDataFrame->setProperty("quarn-frame", QStringLiteral("tray-sunken"));
    metaDataLayout = new QVBoxLayout(metaDataFrame);
    metaDataLayout->setObjectName(QStringLiteral("metaDataLayout"));
    metaDataLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(metaDataFrame);
    scrollArea->setObjectName(QStringLiteral("metaDataScrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("panelsContents"));
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 758, 472));
    panelsLayout = new QVBoxLayout(scrollAreaWidgetContents);
    panelsLayout->setObjectName(QStringLiteral("panelsLayout"));
    panelsLayout->setSpacing(0);
    panelsLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea->setWidget(scrollAreaWidgetContents);
    metaDataLayout->addWidget(scrollArea);

    inputPageFrame = TrayIngestPage::createSettingsPage();
    inputPageFrame->setObjectName(QStringLiteral("inputPageFrame"));
    outputPageFrame = TrayIngestPage::createFieldsPage();
    outputPageFrame->setObjectName(QStringLiteral("outputPageFrame"));

    // All three pages become tabs once, whatever state follows. That gives them a parent which
    // they keep when setState takes their tabs out, so the same objects can be put back later and
    // are still deleted with the tray.
    trayTab->addTab(metaDataFrame, Tray::tr("Page"));
    trayTab->addTab(inputPageFrame, Tray::tr("Settings"));
    trayTab->addTab(outputPageFrame, Tray::tr("Metadata"));
    explainTabs();
    trayTab->setCurrentIndex(0);
}

// Makes the set of tabs match the flags, and can be repeated with the same flags. Empty flags hide
// the tray and leave its tabs as they are.
void Tray::TrayPrivate::setState(TrayState flags)
{
    state = flags;
    if (!flags) {
        q->hide();
        return;
    }
    // Tab indexes the state would accept as current, in rising order of preference. The asset
    // page's index stays right while ingest pages are added, because they are appended behind it.
    QList<int> wanted;
    if (flags & TrayPage::Asset) {
        if (assetIndex() < 0) {
            trayTab->addTab(metaDataFrame, Tray::tr("File"));
            // Replaces the provisional title with the entry's name and icon, which may have
            // changed while the page was out.
            updateAssetTab();
        }
        // The two panels hide themselves while they have nothing to show: they are shown again only
        // when the tray hid them, and then asked to look at their contents.
        if (panelsHiddenByTray) {
            panelsHiddenByTray = false;
            customPanel->show();
            collectionsPanel->show();
            collectionsPanel->refresh();
        }
        wanted.append(assetIndex());
    } else {
        if (assetIndex() >= 0)
            trayTab->removeTab(assetIndex());
        // The flag is set just once per hiding, so a panel that was hidden by the tray is told
        // apart from one that hid itself.
        if (!panelsHiddenByTray) {
            panelsHiddenByTray = true;
            customPanel->hide();
            collectionsPanel->hide();
        }
    }

    // Either flag brings both ingest pages. The flags differ further down, in which of the two
    // pages may become current.
    const bool ingest = flags.testFlag(TrayPage::IngestSettings) || flags.testFlag(TrayPage::CaptureFields);
    if (ingest) {
        // addTab gives the new index straight to setTabClosable, which takes the close button from
        // this tab alone.
        if (trayTab->indexOf(inputPageFrame) < 0)
            trayTab->setTabClosable(trayTab->addTab(inputPageFrame, Tray::tr("Settings")), false);
        if (trayTab->indexOf(outputPageFrame) < 0)
            trayTab->setTabClosable(trayTab->addTab(outputPageFrame, Tray::tr("Metadata")), false);
    } else {
        if (trayTab->indexOf(inputPageFrame) >= 0)
            trayTab->removeTab(trayTab->indexOf(inputPageFrame));
        if (trayTab->indexOf(outputPageFrame) >= 0)
            trayTab->removeTab(trayTab->indexOf(outputPageFrame));
    }

    // The sequences and restore jobs are the player's in preview and device mode; ingest mode's tray holds
    // its channel's pages alone, and gives them back on the way out.
    const bool playerPages = flags.testFlag(TrayPage::Asset);
    for (int i = 0; i < trayTab->count(); ++i) {
        // Hidden, not removed: the pages keep their sequence or job, and the connections to it
        // stay in place.
        if (sequencePageAt(i) || vaulkJobPageAt(i))
            trayTab->setTabVisible(i, playerPages);
    }
    explainTabs();
    if (flags & TrayPage::CaptureFields)
        wanted.append(trayTab->indexOf(outputPageFrame));
    if (flags & TrayPage::IngestSettings)
        wanted.append(trayTab->indexOf(inputPageFrame));

    // A preview state neither moves the current tab nor shows a tray that was hidden; an ingest
    // state does both. A current tab that is among the wanted ones is kept. Otherwise the last one
    // wins: with both ingest flags that is Settings, with CaptureFields alone it is Metadata.
    if (ingest && !wanted.isEmpty()) {
        if (!wanted.contains(trayTab->currentIndex()))
            trayTab->setCurrentIndex(wanted.last());
        q->show();
    }
}

// Puts an entry into the three panels and follows its changes. Callers set the state first,
// because the presence of the Metadata tab is what tells ingest from preview below.
void Tray::TrayPrivate::showEntry(const AssetEntry& shown)
{
    // Has to come before setAsset: entry() reads the panel, and the old entry could not be reached
    // afterwards.
    entry().disconnectValueChanged(this, SLOT(onAssetChanged(Quarn::Field)));
    metadataPanel->setAsset(shown);
    customPanel->setAsset(shown.asset());
    collectionsPanel->setAsset(shown.asset());
    // Showing the same entry again would otherwise connect it a second time, and each change would
    // be handled twice.
    shown.disconnectValueChanged(this, SLOT(onAssetChanged(Quarn::Field)));
    shown.connectValueChanged(this, SLOT(onAssetChanged(Quarn::Field)));
    updateAssetTab();
    // In preview the status line is emptied for the new asset and its page comes to the front. In
    // ingest the line speaks for the channel, and the user's tab is left alone.
    if (trayTab->indexOf(outputPageFrame) < 0) {
        q->showStatus(QString());
        q->showStatusIcon(false);
        if (shown.isValid() && assetIndex() >= 0)
            trayTab->setCurrentIndex(assetIndex());
    }
}

void Tray::TrayPrivate::updateAssetTab()
{
    const int index = assetIndex();
    // Nothing is lost while the page is out, as setState calls this again when it puts the tab
    // back.
    if (index < 0)
        return;
    AssetEntry shown = entry();
    if (shown.isValid()) {
        trayTab->setTabIcon(index, QIcon(shown.pixmap()));
        trayTab->setTabText(index, shown.name());
    } else {
        trayTab->setTabIcon(index, QIcon());
        trayTab->setTabText(index, Tray::tr("Asset"));
    }
}

// Empties the asset page but keeps its tab, now titled "Asset". Reached from the tab's close
// button and from an asset that has become invalid.
void Tray::TrayPrivate::clearAssetPage()
{
    // A copy, since entry() is empty once the panel has been cleared. The signal goes out before
    // that, so a receiver asking shownEntry() still gets the closed entry.
    const AssetEntry closed = entry();
    closed.disconnectValueChanged(this, SLOT(onAssetChanged(Quarn::Field)));
    emit q->assetClosed(closed);
    metadataPanel->setAsset(AssetEntry());
    customPanel->setAsset(Quarn::AssetPtr());
    collectionsPanel->setAsset(Quarn::AssetPtr());
    updateAssetTab();
}

void Tray::TrayPrivate::releaseConfiguration()
{
    // Cuts just the connections from the configuration to this object; other listeners keep
    // theirs.
    if (configuration)
        QObject::disconnect(configuration.data(), nullptr, this, nullptr);
    // A released channel no longer speaks for the status line: a later update (an error timing out in
    // preview) would otherwise report a server the user is not working with.
    configuration = nullptr;
    inputPageFrame->setConfiguration(nullptr);
    outputPageFrame->setConfiguration(nullptr);
}

// Follows a new channel, or none when null. The old one is disconnected first so that its signals
// no longer reach the status line or the asset page.
void Tray::TrayPrivate::adoptConfiguration(Channel::Configuration* c)
{
    if (configuration)
        QObject::disconnect(configuration.data(), nullptr, this, nullptr);
    configuration = c;
    inputPageFrame->setConfiguration(c);
    outputPageFrame->setConfiguration(c);
    // Without a channel nothing is connected, and the status line is not recomputed here.
    if (!c)
        return;
    connect(c, &Channel::Configuration::configurationChanged, this, &TrayPrivate::onConfigurationChanged);
    if (auto* ingest = qobject_cast<Ingest::Configuration*>(c)) {
        connect(ingest, &Ingest::Configuration::needRequiredFields, this, &TrayPrivate::onNeedRequiredFields);
        connect(ingest, &Ingest::Configuration::audioNotAllowed, this, &TrayPrivate::onAudioNotAllowed);
    }
    // Shows the server's present state at once instead of waiting for its next change.
    updateStatus();
}

// Works out the message area from scratch, in order of urgency: a recent error, then an offline
// server, then the standing notice. Whoever changes one of these sources calls this again rather
// than writing the text.
void Tray::TrayPrivate::updateStatus()
{
    QString message = errorMessage;
    if (message.isEmpty() && configuration) {
        Ingest::Configuration* ingest = ingestConfiguration();
        Ingest::Server* server = ingest ? ingest->server() : nullptr;
        // A channel that is not an ingest channel, or one without a server, reads as offline too.
        if (!server || !server->isConnected()) {
            message = Tray::tr("Server offline");
            if (server) {
                const Version expected = server->interfaceVersion();
                // Versions are compared just for a server that is not connected. An expected
                // version with a negative major number leaves the plain offline text.
                if (expected.major() >= 0 && expected != server->serverInterfaceVersion())
                    message = Tray::tr("Server offline.  Incompatible version.");
            }
        }
    }
    if (message.isEmpty())
        message = standingNotice;
    q->showStatus(message);
    q->showStatusIcon(!message.isEmpty());
    // The long explanation belongs to the standing notice alone. When both texts are empty the
    // details are empty as well, so no tool tip is left behind.
    trayTab->setMessageToolTip(message == standingNotice ? standingDetails : QString());
}

void Tray::TrayPrivate::openSequenceTab(const Quarn::SequencePtr& sequence)
{
    if (!sequence)
        return;
    // A sequence has one tab at most. Returning here also keeps the connections below from being
    // made twice for it.
    for (int i = 0; i < trayTab->count(); ++i) {
        SequenceDozorod* page = sequencePageAt(i);
        if (page && page->sequence() == sequence) {
            trayTab->setCurrentIndex(i);
            return;
        }
    }
    // These connections last as long as the tab: onTabCloseRequested cuts them all.
    // onSequenceValidChanged relies on sender(), so the sequence must be connected to the slot
    // directly.
    Quarn::Sequence* s = sequence.data();
    connect(s, &Quarn::Sequence::validChanged, this, &TrayPrivate::onSequenceValidChanged);
    connect(s, &Quarn::Sequence::nameChanged, this, &TrayPrivate::onSequenceNameChanged);
    connect(s, &Quarn::Sequence::thumbnailChanged, this, &TrayPrivate::onSequenceThumbnailChanged);
    connect(s, &Quarn::Sequence::entryAdded, this, &TrayPrivate::onEntryAdded);
    connect(s, &Quarn::Sequence::entryRemoved, this, &TrayPrivate::onEntryRemoved);
    connect(s, &Quarn::Sequence::entryMoved, this, &TrayPrivate::onEntryMoved);

    auto* page = new SequenceDozorod();
    page->setSequence(sequence);
    connect(page, &SequenceDozorod::sequenceEntryActivated, q, &Tray::sequenceEntryActivated);
    connect(page, &SequenceDozorod::clipActivated, q, &Tray::clipActivated);
    connect(page, &SequenceDozorod::error, this, &TrayPrivate::onErrorMessage);
    const int index = trayTab->addTab(page, QIcon(QPixmap::fromImage(sequence->thumbnail())), sequence->baseName());
    explainTabs();
    trayTab->setCurrentIndex(index);
}

// Shows a job in the one restore job tab, which is made on first need and then reused. A null job
// closes that tab.
void Tray::TrayPrivate::openVaulkJobTab(const Vaulk::VaulkJobPtr& job)
{
    int jobIndex = -1;
    for (int i = 0; i < trayTab->count(); ++i) {
        if (VaulkJobDozorod* page = vaulkJobPageAt(i)) {
            // The job being replaced must not go on retitling a tab that shows another one. When
            // the same job is given again, this removes its connection before it is made anew, so
            // there is still one.
            if (Vaulk::VaulkJobPtr shown = page->job())
                disconnect(shown.data(), &Vaulk::VaulkJob::nameChanged, this, &TrayPrivate::onVaulkJobNameChanged);
            jobIndex = i;
        }
    }
    if (!job) {
        // Closing the usual way also tells the outside that the job was closed.
        if (jobIndex >= 0)
            onTabCloseRequested(jobIndex);
        return;
    }
    connect(job.data(), &Vaulk::VaulkJob::nameChanged, this, &TrayPrivate::onVaulkJobNameChanged);
    if (jobIndex < 0) {
        auto* page = new VaulkJobDozorod();
        jobIndex = trayTab->addTab(page, job->name());
        connect(page, &VaulkJobDozorod::vaulkJobEntryActivated, q, &Tray::vaulkJobEntryActivated);
        connect(page, &VaulkJobDozorod::clipActivated, q, &Tray::clipActivated);
        connect(page, &VaulkJobDozorod::error, this, &TrayPrivate::onErrorMessage);
    }
    vaulkJobPageAt(jobIndex)->setJob(job);
    // Needed for a reused tab, which still carries the name of the job before.
    trayTab->setTabText(jobIndex, job->name());
    trayTab->setTabIcon(jobIndex, QIcon(QStringLiteral(":/vaulk/vaulk")));
    explainTabs();
    trayTab->setCurrentIndex(jobIndex);
}

// Goes through all the tabs, so the slots that call it need not find out whose name changed.
void Tray::TrayPrivate::retitleTabs()
{
    for (int i = 0; i < trayTab->count(); ++i) {
        if (SequenceDozorod* page = sequencePageAt(i)) {
            if (page->sequence())
                trayTab->setTabText(i, page->sequence()->baseName());
        } else if (VaulkJobDozorod* jobPage = vaulkJobPageAt(i)) {
            if (jobPage->job())
                trayTab->setTabText(i, jobPage->job()->name());
        }
    }
}

// What each tab's page holds, said when the tab is hovered or read: its text is only a name. A page that
// is taken out and put back loses its tab's tool tip with its tab.
void Tray::TrayPrivate::explainTabs()
{
    for (int i = 0; i < trayTab->count(); ++i) {
        // The texts are marked for translation here and translated by Tray::tr below; the marked
        // context must be "Tray" for the two to meet.
        const char* toolTip = nullptr;
        if (trayTab->widget(i) == metaDataFrame)
            toolTip = QT_TRANSLATE_NOOP("Tray", "The details and metadata of the asset in the player");
        else if (trayTab->widget(i) == inputPageFrame)
            toolTip = QT_TRANSLATE_NOOP("Tray", "The recording channel's sources, formats and destinations");
        else if (trayTab->widget(i) == outputPageFrame)
            toolTip = QT_TRANSLATE_NOOP("Tray", "The metadata given to what the channel records");
        else if (sequencePageAt(i))
            toolTip = QT_TRANSLATE_NOOP("Tray", "The entries of this sequence, in their order");
        else if (vaulkJobPageAt(i))
            toolTip = QT_TRANSLATE_NOOP("Tray", "The clips this restore job restores");
        if (toolTip)
            trayTab->setTabToolTip(i, Tray::tr(toolTip));
    }
}

void Tray::TrayPrivate::reiconSequenceTabs()
{
    for (int i = 0; i < trayTab->count(); ++i) {
        SequenceDozorod* page = sequencePageAt(i);
        if (page && page->sequence())
            trayTab->setTabIcon(i, QIcon(QPixmap::fromImage(page->sequence()->thumbnail())));
    }
}

// Whether a drop can be meant for the shown asset. dragEnterEvent and dropEvent both ask, as the
// answer may change while the drag goes on.
bool Tray::TrayPrivate::dropAccepted() const
{
    // Without the first test, no current tab and no asset tab would match as -1 and -1. The state
    // must be exactly Asset: file ingest also carries that flag, together with others, and takes
    // no drops.
    return trayTab->currentIndex() >= 0 && trayTab->currentIndex() == assetIndex() && entry().isValid()
        && int(state) == int(TrayPage::Asset) && !metadataPanel->isReadOnly();
}

void Tray::TrayPrivate::onAssetChanged(Quarn::Field f)
{
    switch (f) {
    case Quarn::FieldMediaData:
        // An entry that has lost its validity but still holds an asset is closed. On a page
        // already emptied the second test fails, so assetClosed is not sent again for nothing.
        if (!entry().isValid() && entry().asset())
            clearAssetPage();
        break;
    // Name and picture are what the tab shows, so just these two fields touch it.
    case Quarn::FieldClipName:
    case Quarn::FieldThumbnail:
        if (entry().isValid())
            updateAssetTab();
        break;
    default:
        break;
    }
}

void Tray::TrayPrivate::onNeedRequiredFields(QStringList)
{
    Ingest::Configuration* ingest = ingestConfiguration();
    if (!ingest)
        return;
    // The names come from the configuration as it is now, not from the signal's argument. If
    // nothing is missing any more, the user is not disturbed.
    const QStringList missing = ingest->missingRequiredFields();
    if (missing.isEmpty())
        return;
    // CaptureFields alone makes Metadata the one wanted page, so it comes to the front even from
    // Settings. The asset page is taken out by this, also during file ingest.
    setState(TrayState(TrayPage::CaptureFields));
    // The refusal comes as the record key is pressed, before the user has moved on: the keys go to the
    // first field to fill in.
    auto* fields = outputPageFrame->findChild<Ingest::Fields*>();
    // When no field takes the focus, the page itself gets it.
    if (!fields || !fields->focusFirstMissing())
        outputPageFrame->setFocus();
    // Said beside the window without taking the keyboard; the names are the template's own texts, shown
    // as plain text.
    if (!requiredFieldsNotice)
        requiredFieldsNotice = new NoticeBox(q->window(), Tray::tr("Recording"),
                                             Tray::tr("Fill them in on the Metadata page, then record again."));
    requiredFieldsNotice->add(
        Tray::tr("Please fill in the required fields: %1").arg(missing.join(QStringLiteral(", "))));
}

// Blocks in a message box until the user answers. tr fills in the number for %n, and arg puts the
// format's name in for %1 afterwards.
void Tray::TrayPrivate::onAudioNotAllowed(Ingest::OutputFormat format)
{
    //: %n is max number of audio channels (0 or more), %1 is format name
    const QString text = Tray::tr("Please deselect some audio channels.\nYou can record only %n channel(s) with %1.",
                                  nullptr, format.maxAudioChannels())
                             .arg(format.name());
    QMessageBox box(QMessageBox::Warning, Tray::tr("Recording"), text, QMessageBox::Ok, q);
    box.setObjectName(QStringLiteral("audioChannelsBox"));
    // Keeps a format name with markup characters from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The one way tabs are closed, shared by the close button, a sequence that has become invalid and
// a null restore job. What happens depends on the page: the asset page is emptied, the ingest
// pages stay, the others go.
void Tray::TrayPrivate::onTabCloseRequested(int index)
{
    if (index < 0 || index >= trayTab->count())
        return;
    QWidget* page = trayTab->widget(index);
    if (page == metaDataFrame) {
        clearAssetPage();
        return;
    }
    // These follow the state, not the user, even where their tab has a close button.
    if (page == inputPageFrame || page == outputPageFrame)
        return;
    if (SequenceDozorod* sequencePage = sequencePageAt(index)) {
        // The local shared pointer keeps the sequence alive while it is disconnected and
        // announced. Disconnecting first means that nothing a receiver does to the sequence comes
        // back to the tab being closed.
        if (Quarn::SequencePtr sequence = sequencePage->sequence()) {
            QObject::disconnect(sequence.data(), nullptr, this, nullptr);
            emit q->sequenceClosed(sequence);
        }
    } else if (VaulkJobDozorod* jobPage = vaulkJobPageAt(index)) {
        if (Vaulk::VaulkJobPtr job = jobPage->job()) {
            QObject::disconnect(job.data(), nullptr, this, nullptr);
            emit q->vaulkJobClosed(job);
        }
    }
    trayTab->removeTab(index);
    // The page may be the sender of the signal that led here.
    page->deleteLater();
}

// Plays what the tab stands for: the asset's clip or the sequence. The ingest pages and the
// restore job page have nothing to play and are passed over.
void Tray::TrayPrivate::onTabActivated(int index)
{
    if (index < 0)
        return;
    if (index == assetIndex()) {
        qCWarning(Browser::lcShellPanels) << "TODO - switch to asset activated";
        emit q->clipActivated(entry().clip);
        return;
    }
    if (SequenceDozorod* page = sequencePageAt(index)) {
        if (page->sequence())
            emit q->sequenceActivated(page->sequence());
    }
}

// A sequence's tab chosen with a click brings that sequence into the player, as its double click does:
// the tab shown and the sequence played are one.
void Tray::TrayPrivate::onTabClicked(int index)
{
    if (SequenceDozorod* page = sequencePageAt(index)) {
        if (page->sequence())
            emit q->sequenceActivated(page->sequence());
    }
}

// A sequence valid again may have another name and picture, so the tabs are redrawn. One that has
// become invalid loses its tab.
void Tray::TrayPrivate::onSequenceValidChanged(bool valid)
{
    if (valid) {
        retitleTabs();
        reiconSequenceTabs();
        return;
    }
    for (int i = 0; i < trayTab->count(); ++i) {
        SequenceDozorod* page = sequencePageAt(i);
        // The signal does not say which sequence it is about, so its sender is compared with the
        // tabs' sequences.
        if (page && page->sequence().data() == sender()) {
            onTabCloseRequested(i);
            // Closing shifts the later indexes, so the loop must not go on.
            return;
        }
    }
}

// The name sent along is not used: the tab shows the sequence's baseName.
void Tray::TrayPrivate::onSequenceNameChanged(QString)
{
    retitleTabs();
}

void Tray::TrayPrivate::onVaulkJobNameChanged(QString)
{
    retitleTabs();
}

void Tray::TrayPrivate::onSequenceThumbnailChanged(QImage)
{
    reiconSequenceTabs();
}

void Tray::TrayPrivate::onEntryAdded(Quarn::SequenceEntry, int)
{
    reiconSequenceTabs();
}

void Tray::TrayPrivate::onEntryRemoved(Quarn::SequenceEntry, int)
{
    reiconSequenceTabs();
}

void Tray::TrayPrivate::onEntryMoved(Quarn::SequenceEntry, int, int)
{
    reiconSequenceTabs();
}

// Lets the user import metadata from the dropped file into the shown asset. The call is queued, so
// the state is tested again here: it may have changed since the drop.
void Tray::TrayPrivate::onFileDropped(QString s)
{
    if (int(state) != int(TrayPage::Asset) || metadataPanel->isReadOnly()) {
        qCWarning(Browser::lcShellPanels) << "can only import meta data whilst in browse mode";
        return;
    }
    // Held from before the dialog on. The dialog runs its own event loop, in which another asset
    // could be shown, and the import has to go to the one it was opened for.
    const AssetEntry shown = entry();
    MetaDataImportDialog dialog(q);
    dialog.setAssets({shown});
    if (!s.isEmpty())
        dialog.setImportPath(s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QSharedPointer<AssetIO::MetaDataImport> importer = dialog.importResult();
    if (!importer)
        return;
    const AssetIO::ImportedMetaData imported = importer->importedMetaData(shown);
    // Tested after the dialog, since the asset may have become invalid while it was open.
    if (!shown.isValid() || imported.isEmpty())
        return;
    importer->apply(shown);
    // The logging panel, when there is one, gets the imported data as well.
    if (Logging::Panel* panel = Logging::Panel::current())
        panel->importMetaData(imported);
}

// Gathers the dropped assets and the shown one in a collection: the first that the shown asset
// has, or a new one.
void Tray::TrayPrivate::onAssetDropped(QList<int> _asset_ids)
{
    qCDebug(Browser::lcShellPanels) << "assets dropped:" << _asset_ids;
    const Quarn::AssetPtr shown = entry().asset();
    if (!shown)
        return;
    const int g = trayAssetIdOf(shown);
    // Covers the -1 of trayAssetIdOf; without a positive id the asset cannot be looked up in
    // collections.
    if (g <= 0)
        return;
    QList<int> ids = _asset_ids;
    // The shown asset goes through the same filter as the others, so a new collection contains it
    // too.
    ids.append(g);
    const QList<Quarn::AssetCollectionData> collections = SQL::AssetCollection::collectionsOfAsset(g);
    QList<int> newIds;
    for (int id : ids) {
        // Leaves out ids that are not positive, repeated, or in one of the collections already.
        // Shown asset 7 without a collection and a drop of 9, 9 and -1 give 9 and 7.
        if (id <= 0 || newIds.contains(id))
            continue;
        bool member = false;
        for (const Quarn::AssetCollectionData& collection : collections)
            member = member || collection.hasMember(id);
        if (!member)
            newIds.append(id);
    }
    if (newIds.isEmpty())
        return;
    bool done = false;
    if (collections.isEmpty()) {
        Quarn::AssetCollectionData collection;
        for (int id : newIds)
            collection.addMember(Quarn::AssetCollectionMember(id, SQL::Asset::assetType(id), QString()));
        // The message goes out just for a record that was written, and the same result decides
        // about the refresh at the end.
        done = SQL::AssetCollection::createAssetCollection(collection);
        if (done)
            publishAssetCollectionMessage(collection, QStringLiteral("added"));
    } else {
        Quarn::AssetCollectionData collection = collections.first();
        for (int id : newIds)
            collection.addMember(Quarn::AssetCollectionMember(id, SQL::Asset::assetType(id), QString()));
        // A written record loses its marks; the message is made from the one before writing.
        Quarn::AssetCollectionData written = collection;
        // Any result but Changed sends no message and leaves the panel as it is.
        done = SQL::AssetCollection::updateAssetCollection(written) == Database::UpdateResult::Changed;
        if (done)
            publishAssetCollectionMessage(collection, QStringLiteral("updated"));
    }
    if (done)
        collectionsPanel->refresh();
}

void Tray::TrayPrivate::onConfigurationChanged(Channel::Configuration::Field f)
{
    switch (f) {
    case Channel::Configuration::SERVER:
    case Channel::Configuration::SERVER_CONNECTION:
    case Channel::Configuration::CONTROL_STATE:
        // updateStatus reads the configuration itself, so these three fields need no handling of
        // their own.
        updateStatus();
        break;
    case Channel::Configuration::INGEST_SOURCE: {
        // Just a file configuration has a source to show; for another sender the cast gives null
        // and the case ends.
        auto* file = qobject_cast<Ingest::FileConfiguration*>(sender());
        const Ingest::FileSourcePtr source = file ? file->fileSource() : Ingest::FileSourcePtr();
        if (!source)
            break;
        if (source->isClip()) {
            const Quarn::ClipPtr clip = source->clip();
            // The page is filled before the activation is announced, so a receiver finds the tray
            // showing the new source.
            showEntry(AssetEntry(clip));
            emit q->clipActivated(clip);
        } else if (source->isSequence()) {
            const Quarn::SequencePtr sequence = source->sequence();
            showEntry(AssetEntry(sequence, -1));
            emit q->sequenceActivated(sequence);
        }
        break;
    }
    default:
        break;
    }
}

void Tray::explainReadOnly(Quarn::SequencePtr sequence)
{
    // A null sequence is stopped by the loop condition; it would otherwise match pages that have
    // no sequence.
    for (int i = 0; sequence && i < d->trayTab->count(); ++i)
        if (SequenceDozorod* page = d->sequencePageAt(i))
            if (page->sequence() == sequence)
                page->explainReadOnly();
}

void Tray::TrayPrivate::onErrorMessage(QString msg)
{
    // A repeated message leaves the line as it is and just prolongs it.
    if (msg != errorMessage) {
        errorMessage = msg;
        updateStatus();
    }
    // Starting a running timer starts it over. An error reported at 0 ms and again at 1500 ms
    // disappears at 3500 ms.
    errorTimer.start();
}

void Tray::TrayPrivate::onErrorMessageTimeout()
{
    // With the error gone, updateStatus brings back what it covered: the offline text, the
    // standing notice or nothing.
    errorMessage.clear();
    updateStatus();
}

void Tray::TrayPrivate::onTemplateChanged()
{
    // Applies the present flags again, so the page choice, collections panel and tool tips are
    // settled as they would be for a new state.
    setState(state);
}

Tray::Tray(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , d(new TrayPrivate(this))
{
    // First of all: the panels below go into the layout it makes, and the connections need its tab
    // widget.
    d->buildForm();
    d->metadataPanel = new AssetMetaData::Panel();
    d->metadataPanel->setObjectName(QStringLiteral("metaPageFrame"));
    d->customPanel = new CustomMetaData::Panel();
    d->customPanel->setObjectName(QStringLiteral("customMetaPageFrame"));
    d->collectionsPanel = new AssetCollections::Panel();
    d->collectionsPanel->setObjectName(QStringLiteral("customMetaPageFrame"));
    // Read once here, so a changed setting takes effect with the next tray.
    if (Settings::instance()->value(trayCustomFieldsFirstKey, false).toBool()) {
        d->panelsLayout->addWidget(d->customPanel);
        d->panelsLayout->addWidget(d->metadataPanel);
    } else {
        d->panelsLayout->addWidget(d->metadataPanel);
        d->panelsLayout->addWidget(d->customPanel);
    }
    d->panelsLayout->addWidget(d->collectionsPanel);
    d->panelsLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(d->collectionsPanel, &AssetCollections::Panel::assetActivated, this, &Tray::assetActivated);
    d->metadataPanel->setMode(2);
    d->metadataPanel->show();

    d->trayTab->setTabsClosable(true);
    // After a drag, neither the order of insertion nor a remembered index says where a page is.
    d->trayTab->setMovable(true);
    d->trayTab->setIconSize(QSize(30, 20));
    connect(d->trayTab, &QTabWidget::tabCloseRequested, d, &TrayPrivate::onTabCloseRequested);
    connect(d->trayTab, &CustomTabWidget::tabActivated, d, &TrayPrivate::onTabActivated);
    connect(d->trayTab, &QTabWidget::tabBarClicked, d, &TrayPrivate::onTabClicked);
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, d, &TrayPrivate::onTemplateChanged);
    // A machine without a sound device plays silently: said at the first sound it cannot play, here in the
    // message area, which never takes the keyboard from the player.
    connect(SoundOutputNotice::instance(), &SoundOutputNotice::missing, d, [this] {
        d->standingNotice = tr("No sound output: clips play without sound.");
        d->standingDetails = tr("No sound device could be opened on this computer: clips play without sound, their "
                                "pictures and positions on the computer's clock. Connect or turn on a sound "
                                "device, then start the program again to hear the sound.");
        d->updateStatus();
    });
    // One shot per message; onErrorMessage starts it anew.
    d->errorTimer.setSingleShot(true);
    d->errorTimer.setInterval(trayErrorMessageMs);
    connect(&d->errorTimer, &QTimer::timeout, d, &TrayPrivate::onErrorMessageTimeout);
    // The import dialog is modal: it opens once the drop has finished.
    connect(d, &TrayPrivate::fileDropped, d, &TrayPrivate::onFileDropped, Qt::QueuedConnection);
    // Direct, unlike the file drop: this slot opens no dialog and can finish within the drop
    // event.
    connect(d, &TrayPrivate::assetDropped, d, &TrayPrivate::onAssetDropped);
    setAcceptDrops(true);
    // Runs when the event loop does. If no state has been set by then, the flags are still empty
    // and the tray hides itself.
    QTimer::singleShot(0, d, &TrayPrivate::onTemplateChanged);
}

Tray::~Tray()
{
    // The child objects are destroyed after this body, so the panel that entry() reads and the
    // receiver named here still exist.
    d->entry().disconnectValueChanged(d, SLOT(onAssetChanged(Quarn::Field)));
    if (d->configuration)
        QObject::disconnect(d->configuration.data(), nullptr, d, nullptr);
}

// Asks for the current page's asset or sequence to be generated again. False means there was
// nothing to ask for: no tab, an empty asset page, an ingest page or a restore job.
bool Tray::refresh()
{
    const int current = d->trayTab->currentIndex();
    if (current < 0)
        return false;
    if (current == d->assetIndex()) {
        const Quarn::AssetPtr asset = d->entry().asset();
        if (!asset)
            return false;
        asset->requestGenerate(false);
        return true;
    }
    if (SequenceDozorod* page = d->sequencePageAt(current)) {
        if (Quarn::SequencePtr sequence = page->sequence()) {
            sequence->requestGenerate(false);
            return true;
        }
    }
    return false;
}

bool Tray::increaseTextSize()
{
    d->customPanel->increaseTextSize();
    d->metadataPanel->increaseTextSize();
    d->collectionsPanel->increaseTextSize();
    return true;
}

bool Tray::decreaseTextSize()
{
    d->customPanel->decreaseTextSize();
    d->metadataPanel->decreaseTextSize();
    d->collectionsPanel->decreaseTextSize();
    return true;
}

TrayState Tray::state() const
{
    return d->state;
}

CustomTabWidget* Tray::tabWidget() const
{
    return d->trayTab;
}

QWidget* Tray::assetPage() const
{
    return d->metaDataFrame;
}

AssetEntry Tray::shownEntry() const
{
    return d->entry();
}

QString Tray::statusMessage() const
{
    return d->statusText;
}

// The order matters for all previews. Releasing first keeps a later status update from speaking
// for a channel, and setState must have removed the Metadata tab and restored the asset tab before
// showEntry looks at them.
void Tray::setPreviewClip(Quarn::ClipPtr clip)
{
    d->releaseConfiguration();
    d->setState(TrayPage::Asset);
    d->showEntry(AssetEntry(clip));
}

void Tray::setPreviewImage(Quarn::ImagePtr image)
{
    d->releaseConfiguration();
    d->setState(TrayPage::Asset);
    d->showEntry(AssetEntry(image));
}

void Tray::setPreviewFile(Quarn::FilePtr file)
{
    d->releaseConfiguration();
    d->setState(TrayPage::Asset);
    d->showEntry(AssetEntry(file));
}

void Tray::setPreviewSequence(Quarn::SequencePtr sequence)
{
    d->releaseConfiguration();
    d->setState(TrayPage::Asset);
    // Even without a sequence the tray has already gone over to preview.
    if (!sequence)
        return;
    // A stored sequence gets a tab of its own beside the asset page; a capture sequence is shown
    // on the asset page like a clip. Another type changes nothing more.
    switch (sequence->type()) {
    case Quarn::Sequence::StoredSequence:
        d->openSequenceTab(sequence);
        break;
    case Quarn::Sequence::CaptureSequence:
        d->showEntry(AssetEntry(sequence, -1));
        break;
    default:
        break;
    }
}

void Tray::setVaulkJob(Vaulk::VaulkJobPtr vaulkjob)
{
    d->releaseConfiguration();
    d->setState(TrayPage::Asset);
    // Called after setState, which makes the restore job tab visible again if ingest had hidden
    // it.
    d->openVaulkJobTab(vaulkjob);
}

void Tray::setFileIngestConfiguration(Ingest::FileConfiguration* configuration)
{
    // Adopting writes the channel's status. setState must then add the Metadata tab before
    // showEntry runs, or showEntry would take this for a preview and empty the line again.
    d->adoptConfiguration(configuration);
    d->setState(TrayPage::IngestSettings | TrayPage::CaptureFields | TrayPage::Asset);
    // The source as it is now; when it changes later, onConfigurationChanged shows the new one.
    // Without a source the asset page is emptied.
    const Ingest::FileSourcePtr source = configuration ? configuration->fileSource() : Ingest::FileSourcePtr();
    if (source && source->isClip())
        d->showEntry(AssetEntry(source->clip()));
    else if (source && source->isSequence())
        d->showEntry(AssetEntry(source->sequence(), -1));
    else
        d->showEntry(AssetEntry());
}

void Tray::setIngestConfiguration(Ingest::CaptureConfiguration* configuration)
{
    PlayoutIngest* ingest = PlayoutIngest::installed();
    // The tray's pages need the channel behind a capture configuration, which the installed
    // PlayoutIngest looks up. If there is none, null is adopted and the ingest pages are shown
    // without a configuration.
    Channel::Configuration* channel = configuration && ingest ? ingest->channelOf(configuration) : nullptr;
    if (configuration && !channel)
        qCWarning(Browser::lcShellPanels) << "Tray::setIngestConfiguration: no channel for the configuration";
    d->adoptConfiguration(channel);
    d->setState(TrayPage::IngestSettings | TrayPage::CaptureFields);
    d->showEntry(AssetEntry());
}

void Tray::cycleTray()
{
    const int count = d->trayTab->count();
    // Also keeps the remainder below from dividing by zero. With three tabs the order is 0, 1, 2
    // and back to 0.
    if (count == 0)
        return;
    d->trayTab->setCurrentIndex((d->trayTab->currentIndex() + 1) % count);
}

void Tray::toggleTray()
{
    // isHidden asks whether the tray itself was hidden, so toggling works in the same way while
    // its window is not on the screen.
    setVisible(isHidden());
}

void Tray::showStatus(QString message)
{
    // Kept for statusMessage(), as the text is handed on to the tab widget.
    d->statusText = message;
    d->trayTab->setMessage(message);
}

void Tray::showStatusIcon(bool show)
{
    d->trayTab->showIcon(show);
}

// The state argument is not used: the panels become read-only or editable whatever page is shown.
// dropAccepted and onFileDropped ask the metadata panel for this value.
void Tray::setReadOnly(TrayState, bool readOnly)
{
    d->metadataPanel->setReadOnly(readOnly);
    d->customPanel->setReadOnly(readOnly);
    d->collectionsPanel->setReadOnly(readOnly);
}

void Tray::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (d->dropAccepted() && mime) {
        bool localFile = false;
        // One local file among the URLs is enough.
        for (const QUrl& url : mime->urls())
            localFile = localFile || (url.isLocalFile() && !url.toLocalFile().isEmpty());
        // Not hasText(): it also answers true for any URL, local or not.
        if (localFile || mime->hasFormat(QStringLiteral("text/plain")) || mime->hasFormat(trayAssetIdListFormat)) {
            event->acceptProposedAction();
            return;
        }
    }
    QWidget::dragEnterEvent(event);
}

void Tray::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mime || !d->dropAccepted()) {
        QWidget::dropEvent(event);
        return;
    }
    // An id list goes before any URLs in the same drag. If it gives no ids the drop ends here and
    // is not tried as files.
    if (mime->hasFormat(trayAssetIdListFormat)) {
        const QList<int> ids = readTrayAssetIdList(mime->data(trayAssetIdListFormat));
        if (!ids.isEmpty()) {
            event->acceptProposedAction();
            emit d->assetDropped(ids);
        }
        return;
    }
    QStringList paths;
    for (const QUrl& url : mime->urls()) {
        const QFileInfo info(url.toLocalFile());
        // Files are checked on disk here, which the drag's entry did not do, so an accepted drag
        // can still end without an import.
        if (url.isLocalFile() && info.exists()) {
            qCDebug(Browser::lcShellPanels) << "dropped:" << info.absoluteFilePath();
            paths.append(info.absoluteFilePath());
        }
    }
    if (!paths.isEmpty()) {
        event->acceptProposedAction();
        // One file is imported per drop. If the first of three paths does not exist, it was left
        // out above and the second one is taken. The signal is queued, so the drop is over before
        // the dialog opens.
        emit d->fileDropped(paths.first());
    }
}

#include "Tray.moc"
