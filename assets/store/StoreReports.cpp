/*
 * Passes the fill reports of stores without a search on to the shared results notifier, and
 * decides which files a listing shows.
 */
#include "assets/store/StoreReports.h"

#include "core/filetype/FileType.h"
#include "search/description/Description.h"
#include "search/results/ResultsNotifier.h"

#include <QtCore/QFileInfo>

namespace Assets {

void reportStoreStarted()
{
    Search::ResultsNotifier::instance()->notifySearchStarted(Search::Description());
}

void reportStoreRows(int rows)
{
    Search::ResultsNotifier::instance()->notifySearchCompleted(Search::Description(), rows);
}

bool isListedMediaFile(const QFileInfo& file)
{
    if (FileType::isMediaFile(file))
        return true;
    // A suffix that is not a media one settles it without the content being looked at.
    return file.suffix().isEmpty() && !fileTypeFromContent(file).isNull();
}

} // namespace Assets
