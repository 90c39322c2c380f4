#pragma once

#include "media/reader/cameraclip/CameraClipAudioStream.h"
#include "media/reader/cameraclip/CameraClipVideoStream.h"

namespace R3d {
class Reader;
}

namespace Media {

// One video track of an R3D clip; each packet is one decoded 8-bit BGR picture.
class R3dVideoStream : public CameraClipVideoStream
{
public:
    R3dVideoStream(R3d::Reader* reader, int index);

    int frameCount() override;
    // The encoding of the clip's REDCODE ratio, sized at the reader's decode level.
    bool setUpEncoding() override;

protected:
    QByteArray decodeFrame(int frame) override;

private:
    int m_index;
    R3d::Reader* m_reader;
};

// The clip's audio; each packet is one block of 32-bit big-endian PCM.
class R3dAudioStream : public CameraClipAudioStream
{
public:
    explicit R3dAudioStream(R3d::Reader* reader);

    AudioEncoding audioEncoding() override { return AudioEncoding::pcm32be(); }
    int channelCount() override;
    int frequency() override;

protected:
    qint64 samplesPerBlock() override;
    qint64 clipSampleCount() override;
    QByteArray readBlock(qint64 block) override;

private:
    R3d::Reader* m_reader;
};

} // namespace Media
