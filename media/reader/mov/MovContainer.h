#pragma once

#include "media/reader/container/Container.h"

#include <memory>
#include <vector>

class QIODevice;

namespace Mov {
class Reader;
}

namespace Media {

class MovAudioStream;
class MovDataStream;
class MovVideoStream;

// QuickTime and MP4 files: a stream per usable track, the clip's rate and start timecode (from a
// timecode track, else the XDCAM EX XML, else the video track), and the container questions of
// the general reader.
class MovContainer : public Container
{
public:
    explicit MovContainer(MediaFileSet fileSet);
    ~MovContainer() override;

    bool setMovReader(Mov::Reader* reader);
    bool initialize() override;

    int videoStreamCount() override { return int(m_video.size()); }
    int audioStreamCount() override { return int(m_audio.size()); }
    int dataStreamCount() override { return int(m_data.size()); }
    VideoStream* videoStream(int index) override;
    AudioStream* audioStream(int index) override;
    DataStream* dataStream(int index) override;

    int frameCount() override;
    int pos() override;
    bool seek(int frame) override;
    bool seekAudio(qint64 sample) override;
    Encoding encoding() override;
    AudioEncoding audioEncoding() override;
    ColorTable colorTable() override;
    FrameRate frameRateAt(int frame) override;
    FrameRate frameRate() override { return m_frameRate; }

    QString clipName() override;
    QString tapeName() override;
    QString comment() override;
    QDateTime creationDate() override;
    QDateTime modificationDate() override;
    Timecode startTimecode() override { return m_startTimecode; }
    std::optional<AspectRatio> displayAspectRatio() override;

    std::optional<int> gopStartToDecode(int frame) override;
    int gopStartAtOrAfter(int frame) override;

    bool hasVariableFrameDurations() override;
    FrameRate averageFrameRate() override;
    qint64 timeForFrame(int frame) override;
    qint64 frameForTime(qint64 time) override;

private:
    // Places each sound track against the picture by the empty edits that lead their edit lists.
    void settleAudioLeads();
    void settleRateAndTimecode();
    bool firstVideoIsVariable() const;
    // The stream frame (decode order) to seek a video stream to for a frame.
    qint64 decodeFrameOf(MovVideoStream& stream, int frame) const;

    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<Mov::Reader> m_reader;
    std::vector<std::unique_ptr<MovVideoStream>> m_video;
    std::vector<std::unique_ptr<MovAudioStream>> m_audio;
    std::vector<std::unique_ptr<MovDataStream>> m_data;
    FrameRate m_frameRate;
    Timecode m_startTimecode;
};

} // namespace Media
