/*
 * Replaces range-breaking numbers from the file with a harmless zero and halves index offsets that
 * were counted in doubled units.
 */
#include "media/reader/mxf/ParserValues.h"

#include "media/MediaLogging.h"
#include "media/reader/ReaderLogging.h"

namespace Mxf {

qint64 checkedFileValue(qint64 value, qint64 maximum, const char* field, qint64 at)
{
    if (value >= 0 && value <= maximum)
        return value;
    qCWarning(Media::lcReader) << "Mxf::checkedFileValue:" << field << "out of range:" << value << "at" << at;
    return 0;
}

void IndexEntry::adjustForDoubledEntries()
{
    // Both offsets must be even before either is halved: 4 and -2 become 2 and -1, while 4 and 3
    // stay untouched.
    if (temporalOffset % 2 == 0 && keyFrameOffset % 2 == 0) {
        temporalOffset /= 2;
        keyFrameOffset /= 2;
    } else {
        qCWarning(Media::lcReader) << "Mxf::IndexEntry::adjustForDoubledEntries: offsets" << temporalOffset
                                   << keyFrameOffset << "are not multiples of 2";
    }
}

} // namespace Mxf
