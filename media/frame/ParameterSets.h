#pragma once

#include <QtCore/QByteArray>

namespace Media {

// True when an H.264 byte stream holds both a sequence parameter set (NAL type 7) and a picture
// parameter set (type 8) after three- or four-byte start codes, in either order.
bool hasParameterSets(const QByteArray& bytes);

} // namespace Media
