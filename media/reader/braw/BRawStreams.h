#pragma once

#include "media/reader/cameraclip/CameraClipAudioStream.h"
#include "media/reader/cameraclip/CameraClipVideoStream.h"

namespace BRaw {
class Reader;
}

namespace Media {

// The video of a BRAW clip; each packet is one decoded 8-bit RGBA picture.
class BRawVideoStream : public CameraClipVideoStream
{
public:
    explicit BRawVideoStream(BRaw::Reader* reader);

    int frameCount() override;
    // The catalogue's "braw" at the clip's frame size.
    bool setUpEncoding() override;

protected:
    QByteArray decodeFrame(int frame) override;

private:
    BRaw::Reader* m_reader;
};

// The clip's audio; each packet holds one second of 48000 sample frames of PCM.
class BRawAudioStream : public CameraClipAudioStream
{
public:
    explicit BRawAudioStream(BRaw::Reader* reader);

    AudioEncoding audioEncoding() override;
    int channelCount() override;
    int frequency() override;

protected:
    qint64 samplesPerBlock() override;
    qint64 clipSampleCount() override;
    QByteArray readBlock(qint64 block) override;

private:
    BRaw::Reader* m_reader;
};

} // namespace Media
