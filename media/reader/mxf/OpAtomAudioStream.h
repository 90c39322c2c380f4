#pragma once

#include "media/reader/mxf/MxfAudioStream.h"
#include "media/stream/DescriptorBase.h"
#include "media/time/FrameRate.h"

#include <QtCore/QByteArray>

#include <memory>

class QIODevice;

namespace Media {

// The PCM audio of one OP-Atom file, read by byte arithmetic from sample counts. Owns its device.
class OpAtomAudioStream : public MxfAudioStream
{
public:
    OpAtomAudioStream(std::unique_ptr<QIODevice> device, const FrameRate& rate, int offsetFrames);
    ~OpAtomAudioStream() override;

    Mem::Section getPacketByIndex(int index) override;
    Mem::Section getData() override;
    void consume(int bytes) override;
    void* codecContext() override { return nullptr; }
    AudioEncoding audioEncoding() override;
    int channelCount() override { return m_channels; }
    int channelCountInStream() override { return m_channels; }
    int frequency() override { return m_frequency; }
    std::optional<qint64> sampleCount() override;
    AudioDescriptor audioDescriptor() override { return m_descriptor; }
    bool seek(int frame) override;
    void setStartOffset(qint64 frames) { m_startOffset = frames; }

private:
    qint64 frameBytes() const { return qint64(m_channels) * m_bytesPerSample; }

    std::unique_ptr<QIODevice> m_device;
    FrameRate m_rate;
    qint64 m_essenceOffset = 0;
    qint64 m_essenceLength = 0;
    int m_bytesPerSample = 0;
    int m_channels = 0;
    int m_frequency = 0;
    int m_offsetFrames = 0;
    qint64 m_startOffset = 0;
    AudioDescriptor m_descriptor;
    qint64 m_readPosition = 0;
    QByteArray m_buffer;
    Mem::BlockPtr m_block;
};

} // namespace Media
