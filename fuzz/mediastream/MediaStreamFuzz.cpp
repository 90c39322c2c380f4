// The stream forms of the media values, as binary RPC replies and stored files carry them.
#include "FuzzSupport.h"

#include "media/audio/AudioEncoding.h"
#include "media/encoding/Encoding.h"
#include "media/format/AspectRatio.h"
#include "media/format/AudioInfo.h"
#include "media/format/FrameFormat.h"
#include "media/format/FrameSize.h"
#include "media/picture/Geometry.h"
#include "media/time/Timecode.h"

#include <QtCore/QDataStream>

namespace {

// What readers of a value do next: its derived numbers and its own stream form.
void use(const Media::FrameSize& size)
{
    size.withHeight(size.height() / 2);
}
void use(const Media::Geometry& geometry)
{
    geometry.displaySize();
}
void use(const Media::FrameFormat& format)
{
    format.frameSize();
    format.displaySize();
    format.isValid();
    format.videoStandardName();
    for (int plane = 0; plane < 3; ++plane)
        format.planeStorageSize(plane);
    format.frameStorageSize(10);
    Media::FrameFormat matched = format;
    matched.matchStandard();
}
void use(const Media::AspectRatio& ratio)
{
    ratio.toDouble();
    ratio.toRatioString();
}
void use(const Media::AudioInfo&) {}
void use(const Media::AudioEncoding& encoding)
{
    encoding.shortName();
    encoding.packingDisplayName();
}
void use(const Media::Encoding& encoding)
{
    encoding.frameSize();
    encoding.displaySize();
    encoding.displayAspectRatio();
    encoding.isComplete();
    encoding.exactlyEquals(encoding);
}
void use(const Media::Timecode& timecode)
{
    for (int format = Media::Timecode::FormatPlain; format <= Media::Timecode::FormatMilliseconds; ++format)
        timecode.toString(Media::Timecode::Format(format));
    timecode.toFrameCount();
    timecode.isValid();
}
void use(const Media::FrameRate& rate)
{
    rate.toRationalString();
    rate.toDecimalString();
    rate.toScanRateString(true);
    rate.framesToTicks(1 << 20);
    rate.roundedFps();
}

template <typename Value> void readValue(QDataStream& stream)
{
    Value value;
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return;
    use(value);
    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    out << value;
    QDataStream back(written);
    Value again;
    back >> again;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int kind = input.choice(10);
    QDataStream stream(input.rest());
    switch (kind) {
    case 0:
        readValue<Media::FrameSize>(stream);
        break;
    case 1:
        readValue<Media::Geometry>(stream);
        break;
    case 2:
        readValue<Media::FrameFormat>(stream);
        break;
    case 3:
        readValue<Media::AspectRatio>(stream);
        break;
    case 4:
        readValue<Media::AudioInfo>(stream);
        break;
    case 5:
        readValue<Media::AudioEncoding>(stream);
        break;
    case 6:
        readValue<Media::Encoding>(stream);
        break;
    case 7:
        readValue<Media::Timecode>(stream);
        break;
    default:
        readValue<Media::FrameRate>(stream);
        break;
    }
    return 0;
}
