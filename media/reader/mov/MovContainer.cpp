// QuickTime movies (the QuickTime File Format) and MP4 files (ISO/IEC 14496-12, the ISO base
// media file format, and 14496-14), fragmented or not. At open Mov::Reader walks the atoms once and
// keeps the movie in memory: the movie header, each track's sample description and sample tables
// (compressed movie headers inflated, movie fragments appended), user data and XML metadata. The
// samples are left on the device; a stream reads each one at the offset its sample table gives.
#include "media/reader/mov/MovContainer.h"

#include "core/logging/Timer.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/io/UrlOpener.h"
#include "media/reader/mov/AudioTrack.h"
#include "media/reader/mov/CaptionTrack.h"
#include "media/reader/mov/MovAudioStream.h"
#include "media/reader/mov/MovDataStream.h"
#include "media/reader/mov/MovVideoStream.h"
#include "media/reader/mov/MovXdcamExXml.h"
#include "media/reader/mov/Reader.h"
#include "media/reader/mov/TimecodeTrack.h"
#include "media/reader/mov/VideoTrack.h"

#include <QtCore/QIODevice>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Media {

namespace {

// Codings whose every frame decodes on its own. Writers leave the sync-sample table out when every
// sample is a sync sample (ffmpeg does for ProRes and DNxHD), so searching back there only decodes
// frames nobody shows.
bool isIntraOnlyEncodingType(qint32 type)
{
    switch (type) {
    case Encoding::AvidUncompressed:
    case Encoding::AvidPackedCodec:
    case Encoding::Avid1to1x:
    case Encoding::QuickTimeUncompressed:
    case Encoding::AjaUncompressed:
    case Encoding::MatroxUncompressed:
    case Encoding::Jfif:
    case Encoding::Dv:
    case Encoding::Imx:
    case Encoding::DnxHd:
    case Encoding::AvcIntra:
    case Encoding::ProRes:
    case Encoding::Mjpg:
    case Encoding::CineForm:
    case Encoding::DnxHr:
    case Encoding::Cineon:
    case Encoding::Dpx:
    case Encoding::Dng:
    case Encoding::OpenExr:
    case Encoding::Bmp:
    case Encoding::Png:
    case Encoding::Jpeg:
    case Encoding::Jpeg2000:
    case Encoding::Tiff:
    case Encoding::Targa:
    case Encoding::UncompressedYuv422Planar:
    case Encoding::UncompressedYuv444Planar:
    case Encoding::DnxHdx:
    case Encoding::UncompressedYuv420Planar:
    case Encoding::UncompressedRgb16:
    case Encoding::SpeedHq:
        return true;
    default:
        return false;
    }
}

} // namespace

MovContainer::MovContainer(MediaFileSet fileSet)
    : Container(std::move(fileSet))
{}

MovContainer::~MovContainer()
{
    m_audio.clear();
    m_video.clear();
    m_data.clear();
    m_reader.reset();
    m_device.reset();
}

bool MovContainer::setMovReader(Mov::Reader* reader)
{
    if (!reader)
        return false;
    std::unique_ptr<Mov::Reader> next(reader);
    if (m_reader) {
        const QList<Mov::VideoTrack*> video = next->videoTracks();
        const QList<Mov::AudioTrack*> audio = next->audioTracks();
        const QList<Mov::CaptionTrack*> data = next->captionTracks();
        // Streams may only keep tracks of the reader that stays: a changed layout keeps the old one.
        if (video.size() != int(m_video.size()) || audio.size() != int(m_audio.size())
            || data.size() != int(m_data.size())) {
            qCWarning(lcReader) << "MovContainer::setMovReader: tracks changed; keeping the earlier structure";
            return false;
        }
        for (size_t i = 0; i < m_video.size(); ++i)
            m_video[i]->setTrack(video.at(int(i)));
        for (size_t i = 0; i < m_audio.size(); ++i)
            m_audio[i]->setTrack(audio.at(int(i)));
        for (size_t i = 0; i < m_data.size(); ++i)
            m_data[i]->setTrack(data.at(int(i)));
    }
    m_reader = std::move(next);
    return true;
}

bool MovContainer::initialize()
{
    const QUrl url = fileSet().primary();
    const QString name = url.isLocalFile() ? url.toLocalFile() : url.toString();
    m_device.reset(openUrl(url));
    // The opener says no more than that it failed; the reader asks the file system why (no such
    // file, not readable, empty), which names the cause more exactly than anything known here.
    if (!m_device)
        return false;
    if (!m_reader) {
        Timer timer(QStringLiteral("mov read"));
        m_reader = std::make_unique<Mov::Reader>(m_device.get());
    }
    for (Mov::VideoTrack* track : m_reader->videoTracks()) {
        // Frames are counted in an int from here on; a track that claims more is refused, not cut.
        if (track->frameCount() > std::numeric_limits<int>::max()) {
            qCWarning(lcReader) << "MovContainer::initialize: video track" << track->index() << "of" << name << "has"
                                << track->frameCount() << "frames";
            return fail(QStringLiteral("video track %1 of %2 has %3 frames, more than a clip can hold")
                            .arg(track->index())
                            .arg(name)
                            .arg(track->frameCount()));
        }
        auto stream = std::make_unique<MovVideoStream>(m_device.get(), track);
        stream->setAcceptAnyMpeg4Part2(options().acceptAnyMpeg4Part2);
        stream->setOrigin(StreamOrigin(url, track->index()));
        stream->setBitDepth(bitDepth());
        QString reason;
        if (!stream->initialize(&reason)) {
            return fail(
                QStringLiteral("video track %1 of %2 cannot be read: %3").arg(track->index()).arg(name, reason));
        }
        m_video.push_back(std::move(stream));
    }
    for (Mov::AudioTrack* track : m_reader->audioTracks()) {
        auto stream = std::make_unique<MovAudioStream>(m_device.get(), track);
        stream->setOrigin(StreamOrigin(url, track->index()));
        stream->takeChannelsFromFirstFrame();
        m_audio.push_back(std::move(stream));
    }
    for (Mov::CaptionTrack* track : m_reader->captionTracks()) {
        auto stream = std::make_unique<MovDataStream>(m_device.get(), track);
        stream->setOrigin(StreamOrigin(url, track->index()));
        m_data.push_back(std::move(stream));
    }
    settleRateAndTimecode();
    settleAudioLeads();
    return true;
}

void MovContainer::settleAudioLeads()
{
    // Frame 0 is the picture's first frame, wherever empty edits put it in the movie; without a
    // picture, the earliest sound's start.
    double origin = 0;
    if (!m_video.empty()) {
        origin = m_video.front()->videoTrack()->movieStartSeconds();
    } else if (!m_audio.empty()) {
        origin = m_audio.front()->audioTrack()->movieStartSeconds();
        for (const auto& stream : m_audio)
            origin = qMin(origin, stream->audioTrack()->movieStartSeconds());
    }
    // A lead beyond any frame count the program plays is as good as never.
    constexpr double farthest = double(std::numeric_limits<qint64>::max() / 4);
    for (const auto& stream : m_audio) {
        const double lead = (stream->audioTrack()->movieStartSeconds() - origin) * stream->frequency();
        stream->setMovieLead(qint64(std::round(qBound(-farthest, lead, farthest))));
    }
}

void MovContainer::settleRateAndTimecode()
{
    if (m_video.empty())
        return;
    const FrameRate trackRate = m_video.front()->frameRate();
    const QList<Mov::TimecodeTrack*> timecodes = m_reader->timecodeTracks();
    if (!timecodes.isEmpty()) {
        const Mov::TimecodeTrack* timecode = timecodes.first();
        m_frameRate = FrameRate(trackRate.numerator(), trackRate.denominator(), timecode->isDropFrame());
        m_startTimecode = Timecode::fromFrameCount(timecode->readTimecodeSample(m_device.get(), 0), m_frameRate);
        return;
    }
    if (!m_reader->xml().isEmpty()) {
        const Timecode start = MovXdcamExXml(m_reader->xml()).startTimecode();
        const FrameRate xmlRate = start.frameRate();
        if (xmlRate.numerator() == trackRate.numerator() && xmlRate.denominator() == trackRate.denominator()) {
            m_frameRate = xmlRate;
            m_startTimecode = start;
            return;
        }
        qCWarning(lcReader) << "MovContainer:"
                            << "rate from xml" << xmlRate << "didn't match track rate" << trackRate;
    }
    const bool drop
        = (trackRate.numerator() == 30000 || trackRate.numerator() == 60000) && trackRate.denominator() == 1001;
    m_frameRate = FrameRate(trackRate.numerator(), trackRate.denominator(), drop);
}

VideoStream* MovContainer::videoStream(int index)
{
    return index >= 0 && index < videoStreamCount() ? m_video[size_t(index)].get() : nullptr;
}

AudioStream* MovContainer::audioStream(int index)
{
    return index >= 0 && index < audioStreamCount() ? m_audio[size_t(index)].get() : nullptr;
}

DataStream* MovContainer::dataStream(int index)
{
    return index >= 0 && index < dataStreamCount() ? m_data[size_t(index)].get() : nullptr;
}

int MovContainer::frameCount()
{
    return m_video.empty() ? 0 : m_video.front()->frameCount();
}

int MovContainer::pos()
{
    return m_video.empty() ? 0 : int(qMin<qint64>(m_video.front()->readIndex(), std::numeric_limits<int>::max()));
}

bool MovContainer::seek(int frame)
{
    bool ok = true;
    for (const auto& stream : m_video)
        ok = stream->seek(decodeFrameOf(*stream, frame)) && ok;
    // Frames before frame 0 (a cut's key frame) have no audio or data of their own.
    const qint64 shown = qMax(frame, 0);
    for (const auto& stream : m_audio) {
        const qint64 n = m_frameRate.numerator();
        const qint64 d = m_frameRate.denominator();
        const qint64 f = stream->frequency();
        const qint64 sample = n > 0 ? (shown * d * f + n - 1) / n : 0;
        ok = stream->seekInMovie(sample) && ok;
    }
    for (const auto& stream : m_data) {
        qCDebug(lcReader) << "MovDataStream: seek:" << shown;
        ok = stream->seek(shown) && ok;
    }
    return ok;
}

qint64 MovContainer::decodeFrameOf(MovVideoStream& stream, int frame) const
{
    // A key frame named by the frame it shows is read where it lies in decode order.
    const std::vector<Mov::VideoTrack::KeyFrame>& keys = stream.videoTrack()->keyFrames();
    const auto key = std::lower_bound(keys.begin(), keys.end(), qint64(frame),
                                      [](const Mov::VideoTrack::KeyFrame& k, qint64 f) { return k.display < f; });
    return key != keys.end() && key->display == frame ? key->decode : frame;
}

bool MovContainer::seekAudio(qint64 sample)
{
    bool ok = true;
    for (const auto& stream : m_audio)
        ok = stream->seekInMovie(sample) && ok;
    return ok;
}

Encoding MovContainer::encoding()
{
    return m_video.empty() ? Encoding() : m_video.front()->encoding();
}

AudioEncoding MovContainer::audioEncoding()
{
    return m_audio.empty() ? AudioEncoding() : m_audio.front()->audioEncoding();
}

ColorTable MovContainer::colorTable()
{
    return m_video.empty() ? ColorTable() : m_video.front()->colorTable();
}

FrameRate MovContainer::frameRateAt(int frame)
{
    return m_video.empty() ? FrameRate() : m_video.front()->videoTrack()->sampleFrameRate(frame);
}

QString MovContainer::clipName()
{
    return m_reader ? m_reader->name() : QString();
}

QString MovContainer::tapeName()
{
    return m_reader ? m_reader->trackName() : QString();
}

QString MovContainer::comment()
{
    return m_reader ? m_reader->comment() : QString();
}

QDateTime MovContainer::creationDate()
{
    return m_reader ? m_reader->creationTime() : QDateTime();
}

QDateTime MovContainer::modificationDate()
{
    return m_reader ? m_reader->modificationTime() : QDateTime();
}

std::optional<AspectRatio> MovContainer::displayAspectRatio()
{
    if (!m_reader || m_reader->videoTracks().isEmpty())
        return AspectRatio();
    return m_reader->videoTracks().first()->displayAspectRatio();
}

// Key frames are named by the frame they show: with reordered frames (open groups of HEVC and
// H.264) a key frame is read before frames it shows after, and decoding from it shows its own
// frame first.
int MovContainer::gopStartAtOrAfter(int frame)
{
    if (m_video.empty())
        return frame;
    const Mov::VideoTrack* track = m_video.front()->videoTrack();
    if (!track->hasSyncSamples())
        return frame;
    const int count = frameCount();
    const std::vector<Mov::VideoTrack::KeyFrame>& keys = track->keyFrames();
    const auto key = std::lower_bound(keys.begin(), keys.end(), qint64(frame),
                                      [](const Mov::VideoTrack::KeyFrame& k, qint64 f) { return k.display < f; });
    return key == keys.end() ? count : int(qMin<qint64>(key->display, count));
}

std::optional<int> MovContainer::gopStartToDecode(int frame)
{
    if (m_video.empty())
        return std::nullopt;
    const Mov::VideoTrack* track = m_video.front()->videoTrack();
    const int floor = frame >= 301 ? frame - 300 : 0;
    if (!track->hasSyncSamples()) {
        const bool searchBack
            = options().searchBackWithoutSyncInfo && !isIntraOnlyEncodingType(m_video.front()->encoding().type());
        return searchBack ? floor : frame;
    }
    const std::vector<Mov::VideoTrack::KeyFrame>& keys = track->keyFrames();
    auto key = std::upper_bound(keys.begin(), keys.end(), qint64(frame),
                                [](qint64 f, const Mov::VideoTrack::KeyFrame& k) { return f < k.display; });
    // A partial sync sample (an open group's I picture) needs the one before it.
    bool partialSeen = false;
    while (key != keys.begin()) {
        --key;
        if (key->display < qint64(frame) - 300)
            break;
        if (key->type == 2 || partialSeen)
            return int(key->display);
        partialSeen = true;
    }
    qCWarning(lcReader) << "MovContainer: didn't find a sync sample before" << frame;
    return std::nullopt;
}

bool MovContainer::firstVideoIsVariable() const
{
    return !m_video.empty() && m_video.front()->videoTrack()->hasVariableDurations();
}

bool MovContainer::hasVariableFrameDurations()
{
    return firstVideoIsVariable();
}

FrameRate MovContainer::averageFrameRate()
{
    return firstVideoIsVariable() ? m_video.front()->averageFrameRate() : Container::averageFrameRate();
}

qint64 MovContainer::timeForFrame(int frame)
{
    return firstVideoIsVariable() ? m_video.front()->timeForFrame(frame) : Container::timeForFrame(frame);
}

qint64 MovContainer::frameForTime(qint64 time)
{
    return firstVideoIsVariable() ? m_video.front()->frameForTime(time) : Container::frameForTime(time);
}

} // namespace Media
