#pragma once

#include "assets/clip/Clip.h"
#include "media/time/Timecode.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>

class PreviewInterface;
class QMimeData;

namespace Shell {

// What a clip dragged out of the player carries besides its interchange file, under the type
// "application/clip.mark.in.out": the clip's database id, its in and out marks and the picture shown.
struct ClipMarkInOut
{
    int clipId = -1;
    Media::Timecode in;
    Media::Timecode out;
    QImage picture;
};

// "application/clip.mark.in.out".
QString clipMarkInOutMimeType();

// The bytes of the type: the id (int), the in and out timecodes in their stream form and the picture
// (as QDataStream writes a QImage).
QByteArray encodeClipMarkInOut(const ClipMarkInOut& marks);
// Reads what encodeClipMarkInOut wrote; false, with a warning, for truncated or damaged bytes, or a
// picture larger than 4096 pixels on a side (checked before it is decoded).
bool decodeClipMarkInOut(const QByteArray& bytes, ClipMarkInOut* marks);

// The drag data of the player's clip: the interchange file of the whole clip (when its in and out
// marks span it) or of the marked range, as one local file URL when one was written; and, with a
// preview interface, the marks with the current picture scaled to 300 pixels wide. Null clip: null.
std::unique_ptr<QMimeData> playerDragMimeData(const Quarn::ClipPtr& clip, PreviewInterface* preview);

} // namespace Shell
