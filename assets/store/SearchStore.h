#pragma once

#include "assets/store/AssetDataStore.h"
#include "search/description/Description.h"

#include <QtCore/QUuid>

#include <memory>

// The rows of one search: the hits of its description, turned into entries ten per event-loop turn
// with the live assets of the register. Paged (the setting "mediabrowser/paged-search-results") keeps a
// cached result set on the search service and shows one range of it at a time; plain appends every hit
// of each run. Reports its searches through Search::ResultsNotifier. Main thread.
class SearchStore : public AssetDataStore
{
    Q_OBJECT

public:
    explicit SearchStore(QObject* parent = nullptr);
    ~SearchStore() override;

    // Called once, before init. A top-level filter on MEDIA_SPACES_UUIDS names the media space the
    // rows belong to (searchId).
    void setDescription(const Search::Description& description);
    Search::Description description() const;

    // Empties the rows and starts the search from scratch.
    void init() override;
    // Runs the search again, keeping the rows it finds again; plain, the others go once its hits are in.
    void refresh() override;
    bool isPaged() const override { return true; }
    void setPageSize(int rows) override;
    int pageSize() const override;
    int pageCount() const override;
    // Asks for the page (not compared with the page count); true.
    bool setCurrentPage(int page) override;
    int currentPage() const override;
    // A new range is fetched only when the service must sort: the order changed and the set does not
    // fit in the range shown. Otherwise the view sorts what it holds.
    void setSorting(const Search::Sort& sort) override;
    QUuid searchId() const override;
    // Stops the search that runs without waiting for its answer, and the runs again of one that met a
    // service that did not answer: "Search cancelled".
    void cancelSearch() override;

protected:
    void entryInserted(AssetEntry* entry) override;
    void entryLeftOut(AssetEntry* entry) override;
    void rowLeft() override;

private slots:
    void onBasicSearchCompleted(const Search::Description& description);
    void onSearchCreated(const QUuid& cacheId, int results);
    void onRangeRequestCompleted(const QUuid& requestId);
    void onRangeRequestFailed(const QUuid& requestId);
    void onSearchFailed(const Search::Description& description, const QString& reason, bool serviceAway);
    void onAddSomeResults();
    void onAddSomeMatches();

private:
    // Tells a failure taken just before: a service that did not answer is said in words and the search
    // runs again by itself after a growing pause; another failure is said with its reason. True when there
    // was a failure.
    bool reportFailure();
    // Gives the search thread up (it ends in the background) and makes a new one.
    void replaceThread();
    void setSearching(bool searching);
    // Plain: tells the notifier the number of rows the hits make when it differs from the last told.
    void reportRowCount();

    class SearchStorePrivate;
    std::unique_ptr<SearchStorePrivate> d;
};
