#include "media/reader/mov/MovEncodingLookup.h"

#include "media/encoding/MovEncoding.h"
#include "media/format/Dominance.h"
#include "media/format/FourCC.h"
#include "media/format/PixelPacking.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/decoding/DvFrameHeader.h"
#include "media/reader/decoding/Mpeg2PictureInfo.h"
#include "media/reader/mov/MovVideoStream.h"
#include "media/reader/mov/VideoTrack.h"

namespace Media {

namespace {

// XDCAM EX files in MP4 keep MPEG-2 as "mp4v": the frame size and the first picture's scan tell the
// family, the first candidate that fits being the answer.
Encoding xdcamForMpeg2(MovVideoStream& stream, const Mov::VideoTrack& track)
{
    const Mem::Section data = stream.getData();
    if (data.length() == 0)
        return {};
    const Mpeg2::PictureInfo picture = Mpeg2::frameType(data);
    if (!picture.valid)
        return {};
    const Dominance dominance = picture.progressive ? Dominance::Progressive : Dominance::TopFieldFirst;
    const FrameSize size(track.width(), track.height());
    static const char* const candidates[]
        = {"xdcam-hd/ex sp 420 cbr 1080i", "xdcam-hd/ex sp 420 cbr 1080p", "xdcam-ex hq 420 vbr 1080i",
           "xdcam-ex hq 420 vbr 1080p", "xdcam-ex hq 420 vbr 720p"};
    const QList<Encoding> catalogue = Encoding::all();
    for (const char* name : candidates) {
        for (const Encoding& encoding : catalogue) {
            if (encoding.internalName() == QLatin1String(name) && encoding.frameSize() == size
                && encoding.dominance() == dominance)
                return encoding;
        }
    }
    qCWarning(lcReader) << "MovEncoding: no mpeg2 encoding known for" << track.width() << track.height() << dominance;
    return {};
}

// Writers label DV by its rate and version alone (GStreamer's qtmux gives "dvcp" to every 25-frame
// DV, DVCPRO HD and DVCPRO50 among them, and "dvc " to the rest): where the first frame's own header
// names a DV encoding of another frame size or sampling than the code's row, the frame's wins, as
// decoders read it. Where the two differ only in the scan of DVCPRO HD 1080, the code's stays.
Encoding dvEncodingOfFirstFrame(MovVideoStream& stream, const Encoding& fromCode)
{
    const Encoding fromFrame = Dv::encodingOfFrame(stream.getData());
    if (fromFrame.isNull()
        || (fromFrame.frameSize() == fromCode.frameSize() && fromFrame.pixelPacking() == fromCode.pixelPacking()))
        return fromCode;
    qCDebug(lcReader) << "Media::MovEncoding: the first frame of" << fromCode.internalName() << "is"
                      << fromFrame.internalName();
    return fromFrame;
}

} // namespace

Encoding MovEncodingLookup::lookup(MovVideoStream& stream)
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
        if (*objectType >= 0x60 && *objectType <= 0x64)
            return xdcamForMpeg2(stream, *track);
        qCWarning(lcReader) << "Media::MovEncoding: don't know profile" << *objectType;
        return {};
    }
    const qint64 sampleSize = track->firstSampleSize();
    Encoding encoding = MovEncoding::fromFourCC(FourCC(QString::fromLatin1(format)), track->depth(),
                                                qint32(qMin<qint64>(sampleSize, std::numeric_limits<qint32>::max())),
                                                stream.frameRate(), track->resolutionId());
    if (encoding.type() == Encoding::Dv && encoding.isComplete())
        encoding = dvEncodingOfFirstFrame(stream, encoding);
    // libquicktime's "yuv2" is "yuy2" with signed chroma: the code goes with the encoding, so that
    // the decoder turns the chroma back.
    if (format == "yuv2" && encoding.type() == Encoding::QuickTimeUncompressed)
        encoding = Encoding(encoding.id(), encoding.type(), encoding.internalName(), encoding.name(),
                            encoding.geometry(), encoding.pixelPacking(), encoding.dominance(), FourCC("yuv2"),
                            encoding.bitRate(), encoding.aspectRatio());
    // Motion JPEG A may hold a JPEG per field: the sample description's field atom says whether it
    // does and which field comes first, where the catalogue's Motion JPEG is a whole frame.
    if (format == "mjpa" && track->dominance()) {
        encoding.setDominance(Dominance(*track->dominance()), true);
        if (track->physicalDominance())
            encoding.setPhysicalDominance(*track->physicalDominance(), true);
    }
    // A PNG sample names its own colour type; the sample description's depth says which it is.
    if (encoding.type() == Encoding::Png) {
        if (track->depth() == 24) {
            encoding.setPixelPacking(PixelPacking::rgb);
        } else if (track->depth() == 32) {
            encoding.setPixelPacking(PixelPacking::rgba);
        } else {
            qCWarning(lcReader) << "Media::MovEncoding: unhandled depth" << track->depth() << "for png";
            return {};
        }
    }
    return encoding;
}

} // namespace Media
