#pragma once

#include "records/search/SearchResult.h"
#include "search/description/Description.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

namespace Search {

// One object per process through which the asset stores report the searches and listings they run; the
// asset browser and the search page listen. Signals are emitted in the caller's thread, so listeners on
// another thread get them queued.
class ResultsNotifier : public QObject
{
    Q_OBJECT
public:
    // Made on first use (by the main thread, as the page and the browser ask while they are built).
    static ResultsNotifier* instance();

    void notifySearchStarted(const Search::Description& description);
    void notifySearchCompleted(const Search::Description& description, int count);
    // Emits the number of results of the list.
    void notifySearchCompleted(const Search::Description& description, const QList<Search::Result>& results);
    void notifySearchMessage(const QString& message);

signals:
    void searchStarted(const Search::Description& description);
    void searchCompleted(const Search::Description& description, int count);
    void searchMessage(const QString& message);

private:
    ResultsNotifier();
};

} // namespace Search
