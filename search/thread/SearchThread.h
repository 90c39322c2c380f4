#pragma once

#include "records/search/SearchResult.h"
#include "search/client/RangeRequest.h"
#include "search/description/Description.h"
#include "search/results/ResultPage.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QThread>
#include <QtCore/QUuid>

#include <memory>

namespace Quarn {
class UserData;
}

namespace Search {

// The background worker that runs searches against the search service, so that the blocking calls of
// the search client never run on the owner's thread. Paged mode makes each search a cached result set
// on the server and fetches ranges of it on request; plain mode answers all hits of each search at
// once, sorted by clip id, largest first.
//
// The owner (the search store) calls everything but run() on its own thread. Each payload is appended
// to its completed list before its signal is emitted; take it once per signal.
class Thread : public QThread
{
    Q_OBJECT

public:
    // Idle, in plain mode, with no work.
    explicit Thread(QObject* parent = nullptr);
    // Stops the worker and waits for it: a running request finishes (at most one time-out, retries
    // are cut short), the current cached set is deleted on the server. Untaken results are dropped.
    ~Thread() override;

    // Chosen right after construction, before any work.
    void setPaged(bool paged);
    bool isPaged() const;
    // The user whose name and password every request carries; given by the owner.
    void setUser(const Quarn::UserData& user);

    // Queues the keyword-expanded search, unless an equal one is still waiting, and starts the worker.
    void addSearch(const Description& description);
    // Queues a range request in place of any request still waiting (paged mode only).
    void addRequest(const RangeRequest& request);
    // Gives the worker up without waiting for it, for an owner that goes or cancels: the queued work and
    // the results to come are dropped, no signal comes any more, retries are cut short, and the object
    // deletes itself once the request that runs ends (its cached set is deleted on the server then).
    // The caller must forget it.
    void abandon();

    // The oldest completed result list or page; an empty one, with a warning, when there is none.
    QList<Result> takeResults();
    ResultPage takeRange();

signals:
    // A plain search has finished; its hits are the oldest completed result list.
    void completed(const Search::Description& description);
    // A cached search has been made; a null id when it failed or found nothing.
    void searchCreated(const QUuid& cache_id, int results);
    // The range of the request has been fetched; the page is the oldest completed page.
    void rangeRequestCompleted(const QUuid& request_id);
    void rangeRequestFailed(const QUuid& request_id);
    // A search failed (the service could not be reached, refused it or answered what cannot be read),
    // emitted just before the searchCreated, completed or rangeRequestFailed that reports it, so that
    // the owner can tell a failure from a search without hits and say why a range failed. The reason is
    // in words for the user; serviceAway tells a service that did not answer (no connection, a time-out,
    // busy), which the same search may find back later, from one that answered with a refusal.
    void searchFailed(const Search::Description& description, const QString& reason, bool serviceAway);

protected:
    void run() override;

private:
    class ThreadPrivate;
    class SearchThreadImpl;
    std::unique_ptr<ThreadPrivate> d;
};

} // namespace Search
