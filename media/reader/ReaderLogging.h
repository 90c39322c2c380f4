#pragma once

#include <QtCore/QLoggingCategory>

namespace Media {

Q_DECLARE_LOGGING_CATEGORY(lcReader) // "media.reader": readers, containers, streams and packets
Q_DECLARE_LOGGING_CATEGORY(lcFileFormat) // "media.fileformat": the readers of WAV, AIFF, DPX and other file headers
Q_DECLARE_LOGGING_CATEGORY(lcScanFile) // "media.scanFile": the media scan

} // namespace Media
