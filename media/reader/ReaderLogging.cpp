/*
 * Info is the default threshold: qCDebug output stays hidden until logging rules enable it.
 */
#include "media/reader/ReaderLogging.h"

namespace Media {

Q_LOGGING_CATEGORY(lcReader, "media.reader", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFileFormat, "media.fileformat", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScanFile, "media.scanFile", QtInfoMsg)

} // namespace Media
