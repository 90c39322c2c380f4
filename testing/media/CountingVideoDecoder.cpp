/*
 * Turns packets in decoding order into pictures in display order, tracking bare frame numbers and
 * painting a picture only when one is fetched. initializeWithData() comes first, since it sets the
 * output encoding that frame() builds pictures from. decodeSomeData() and flush() append to one
 * queue and frame() takes its oldest entry; the two anchors remembered between packets decide what
 * may join it. frameOf() reverses the painting, so the two must agree on lumaOf() and on the
 * chroma bytes.
 */
#include "testing/media/CountingVideoDecoder.h"

#include "media/picture/OwnedPicture.h"
#include "testing/media/CountingVideo.h"

#include <algorithm>
#include <deque>

namespace Testing {

namespace {

using Testing::CountingVideo::PacketHeader;

// Wraps modulo 256: frame 300 gives 44 at 0,0 and 45 at 1,0.
quint8 lumaOf(int frame, int x, int y)
{
    return quint8(frame + x + 3 * y);
}

} // namespace

class CountingVideoDecoder::CountingVideoDecoderPrivate
{
public:
    bool reportsFrameTypes = true;
    std::optional<Media::Timecode> timecode;
    // The anchor before `heldAnchor`; a B picture is accepted only while both are set.
    std::optional<int> previousAnchor;
    // The newest anchor, held back because B pictures shown before it may still follow.
    std::optional<int> heldAnchor;
    std::deque<int> ready;
    Media::OwnedPicture current;
};

CountingVideoDecoder::CountingVideoDecoder(const Media::Encoding& encoding, bool reportsFrameTypes)
    : VideoDecoder(encoding)
    , d(std::make_unique<CountingVideoDecoderPrivate>())
{
    d->reportsFrameTypes = reportsFrameTypes;
}

CountingVideoDecoder::~CountingVideoDecoder() = default;

int CountingVideoDecoder::initialize()
{
    return InitNeedsData;
}

int CountingVideoDecoder::initializeWithData(const Mem::Section& packet, int& bytesUsed)
{
    const std::optional<PacketHeader> header = CountingVideo::parsePacket(packet.toByteArray());
    if (!header)
        return InitFailed;
    // Done once, for the first packet that parses, with or without a sequence header; the packet's
    // own size counts only when the encoding came without one.
    if (pictureEncoding().isNull()) {
        Media::Encoding output = encoding();
        if (output.geometry().isNull())
            output.setGeometry(Media::Geometry(header->width, header->height));
        setOutputEncoding(output);
        setPictureEncoding(output);
    }
    bytesUsed = packet.length();
    if (!(header->flags & CountingVideo::SequenceHeaderFlag))
        return InitNeedsData;
    d->timecode = header->timecode;
    return InitReady;
}

int CountingVideoDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped)
{
    consumed = 0;
    dropped = 0;
    const std::optional<PacketHeader> header = CountingVideo::parsePacket(packet.toByteArray());
    if (!header)
        return DecodeError;
    consumed = packet.length();
    const int frame = header->frame;
    // Packets I0 P3 B1 B2 P6 queue nothing, 0, 1, 2 and 3 in turn; 6 stays held until another
    // anchor or a flush.
    switch (header->type) {
    case CountingVideo::Intra:
    case CountingVideo::Predicted:
        if (header->type == CountingVideo::Predicted && !d->heldAnchor) {
            ++dropped;
            break;
        }
        if (d->heldAnchor)
            d->ready.push_back(*d->heldAnchor);
        d->previousAnchor = d->heldAnchor;
        d->heldAnchor = frame;
        break;
    default:
        if (d->previousAnchor && d->heldAnchor)
            d->ready.push_back(frame);
        else
            ++dropped;
    }
    return d->ready.empty() ? DecodePacketConsumed : DecodePictureReady;
}

bool CountingVideoDecoder::flush()
{
    if (d->heldAnchor)
        d->ready.push_back(*d->heldAnchor);
    d->heldAnchor.reset();
    d->previousAnchor.reset();
    return true;
}

bool CountingVideoDecoder::haveFrame()
{
    return !d->ready.empty();
}

Media::Picture CountingVideoDecoder::frame()
{
    if (d->ready.empty())
        return {};
    const int number = d->ready.front();
    d->ready.pop_front();
    const Media::Geometry geometry = outputEncoding().geometry();
    // Only the picture handed out last stays valid, as with decoders that reuse their buffers.
    d->current = Media::OwnedPicture(outputEncoding().pixelPacking(), Media::Dominance::Progressive, 1, geometry,
                                     Media::ColorTable());
    Media::Picture picture = d->current.picture();
    if (picture.isNull())
        return {};
    const int width = geometry.frameSize().width();
    for (int y = 0; y < picture.plane(0).lineCount(); ++y) {
        Mem::Section line = picture.plane(0).line(y);
        uchar* bytes = line.data();
        // A line may be longer or shorter than the picture is wide, so the smaller of the two
        // bounds the writes.
        for (int x = 0; x < qMin(width, line.length()); ++x)
            bytes[x] = lumaOf(number, x, y);
    }
    Mem::Section u = picture.plane(1).section();
    Mem::Section v = picture.plane(2).section();
    std::fill_n(u.data(), u.length(), uchar(number));
    std::fill_n(v.data(), v.length(), uchar(number >> 8));
    return picture;
}

// Unlike flush(), this discards the held anchor and the queued numbers: they belong to the old
// position.
void CountingVideoDecoder::notifySeeked()
{
    d->ready.clear();
    d->heldAnchor.reset();
    d->previousAnchor.reset();
}

int CountingVideoDecoder::frameType(const Mem::Section& packet)
{
    if (!d->reportsFrameTypes)
        return NoFrameType;
    const std::optional<PacketHeader> header = CountingVideo::parsePacket(packet.toByteArray());
    return header ? int(header->type) : int(NoFrameType);
}

std::optional<Media::Timecode> CountingVideoDecoder::timecode()
{
    return d->timecode;
}

int CountingVideoDecoder::frameOf(const Media::Picture& picture)
{
    if (picture.isNull() || picture.planeCount() < 3)
        return -1;
    const QByteArray u = picture.plane(1).section().left(1).toByteArray();
    const QByteArray v = picture.plane(2).section().left(1).toByteArray();
    const QByteArray y = picture.plane(0).line(0).left(2).toByteArray();
    if (u.size() != 1 || v.size() != 1 || y.size() != 2)
        return -1;
    // U holds the low byte and V the next: 44 and 1 give 44 + 256 = 300. Two luma samples then
    // confirm that the picture was painted by frame().
    const int number = quint8(u.at(0)) | (quint8(v.at(0)) << 8);
    if (quint8(y.at(0)) != lumaOf(number, 0, 0) || quint8(y.at(1)) != lumaOf(number, 1, 0))
        return -1;
    return number;
}

} // namespace Testing
