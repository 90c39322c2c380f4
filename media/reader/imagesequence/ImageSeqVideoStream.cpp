// The frames of an image sequence, one still-image file each. Qt's image reader serves the common
// formats; when it fails on a file, ImageMagick's convert takes over for the rest of the stream, and
// once both failed every later frame fails at once.
#include "media/reader/imagesequence/ImageSeqVideoStream.h"

#include "media/picture/Picture.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/imagesequence/ImageMagickConvert.h"
#include "media/reader/imagesequence/ImageSeqDir.h"
#include "media/reader/imagesequence/PicturePacket.h"
#include "media/reader/packet/StreamPacketBuffer.h"
#include "media/reader/stillimage/Cineon.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>

namespace Media {

namespace {

constexpr int ImageSeqPacketLimit = 2;

// The catalogue entry of a still-image type loaded through the image path; null for the others.
Encoding imageEncodingFor(const FileType& type)
{
    const QString name = type.name();
    if (name == QLatin1String("bmp"))
        return Encoding::bmp();
    if (name == QLatin1String("png"))
        return Encoding::png();
    if (name == QLatin1String("jpeg"))
        return Encoding::jpeg();
    if (name == QLatin1String("jp2"))
        return Encoding::jpeg2000();
    if (name == QLatin1String("tiff"))
        return Encoding::tiff();
    return {};
}

} // namespace

// State behind the stream: the scanned folder, the read position, the pictures waiting to be
// consumed, what frame 0 told, and which loaders are still worth trying.
class ImageSeqVideoStream::ImageSeqVideoStreamPrivate
{
public:
    ImageSeqVideoStreamPrivate(const FileType& type, const QDir& folder)
        : fileType(type)
        , dir(type, folder)
    {
        packets.setPacketLimit(ImageSeqPacketLimit);
    }

    LoadedImage loadImage(const QString& path);

    FileType fileType;
    ImageSeqDir dir;
    // The next frame to load, not the next to be consumed: once getData has loaded frame 0, pos()
    // is 1 even while that picture is still waiting.
    int next = 0;
    StreamPacketBuffer packets;
    Encoding encoding;
    FrameSize frameSize;
    Timecode timecode;
    bool timecodeStored = false;
    // The two flags go from Qt only, to ImageMagick only, to neither. Nothing sets them back,
    // seekTo included, so one bad file affects the frames after it.
    bool tryQImage = true;
    bool tryImageMagick = false;
};

// Frame 0 is loaded here for its properties only. It does not enter the packet buffer and the
// position stays 0, so getData loads it again. With an empty folder the load fails with a warning
// and encoding, size and time code keep their defaults. A failed load here already changes the
// loader flags for later frames.
ImageSeqVideoStream::ImageSeqVideoStream(const FileType& type, const QDir& dir)
    : d(std::make_unique<ImageSeqVideoStreamPrivate>(type, dir))
{
    const LoadedImage first = loadFrame(0);
    if (!first.encoding.isNull()) {
        d->encoding = first.encoding;
        d->frameSize = first.picture.picture().frameSize();
    }
    d->timecode = first.timecode;
    d->timecodeStored = first.timecodeStored;
}

ImageSeqVideoStream::~ImageSeqVideoStream() = default;

Mem::Section ImageSeqVideoStream::getPacketByIndex(int index)
{
    return d->packets.packetData(index);
}

// Returns the waiting picture until consume has used it up, and only then loads another. The end
// of the sequence is not tested separately: the index one past the last frame has no path, so
// loadFrame returns a null image.
Mem::Section ImageSeqVideoStream::getData()
{
    while (!d->packets.hasUnconsumed()) {
        const LoadedImage image = loadFrame(d->next);
        if (image.isNull())
            return {};
        // Advances only after a successful load, so a failed frame stays the current position and
        // the next call tries it again.
        ++d->next;
        d->packets.add(new PicturePacket(image.picture));
    }
    return d->packets.currentData();
}

void ImageSeqVideoStream::consume(int bytes)
{
    d->packets.consume(bytes);
}

int ImageSeqVideoStream::frameCount()
{
    return d->dir.count();
}

Encoding ImageSeqVideoStream::encoding() const
{
    return d->encoding;
}

FrameSize ImageSeqVideoStream::frameSize() const
{
    return d->frameSize;
}

Timecode ImageSeqVideoStream::timecode() const
{
    return d->timecode;
}

bool ImageSeqVideoStream::timecodeStored() const
{
    return d->timecodeStored;
}

FrameRate ImageSeqVideoStream::frameRate() const
{
    return d->timecode.frameRate();
}

bool ImageSeqVideoStream::seekTo(int frame)
{
    // With ten frames, 0 to 9 are accepted and 10 is refused. A refused seek leaves the position
    // and the waiting pictures as they were.
    if (frame < 0 || frame >= frameCount()) {
        qCWarning(lcReader) << "ImageSeqStream: seek to non-existent position" << frame << "of" << frameCount() << "in"
                            << d->dir.dir().absolutePath();
        return false;
    }
    d->next = frame;
    // Pictures loaded ahead belong to the old position; packet numbers follow frame numbers.
    d->packets.reset(frame);
    return true;
}

int ImageSeqVideoStream::pos() const
{
    return d->next;
}

const ImageSeqDir& ImageSeqVideoStream::dir() const
{
    return d->dir;
}

// Leaves the read position and the packet buffer alone, but through loadImage it can change the
// loader flags for the whole stream.
LoadedImage ImageSeqVideoStream::loadFrame(int index)
{
    const QString path = d->dir.filePath(index);
    // The folder was listed at construction, so a file may have gone since then.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        qCWarning(lcReader) << "file does not exist at expected path" << path;
        return {};
    }
    const QString type = d->fileType.name();
    if (type == QLatin1String("dng")) {
        qCWarning(lcReader) << "DNG Image format not supported on this platform" << path;
        return {};
    }
    if (type == QLatin1String("exr")) {
        qCWarning(lcReader) << "OpenEXR Image format not supported on this platform" << path;
        return {};
    }
    // These types bypass loadImage, so a file that fails here does not switch off loading for the
    // frames after it.
    if (type == QLatin1String("dpx") || type == QLatin1String("cin"))
        return Cineon::loadFile(path);
    if (type == QLatin1String("ari")) {
        qCWarning(lcReader) << "ArriRaw Image format not supported on this platform" << path;
        return {};
    }
    if (imageEncodingFor(d->fileType).isNull())
        return {};
    return d->loadImage(path);
}

LoadedImage ImageSeqVideoStream::ImageSeqVideoStreamPrivate::loadImage(const QString& path)
{
    // Qt has no JPEG 2000 reader here: such sequences go to ImageMagick from their first frame.
    if (fileType.name() == QLatin1String("jp2") && tryQImage) {
        tryQImage = false;
        tryImageMagick = true;
    }
    QImage image;
    if (tryQImage) {
        QImageReader reader(path, fileType.name().toLocal8Bit());
        const QSize size = reader.size();
        // The size comes from the header, before pixels are allocated. An implausible one leaves
        // the image null and so counts as a Qt failure. An unknown size is let through to read().
        if (size.isValid() && !acceptableStillSize(size.width(), size.height()))
            qCWarning(lcReader) << "ImageSeqStream: implausible image size" << size << "in" << path << "at 0";
        else
            image = reader.read();
        if (image.isNull()) {
            qCWarning(lcReader) << "failed to load image file using qimage" << path << reader.errorString();
            tryQImage = false;
            tryImageMagick = true;
        }
    }
    // Not an else branch: the frame that Qt has just failed on is retried here in the same call,
    // so it is not lost.
    if (image.isNull() && tryImageMagick) {
        image = convertWithImageMagick(path, fileType);
        if (image.isNull()) {
            qCWarning(lcReader) << "failed to load image file using imagemagick" << path;
            tryImageMagick = false;
        }
    }
    if (image.isNull()) {
        qCWarning(lcReader) << "failed to load image file" << path;
        tryQImage = false;
        tryImageMagick = false;
        return {};
    }
    // Brings every source format, palette and grey images included, to 32 bits per pixel, keeping
    // alpha only where the image has it.
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    Mem::BlockPtr holder;
    const Picture view = fromQImage(image, holder);
    if (view.isNull())
        return {};
    LoadedImage loaded;
    loaded.fileType = fileType;
    // Built while image and holder are both still in scope; keep that order when changing this
    // part.
    loaded.picture = OwnedPicture(view);
    loaded.encoding = imageEncodingFor(fileType);
    // The catalogue entry only names the file type. Packing and geometry are taken from the
    // converted picture, so the encoding describes the pixels handed out rather than those stored
    // in the file.
    loaded.encoding.setPixelPacking(loaded.picture.picture().pixelPacking());
    loaded.encoding.setGeometry(loaded.picture.picture().geometry());
    return loaded;
}

} // namespace Media
