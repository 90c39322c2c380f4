#pragma once

#include "records/base/SystemData.h"
#include "records/json/JsonText.h"
#include "services/json/JSONClient.h"

#include <QtCore/QString>

// Pieces that the metadata client's operations share.
namespace Metadata::Support {

// The compact JSON of a record's fields: all of them, or only the marked ones.
inline QByteArray allFields(const Quarn::SystemData& record)
{
    return variantToJson(record.toJSON(0));
}
inline QByteArray changedFields(const Quarn::SystemData& record)
{
    return variantToJson(record.toJSON(Quarn::SystemData::ChangesOnly));
}

// An update of a record that the service never gave an id to would write to "/…/-1": refused with a
// last error instead.
inline bool refuseUnstoredRecord(Util::JSONClientLastError& lastError, const char* operation, int id)
{
    if (id > 0)
        return false;
    lastError.recordMessage(QStringLiteral("%1: invalid id %2").arg(QLatin1String(operation)).arg(id));
    return true;
}

// A created record's read-back failed when it reported an error or brought another record; the
// caller then keeps the record with its new id. A wrong record is reported as "Invalid reply".
inline bool readBackFailed(Util::JSONClientLastError& lastError, int storedId, int id)
{
    if (Util::JSONClient::hasLastError())
        return true;
    if (storedId == id)
        return false;
    lastError.recordMessage(QStringLiteral("Invalid reply"));
    return true;
}

// The owner kinds of a thumbnail, as the upload path names them.
enum ThumbnailKind : int {
    AssetThumbnail = 0,
    SequenceThumbnail = 1,
    SequenceEntryThumbnail = 2,
    LogEntryThumbnail = 3,
    CustomFieldThumbnail = 4,
    ProjectThumbnail = 5,
    ProjectClipThumbnail = 6,
    UserThumbnail = 7
};

inline QString trueOrFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace Metadata::Support
