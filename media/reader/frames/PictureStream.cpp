/*
 * Holds only the destructor of PictureStream, defaulted out of line.
 */
#include "media/reader/frames/PictureStream.h"

namespace Media {

PictureStream::~PictureStream() = default;

} // namespace Media
