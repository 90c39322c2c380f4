#include "media/reader/r3d/R3dStreams.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/r3d/R3dReader.h"

namespace Media {

R3dVideoStream::R3dVideoStream(R3d::Reader* reader, int index)
    : CameraClipVideoStream("R3dVideoStream: failed to read packet")
    , m_index(index)
    , m_reader(reader)
{}

int R3dVideoStream::frameCount()
{
    return m_reader->videoFrameCount();
}

bool R3dVideoStream::setUpEncoding()
{
    const QString redcode = m_reader->redcode();
    // Two-digit ratios first, so that "13:1" is not taken for "3:1".
    static const struct
    {
        const char* ratio;
        Encoding (*encoding)();
    } ratios[] = {
        {"10:1", &Encoding::r3d10to1}, {"11:1", &Encoding::r3d11to1}, {"12:1", &Encoding::r3d12to1},
        {"13:1", &Encoding::r3d13to1}, {"14:1", &Encoding::r3d14to1}, {"15:1", &Encoding::r3d15to1},
        {"16:1", &Encoding::r3d16to1}, {"17:1", &Encoding::r3d17to1}, {"18:1", &Encoding::r3d18to1},
        {"3:1", &Encoding::r3d3to1},   {"4:1", &Encoding::r3d4to1},   {"5:1", &Encoding::r3d5to1},
        {"6:1", &Encoding::r3d6to1},   {"7:1", &Encoding::r3d7to1},   {"8:1", &Encoding::r3d8to1},
        {"9:1", &Encoding::r3d9to1},
    };
    Encoding encoding;
    if (redcode.isEmpty()) {
        qCWarning(lcReader) << "No REDCODE read from file";
    } else {
        for (const auto& row : ratios) {
            if (redcode.contains(QLatin1String(row.ratio))) {
                encoding = row.encoding();
                break;
            }
        }
        if (encoding.isNull())
            qCWarning(lcReader) << "Read REDCODE: " << redcode;
    }
    if (encoding.isNull())
        encoding = Encoding::r3d();
    encoding.setGeometry(Geometry(m_reader->width(), m_reader->height()));
    setEncoding(encoding);
    return true;
}

QByteArray R3dVideoStream::decodeFrame(int frame)
{
    return m_reader->decodeFrame(frame);
}

R3dAudioStream::R3dAudioStream(R3d::Reader* reader)
    : m_reader(reader)
{}

int R3dAudioStream::channelCount()
{
    return m_reader->audioChannelCount();
}

int R3dAudioStream::frequency()
{
    return m_reader->audioSampleRate();
}

qint64 R3dAudioStream::samplesPerBlock()
{
    return m_reader->audioSamplesPerBlock();
}

qint64 R3dAudioStream::clipSampleCount()
{
    return m_reader->audioSampleCount();
}

QByteArray R3dAudioStream::readBlock(qint64 block)
{
    return m_reader->readAudioBlock(block);
}

} // namespace Media
