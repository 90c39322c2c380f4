// What the camera-raw containers (R3D, Blackmagic RAW) share: the clip is read through the
// maker's SDK interface, never parsed here. Principle: the SDK answers frame count, rate, timecode
// and audio; this class only shapes its answers into the container questions.
#include "media/reader/cameraclip/CameraClipContainer.h"

#include <limits>
#include <numeric>

namespace Media {

CameraClipContainer::CameraClipContainer(MediaFileSet fileSet)
    : Container(std::move(fileSet))
{}

CameraClipContainer::~CameraClipContainer()
{
    clearStreams();
}

void CameraClipContainer::clearStreams()
{
    m_audioStreams.clear();
    m_videoStreams.clear();
}

void CameraClipContainer::addVideoStream(std::unique_ptr<CameraClipVideoStream> stream)
{
    m_videoStreams.push_back(std::move(stream));
}

void CameraClipContainer::addAudioStream(std::unique_ptr<CameraClipAudioStream> stream)
{
    m_audioStreams.push_back(std::move(stream));
}

VideoStream* CameraClipContainer::videoStream(int index)
{
    return index >= 0 && index < videoStreamCount() ? m_videoStreams[size_t(index)].get() : nullptr;
}

AudioStream* CameraClipContainer::audioStream(int index)
{
    return index >= 0 && index < audioStreamCount() ? m_audioStreams[size_t(index)].get() : nullptr;
}

int CameraClipContainer::frameCount()
{
    return m_videoStreams.empty() ? 0 : m_videoStreams.front()->frameCount();
}

int CameraClipContainer::pos()
{
    return m_videoStreams.empty() ? 0 : m_videoStreams.front()->nextFrame();
}

bool CameraClipContainer::seek(int frame)
{
    bool all = true;
    for (const auto& stream : m_videoStreams)
        all = stream->seekTo(frame) && all;
    // The rate and the sample rate are the SDK's numbers: past the range of the product, the end.
    const FrameRate rate = frameRate();
    qint64 sample = 0;
    if (!rate.isNull()
        && (__builtin_mul_overflow(qint64(frame), qint64(clipAudioSampleRate()), &sample)
            || __builtin_mul_overflow(sample, qint64(rate.denominator()), &sample)))
        sample = std::numeric_limits<qint64>::max();
    else if (!rate.isNull())
        sample /= rate.numerator();
    for (const auto& stream : m_audioStreams)
        all = stream->setNextSample(sample) && all;
    return all;
}

bool CameraClipContainer::seekAudio(qint64 sample)
{
    bool all = true;
    for (const auto& stream : m_audioStreams)
        all = stream->setNextSample(sample) && all;
    return all;
}

Encoding CameraClipContainer::encoding()
{
    return m_videoStreams.empty() ? Encoding() : m_videoStreams.front()->encoding();
}

AudioEncoding CameraClipContainer::audioEncoding()
{
    return m_audioStreams.empty() ? AudioEncoding() : m_audioStreams.front()->audioEncoding();
}

FrameRate CameraClipContainer::frameRate()
{
    int numerator = 0;
    int denominator = 0;
    clipFrameRate(numerator, denominator);
    if (numerator <= 0 || denominator <= 0)
        return FrameRate();
    const int divisor = std::gcd(numerator, denominator);
    return FrameRate(numerator / divisor, denominator / divisor, false);
}

Timecode CameraClipContainer::startTimecode()
{
    const QString text = clipTimecodeText();
    if (text.isEmpty())
        return Timecode();
    const FrameRate rate = frameRate();
    return Timecode::fromString(text + QLatin1Char(':') + QString::number(rate.numerator()) + QLatin1Char('/')
                                    + QString::number(rate.denominator()),
                                Timecode::FormatWithRate, FrameRate());
}

} // namespace Media
