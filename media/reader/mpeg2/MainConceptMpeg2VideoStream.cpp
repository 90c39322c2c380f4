#include "media/reader/mpeg2/MainConceptMpeg2VideoStream.h"

#include "media/format/Dominance.h"
#include "media/picture/Geometry.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/decoding/mainconcept/standin/mcdemux.h"
#include "media/reader/mpeg2/MainConceptMpeg2Container.h"

#include <algorithm>
#include <limits>

namespace Media {

namespace {

constexpr qint64 ticksPerSecond = 27000000;
constexpr qint64 nanosecondsPerSecond = 1000000000;
// Frame indices stay far inside int even for hostile times.
constexpr qint64 frameIndexLimit = qint64(1) << 30;
// Times of frames stay far inside 64 bits when frames are added to them.
constexpr qint64 timeLimit = qint64(1) << 60;

// Rates the demultiplexer reports from rounded frame times, each in lowest terms, and the rate
// meant.
struct RateFix
{
    int numerator;
    int denominator;
    Rational meant;
};

const RateFix rateFixes[] = {
    {1199, 50, Rational(24000, 1001, false)},         {2997, 125, Rational(24000, 1001, false)},
    {2997, 100, Rational(30000, 1001, false)},        {2997, 50, Rational(60000, 1001, false)},
    {10000000, 166833, Rational(60000, 1001, false)}, {10000000, 333667, Rational(30000, 1001, false)},
    {10000000, 417083, Rational(24000, 1001, false)}, {2500000, 104297, Rational(24000, 1001, false)},
    {10000000, 166667, Rational(60, 1, false)},       {10000000, 333333, Rational(30, 1, false)},
    {10000000, 416667, Rational(24, 1, false)},
};

bool isHandledRate(const Rational& rate)
{
    static const Rational handled[] = {
        Rational(24000, 1001, false), Rational(24, 1, false), Rational(25, 1, false),
        Rational(30000, 1001, false), Rational(30, 1, false), Rational(50, 1, false),
        Rational(60000, 1001, false), Rational(60, 1, false),
    };
    return std::find(std::begin(handled), std::end(handled), rate) != std::end(handled);
}

} // namespace

MainConceptMpeg2VideoStream::MainConceptMpeg2VideoStream(MainConceptMpeg2Container* container, int streamIndex)
    : MainConceptMpeg2Stream(container, streamIndex)
{}

MainConceptMpeg2VideoStream::~MainConceptMpeg2VideoStream() = default;

bool MainConceptMpeg2VideoStream::setUp(const mp2demux_stream_format_tt& format)
{
    if (!format.format) {
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: no video format for stream" << streamIndex();
        return false;
    }
    const auto& video = *static_cast<const mp2demux_video_format_tt*>(format.format);
    m_firstTime = qBound<qint64>(-timeLimit, format.first_pts, timeLimit);
    if (video.frame_time > nanosecondsPerSecond / 100) {
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: frame time too big"
                            << (video.frame_time > std::numeric_limits<qint64>::max() / 100 ? video.frame_time
                                                                                            : video.frame_time * 100);
        return false;
    }
    const qint64 frameTime = video.frame_time * 100;
    // A rate of nothing per frame time is no rate; dividing by it would end the program.
    if (frameTime <= 0) {
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: can't handle frame rate" << frameTime;
        return false;
    }
    const qint64 divisor = Rational::greatestCommonDivisor(nanosecondsPerSecond, frameTime);
    Rational rate(int(nanosecondsPerSecond / divisor), int(frameTime / divisor), false);
    for (const RateFix& fix : rateFixes) {
        if (rate.numerator() == fix.numerator && rate.denominator() == fix.denominator)
            rate = fix.meant;
    }
    if (!isHandledRate(rate)) {
        qCWarning(lcReader).nospace() << "MainConceptMpeg2VideoStream: can't handle frame rate " << rate.numerator()
                                      << "/" << rate.denominator();
        return false;
    }
    m_frameRate = rate;
    m_ticksPerFrame = ticksPerSecond * rate.denominator() / rate.numerator();

    const qint64 duration = qBound<qint64>(0, format.duration, std::numeric_limits<qint64>::max() / 1000) * 1000 / 27;
    if (duration % frameTime != 0)
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: frame time" << frameTime
                            << "doesn't exactly divide duration" << duration;
    const qint64 frames = (duration + frameTime / 2) / frameTime;
    if (frames <= 0 || frames > frameIndexLimit) {
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: didn't get a frame count";
        return false;
    }
    m_frameCount = int(frames);

    switch (format.stream_type) {
    case MP2DEMUX_MPEG1V:
        m_encoding = Encoding::mpeg1();
        break;
    case MP2DEMUX_MPEG2V:
        m_encoding = Encoding::miscMpeg2();
        break;
    case MP2DEMUX_H264:
        m_encoding = Encoding::h264();
        break;
    default:
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: unexpected encoding";
        return false;
    }
    m_encoding.setGeometry(Geometry(int(qMin<quint32>(video.width, std::numeric_limits<int>::max())),
                                    int(qMin<quint32>(video.height, std::numeric_limits<int>::max()))));
    return true;
}

void MainConceptMpeg2VideoStream::setDominance(int dominance)
{
    m_encoding.setDominance(Dominance(dominance));
}

qint64 MainConceptMpeg2VideoStream::indexOfTime(qint64 time) const
{
    if (m_ticksPerFrame <= 0)
        return 0;
    // Times from the file are hostile: keep the difference inside 64 bits and the index inside int.
    const qint64 limit = frameIndexLimit * m_ticksPerFrame;
    qint64 offset = 0;
    if (__builtin_sub_overflow(time, m_firstTime, &offset))
        offset = time < m_firstTime ? -limit : limit;
    offset = qBound(-limit, offset, limit);
    return (offset + m_ticksPerFrame / 2) / m_ticksPerFrame;
}

qint64 MainConceptMpeg2VideoStream::seekTime(int frame) const
{
    return m_firstTime + qint64(frame) * m_ticksPerFrame - (frame > 0 ? 1000 : 0);
}

std::optional<MainConceptMpeg2VideoStream::GopInfo> MainConceptMpeg2VideoStream::findGop(int frame) const
{
    auto entry = m_gops.upper_bound(frame);
    if (entry == m_gops.begin())
        return std::nullopt;
    --entry;
    if (entry->second.max < frame)
        return std::nullopt;
    return entry->second;
}

void MainConceptMpeg2VideoStream::noteSample(qint64 time, bool gopStart)
{
    const int e = int(indexOfTime(time));
    if (gopStart) {
        if (m_gopInProgress)
            m_gops[m_currentGop.min] = m_currentGop;
        m_currentGop = GopInfo{true, e, e, e};
        m_gopInProgress = true;
    } else if (m_gopInProgress) {
        m_currentGop.min = std::min(m_currentGop.min, e);
        m_currentGop.max = std::max(m_currentGop.max, e);
    } else if (e == 0) {
        m_currentGop = GopInfo{false, 0, 0, 0};
        m_gopInProgress = true;
    }
    if (discarding() && m_dropping && time >= m_dropTarget)
        ++m_dropped;
}

void MainConceptMpeg2VideoStream::forgetGopInProgress()
{
    m_gopInProgress = false;
    m_currentGop = GopInfo{};
}

void MainConceptMpeg2VideoStream::onReset()
{
    forgetGopInProgress();
}

void MainConceptMpeg2VideoStream::onDiscard()
{
    forgetGopInProgress();
}

bool MainConceptMpeg2VideoStream::ensureGopInfo(int frame)
{
    if (findGop(frame))
        return true;
    m_movedByLookup = true;
    if (!container()->seekToPts(seekTime(frame)))
        return false;
    while (!findGop(frame)) {
        if (!container()->step()) {
            // The end of the file closes the last group.
            if (m_gopInProgress && m_currentGop.max >= m_frameCount - 1)
                m_gops[m_currentGop.min] = m_currentGop;
            break;
        }
    }
    if (findGop(frame))
        return true;
    qCWarning(lcReader) << "MainConceptMpeg2Container: didn't get gop info for" << frame;
    return false;
}

bool MainConceptMpeg2VideoStream::seekPosForPos(int frame)
{
    if (ensureGopInfo(frame)) {
        const std::optional<GopInfo> gop = findGop(frame);
        if (gop && gop->header)
            return container()->seekToFrame(frame, seekTime(gop->start));
        if (frame == 0)
            return container()->seekToFrame(0, seekTime(0));
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream::seekPosForPos:"
                            << "partial gop but not at start";
    }
    container()->seekToFrame(frame, seekTime(frame));
    return false;
}

bool MainConceptMpeg2VideoStream::dropFrames(qint64 reached, int frame)
{
    m_dropped = 0;
    m_dropping = true;
    m_dropTarget = reached;
    const qint64 from = indexOfTime(reached);
    const qint64 count = frame - from;
    if (count < 0 || count > 200) {
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream::dropFrames: bad drop from" << from << "to" << frame;
        return false;
    }
    for (;;) {
        if (m_dropped >= count)
            return true;
        if (!container()->step()) {
            qCWarning(lcReader) << "MainConceptMpeg2VideoStream: failed before dropping" << count;
            return false;
        }
    }
}

void MainConceptMpeg2VideoStream::restorePosition(const std::optional<int>& position)
{
    // Only a lookup that read elsewhere moved the stream; putting back one that did not would hand
    // the decoder its group's first pictures again in the middle of reading.
    if (position && m_movedByLookup)
        seekPosForPos(*position);
}

int MainConceptMpeg2VideoStream::gopStartAtOrAfter(int frame)
{
    std::optional<int> position;
    if (!discarding())
        position = nextPacketIndex();
    m_movedByLookup = false;
    int answer = m_frameCount;
    for (int i = frame; i < m_frameCount; ++i) {
        if (!ensureGopInfo(i)) {
            answer = 0;
            break;
        }
        const std::optional<GopInfo> gop = findGop(i);
        if (gop && gop->header && gop->min >= frame) {
            answer = gop->min;
            break;
        }
    }
    restorePosition(position);
    return answer;
}

std::optional<int> MainConceptMpeg2VideoStream::gopStartToDecode(int frame)
{
    std::optional<int> position;
    if (!discarding())
        position = nextPacketIndex();
    m_movedByLookup = false;
    std::optional<int> answer;
    for (int n = frame;; --n) {
        if (n < 0) {
            const std::optional<GopInfo> first = findGop(0);
            if (first && first->header)
                answer = first->min;
            break;
        }
        if (!ensureGopInfo(n))
            break;
        const std::optional<GopInfo> gop = findGop(n);
        if (gop && gop->header && gop->start <= frame) {
            answer = gop->min;
            break;
        }
    }
    restorePosition(position);
    return answer;
}

void MainConceptMpeg2VideoStream::decoderInitialized()
{
    seekPosForPos(std::min(m_frameCount - 1, m_frameRate.numerator()));
    qint64 time = m_firstTime;
    if (ensureGopInfo(0)) {
        const std::optional<GopInfo> gop = findGop(0);
        time = gop && gop->header ? seekTime(gop->start) : seekTime(0);
    }
    container()->seekToFrame(0, time);
}

} // namespace Media
