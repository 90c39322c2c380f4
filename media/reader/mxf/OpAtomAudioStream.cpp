#include "media/reader/mxf/OpAtomAudioStream.h"

#include "media/MediaLogging.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/DetailsReader.h"
#include "media/reader/mxf/Parser.h"

#include <QtCore/QIODevice>

namespace Media {

OpAtomAudioStream::OpAtomAudioStream(std::unique_ptr<QIODevice> device, const FrameRate& rate, int offsetFrames)
    : m_device(std::move(device))
    , m_rate(rate)
    , m_offsetFrames(offsetFrames)
{
    const Mxf::DetailsReader details(m_device.get());
    const QString source = Mxf::Parser::deviceName(m_device.get());
    if (details.audioQuantizationBits() == 0 || details.audioChannelCount() == 0) {
        qCWarning(lcReader) << "Media::OpAtomAudioStream::OpAtomAudioStream: no sound descriptor with a channel count"
                            << "and quantization in" << source;
        return;
    }
    m_essenceOffset = details.firstEssenceOffset();
    m_essenceLength = details.firstEssenceLength();
    if (m_essenceOffset <= 0 || m_essenceLength <= 0) {
        qCWarning(lcReader) << "Media::OpAtomAudioStream::OpAtomAudioStream: no essence in" << source << "at"
                            << m_essenceOffset << "length" << m_essenceLength;
        return;
    }
    m_frequency = details.audioSampleRate();
    const int bits = details.audioQuantizationBits();
    if (bits != 16 && bits != 24 && bits != 32) {
        qCWarning(lcReader) << "Media::OpAtomAudioStream::OpAtomAudioStream: unhandled quantization of" << bits
                            << "bits in" << source;
        return;
    }
    const QList<AudioDescriptor> records = details.audioDescriptorRecords();
    if (!records.isEmpty()) {
        m_descriptor = records.first();
        m_descriptor.setDataOffset(m_essenceOffset);
    }
    m_bytesPerSample = bits / 8;
    m_channels = details.audioChannelCount();
    if (m_channels <= 0) {
        m_channels = 0;
        return;
    }
    if (m_essenceLength % frameBytes() != 0) {
        qCWarning(lcReader) << "Media::OpAtomAudioStream::OpAtomAudioStream: essence of" << m_essenceLength
                            << "bytes ends inside a sample set in" << source << "at" << m_essenceOffset;
        return;
    }
    qCDebug(lcMxf) << "Media::OpAtomAudioStream::OpAtomAudioStream: essence at" << m_essenceOffset << "essence length"
                   << m_essenceLength << "offset frames" << m_offsetFrames;
}

OpAtomAudioStream::~OpAtomAudioStream()
{
    m_block.reset();
}

Mem::Section OpAtomAudioStream::getPacketByIndex(int index)
{
    // The sound is one clip-wrapped element with no packets of its own to number.
    qCWarning(lcReader) << "Media::OpAtomAudioStream::getPacketByIndex: no packet" << index << "in the clip-wrapped"
                        << "sound of" << Mxf::Parser::deviceName(m_device.get());
    return Mem::Section();
}

AudioEncoding OpAtomAudioStream::audioEncoding()
{
    switch (m_bytesPerSample) {
    case 2:
        return AudioEncoding::pcm16le();
    case 3:
        return AudioEncoding::pcm24le();
    case 4:
        return AudioEncoding::pcm32le();
    default:
        qCWarning(lcReader) << "Media::OpAtomAudioStream::audioEncoding: no PCM coding of" << m_bytesPerSample
                            << "bytes a sample in" << Mxf::Parser::deviceName(m_device.get());
        return AudioEncoding::unknown();
    }
}

std::optional<qint64> OpAtomAudioStream::sampleCount()
{
    return frameBytes() == 0 ? 0 : m_essenceLength / frameBytes();
}

bool OpAtomAudioStream::seek(int frame)
{
    qint64 sample = 0;
    if (m_rate.isValid()) {
        // Rounded up, in 64 bits: hours of 48 kHz audio overflow 32.
        const qint64 scaled = (qint64(frame) + m_startOffset + m_offsetFrames) * m_rate.denominator() * m_frequency;
        sample = scaled >= 0 ? (scaled + m_rate.numerator() - 1) / m_rate.numerator() : scaled / m_rate.numerator();
    }
    m_readPosition = qBound<qint64>(0, sample * frameBytes(), m_essenceLength);
    m_block.reset();
    m_buffer.clear();
    return true;
}

Mem::Section OpAtomAudioStream::getData()
{
    if (m_buffer.isEmpty()) {
        if (frameBytes() == 0 || !m_device->seek(m_essenceOffset + m_readPosition))
            return Mem::Section();
        const qint64 wanted = qMin(m_essenceLength - m_readPosition, frameBytes() * 10000);
        if (wanted <= 0)
            return Mem::Section();
        m_block.reset();
        m_buffer = m_device->read(wanted);
        if (m_buffer.isEmpty())
            return Mem::Section();
        m_readPosition += m_buffer.size();
        m_block = Mem::Block::fromData(m_buffer.data(), m_buffer.size());
    }
    return Mem::Section(m_block);
}

void OpAtomAudioStream::consume(int bytes)
{
    if (bytes > m_buffer.size()) {
        qCWarning(lcReader) << "Media::OpAtomAudioStream::consume:" << bytes << "bytes asked of" << m_buffer.size()
                            << "held, in" << Mxf::Parser::deviceName(m_device.get()) << "at"
                            << m_essenceOffset + m_readPosition - m_buffer.size();
        bytes = m_buffer.size();
    }
    m_block.reset();
    m_buffer.remove(0, qMax(bytes, 0));
    if (!m_buffer.isEmpty())
        m_block = Mem::Block::fromData(m_buffer.data(), m_buffer.size());
}

} // namespace Media
