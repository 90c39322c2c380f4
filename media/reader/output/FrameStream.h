#pragma once

#include "media/audio/AudioEncoding.h"
#include "media/audio/AudioSpec.h"
#include "media/audio/InterleavedAudio.h"
#include "media/encoding/Encoding.h"
#include "media/format/AspectRatio.h"
#include "media/frame/Frame.h"
#include "media/picture/Geometry.h"
#include "media/time/FrameRate.h"
#include "media/values/DataKind.h"

#include <optional>

namespace Media {

// What a player reads of a reader frame by frame: frames with their audio and the description of
// both. Implementations forward to the reader that owns them.
class FrameStream
{
public:
    FrameStream() = default;
    virtual ~FrameStream();
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;

    // The frame number of the first frame, from the start timecode.
    virtual int startFrame() = 0;
    // -1 when the stream has no frame count of its own (audio frames).
    virtual int frameCount() = 0;
    virtual int pos() = 0;
    virtual bool seek(int pos) = 0;
    // The frame at the position; the position then advances. The null frame on failure.
    virtual Frame getFrame() = 0;
    // The audio of the next frame; empty in the base.
    virtual InterleavedAudio getAudio();
    virtual FrameRate frameRate() = 0;
    virtual Geometry geometry() = 0;
    virtual int dominance() = 0;
    virtual std::optional<AspectRatio> displayAspectRatio() = 0;
    virtual AudioSpec decodedAudioSpec() = 0;
    virtual AudioSpec rawDecodedAudioSpec() = 0;
    virtual bool hasDataTracks() = 0;
    virtual int gopStartToDecode(int pos) = 0;
    virtual int gopStartAtOrAfter(int pos) = 0;
    virtual bool isLive();
    // "pcm16le" in the base, whatever the file.
    virtual AudioEncoding audioEncoding();
    virtual bool hasRawEssencePicture() = 0;
    virtual int rawEssencePictureSize() = 0;
    virtual bool reportedFlag() = 0;
    virtual Encoding encoding() = 0;
    virtual Encoding decodedEncoding() = 0;
    virtual bool hasRawEssenceAudio() = 0;
    virtual int rawEssenceAudioSize() = 0;
    virtual bool rawDecodedAudio() = 0;
    virtual AudioEncoding storedAudioEncoding() = 0;
    virtual AudioEncoding deliveredAudioEncoding() = 0;
    virtual DataKind dataKind() = 0;
    virtual bool hasVariableFrameDurations();
};

} // namespace Media
