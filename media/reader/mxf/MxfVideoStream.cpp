#include "media/reader/mxf/MxfVideoStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/decoding/Mpeg2SequenceHeader.h"
#include "media/reader/mxf/EssencePicture.h"
#include "media/reader/mxf/PacketReader.h"

namespace Media {

namespace MxfVideoStreamLimits {

// Enough of a picture's start for its headers: an MPEG-2 sequence header with its matrices, the
// parameter sets and the SEI an H.264 encoder writes before its first slice.
constexpr int pictureStartBytes = 8192;

} // namespace MxfVideoStreamLimits

class MxfVideoStream::MxfVideoStreamPrivate
{
public:
    explicit MxfVideoStreamPrivate(const Encoding& encoding)
        : encoding(encoding)
    {}

    Encoding encoding;
    bool warnedOfKeyFrames = false;
    // The sequence header of the first picture, once looked for; empty where it has none.
    std::optional<QByteArray> firstSequenceHeader;
};

MxfVideoStream::MxfVideoStream(Mxf::PacketReader* reader, int component, const Encoding& encoding)
    : IndexedMxfStream(reader, component)
    , d(std::make_unique<MxfVideoStreamPrivate>(encoding))
{}

MxfVideoStream::~MxfVideoStream() = default;

const Encoding& MxfVideoStream::encoding() const
{
    return d->encoding;
}

std::optional<qint64> MxfVideoStream::displayFrameOfCurrentPacket()
{
    Mxf::PacketReader* reader = packetReader();
    if (!reader || !reader->hasIndex())
        return std::nullopt;
    const int editUnit = currentEditUnit();
    const std::optional<int> offset = reader->knownDisplayOffset(editUnit);
    if (!offset)
        return std::nullopt;
    return qint64(editUnit) + *offset - startOffset();
}

bool MxfVideoStream::essenceAllowsKeyFrame(int editUnit)
{
    Mxf::PacketReader* reader = packetReader();
    if (!reader)
        return true;
    const QByteArray start = reader->packetStart(component(), editUnit, MxfVideoStreamLimits::pictureStartBytes);
    if (Mxf::EssencePicture::kindOf(start) != Mxf::EssencePicture::Kind::Predicted)
        return true;
    if (!d->warnedOfKeyFrames) {
        d->warnedOfKeyFrames = true;
        qCWarning(lcReader) << "Media::MxfVideoStream: the index of" << origin().url().toString()
                            << "calls the predicted picture of edit unit" << editUnit
                            << "a key frame; decoding starts at pictures whose headers say intra";
    }
    return false;
}

QByteArray MxfVideoStream::bytesBeforeFirstPacket(int editUnit)
{
    Mxf::PacketReader* reader = packetReader();
    if (!reader || editUnit <= 0)
        return QByteArray();
    if (!d->firstSequenceHeader) {
        const QByteArray first = reader->packetStart(component(), 0, MxfVideoStreamLimits::pictureStartBytes);
        d->firstSequenceHeader = Mpeg2::sequenceHeaderOf(first.constData(), int(first.size()));
    }
    if (d->firstSequenceHeader->isEmpty())
        return QByteArray();
    const QByteArray start = reader->packetStart(component(), editUnit, MxfVideoStreamLimits::pictureStartBytes);
    // Only before an intra picture, where decoding starts: a packet asked for by itself stays as stored.
    if (Mxf::EssencePicture::kindOf(start) != Mxf::EssencePicture::Kind::Intra
        || !Mpeg2::sequenceHeaderOf(start.constData(), int(start.size())).isEmpty())
        return QByteArray();
    return *d->firstSequenceHeader;
}

} // namespace Media
