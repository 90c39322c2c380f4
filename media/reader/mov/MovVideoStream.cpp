/*
 * Hands out the samples of one video track as packets and settles the encoding, frame rate and
 * frame times the track is read with. Counts, file ranges and display order are asked of the
 * track, while the MovStream base keeps the read index and calls back sampleRange() and then
 * transform() for each sample it fetches. initialize() belongs before the first H.264 or HEVC
 * fetch, as until then packets go through unconverted, and setBitDepth() belongs before
 * initialize(), which is where the depth is used.
 */
#include "media/reader/mov/MovVideoStream.h"

#include "media/format/FrameSize.h"
#include "media/picture/Geometry.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/mov/MovAtomToByteStream.h"
#include "media/reader/mov/MovEncodingLookup.h"
#include "media/reader/mov/VideoTrack.h"
#include "media/values/Rational.h"

#include <cmath>

namespace Media {

MovVideoStream::MovVideoStream(QIODevice* device, Mov::VideoTrack* track)
    : MovStream(device, track)
    , m_transformer(std::make_unique<NullPacketTransformer>())
{}

MovVideoStream::~MovVideoStream() = default;

Mov::VideoTrack* MovVideoStream::videoTrack() const
{
    // The constructor takes only video tracks, but setTrack() takes any Mov::Track: the unchecked
    // cast needs callers to pass a video track there too.
    return static_cast<Mov::VideoTrack*>(track());
}

int MovVideoStream::frameCount()
{
    return int(qMin<qint64>(videoTrack()->frameCount(), std::numeric_limits<int>::max()));
}

qint64 MovVideoStream::indexCount()
{
    return videoTrack()->frameCount();
}

qint64 MovVideoStream::displayDelta(int pos)
{
    return videoTrack()->hasCompositionOffsets() ? videoTrack()->displayDelta(pos) : 0;
}

// Samples are fetched one at a time, each when the one before is used up: the current packet is
// the last read.
std::optional<qint64> MovVideoStream::displayFrameOfCurrentPacket()
{
    // The base has already moved past the fetched sample: with sample 0 current the read index is
    // 1, so 0 is asked for.
    return videoTrack()->displayFrameOfDecoded(readIndex() - 1);
}

qint64 MovVideoStream::firstIndex()
{
    // With 2 preroll frames the first index is -2, so seekIndex() accepts -2 and -1 as well.
    return -videoTrack()->prerollFrames();
}

Binary::Section MovVideoStream::sampleRange(qint64 index, qint64* count)
{
    const Binary::Section range = videoTrack()->frameLocation(index);
    *count = range.isNull() ? 0 : 1;
    return range;
}

std::unique_ptr<AbstractPacket> MovVideoStream::transform(std::unique_ptr<AbstractPacket> packet)
{
    // fetchData() advances the read index only after this call, so it still names the sample being
    // transformed.
    return m_transformer->transform(int(qMin<qint64>(readIndex(), std::numeric_limits<int>::max())), std::move(packet));
}

ColorTable MovVideoStream::colorTable() const
{
    return videoTrack()->colorTable();
}

bool MovVideoStream::initialize(QString* reason)
{
    const Mov::VideoTrack* track = videoTrack();
    // On a first call the pass-through transformer is still installed, so a packet the lookup
    // reads has the bytes as the file stores them.
    m_encoding = MovEncodingLookup::lookup(*this);
    if (m_encoding.isNull()) {
        *reason = QStringLiteral("its coding \"%1\" at %2x%3 is not one the program reads")
                      .arg(QString::fromLatin1(track->format()))
                      .arg(track->width())
                      .arg(track->height());
        return false;
    }
    const FrameSize trackSize(track->width(), track->height());
    if (!m_encoding.isComplete())
        m_encoding.setGeometry(Geometry(trackSize));
    else if (m_encoding.frameSize() != trackSize)
        qCWarning(lcReader) << "Media::MovVideoStream: encoding size" << m_encoding.frameSize()
                            << "doesn't match size from track" << trackSize;
    if (m_encoding.dominance() && track->dominance() && qint32(*m_encoding.dominance()) != *track->dominance())
        qCWarning(lcReader) << "Media::MovVideoStream: encoding dominance" << qint32(*m_encoding.dominance())
                            << "doesn't match dominance from track" << *track->dominance();
    if (!m_encoding.dominance() && track->dominance()) {
        m_encoding.setDominance(Dominance(*track->dominance()));
        if (track->physicalDominance())
            m_encoding.setPhysicalDominance(*track->physicalDominance());
    }
    m_encoding.setColourMatrix(track->colourMatrix());
    // The encoding decides for which codings and depths the packing changes.
    if (m_bitDepth != 8)
        m_encoding.adaptPackingToBitDepth(m_bitDepth);
    if (const std::optional<int> orientation = track->getOrientation())
        m_encoding.setOrientation(*orientation);

    std::unique_ptr<MovAtomToByteStream> converter;
    if (m_encoding.type() == Encoding::H264) {
        if (track->codecConfiguration().isEmpty()) {
            qCWarning(lcReader) << "MovVideoStream: h264/avc with no avcC data";
            *reason = QStringLiteral("its H.264 sample description has no decoder configuration (avcC)");
            return false;
        }
        converter = std::make_unique<MovAvcToH264ByteStream>();
    } else if (m_encoding.type() == Encoding::Hevc) {
        if (track->codecConfiguration().isEmpty()) {
            qCWarning(lcReader) << "MovVideoStream: hevc/h265 with no hvcC data";
            *reason = QStringLiteral("its HEVC sample description has no decoder configuration (hvcC)");
            return false;
        }
        converter = std::make_unique<MovHevcToH265ByteStream>();
    }
    if (converter) {
        // Configured before it is installed: on a failure the stream keeps the transformer it had.
        if (!converter->configure(track->codecConfiguration())) {
            *reason = QStringLiteral("its decoder configuration cannot be read");
            return false;
        }
        m_transformer = std::move(converter);
    }
    return true;
}

FrameRate MovVideoStream::normalisedRate(qint64 timeScale, qint64 duration)
{
    if (timeScale <= 0 || duration <= 0)
        return {};
    // Reducing first lets one comparison catch every multiple: 90000/1498 becomes 45000/749 and is
    // then taken as 60/1.
    const qint64 gcd = Rational::greatestCommonDivisor(timeScale, duration);
    const qint64 n = timeScale / gcd;
    const qint64 d = duration / gcd;
    const auto is = [n, d](qint64 a, qint64 b) { return n == a && d == b; };
    if (is(1199, 50) || is(2997, 125))
        return FrameRate(24000, 1001, false);
    if (is(2997, 100))
        return FrameRate(30000, 1001, false);
    if (is(2997, 50) || is(90000, 1501))
        return FrameRate(60000, 1001, false);
    if (is(45000, 749))
        return FrameRate(60, 1, false);
    // FrameRate is built from 32-bit terms: a ratio still too large after reduction gives the
    // default FrameRate instead of a truncated one.
    if (n > std::numeric_limits<qint32>::max() || d > std::numeric_limits<qint32>::max())
        return {};
    return FrameRate(qint32(n), qint32(d), false);
}

FrameRate MovVideoStream::rateFromAverage(double f, bool broadcastWindows)
{
    if (!std::isfinite(f) || f <= 0 || f > 1e9)
        return {};
    if (broadcastWindows) {
        if (f > 23.95 && f < 23.99)
            return FrameRate(24000, 1001, false);
        if (f > 29.95 && f < 29.99)
            return FrameRate(30000, 1001, false);
        if (f > 59.92 && f < 59.99)
            return FrameRate(60000, 1001, false);
        if (f > 60.01 && f < 60.09)
            return FrameRate(60000, 1000, false);
        const double whole = std::floor(f + 0.5);
        if (std::fabs(f - whole) <= 0.02)
            return FrameRate(qint32(whole), 1, false);
    }
    const qint64 integral = qint64(f);
    // The multiplier shrinks as the rate grows, keeping about five significant digits: 12.5 gets
    // 1000, so 12500/1000 reduces to 25/2.
    const qint64 m = integral <= 9 ? 10000 : integral <= 99 ? 1000 : integral <= 999 ? 100 : integral <= 9999 ? 10 : 1;
    const qint64 n = qint64(double(m) * f);
    const FrameRate reduced = normalisedRate(n, m);
    return reduced;
}

FrameRate MovVideoStream::frameRate() const
{
    // A whole frame duration gives an exact ratio with the time scale, as 30000 over 1001; for a
    // fractional one the mean rate is used.
    const double d = videoTrack()->frameDuration();
    if (std::ceil(d) == d)
        return normalisedRate(videoTrack()->mediaTimeScale(), qint64(d));
    return rateFromAverage(videoTrack()->averageFrameRate(), true);
}

FrameRate MovVideoStream::averageFrameRate() const
{
    const double d = videoTrack()->frameDuration();
    if (std::ceil(d) == d)
        return normalisedRate(videoTrack()->mediaTimeScale(), qint64(d));
    // Without the windows the mean is kept closer: 24.015625 gives 24015/1000, reduced to
    // 4803/200, where frameRate() gives 24/1.
    return rateFromAverage(videoTrack()->averageFrameRate(), false);
}

qint64 MovVideoStream::timeForFrame(qint64 frame) const
{
    if (videoTrack()->hasVariableDurations())
        return videoTrack()->timeForSample(frame);
    // Each frame lasts the rate's denominator in units of one over its numerator: at 30000/1001
    // frame 10 begins at 10010.
    return frame * frameRate().denominator();
}

qint64 MovVideoStream::frameForTime(qint64 time) const
{
    if (videoTrack()->hasVariableDurations())
        return videoTrack()->sampleForTime(time);
    const qint64 denominator = frameRate().denominator();
    // Rounds down to the frame the time falls in: 10500 / 1001 is frame 10. A denominator of 0
    // gives frame 0 instead of a division by zero.
    return denominator > 0 ? time / denominator : 0;
}

} // namespace Media
