#pragma once

#include "media/reader/cameraclip/CameraClipAudioStream.h"
#include "media/reader/cameraclip/CameraClipVideoStream.h"
#include "media/reader/container/Container.h"

#include <memory>
#include <vector>

namespace Media {

// A camera clip read through its maker's SDK: its streams hand out pictures and PCM the SDK has
// decoded, every frame stands alone, and the clip's rate and start timecode are the SDK's.
class CameraClipContainer : public Container
{
public:
    explicit CameraClipContainer(MediaFileSet fileSet);
    ~CameraClipContainer() override;

    int videoStreamCount() override { return int(m_videoStreams.size()); }
    int audioStreamCount() override { return int(m_audioStreams.size()); }
    int dataStreamCount() override { return 0; }
    VideoStream* videoStream(int index) override;
    AudioStream* audioStream(int index) override;
    DataStream* dataStream(int) override { return nullptr; }

    // The first video stream's; 0 without one.
    int frameCount() override;
    int pos() override;
    // Every stream is positioned, even after one failed; true when all were. The audio goes to
    // the block that holds the frame's first sample.
    bool seek(int frame) override;
    bool seekAudio(qint64 sample) override;
    Encoding encoding() override;
    AudioEncoding audioEncoding() override;
    // The clip's rate reduced, never drop-frame; null when the clip states none.
    FrameRate frameRate() override;
    // The clip's timecode text at the clip's rate; null without a text.
    Timecode startTimecode() override;
    std::optional<int> gopStartToDecode(int frame) override { return frame; }
    int gopStartAtOrAfter(int frame) override { return frame; }

protected:
    // Streams go before the SDK reader they use: derived containers call this first when they
    // close their reader.
    void clearStreams();
    void addVideoStream(std::unique_ptr<CameraClipVideoStream> stream);
    void addAudioStream(std::unique_ptr<CameraClipAudioStream> stream);
    const std::vector<std::unique_ptr<CameraClipVideoStream>>& videoStreams() const { return m_videoStreams; }

    // The rate the SDK states; parts of 0 when it states none.
    virtual void clipFrameRate(int& numerator, int& denominator) = 0;
    virtual QString clipTimecodeText() = 0;
    virtual int clipAudioSampleRate() = 0;

private:
    std::vector<std::unique_ptr<CameraClipVideoStream>> m_videoStreams;
    std::vector<std::unique_ptr<CameraClipAudioStream>> m_audioStreams;
};

} // namespace Media
