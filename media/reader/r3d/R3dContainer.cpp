/*
 * Presents a clip opened by R3d::Reader as container streams: one video stream per track and at
 * most one audio stream, with rate, timecode, dates and metadata forwarded to the reader. The
 * streams are given a raw pointer to the reader, so they are cleared before it is replaced or
 * destroyed. Before initialize() there is no reader, and the queries answer with zeros, empty
 * values or the 16:9 default.
 */
#include "media/reader/r3d/R3dContainer.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/r3d/R3dReader.h"
#include "media/reader/r3d/R3dStreams.h"

namespace Media {

namespace {

// Points the set's primary file at the link when one exists; with an empty link path the set keeps
// its own primary.
MediaFileSet r3dLinkedFileSet(const LinkFile& link, MediaFileSet fileSet)
{
    if (!link.linkPath().isEmpty())
        fileSet.setPrimary(QUrl::fromLocalFile(link.linkPath()));
    return fileSet;
}

} // namespace

R3dContainer::R3dContainer(MediaFileSet fileSet)
    : CameraClipContainer(std::move(fileSet))
{}

R3dContainer::~R3dContainer()
{
    clearStreams();
    m_reader.reset();
}

bool R3dContainer::initialize()
{
    // A repeated call must drop the old streams before their reader goes.
    clearStreams();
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
        addVideoStream(std::move(stream));
    }
    if (m_reader->hasAudio()) {
        auto stream = std::make_unique<R3dAudioStream>(m_reader.get());
        stream->setOrigin(StreamOrigin(url, 0));
        addAudioStream(std::move(stream));
    }
    return true;
}

void R3dContainer::clipFrameRate(int& numerator, int& denominator)
{
    numerator = 0;
    denominator = 0;
    if (m_reader)
        m_reader->frameRate(numerator, denominator);
}

QString R3dContainer::clipTimecodeText()
{
    return m_reader ? m_reader->timecodeText() : QString();
}

int R3dContainer::clipAudioSampleRate()
{
    return m_reader ? m_reader->audioSampleRate() : 0;
}

QDateTime R3dContainer::creationDate()
{
    return m_reader ? m_reader->recordedDateTime() : QDateTime();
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
        // The reader's width and height follow the level, so the streams set up their encoding
        // again.
        for (const auto& stream : videoStreams())
            stream->setUpEncoding();
    }
    return answer;
}

bool R3dContainer::setDecodeQuality(int quality)
{
    return m_reader && m_reader->setDecodeQuality(quality);
}

// LinkFile is the first base, so the link is made before *this is read for the path R3dContainer
// gets.
R3dProxyContainer::R3dProxyContainer(const MediaFileSet& fileSet)
    : LinkFile(fileSet.primary().toLocalFile())
    , R3dContainer(r3dLinkedFileSet(*this, fileSet))
{}

} // namespace Media
