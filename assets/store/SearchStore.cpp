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
// A search that met a service that did not answer runs again after this pause, doubled each time up to
// the longest.
constexpr int searchAgainFirstMs = 5000;
constexpr int searchAgainLongestMs = 30000;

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
    bool failedAway = false;
    // A search runs, or waits to run again (searchAgain).
    bool searching = false;
    // Runs the search again while the service does not answer; its pause grows.
    QTimer searchAgain;
    int searchAgainMs = searchAgainFirstMs;
    // The spell of a service that does not answer was logged.
    bool awayLogged = false;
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
    bool takeFailure(QString* reason, bool* away = nullptr)
    {
        const bool wasFailed = failed;
        *reason = failureReason;
        if (away)
            *away = failedAway;
        failed = false;
        failedAway = false;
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
    replaceThread();

    d->searchAgain.setSingleShot(true);
    connect(&d->searchAgain, &QTimer::timeout, this, [this] {
        d->rangeRetried = false;
        d->thread->setUser(Assets::CurrentUser::record());
        d->thread->addSearch(d->searchDescription);
    });
    d->resultsTimer.setSingleShot(true);
    d->matchesTimer.setSingleShot(true);
    connect(&d->resultsTimer, &QTimer::timeout, this, &SearchStore::onAddSomeResults);
    connect(&d->matchesTimer, &QTimer::timeout, this, &SearchStore::onAddSomeMatches);
}

// A stalled request must not hold the window: the thread ends (and deletes its cached set) on its own.
SearchStore::~SearchStore()
{
    d->thread->abandon();
}

void SearchStore::replaceThread()
{
    if (d->thread)
        d->thread->abandon();
    d->thread = new Search::Thread(this);
    connect(d->thread, &Search::Thread::completed, this, &SearchStore::onBasicSearchCompleted);
    connect(d->thread, &Search::Thread::searchCreated, this, &SearchStore::onSearchCreated);
    connect(d->thread, &Search::Thread::rangeRequestCompleted, this, &SearchStore::onRangeRequestCompleted);
    connect(d->thread, &Search::Thread::rangeRequestFailed, this, &SearchStore::onRangeRequestFailed);
    connect(d->thread, &Search::Thread::searchFailed, this, &SearchStore::onSearchFailed);
    d->thread->setPaged(Settings::instance()->value(pagedSearchResultsKey, false).toBool());
}

void SearchStore::setSearching(bool searching)
{
    if (searching == d->searching)
        return;
    d->searching = searching;
    emit searchingChanged(searching);
}

void SearchStore::cancelSearch()
{
    if (!d->searching)
        return;
    d->searchAgain.stop();
    d->searchAgainMs = searchAgainFirstMs;
    d->failed = false;
    d->failedAway = false;
    d->failureReason.clear();
    d->resetRequest();
    replaceThread();
    setSearching(false);
    Search::ResultsNotifier::instance()->notifySearchMessage(tr("Search cancelled"));
}

bool SearchStore::reportFailure()
{
    QString reason;
    bool away = false;
    if (!d->takeFailure(&reason, &away)) {
        d->searchAgainMs = searchAgainFirstMs;
        if (d->awayLogged)
            qCInfo(Assets::lcStore) << "SearchStore: the search service answers again";
        d->awayLogged = false;
        return false;
    }
    Search::ResultsNotifier* notifier = Search::ResultsNotifier::instance();
    if (!away) {
        setSearching(false);
        notifier->notifySearchMessage(tr("Search failed: %1").arg(reason));
        return true;
    }
    if (!d->awayLogged)
        qCWarning(Assets::lcStore).noquote()
            << "SearchStore: the search service is not answering (" << reason << "); searching again until it answers";
    d->awayLogged = true;
    notifier->notifySearchMessage(
        tr("The search service is not answering; the search will run again when it is back."));
    d->searchAgain.start(d->searchAgainMs);
    d->searchAgainMs = qMin(searchAgainLongestMs, d->searchAgainMs * 2);
    setSearching(true);
    return true;
}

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
    d->searchAgain.stop();
    Search::ResultsNotifier::instance()->notifySearchStarted(d->searchDescription);
    setSearching(true);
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
    // A search that waits to run again for a service that does not answer goes on waiting.
    if (d->searchAgain.isActive())
        return;
    Search::ResultsNotifier::instance()->notifySearchStarted(d->searchDescription);
    setSearching(true);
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

void SearchStore::onSearchFailed(const Search::Description&, const QString& reason, bool serviceAway)
{
    d->failed = true;
    d->failedAway = serviceAway;
    d->failureReason = reason;
}

void SearchStore::onBasicSearchCompleted(const Search::Description&)
{
    qCDebug(Assets::lcStore) << "search completed:" << QThread::currentThread();
    const QList<Search::Result> results = d->thread->takeResults();
    Search::ResultsNotifier* notifier = Search::ResultsNotifier::instance();
    if (d->failed && d->failedAway) {
        // The rows shown stay until the search answers again.
        reportFailure();
        return;
    }
    notifier->notifySearchCompleted(d->searchDescription, results);
    if (!reportFailure())
        setSearching(false);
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
    if (d->failed && d->failedAway) {
        // The rows shown stay until the search answers again.
        reportFailure();
        return;
    }
    const bool rangeComing = results != 0 && !cacheId.isNull();
    if (!d->rangeRetried || (!rangeComing && !d->failed)) {
        d->pendingResults.clear();
        clear();
    }
    if (!reportFailure()) {
        Search::ResultsNotifier::instance()->notifySearchMessage(
            tr("%n result(s) found", "%n is number of results (0 or more)", results));
        if (!rangeComing)
            setSearching(false);
    }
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
    if (range.complete)
        setSearching(false);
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
    if (requestId != d->currentRequest.requestId) {
        QString reason;
        d->takeFailure(&reason);
        qCDebug(Assets::lcStore) << "store: failed range request no longer current" << requestId;
        return;
    }
    if (d->failed && d->failedAway) {
        // The set is made again once the service answers.
        d->currentRequest.requestId = QUuid();
        d->currentRequest.cacheId = QUuid();
        reportFailure();
        return;
    }
    QString reason;
    d->takeFailure(&reason);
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
    setSearching(false);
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
