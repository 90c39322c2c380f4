#include "media/reader/mpeg2/MainConceptMpeg2VideoStream.h"

#include "media/format/Dominance.h"
#include "media/picture/Geometry.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/decoding/Mpeg2SequenceHeader.h"
#include "media/reader/decoding/mainconcept/standin/mcdemux.h"
#include "media/reader/mpeg2/MainConceptMpeg2Container.h"
#include "media/reader/packet/ByteArrayPacket.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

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

class MainConceptMpeg2VideoStream::MainConceptMpeg2VideoStreamPrivate
{
public:
    Encoding encoding;
    Rational frameRate{0, 1, false};
    int frameCount = 0;
    QString setUpFailure;
    qint64 firstTime = 0;
    qint64 ticksPerFrame = 0;
    bool gopInProgress = false;
    GopInfo currentGop;
    std::map<int, GopInfo> gops;
    bool dropping = false;
    qint64 dropTarget = 0;
    int dropped = 0;
    bool movedByLookup = false;
    // Frame 0 is the first picture that starts a group, not the stream's first picture.
    bool startsAfterCut = false;
    // Whether the first sample the stream met started a group.
    std::optional<bool> firstSampleStartsGroup;
    // The first frame a seek may name: below 0 for the pictures of a cut's first group shown before
    // frame 0.
    int lowestFrame = 0;
    // The time of the last sample that started a group.
    std::optional<qint64> lastGopStartTime;
    // MPEG-1/2: the stream's sequence header with its extensions, as the last packet that held one
    // gave it, and whether the first packet after a seek still has to be looked at.
    QByteArray sequenceHeader;
    bool firstPacketAfterSeek = false;
    // What the first sequence header the stream met states of the picture's shape.
    std::optional<AspectRatio> displayAspectRatio;
};

MainConceptMpeg2VideoStream::MainConceptMpeg2VideoStream(MainConceptMpeg2Container* container, int streamIndex)
    : MainConceptMpeg2Stream(container, streamIndex)
    , d(std::make_unique<MainConceptMpeg2VideoStreamPrivate>())
{}

int MainConceptMpeg2VideoStream::frameCount()
{
    return d->frameCount;
}

Encoding MainConceptMpeg2VideoStream::encoding() const
{
    return d->encoding;
}

AspectRatio MainConceptMpeg2VideoStream::displayAspectRatio() const
{
    return d->displayAspectRatio.value_or(AspectRatio());
}

Rational MainConceptMpeg2VideoStream::frameRate() const
{
    return d->frameRate;
}

qint64 MainConceptMpeg2VideoStream::ticksPerFrame() const
{
    return d->ticksPerFrame;
}

MainConceptMpeg2VideoStream::~MainConceptMpeg2VideoStream() = default;

bool MainConceptMpeg2VideoStream::setUp(const mp2demux_stream_format_tt& format)
{
    const auto refuse = [this](const QString& reason) {
        d->setUpFailure = reason;
        return false;
    };
    d->setUpFailure.clear();
    if (!format.format) {
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: no video format for stream" << streamIndex();
        return refuse(QStringLiteral("its picture format is not given"));
    }
    const auto& video = *static_cast<const mp2demux_video_format_tt*>(format.format);
    d->firstTime = qBound<qint64>(-timeLimit, format.first_pts, timeLimit);
    if (video.frame_time > nanosecondsPerSecond / 100) {
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: frame time too big"
                            << (video.frame_time > std::numeric_limits<qint64>::max() / 100 ? video.frame_time
                                                                                            : video.frame_time * 100);
        return refuse(QStringLiteral("its frame rate is below one frame a second"));
    }
    const qint64 frameTime = video.frame_time * 100;
    // A rate of nothing per frame time is no rate; dividing by it would end the program.
    if (frameTime <= 0) {
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: can't handle frame rate" << frameTime;
        return refuse(QStringLiteral("its frame rate is not given"));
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
        return refuse(QStringLiteral("its frame rate %1/%2 is not one that is read")
                          .arg(rate.numerator())
                          .arg(rate.denominator()));
    }
    d->frameRate = rate;
    d->ticksPerFrame = ticksPerSecond * rate.denominator() / rate.numerator();

    const qint64 duration = qBound<qint64>(0, format.duration, std::numeric_limits<qint64>::max() / 1000) * 1000 / 27;
    if (duration % frameTime != 0)
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: frame time" << frameTime
                            << "doesn't exactly divide duration" << duration;
    const qint64 frames = (duration + frameTime / 2) / frameTime;
    if (frames <= 0 || frames > frameIndexLimit) {
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: didn't get a frame count";
        return refuse(QStringLiteral("its length in frames cannot be found"));
    }
    d->frameCount = int(frames);

    switch (format.stream_type) {
    case MP2DEMUX_MPEG1V:
        d->encoding = Encoding::mpeg1();
        break;
    case MP2DEMUX_MPEG2V:
        d->encoding = Encoding::miscMpeg2();
        break;
    case MP2DEMUX_H264:
        d->encoding = Encoding::h264();
        break;
    default:
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream: unexpected encoding";
        return refuse(QStringLiteral("its coding is not one that is read"));
    }
    d->encoding.setGeometry(Geometry(int(qMin<quint32>(video.width, std::numeric_limits<int>::max())),
                                     int(qMin<quint32>(video.height, std::numeric_limits<int>::max()))));
    return true;
}

QString MainConceptMpeg2VideoStream::setUpFailure() const
{
    return d->setUpFailure;
}

void MainConceptMpeg2VideoStream::setDominance(int dominance)
{
    d->encoding.setDominance(Dominance(dominance));
}

qint64 MainConceptMpeg2VideoStream::indexOfTime(qint64 time) const
{
    if (d->ticksPerFrame <= 0)
        return 0;
    // Times from the file are hostile: keep the difference inside 64 bits and the index inside int.
    const qint64 limit = frameIndexLimit * d->ticksPerFrame;
    qint64 offset = 0;
    if (__builtin_sub_overflow(time, d->firstTime, &offset))
        offset = time < d->firstTime ? -limit : limit;
    offset = qBound(-limit, offset, limit);
    const qint64 shifted = offset + d->ticksPerFrame / 2;
    // The pictures of a cut's first group shown before frame 0 are frames before it, each its own.
    if (d->startsAfterCut && shifted < 0)
        return -((-shifted + d->ticksPerFrame - 1) / d->ticksPerFrame);
    return shifted / d->ticksPerFrame;
}

qint64 MainConceptMpeg2VideoStream::seekTime(int frame) const
{
    return d->firstTime + qint64(frame) * d->ticksPerFrame - (frame > 0 ? 1000 : 0);
}

std::optional<MainConceptMpeg2VideoStream::GopInfo> MainConceptMpeg2VideoStream::findGop(int frame) const
{
    auto entry = d->gops.upper_bound(frame);
    if (entry == d->gops.begin())
        return std::nullopt;
    --entry;
    if (entry->second.max < frame)
        return std::nullopt;
    return entry->second;
}

void MainConceptMpeg2VideoStream::noteSample(qint64 time, bool gopStart)
{
    const int e = int(indexOfTime(time));
    if (!d->firstSampleStartsGroup)
        d->firstSampleStartsGroup = gopStart;
    if (gopStart) {
        d->lastGopStartTime = time;
        if (d->gopInProgress)
            d->gops[d->currentGop.min] = d->currentGop;
        d->currentGop = GopInfo{true, e, e, e};
        d->gopInProgress = true;
    } else if (d->gopInProgress) {
        d->currentGop.min = std::min(d->currentGop.min, e);
        d->currentGop.max = std::max(d->currentGop.max, e);
    } else if (e == 0) {
        d->currentGop = GopInfo{false, 0, 0, 0};
        d->gopInProgress = true;
    }
    if (discarding() && d->dropping && time >= d->dropTarget)
        ++d->dropped;
}

void MainConceptMpeg2VideoStream::forgetGopInProgress()
{
    d->gopInProgress = false;
    d->currentGop = GopInfo{};
}

void MainConceptMpeg2VideoStream::onReset()
{
    forgetGopInProgress();
    d->firstPacketAfterSeek = true;
}

// A writer may give the stream one sequence header, at its start (mpeg2enc does unless told
// otherwise): a decoder that starts at a later group of pictures after a seek gets the stream's
// header, quantiser matrices and all, before that group's first picture.
AbstractPacket* MainConceptMpeg2VideoStream::takeInPacket(AbstractPacket* packet)
{
    const bool afterSeek = std::exchange(d->firstPacketAfterSeek, false);
    const qint32 type = d->encoding.type();
    if (type != Encoding::Mpeg1 && type != Encoding::Xdcam && type != Encoding::Imx)
        return packet;
    const Mem::ReadAccess bytes = packet->data().read();
    const QByteArray header
        = Mpeg2::sequenceHeaderOf(reinterpret_cast<const char*>(bytes.constData()),
                                  int(qMin<qint64>(bytes.length(), std::numeric_limits<int>::max())));
    if (!header.isEmpty()) {
        d->sequenceHeader = header;
        if (!d->displayAspectRatio)
            d->displayAspectRatio = Mpeg2::displayAspectRatioOf(header);
        return packet;
    }
    if (!afterSeek || d->sequenceHeader.isEmpty())
        return packet;
    QByteArray joined = d->sequenceHeader;
    joined.append(reinterpret_cast<const char*>(bytes.constData()), int(bytes.length()));
    dropPacket(packet);
    return new ByteArrayPacket(joined);
}

void MainConceptMpeg2VideoStream::onDiscard()
{
    forgetGopInProgress();
}

bool MainConceptMpeg2VideoStream::startAtFirstGroupIfCut()
{
    if (d->firstSampleStartsGroup.value_or(true))
        return false;
    // The demultiplexer seeks to pictures that start a group only: read on, keeping nothing, to the
    // first of them.
    container()->enterDiscardMode();
    d->lastGopStartTime.reset();
    while (!d->lastGopStartTime && container()->step()) {}
    const std::optional<qint64> start = d->lastGopStartTime;
    const qint64 skipped = start ? indexOfTime(*start) : 0;
    if (!start || skipped <= 0 || skipped >= d->frameCount)
        return false;
    qCInfo(lcReader) << "MainConceptMpeg2VideoStream: the stream starts inside a group of pictures; reading from"
                     << "its first group," << skipped << "pictures on";
    d->firstTime = *start;
    d->frameCount -= int(skipped);
    d->startsAfterCut = true;
    d->gops.clear();
    forgetGopInProgress();
    // The length the demultiplexer gives counts the cut's last packet, which holds no picture: the
    // last group read to the end gives the last picture.
    if (container()->seekToPts(seekTime(d->frameCount - 1))) {
        while (container()->step()) {}
        if (d->gopInProgress && d->currentGop.max >= 0 && d->currentGop.max + 1 < d->frameCount)
            d->frameCount = d->currentGop.max + 1;
    }
    d->gops.clear();
    forgetGopInProgress();
    // A seek to frame 0 starts at the first group's pictures shown before it: the reader decodes
    // them and shows none.
    if (ensureGopInfo(0)) {
        const std::optional<GopInfo> first = findGop(0);
        if (first)
            d->lowestFrame = std::min(first->min, 0);
    }
    container()->seekToFrame(0, seekTime(0));
    return true;
}

int MainConceptMpeg2VideoStream::lowestFrame() const
{
    return d->lowestFrame;
}

bool MainConceptMpeg2VideoStream::ensureGopInfo(int frame)
{
    if (findGop(frame))
        return true;
    d->movedByLookup = true;
    if (!container()->seekToPts(seekTime(frame)))
        return false;
    while (!findGop(frame)) {
        if (!container()->step()) {
            // The end of the file closes the last group.
            if (d->gopInProgress && d->currentGop.max >= d->frameCount - 1)
                d->gops[d->currentGop.min] = d->currentGop;
            break;
        }
    }
    if (findGop(frame))
        return true;
    // Past the last picture (asked for at the end of play) no group holds it: nothing wrong.
    if (frame >= d->frameCount)
        qCDebug(lcReader) << "MainConceptMpeg2Container: no group past the last picture for" << frame;
    else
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
    d->dropped = 0;
    d->dropping = true;
    d->dropTarget = reached;
    const qint64 from = indexOfTime(reached);
    const qint64 count = frame - from;
    if (count < 0 || count > 200) {
        qCWarning(lcReader) << "MainConceptMpeg2VideoStream::dropFrames: bad drop from" << from << "to" << frame;
        return false;
    }
    for (;;) {
        if (d->dropped >= count)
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
    if (position && d->movedByLookup)
        seekPosForPos(*position);
}

int MainConceptMpeg2VideoStream::gopStartAtOrAfter(int frame)
{
    std::optional<int> position;
    if (!discarding())
        position = nextPacketIndex();
    d->movedByLookup = false;
    int answer = d->frameCount;
    for (int i = frame; i < d->frameCount; ++i) {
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
    d->movedByLookup = false;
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
    seekPosForPos(std::min(d->frameCount - 1, d->frameRate.numerator()));
    qint64 time = d->firstTime;
    if (ensureGopInfo(0)) {
        const std::optional<GopInfo> gop = findGop(0);
        time = gop && gop->header ? seekTime(gop->start) : seekTime(0);
    }
    container()->seekToFrame(0, time);
}

} // namespace Media
