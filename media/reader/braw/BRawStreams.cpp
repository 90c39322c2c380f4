#include "media/reader/braw/BRawStreams.h"

#include "media/reader/braw/BRawReader.h"

namespace Media {

BRawVideoStream::BRawVideoStream(BRaw::Reader* reader)
    : CameraClipVideoStream("BRawVideoStream: failed to read packet")
    , m_reader(reader)
{}

int BRawVideoStream::frameCount()
{
    return m_reader->frameCount();
}

bool BRawVideoStream::setUpEncoding()
{
    Encoding encoding = Encoding::braw();
    encoding.setGeometry(Geometry(m_reader->width(), m_reader->height()));
    setEncoding(encoding);
    return true;
}

QByteArray BRawVideoStream::decodeFrame(int frame)
{
    return m_reader->decodeFrame(frame);
}

BRawAudioStream::BRawAudioStream(BRaw::Reader* reader)
    : m_reader(reader)
{}

AudioEncoding BRawAudioStream::audioEncoding()
{
    return m_reader->audioEncoding();
}

int BRawAudioStream::channelCount()
{
    return m_reader->audioChannelCount();
}

int BRawAudioStream::frequency()
{
    return m_reader->audioSampleRate();
}

qint64 BRawAudioStream::samplesPerBlock()
{
    return BRaw::Reader::audioSamplesPerBlock;
}

qint64 BRawAudioStream::clipSampleCount()
{
    return m_reader->audioSampleCount();
}

QByteArray BRawAudioStream::readBlock(qint64 block)
{
    return m_reader->readAudioBlock(block);
}

} // namespace Media
