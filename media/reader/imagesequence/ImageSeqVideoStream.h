#pragma once

#include "core/filetype/FileType.h"
#include "media/encoding/Encoding.h"
#include "media/format/FrameSize.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/stillimage/LoadedImage.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"

#include <QtCore/QDir>

#include <memory>

namespace Media {

class ImageSeqDir;

// The video stream of an image sequence: loads each frame's file itself and hands out the decoded
// picture as the packet (a PicturePacket), at most two ahead. Encoding, frame size and time code
// come from frame 0, loaded at construction.
class ImageSeqVideoStream : public VideoStream
{
public:
    ImageSeqVideoStream(const FileType& type, const QDir& dir);
    ~ImageSeqVideoStream() override;

    Mem::Section getPacketByIndex(int index) override;
    // The picture of the next frame; empty after the last frame or when a frame cannot be loaded.
    Mem::Section getData() override;
    void consume(int bytes) override;
    void* codecContext() override { return nullptr; }
    int frameCount() override;
    qint64 displayDelta(int) override { return 0; }

    Encoding encoding() const;
    FrameSize frameSize() const;
    Timecode timecode() const;
    // Frame 0's header held a time code of its own.
    bool timecodeStored() const;
    // The time code's rate; null unless frame 0 carries a time code.
    FrameRate frameRate() const;

    // Makes `frame` the next frame, dropping pictures loaded ahead; false, with a warning, outside
    // the sequence.
    bool seekTo(int frame);
    int pos() const;
    const ImageSeqDir& dir() const;

    // Loads frame `index`: DPX and Cineon through their own loaders, the common formats through
    // Qt's image reader and, once Qt failed on this stream, through ImageMagick's convert. The
    // null image, with a warning, when the frame cannot be loaded.
    LoadedImage loadFrame(int index);

private:
    class ImageSeqVideoStreamPrivate;
    std::unique_ptr<ImageSeqVideoStreamPrivate> d;
};

} // namespace Media
