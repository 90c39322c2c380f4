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
void use(const Media::AudioInfo&)
{}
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

template <typename Value> void read(QDataStream& stream)
{
    Value value;
    if (Fuzz::readAndRewrite(stream, value))
        use(value);
}

using Reader = void (*)(QDataStream&);

const Reader readers[] = {
    read<Media::FrameSize>,   read<Media::Geometry>,  read<Media::FrameFormat>,
    read<Media::AspectRatio>, read<Media::AudioInfo>, read<Media::AudioEncoding>,
    read<Media::Encoding>,    read<Media::Timecode>,  read<Media::FrameRate>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int kind = input.choice(int(std::size(readers)));
    QDataStream stream(input.rest());
    readers[kind](stream);
    return 0;
}
