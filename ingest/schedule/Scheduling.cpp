/*
 * Shows a channel's scheduled recordings in a sorted table and lets the user stop, remove,
 * transfer, trim and import them. Once a configuration is set, refresh builds the table's models
 * while it is active and its server connected, and drops them otherwise; the server's created and
 * destroyed signals keep the rows current. Server answers come later, through callbacks that first
 * check whether the private object still exists. Dropped CSV files go from onFilesDropped to
 * onProcessFiles, which queues their jobs, and onProcessJobs then creates them one at a time, each
 * after the answer to the one before.
 */
#include "ingest/schedule/Scheduling.h"

#include "assets/custom/CustomConfiguration.h"
#include "assets/user/CurrentUser.h"
#include "core/util/Uuid.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/config/ConfigurationPrivate.h"
#include "ingest/control/Control.h"
#include "ingest/jobs/FileIngestJob.h"
#include "ingest/queue/JobModelItemDelegate.h"
#include "ingest/schedule/CSVImporter.h"
#include "ingest/schedule/ImportResultsDialog.h"
#include "ingest/schedule/ImportedJobCheck.h"
#include "ingest/schedule/ScheduleJobModel.h"
#include "ingest/schedule/ScheduleProxyModel.h"
#include "ingest/schedule/SchedulingControls.h"
#include "records/ingest/JobRecord.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/storage/StorageServer.h"
#include "ui_Scheduling.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/general/PassiveWarningBox.h"
#include "widgets/splash/SplashScreen.h"
#include "widgets/views/HeaderStretcher.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableView>

#include <functional>
#include <utility>

namespace Ingest {

namespace {

// The pause between two imported jobs, so that the event loop runs between two creations.
constexpr int scheduleImportStepMs = 100;

// View columns once the proxy has hidden Thumbnail and Device.
enum ScheduleViewColumn {
    // The order must follow the job model's columns without those two, since header sections are
    // addressed by these numbers.
    ScheduleViewStatus = 0,
    ScheduleViewDate,
    ScheduleViewClipName,
    ScheduleViewSource,
    ScheduleViewRepeats,
    ScheduleViewStart,
    ScheduleViewEnd,
    ScheduleViewCodec,
    ScheduleViewMediaSpace,
    ScheduleViewUser,
    ScheduleViewRouter
};

} // namespace

// The page's state and slots. It is a child of the page and goes with it, so an answer from the
// server can arrive when it no longer exists.
class Scheduling::SchedulingPrivate : public QObject
{
    Q_OBJECT

public:
    explicit SchedulingPrivate(Scheduling* page);
    ~SchedulingPrivate() override;

    void createModels();
    void releaseModels();
    void refresh();
    // Null while the table has no models, so callers must check it, and check it again when an
    // answer comes.
    JobModel* jobModel() const { return proxy ? proxy->jobModel() : nullptr; }
    JobPtr currentJob() const;
    QList<JobPtr> selectedJobs() const;
    void updateButtons();
    // Posts the imported job off the window's thread; done gets what went wrong, nothing when it was made.
    void createImportedJob(const JobImportExport::ImportedJob& job,
                           const std::function<void(const QStringList&)>& done);
    void showImportErrors(int number, const QStringList& messages);
    void sizeTimeColumns();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void connectServer(bool on);
    static bool isOwnJob(const JobPtr& job);

    Scheduling* page;
    Ui::IngestScheduling form;
    QPointer<CaptureConfiguration> configuration;
    // The server whose signals are connected; set by connectServer alone.
    QPointer<Server> server;
    QPointer<Control> control;
    // Null between releaseModels and the next createModels; refresh takes a non-null proxy to mean
    // that the table is already set up.
    ScheduleProxyModel* proxy = nullptr;
    // The column layout saved by releaseModels and put back by refresh; empty until models have
    // been released once.
    QByteArray headerState;
    JobModelItemDelegate* delegate = nullptr;
    // Kept after the files have been read, because showImportErrors takes the file name from it.
    QList<QUrl> droppedFiles;
    QList<JobImportExport::ImportedJob> importQueue;
    QStringList importErrors;
    // Counts the jobs of one drop across all its files: with files of 3 and 2 jobs, the last one
    // is Job 5.
    int jobNumber = 0;
    // An imported job's creation waits for its answer.
    bool importCreating = false;
    // The jobs whose records are being fetched for the table.
    QSet<QUuid> syncingIds;
    // Says what the ingest server did not do, leaving the keyboard to the window.
    void tell(const QString& text);
    PassiveWarningBox notice{tr("Not done"), tr("What the ingest server did not do")};
    // Has no parent, so the destructor deletes it.
    QPointer<ImportResultsDialog> errorsDialog;

public slots:
    void onConfigurationChanged(Channel::Configuration::Field f);
    void onJobCreated();
    void onJobDestroyed(const QUuid& id);
    void onJobChanged();
    void dumpIndex(const QString& prefix, const QModelIndex& index);
    void onSelectionChanged();
    void onModify();
    void onRemoveOrStop();
    void onTransfer();
    void onFilesDropped(const QList<QUrl>& fileUrls);
    void onProcessFiles();
    void onProcessJobs();
    void onErrorsDialogFinished();
};

Scheduling::SchedulingPrivate::SchedulingPrivate(Scheduling* page)
    : QObject(page)
    , page(page)
{
    form.setupUi(page);
    form.modify->hide();
    form.modify->setEnabled(false);
    // Comes before the header is set up: modes and sizes are set by column number, and a header
    // has sections only once a model gives it columns.
    createModels();

    delegate = new JobModelItemDelegate(this);
    // The proxy hides the Thumbnail column, so no view column may be drawn as one.
    delegate->setThumbnailColumn(-1);
    QTableView* table = form.jobTableView;
    // The texts are only marked for translation here; the context passed to applyControlTexts
    // below must be the one they are marked with.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {table,
         {QT_TRANSLATE_NOOP("Ingest::Scheduling", "Scheduled jobs"),
          QT_TRANSLATE_NOOP("Ingest::Scheduling",
                            "The recordings scheduled on the channel: drop a schedule file "
                            "(CSV) here to import it")}},
        {form.modify, {nullptr, QT_TRANSLATE_NOOP("Ingest::Scheduling", "Change the chosen scheduled job")}},
        {form.remove,
         {nullptr,
          QT_TRANSLATE_NOOP("Ingest::Scheduling",
                            "Remove the chosen jobs from the schedule, or stop the "
                            "chosen running jobs")}},
        {form.transfer,
         {nullptr,
          QT_TRANSLATE_NOOP("Ingest::Scheduling",
                            "Send your scheduled jobs that are ready to the ingest "
                            "server")}},
    };
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "Ingest::Scheduling", texts);
    table->setItemDelegate(delegate);
    table->setHorizontalHeader(new HeaderStretcher(table, ScheduleViewClipName));
    // Files dropped on rows reach ScheduleJobModel::dropMimeData through the proxy, whose flags
    // allow drops on every row.
    table->setAcceptDrops(true);
    table->setDragEnabled(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);

    QHeaderView* header = table->horizontalHeader();
    // Fixed only keeps the user from dragging these columns; resizeSection still works, which
    // sizeTimeColumns needs when the font changes. Repeats is in neither list and keeps the
    // header's own mode.
    for (int column : {ScheduleViewStatus, ScheduleViewDate, ScheduleViewClipName, ScheduleViewSource,
                       ScheduleViewStart, ScheduleViewEnd})
        header->setSectionResizeMode(column, QHeaderView::Fixed);
    for (int column : {ScheduleViewCodec, ScheduleViewMediaSpace, ScheduleViewUser, ScheduleViewRouter})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->resizeSection(ScheduleViewStatus, 85);
    for (int column : {ScheduleViewDate, ScheduleViewClipName, ScheduleViewSource})
        header->resizeSection(column, 65);
    sizeTimeColumns();
    // Style sheets (the program's, a zoom's) set the table's font when they are applied, after this.
    table->installEventFilter(this);
    for (int column : {ScheduleViewCodec, ScheduleViewMediaSpace, ScheduleViewUser, ScheduleViewRouter})
        header->resizeSection(column, 45);
    // Otherwise the Router column would take up the spare width instead of fitting its contents.
    header->setStretchLastSection(false);
    header->setMinimumHeight(30);

    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(40);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setWordWrap(true);
    table->setSortingEnabled(true);
    // For this column the proxy compares dates and then requested starts, so two jobs of one day
    // stand in order of time.
    table->sortByColumn(ScheduleViewDate, Qt::AscendingOrder);
    // Must follow setSortingEnabled, which switches the indicator on.
    header->setSortIndicatorShown(false);

    connect(form.modify, &QPushButton::clicked, this, &SchedulingPrivate::onModify);
    connect(form.remove, &QPushButton::clicked, this, &SchedulingPrivate::onRemoveOrStop);
    connect(form.transfer, &QPushButton::clicked, this, &SchedulingPrivate::onTransfer);
    updateButtons();
}

// Start and End fit a whole timecode in the font the table really draws with: a style sheet may give
// the table a larger font than the page's, and the cell's text margins come on top.
void Scheduling::SchedulingPrivate::sizeTimeColumns()
{
    QTableView* table = form.jobTableView;
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.font = table->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.text = QStringLiteral("00:00:00:00");
    // Without this flag the style leaves the text out of the size it works out.
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignCenter;
    const int cell = table->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), table).width();
    // The style's width wins unless it is too narrow for the bare text plus 4 pixels: with a text
    // of 70, a cell of 80 gives 80 and a cell of 60 gives 74.
    const int width = qMax(cell, option.fontMetrics.horizontalAdvance(option.text) + 4);
    QHeaderView* header = table->horizontalHeader();
    header->resizeSection(ScheduleViewStart, width);
    header->resizeSection(ScheduleViewEnd, width);
}

// Fits the time columns again when the table gets another font or style. The event is passed on to
// the base class, so the table still handles it itself.
bool Scheduling::SchedulingPrivate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form.jobTableView && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        sizeTimeColumns();
    return QObject::eventFilter(watched, event);
}

Scheduling::SchedulingPrivate::~SchedulingPrivate()
{
    // Takes the job model with it, which the proxy owns.
    delete proxy;
    delete errorsDialog;
}

// Gives the proxy, made here if there is none, a new and empty job model; filling it is left to
// onJobCreated. Call it only while there is no proxy, as the constructor and refresh do: otherwise
// the selection model would stay the same and be connected a second time.
void Scheduling::SchedulingPrivate::createModels()
{
    if (!proxy) {
        proxy = new ScheduleProxyModel;
        form.jobTableView->setModel(proxy);
    }
    auto* model = new ScheduleJobModel;
    connect(model, &ScheduleJobModel::filesDropped, this, &SchedulingPrivate::onFilesDropped);
    proxy->setJobModel(model);
    connect(model, &JobModel::jobChanged, this, &SchedulingPrivate::onJobChanged);
    // setModel gives the view a new selection model, so this connection has to be made again with
    // each new proxy.
    connect(form.jobTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SchedulingPrivate::onSelectionChanged);
}

// Empties the table and keeps its column layout for the next createModels. Without a proxy it
// returns at once, so that the layout of an empty header does not overwrite the saved one.
void Scheduling::SchedulingPrivate::releaseModels()
{
    if (!proxy)
        return;
    headerState = form.jobTableView->horizontalHeader()->saveState();
    // The view does not delete its old selection model when it gets another model, so it is
    // fetched before the change and deleted after it.
    QItemSelectionModel* selection = form.jobTableView->selectionModel();
    form.jobTableView->setModel(nullptr);
    delete selection;
    delete proxy;
    proxy = nullptr;
    updateButtons();
}

// Moves the signal connections to the configuration's present server, or just cuts them when on is
// false. Cutting the old ones first means that repeated calls from refresh leave a single
// connection per signal, and a job event is handled once.
void Scheduling::SchedulingPrivate::connectServer(bool on)
{
    if (server) {
        disconnect(server, &Server::jobCreated, this, &SchedulingPrivate::onJobCreated);
        disconnect(server, &Server::jobDestroyed, this, &SchedulingPrivate::onJobDestroyed);
    }
    server = on && configuration ? configuration->server() : nullptr;
    if (server) {
        connect(server, &Server::jobCreated, this, &SchedulingPrivate::onJobCreated);
        connect(server, &Server::jobDestroyed, this, &SchedulingPrivate::onJobDestroyed);
    }
}

// Brings the table in line with the configuration, and may be called repeatedly. Without a server
// it leaves the table alone; an inactive configuration or a lost connection empties it; otherwise
// the models are made and filled, unless they exist already.
void Scheduling::SchedulingPrivate::refresh()
{
    if (!configuration || !configuration->server())
        return;
    connectServer(true);
    if (!configuration->isActive() || !server->isConnected()) {
        releaseModels();
        return;
    }
    if (proxy)
        return;
    createModels();
    // Only after createModels does the header have the sections this layout describes.
    if (!headerState.isEmpty())
        form.jobTableView->horizontalHeader()->restoreState(headerState);
    // The new table is empty, so the whole list is asked for as if a job had just been created.
    onJobCreated();
    updateButtons();
}

void Scheduling::SchedulingPrivate::onConfigurationChanged(Channel::Configuration::Field f)
{
    // These fields decide which server the table shows and whether it can show it; changes to
    // others leave the table as it is.
    if (f == Channel::Configuration::VALID || f == Channel::Configuration::SERVER
        || f == Channel::Configuration::SERVER_CONNECTION || f == Channel::Configuration::ACTIVE)
        refresh();
}

// Adds the jobs the table lacks. It goes through the channel's whole list of scheduled jobs, so
// the same code serves the server's signal and the first filling of the table.
void Scheduling::SchedulingPrivate::onJobCreated()
{
    JobModel* model = jobModel();
    if (!configuration || !server || !model)
        return;
    qCDebug(lcSchedule) << "onJobCreated";
    const QList<QUuid> ids = server->getCaptureJobIds(false, JobTypeScheduled, configuration->channelId());
    qCDebug(lcSchedule) << "onJobCreated: scheduled job count" << ids;
    QPointer<SchedulingPrivate> self(this);
    for (const QUuid& id : ids) {
        // A job already listed or still being fetched is skipped, so two signals in quick
        // succession do not fetch it twice.
        if (!jobModel() || jobModel()->hasJob(id) || syncingIds.contains(id))
            continue;
        JobPtr job(new ScheduledJob);
        job->setServer(server);
        // Marked before the request goes out, since the answer takes the mark away again.
        syncingIds.insert(id);
        // Fetched off the window's thread; the model may be gone when the answer comes.
        job->requestSync(id, [self, job, id](const JobCallEnd& end) {
            if (!self)
                return;
            // Cleared on failure too, so that the next signal can fetch the job again.
            self->syncingIds.remove(id);
            JobModel* listed = self->jobModel();
            if (end.succeeded && job->hasId() && listed && !listed->hasJob(job->id()))
                listed->addJob(job);
        });
    }
}

void Scheduling::SchedulingPrivate::onJobDestroyed(const QUuid& id)
{
    // A job deleted by another client leaves the table too.
    if (JobModel* model = jobModel(); model && model->hasJob(id))
        model->removeJob(server, id);
}

void Scheduling::SchedulingPrivate::onJobChanged()
{
    updateButtons();
}

void Scheduling::SchedulingPrivate::dumpIndex(const QString& prefix, const QModelIndex& index)
{
    qCDebug(lcSchedule) << prefix << index << (jobModel() ? jobModel()->data(index) : QVariant());
}

void Scheduling::SchedulingPrivate::onSelectionChanged()
{
    updateButtons();
}

void Scheduling::SchedulingPrivate::onModify()
{}

// Ownership goes by user name, and a null job belongs to nobody. Removing, stopping, transferring
// and trimming all ask this first.
bool Scheduling::SchedulingPrivate::isOwnJob(const JobPtr& job)
{
    return job && job->user() == Assets::CurrentUser::username();
}

// The job that trim points apply to: the first of the selected rows, or none without a selection.
// The index is mapped back through the proxy, which sorts rows and hides columns, so view and
// model positions differ.
JobPtr Scheduling::SchedulingPrivate::currentJob() const
{
    QItemSelectionModel* selection = form.jobTableView->selectionModel();
    if (!proxy || !selection)
        return {};
    QModelIndex index;
    if (form.jobTableView->selectionMode() == QAbstractItemView::ExtendedSelection) {
        const QModelIndexList rows = selection->selectedRows();
        if (rows.isEmpty())
            return {};
        index = rows.first();
    } else {
        index = selection->currentIndex();
    }
    return jobModel() ? jobModel()->jobAt(proxy->mapToSource(index)) : JobPtr();
}

// Returns a list of its own, so a caller can remove jobs from the model while going through it.
// Empty when there are no models.
QList<JobPtr> Scheduling::SchedulingPrivate::selectedJobs() const
{
    QList<JobPtr> jobs;
    QItemSelectionModel* selection = form.jobTableView->selectionModel();
    if (!proxy || !jobModel() || !selection)
        return jobs;
    for (const QModelIndex& index : selection->selectedRows(0)) {
        const JobPtr job = jobModel()->jobAt(proxy->mapToSource(index));
        if (job)
            jobs.append(job);
    }
    return jobs;
}

// Derives the buttons from the selection and the jobs' states. Two own jobs, one configured and
// one in progress, set both flags, which clears both and disables the button; the one in progress
// alone makes it read Stop. An own job in none of the tested states adds nothing and blocks
// nothing. Transfer depends on the whole table, not on the selection.
void Scheduling::SchedulingPrivate::updateButtons()
{
    bool canStop = false;
    bool canRemove = false;
    for (const JobPtr& job : selectedJobs()) {
        const bool own = isOwnJob(job);
        if (own) {
            if (job->isConfiguring() || job->isConfigured() || job->isComplete() || job->isFailed())
                canRemove = true;
            else if (job->isInProgress())
                canStop = true;
        }
        // Another user's job, or a mix of removable and stoppable jobs, allows nothing.
        if (!own || (canStop && canRemove)) {
            canStop = false;
            canRemove = false;
            break;
        }
    }
    form.modify->setEnabled(false);
    form.remove->setEnabled(canStop || canRemove);
    form.remove->setText(canStop ? tr("Stop") : tr("Remove"));
    form.transfer->setEnabled(jobModel() && jobModel()->hasConfiguringJob());
}

// Goes by each job's state at the click and not by the button's text: a job in progress is
// stopped, another is removed from the table once the server has removed it. A failure is reported
// and the row stays.
void Scheduling::SchedulingPrivate::onRemoveOrStop()
{
    for (const JobPtr& job : selectedJobs()) {
        if (!isOwnJob(job))
            continue;
        if (job->isInProgress()) {
            job->stop();
            continue;
        }
        QPointer<SchedulingPrivate> self(this);
        job->requestRemove([self, job](const JobCallEnd& end) {
            if (!self)
                return;
            if (end.succeeded) {
                // The server's jobDestroyed signal may have taken the row out before this answer
                // came.
                if (JobModel* listed = self->jobModel(); listed && listed->hasJob(job->id()))
                    listed->removeJob(job->server(), job->id());
                return;
            }
            self->tell(end.reason.isEmpty()
                           ? tr("%1 was not removed from the schedule.").arg(job->clipName())
                           : tr("%1 was not removed from the schedule: %2").arg(job->clipName(), end.reason));
        });
    }
}

void Scheduling::SchedulingPrivate::tell(const QString& text)
{
    notice.show(page->window(), text);
}

// Starts all of the user's jobs that are still configuring, whether selected or not. The buttons
// are updated at once and again with each answer, when a job's state may have changed.
void Scheduling::SchedulingPrivate::onTransfer()
{
    if (JobModel* model = jobModel()) {
        for (const JobPtr& job : model->jobs()) {
            // Announced, so that the row shows the job left configuring.
            if (!isOwnJob(job) || !job->isConfiguring())
                continue;
            QPointer<SchedulingPrivate> self(this);
            job->requestTransfer([self, job](const JobCallEnd& end) {
                if (!self)
                    return;
                self->updateButtons();
                if (!end.succeeded)
                    self->tell(end.reason.isEmpty() ? tr("%1 was not started.").arg(job->clipName())
                                                    : tr("%1 was not started: %2").arg(job->clipName(), end.reason));
            });
        }
    }
    updateButtons();
}

// Drops on the table and on the rest of the page both end here.
void Scheduling::SchedulingPrivate::onFilesDropped(const QList<QUrl>& fileUrls)
{
    qCDebug(lcSchedule) << "SchedulingPrivate::onFilesDropped:" << fileUrls;
    if (fileUrls.isEmpty())
        return;
    droppedFiles = fileUrls;
    // Run from the event loop, so that the drop is finished before onProcessFiles opens a modal
    // box.
    QTimer::singleShot(0, this, &SchedulingPrivate::onProcessFiles);
}

// Reads the dropped CSV files into the import queue and starts it. The clearing comes before the
// checks, so a new drop gives up the jobs still queued from the last one, even when it holds no
// CSV file.
void Scheduling::SchedulingPrivate::onProcessFiles()
{
    importQueue.clear();
    importErrors.clear();
    jobNumber = 0;
    QStringList paths;
    for (const QUrl& url : qAsConst(droppedFiles)) {
        const QFileInfo file(url.toLocalFile());
        // The suffix is compared without regard to case, and a folder named like a CSV file is
        // left out. Other files are passed over silently as long as one CSV file remains.
        if (url.isLocalFile() && file.isFile() && file.suffix().toUpper() == QLatin1String("CSV"))
            paths.append(file.filePath());
    }
    if (paths.isEmpty()) {
        QMessageBox box(QMessageBox::Critical, tr("Schedule Import"),
                        tr("Failed to import schedule.  Not a valid template file."), QMessageBox::Ok);
        box.setInformativeText(tr("Template files should have the extension 'csv'."));
        box.exec();
        return;
    }
    if (!configuration || !configuration->server() || !configuration->server()->isConnected()) {
        QMessageBox box(QMessageBox::Critical, tr("Schedule Import"),
                        tr("Failed to import schedule.  The Ingest Server is offline."), QMessageBox::Ok);
        box.exec();
        return;
    }
    for (const QString& path : qAsConst(paths)) {
        QFile file(path);
        JobImportExport::CSVImporter importer;
        importer.import(&file);
        qCDebug(lcSchedule).noquote() << "\n\nErrors:\n" + importer.errors().join(QLatin1Char('\n'));
        qCDebug(lcSchedule).noquote() << "\n\nWarnings:\n" + importer.warnings().join(QLatin1Char('\n'));
        if (!importer.errors().isEmpty() || !importer.warnings().isEmpty()) {
            ImportResultsDialog results;
            results.setFilePath(path);
            results.setResults(importer.errors(), importer.warnings());
            // Anything but Accepted leaves before onProcessJobs is scheduled, whichever file the
            // results belong to. Accepting them queues the jobs that the importer did read.
            if (results.exec() != QDialog::Accepted)
                return;
        }
        importQueue.append(importer.jobs());
    }
    QTimer::singleShot(0, this, &SchedulingPrivate::onProcessJobs);
}

// Creates the next queued job and, through its callback, schedules itself for the one after, until
// the queue is empty. A failed job does not stop the rest.
void Scheduling::SchedulingPrivate::onProcessJobs()
{
    // The creation under way goes on with the next job once it has its answer.
    if (importQueue.isEmpty() || importCreating)
        return;
    const JobImportExport::ImportedJob job = importQueue.takeFirst();
    ++jobNumber;
    // Copied for the callback, because jobNumber starts again from 0 with a new drop.
    const int number = jobNumber;
    QPointer<SchedulingPrivate> self(this);
    // Must be set before the call: createImportedJob calls back at once when the job fails its
    // check, and setting the flag afterwards would leave it on and halt the queue.
    importCreating = true;
    createImportedJob(job, [self, number](const QStringList& messages) {
        if (!self)
            return;
        self->importCreating = false;
        if (!messages.isEmpty())
            self->showImportErrors(number, messages);
        QTimer::singleShot(scheduleImportStepMs, self, &SchedulingPrivate::onProcessJobs);
    });
}

// Adds one job's messages to those of the whole import and shows them all. The dialog is not
// modal, so the import goes on behind it while later failures extend its list.
void Scheduling::SchedulingPrivate::showImportErrors(int number, const QStringList& messages)
{
    importErrors.append(tr("Failed to create Job %1:").arg(number));
    importErrors.append(messages);
    if (!errorsDialog) {
        errorsDialog = new ImportResultsDialog;
        connect(errorsDialog, &QDialog::finished, this, &SchedulingPrivate::onErrorsDialogFinished);
    }
    // The file the failing jobs came from, or nothing when they came from several.
    QStringList names;
    for (const QUrl& url : qAsConst(droppedFiles))
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().toUpper() == QLatin1String("CSV"))
            names.append(QFileInfo(url.toLocalFile()).fileName());
    errorsDialog->setFilePath(names.size() == 1 ? names.first() : QString());
    errorsDialog->show();
    errorsDialog->setResults(importErrors, QStringList());
}

void Scheduling::SchedulingPrivate::onErrorsDialogFinished()
{}

// Checks the job against the channel and asks the server to create it. A missing server or a
// failed check calls done before this returns; otherwise done is called with the server's answer.
void Scheduling::SchedulingPrivate::createImportedJob(const JobImportExport::ImportedJob& job,
                                                      const std::function<void(const QStringList&)>& done)
{
    QStringList messages;
    if (!configuration || !configuration->server()) {
        messages.append(tr("Failed to import schedule.  The Ingest Server is offline."));
        done(messages);
        return;
    }
    ScheduleChannel channel;
    channel.serverId = configuration->server()->id();
    channel.channelId = configuration->channelId();
    channel.sources = configuration->availableSources();
    // Guarded, so that a configuration deleted in the meantime yields no formats.
    QPointer<CaptureConfiguration> target = configuration;
    channel.formatsFor = [target](const Source& source) {
        return target ? target->availableOutputFormats({source}, 0, QString()) : QList<OutputFormat>();
    };
    channel.mediaSpaces = Storage::Server::instance().mediaSpaces();
    // Taken at each job's turn: when an import runs past midnight, its later jobs are checked
    // against the new day.
    channel.today = QDate::currentDate();
    JobRecord record;
    if (!ImportedJobCheck::toRecord(job, channel, &record, &messages)) {
        done(messages);
        return;
    }
    // Without a current template the record keeps the custom configuration it came with from the
    // check.
    if (const Quarn::CustomConfiguration* current = currentTemplate()) {
        record.setCustomConfigurationId(current->id());
        record.setCustomConfigurationName(current->name());
    }
    // Each post carries a name made for it, so that a job whose answer was lost is known by it.
    record.setName(uuidToString(newUuid()));
    // done is captured by value, since the caller's function object is gone by the time the answer
    // arrives. Nothing here uses this object; the callback from onProcessJobs does its own check
    // for it.
    configuration->requestCreateJob(record, [done](const QUuid& id, const JobCallEnd& end) {
        // A valid id alone means success, reported as an empty list of messages.
        if (!id.isNull()) {
            done({});
            return;
        }
        // A post that got no answer may have made its job: it shows in the schedule when it did.
        if (end.unanswered)
            done({tr("The ingest server did not answer in time (%1). The job shows in the schedule if the "
                     "server made it; import it again only if it does not.")
                      .arg(end.reason)});
        else
            done({end.reason.isEmpty() ? tr("The ingest server did not answer.") : end.reason});
    });
}

Scheduling::Scheduling(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    setObjectName(QStringLiteral("Scheduling"));
    // Sets up the form as well, so the page's widgets exist from here on.
    d = new SchedulingPrivate(this);
    if (SplashScreen* splash = SplashScreen::instance())
        splash->setMessage(tr("Initializing Scheduling..."));
    setAcceptDrops(true);
    zoomWidget = d->form.jobTableView;
}

Scheduling::~Scheduling()
{
    // Releases the models and the server's signals while the private object and the form still
    // exist; both are deleted later, by the base class.
    setConfiguration(nullptr);
}

void Scheduling::setControl(Control* control)
{
    d->control = control;
    d->form.ingestSchedulingControls->setControl(control);
}

Control* Scheduling::control() const
{
    return d->control;
}

// Switches the page to another channel, or to none with null. The controls are told even when the
// configuration is the same; the table is rebuilt only for a different one.
void Scheduling::setConfiguration(CaptureConfiguration* configuration)
{
    d->form.ingestSchedulingControls->setConfiguration(configuration);
    if (configuration == d->configuration)
        return;
    // The old channel's rows and connections go before the new configuration is stored, so that
    // refresh finds no proxy and fills a new table.
    d->releaseModels();
    if (d->configuration)
        d->configuration->disconnectValueChanged(d, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
    d->connectServer(false);
    d->configuration = configuration;
    if (configuration) {
        // The slot is found by this text at run time, so it must stay in step with the declaration
        // under public slots.
        configuration->connectConfigurationChanged(d, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
        d->refresh();
    }
}

CaptureConfiguration* Scheduling::configuration() const
{
    return d->configuration;
}

// Sets the start of the selected job or, with none selected, that of the controls. A selected job
// that is another user's or no longer configuring takes no change, and the timecode does not go to
// the controls instead. A null timecode is ignored.
void Scheduling::setTrimIn(const Media::Timecode& timecode)
{
    qCDebug(lcSchedule) << "Schedule::setTrimIn:" << timecode.toString();
    if (timecode.isNull())
        return;
    if (const JobPtr job = d->currentJob()) {
        if (SchedulingPrivate::isOwnJob(job) && job->isConfiguring() && job->requestedStartTimecode() != timecode) {
            job->setRequestedStartTimecode(timecode);
            job->setJobData();
            // Repaints the rows so that the new start shows.
            d->form.jobTableView->viewport()->update();
        }
        return;
    }
    d->form.ingestSchedulingControls->setTrimIn(timecode);
}

// Works as setTrimIn does, for the requested end.
void Scheduling::setTrimOut(const Media::Timecode& timecode)
{
    qCDebug(lcSchedule) << "Schedule::setTrimOut:" << timecode.toString();
    if (timecode.isNull())
        return;
    if (const JobPtr job = d->currentJob()) {
        if (SchedulingPrivate::isOwnJob(job) && job->isConfiguring() && job->requestedEndTimecode() != timecode) {
            job->setRequestedEndTimecode(timecode);
            job->setJobData();
            d->form.jobTableView->viewport()->update();
        }
        return;
    }
    d->form.ingestSchedulingControls->setTrimOut(timecode);
}

// Accepts whatever is dragged in; the contents are looked at only on dropping, where
// onProcessFiles reports a drop without a CSV file.
void Scheduling::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void Scheduling::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void Scheduling::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void Scheduling::dropEvent(QDropEvent* event)
{
    // A drop without URLs, such as plain text, is accepted but starts nothing.
    if (event->mimeData()->hasUrls())
        d->onFilesDropped(event->mimeData()->urls());
    event->acceptProposedAction();
}

} // namespace Ingest

#include "Scheduling.moc"
