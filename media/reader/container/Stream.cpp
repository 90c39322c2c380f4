/*
 * Anchors the virtual destructors of both stream bases, Stream and DataStream.
 */
#include "media/reader/container/Stream.h"

#include "media/reader/container/DataStream.h"

namespace Media {

Stream::~Stream() = default;

DataStream::~DataStream() = default;

} // namespace Media
