/*
 * Writes and reads the ids of a search hit through a table that pairs each key with a pointer to
 * its member, so both directions share one spelling of the keys. isValid keeps a separate list of
 * ids, so a new id needs a decision there as well as a row in the table.
 */
#include "records/search/SearchResult.h"

#include <QtCore/QVariantMap>

namespace Search {

namespace {

// The ids in the order of their keys; the reader leaves out the last.
struct ResultKey
{
    const char* key;
    int Result::*id;
};

const ResultKey resultKeys[] = {
    {"clip_id", &Result::clipID},
    {"capture_id", &Result::captureID},
    {"log_entry_id", &Result::logEntryID},
    {"marker_id", &Result::markerID},
    {"sequence_id", &Result::sequenceID},
    {"project_id", &Result::projectID},
    {"image_id", &Result::imageID},
    {"file_id", &Result::fileID},
    {"project_entry_id", &Result::projectEntryID},
    {"project_clip_id", &Result::projectClipID},
    {"media_space_id", &Result::mediaSpaceID},
    {"sequence_marker_id", &Result::sequenceMarkerID},
};

} // namespace

Result::~Result() = default;

bool Result::isValid() const
{
    // The test is above 0, while toJSON leaves out only -1. With clipID 0 and projectID 5, both
    // ids are written, yet the result is not valid.
    for (int id :
         {clipID, captureID, logEntryID, markerID, sequenceID, imageID, fileID, projectEntryID, mediaSpaceID}) {
        if (id > 0)
            return true;
    }
    return false;
}

QVariant Result::toJSON() const
{
    QVariantMap map;
    for (const ResultKey& key : resultKeys) {
        if (this->*key.id != -1)
            map.insert(QString::fromLatin1(key.key), this->*key.id);
    }
    return map;
}

bool Result::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    for (const ResultKey& key : resultKeys) {
        // Comparing the member pointers skips this id whatever its position in the table.
        if (key.id == &Result::sequenceMarkerID)
            continue;
        const auto found = map.constFind(QString::fromLatin1(key.key));
        if (found != map.constEnd())
            this->*key.id = found->toInt();
    }
    return true;
}

} // namespace Search
