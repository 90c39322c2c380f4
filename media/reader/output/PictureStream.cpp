/*
 * Gives the picture interface its one out-of-line definition, the virtual destructor.
 */
#include "media/reader/output/PictureStream.h"

namespace Media {

PictureStream::~PictureStream() = default;

} // namespace Media
