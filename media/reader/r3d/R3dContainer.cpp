#include "media/reader/r3d/R3dContainer.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/r3d/R3dReader.h"
#include "media/reader/r3d/R3dStreams.h"

#include <numeric>

namespace Media {

namespace {

MediaFileSet r3dLinkedFileSet(const LinkFile& link, MediaFileSet fileSet)
{
    if (!link.linkPath().isEmpty())
        fileSet.setPrimary(QUrl::fromLocalFile(link.linkPath()));
    return fileSet;
}

} // namespace

R3dContainer::R3dContainer(MediaFileSet fileSet)
    : Container(std::move(fileSet))
{}

R3dContainer::~R3dContainer()
{
    m_audioStreams.clear();
    m_videoStreams.clear();
    m_reader.reset();
}

bool R3dContainer::initialize()
{
    m_audioStreams.clear();
    m_videoStreams.clear();
    const QUrl url = fileSet().primary();
    m_reader = std::make_unique<R3d::Reader>(url.toLocalFile());
    if (!m_reader->isOpen()) {
        qCWarning(lcReader) << "R3dContainer::initialize: cannot read" << url;
        return false;
    }
    for (int i = 0; i < m_reader->videoTrackCount(); ++i) {
        auto stream = std::make_unique<R3dVideoStream>(m_reader.get(), i);
        stream->setOrigin(StreamOrigin(url, i));
        stream->setUpEncoding();
        m_videoStreams.push_back(std::move(stream));
    }
    if (m_reader->hasAudio()) {
        auto stream = std::make_unique<R3dAudioStream>(m_reader.get());
        stream->setOrigin(StreamOrigin(url, 0));
        m_audioStreams.push_back(std::move(stream));
    }
    return true;
}

VideoStream* R3dContainer::videoStream(int index)
{
    return index >= 0 && index < videoStreamCount() ? m_videoStreams[size_t(index)].get() : nullptr;
}

AudioStream* R3dContainer::audioStream(int index)
{
    return index >= 0 && index < audioStreamCount() ? m_audioStreams[size_t(index)].get() : nullptr;
}

int R3dContainer::frameCount()
{
    return m_videoStreams.empty() ? 0 : m_videoStreams.front()->frameCount();
}

int R3dContainer::pos()
{
    return m_videoStreams.empty() ? 0 : m_videoStreams.front()->nextFrame();
}

bool R3dContainer::seek(int frame)
{
    bool all = true;
    for (const auto& stream : m_videoStreams)
        all = stream->seekTo(frame) && all;
    // The audio of the frame's start.
    const FrameRate rate = frameRate();
    const qint64 sample = rate.isNull() || !m_reader
        ? 0
        : qint64(frame) * m_reader->audioSampleRate() * rate.denominator() / rate.numerator();
    for (const auto& stream : m_audioStreams)
        all = stream->setNextSample(sample) && all;
    return all;
}

bool R3dContainer::seekAudio(qint64 sample)
{
    bool all = true;
    for (const auto& stream : m_audioStreams)
        all = stream->setNextSample(sample) && all;
    return all;
}

Encoding R3dContainer::encoding()
{
    return m_videoStreams.empty() ? Encoding() : m_videoStreams.front()->encoding();
}

AudioEncoding R3dContainer::audioEncoding()
{
    return m_audioStreams.empty() ? AudioEncoding() : m_audioStreams.front()->audioEncoding();
}

FrameRate R3dContainer::frameRate()
{
    int numerator = 0;
    int denominator = 0;
    if (m_reader)
        m_reader->frameRate(numerator, denominator);
    if (numerator <= 0 || denominator <= 0)
        return FrameRate();
    const int divisor = std::gcd(numerator, denominator);
    return FrameRate(numerator / divisor, denominator / divisor, false);
}

QDateTime R3dContainer::creationDate()
{
    return m_reader ? m_reader->recordedDateTime() : QDateTime();
}

Timecode R3dContainer::startTimecode()
{
    const QString text = m_reader ? m_reader->timecodeText() : QString();
    if (text.isEmpty())
        return Timecode();
    const FrameRate rate = frameRate();
    return Timecode::fromString(text + QLatin1Char(':') + QString::number(rate.numerator()) + QLatin1Char('/')
                                    + QString::number(rate.denominator()),
                                Timecode::FormatWithRate, FrameRate());
}

std::optional<AspectRatio> R3dContainer::displayAspectRatio()
{
    int numerator = 0;
    int denominator = 0;
    if (m_reader)
        m_reader->aspectRatio(numerator, denominator);
    if (numerator <= 0 || denominator <= 0)
        return AspectRatio(16, 9, true);
    return AspectRatio(numerator, denominator, true);
}

QVariantMap R3dContainer::metadata()
{
    return m_reader ? m_reader->metadata() : QVariantMap();
}

int R3dContainer::setDecodeResolution(int level)
{
    if (!m_reader || level < 0)
        return level;
    bool changed = false;
    const int answer = int(m_reader->setDecodeResolution(unsigned(level), changed));
    if (changed) {
        for (const auto& stream : m_videoStreams)
            stream->setUpEncoding();
    }
    return answer;
}

bool R3dContainer::setDecodeQuality(int quality)
{
    return m_reader && m_reader->setDecodeQuality(quality);
}

R3dProxyContainer::R3dProxyContainer(const MediaFileSet& fileSet)
    : LinkFile(fileSet.primary().toLocalFile())
    , R3dContainer(r3dLinkedFileSet(*this, fileSet))
{}

} // namespace Media
