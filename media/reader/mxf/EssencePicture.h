#pragma once

#include <QtCore/QByteArray>

namespace Mxf {

// What a long-GOP picture's own header says of it, for where an index table says wrong or nothing:
// an MPEG-2 picture header's coding type, the slices of an H.264 access unit.
namespace EssencePicture {

enum class Kind { Unknown, Intra, Predicted };

// The start of one frame-wrapped picture (its first few kilobytes): Intra for an MPEG-2 I picture
// or an H.264 access unit whose first slice is an IDR or I slice, Predicted for P and B pictures
// and slices, Unknown for other bytes or a start too short to tell.
Kind kindOf(const QByteArray& start);

} // namespace EssencePicture

} // namespace Mxf
