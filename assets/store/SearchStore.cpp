#include "assets/store/SearchStore.h"

#include "assets/AssetsLogging.h"
#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "search/results/ResultPage.h"
#include "search/results/ResultsNotifier.h"
#include "search/thread/SearchThread.h"

#include <QtCore/QDebug>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QTimer>

namespace {

const Key pagedSearchResultsKey = registerSettingsKey("mediabrowser/paged-search-results");

// Results turned into rows per event-loop turn, so that a long list does not block the user interface.
constexpr int searchStoreBatchSize = 10;
// The first batch of an accepted range waits this long; every further batch follows at once.
constexpr int searchStoreFirstBatchMs = 10;

} // namespace

class SearchStore::SearchStorePrivate
{
public:
    Search::Thread* thread = nullptr;
    Search::Description searchDescription;
    QList<Search::ResultWithData> pendingResults;
    QList<Search::Result> pendingMatches;
    Search::RangeRequest currentRequest;
    Search::ResultPage lastRange;
    int rowsPerPage = -1;
    Search::Sort requestedSort;
    QUuid mediaSpaceUuid;
    // One timer per kind of batch: a newer reply restarts it instead of starting a second chain.
    QTimer resultsTimer;
    QTimer matchesTimer;
    // The reason the search thread gave just before the signal that reports the failure.
    QString failureReason;
    bool failed = false;
    // A failed range has run the search again since the last accepted range: the next failure is shown.
    bool rangeRetried = false;
    // Plain: the hits of the last run are all entries, and the count of rows they make was reported.
    bool matchesAdded = false;
    int reportedRows = -1;
    // Plain: entries of hits whose asset could not be loaded (a clip deleted since it was indexed).
    QSet<AssetEntry*> leftOut;

    void resetRequest()
    {
        currentRequest = Search::RangeRequest();
        currentRequest.count = -1;
    }

    // The failure reported just before, taken once; empty when the search did not fail.
    bool takeFailure(QString* reason)
    {
        const bool wasFailed = failed;
        *reason = failureReason;
        failed = false;
        failureReason.clear();
        return wasFailed;
    }

    void sendRequest()
    {
        currentRequest.requestId = QUuid::createUuid();
        currentRequest.sort = requestedSort;
        thread->addRequest(currentRequest);
    }
};

SearchStore::SearchStore(QObject* parent)
    : AssetDataStore(parent)
    , d(new SearchStorePrivate)
{
    d->resetRequest();
    d->thread = new Search::Thread(this);
    connect(d->thread, &Search::Thread::completed, this, &SearchStore::onBasicSearchCompleted);
    connect(d->thread, &Search::Thread::searchCreated, this, &SearchStore::onSearchCreated);
    connect(d->thread, &Search::Thread::rangeRequestCompleted, this, &SearchStore::onRangeRequestCompleted);
    connect(d->thread, &Search::Thread::rangeRequestFailed, this, &SearchStore::onRangeRequestFailed);
    connect(d->thread, &Search::Thread::searchFailed, this, &SearchStore::onSearchFailed);
    d->thread->setPaged(Settings::instance()->value(pagedSearchResultsKey, false).toBool());

    d->resultsTimer.setSingleShot(true);
    d->matchesTimer.setSingleShot(true);
    connect(&d->resultsTimer, &QTimer::timeout, this, &SearchStore::onAddSomeResults);
    connect(&d->matchesTimer, &QTimer::timeout, this, &SearchStore::onAddSomeMatches);
}

// The thread is a child: QObject's destructor stops it (and deletes its cached set) after ours.
SearchStore::~SearchStore() = default;

void SearchStore::setDescription(const Search::Description& description)
{
    d->searchDescription = description;
    d->mediaSpaceUuid = QUuid();
    const QList<Search::Filter> spaces = description.root.filtersOf(Search::MEDIA_SPACES_UUIDS);
    if (!spaces.isEmpty()) {
        const QStringList uuids = spaces.first().value.toStringList();
        if (!uuids.isEmpty())
            d->mediaSpaceUuid = QUuid(uuids.first());
    }
}

Search::Description SearchStore::description() const
{
    return d->searchDescription;
}

void SearchStore::init()
{
    clear();
    d->leftOut.clear();
    d->resetRequest();
    d->lastRange = Search::ResultPage();
    d->rangeRetried = false;
    Search::ResultsNotifier::instance()->notifySearchStarted(d->searchDescription);
    d->thread->setUser(Assets::CurrentUser::record());
    d->thread->addSearch(d->searchDescription);
}

void SearchStore::refresh()
{
    // Plain, the rows of hits the run finds again lose the mark; the rest go once its hits are in.
    if (!d->thread->isPaged())
        markAllStale();
    d->rangeRetried = false;
    d->lastRange = Search::ResultPage();
    Search::ResultsNotifier::instance()->notifySearchStarted(d->searchDescription);
    d->thread->setUser(Assets::CurrentUser::record());
    d->thread->addSearch(d->searchDescription);
}

void SearchStore::setPageSize(int rows)
{
    d->rowsPerPage = rows;
}

int SearchStore::pageSize() const
{
    return d->rowsPerPage;
}

int SearchStore::pageCount() const
{
    if (d->rowsPerPage <= 0)
        return 0;
    return d->lastRange.total / d->rowsPerPage + (d->lastRange.total % d->rowsPerPage ? 1 : 0);
}

bool SearchStore::setCurrentPage(int page)
{
    qCDebug(Assets::lcStore) << "SearchStore::setCurrentPage" << page;
    d->currentRequest.start = qMax(0, page) * qMax(0, d->rowsPerPage);
    d->currentRequest.cacheId = d->lastRange.cacheId;
    d->currentRequest.count = d->rowsPerPage;
    d->sendRequest();
    return true;
}

int SearchStore::currentPage() const
{
    if (d->rowsPerPage <= 0)
        return 0;
    return d->lastRange.start / d->rowsPerPage;
}

void SearchStore::setSorting(const Search::Sort& sort)
{
    qCDebug(Assets::lcStore) << "setSorting" << fieldsString(sort.fixedField) << sort.customFieldName << sort.order;
    d->requestedSort = sort;
    if (sort == d->currentRequest.sort || d->lastRange.cacheId.isNull() || d->lastRange.total <= d->lastRange.range)
        return;
    d->currentRequest.cacheId = d->lastRange.cacheId;
    d->currentRequest.count = d->rowsPerPage;
    d->sendRequest();
}

QUuid SearchStore::searchId() const
{
    return d->mediaSpaceUuid;
}

void SearchStore::onSearchFailed(const Search::Description&, const QString& reason)
{
    d->failed = true;
    d->failureReason = reason;
}

void SearchStore::onBasicSearchCompleted(const Search::Description&)
{
    qCDebug(Assets::lcStore) << "search completed:" << QThread::currentThread();
    const QList<Search::Result> results = d->thread->takeResults();
    Search::ResultsNotifier* notifier = Search::ResultsNotifier::instance();
    notifier->notifySearchCompleted(d->searchDescription, results);
    QString reason;
    if (d->takeFailure(&reason))
        notifier->notifySearchMessage(tr("Search failed: %1").arg(reason));
    d->pendingMatches = results;
    d->matchesAdded = false;
    d->reportedRows = results.size();
    d->matchesTimer.start(0);
}

void SearchStore::onSearchCreated(const QUuid& cacheId, int results)
{
    // A set made again after a failed range keeps the rows shown until a range replaces them, or when
    // making it failed too; one that finds nothing has no range to come, so its rows go now. A range
    // still being turned into rows is of the set replaced.
    const bool rangeComing = results != 0 && !cacheId.isNull();
    if (!d->rangeRetried || (!rangeComing && !d->failed)) {
        d->pendingResults.clear();
        clear();
    }
    QString reason;
    if (d->takeFailure(&reason))
        Search::ResultsNotifier::instance()->notifySearchMessage(tr("Search failed: %1").arg(reason));
    else
        Search::ResultsNotifier::instance()->notifySearchMessage(
            tr("%n result(s) found", "%n is number of results (0 or more)", results));
    if (!rangeComing)
        return;
    d->currentRequest.cacheId = cacheId;
    d->currentRequest.count = d->rowsPerPage;
    d->sendRequest();
}

void SearchStore::onRangeRequestCompleted(const QUuid& requestId)
{
    Search::ResultPage range = d->thread->takeRange();
    qCDebug(Assets::lcStore) << "store: range request completed"
                             << " complete set:" << range.complete << " results:     " << range.start << range.range
                             << "of" << range.total << " results:     " << range.results.size();
    if (requestId != d->currentRequest.requestId)
        return;
    d->lastRange = range;
    d->rangeRetried = false;
    clear();
    if (!range.complete) {
        qCDebug(Assets::lcStore) << "not complete yet, keep asking...";
        d->sendRequest();
    }
    Search::ResultsNotifier::instance()->notifySearchMessage(tr("Showing %1-%2 of %3 results")
                                                                 .arg(range.start + 1)
                                                                 .arg(range.start + range.results.size())
                                                                 .arg(range.total));
    emit pageChanged(currentPage());
    d->pendingResults = range.results;
    d->lastRange.results.clear();
    d->resultsTimer.start(searchStoreFirstBatchMs);
}

void SearchStore::onRangeRequestFailed(const QUuid& requestId)
{
    QString reason;
    d->takeFailure(&reason);
    if (requestId != d->currentRequest.requestId) {
        qCDebug(Assets::lcStore) << "store: failed range request no longer current" << requestId;
        return;
    }
    if (!d->rangeRetried) {
        // The cached set may have expired on the service: make it again, once.
        qCWarning(Assets::lcStore) << "SearchStore::onRangeRequestFailed: range request failed, searching again:"
                                   << reason;
        d->rangeRetried = true;
        d->currentRequest.requestId = QUuid();
        d->currentRequest.cacheId = QUuid();
        d->lastRange = Search::ResultPage();
        Search::ResultsNotifier::instance()->notifySearchStarted(d->searchDescription);
        d->thread->addSearch(d->searchDescription);
        return;
    }
    qCWarning(Assets::lcStore) << "SearchStore::onRangeRequestFailed: range request failed again:" << reason;
    d->currentRequest.requestId = QUuid();
    Search::ResultsNotifier::instance()->notifySearchMessage(tr("Search failed: %1").arg(reason));
}

void SearchStore::onAddSomeResults()
{
    if (d->pendingResults.isEmpty())
        return;
    const int batch = qMin(searchStoreBatchSize, d->pendingResults.size());
    const QList<Search::ResultWithData> results = d->pendingResults.mid(0, batch);
    d->pendingResults.erase(d->pendingResults.begin(), d->pendingResults.begin() + batch);
    for (const Search::ResultWithData& result : results) {
        AssetEntry* entry = nullptr;
        if (result.clipID != -1) {
            const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(result.clip);
            if (result.logEntryID != -1)
                entry = new AssetEntry(clip, result.logEntryID, result.name, result.in, result.out, result.comment,
                                       result.thumbnail);
            else if (result.markerID != -1)
                entry = new AssetEntry(clip, result.markerID, result.name, result.in, result.color);
            else
                entry = new AssetEntry(clip);
        } else if (result.sequenceID != -1) {
            qCDebug(Assets::lcStore) << "sequence:" << result.sequenceID;
            entry = new AssetEntry(Quarn::Sequence::sequenceForId(result.sequence.databaseEntryID(), 0),
                                   result.projectID);
        } else if (result.imageID != -1) {
            qCDebug(Assets::lcStore) << "image:" << result.imageID;
            entry = new AssetEntry(Quarn::Image::imageFromData(result.image));
        } else if (result.fileID != -1) {
            qCDebug(Assets::lcStore) << "file:" << result.fileID;
            entry = new AssetEntry(Quarn::File::fileFromData(result.file));
        }
        if (entry)
            addEntry(entry);
    }
    d->resultsTimer.start(0);
}

void SearchStore::entryLeftOut(AssetEntry* entry)
{
    if (d->thread->isPaged() || d->leftOut.contains(entry))
        return;
    d->leftOut.insert(entry);
    if (d->matchesAdded)
        reportRowCount();
}

void SearchStore::entryInserted(AssetEntry* entry)
{
    // An asset loaded after all: its entry is a row.
    if (d->leftOut.remove(entry) && d->matchesAdded)
        reportRowCount();
}

void SearchStore::rowLeft()
{
    // A deleted asset's row went: the count said follows it.
    if (!d->thread->isPaged() && d->matchesAdded)
        reportRowCount();
}

void SearchStore::reportRowCount()
{
    // The count the notifier gave is of hits; a hit whose asset is gone makes no row.
    const int rows = count() + pendingCount() - int(d->leftOut.size());
    if (rows == d->reportedRows)
        return;
    d->reportedRows = rows;
    Search::ResultsNotifier::instance()->notifySearchMessage(
        tr("%n result(s) found", "%n is number of results (0 or more)", rows));
}

void SearchStore::onAddSomeMatches()
{
    if (d->pendingMatches.isEmpty()) {
        if (d->matchesAdded)
            return;
        d->matchesAdded = true;
        // Stale entries are deleted: their addresses may come back for new entries.
        for (auto it = d->leftOut.begin(); it != d->leftOut.end();)
            it = (*it)->staleMark ? d->leftOut.erase(it) : ++it;
        removeStaleEntries();
        reportRowCount();
        return;
    }
    const int batch = qMin(searchStoreBatchSize, d->pendingMatches.size());
    const QList<Search::Result> matches = d->pendingMatches.mid(0, batch);
    d->pendingMatches.erase(d->pendingMatches.begin(), d->pendingMatches.begin() + batch);
    // Several hits of one clip (its log entries and markers) ask for its generation once.
    QSet<int> generated;
    for (const Search::Result& match : matches) {
        AssetEntry* entry = nullptr;
        if (match.clipID != -1) {
            const Quarn::ClipPtr clip = Quarn::Clip::clipForId(match.clipID, Quarn::Load::Queued);
            if (!generated.contains(match.clipID)) {
                generated.insert(match.clipID);
                clip->requestGenerate(false);
            }
            entry = new AssetEntry(clip, match.logEntryID, match.markerID);
        } else if (match.sequenceID != -1) {
            qCDebug(Assets::lcStore) << "sequence:" << match.sequenceID;
            entry = new AssetEntry(Quarn::Sequence::sequenceForId(match.sequenceID, 0), match.projectID);
        } else if (match.imageID != -1) {
            qCDebug(Assets::lcStore) << "image:" << match.imageID;
            const Quarn::ImagePtr image = Quarn::Image::imageForId(match.imageID, Quarn::Load::Queued);
            image->requestGenerate(false);
            entry = new AssetEntry(image);
        } else if (match.fileID != -1) {
            qCDebug(Assets::lcStore) << "file:" << match.fileID;
            const Quarn::FilePtr file = Quarn::File::fileForId(match.fileID, Quarn::Load::Queued);
            file->requestGenerate(false);
            entry = new AssetEntry(file);
        }
        if (entry)
            addEntry(entry);
    }
    d->matchesTimer.start(0);
}
