/*
 * Runs the file-ingest queue of a channel as a table of jobs with drops, buttons and a progress
 * bar. Dropped items wait in pending lists, and onCreateNextJob hands them one by one to the
 * FileJobCreator; the server then announces the new job, whose id goes to idsToSync and whose
 * record onSyncNextJob fetches into the model. Remove and Record work through id lists of their
 * own in the same way. Each chain has one request under way at a time and steps on by timer or by
 * the answer. onJobChanged derives buttons and progress from these lists, so it follows changes to
 * them.
 */
#include "ingest/queue/FileQueue.h"

#include "assets/clip/Clip.h"
#include "assets/custom/CustomConfiguration.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/jobs/FileIngestJob.h"
#include "ingest/queue/FileJobCreator.h"
#include "ingest/queue/FileQueueJobModel.h"
#include "ingest/queue/FileQueueProxyModel.h"
#include "ingest/queue/JobModelItemDelegate.h"
#include "ingest/queue/ProjectChooser.h"
#include "logentries/undo/QuarnSignals.h"
#include "media/format/AspectRatio.h"
#include "playback/PlaybackSettings.h"
#include "records/ingest/JobRecord.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "services/metadata/MetadataJSONClient.h"
#include "services/metadata/QuarnAPI.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/splash/SplashScreen.h"
#include "widgets/views/HeaderStretcher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <memory>
#include <utility>

namespace Ingest {

namespace {

// The pause between two steps of a chain. Going through the event loop lets the window paint and
// take input while a long batch is worked off.
constexpr int fileQueueStepMs = 10;
// The longer pause used when none of the dropped clips can be taken yet, so that the queue does
// not look at them again every 10 ms.
constexpr int fileQueueGenerationWaitMs = 100;
constexpr int fileQueueMessageMs = 4000;
constexpr int fileQueueJobTypeFile = 2;
constexpr int fileQueueJobTypeScheduled = 4;

// Why a request to the ingest server failed, in words for the user, without the sentence's full stop.
QString failureWords(const JobCallEnd& end)
{
    QString why = end.reason.isEmpty() ? FileQueue::tr("the ingest server did not say why") : end.reason;
    // All trailing full stops go, because the sentences built around these words add their own:
    // "disk full.." becomes "disk full".
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return why;
}

// What the channel's listing of file jobs would hold: a file-ingest job with a channel of that id.
bool isFileJobOfChannel(const JobPtr& job, int channelId)
{
    if (job->type() != fileQueueJobTypeFile)
        return false;
    // One matching channel is enough, as a job can hold several; a job without channels gives
    // false.
    const QList<JobChannelRecord>& channels = job->jobData().channels();
    return std::any_of(channels.cbegin(), channels.cend(),
                       [channelId](const JobChannelRecord& channel) { return channel.channelId() == channelId; });
}

// View columns once the proxy hid Date, Source and Repeats.
enum FileQueueViewColumn {
    // These numbers address the columns of the proxy, not those of the job model. They have to
    // follow the order in which the proxy shows its columns, since setUpTable and onSectionResized
    // use them as section indexes.
    ViewStatus = 0,
    ViewThumbnail,
    ViewDevice,
    ViewClipName,
    ViewStart,
    ViewEnd,
    ViewCodec,
    ViewMediaSpace,
    ViewUser,
    ViewRouter
};

} // namespace

namespace FileQueueHelpers {

// The file channel's configuration makes the jobs itself.
class FileConfigurationJobCreator : public FileJobCreator
{
public:
    // Set by creator() on each call that falls back to this adapter. The methods below use it
    // unchecked, so the adapter must not be used while this is null.
    FileConfiguration* configuration = nullptr;

    bool canCreateJobFromFile(const Quarn::AssetPtr& asset) override
    {
        // An asset that is not a clip, or a null one, fails the cast and is answered with false
        // before the configuration is asked.
        auto* clip = qobject_cast<Quarn::Clip*>(asset.data());
        return clip && configuration->canCreateJobFromFile(Quarn::ClipPtr(clip));
    }
    Core::Result<void> createJobFromFile(const Quarn::ClipPtr& clip) override
    {
        return configuration->createJobFromFile(clip);
    }
    Core::Result<void> createJobFromSequence(const Quarn::SequencePtr& sequence) override
    {
        return configuration->createJobFromSequence(sequence);
    }
    // Both start methods are overridden as well. Without that the base class would make the job
    // through createJobFromFile before returning, and the configuration's own way of starting a
    // job would be passed by.
    void startJobFromFile(const Quarn::ClipPtr& clip, const JobCreationDone& done) override
    {
        configuration->startJobFromFile(clip, done);
    }
    void startJobFromSequence(const Quarn::SequencePtr& sequence, const JobCreationDone& done) override
    {
        configuration->startJobFromSequence(sequence, done);
    }
};

} // namespace FileQueueHelpers

// Holds the widgets, the models and the waiting work of a FileQueue. It is a QObject so that
// timers and signals can target it, and so that a QPointer to it tells a late answer that the
// queue is gone.
class FileQueue::FileQueuePrivate : public QObject
{
    Q_OBJECT

public:
    explicit FileQueuePrivate(FileQueue* widget);

    void buildUserInterface();
    void createModels();
    void setUpTable();
    void reset();
    void refresh();
    void addToProgressMaximum(int count);
    bool isOwnJob(const JobPtr& job) const;
    QList<JobPtr> selectedJobs() const;
    // Null between reset() and the next createModels(). Steps and answers can arrive in that time,
    // so callers check the result before use.
    FileQueueJobModel* model() const { return proxy ? proxy->jobModel() : nullptr; }
    // Shows the text for a while; a lasting one stays until the next.
    void showError(const QString& text, bool lasting = false);
    // Whether dropped items may be queued: a configuration that makes jobs, on a server.
    bool acceptDrop(const char* what, int count);
    // Appends ids to a batch, raises the progress and has the batch's next step run.
    void startBatch(QList<QUuid>& batch, const QList<QUuid>& ids, void (FileQueuePrivate::*step)());
    // One batch step: takes the next id and gives its listed job when it is this user's, else null.
    JobPtr takeOwnJob(QList<QUuid>& batch, const char* step);
    // Lists the job fetched for an id, when it is one of this queue's.
    void takeSynced(const JobPtr& job, bool synced, bool announced);
    void connectConfiguration(bool connect);
    // Chooses the rows of the jobs, so that the form edits them.
    void selectJobs(const QList<JobPtr>& jobs);

    FileQueue* widget;
    QTableView* table = nullptr;
    QLabel* message = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* modify = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* transfer = nullptr;
    // Turns null by itself when the configuration is destroyed. A step may run after that, which
    // is why each chain checks it first and empties its list.
    QPointer<Configuration> configuration;
    // The configuration's job-making face; null while there is none.
    FileJobCreator* creator()
    {
        // A configuration that is itself a FileJobCreator is used directly; a FileConfiguration is
        // wrapped in the adapter. The result depends on the configuration of the moment, so ask
        // again in each step instead of keeping the pointer.
        if (auto* own = dynamic_cast<FileJobCreator*>(configuration.data()))
            return own;
        fileConfigurationCreator.configuration = qobject_cast<FileConfiguration*>(configuration.data());
        return fileConfigurationCreator.configuration ? &fileConfigurationCreator : nullptr;
    }
    FileQueueHelpers::FileConfigurationJobCreator fileConfigurationCreator;
    // Present while there is a list to show. refresh() takes its presence as the sign that the
    // jobs were already listed.
    std::unique_ptr<FileQueueProxyModel> proxy;
    // Size and position of a running configuration update, both 0 when none runs; they serve the
    // progress bar alone.
    int updatingSize = 0;
    int updatingIndex = 0;
    // Dropped items not yet handed to the creator. The item whose creation is under way has
    // already left its list.
    Quarn::ClipPtrList pendingClips;
    Quarn::SequencePtrList pendingSequences;
    // Ids whose records still have to be fetched, from the listing as well as from announcements.
    QList<QUuid> idsToSync;
    // Ids the server announced, not yet known to be file jobs of this channel.
    QSet<QUuid> announcedIds;
    // Ids waiting to be started or deleted. Ids are kept instead of jobs, so each step looks the
    // job up again and passes over one that has left the list meanwhile.
    QList<QUuid> idsToTransfer;
    QList<QUuid> idsToRemove;
    QList<RequiredField> requiredFields;
    // The column layout saved by reset() and restored by refresh(), so that widths survive the
    // exchange of the model.
    QByteArray headerState;
    // The text on show, empty when there is none; showError compares with it.
    QString messageText;
    // A creation whose answer is awaited: the next waits for it. A reset forgets it: its answer, counted
    // by `creations`, then no longer holds the queue back.
    bool creating = false;
    // Serial number of resets. A creation remembers the number it started under, and its answer
    // counts only while the number is the same.
    int creations = 0;
    // The same for the fetch, deletion and start under way: the next of each waits for its answer.
    bool syncing = false;
    bool removing = false;
    bool transferring = false;
    // The jobs whose creation got no answer, by the name they were posted with, and the name of what
    // was queued: the job that shows under it is that item's, never queued again.
    QHash<QString, QString> unansweredJobs;
    JobModelItemDelegate* delegate = nullptr;
    QShortcut* selectAll = nullptr;
    // Hides a message that is not lasting; each further showError call starts it again or stops
    // it.
    QTimer errorTimer;

public slots:
    void onCustomContextMenuRequested(QPoint pt);
    void onCreateSequence();
    void onTemplateChanged();
    void onClipNameChanged(QModelIndex index);
    void onConfigurationChanged(Channel::Configuration::Field f);
    void onSectionResized(int index, int, int newsize);
    void onAspectRatioChanged();
    void onClipsDropped(Quarn::ClipPtrList clips);
    void onSequencesDropped(Quarn::SequencePtrList seqs);
    Quarn::ClipPtr takeFirstClipNotNeedingGeneration();
    void onCreateNextJob();
    void onErrorMessageTimeout();
    void onJobCreated();
    void onJobAnnounced(const QUuid& id);
    void onSyncNextJob();
    void onSelectLastItem();
    void onUpdatingConfiguration(int index, int size);
    void onJobChanged();
    void onSelectAll();
    void onSelectionChanged();
    void updateConfigurableJobs();
    void onRemoveOrStop();
    void onRemoveNextJob();
    void onTransfer();
    void onTransferNextJob();
    void onCancel();
};

// The order matters: the table must exist before the models are set on it, and setUpTable sizes
// columns that exist only once the table has a model.
FileQueue::FileQueuePrivate::FileQueuePrivate(FileQueue* owner)
    : QObject(owner)
    , widget(owner)
{
    buildUserInterface();
    createModels();
    setUpTable();

    // Connected after setUpTable, which replaces the table's horizontal header; a connection made
    // earlier would belong to the header that was replaced.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &FileQueuePrivate::onSectionResized);
    Settings::instance()->connectToChange(Playback::SettingsKeys::displayAspectRatio(), this,
                                          [this] { onAspectRatioChanged(); });
    connect(remove, &QPushButton::clicked, this, &FileQueuePrivate::onRemoveOrStop);
    connect(transfer, &QPushButton::clicked, this, &FileQueuePrivate::onTransfer);
    connect(cancel, &QPushButton::clicked, this, &FileQueuePrivate::onCancel);
    selectAll = new QShortcut(QKeySequence::SelectAll, widget);
    // Limits the shortcut to the time when the focus is in the queue, so that Select All still
    // works elsewhere in the window.
    selectAll->setContext(Qt::WidgetWithChildrenShortcut);
    connect(selectAll, &QShortcut::activated, this, &FileQueuePrivate::onSelectAll);
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, this, &FileQueuePrivate::onTemplateChanged);
    errorTimer.setSingleShot(true);
    errorTimer.setInterval(fileQueueMessageMs);
    connect(&errorTimer, &QTimer::timeout, this, &FileQueuePrivate::onErrorMessageTimeout);
    // The column widths were set before sectionResized was connected, so the row height is worked
    // out once here. onJobChanged then gives the buttons and the progress bar their state for an
    // empty queue.
    onAspectRatioChanged();
    onJobChanged();
}

void FileQueue::FileQueuePrivate::buildUserInterface()
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("IngestFileQueue"));
    widget->resize(295, 440);
    auto* layout = new QVBoxLayout(widget);
    layout->setObjectName(QStringLiteral("queueLayout"));
    layout->setContentsMargins(0, 0, 0, 0);

    table = new QTableView(widget);
    table->setObjectName(QStringLiteral("jobTableView"));
    layout->addWidget(table);

    message = new QLabel(QStringLiteral("TextLabel"), widget);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    // Names in messages come from files and users: never read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setProperty("error", QCoreApplication::translate("IngestFileQueue", "true"));
    message->hide();
    layout->addWidget(message);

    auto* progressRow = new QHBoxLayout;
    progressRow->setObjectName(QStringLiteral("horizontalLayout234"));
    progressBar = new QProgressBar(widget);
    progressBar->setObjectName(QStringLiteral("queueProgress"));
    progressRow->addWidget(progressBar);
    cancel = new QPushButton(QCoreApplication::translate("IngestFileQueue", "Cancel"), widget);
    cancel->setObjectName(QStringLiteral("cancel"));
    progressRow->addWidget(cancel);
    layout->addLayout(progressRow);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("buttonRow"));
    modify = new QPushButton(QCoreApplication::translate("IngestFileQueue", "Modify"), widget);
    modify->setObjectName(QStringLiteral("modify"));
    modify->hide();
    buttonRow->addWidget(modify);
    remove = new QPushButton(QCoreApplication::translate("IngestFileQueue", "Remove"), widget);
    remove->setObjectName(QStringLiteral("remove"));
    buttonRow->addWidget(remove);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    transfer = new QPushButton(QCoreApplication::translate("IngestFileQueue", "Record"), widget);
    transfer->setObjectName(QStringLiteral("transfer"));
    transfer->setMinimumSize(100, 30);
    transfer->setProperty("quarn-button", QCoreApplication::translate("IngestFileQueue", "queue"));
    buttonRow->addWidget(transfer);
    layout->addLayout(buttonRow);

    // The queue's controls as a screen reader says them, with their tool tips.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {table,
         {QT_TRANSLATE_NOOP("Ingest::FileQueue", "Ingest queue"),
          QT_TRANSLATE_NOOP("Ingest::FileQueue",
                            "The file ingest jobs of the channel: drop files, clips or sequences "
                            "here to queue them")}},
        {cancel, {nullptr, QT_TRANSLATE_NOOP("Ingest::FileQueue", "Stop making jobs of what was dropped")}},
        {modify, {nullptr, QT_TRANSLATE_NOOP("Ingest::FileQueue", "Change the chosen job")}},
        {remove,
         {nullptr,
          QT_TRANSLATE_NOOP("Ingest::FileQueue",
                            "Remove the chosen jobs from the queue, or stop the chosen "
                            "running jobs")}},
        {transfer, {nullptr, QT_TRANSLATE_NOOP("Ingest::FileQueue", "Start ingesting your jobs that are ready")}},
    };
    // QT_TRANSLATE_NOOP only marks these texts and leaves them untranslated, so the context passed
    // here has to be the one they were marked with.
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "Ingest::FileQueue", texts);
}

// Sets the table's behaviour and its columns. The new header goes into the table before any
// section is touched, because it learns its sections from the table's model.
void FileQueue::FileQueuePrivate::setUpTable()
{
    table->setAcceptDrops(true);
    table->setDragEnabled(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setWordWrap(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(40);
    delegate = new JobModelItemDelegate(this);
    table->setItemDelegate(delegate);

    auto* header = new HeaderStretcher(table, ViewClipName);
    header->setMinimumHeight(30);
    header->setStretchLastSection(false);
    table->setHorizontalHeader(header);
    header->setSectionResizeMode(ViewStatus, QHeaderView::Fixed);
    header->resizeSection(ViewStatus, 85);
    header->setSectionResizeMode(ViewThumbnail, QHeaderView::Interactive);
    header->resizeSection(ViewThumbnail, 65);
    header->setSectionResizeMode(ViewDevice, QHeaderView::Fixed);
    header->resizeSection(ViewDevice, 65);
    header->setSectionResizeMode(ViewClipName, QHeaderView::Interactive);
    // Measured with the widget's font, so that a full timecode fits at any font size; the 4 pixels
    // are spare room.
    const int timecodeWidth = widget->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00")) + 4;
    for (int column : {ViewStart, ViewEnd}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, timecodeWidth);
    }
    for (int column : {ViewCodec, ViewMediaSpace, ViewUser}) {
        header->resizeSection(column, 45);
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    widget->zoomWidget = table;
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The table leaves its context-menu events to the queue.
    connect(widget, &QWidget::customContextMenuRequested, this, &FileQueuePrivate::onCustomContextMenuRequested);
}

// Gives the table a fresh job model, with the proxy made first if reset() dropped it. The model
// starts empty; refresh() fills it through the listing.
void FileQueue::FileQueuePrivate::createModels()
{
    if (!proxy) {
        proxy = std::make_unique<FileQueueProxyModel>();
        table->setModel(proxy.get());
    }
    auto* jobs = new FileQueueJobModel;
    proxy->setJobModel(jobs);
    // Hands the required fields to the new model, which would otherwise have none until the next
    // change of template.
    onTemplateChanged();
    connect(jobs, &FileQueueJobModel::clipsDropped, this, &FileQueuePrivate::onClipsDropped);
    connect(jobs, &FileQueueJobModel::sequencesDropped, this, &FileQueuePrivate::onSequencesDropped);
    connect(jobs, &JobModel::clipNameChanged, this, &FileQueuePrivate::onClipNameChanged);
    connect(jobs, &JobModel::jobChanged, this, &FileQueuePrivate::onJobChanged);
    // The message is a lasting one, because a job can fail long after it was queued, when nobody
    // is looking at the window.
    connect(jobs, &JobModel::jobFailed, this, [this](const QString& clipName, const QString& reason) {
        const QString why = reason.isEmpty() ? FileQueue::tr("the ingest server gave no reason") : reason;
        showError(FileQueue::tr("%1 could not be ingested: %2. Check that its files are still in place and that the "
                                "ingest server can reach this computer, then queue the clip again.")
                      .arg(clipName, why),
                  true);
    });
    // A table gets a new selection model along with a new model, so this connection is made again
    // each time. UniqueConnection keeps it single when the proxy, and with it the selection model,
    // stayed the same.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileQueuePrivate::onSelectionChanged, Qt::UniqueConnection);
}

// Forgets the waiting work and the list, and leaves the configuration and its connections alone.
// unansweredJobs is kept, so a job that turns up late can still be matched to its item.
void FileQueue::FileQueuePrivate::reset()
{
    updatingSize = 0;
    updatingIndex = 0;
    creating = false;
    // Makes the answer of a creation still under way out of date. Without this it would clear
    // `creating` while a newer creation is waiting for its own answer.
    ++creations;
    pendingClips.clear();
    pendingSequences.clear();
    idsToSync.clear();
    announcedIds.clear();
    idsToTransfer.clear();
    idsToRemove.clear();
    if (proxy) {
        // Saved while the model is still set: without one the header has no sections whose widths
        // could be kept.
        headerState = table->horizontalHeader()->saveState();
        // The table lets go of the proxy before it is destroyed.
        table->setModel(nullptr);
        proxy.reset();
    }
}

// Brings the list in line with the state of the configuration and its server. It may run any
// number of times: an inactive or disconnected queue is emptied, a list that exists is kept, and a
// missing one is built and filled.
void FileQueue::FileQueuePrivate::refresh()
{
    if (!configuration || !configuration->server())
        return;
    Server* server = configuration->server();
    // Dropped and made again, since refresh() runs on each change of state; a second connection
    // would deliver each announcement twice.
    disconnect(server, &Server::jobCreated, this, &FileQueuePrivate::onJobAnnounced);
    connect(server, &Server::jobCreated, this, &FileQueuePrivate::onJobAnnounced);
    if (!configuration->isActive() || !server->isConnected()) {
        reset();
        onJobChanged();
        return;
    }
    requiredFields = configuration->requiredFields();
    // The jobs are listed already, and announcements keep the list up to date from here on.
    if (proxy)
        return;
    createModels();
    if (!headerState.isEmpty())
        table->horizontalHeader()->restoreState(headerState);
    const QList<QUuid> ids
        = server->getCaptureJobIds(false, JobTypes(fileQueueJobTypeFile), configuration->channelId());
    // Set before onJobCreated fills idsToSync, so that the closing onJobChanged can show the
    // fetches as steps of this total.
    progressBar->setMaximum(ids.size());
    onJobCreated();
    onJobChanged();
}

// Connects to or disconnects from the configuration held at the moment. When the configuration
// changes, the old one must therefore be disconnected before the pointer is replaced.
void FileQueue::FileQueuePrivate::connectConfiguration(bool on)
{
    if (!configuration)
        return;
    if (on) {
        configuration->connectConfigurationChanged(this, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
        connect(configuration.data(), &Channel::Configuration::updatingConfiguration, this,
                &FileQueuePrivate::onUpdatingConfiguration);
        return;
    }
    // Removes all connections from the configuration to this object at once; the server's are
    // removed separately, as refresh() made them on the server itself.
    disconnect(configuration.data(), nullptr, this, nullptr);
    if (Server* server = configuration->server())
        disconnect(server, nullptr, this, nullptr);
}

// Adds to the total instead of replacing it, so items dropped during a run lengthen that run: 3
// more on a total of 5 give 8. onJobChanged puts the total back to 0 when nothing is left.
void FileQueue::FileQueuePrivate::addToProgressMaximum(int count)
{
    qCDebug(lcQueue) << "updating maximum from" << progressBar->maximum() << "adding" << count;
    progressBar->setMinimum(0);
    progressBar->setMaximum(progressBar->maximum() + count);
}

void FileQueue::FileQueuePrivate::startBatch(QList<QUuid>& batch, const QList<QUuid>& ids,
                                             void (FileQueuePrivate::*step)())
{
    // The ids go in before the closing onJobChanged, which would find nothing to do and reset the
    // total if they were added later. With no ids the step still runs and finds its list empty.
    batch.append(ids);
    addToProgressMaximum(ids.size());
    QTimer::singleShot(fileQueueStepMs, this, step);
    onJobChanged();
}

JobPtr FileQueue::FileQueuePrivate::takeOwnJob(QList<QUuid>& batch, const char* step)
{
    // A configuration gone mid-batch ends the batch.
    if (!configuration)
        batch.clear();
    // A null result has two meanings: the batch is empty, or the id taken has no listed job of
    // this user. The callers look at the batch afterwards to tell whether to go on.
    if (batch.isEmpty())
        return JobPtr();
    qCDebug(lcQueue) << step << "remaining" << batch.size();
    const QUuid id = batch.takeFirst();
    FileQueueJobModel* jobModel = model();
    const JobPtr job = jobModel ? jobModel->job(id) : JobPtr();
    return isOwnJob(job) ? job : JobPtr();
}

// A null job is nobody's, so the result of a failed lookup can be passed in directly.
bool FileQueue::FileQueuePrivate::isOwnJob(const JobPtr& job) const
{
    return job && job->user() == Assets::CurrentUser::username();
}

// Returns a list of its own, so callers may remove jobs from the model or clear the selection
// while going through it.
QList<JobPtr> FileQueue::FileQueuePrivate::selectedJobs() const
{
    QList<JobPtr> jobs;
    FileQueueJobModel* jobModel = model();
    if (!jobModel || !table->selectionModel())
        return jobs;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    qCDebug(lcQueue) << "selected:" << rows;
    // The selection speaks in proxy rows, while jobAt expects rows of the job model; unmapped, a
    // sorted or filtered view would give the wrong jobs.
    for (const QModelIndex& row : rows)
        jobs.append(jobModel->jobAt(proxy->mapToSource(row)));
    return jobs;
}

// Shows one message at a time, the newest replacing the one before. An empty text is ignored and
// leaves the present message and its timer as they are.
void FileQueue::FileQueuePrivate::showError(const QString& text, bool lasting)
{
    if (text.isEmpty())
        return;
    // The same text again leaves the label alone and only renews its time on show.
    if (text != messageText) {
        messageText = text;
        message->setText(text);
        message->show();
    }
    // A timer still running for an earlier message would otherwise hide the lasting one.
    if (lasting)
        errorTimer.stop();
    else
        errorTimer.start();
}

// Offers the sequence command when at least one job is selected and all selected jobs are
// complete; otherwise no menu appears.
void FileQueue::FileQueuePrivate::onCustomContextMenuRequested(QPoint pt)
{
    const QList<JobPtr> jobs = selectedJobs();
    if (jobs.isEmpty())
        return;
    for (const JobPtr& job : jobs) {
        if (!job || !job->isComplete())
            return;
    }
    auto* menu = new QMenu(widget);
    menu->setObjectName(QStringLiteral("fileQueueMenu"));
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* create = menu->addAction(FileQueue::tr("Create Sequence..."), this, &FileQueuePrivate::onCreateSequence);
    // The chooser lives in the browser; until start-up registers it the command cannot run.
    if (!hasProjectChooser()) {
        create->setEnabled(false);
        create->setStatusTip(FileQueue::tr("No project chooser is available."));
    }
    menu->popup(widget->mapToGlobal(pt));
}

// Appends the captured clips of the selected jobs to a sequence the user picks. The selection is
// read again after the dialog, because jobs can change while it is open.
void FileQueue::FileQueuePrivate::onCreateSequence()
{
    const std::unique_ptr<ProjectChooser> chooser = makeProjectChooser(widget);
    if (!chooser) {
        qCWarning(lcQueue) << "FileQueuePrivate::onCreateSequence: no project chooser registered";
        return;
    }
    if (!chooser->exec())
        return;
    const QList<AssetEntry> entries = chooser->selectedEntries();
    const QString title = FileQueue::tr("Quarn Rizive");
    if (entries.size() != 1) {
        QMessageBox::warning(widget, title, FileQueue::tr("You must select one sequence."));
        return;
    }
    if (!entries.first().hasValidSequence()) {
        QMessageBox::warning(widget, title, FileQueue::tr("You must select a sequence."));
        return;
    }
    const Quarn::SequencePtr sequence = entries.first().sequence;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Turns false at the first job that is gone or not complete. Entries added before that stay in
    // the sequence, but the closing message is left out.
    bool walkedAll = true;
    for (const JobPtr& job : selectedJobs()) {
        if (!job || !job->isComplete()) {
            walkedAll = false;
            break;
        }
        // A capture without clip records adds nothing; the walk goes on.
        for (const Quarn::ClipData& record : QuarnAPI::client()->getCaptureClips(job->captureId())) {
            const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(record);
            if (!clip)
                continue;
            // The entry count is passed as the position, so each clip goes to the end and the
            // clips keep the order of the selected jobs.
            const int position
                = sequence->addEntry(clip, record.timecodeStart(), record.timecodeEnd(), sequence->entryCount());
            qCDebug(lcQueue) << "onCreateSequence: New entry" << position;
        }
    }
    // Pairs with setOverrideCursor above. The loop is left by break and not by return so that this
    // line is reached.
    QApplication::restoreOverrideCursor();
    if (walkedAll)
        QMessageBox::information(widget, title, FileQueue::tr("Complete!"));
}

// Also called by createModels. Without a configuration the list becomes empty, and no field is
// then required.
void FileQueue::FileQueuePrivate::onTemplateChanged()
{
    requiredFields = configuration ? configuration->requiredFields() : QList<RequiredField>();
    if (FileQueueJobModel* jobModel = model())
        jobModel->setRequiredFields(requiredFields);
}

void FileQueue::FileQueuePrivate::onClipNameChanged(QModelIndex index)
{
    FileQueueJobModel* jobModel = model();
    if (!jobModel || !index.isValid() || !configuration)
        return;
    const JobPtr job = jobModel->jobAt(index);
    if (!job)
        return;
    // Carries the name typed in the table over to the configuration. The METADATA signal tells its
    // listeners; this queue ignores that field, so no refresh follows.
    configuration->setClipName(job->clipName(), {});
    emit configuration->configurationChanged(Channel::Configuration::METADATA);

    // Typing names row after row: the editor moves on to the next configuring job.
    const QModelIndex current = table->currentIndex();
    if (current.row() != index.row() || index.column() != current.column() + 1)
        return;
    // Searches downwards from the current row and wraps round, without coming back to the row
    // itself: with 5 rows and row 3 current it looks at 4, 0, 1 and 2.
    const int rows = proxy->rowCount();
    for (int step = 1; step < rows; ++step) {
        const int row = (current.row() + step) % rows;
        const JobPtr next = jobModel->jobAt(proxy->mapToSource(proxy->index(row, 0)));
        if (next && next->isConfiguring()) {
            table->clearSelection();
            const QModelIndex cell = proxy->index(row, current.column());
            table->setCurrentIndex(cell);
            table->edit(cell);
            return;
        }
    }
}

// Reacts to the fields that decide whether the queue can show jobs at all; changes such as
// METADATA leave the list as it is.
void FileQueue::FileQueuePrivate::onConfigurationChanged(Channel::Configuration::Field f)
{
    switch (f) {
    case Channel::Configuration::VALID:
    case Channel::Configuration::SERVER:
    case Channel::Configuration::SERVER_CONNECTION:
    case Channel::Configuration::ACTIVE:
        refresh();
        break;
    default:
        break;
    }
}

// Keeps the row height in step with the width of the thumbnail column, so that pictures fill their
// cells. Other columns have no effect on it.
void FileQueue::FileQueuePrivate::onSectionResized(int index, int, int newsize)
{
    if (index != ViewThumbnail)
        return;
    const double ratio = delegate->displayAspectRatio().toDouble();
    // An aspect ratio of 0 would divide by zero below.
    if (ratio <= 0)
        return;
    // Rounded down to whole pixels: a width of 65 at 16:9 gives 36.56, so rows are 36 high.
    const int height = int(newsize / ratio);
    // Also ends the call for a table without a model, whose column width reads as 0; the loop
    // below needs a model.
    if (height <= 0)
        return;
    // The default height serves rows added later, and the loop sets those already there.
    table->verticalHeader()->setDefaultSectionSize(height);
    for (int row = 0; row < table->model()->rowCount(); ++row)
        table->setRowHeight(row, height);
    if (auto* header = qobject_cast<HeaderStretcher*>(table->horizontalHeader()))
        header->updateGeometries();
}

void FileQueue::FileQueuePrivate::onAspectRatioChanged()
{
    delegate->setDisplayAspectRatio(
        Settings::instance()->value(Playback::SettingsKeys::displayAspectRatio()).value<Media::AspectRatio>());
    // Works the row height out anew from the present width, as a change of ratio alone sends no
    // resize signal.
    onSectionResized(ViewThumbnail, 0, table->columnWidth(ViewThumbnail));
}

bool FileQueue::FileQueuePrivate::acceptDrop(const char* what, int count)
{
    qCDebug(lcQueue) << what << count;
    if (!configuration || !configuration->server() || !creator()) {
        qCWarning(lcQueue) << " - no configuration/server";
        return false;
    }
    if (!Configuration::audioChannelCountAllowed())
        return false;
    // Comes before the total is raised. Clearing the selection runs onJobChanged, which sets the
    // total back to 0 while no work is waiting.
    table->clearSelection();
    addToProgressMaximum(count);
    // The timer fires from the event loop, after the caller has appended the dropped items, so the
    // step finds them although it is scheduled first.
    QTimer::singleShot(fileQueueStepMs, this, &FileQueuePrivate::onCreateNextJob);
    return true;
}

// Nothing is queued when acceptDrop refuses. New clips join the end, behind those still waiting
// from earlier drops.
void FileQueue::FileQueuePrivate::onClipsDropped(Quarn::ClipPtrList clips)
{
    if (acceptDrop("FileQueuePrivate::onClipsDropped:", clips.size()))
        pendingClips.append(clips);
}

void FileQueue::FileQueuePrivate::onSequencesDropped(Quarn::SequencePtrList seqs)
{
    if (acceptDrop("FileQueuePrivate::onSequencesDropped:", seqs.size()))
        pendingSequences.append(seqs);
}

// Takes the first clip whose media is ready, so that a slow one does not hold up the rest: of A
// pending, B ready and C ready it returns B. Null means that all waiting clips are still pending.
Quarn::ClipPtr FileQueue::FileQueuePrivate::takeFirstClipNotNeedingGeneration()
{
    for (int i = 0; i < pendingClips.size(); ++i) {
        if (!pendingClips.at(i)->generatePending())
            return pendingClips.takeAt(i);
    }
    return Quarn::ClipPtr();
}

// Handles one dropped item per call: it either reports why the item cannot be ingested or starts
// its creation. Clips come first; sequences are not looked at until the list of clips is empty.
void FileQueue::FileQueuePrivate::onCreateNextJob()
{
    FileJobCreator* creator = this->creator();
    if (!configuration || !creator) {
        pendingClips.clear();
        pendingSequences.clear();
        return;
    }
    // The creation under way goes on with the next item once it has its answer.
    if (creating)
        return;
    // Ends the chain. Several timers may be pending at once, one from each drop, and the surplus
    // ones stop here or at the check above.
    if (pendingClips.isEmpty() && pendingSequences.isEmpty())
        return;
    qCDebug(lcQueue) << "onCreateNextJob: remaining clips" << pendingClips.size() << "sequences"
                     << pendingSequences.size();
    onJobChanged();
    const auto incompatible = [](const QString& name) {
        return FileQueue::tr("%1 cannot be ingested to the currently-selected codec because its frame rate or "
                             "dimensions are incompatible.")
            .arg(name);
    };
    // The service's reason, or the configuration's.
    const auto refused = [](const QString& name, const QString& reason) {
        // Brings the reason into the middle of a sentence: " Codec busy. " becomes "Codec busy",
        // and a reason of blanks alone counts as none.
        QString why = reason.trimmed();
        if (why.isEmpty())
            why = FileQueue::tr("the ingest server gave no reason");
        if (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        return FileQueue::tr("Failed to create ingest job for %1: %2. Mend that, then queue it again.").arg(name, why);
    };
    // The answer may come after the queue was destroyed, so the callback holds this guarded
    // pointer and not `this`.
    QPointer<FileQueuePrivate> self(this);
    // Told on the window's thread when the service answered, or did not in time.
    const auto doneFor = [self, refused](const QString& name, int delayMs) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        // For example, a creation started at 3 is out of date once reset() has made it 4, and its
        // answer then changes nothing here.
        const int serial = self->creations;
        return [self, refused, name, delayMs, timer, serial](const JobCreation& creation) {
            qCDebug(lcQueue) << "create took:" << timer->elapsed();
            if (!self || self->creations != serial)
                return;
            // Cleared before the next step is scheduled, which would otherwise return at its check
            // of `creating`.
            self->creating = false;
            if (creation.outcome == JobCreation::Outcome::Refused) {
                self->showError(refused(name, creation.reason));
            } else if (creation.outcome == JobCreation::Outcome::Unanswered && !creation.identity.isEmpty()) {
                // The identity is the name the job was posted with. takeSynced looks fetched jobs
                // up by it and takes the message away once the last one awaited has arrived.
                self->unansweredJobs.insert(creation.identity, name);
                self->showError(FileQueue::tr("Waiting for the ingest service to confirm the job for %1: it did not "
                                              "answer in time. The job shows here once the service has it; do not "
                                              "queue it again.")
                                    .arg(name),
                                true);
            }
            // The next item starts from here, after the answer, so creations never overlap. After
            // a cancel both lists are empty and the chain ends.
            if (!self->pendingClips.isEmpty() || !self->pendingSequences.isEmpty())
                QTimer::singleShot(delayMs, self, &FileQueuePrivate::onCreateNextJob);
            self->onJobChanged();
        };
    };
    if (!pendingClips.isEmpty()) {
        const Quarn::ClipPtr clip = takeFirstClipNotNeedingGeneration();
        if (!clip || !clip->isValid()) {
            // Every clip left still waits for its media to be read.
            QTimer::singleShot(fileQueueGenerationWaitMs, this, &FileQueuePrivate::onCreateNextJob);
            onJobChanged();
            return;
        }
        // An unsuitable clip is dropped from the queue with a message, and the step for the
        // remaining items is scheduled at once.
        if (!creator->canCreateJobFromFile(Quarn::AssetPtr(clip.data()))) {
            showError(incompatible(clip->displayName()));
            if (!pendingClips.isEmpty() || !pendingSequences.isEmpty())
                QTimer::singleShot(fileQueueStepMs, this, &FileQueuePrivate::onCreateNextJob);
            onJobChanged();
            return;
        }
        // Set before the call, because a creator may run the callback before it returns. Set
        // afterwards, the flag would stay true and block all later items.
        creating = true;
        creator->startJobFromFile(clip, doneFor(clip->displayName(), fileQueueStepMs));
        return;
    }
    // Reached when no clip is waiting any more. The sequence is judged by the clip of its first
    // entry alone.
    const Quarn::SequencePtr sequence = pendingSequences.takeFirst();
    // A sequence without entries has nothing the codec could take.
    const Quarn::ClipPtr first = sequence->entryCount() > 0 ? sequence->entryAt(0).clip() : Quarn::ClipPtr();
    if (!first || !creator->canCreateJobFromFile(Quarn::AssetPtr(first.data()))) {
        showError(incompatible(sequence->displayName()));
        if (!pendingClips.isEmpty() || !pendingSequences.isEmpty())
            QTimer::singleShot(fileQueueStepMs, this, &FileQueuePrivate::onCreateNextJob);
        onJobChanged();
        return;
    }
    creating = true;
    creator->startJobFromSequence(sequence, doneFor(sequence->displayName(), fileQueueStepMs));
}

// Forgetting the text lets the same error be shown again when it occurs later; showError would
// take it for one still on display.
void FileQueue::FileQueuePrivate::onErrorMessageTimeout()
{
    messageText.clear();
    message->hide();
}

// Lists the channel's file jobs and queues a fetch for those neither waiting nor shown, so running
// it again adds no duplicates.
void FileQueue::FileQueuePrivate::onJobCreated()
{
    if (!configuration || !configuration->server())
        return;
    const QList<QUuid> ids
        = configuration->server()->getCaptureJobIds(false, JobTypes(fileQueueJobTypeFile), configuration->channelId());
    qCDebug(lcQueue) << "onJobCreated: file ingest job count" << ids.size();
    FileQueueJobModel* jobModel = model();
    for (const QUuid& id : ids) {
        if (!idsToSync.contains(id) && !(jobModel && jobModel->hasJob(id)))
            idsToSync.append(id);
    }
    QTimer::singleShot(fileQueueStepMs, this, &FileQueuePrivate::onSyncNextJob);
}

// A job the server announced is mirrored from its own record (one fetch), rather than by listing every
// file job of the channel again: a drop of many clips would otherwise list all of them once per clip.
// The listing still runs on every refresh, which covers announcements missed while disconnected.
void FileQueue::FileQueuePrivate::onJobAnnounced(const QUuid& id)
{
    if (!configuration || !configuration->server() || id.isNull())
        return;
    FileQueueJobModel* jobModel = model();
    // An id whose fetch is under way is in neither place and can be queued a second time;
    // onSyncNextJob or takeSynced then drops it, as the job is listed by that time.
    if (idsToSync.contains(id) || (jobModel && jobModel->hasJob(id)))
        return;
    // Each announcement starts a step of its own, as the listing does: the mirror's step then comes with
    // the next creation step instead of on a beat of its own, which would wake the window in the middle
    // of every creation step's 10 ms and make it later by the timers' rounding to whole milliseconds.
    // A step that finds no id left ends its chain.
    announcedIds.insert(id);
    idsToSync.append(id);
    QTimer::singleShot(fileQueueStepMs, this, &FileQueuePrivate::onSyncNextJob);
}

// Adds a fetched job to the model unless the fetch failed, the model is gone or the job is listed
// already. An announced id may belong to another type or channel, so it is checked here; ids from
// the listing were asked for by both.
void FileQueue::FileQueuePrivate::takeSynced(const JobPtr& job, bool synced, bool announced)
{
    FileQueueJobModel* jobModel = model();
    if (!configuration || !jobModel || !synced || !job->hasId() || jobModel->hasJob(job->id()))
        return;
    if (announced && !isFileJobOfChannel(job, configuration->channelId()))
        return;
    jobModel->addJob(job);
    // The job of a creation that got no answer: its item is queued now.
    if (unansweredJobs.remove(job->jobData().name()) > 0 && unansweredJobs.isEmpty()) {
        messageText.clear();
        message->hide();
    }
}

// Fetches the record of one waiting id. When the list is used up, it leads on to onSelectLastItem.
void FileQueue::FileQueuePrivate::onSyncNextJob()
{
    if (!configuration) {
        idsToSync.clear();
        announcedIds.clear();
        return;
    }
    // The fetch under way goes on with the next once it has its answer.
    if (syncing)
        return;
    if (!idsToSync.isEmpty()) {
        qCDebug(lcQueue) << "onSyncNextJob: remaining" << idsToSync.size();
        const QUuid id = idsToSync.takeFirst();
        // remove() tells whether the id came from an announcement and forgets it in the same step;
        // takeSynced needs to know this to decide on its check.
        const bool announced = announcedIds.remove(id);
        FileQueueJobModel* jobModel = model();
        if (jobModel && !jobModel->hasJob(id)) {
            qCDebug(lcQueue) << "Building job for model:" << id;
            JobPtr job(new FileIngestJob);
            job->setServer(configuration->server());
            syncing = true;
            QPointer<FileQueuePrivate> self(this);
            // The callback holds the job, which would otherwise lose its last owner here when this
            // step returns.
            job->requestSync(id, [self, job, announced](const JobCallEnd& end) {
                if (!self)
                    return;
                self->syncing = false;
                self->takeSynced(job, end.succeeded, announced);
                // Goes on directly, as waiting for the answer has already given the event loop its
                // turn.
                self->onSyncNextJob();
            });
            return;
        }
    }
    if (!idsToSync.isEmpty())
        QTimer::singleShot(fileQueueStepMs, this, &FileQueuePrivate::onSyncNextJob);
    else
        QTimer::singleShot(fileQueueStepMs, this, &FileQueuePrivate::onSelectLastItem);
    onJobChanged();
}

void FileQueue::FileQueuePrivate::onSelectLastItem()
{
    // With work still waiting the list will grow further; the step that empties it calls again, so
    // a long drop does not scroll the table for each job.
    if (!proxy || !pendingClips.isEmpty() || !pendingSequences.isEmpty() || !idsToSync.isEmpty())
        return;
    // An empty table asks for row -1, which gives an invalid index and ends the call.
    const QModelIndex last = proxy->index(proxy->rowCount() - 1, 0);
    if (!last.isValid())
        return;
    // The new job is shown, not chosen: a chosen row takes what the form says, and what the user types
    // after queueing a clip is meant for the next clip, not for the job just made. A row is edited once
    // the user chooses it, or Record names it as waiting for its fields.
    table->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    table->scrollTo(last);
}

// A negative index, or one equal to the size, marks the end of the update. Index 1 of 4 is a
// running one and shows as 2 of 4.
void FileQueue::FileQueuePrivate::onUpdatingConfiguration(int index, int size)
{
    if (index < 0 || index == size) {
        updatingIndex = 0;
        updatingSize = 0;
    } else {
        updatingIndex = index;
        updatingSize = size;
    }
    onJobChanged();
}

// Recomputes the buttons and the progress bar from the selection, the model and the waiting lists.
// It keeps no state of its own, so it can be called at any time, and also without a model.
void FileQueue::FileQueuePrivate::onJobChanged()
{
    bool removable = false;
    bool stoppable = false;
    for (const JobPtr& job : selectedJobs()) {
        if (!job)
            continue;
        // A single job of another user in the selection disables the button, whatever the other
        // jobs allow.
        if (!isOwnJob(job)) {
            removable = stoppable = false;
            break;
        }
        if (job->isConfiguring() || job->isConfigured() || job->isComplete() || job->isFailed())
            removable = true;
        if (job->isInProgress())
            stoppable = true;
        // One button serves both actions, so a selection that mixes removable and running jobs
        // allows neither.
        if (removable && stoppable) {
            removable = stoppable = false;
            break;
        }
    }
    remove->setEnabled(removable || stoppable);
    remove->setText(stoppable ? FileQueue::tr("Stop") : FileQueue::tr("Remove"));
    FileQueueJobModel* jobModel = model();
    transfer->setEnabled(jobModel && jobModel->hasConfiguringJob());

    int count = 0;
    // The first kind of work found decides what the bar shows: creating, syncing, transferring,
    // removing, then updating. Cancel shows for the kinds a user can break off here.
    const int creating = pendingClips.size() + pendingSequences.size();
    if (creating >= 1) {
        progressBar->setFormat(QStringLiteral("Creating %v of %m"));
        count = creating;
        cancel->show();
    } else if (!idsToSync.isEmpty()) {
        progressBar->setFormat(QStringLiteral("Syncing %v of %m"));
        count = idsToSync.size();
        cancel->hide();
    } else if (!idsToTransfer.isEmpty()) {
        progressBar->setFormat(QStringLiteral("Transferring %v of %m"));
        count = idsToTransfer.size();
        cancel->show();
    } else if (!idsToRemove.isEmpty()) {
        progressBar->setFormat(QStringLiteral("Removing %v of %m"));
        count = idsToRemove.size();
        cancel->show();
    } else if (updatingSize >= 1) {
        progressBar->setFormat(QStringLiteral("Updating %v of %m"));
        progressBar->setMaximum(updatingSize);
        count = updatingSize - updatingIndex;
        cancel->hide();
    } else {
        cancel->hide();
    }
    // Puts the total back to 0, so that the next batch counts from the start and not on top of the
    // finished one.
    if (count < 1) {
        progressBar->setMaximum(0);
        progressBar->setFormat(QString());
        progressBar->hide();
        return;
    }
    // Turns what is left into the number of the present item: with a total of 5 and 3 left it
    // shows 3, and with all 5 left it shows 1.
    progressBar->setValue(progressBar->maximum() - count + 1);
    progressBar->show();
}

void FileQueue::FileQueuePrivate::onSelectAll()
{
    qCDebug(lcQueue) << "Select All";
    // An empty table has no last row, so the range below could not be formed.
    if (!proxy || proxy->rowCount() == 0)
        return;
    const QItemSelection all(proxy->index(0, 0), proxy->index(proxy->rowCount() - 1, proxy->columnCount() - 1));
    table->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
}

// The configuration gets the new set of jobs before jobSelected goes out, so listeners find it up
// to date.
void FileQueue::FileQueuePrivate::onSelectionChanged()
{
    onJobChanged();
    updateConfigurableJobs();
    emit widget->jobSelected();
}

// Passes on the selected jobs that are still configuring. An empty list is passed too, so the
// configuration also learns that nothing is left to edit.
void FileQueue::FileQueuePrivate::updateConfigurableJobs()
{
    if (!configuration)
        return;
    QList<JobPtr> configuring;
    for (const JobPtr& job : selectedJobs()) {
        if (job && job->isConfiguring())
            configuring.append(job);
    }
    configuration->setConfigurationJobs(configuring);
}

void FileQueue::FileQueuePrivate::selectJobs(const QList<JobPtr>& jobs)
{
    FileQueueJobModel* jobModel = model();
    if (!jobModel || jobs.isEmpty())
        return;
    // The rows are gathered first and selected in one call, so onSelectionChanged runs once and
    // not for each row.
    QItemSelection rows;
    QModelIndex first;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex index = proxy->index(row, 0);
        if (!jobs.contains(jobModel->jobAt(proxy->mapToSource(index))))
            continue;
        rows.select(index, proxy->index(row, proxy->columnCount() - 1));
        if (!first.isValid())
            first = index;
    }
    if (!first.isValid())
        return;
    table->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current cell without touching the selection just made.
    table->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    table->scrollTo(first);
}

// Treats each selected job of this user by its state; jobs of others are passed over.
void FileQueue::FileQueuePrivate::onRemoveOrStop()
{
    QList<QUuid> removal;
    for (const JobPtr& job : selectedJobs()) {
        if (!isOwnJob(job))
            continue;
        // A completed scheduled job is only taken out of the list; no deletion is requested from
        // the server.
        if (job->isComplete() && job->type() == fileQueueJobTypeScheduled) {
            if (FileQueueJobModel* jobModel = model())
                jobModel->removeJob(job->server(), job->id());
        } else if (job->isInProgress()) {
            job->stop();
        } else {
            removal.append(job->id());
        }
    }
    // The ids are already collected, so the selection can go; the rows would otherwise stay chosen
    // while their jobs are being deleted.
    if (!removal.isEmpty())
        table->clearSelection();
    startBatch(idsToRemove, removal, &FileQueuePrivate::onRemoveNextJob);
}

// Deletes one job per call and waits for its answer before the next. Ids without a listed job of
// this user are skipped.
void FileQueue::FileQueuePrivate::onRemoveNextJob()
{
    if (!configuration) {
        idsToRemove.clear();
        return;
    }
    // The deletion under way goes on with the next once it has its answer.
    if (removing)
        return;
    const JobPtr job = takeOwnJob(idsToRemove, "onRemoveNextJob:");
    // Uses `this` unguarded, so the callback below must check `self` before it calls this.
    const auto next = [this] {
        if (!idsToRemove.isEmpty())
            QTimer::singleShot(fileQueueStepMs, this, &FileQueuePrivate::onRemoveNextJob);
        onJobChanged();
    };
    if (!job) {
        next();
        return;
    }
    removing = true;
    QPointer<FileQueuePrivate> self(this);
    job->requestRemove([self, job, next](const JobCallEnd& end) {
        if (!self)
            return;
        self->removing = false;
        // A failed deletion leaves the row for another try, and says why.
        if (end.succeeded) {
            if (FileQueueJobModel* jobModel = self->model())
                jobModel->removeJob(job->server(), job->id());
        } else {
            self->showError(FileQueue::tr("%1 was not removed from the queue: %2. Try again once that is mended.")
                                .arg(job->clipName(), failureWords(end)));
        }
        next();
    });
}

// Starts the user's configuring jobs whose required fields are filled in, whatever is selected.
// The others are named and selected, so that the form edits them.
void FileQueue::FileQueuePrivate::onTransfer()
{
    FileQueueJobModel* jobModel = model();
    if (!jobModel)
        return;
    QList<QUuid> ready;
    QList<JobPtr> incomplete;
    for (const JobPtr& job : jobModel->jobs()) {
        if (!isOwnJob(job) || !job->isConfiguring())
            continue;
        if (job->hasRequiredFields(requiredFields))
            ready.append(job->id());
        else
            incomplete.append(job);
    }
    // Jobs left waiting are named, so that Record never seems to do nothing.
    if (!incomplete.isEmpty()) {
        QString text = FileQueue::tr("%1 is not recorded until its required fields are filled in: %2.")
                           .arg(incomplete.first()->clipName(),
                                incomplete.first()->missingRequiredFields(requiredFields).join(QStringLiteral(", ")));
        // The first job is named and the rest are counted: with 3 incomplete jobs the text speaks
        // of 2 more.
        if (incomplete.size() > 1)
            text += QLatin1Char(' ')
                + FileQueue::tr("%n more clip(s) wait for their required fields.", nullptr, incomplete.size() - 1);
        showError(text);
        selectJobs(incomplete);
    }
    startBatch(idsToTransfer, ready, &FileQueuePrivate::onTransferNextJob);
}

void FileQueue::FileQueuePrivate::onTransferNextJob()
{
    if (!configuration) {
        idsToTransfer.clear();
        return;
    }
    // The start under way goes on with the next once it has its answer.
    if (transferring)
        return;
    // Announced, so that the row shows the job left configuring.
    const JobPtr job = takeOwnJob(idsToTransfer, "onTransferNextJob:");
    // The state is checked again here, as the job may have left configuring since Record was
    // pressed; such a job is passed over.
    if (job && job->isConfiguring()) {
        transferring = true;
        QPointer<FileQueuePrivate> self(this);
        job->requestTransfer([self, job](const JobCallEnd& end) {
            if (!self)
                return;
            self->transferring = false;
            if (!end.succeeded)
                self->showError(FileQueue::tr("%1 was not started: %2. Record it again once that is mended.")
                                    .arg(job->clipName(), failureWords(end)));
            self->onTransferNextJob();
        });
        return;
    }
    // Reached with an empty list once the last start has its answer, and also when the last id was
    // passed over. The counters of the clip-name format then start again.
    if (idsToTransfer.isEmpty()) {
        bool reset = false;
        if (Quarn::CustomConfiguration* current = currentTemplate()) {
            // Taken by reference, so the reset changes the template's own tokens; copies would
            // leave its counters running.
            for (StringToken& token : current->editableData().filters().clipNameFormat) {
                if (token.type() == StringToken::AutoIncrement) {
                    token.resetCounter();
                    reset = true;
                }
            }
        }
        if (reset)
            emit configuration->configurationChanged(Channel::Configuration::METADATA);
    } else {
        QTimer::singleShot(fileQueueStepMs, this, &FileQueuePrivate::onTransferNextJob);
    }
    onJobChanged();
}

// Drops what has not been started. A request already sent is not recalled: its answer still
// arrives, finds an empty list and ends its chain.
void FileQueue::FileQueuePrivate::onCancel()
{
    pendingClips.clear();
    pendingSequences.clear();
    idsToSync.clear();
    announcedIds.clear();
    idsToTransfer.clear();
    idsToRemove.clear();
    onJobChanged();
}

// The splash screen exists only during start-up, so it may be null here.
FileQueue::FileQueue(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    if (SplashScreen* splash = SplashScreen::instance())
        splash->setMessage(tr("Initializing File Ingest..."));
    d = new FileQueuePrivate(this);
}

// Cuts the connections while the queue is still whole. The private object goes later, as a child
// of the widget.
FileQueue::~FileQueue()
{
    d->connectConfiguration(false);
}

void FileQueue::setConfiguration(Configuration* configuration)
{
    qCDebug(lcQueue) << "FileQueue::setConfiguration:" << configuration;
    if (configuration == d->configuration)
        return;
    // The order is fixed: reset() removes the old list so that refresh() builds a new one, and the
    // old configuration is disconnected while `d->configuration` still points to it.
    d->reset();
    d->connectConfiguration(false);
    d->configuration = configuration;
    // Without a configuration there is nothing to list; onJobChanged disables the buttons and
    // hides the progress bar.
    if (!configuration) {
        d->onJobChanged();
        return;
    }
    d->connectConfiguration(true);
    d->refresh();
}

Configuration* FileQueue::configuration() const
{
    // Null when none was set or when the one set has been destroyed.
    return d->configuration.data();
}

void FileQueue::clearSelection()
{
    d->table->clearSelection();
}

} // namespace Ingest

#include "FileQueue.moc"
