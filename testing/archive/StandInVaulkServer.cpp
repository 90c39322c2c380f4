/*
 * Plays an archive server over RPC and carries out restore jobs by really copying files. A client
 * creates a job, fills it with an update and starts it; answer() handles these requests on the
 * shared job list and gives each started job a worker thread that runs runRestore. The worker
 * works on copies of the job and settings, writes states back by job id and reports through
 * signals. Job list, settings and request records are shared under one mutex, while an abort flag
 * and a count of running restores link the workers to stopRestores and waitForRestores.
 */
#include "testing/archive/StandInVaulkServer.h"

#include "records/stream/StreamLists.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutexLocker>

#include <chrono>

namespace Testing {

StandInVaulkServer::StandInVaulkServer()
    : StandInRpcPlayer(QStringLiteral("VaulkServer"))
{}

StandInVaulkServer::~StandInVaulkServer()
{
    // Workers use this object's members and send signals through it, so they are joined before the
    // server stops and the members go. A std::thread destroyed while still joinable would end the
    // process.
    stopRestores();
    stop();
}

namespace {

// A location the stand-in restores into: relative and never climbing out of the media space.
bool standInLocationInside(const QString& location)
{
    QString path = location;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return !path.startsWith(QLatin1Char('/')) && !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

} // namespace

// Takes no lock itself; runRestore calls it with the mutex held. The pointer goes into m_jobs and
// is good only until that list changes, so the worker looks the job up again for each write
// instead of keeping it.
Vaulk::RestoreJob* StandInVaulkServer::storedJob(int id)
{
    for (Vaulk::RestoreJob& job : m_jobs)
        if (job.id == id)
            return &job;
    return nullptr;
}

StandInRpcAnswer StandInVaulkServer::answer(const StandInRpcCall& call, QDataStream& in)
{
    switch (call.method) {
    case MethodVersion:
        return StandInRpcAnswer::ok(streamed(m_interfaceVersion));
    case MethodBuild:
        return StandInRpcAnswer::ok(streamed(QStringLiteral("20231201.120000.standin-vaulk")));
    case MethodRelease:
        return StandInRpcAnswer::ok(streamed(Version(2023, 1)));
    case MethodLogin: {
        QString name;
        in >> name;
        m_logins.append(name);
        return StandInRpcAnswer::ok();
    }
    case MethodCreateRestoreJob: {
        const int id = m_nextJobId;
        // A next id of -1 switches creation off: the client gets -1 and no job is stored.
        // Otherwise with a next id of 7 the answer is 7 and the following job gets 8.
        if (m_nextJobId != -1) {
            ++m_nextJobId;
            Vaulk::RestoreJob job;
            job.id = id;
            job.state = JobConfiguring;
            m_jobs.append(job);
        }
        return StandInRpcAnswer::ok(streamed(qint32(id)));
    }
    case MethodUpdateRestoreJob: {
        Vaulk::RestoreJob job;
        in >> job;
        if (in.status() != QDataStream::Ok)
            return notPlayed(call);
        // Recorded before the checks below, so updatedJobs also lists updates that were refused,
        // with the fields as the client sent them.
        m_updated.append(job);
        Vaulk::RestoreJob* stored = storedJob(job.id);
        // A job that is queued or being copied can't be changed. One that is complete or failed
        // can, and goes back to JobConfiguring whatever state the client sent.
        const bool running = stored && (stored->state == JobConfigured || stored->state == JobInProgress);
        if (!stored || running)
            return StandInRpcAnswer::ok(streamed(false));
        job.state = JobConfiguring;
        job.password.clear();
        *stored = job;
        return StandInRpcAnswer::ok(streamed(true));
    }
    case MethodStartRestoreJob: {
        qint32 id = -1;
        in >> id;
        Vaulk::RestoreJob* stored = storedJob(id);
        if (!stored || stored->state == JobConfigured || stored->state == JobInProgress)
            return StandInRpcAnswer::ok(streamed(false));
        // Set before the thread exists, so a second start of the same job is refused at once. The
        // count also goes up here and not in the worker, so a waitForRestores right after the
        // answer already sees the restore.
        stored->state = JobConfigured;
        ++m_running;
        m_workers.emplace_back([this, id] { runRestore(id); });
        return StandInRpcAnswer::ok(streamed(true));
    }
    case MethodRemoveRestoreJob: {
        qint32 id = -1;
        in >> id;
        const int before = m_jobs.size();
        // A running job can be removed too: its worker goes on with its own copy, still sends its
        // signals, and its state updates find no job and do nothing.
        m_jobs.erase(
            std::remove_if(m_jobs.begin(), m_jobs.end(), [id](const Vaulk::RestoreJob& job) { return job.id == id; }),
            m_jobs.end());
        return StandInRpcAnswer::ok(streamed(m_jobs.size() != before));
    }
    case MethodRestoreJobs:
        return StandInRpcAnswer::ok(streamed(m_jobs));
    case MethodEnabled:
        return StandInRpcAnswer::ok(streamed(m_enabled));
    case MethodDeleteBackups: {
        QList<Vaulk::BackupDetail> details;
        Records::StreamLists::read(in, details);
        if (in.status() != QDataStream::Ok)
            return notPlayed(call);
        // Nothing is deleted: the request is kept as one entry per call and the answer is whatever
        // setDeleteBackupsAnswer chose.
        m_deletedBackups.append(details);
        return StandInRpcAnswer::ok(streamed(m_deleteBackupsAnswer));
    }
    case MethodBackupRaids:
        return StandInRpcAnswer::ok(streamed(m_raids));
    case MethodBackupTapeServers:
        return StandInRpcAnswer::ok(streamed(m_tapeServers));
    default:
        return notPlayed(call);
    }
}

// Runs on a worker thread. The mutex is held just for short reads and writes of shared state,
// never while copying, sending signals or calling the handler, so requests can be answered during
// a restore.
void StandInVaulkServer::runRestore(int jobId)
{
    Vaulk::RestoreJob job;
    QHash<QPair<int, int>, QString> archived;
    QString spaceFolder;
    int delayMs = 0;
    std::function<QString(const RestoredFile&)> registerFile;
    {
        QMutexLocker locker(&lock);
        Vaulk::RestoreJob* stored = storedJob(jobId);
        if (stored) {
            stored->state = JobInProgress;
            stored->errorMessages.clear();
            job = *stored;
        }
        // Settings are copied once per job; changing them during a restore affects jobs whose
        // workers begin later.
        archived = m_archived;
        spaceFolder = m_spaceFolders.value(job.restoreTarget);
        delayMs = m_chunkDelayMs;
        registerFile = m_restoredFileHandler;
    }
    const auto setItemState = [&](int index, JobState state, int progress) {
        QMutexLocker locker(&lock);
        // The list may have been replaced or the job removed since the start, hence both the
        // lookup and the index check.
        if (Vaulk::RestoreJob* stored = storedJob(jobId); stored && index < stored->items.size()) {
            stored->items[index].state = state;
            stored->items[index].progress = progress;
        }
    };
    sendSignal(SignalRestoreStarted, streamed(qint32(jobId)));
    QStringList errors;
    // Paced restores (a chunk delay) copy in tenths and send each notice as it happens, so that a test
    // can stop the server mid-file; otherwise a file is copied whole, as cp does, and its notices go
    // out together in one write.
    const bool paced = delayMs > 0;
    QList<QPair<qint32, QByteArray>> pending;
    for (int i = 0; i < job.items.size() && !m_abort; ++i) {
        const Vaulk::RestoreItem& item = job.items.at(i);
        // State and progress notices share one layout: job id, item id, value.
        const auto itemSignal = [&](qint32 number, qint32 value) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint32(jobId) << item.id << value;
            pending.append({number, bytes});
            if (paced) {
                sendSignals(pending);
                pending.clear();
            }
        };
        setItemState(i, JobInProgress, 0);
        itemSignal(SignalItemStateChanged, JobInProgress);
        // The first id of 1 or more wins, in the order clip, image, file: clip 0, image 5, file 7
        // looks up image 5. With no such id the key stays (-1, -1).
        QPair<int, int> key(-1, -1);
        if (item.clipId >= 1)
            key = {int(ItemKind::Clip), item.clipId};
        else if (item.imageId >= 1)
            key = {int(ItemKind::Image), item.imageId};
        else if (item.fileId >= 1)
            key = {int(ItemKind::File), item.fileId};
        const QString source = archived.value(key);
        QString error;
        QFile in(source);
        if (source.isEmpty() || !in.open(QIODevice::ReadOnly))
            error = QStringLiteral("%1: no archived copy").arg(item.name);
        else if (spaceFolder.isEmpty())
            error = QStringLiteral("%1: unknown media space \"%2\"").arg(item.name, job.restoreTarget);
        else if (!standInLocationInside(job.restoreLocation))
            error = QStringLiteral("%1: the location leaves the media space").arg(item.name);
        if (error.isEmpty()) {
            const QString folder = QDir(spaceFolder).filePath(job.restoreLocation);
            const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
            RestoredFile restored;
            restored.kind = ItemKind(key.first);
            restored.id = key.second;
            restored.mediaSpace = job.restoreTarget;
            restored.relativePath
                = QDir::cleanPath(job.restoreLocation + QLatin1Char('/') + QFileInfo(source).fileName());
            restored.path = target;
            QDir().mkpath(folder);
            // The copy grows under a ".part" name, so a restore aborted midway leaves an existing
            // target as it was.
            QFile out(target + QStringLiteral(".part"));
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                error = QStringLiteral("%1: cannot write %2").arg(item.name, target);
            } else {
                const qint64 size = in.size();
                if (!paced) {
                    const QByteArray bytes = in.readAll();
                    if (out.write(bytes) != bytes.size() || !out.flush())
                        error = QStringLiteral("%1: cannot write %2").arg(item.name, target);
                }
                for (int tenth = 1; tenth <= 10 && error.isEmpty(); ++tenth) {
                    if (paced) {
                        // Multiplying before dividing makes the last step end exactly at the file
                        // size. For 25 bytes the ends are 2, 5, 7 and so on up to 25; below 10
                        // bytes some steps copy nothing.
                        const qint64 end = size * tenth / 10;
                        const QByteArray bytes = in.read(end - in.pos());
                        if (out.write(bytes) != bytes.size()) {
                            error = QStringLiteral("%1: cannot write %2").arg(item.name, target);
                            break;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                    }
                    // An abort returns without a completion signal and leaves the job in
                    // JobInProgress and m_running counted; stopRestores resets the count, and kill
                    // marks the job failed.
                    if (m_abort)
                        return;
                    setItemState(i, JobInProgress, tenth * 10);
                    itemSignal(SignalItemProgressChanged, tenth * 10);
                }
                out.close();
                if (error.isEmpty()) {
                    // QFile::rename does not overwrite, so an older file of that name has to go
                    // first.
                    QFile::remove(target);
                    if (!QFile::rename(out.fileName(), target))
                        error = QStringLiteral("%1: cannot write %2").arg(item.name, target);
                }
                // Called once the file has its final name. A non-empty return is the reason for
                // refusal: the item then fails, though the file stays on disk.
                if (error.isEmpty() && registerFile) {
                    const QString refused = registerFile(restored);
                    if (!refused.isEmpty())
                        error = QStringLiteral("%1: %2").arg(item.name, refused);
                }
            }
        }
        if (m_abort)
            return;
        // A failed item doesn't stop the job. With the second of three items missing, the first
        // and third are still restored, and the job ends as JobFailed with one message.
        if (!error.isEmpty())
            errors << error;
        setItemState(i, error.isEmpty() ? JobComplete : JobFailed, error.isEmpty() ? 100 : 0);
        itemSignal(SignalItemStateChanged, error.isEmpty() ? JobComplete : JobFailed);
        sendSignals(pending);
        pending.clear();
    }
    if (m_abort)
        return;
    {
        // The final state is stored before the completion signal, so a client that asks for the
        // jobs on receiving it sees the result.
        QMutexLocker locker(&lock);
        if (Vaulk::RestoreJob* stored = storedJob(jobId)) {
            stored->state = errors.isEmpty() ? JobComplete : JobFailed;
            stored->errorMessages = errors;
        }
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(jobId) << !errors.isEmpty() << errors;
    sendSignal(SignalRestoreCompleted, bytes);
    // Counted down after the signal is sent, so a finished wait means the completion notice has
    // already been handed over.
    --m_running;
}

// Ends all restores early and waits for their threads; a paced worker notices the flag after its
// current delay.
void StandInVaulkServer::stopRestores()
{
    m_abort = true;
    std::vector<std::thread> workers;
    {
        // The threads are moved out under the lock but joined without it, since a worker may need
        // the same mutex to store a state before it can end.
        QMutexLocker locker(&lock);
        workers.swap(m_workers);
    }
    for (std::thread& worker : workers)
        worker.join();
    // Cleared after the last join, so that jobs started later can run.
    m_abort = false;
    m_running = 0;
}

// Ends the server as a crash would look to its clients: unfinished jobs send no completion signal
// and are marked failed afterwards. The workers are gone by then, so none can overwrite the marks.
void StandInVaulkServer::kill()
{
    stopRestores();
    stop();
    QMutexLocker locker(&lock);
    failRunningJobs();
}

// The caller holds the mutex. Items already complete keep their state: complete, in progress,
// configuring becomes complete, failed, failed.
void StandInVaulkServer::failRunningJobs()
{
    for (Vaulk::RestoreJob& job : m_jobs) {
        if (job.state != JobConfigured && job.state != JobInProgress)
            continue;
        for (Vaulk::RestoreItem& item : job.items)
            if (item.state != JobComplete)
                item.state = JobFailed;
        job.state = JobFailed;
        job.errorMessages = QStringList{QStringLiteral("restore interrupted")};
    }
}

// Takes over the jobs of an earlier server. No worker here belongs to them, so those that were
// queued or running are marked failed instead of staying in progress for good.
void StandInVaulkServer::takeBackJobs(const QList<Vaulk::RestoreJob>& jobs, int nextJobId)
{
    QMutexLocker locker(&lock);
    m_jobs = jobs;
    m_nextJobId = nextJobId;
    failRunningJobs();
}

// Polls without the mutex, so workers can go on. True means that no restore is counted as running,
// not that the jobs succeeded; their states tell that.
bool StandInVaulkServer::waitForRestores(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_running > 0) {
        if (clock.elapsed() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A second path for the same kind and id replaces the first. The restored file takes its name from
// this path.
void StandInVaulkServer::setArchivedFile(ItemKind kind, int id, const QString& path)
{
    QMutexLocker locker(&lock);
    m_archived.insert({int(kind), id}, path);
}

// The name is matched exactly against a job's restoreTarget; items of a job with an unknown name
// fail.
void StandInVaulkServer::setMediaSpaceFolder(const QString& name, const QString& folder)
{
    QMutexLocker locker(&lock);
    m_spaceFolders.insert(name, folder);
}

void StandInVaulkServer::setRestoredFileHandler(const std::function<QString(const RestoredFile&)>& handler)
{
    QMutexLocker locker(&lock);
    m_restoredFileHandler = handler;
}

// Zero or less copies each file in one go. Above that the delay applies ten times per file, so 100
// makes each take at least about a second.
void StandInVaulkServer::setChunkDelayMs(int delayMs)
{
    QMutexLocker locker(&lock);
    m_chunkDelayMs = delayMs;
}

QList<Vaulk::RestoreJob> StandInVaulkServer::restoreJobs() const
{
    QMutexLocker locker(&lock);
    return m_jobs;
}

void StandInVaulkServer::setInterfaceVersion(const Version& version)
{
    QMutexLocker locker(&lock);
    m_interfaceVersion = version;
}

void StandInVaulkServer::setEnabled(bool enabled)
{
    QMutexLocker locker(&lock);
    m_enabled = enabled;
}

void StandInVaulkServer::setNextJobId(int id)
{
    QMutexLocker locker(&lock);
    m_nextJobId = id;
}

int StandInVaulkServer::nextJobId() const
{
    QMutexLocker locker(&lock);
    return m_nextJobId;
}

// Keeps the given states as they are, unlike takeBackJobs, so a job set as in progress stays so
// and refuses start and update.
void StandInVaulkServer::setRestoreJobs(const QList<Vaulk::RestoreJob>& jobs)
{
    QMutexLocker locker(&lock);
    m_jobs = jobs;
}

void StandInVaulkServer::setBackupRaids(const QList<Vaulk::BackupRaid>& raids)
{
    QMutexLocker locker(&lock);
    m_raids = raids;
}

void StandInVaulkServer::setBackupTapeServers(const QList<Vaulk::BackupTapeServer>& servers)
{
    QMutexLocker locker(&lock);
    m_tapeServers = servers;
}

void StandInVaulkServer::setDeleteBackupsAnswer(bool answer)
{
    QMutexLocker locker(&lock);
    m_deleteBackupsAnswer = answer;
}

QList<QList<Vaulk::BackupDetail>> StandInVaulkServer::deletedBackups() const
{
    QMutexLocker locker(&lock);
    return m_deletedBackups;
}

QStringList StandInVaulkServer::logins() const
{
    QMutexLocker locker(&lock);
    return m_logins;
}

QList<Vaulk::RestoreJob> StandInVaulkServer::updatedJobs() const
{
    QMutexLocker locker(&lock);
    return m_updated;
}

} // namespace Testing
