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

// What mediaValueReaders of a value do next: its derived numbers and its own stream form.
void useMediaValue(const Media::FrameSize& size)
{
    size.withHeight(size.height() / 2);
}
void useMediaValue(const Media::Geometry& geometry)
{
    geometry.displaySize();
}
void useMediaValue(const Media::FrameFormat& format)
{
    format.frameSize();
    format.displaySize();
    format.isValid();
    format.videoStandardName();
    // Three indices are asked for whatever the format is, so planeStorageSize also gets indices
    // beyond the planes of a format that has fewer.
    for (int plane = 0; plane < 3; ++plane)
        format.planeStorageSize(plane);
    format.frameStorageSize(10);
    // The parameter is const, so the matching is done on a copy and the value that was read keeps
    // its fields.
    Media::FrameFormat matched = format;
    matched.matchStandard();
}
void useMediaValue(const Media::AspectRatio& ratio)
{
    ratio.toDouble();
    ratio.toRatioString();
}
// readMediaValue calls useMediaValue for whatever type it is instantiated with, so AudioInfo needs
// an overload even though nothing more is asked of it.
void useMediaValue(const Media::AudioInfo&)
{}
void useMediaValue(const Media::AudioEncoding& encoding)
{
    encoding.shortName();
    encoding.packingDisplayName();
}
void useMediaValue(const Media::Encoding& encoding)
{
    encoding.frameSize();
    encoding.displaySize();
    encoding.displayAspectRatio();
    encoding.isComplete();
    // Both sides are the same object and the result is dropped; the call is there to run the
    // field-by-field comparison.
    encoding.exactlyEquals(encoding);
}
void useMediaValue(const Media::Timecode& timecode)
{
    // Walks the enum by number, so the formats must stay contiguous between these two; one added
    // after FormatMilliseconds is not reached.
    for (int format = Media::Timecode::FormatPlain; format <= Media::Timecode::FormatMilliseconds; ++format)
        timecode.toString(Media::Timecode::Format(format));
    timecode.toFrameCount();
    timecode.isValid();
}
void useMediaValue(const Media::FrameRate& rate)
{
    rate.toRationalString();
    rate.toDecimalString();
    rate.toScanRateString(true);
    rate.framesToTicks(1 << 20);
    rate.roundedFps();
}

// The overload of useMediaValue is picked at compile time from Value. The overloads must be
// declared above this template: they are not in namespace Media, so argument-dependent lookup
// would not find a later one. A value that readAndRewrite turns down is not used further.
template <typename Value> void readMediaValue(QDataStream& stream)
{
    Value value;
    if (Fuzz::readAndRewrite(stream, value))
        useMediaValue(value);
}

using MediaValueReader = void (*)(QDataStream&);

// The position in this table is the number drawn in the target below, so inserting or reordering
// entries sends the same input to another type. Append new ones at the end, though a longer table
// also changes the range handed to choice().
const MediaValueReader mediaValueReaders[] = {
    readMediaValue<Media::FrameSize>,   readMediaValue<Media::Geometry>,  readMediaValue<Media::FrameFormat>,
    readMediaValue<Media::AspectRatio>, readMediaValue<Media::AudioInfo>, readMediaValue<Media::AudioEncoding>,
    readMediaValue<Media::Encoding>,    readMediaValue<Media::Timecode>,  readMediaValue<Media::FrameRate>,
};

} // namespace

FUZZ_TARGET(mediastream)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int kind = input.choice(int(std::size(mediaValueReaders)));
    QDataStream stream(input.rest());
    mediaValueReaders[kind](stream);
    return 0;
}
