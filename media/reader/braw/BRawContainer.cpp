/*
 * Builds the video and audio streams of a clip on one shared reader and passes questions about the
 * clip on to it. Until initialize() has run, m_reader is null and the methods answer with empty or
 * zero values, or 16:9 for the aspect ratio. The streams are given a plain pointer to the reader,
 * so they are cleared before it is replaced or destroyed.
 */
#include "media/reader/braw/BRawContainer.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/braw/BRawReader.h"
#include "media/reader/braw/BRawStreams.h"

#include <numeric>

namespace Media {

BRawContainer::BRawContainer(MediaFileSet fileSet)
    : CameraClipContainer(std::move(fileSet))
{}

BRawContainer::~BRawContainer()
{
    clearStreams();
    m_reader.reset();
}

bool BRawContainer::initialize()
{
    // This also allows a second call: the old streams are gone before the assignment below
    // destroys their reader.
    clearStreams();
    const QUrl url = fileSet().primary();
    m_reader = std::make_unique<BRaw::Reader>(url.toLocalFile());
    // A clip that did not open is no clip: the reader must not go on with no streams.
    if (!m_reader->isOpen()) {
        qCWarning(lcReader) << "BRawContainer::initialize: cannot read" << url;
        return false;
    }
    auto video = std::make_unique<BRawVideoStream>(m_reader.get());
    video->setOrigin(StreamOrigin(url, 0));
    video->setUpEncoding();
    addVideoStream(std::move(video));
    // A clip without audio is still valid and gets the video stream alone.
    if (m_reader->hasAudio()) {
        auto audio = std::make_unique<BRawAudioStream>(m_reader.get());
        audio->setOrigin(StreamOrigin(url, 0));
        addAudioStream(std::move(audio));
    }
    return true;
}

QString BRawContainer::clipName()
{
    return m_reader ? m_reader->clipNumber() : QString();
}

QString BRawContainer::scene()
{
    return m_reader ? m_reader->scene() : QString();
}

QString BRawContainer::take()
{
    return m_reader ? m_reader->take() : QString();
}

QDateTime BRawContainer::creationDate()
{
    return m_reader ? m_reader->recordedDateTime() : QDateTime();
}

std::optional<AspectRatio> BRawContainer::displayAspectRatio()
{
    const int width = m_reader ? m_reader->width() : 0;
    const int height = m_reader ? m_reader->height() : 0;
    if (width <= 0 || height <= 0)
        return AspectRatio(16, 9, true);
    // Reduces the ratio to lowest terms: 4096 x 2160 has the divisor 16 and gives 256:135. The
    // check above keeps the divisor from being 0.
    const int divisor = std::gcd(width, height);
    return AspectRatio(width / divisor, height / divisor, true);
}

QVariantMap BRawContainer::metadata()
{
    return m_reader ? m_reader->clipMetadata() : QVariantMap();
}

void BRawContainer::clipFrameRate(int& numerator, int& denominator)
{
    // Set first, so that a caller gets 0/0 and not its own old values when there is no reader.
    numerator = 0;
    denominator = 0;
    if (m_reader)
        m_reader->frameRate(numerator, denominator);
}

QString BRawContainer::clipTimecodeText()
{
    return m_reader ? m_reader->timecodeText() : QString();
}

int BRawContainer::clipAudioSampleRate()
{
    return m_reader ? m_reader->audioSampleRate() : 0;
}

} // namespace Media
