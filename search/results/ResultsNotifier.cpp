/*
 * Turns plain calls into Qt signals on one process-wide object, so code that runs searches needs
 * no pointer to whoever listens.
 */
#include "search/results/ResultsNotifier.h"

namespace Search {

ResultsNotifier* ResultsNotifier::instance()
{
    static ResultsNotifier notifier;
    return &notifier;
}

ResultsNotifier::ResultsNotifier()
{
    // Runs in the constructor, hence once and before any signal of this object can be emitted.
    registerSearchMetaTypes();
}

void ResultsNotifier::notifySearchStarted(const Search::Description& description)
{
    emit searchStarted(description);
}

void ResultsNotifier::notifySearchCompleted(const Search::Description& description, int count)
{
    emit searchCompleted(description, count);
}

void ResultsNotifier::notifySearchCompleted(const Search::Description& description,
                                            const QList<Search::Result>& results)
{
    emit searchCompleted(description, results.size());
}

void ResultsNotifier::notifySearchMessage(const QString& message)
{
    emit searchMessage(message);
}

} // namespace Search
