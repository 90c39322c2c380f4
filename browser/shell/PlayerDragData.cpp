/*
 * Builds the data of a clip drag and converts its marks to and from bytes. playerDragMimeData
 * first has an interchange file created, then, with a preview, packs id, marks and a reduced
 * picture through encodeClipMarkInOut. decodeClipMarkInOut reads the fields back in the same order
 * and checks the picture's PNG header before Qt decodes it, so the two must change together.
 */
#include "browser/shell/PlayerDragData.h"

#include "browser/BrowserLogging.h"
#include "interchange/dragout/DragOut.h"
#include "media/time/TimecodePeriod.h"
#include "playback/PreviewInterface.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>

namespace Shell {

namespace {

constexpr int maxDraggedPictureSide = 4096;
const char pngSignature[] = "\x89PNG\r\n\x1a\n";

// The width and height of the PNG IHDR at the buffer's position, without moving it; false when the
// bytes there are no PNG header.
bool peekPngSize(QIODevice* device, quint32* width, quint32* height)
{
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, 4
    // of width and 4 of height, the numbers big-endian as PNG stores them.
    const QByteArray head = device->peek(24);
    if (head.size() < 24 || !head.startsWith(QByteArray(pngSignature, 8)) || head.mid(12, 4) != "IHDR")
        return false;
    *width = qFromBigEndian<quint32>(head.constData() + 16);
    *height = qFromBigEndian<quint32>(head.constData() + 20);
    return true;
}

} // namespace

QString clipMarkInOutMimeType()
{
    return QStringLiteral("application/clip.mark.in.out");
}

QByteArray encodeClipMarkInOut(const ClipMarkInOut& marks)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(marks.clipId) << marks.in << marks.out << marks.picture;
    return bytes;
}

bool decodeClipMarkInOut(const QByteArray& bytes, ClipMarkInOut* marks)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    qint32 clipId = -1;
    // Filled apart from marks, so a false return leaves the caller's value untouched.
    ClipMarkInOut read;
    stream >> clipId >> read.in >> read.out;
    // A streamed QImage starts with a 32-bit marker, 0 for a null image, and PNG data follows
    // otherwise; reading the marker separately leaves the buffer at the PNG header.
    qint32 hasPicture = 0;
    stream >> hasPicture;
    if (stream.status() != QDataStream::Ok) {
        qCWarning(Browser::lcDrag) << "decodeClipMarkInOut: truncated at byte" << buffer.pos() << "of" << bytes.size();
        return false;
    }
    read.clipId = clipId;
    if (hasPicture != 0) {
        quint32 width = 0;
        quint32 height = 0;
        if (!peekPngSize(&buffer, &width, &height)) {
            qCWarning(Browser::lcDrag) << "decodeClipMarkInOut: no picture at byte" << buffer.pos();
            return false;
        }
        // 4096 x 4096 passes, while 4097 x 10 is refused before memory for the pixels is
        // allocated.
        if (width == 0 || height == 0 || width > maxDraggedPictureSide || height > maxDraggedPictureSide) {
            qCWarning(Browser::lcDrag) << "decodeClipMarkInOut: picture of" << width << "x" << height << "refused";
            return false;
        }
        // Back over the 4 marker bytes, since the QImage operator reads the marker itself; the
        // peek moved nothing.
        buffer.seek(buffer.pos() - 4);
        stream >> read.picture;
        if (stream.status() != QDataStream::Ok || read.picture.isNull()) {
            qCWarning(Browser::lcDrag) << "decodeClipMarkInOut: damaged picture";
            return false;
        }
    }
    *marks = read;
    return true;
}

std::unique_ptr<QMimeData> playerDragMimeData(const Quarn::ClipPtr& clip, PreviewInterface* preview)
{
    if (!clip)
        return nullptr;
    auto mime = std::make_unique<QMimeData>();
    const Media::TimecodePeriod marks = clip->inOutPeriod();
    QFileInfo file;
    // Both marks must sit on the clip's ends: moving only the out mark in by one frame already
    // makes a subclip.
    if (marks.start() == clip->startTimecode() && marks.end() == clip->endTimecode()) {
        file = createMasterClipFile(clip);
        if (file.exists())
            qCDebug(Browser::lcDrag) << "Created a master file:" << file.absoluteFilePath();
    } else {
        file = createSubClipFile(clip, marks.start(), marks.end(), QString(), QString());
        if (file.exists())
            qCDebug(Browser::lcDrag) << "Created a subclip file:" << file.absoluteFilePath();
    }
    // Without a file no URL is added, yet the drag data is still returned, possibly with the marks
    // alone.
    if (file.exists())
        mime->setUrls({QUrl::fromLocalFile(file.absoluteFilePath())});
    if (preview) {
        ClipMarkInOut data;
        data.clipId = clip->clipId();
        data.in = marks.start();
        data.out = marks.end();
        const QImage picture = preview->getImage();
        if (!picture.isNull())
            data.picture = picture.scaledToWidth(300, Qt::SmoothTransformation);
        mime->setData(clipMarkInOutMimeType(), encodeClipMarkInOut(data));
    }
    return mime;
}

} // namespace Shell
