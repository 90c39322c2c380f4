/*
 * Maps a field number to the variant type of its values through one switch, where the listed
 * numbers get their own type or break out to the warning and 0, and the rest of 1 to 79 count as
 * text.
 */
#include "records/mapping/FieldValueType.h"

#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "records/RecordsLogging.h"

#include <QtCore/QMetaType>

namespace Search {

int fieldValueType(Search::Field field)
{
    switch (int(field)) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 20:
    case 21:
    case 33:
    case 34:
    case 42:
    case 43:
        return QMetaType::QDateTime;
    case 15:
    case 16:
    case 17:
        return QMetaType::QStringList;
    case 22:
    case 23:
    case 24:
        return qMetaTypeId<Media::Timecode>();
    case 25:
    case 26:
    case 27:
    case 46:
    case 47:
    case 48:
        return QMetaType::Int;
    case 35:
    case 41:
        return QMetaType::QColor;
    case 38:
    case 63:
    case 64:
    case 65:
    case 66:
    case 69:
    case 70:
        return QMetaType::Bool;
    case 55:
        return QMetaType::ULongLong;
    case 56:
    case 57:
    case 58:
    case 68:
        return QMetaType::UInt;
    case 59:
        return qMetaTypeId<Media::FrameRate>();
    case 60:
        return QMetaType::Double;
    case 37:
    case 39:
    case 74:
    case 75:
    case 76:
        break;
    default:
        // A number in this range without a case is taken as text silently, so a field of another
        // type needs its own case. 37 breaks out before this test and 80 fails it; both end in the
        // warning and 0.
        if (field >= 1 && field <= 79)
            return QMetaType::QString;
        break;
    }
    // The system's own text, though it names another function.
    qCWarning(Records::lcSearch) << "Search::fieldAsUserName: unhandled for" << fieldsString(field);
    return 0;
}

} // namespace Search
