#include "media/reader/mov/MovEncodingLookup.h"

#include "media/encoding/MovEncoding.h"
#include "media/format/FourCC.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/mov/MovVideoStream.h"
#include "media/reader/mov/VideoTrack.h"

namespace Media {

Encoding MovEncodingLookup::lookup(const MovVideoStream& stream)
{
    const Mov::VideoTrack* track = stream.videoTrack();
    const QByteArray format = track->format();
    if (format == "mp4v") {
        const std::optional<quint8> objectType = track->objectTypeIndication();
        if (!objectType) {
            qCWarning(lcReader) << "Media::MovEncoding: no profile for mp4v";
            return {};
        }
        if (*objectType >= 0x20 && *objectType <= 0x23) {
            if (stream.acceptAnyMpeg4Part2())
                return Encoding::mpeg4();
            qCWarning(lcReader) << "Media::MovEncoding: won't do arbitrary mpeg4 part 2";
            return {};
        }
        if (*objectType >= 0x60 && *objectType <= 0x64) {
            // Telling the XDCAM families apart needs the first picture's header, which no parser
            // here reads yet.
            qCWarning(lcReader) << "MovEncoding: no mpeg2 encoding known for" << track->width() << track->height();
            return {};
        }
        qCWarning(lcReader) << "Media::MovEncoding: don't know profile" << *objectType;
        return {};
    }
    const qint64 sampleSize = track->firstSampleSize();
    return MovEncoding::fromFourCC(FourCC(QString::fromLatin1(format)), track->depth(),
                                   qint32(qMin<qint64>(sampleSize, std::numeric_limits<qint32>::max())),
                                   stream.frameRate(), track->resolutionId());
}

} // namespace Media
