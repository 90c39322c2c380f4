#pragma once

#include "media/reader/container/Container.h"
#include "media/reader/decoding/mainconcept/MainConceptCallbacks.h"

#include <cstdint>
#include <memory>
#include <vector>

struct mp2demux_tt;

namespace Media {

class MainConceptExternalIo;
class MainConceptMpeg2AudioStream;
class MainConceptMpeg2VideoStream;

// The name of a demultiplexer stream type for log lines; "Unknown" for types it does not name.
QString mpegStreamTypeName(int type);

// MPEG-2 program and transport streams, read through the kit's demultiplexer: the one program that
// has streams, its MPEG-1, MPEG-2 and H.264 video and its MPEG audio, AC-3, E-AC-3, LPCM and SMPTE
// 302M audio. The demultiplexer pushes samples into the streams as the container steps it; seeks go
// by presentation time through the first video stream's map of groups of pictures.
class MainConceptMpeg2Container : public Container
{
public:
    explicit MainConceptMpeg2Container(MediaFileSet fileSet);
    ~MainConceptMpeg2Container() override;

    bool initialize() override;

    int videoStreamCount() override;
    int audioStreamCount() override;
    int dataStreamCount() override { return 0; }
    VideoStream* videoStream(int index) override;
    AudioStream* audioStream(int index) override;
    DataStream* dataStream(int index) override;

    int frameCount() override;
    // Not offered: the general reader never asks.
    int pos() override;
    bool seek(int frame) override;
    bool seekAudio(qint64 sample) override;
    Encoding encoding() override;
    AudioEncoding audioEncoding() override;
    FrameRate frameRate() override;

    QString clipName() override { return {}; }
    QString tapeName() override { return {}; }
    QString comment() override { return {}; }
    QDateTime creationDate() override { return {}; }
    QDateTime modificationDate() override { return {}; }
    // The time code of the first group of pictures' header; null without one.
    Timecode startTimecode() override { return m_startTimecode; }
    // As the first video stream's first sequence header states it; null for H.264 and where it
    // states none.
    std::optional<AspectRatio> displayAspectRatio() override;

    std::optional<int> gopStartToDecode(int frame) override;
    int gopStartAtOrAfter(int frame) override;

    // Lets the demultiplexer deliver the next samples; false at the end of the file or on an error.
    bool step();
    // The last step stopped on a read error rather than at the end of the file.
    bool stepFailed() const { return m_stepFailed; }
    // Seeks to presentation time `pts` for `frame` and numbers the video packets from `frame` on.
    bool seekToFrame(int frame, qint64 pts);
    // Seeks to `pts` and only notes the samples that follow, keeping none.
    bool seekToPts(qint64 pts);
    void enterDiscardMode();

private:
    bool chooseProgram();
    bool addStreams();
    void setDominanceFromImport();
    void readStartTimecode();
    bool seekDemuxer(qint64 pts, qint64* sought, qint64* reached);

    MainConceptCallbacks m_callbacks;
    std::unique_ptr<MainConceptExternalIo> m_externalIo;
    mp2demux_tt* m_demuxer = nullptr;
    uint32_t m_parser = 0;
    std::vector<std::unique_ptr<MainConceptMpeg2VideoStream>> m_videoStreams;
    std::vector<std::unique_ptr<MainConceptMpeg2AudioStream>> m_audioStreams;
    int m_program = -1;
    int m_importMode = 0;
    Timecode m_startTimecode;
    bool m_stepFailed = false;
};

} // namespace Media
