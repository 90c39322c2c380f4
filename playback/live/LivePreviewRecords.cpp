#include "playback/live/LivePreviewRecords.h"

#include "core/binary/Inflate.h"
#include "media/audio/AudioSpec.h"
#include "media/convert/PictureConversion.h"
#include "media/encoding/Encoding.h"
#include "media/picture/Geometry.h"
#include "playback/PlaybackLogging.h"
#include "playback/display/DrawnSizeHint.h"
#include "playback/live/LivePreviewJpegDecoder.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QtEndian>

#include <cstring>
#include <exception>
#include <limits>

using Playback::lcLive;

namespace Playback {

namespace LivePreviewRecordsParts {

const QByteArray livePreviewClearMarker = QByteArrayLiteral("CLEAR");
// Caps on the small fields of a record: a pixel format name and a channel mask.
constexpr quint32 livePreviewMaxFormatBytes = 256;
constexpr quint32 livePreviewMaxMaskBits = 1024;

// How far a record could be read from the pending bytes.
enum class LivePreviewReadStatus {
    Complete,
    // The stream ended inside the record: wait for more bytes.
    Incomplete,
    // A length beyond its cap: the record can be neither read nor skipped.
    Corrupt
};

struct LivePreviewVideoPart
{
    qint8 compression = 0;
    Media::Timecode timecode;
    qint32 width = 0;
    qint32 height = 0;
    QByteArray data;
};

struct LivePreviewAudioPart
{
    qint8 compression = 0;
    Media::Timecode timecode;
    QByteArray data;
    qint32 sampleCount = 0;
    qint32 sampleRate = 0;
    int channels = 0;
};

bool livePreviewStreamOk(const QDataStream& stream)
{
    return stream.status() == QDataStream::Ok;
}

qint64 livePreviewBytesLeft(const QDataStream& stream)
{
    return stream.device()->bytesAvailable();
}

// `length` bytes, when the stream holds them. Read from the pending bytes (a buffer), they are not
// copied: `bytes` refers to them and is used before the pending bytes change.
LivePreviewReadStatus readLivePreviewBytes(QDataStream& stream, qint64 length, QByteArray& bytes)
{
    if (length > livePreviewBytesLeft(stream))
        return LivePreviewReadStatus::Incomplete;
    if (const auto* buffer = qobject_cast<const QBuffer*>(stream.device())) {
        const qint64 at = buffer->pos();
        if (stream.skipRawData(int(length)) != int(length))
            return LivePreviewReadStatus::Incomplete;
        bytes = QByteArray::fromRawData(buffer->data().constData() + at, int(length));
        return LivePreviewReadStatus::Complete;
    }
    bytes.resize(int(length));
    if (length > 0 && stream.readRawData(bytes.data(), int(length)) != int(length))
        return LivePreviewReadStatus::Incomplete;
    return LivePreviewReadStatus::Complete;
}

// Qt's byte array form: a 32-bit length (all bits set for a null array), then the bytes.
LivePreviewReadStatus readLivePreviewByteArray(QDataStream& stream, quint32 cap, QByteArray& bytes)
{
    quint32 length = 0;
    stream >> length;
    if (!livePreviewStreamOk(stream))
        return LivePreviewReadStatus::Incomplete;
    bytes.clear();
    if (length == 0xffffffffu)
        return LivePreviewReadStatus::Complete;
    if (length > cap)
        return LivePreviewReadStatus::Corrupt;
    return readLivePreviewBytes(stream, length, bytes);
}

// Hours, minutes, seconds, frames and the rate, in the stream's byte order, taken as they are.
LivePreviewReadStatus readLivePreviewStreamTimecode(QDataStream& stream, Media::Timecode& timecode)
{
    stream >> timecode;
    return livePreviewStreamOk(stream) ? LivePreviewReadStatus::Complete : LivePreviewReadStatus::Incomplete;
}

// Seven little-endian 32-bit fields: numerator, denominator, drop flag, hours, minutes, seconds, frames.
LivePreviewReadStatus readLivePreviewRawTimecode(QDataStream& stream, Media::Timecode& timecode)
{
    qint32 fields[7];
    stream.setByteOrder(QDataStream::LittleEndian);
    for (qint32& field : fields)
        stream >> field;
    if (!livePreviewStreamOk(stream))
        return LivePreviewReadStatus::Incomplete;
    const Media::FrameRate rate(fields[0], fields[1], fields[2] != 0);
    if (rate.isNull()) {
        qCWarning(lcLive) << "invalid timecode:" << fields[3] << fields[4] << fields[5] << fields[6] << fields[0]
                          << fields[1];
        timecode = Media::Timecode();
    } else {
        timecode = Media::Timecode(fields[3], fields[4], fields[5], fields[6], rate);
    }
    return LivePreviewReadStatus::Complete;
}

LivePreviewReadStatus readLivePreviewVideoPart(QDataStream& stream, LivePreviewVideoPart& part)
{
    qint8 version = 0;
    stream >> part.compression >> version;
    if (!livePreviewStreamOk(stream))
        return LivePreviewReadStatus::Incomplete;
    if (version == 1) {
        if (readLivePreviewStreamTimecode(stream, part.timecode) != LivePreviewReadStatus::Complete)
            return LivePreviewReadStatus::Incomplete;
        quint32 formatBytes = 0;
        stream >> part.width >> part.height >> formatBytes;
        if (!livePreviewStreamOk(stream))
            return LivePreviewReadStatus::Incomplete;
        // The pixel format name is not used: only its length is checked and its bytes passed over.
        if (formatBytes != 0xffffffffu) {
            if (formatBytes > livePreviewMaxFormatBytes)
                return LivePreviewReadStatus::Corrupt;
            QByteArray unused;
            if (readLivePreviewBytes(stream, formatBytes, unused) != LivePreviewReadStatus::Complete)
                return LivePreviewReadStatus::Incomplete;
        }
        return readLivePreviewByteArray(stream, LivePreviewRecords::maxVideoDataBytes, part.data);
    }
    if (readLivePreviewRawTimecode(stream, part.timecode) != LivePreviewReadStatus::Complete)
        return LivePreviewReadStatus::Incomplete;
    qint32 length = 0;
    stream >> part.width >> part.height;
    if (!livePreviewStreamOk(stream) || stream.skipRawData(8) != 8)
        return LivePreviewReadStatus::Incomplete;
    stream >> length;
    if (!livePreviewStreamOk(stream))
        return LivePreviewReadStatus::Incomplete;
    part.data.clear();
    if (length == 0 || length == -1)
        return LivePreviewReadStatus::Complete;
    if (length < 0 || length > LivePreviewRecords::maxVideoDataBytes)
        return LivePreviewReadStatus::Corrupt;
    return readLivePreviewBytes(stream, length, part.data);
}

// The channel mask as a Qt bit array: a 32-bit bit count, then the bits packed into bytes, lowest
// bit first; bit i counts for channel i mod 32.
LivePreviewReadStatus readLivePreviewChannelMask(QDataStream& stream, quint32& mask)
{
    quint32 bits = 0;
    stream >> bits;
    if (!livePreviewStreamOk(stream))
        return LivePreviewReadStatus::Incomplete;
    if (bits > livePreviewMaxMaskBits)
        return LivePreviewReadStatus::Corrupt;
    QByteArray packed;
    if (readLivePreviewBytes(stream, (bits + 7) / 8, packed) != LivePreviewReadStatus::Complete)
        return LivePreviewReadStatus::Incomplete;
    mask = 0;
    for (quint32 i = 0; i < bits; ++i) {
        if (uchar(packed.at(int(i / 8))) & (1u << (i % 8)))
            mask |= 1u << (i % 32);
    }
    return LivePreviewReadStatus::Complete;
}

LivePreviewReadStatus readLivePreviewAudioPart(QDataStream& stream, LivePreviewAudioPart& part)
{
    qint8 version = 0;
    stream >> part.compression >> version;
    if (!livePreviewStreamOk(stream))
        return LivePreviewReadStatus::Incomplete;
    if (version == 1) {
        if (readLivePreviewStreamTimecode(stream, part.timecode) != LivePreviewReadStatus::Complete)
            return LivePreviewReadStatus::Incomplete;
        const LivePreviewReadStatus data
            = readLivePreviewByteArray(stream, LivePreviewRecords::maxAudioDataBytes, part.data);
        if (data != LivePreviewReadStatus::Complete || part.data.isEmpty())
            return data;
        quint32 mask = 0;
        const LivePreviewReadStatus maskRead = readLivePreviewChannelMask(stream, mask);
        if (maskRead != LivePreviewReadStatus::Complete)
            return maskRead;
        qint32 bitDepth = 0;
        stream >> part.sampleCount >> part.sampleRate >> bitDepth;
        if (!livePreviewStreamOk(stream))
            return LivePreviewReadStatus::Incomplete;
        part.channels = qPopulationCount(mask);
        return LivePreviewReadStatus::Complete;
    }
    // The raw form is little-endian from its start to the record's end.
    stream.setByteOrder(QDataStream::LittleEndian);
    if (readLivePreviewRawTimecode(stream, part.timecode) != LivePreviewReadStatus::Complete)
        return LivePreviewReadStatus::Incomplete;
    qint32 length = 0;
    stream >> length;
    if (!livePreviewStreamOk(stream))
        return LivePreviewReadStatus::Incomplete;
    part.data.clear();
    if (length == 0 || length == -1) {
        qCDebug(lcLive) << "frame without audio" << length;
        return LivePreviewReadStatus::Complete;
    }
    if (length < 0 || length > LivePreviewRecords::maxAudioDataBytes)
        return LivePreviewReadStatus::Corrupt;
    if (readLivePreviewBytes(stream, length, part.data) != LivePreviewReadStatus::Complete)
        return LivePreviewReadStatus::Incomplete;
    qint32 bitDepth = 0;
    quint16 channels = 0;
    stream >> part.sampleCount >> part.sampleRate >> bitDepth >> channels;
    if (!livePreviewStreamOk(stream) || stream.skipRawData(2) != 2)
        return LivePreviewReadStatus::Incomplete;
    part.channels = qMin(int(channels), 32);
    return LivePreviewReadStatus::Complete;
}

// Qt's compressed-array form: a 4-byte big-endian length, then a zlib stream; empty when the length
// is beyond `cap` or the stream does not inflate to exactly that length.
QByteArray inflateLivePreviewData(const QByteArray& data, quint32 cap)
{
    if (data.size() < 4)
        return QByteArray();
    const quint32 size = qFromBigEndian<quint32>(data.constData());
    if (size > cap)
        return QByteArray();
    return Core::inflateExactly(data.mid(4), size);
}

// The offset of the last "CLEAR" in the `size` bytes at `data`, or -1. Every chunk of a stream is searched, picture
// data included: memrchr finds the marker's last byte at memory speed, where QByteArray::lastIndexOf hashes byte by
// byte.
int lastLivePreviewClearMarker(const char* data, int size)
{
    const int length = livePreviewClearMarker.size();
    const char last = livePreviewClearMarker.at(length - 1);
    // The marker's last byte is looked for in [length - 1, end).
    int end = size;
    while (end >= length) {
        const void* found = memrchr(data + length - 1, last, size_t(end - (length - 1)));
        if (!found)
            return -1;
        const int at = int(static_cast<const char*>(found) - data);
        if (std::memcmp(data + at - (length - 1), livePreviewClearMarker.constData(), size_t(length)) == 0)
            return at - (length - 1);
        end = at;
    }
    return -1;
}

} // namespace LivePreviewRecordsParts

using namespace LivePreviewRecordsParts;

class LivePreviewRecords::LivePreviewRecordsPrivate
{
public:
    // False when the part cannot be used; `why` then says so.
    bool applyVideo(const LivePreviewVideoPart& part, QString& why);
    bool applyAudio(const LivePreviewAudioPart& part, QString& why);
    // `shown` ready to be written at `size`: a new picture when a stored frame holds it or its size differs.
    bool shownWritable(const Media::FrameSize& size);
    void storeFrame();
    // The picture to write: the assembled one unless a stored frame holds it.
    bool writablePicture();
    // The Motion JPEG packet of a `width` x `height` picture decoded at `reduction` into the assembled
    // picture; false, with the reason in `why`, when it gave no picture of exactly that size.
    bool decodeJpeg(const QByteArray& data, int width, int height, int reduction, QString& why);
    // One record from `stream`'s position; false (with the position unspecified) when it could not
    // be read whole.
    LivePreviewReadStatus readRecord(QDataStream& stream, bool& usable, QString& why);

    bool hasAudioStream = false;
    StoreFrame store;
    Media::OwnedPicture picture;
    // A stored frame shares the assembled picture: the next picture is written into a new one.
    bool pictureStored = false;
    Media::OwnedInterleavedAudio audio;
    Media::Timecode currentTimecode;
    Media::Timecode videoTimecode;
    LivePreviewJpegDecoder decoder;
    // The size the pictures are shown at; empty for their own size.
    QSize shownSize;
    // Motion JPEG pictures are decoded into bgra (`shown`), converted once here rather than on the
    // display's thread; a stored frame shares it, so the next picture goes into a new one.
    bool bgraPictures = false;
    Media::OwnedPicture shown;
    bool shownStored = false;
    // The newest picture is `shown`, not the assembled one (which a decode into bgra leaves behind).
    bool shownCurrent = false;
    std::shared_ptr<const DrawnSizeHint> drawnSizeHint;
};

bool LivePreviewRecords::LivePreviewRecordsPrivate::shownWritable(const Media::FrameSize& size)
{
    if (shownStored || shown.isNull() || shown.picture().frameSize() != size) {
        shown = Media::OwnedPicture::pooled(Media::PixelPacking::bgra, Media::Dominance::Undefined, 0,
                                            Media::Geometry(size), Media::ColorTable());
        shownStored = false;
    }
    return !shown.isNull();
}

bool LivePreviewRecords::LivePreviewRecordsPrivate::writablePicture()
{
    if (!pictureStored)
        return true;
    const Media::Picture current = picture.picture();
    picture = Media::OwnedPicture::pooled(current.pixelPacking(), Media::Dominance::Undefined, 0,
                                          Media::Geometry(current.frameSize()), Media::ColorTable());
    pictureStored = false;
    return !picture.isNull();
}

bool LivePreviewRecords::LivePreviewRecordsPrivate::decodeJpeg(const QByteArray& data, int width, int height,
                                                               int reduction, QString& why)
{
    // A stored frame keeps its picture: the decode writes into a fresh one.
    if (!writablePicture()) {
        why = QStringLiteral("no picture could be made");
        return false;
    }
    if (!bgraPictures) {
        shownCurrent = false;
        if (!decoder.decode(data, width, height, reduction, picture.picture(), why))
            return false;
        picture.setYcbcrRange(decoder.lastRange());
        picture.setYcbcrMatrix(Media::YcbcrMatrix::Bt601);
        return true;
    }
    // Straight into the shown picture; the planar one is only the way for layouts other than 4:2:x.
    // Scaled down to the size the display draws it at, the display draws it one texel a pixel.
    const Media::FrameSize decoded = picture.picture().frameSize();
    Media::FrameSize size = decoded;
    if (drawnSizeHint) {
        const QSize drawn = drawnSizeHint->drawnSizeFor(QSize(decoded.width(), decoded.height()));
        if (!drawn.isEmpty() && drawn.width() <= decoded.width() && drawn.height() <= decoded.height())
            size = Media::FrameSize(drawn.width(), drawn.height());
    }
    if (!shownWritable(size)) {
        why = QStringLiteral("no picture could be made");
        return false;
    }
    shownCurrent = true;
    return decoder.decodeToBgra(data, width, height, reduction, picture.picture(), shown.picture(), why);
}

bool LivePreviewRecords::LivePreviewRecordsPrivate::applyVideo(const LivePreviewVideoPart& part, QString& why)
{
    videoTimecode = part.timecode;
    QByteArray data = part.data;
    if (part.compression == 1) {
        data = inflateLivePreviewData(part.data, maxPictureBytes);
    } else if (part.compression != 0 && part.compression != 2) {
        qCWarning(lcLive) << "unhandled video compression:" << part.compression;
    }
    // Compared as unsigned numbers, so negative sizes are too large.
    if (quint32(part.width) - 1 >= 1920 || quint32(part.height) - 1 >= 1080) {
        picture = Media::OwnedPicture();
        shown = Media::OwnedPicture();
        why = QStringLiteral("picture size %1 x %2 out of range").arg(part.width).arg(part.height);
        return false;
    }
    const bool jpeg = part.compression == 2;
    const Media::PixelPacking packing = Media::PixelPacking::yuv422p;
    // Motion JPEG decodes straight at the size it is shown at, or the nearest larger reduction.
    const int reduction = jpeg ? LivePreviewJpegDecoder::reductionFor(part.width, part.height, shownSize) : 0;
    const QSize reduced = LivePreviewJpegDecoder::reducedSize(part.width, part.height, reduction);
    const Media::FrameSize size(reduced.width(), reduced.height());
    const bool newShape
        = picture.isNull() || picture.picture().frameSize() != size || picture.picture().pixelPacking() != packing;
    if (newShape) {
        picture
            = Media::OwnedPicture(packing, Media::Dominance::Undefined, 0, Media::Geometry(size), Media::ColorTable());
        pictureStored = false;
        if (picture.isNull()) {
            shown = Media::OwnedPicture();
            why = QStringLiteral("no picture could be made");
            return false;
        }
    }
    if (jpeg) {
        if (!decodeJpeg(data, part.width, part.height, reduction, why)) {
            picture = Media::OwnedPicture();
            shown = Media::OwnedPicture();
            return false;
        }
        return true;
    }
    if (data.size() == picture.block()->size()) {
        if (!writablePicture()) {
            why = QStringLiteral("no picture could be made");
            return false;
        }
        std::memcpy(picture.block()->data(), data.constData(), size_t(data.size()));
        // The record names no levels or matrix for raw pictures: studio, as sent for broadcast, and the
        // matrix their height implies.
        picture.setYcbcrRange(Media::YcbcrRange::Studio);
        picture.setYcbcrMatrix(Media::YcbcrMatrix::Unknown);
        // Raw pictures come whole and are drawn from one field: they stay planar.
        shownCurrent = false;
        return true;
    }
    // Data that do not fill the picture leave the previous one; a picture of a new shape has no
    // previous content, and is never shown unwritten.
    if (newShape) {
        picture = Media::OwnedPicture();
        shown = Media::OwnedPicture();
        why = QStringLiteral("%1 bytes of picture data for %2 x %3").arg(data.size()).arg(part.width).arg(part.height);
        return false;
    }
    return true;
}

bool LivePreviewRecords::LivePreviewRecordsPrivate::applyAudio(const LivePreviewAudioPart& part, QString& why)
{
    currentTimecode = part.timecode;
    if (part.data.isEmpty()) {
        audio = Media::OwnedInterleavedAudio();
        return true;
    }
    const qint64 bytes = qint64(part.sampleCount) * part.channels * 2;
    if (part.sampleRate <= 0 || part.sampleCount <= 0 || part.channels <= 0 || bytes > maxAudioDataBytes) {
        audio = Media::OwnedInterleavedAudio();
        why = QStringLiteral("audio of %1 samples at %2 Hz in %3 channels")
                  .arg(part.sampleCount)
                  .arg(part.sampleRate)
                  .arg(part.channels);
        return false;
    }
    QByteArray data = part.data;
    if (part.compression == 1)
        data = inflateLivePreviewData(part.data, quint32(bytes));
    else if (part.compression != 0)
        qCWarning(lcLive) << "unhandled audio compression:" << part.compression;
    audio = Media::OwnedInterleavedAudio(Media::AudioSpec(Media::AudioPacking::le16(), part.sampleRate, part.channels),
                                         part.sampleCount);
    Mem::Section samples = audio.toInterleavedAudio().section();
    const Mem::WriteAccess access = samples.write();
    if (!access)
        return true;
    // Data of another shape are not this audio: it plays as silence.
    if (data.size() == access.length())
        std::memcpy(access.data(), data.constData(), size_t(data.size()));
    else
        std::memset(access.data(), 0, size_t(access.length()));
    return true;
}

void LivePreviewRecords::LivePreviewRecordsPrivate::storeFrame()
{
    LivePreviewFrame frame;
    frame.picture = shownCurrent ? shown : picture;
    frame.audio = audio;
    frame.timecode = currentTimecode;
    frame.timecodesMatch = currentTimecode == videoTimecode;
    if (shownCurrent)
        shownStored = true;
    else
        pictureStored = true;
    if (store)
        store(frame);
}

LivePreviewReadStatus LivePreviewRecords::LivePreviewRecordsPrivate::readRecord(QDataStream& stream, bool& usable,
                                                                                QString& why)
{
    stream.setByteOrder(QDataStream::BigEndian);
    stream.resetStatus();
    qint8 flags = 0;
    stream >> flags;
    if (!livePreviewStreamOk(stream))
        return LivePreviewReadStatus::Incomplete;
    // The whole record is read before any of it takes effect, so a record that arrives in pieces
    // counts once.
    LivePreviewVideoPart video;
    LivePreviewAudioPart audioPart;
    if (flags & 1) {
        const LivePreviewReadStatus status = readLivePreviewVideoPart(stream, video);
        if (status != LivePreviewReadStatus::Complete)
            return status;
    }
    if (flags & 2) {
        const LivePreviewReadStatus status = readLivePreviewAudioPart(stream, audioPart);
        if (status != LivePreviewReadStatus::Complete)
            return status;
    }
    usable = true;
    if (flags & 1) {
        usable = applyVideo(video, why);
        if (!usable)
            return LivePreviewReadStatus::Complete;
        if (!hasAudioStream) {
            currentTimecode = videoTimecode;
            storeFrame();
        }
    }
    if (flags & 2) {
        usable = applyAudio(audioPart, why);
        if (usable)
            storeFrame();
    }
    return LivePreviewReadStatus::Complete;
}

LivePreviewRecords::LivePreviewRecords(bool hasAudioStream, StoreFrame store)
    : d(new LivePreviewRecordsPrivate)
{
    d->hasAudioStream = hasAudioStream;
    d->store = std::move(store);
}

LivePreviewRecords::~LivePreviewRecords() = default;

void LivePreviewRecords::parse(LivePreviewStream& stream, const QByteArray& bytes)
{
    const int marker = lastLivePreviewClearMarker(bytes.constData(), bytes.size());
    // A marker at the very first byte is record data.
    if (marker > 0) {
        stream.pending = bytes.mid(marker + livePreviewClearMarker.size());
        stream.discarding = false;
    } else if (stream.discarding) {
        return;
    } else {
        stream.pending.append(bytes);
    }
    parsePending(stream);
}

void LivePreviewRecords::parse(LivePreviewStream& stream, QIODevice& device)
{
    // Read straight behind the pending bytes: a raw picture of megabytes is not copied on its way.
    const qint64 available = device.bytesAvailable();
    if (available <= 0)
        return;
    const int from = stream.pending.size();
    const int wanted = int(qMin<qint64>(available, std::numeric_limits<int>::max() - from));
    stream.pending.resize(from + wanted);
    const qint64 got = device.read(stream.pending.data() + from, wanted);
    stream.pending.resize(from + int(qMax<qint64>(got, 0)));
    const int marker = lastLivePreviewClearMarker(stream.pending.constData() + from, stream.pending.size() - from);
    if (marker > 0) {
        stream.pending.remove(0, from + marker + livePreviewClearMarker.size());
        stream.discarding = false;
    } else if (stream.discarding) {
        stream.pending.clear();
        return;
    }
    parsePending(stream);
}

void LivePreviewRecords::parsePending(LivePreviewStream& stream)
{
    qint64 consumed = 0;
    {
        // The reader shares the pending bytes; it goes before they are cut, so they are cut in place.
        QDataStream reader(stream.pending);
        while (consumed < stream.pending.size()) {
            bool usable = false;
            QString why;
            const LivePreviewReadStatus status = d->readRecord(reader, usable, why);
            if (status == LivePreviewReadStatus::Incomplete)
                break;
            if (status == LivePreviewReadStatus::Corrupt) {
                qCWarning(lcLive) << "LivePreviewRecords::parse:" << stream.name << "record at pending offset"
                                  << consumed << "claims a length beyond its limit; skipping to the next marker";
                consumed = -1;
                break;
            }
            if (!usable)
                qCWarning(lcLive) << "LivePreviewRecords::parse:" << stream.name << "skipped a record at pending offset"
                                  << consumed << "-" << why;
            consumed = reader.device()->pos();
        }
    }
    if (consumed < 0) {
        stream.pending.clear();
        stream.discarding = true;
        return;
    }
    if (consumed == stream.pending.size()) {
        // Its room is kept for the next record, which would otherwise grow it again from nothing: the
        // room of the largest record so far, which the pending bytes' limit bounds.
        stream.pending.reserve(stream.pending.capacity());
        stream.pending.truncate(0);
    } else {
        stream.pending.remove(0, int(consumed));
    }
    // The caps on each field bound a record, so an unfinished one stays below this; kept as the
    // stream's own bound should a field ever be added without one.
    if (stream.pending.size() > maxPendingBytes) {
        qCWarning(lcLive) << "LivePreviewRecords::parse:" << stream.name << "holds" << stream.pending.size()
                          << "bytes without a whole record; skipping to the next marker";
        stream.pending.clear();
        stream.discarding = true;
    }
}

void LivePreviewRecords::setShownSize(const QSize& size)
{
    d->shownSize = size;
}

void LivePreviewRecords::setDrawnSizeHint(const std::shared_ptr<const DrawnSizeHint>& hint)
{
    d->drawnSizeHint = hint;
}

void LivePreviewRecords::setBgraPictures(bool on)
{
    d->bgraPictures = on;
    // A planar picture left behind by decodes into bgra is not shown: the next picture fills it.
    if (!on && d->shownCurrent) {
        d->picture = Media::OwnedPicture();
        d->shown = Media::OwnedPicture();
        d->shownCurrent = false;
    }
}

Media::Timecode LivePreviewRecords::currentTimecode() const
{
    return d->currentTimecode;
}

Media::Timecode LivePreviewRecords::videoTimecode() const
{
    return d->videoTimecode;
}

} // namespace Playback
