/*
 * Holds the destructors of Stream and DataStream, both defaulted out of line.
 */
#include "media/reader/stream/Stream.h"

#include "media/reader/stream/DataStream.h"

namespace Media {

Stream::~Stream() = default;

DataStream::~DataStream() = default;

} // namespace Media
