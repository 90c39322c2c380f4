/*
 * Picks the DPX or Cineon reader by a file's first four bytes and wraps what it decodes into one
 * LoadedImage. Both readers work on the QFile local to loadFile(), so the picture is decoded
 * before that returns. Both paths end in completedImage(), where a null picture becomes the null
 * image.
 */
#include "media/reader/stillimage/Cineon.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/stillimage/CINFile.h"
#include "media/reader/stillimage/DPXFile.h"

#include <QtCore/QFile>

namespace Cineon {

namespace {

Media::LoadedImage completedImage(Media::OwnedPicture picture, Media::Encoding encoding, const char* suffix,
                                  const Media::Timecode& timecode, bool timecodeStored = false)
{
    if (picture.isNull())
        return {};
    Media::LoadedImage image;
    image.fileType = FileType::fromSuffix(QLatin1String(suffix));
    // Packing and size come from the decoded picture, not the header, because loading converts:
    // 10-bit RGB arrives here as bgra. They must be read before the picture is moved from below.
    encoding.setPixelPacking(picture.picture().pixelPacking());
    encoding.setGeometry(picture.picture().geometry());
    image.encoding = encoding;
    image.picture = std::move(picture);
    image.timecode = timecode;
    image.timecodeStored = timecodeStored;
    return image;
}

} // namespace

Media::LoadedImage loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(Media::lcFileFormat) << "failed to open file" << path << file.errorString();
        return {};
    }
    // Moves the file position to 4, which is harmless because readHeader() seeks back to 0.
    const QByteArray magic = file.read(4);
    if (magic == "SDPX" || magic == "XPDS") {
        DPXFile dpx(&file);
        Media::LoadedImage header;
        Media::OwnedPicture picture = dpx.load(header);
        return completedImage(std::move(picture), header.encoding, "dpx", header.timecode, header.timecodeStored);
    }
    if (magic == QByteArray::fromHex("802a5fd7") || magic == QByteArray::fromHex("d75f2a80")) {
        CINFile cin(&file);
        if (!cin.readHeader())
            return {};
        return completedImage(cin.load(), Media::Encoding::cineon(), "cin", Media::Timecode());
    }
    return {};
}

} // namespace Cineon
