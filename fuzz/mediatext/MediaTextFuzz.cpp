// Timecode, frame rate, aspect ratio and media value names as users type them and files carry them.
#include "FuzzSupport.h"
#include "media/audio/AudioEncoding.h"
#include "media/format/AspectRatio.h"
#include "media/format/Dominance.h"
#include "media/format/FourCC.h"
#include "media/format/PixelPacking.h"
#include "media/time/Timecode.h"
#include "media/time/TimecodeHelpers.h"
#include "media/values/Wrapper.h"

namespace {

// The default-constructed rate lets the parsers meet a rate that nobody set. 30000/1001, about
// 29.97, stands twice and differs only in the last argument, so the same text is read under both
// settings.
const Media::FrameRate rates[] = {
    Media::FrameRate(),
    Media::FrameRate(25, 1, false),
    Media::FrameRate(30000, 1001, true),
    Media::FrameRate(30000, 1001, false),
    Media::FrameRate(60000, 1001, true),
    Media::FrameRate(24000, 1001, false),
    Media::FrameRate(1000, 1, false),
    Media::FrameRate(50, 1, false),
};

// Every text form of a timecode that was read, and the arithmetic that lists and importers do on it.
void useTimecode(const Media::Timecode& timecode)
{
    for (int format = Media::Timecode::FormatPlain; format <= Media::Timecode::FormatMilliseconds; ++format)
        timecode.toString(Media::Timecode::Format(format));
    timecode.isValid();
    timecode.addFrames(1);
    // The other end is built with the timecode's own rate, so the distance is counted between two
    // values of one rate; the conversion below is what crosses rates.
    timecode.framesTo(Media::Timecode(timecode.frameRate()));
    timecode.convertedTo(Media::FrameRate(25, 1, false), true);
}

} // namespace

FUZZ_TARGET(mediatext)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    // Gives 0 to 4: four have a case of their own and 4 falls to the default branch. A new case
    // needs a larger number here as well.
    const int kind = input.choice(5);
    // Drawn for every kind, although only kinds 0 and 1 use it, so the text begins at the same
    // place in the input whichever kind was chosen.
    const Media::FrameRate rate = rates[input.choice(int(std::size(rates)))];
    const QString text = QString::fromUtf8(input.rest());
    switch (kind) {
    case 0:
        // The same text is read under each format in turn, whether or not it was written in that
        // format. Results go to useTimecode without asking isValid first, so the arithmetic there
        // must cope with a timecode that failed to parse.
        for (int format = Media::Timecode::FormatPlain; format <= Media::Timecode::FormatMilliseconds; ++format)
            useTimecode(Media::Timecode::fromString(text, Media::Timecode::Format(format), rate));
        useTimecode(Media::Timecode::fromAnyString(text, rate));
        break;
    case 1:
        useTimecode(timecodeFromText(text, rate));
        break;
    case 2: {
        const Media::FrameRate decimal(text);
        const Media::FrameRate rational = Media::FrameRate::fromRationalString(text);
        // Both readings of the text are used, even when it suits only one of them, so the text
        // forms and the frame count below also run on a rate that did not parse.
        for (const Media::FrameRate& read : {decimal, rational}) {
            read.toRationalString();
            read.toDecimalString();
            read.toFpsString();
            read.toScanRateString(false);
            read.framesToTicks(1 << 20);
            // The count is large enough to fill every field: at 25 frames a second it is 4938
            // seconds and 6 frames, or 01:22:18:06.
            useTimecode(Media::Timecode::fromFrameCount(123456, read));
        }
        break;
    }
    case 3: {
        const Media::AspectRatio ratio = Media::AspectRatio::fromString(text);
        ratio.toDouble();
        ratio.toRatioString();
        break;
    }
    default:
        // Each line turns the text into a value and that value back into its name, with no check
        // between, so the naming functions also get whatever an unknown name was read as.
        wrapperKey(wrapperFromString(text));
        Media::dominanceName(Media::dominanceFromName(text));
        Media::pixelPackingName(Media::pixelPackingFromName(text));
        FourCC(text).toString();
        Media::AudioEncoding::fromInternalName(text).shortName();
        break;
    }
    return 0;
}
