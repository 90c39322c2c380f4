/*
 * Presents a list of ingest jobs as a Qt table and keeps it in step with the jobs and their
 * servers. Jobs enter through addJob, at once or after a fetch by id, and leave through removeJob;
 * insertJob and removeJobRow then change the list, its look-up tables and the signal connections
 * together. A job's own signals repaint its row, and a server's recordingJobsChanged has the
 * listed jobs linked or unlinked anew. Answers to asynchronous calls may come late, so each
 * callback first checks that the model still exists and whether the job is listed.
 */
#include "ingest/queue/JobModel.h"

#include "ingest/IngestLogging.h"
#include "ingest/jobs/FileIngestJob.h"
#include "records/ingest/UploadDestination.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "widgets/export/RowExport.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextDocument>

namespace Ingest {

namespace {

constexpr int jobTypeFileIngest = 2;
constexpr int jobTypeScheduled = 4;

// Names and paths come from users and servers: a tool tip must show them as they are, never as markup.
QString plainToolTip(const QString& text)
{
    // Only text Qt would take for markup is wrapped; the rest passes unchanged. Escaping makes
    // tags in a clip name show as typed, and the pre style keeps line breaks and runs of spaces.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<qt><p style='white-space:pre'>%1</p></qt>").arg(text.toHtmlEscaped());
}

// The local file a file-ingest job takes its media from; empty for other jobs.
QString fileSourcePath(const Job& job)
{
    const auto* fileJob = qobject_cast<const FileIngestJob*>(&job);
    return fileJob ? fileJob->fileSource()->filePath() : QString();
}

QString longDate(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::LongFormat);
}

QString timecodeText(const Media::Timecode& timecode)
{
    return timecode.toString(Media::Timecode::FormatDisplay);
}

} // namespace

class JobModel::JobModelPrivate : public QObject
{
    Q_OBJECT

public:
    // Being a QObject child of the model, this object is deleted with it, which is why JobModel's
    // destructor has nothing to do.
    explicit JobModelPrivate(JobModel* model)
        : QObject(model)
        , q(model)
    {
        qCDebug(lcQueue) << "JobModel CTOR impl:" << this;
    }
    ~JobModelPrivate() override { qCDebug(lcQueue) << "JobModel DTOR impl:" << this; }

    // The row of a listed job, -1 for any other.
    int rowOf(const Job* job) const
    {
        // One pass over the list renews all rows, after which look-ups are hash reads until a row
        // moves again. Several changes in a row therefore cost a single rebuild.
        if (!rowsCurrent) {
            rows.clear();
            rows.reserve(jobs.size());
            for (int row = 0; row < jobs.size(); ++row)
                rows.insert(jobs.at(row).data(), row);
            rowsCurrent = true;
        }
        return rows.value(job, -1);
    }
    // The row of the listed job holding the id now, -1 when none does.
    int rowOf(const QUuid& id) const
    {
        if (id.isNull()) {
            // Jobs without an id are not indexed; a reset job has none.
            for (int row = 0; row < jobs.size(); ++row)
                if (!jobs.at(row)->hasId())
                    return row;
            return -1;
        }
        // A job can hold a new id before onJobIdChanged has re-filed it. Comparing the id again
        // makes such an outdated entry count as not found.
        const Job* found = byId.value(id);
        return found && found->id() == id ? rowOf(found) : -1;
    }
    // Files the job under the id it holds now.
    void indexJob(const Job* job)
    {
        // When idChanged arrives the job already has its new id, so keyOf has to remember the old
        // one for its byId entry to be found. That entry is erased only if it points to this job,
        // as another listed job may hold the same id.
        const auto previous = keyOf.constFind(job);
        if (previous != keyOf.constEnd()) {
            if (previous.value() == job->id())
                return;
            const auto held = byId.constFind(previous.value());
            if (held != byId.constEnd() && held.value() == job)
                byId.erase(held);
        }
        const QUuid id = job->id();
        // Entered for null ids too: keyOf contains exactly the listed jobs, and the slots and
        // callbacks use it as the test for being listed.
        keyOf.insert(job, id);
        // Two listed jobs with one id: the earlier row keeps it, as a walk from the top would find.
        if (id.isNull())
            return;
        // With one id in rows 3 and 7, row 3 is the one filed, whichever came first. A holder that
        // has since changed its id gives way. rowOf needs the job to be in the list already, so
        // indexing comes after the insertion.
        const Job* holder = byId.value(id);
        if (!holder || holder->id() != id || rowOf(job) < rowOf(holder))
            byId.insert(id, job);
    }
    void unindexJob(const Job* job)
    {
        // An unfiled job yields a null id here, and byId has no entry under a null id, so nothing
        // is erased.
        const QUuid id = keyOf.take(job);
        const auto held = byId.constFind(id);
        if (held != byId.constEnd() && held.value() == job)
            byId.erase(held);
    }

    void insertJob(const JobPtr& job);
    void removeJobRow(const JobPtr& job);
    void repaintRow(const Job* job);
    // Tells a listed job's failure once.
    void tellFailure(const Job* job);
    bool isSeeking(const Job& job) const;
    QString statusText(const Job& job) const;
    QColor stateColour(const Job& job) const;
    QVariant displayData(const Job& job, int column) const;
    QVariant toolTip(const Job& job, int column) const;

    // These references keep the jobs alive. The look-up tables hold bare pointers, so a job has to
    // leave them before its last reference goes.
    QList<JobPtr> jobs;
    // Finding a job by id or a row by job walked the list, which made filling a long table slow. The
    // ids are those the jobs hold now: idChanged() re-files a job.
    QHash<QUuid, const Job*> byId;
    // The id each listed job was last filed under, which can lag behind the id it holds.
    QHash<const Job*, QUuid> keyOf;
    // The jobs whose failure the list has told, or that had failed when listed.
    QSet<const Job*> failureTold;
    // Rebuilt on the next look-up after a row moved.
    mutable QHash<const Job*, int> rows;
    // True at the start, since an empty map matches an empty list.
    mutable bool rowsCurrent = true;
    QString title;
    QList<RequiredField> requiredFields;
    JobModel* q;

public slots:
    void onJobChanged();
    void onJobProgressChanged(int progress);
    void onJobIdChanged();
    void onRecordingJobsChanged();
};

// Expects a job that is not null and not yet listed; both addJob paths check this first.
void JobModel::JobModelPrivate::insertJob(const JobPtr& job)
{
    if (Server* server = job->server()) {
        // Jobs share servers. Without the disconnect, three jobs of one server would make three
        // connections and run the whole pass three times per signal.
        disconnect(server, &Server::recordingJobsChanged, this, &JobModelPrivate::onRecordingJobsChanged);
        connect(server, &Server::recordingJobsChanged, this, &JobModelPrivate::onRecordingJobsChanged);
    }
    connect(job.data(), &Job::changed, this, &JobModelPrivate::onJobChanged);
    connect(job.data(), &Job::progressChanged, this, &JobModelPrivate::onJobProgressChanged);
    connect(job.data(), &Job::idChanged, this, &JobModelPrivate::onJobIdChanged);
    // A failure from before the listing is no news.
    if (job->isFailed())
        failureTold.insert(job.data());

    // An order of -1 means no order: such a job goes to the end and is skipped when others look
    // for their place. With orders 1, 3, -1, 5 a new job of order 4 goes to row 3, before the 5.
    // Equal orders keep their order of arrival.
    int row = jobs.size();
    const int order = job->order();
    if (order != -1) {
        for (int i = 0; i < jobs.size(); ++i) {
            const int other = jobs.at(i)->order();
            if (other != -1 && other > order) {
                row = i;
                break;
            }
        }
    }
    q->beginInsertRows(QModelIndex(), row, row);
    // Appending moves no other row, so the row map just gains an entry; this keeps filling a list
    // from rebuilding the map for each job. Both tests must come before the insertion changes
    // jobs.size().
    if (row == jobs.size() && rowsCurrent)
        rows.insert(job.data(), row);
    else
        rowsCurrent = false;
    jobs.insert(row, job);
    // Filed before endInsertRows, because views react to that call and may look the job up.
    indexJob(job.data());
    q->endInsertRows();
    // Only the new job's link can be out of date: walking every job on each insertion made filling a
    // list quadratic, each step costing a connection call per job.
    Server* server = job->server();
    if ((server && server->activeCaptureJobIds().contains(job->id())) || job->isInProgress())
        job->link();
    else
        job->unlink();
    emit q->jobChanged();
}

void JobModel::JobModelPrivate::removeJobRow(const JobPtr& job)
{
    const int row = rowOf(job.data());
    if (row < 0) {
        qCWarning(lcQueue) << "JobModel::removeJob: unknown job";
        return;
    }
    qCDebug(lcQueue) << "removing job:" << job->clipName() << timecodeText(job->requestedStartTimecode());
    q->beginRemoveRows(QModelIndex(), row, row);
    // The row's reference goes after the view let go of the row.
    const JobPtr keep = jobs.takeAt(row);
    // Only the job's signals are cut. The server stays connected, as other rows may belong to it.
    disconnect(keep.data(), nullptr, this, nullptr);
    unindexJob(keep.data());
    // Forgotten so that a later job at the same address does not count as already told.
    failureTold.remove(keep.data());
    // The size is already one smaller here: removing row 4 of five leaves 4, so equality means the
    // last row went and no other row moved.
    if (row == jobs.size())
        rows.remove(keep.data());
    else
        rowsCurrent = false;
    q->endRemoveRows();
    emit q->jobChanged();
}

void JobModel::JobModelPrivate::repaintRow(const Job* job)
{
    const int row = rowOf(job);
    // An unknown sender gives invalid indexes, which views ignore.
    emit q->dataChanged(q->index(row, StatusColumn), q->index(row, MediaSpaceColumn));
}

void JobModel::JobModelPrivate::onJobChanged()
{
    // The job is known only through sender(), so this slot works when a signal runs it, not when
    // called directly. tellFailure accepts the null of an unknown sender.
    const Job* job = qobject_cast<const Job*>(sender());
    if (!job)
        qCWarning(lcQueue) << "Ingest::JobModel- unknown job changed";
    else
        repaintRow(job);
    tellFailure(job);
    emit q->jobChanged();
}

void JobModel::JobModelPrivate::tellFailure(const Job* job)
{
    // A failed job may send changed many times, and a late signal may come from a job no longer
    // listed; neither leads to another jobFailed.
    if (!job || !job->isFailed() || !keyOf.contains(job) || failureTold.contains(job))
        return;
    // Noted before the signal, so that a receiver which makes the job change again does not get
    // the failure twice.
    failureTold.insert(job);
    emit q->jobFailed(job->clipName(), job->errorMessages());
}

void JobModel::JobModelPrivate::onJobProgressChanged(int)
{
    const Job* job = qobject_cast<const Job*>(sender());
    if (!job) {
        qCWarning(lcQueue) << "Ingest::JobModel- unknown job progress changed";
        return;
    }
    // Progress repaints the row without sending jobChanged, which sets it apart from a change of
    // the job itself.
    repaintRow(job);
}

void JobModel::JobModelPrivate::onJobIdChanged()
{
    const Job* job = qobject_cast<const Job*>(sender());
    if (job && keyOf.contains(job))
        indexJob(job);
}

void JobModel::JobModelPrivate::onRecordingJobsChanged()
{
    // Each server is asked once per pass.
    QHash<Server*, QList<QUuid>> recording;
    // Linking fetches records and runs no event loop, but a copy keeps the walk safe from removals.
    const QList<JobPtr> listed = jobs;
    // The pass covers the jobs of all servers, not just the one that sent the signal. Each job
    // takes one of three ways: link when its server is recording it, refresh when it is waiting or
    // running but not recorded, otherwise unlink.
    for (const JobPtr& job : listed) {
        Server* server = job->server();
        QList<QUuid> ids;
        if (server) {
            auto found = recording.constFind(server);
            if (found == recording.constEnd())
                found = recording.insert(server, server->activeCaptureJobIds());
            ids = found.value();
        }
        if (ids.contains(job->id())) {
            // Linking reads the record again, which may already say how the job ended.
            QPointer<JobModelPrivate> self(this);
            job->link([self, job](const JobCallEnd&) {
                // By the time the answer comes the model may be gone or the job removed. The
                // captured JobPtr keeps the job itself alive until then.
                if (!self || !self->keyOf.contains(job.data()))
                    return;
                self->repaintRow(job.data());
                self->tellFailure(job.data());
            });
            continue;
        }
        // A job that ended before its link came (a small file fetched at once, a fetch refused at once)
        // sends nothing more: its record says how it ended. It is read off the window's thread.
        if (job->isConfigured() || job->isPending() || job->isInProgress()) {
            QPointer<JobModelPrivate> self(this);
            job->requestRefresh([self, job](const JobCallEnd&) {
                if (!self || !self->keyOf.contains(job.data()))
                    return;
                // Decided by the refreshed state, not by the one that led to the request.
                if (job->isInProgress())
                    job->link();
                else
                    job->unlink();
            });
            continue;
        }
        job->unlink();
    }
}

bool JobModel::JobModelPrivate::isSeeking(const Job& job) const
{
    Server* server = job.server();
    if (!server)
        return false;
    // One source with that control is enough. Jobs without a server or source ids are settled
    // before the server's source list is fetched.
    const QList<QUuid> sourceIds = job.sourceIds();
    if (sourceIds.isEmpty())
        return false;
    const QList<Source> sources = server->sources();
    for (const QUuid& id : sourceIds) {
        for (const Source& source : sources) {
            if (source.uuid() == id && source.hasControl(1))
                return true;
        }
    }
    return false;
}

QString JobModel::JobModelPrivate::statusText(const Job& job) const
{
    switch (job.state()) {
    case JobConfiguring:
        return job.hasRequiredFields(requiredFields) ? JobModel::tr("Awaiting transfer")
                                                     : JobModel::tr("Configuration Incomplete");
    case JobConfigured:
        return JobModel::tr("Pending");
    case JobPending:
        // The order matters: a pending job that is seeking says so even when its start date lies
        // ahead.
        if (isSeeking(job))
            return JobModel::tr("Seeking");
        // A recording due on a later day is waiting for it, not about to start.
        if (job.type() == jobTypeScheduled && job.startDate() > QDate::currentDate())
            return JobModel::tr("Scheduled");
        return JobModel::tr("About to start");
    case JobInProgress: {
        const int progress = job.progress();
        // Progress outside 0 to 100 counts as unknown: 42 shows as 42%, while -1 shows the text
        // without a number.
        if (progress >= 0 && progress <= 100)
            return JobModel::tr("In Progress (%1%)").arg(progress);
        return JobModel::tr("In progress");
    }
    case JobComplete:
        return job.errorMessages().isEmpty() ? JobModel::tr("Complete") : JobModel::tr("Complete - with warnings");
    case JobFailed:
        return JobModel::tr("Failed");
    default:
        return JobModel::tr("Unknown");
    }
}

QColor JobModel::JobModelPrivate::stateColour(const Job& job) const
{
    const QColor orange(255, 160, 20);
    // Missing fields matter only while the job is being configured. Orange also marks a job that
    // completed with messages; waiting jobs and those ready to transfer fall through to white.
    if (job.isConfiguring() && !job.hasRequiredFields(requiredFields))
        return orange;
    if (job.isFailed())
        return QColor(255, 128, 20);
    if (job.isComplete())
        return job.errorMessages().isEmpty() ? QColor(34, 177, 76) : orange;
    if (job.isInProgress())
        return QColor(234, 0, 0);
    return QColor(Qt::white);
}

QVariant JobModel::JobModelPrivate::displayData(const Job& job, int column) const
{
    const bool scheduled = job.type() == jobTypeScheduled;
    // Columns with several values put one on each line. The thumbnail column has no text and ends
    // in the default; its picture comes through the decoration role in data().
    switch (column) {
    case StatusColumn:
        return statusText(job);
    case DateColumn:
        return scheduled ? longDate(job.startDate()) : JobModel::tr("N/A");
    case DeviceColumn:
        return job.type() == jobTypeFileIngest ? job.deviceName() : JobModel::tr("N/A");
    case ClipNameColumn:
        return job.clipName();
    case SourceColumn:
        return job.sourceNames().join(QLatin1Char('\n'));
    case RepeatsColumn: {
        if (!scheduled)
            return QVariant();
        // repeatCount is the number of runs after the first and repeatCurrent counts from zero, so
        // both are raised by one for display: count 4 and current 1 read "2 of 5". A negative
        // count has no end: current 1 reads "2, forever".
        const int count = job.repeatCount();
        const int current = job.repeatCurrent();
        if (count == 0)
            return QStringLiteral("No repeats");
        if (count < 0)
            return JobModel::tr("%1, forever").arg(current + 1);
        return JobModel::tr("%1 of %2").arg(current + 1).arg(count + 1);
    }
    case StartColumn:
        return timecodeText(job.requestedStartTimecode());
    case EndColumn:
        return timecodeText(job.requestedEndTimecode());
    case CodecColumn: {
        QStringList codecs;
        for (int i = 0; i < job.outputCount(); ++i)
            codecs.append(job.outputData(i).codec);
        return codecs.join(QLatin1Char('\n'));
    }
    case MediaSpaceColumn: {
        QStringList spaces;
        for (int i = 0; i < job.outputCount(); ++i) {
            const JobOutputData& output = job.outputData(i);
            if (!output.locations.isEmpty())
                spaces.append(output.locations.first().mediaSpaceName);
        }
        return spaces.join(QLatin1Char('\n'));
    }
    case UserColumn:
        return job.user();
    case RouterColumn:
        return job.routerInputs().join(QLatin1Char('\n'));
    default:
        return QVariant();
    }
}

QVariant JobModel::JobModelPrivate::toolTip(const Job& job, int column) const
{
    switch (column) {
    case StatusColumn: {
        const QString errors = job.errorMessages();
        return errors.isEmpty() ? QVariant() : QVariant(plainToolTip(errors));
    }
    case ThumbnailColumn:
        return plainToolTip(fileSourcePath(job));
    case ClipNameColumn:
        return plainToolTip(job.clipName());
    case RepeatsColumn: {
        // Jobs with no repeats or endless ones get no tool tip here, only those with a fixed
        // number of runs.
        if (job.type() != jobTypeScheduled || job.repeatCount() < 1)
            return QVariant();
        if (job.repeatCurrent() == job.repeatCount())
            return JobModel::tr("Last run");
        QDate date = job.startDate();
        Media::Timecode time = job.requestedStartTimecode();
        // Works on copies, so the job's own start stays as it is. The date is named only when the
        // interval leads to another day.
        job.repeatInterval().addTo(date, time);
        if (date == job.startDate())
            return JobModel::tr("Next run starts at %1").arg(timecodeText(time));
        return JobModel::tr("Next run starts at %1 on %2").arg(timecodeText(time), longDate(date));
    }
    case MediaSpaceColumn: {
        QStringList lines;
        for (int i = 0; i < job.outputCount(); ++i) {
            const JobOutputData& output = job.outputData(i);
            if (output.locations.isEmpty())
                continue;
            const UploadDestination& destination = output.locations.first();
            // The directory ends in exactly one added slash if it had none: space "Media" with
            // "news" gives "Media/news/", and with no directory "Media/".
            QString directory = destination.directory;
            if (!directory.isEmpty() && !directory.endsWith(QLatin1Char('/')))
                directory.append(QLatin1Char('/'));
            // Both values go into one arg call, so a percent sign with a digit in a name is not
            // taken for the next placeholder. Escaping comes before the lines are joined, as the
            // break tags between them must stay markup.
            lines.append(QStringLiteral("%1/%2").arg(destination.mediaSpaceName, directory).toHtmlEscaped());
        }
        return JobModel::tr("<qt><p style='white-space:pre'>Capture to: %1</p></qt>")
            .arg(lines.join(QStringLiteral("<br/>")));
    }
    default:
        return QVariant();
    }
}

JobModel::JobModel(QObject* parent)
    : QAbstractTableModel(parent)
    , d(new JobModelPrivate(this))
{}

JobModel::~JobModel() = default;

// A row has no children: views that ask a cell for rows would otherwise nest the table in itself.
int JobModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : d->jobs.size();
}

int JobModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant JobModel::data(const QModelIndex& index, int role) const
{
    // Answered before the index is checked, since alignment depends on the column alone.
    if (role == Qt::TextAlignmentRole)
        return int(index.column() == ClipNameColumn ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    if (!index.isValid() || index.row() >= d->jobs.size() || index.column() >= ColumnCount)
        return QVariant();
    const Job& job = *d->jobs.at(index.row());
    const int column = index.column();
    switch (role) {
    // The edit role gives the same text, so an editor opens with the clip name shown.
    case Qt::DisplayRole:
    case Qt::EditRole:
        return d->displayData(job, column);
    case Qt::DecorationRole:
        // A job without a thumbnail name has nothing to fetch: no service call per paint.
        if (column == ThumbnailColumn && !job.jobData().thumbnail().isEmpty())
            return job.thumbnail();
        return QVariant();
    case Qt::ToolTipRole:
        return d->toolTip(job, column);
    case Qt::ForegroundRole:
        return column == StatusColumn ? d->stateColour(job) : QColor(Qt::white);
    // Raw values behind the texts: the progress number, -1 for a job not running, and a real date
    // where the cell shows a localised one. An unscheduled job shows N/A but gives today's date
    // here.
    case Qt::UserRole:
        if (column == StatusColumn)
            return job.isInProgress() ? job.progress() : -1;
        if (column == DateColumn)
            return job.type() == jobTypeScheduled ? job.startDate() : QDate::currentDate();
        return QVariant();
    // The start time that goes with the date from Qt::UserRole.
    case Qt::UserRole + 1:
        if (column == DateColumn)
            return QVariant::fromValue(job.requestedStartTimecode());
        return QVariant();
    default:
        return QVariant();
    }
}

bool JobModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != ClipNameColumn)
        return false;
    // The state is tested again although flags() offers editing only while configuring: the job
    // may have moved on while the editor was open.
    const JobPtr job = jobAt(index);
    if (!job || !job->isConfiguring())
        return false;
    job->setClipName(value.toString());
    emit clipNameChanged(index);
    return true;
}

QVariant JobModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // The spaces belong to the source text that translations are looked up by, so changing the
    // padding loses the translation.
    switch (section) {
    case StatusColumn:
        return tr("  Status  ");
    case ThumbnailColumn:
        return tr(" Thumbnail ");
    case DateColumn:
        return tr("  Date  ");
    case DeviceColumn:
        return tr("  Device  ");
    case ClipNameColumn:
        return tr(" Clip Name ");
    case SourceColumn:
        return tr("  Source  ");
    case RepeatsColumn:
        return tr("  Repeats  ");
    case StartColumn:
        return tr("   Start   ");
    case EndColumn:
        return tr("    End    ");
    case CodecColumn:
        return tr("   Codec   ");
    case MediaSpaceColumn:
        return tr("Media Space");
    case UserColumn:
        return tr("  User  ");
    case RouterColumn:
        return tr(" Router ");
    default:
        return QVariant();
    }
}

QMimeData* JobModel::mimeData(const QModelIndexList& indexes) const
{
    qCDebug(lcQueue) << "mime data:" << indexes;
    // Holding Alt drags the rows as an HTML file, otherwise they go as plain text. The keys are
    // queried from the system at this moment, not taken from the last event handled.
    if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier)) {
        const QString file = exportToHTMLFile(this, indexes, d->title, true);
        // With null Qt's views start no drag, so a failed export ends quietly here. Otherwise the
        // caller takes over the returned data.
        if (file.isEmpty() || !QFileInfo::exists(file))
            return nullptr;
        qCDebug(lcQueue) << "Created a html file:" << file;
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(file)});
        return mime;
    }
    const QString text = exportToText(this, indexes);
    if (text.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setText(text);
    return mime;
}

Qt::ItemFlags JobModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Dropping is not offered here; FileQueueProxyModel adds it for its view.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
    if (index.column() == ClipNameColumn) {
        const JobPtr job = jobAt(index);
        if (job && job->isConfiguring())
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool JobModel::hasJob(const QUuid& id) const
{
    // A null id matches when some listed job has no id yet.
    return d->rowOf(id) >= 0;
}

JobPtr JobModel::job(const QUuid& id) const
{
    const int row = d->rowOf(id);
    return row < 0 ? JobPtr() : d->jobs.at(row);
}

JobPtr JobModel::jobAt(const QModelIndex& index) const
{
    // Only the row counts. The index has to be one of this model's own: one from a proxy must be
    // mapped to the source first, or it names another job.
    if (!index.isValid() || index.row() >= d->jobs.size())
        return JobPtr();
    return d->jobs.at(index.row());
}

QList<JobPtr> JobModel::jobs() const
{
    // A copy, so the caller can add or remove jobs while walking it.
    return d->jobs;
}

bool JobModel::hasConfiguringJob() const
{
    for (const JobPtr& job : d->jobs) {
        if (job->isConfiguring())
            return true;
    }
    return false;
}

void JobModel::setRequiredFields(const QList<RequiredField>& fields)
{
    // Read each time a status text or colour is asked for, so the new fields count from the next
    // paint.
    d->requiredFields = fields;
}

QList<RequiredField> JobModel::requiredFields() const
{
    return d->requiredFields;
}

void JobModel::setTitle(const QString& title)
{
    // Used as the heading of the HTML export in mimeData.
    d->title = title;
}

QString JobModel::title() const
{
    return d->title;
}

void JobModel::addJob(JobPtr job)
{
    qCDebug(lcQueue) << "JobModel::addJob" << bool(job);
    if (!job)
        return;
    // Since a null id matches any job without one, a second job without an id is refused while the
    // first still lacks its own.
    if (hasJob(job->id())) {
        qCWarning(lcQueue) << "JobModel::addJob: already have job" << job->id();
        return;
    }
    d->insertJob(job);
}

void JobModel::addJob(Server* server, QUuid id)
{
    qCDebug(lcQueue) << "JobModel::addJob" << server << id;
    if (hasJob(id)) {
        qCWarning(lcQueue) << "JobModel::addJob: already have job" << id;
        return;
    }
    JobPtr job(new Job);
    job->setServer(server);
    // Fetched off the window's thread; listed once its record came, unless it was listed meanwhile.
    QPointer<JobModel> self(this);
    job->requestSync(id, [self, job](const JobCallEnd& end) {
        // Checked again because two requests for one id can both pass the test above before either
        // is answered; the later answer is then dropped. A failed fetch lists nothing, and the job
        // goes with the callback.
        if (self && end.succeeded && job->hasId() && !self->hasJob(job->id()))
            self->d->insertJob(job);
    });
}

void JobModel::removeJob(Server*, QUuid id)
{
    qCDebug(lcQueue) << "JobModel::removeJob" << id;
    // The id alone decides; the server argument is not looked at. Holding the JobPtr keeps the job
    // alive until the removal has finished.
    const JobPtr found = job(id);
    if (!found) {
        qCWarning(lcQueue) << "JobModel::removeJob: Couldn't find job to remove" << id;
        return;
    }
    d->removeJobRow(found);
    emit jobChanged();
}

} // namespace Ingest

#include "JobModel.moc"
