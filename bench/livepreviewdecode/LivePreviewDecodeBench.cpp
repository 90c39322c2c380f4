// Processor time per picture of decoding the stand-in's 1080-line Motion JPEG pictures (the live
// preview clip) on one thread: libavcodec alone at each reduction and with the options that could
// matter, then the live preview's decoder as the preview uses it (half size into bgra), against
// `ffmpeg -benchmark` decoding the same file in the same run. Each case runs `--rounds` times over the
// clip, alternating with the others, and reports its median round. The last case is the input's whole
// thread without its socket: the stand-in's records, cut into the pieces a loopback socket delivers,
// through the record parser into a ring of 25 stored frames. Pin it: `taskset -c 4 ...`.
//
//   livepreview_decode_bench [--rounds N] [--only TEXT]   (--only: the cases whose name holds TEXT)

#include "core/mem/AllocatorPolicy.h"
#include "media/picture/OwnedPicture.h"
#include "playback/live/LivePreviewJpegDecoder.h"
#include "playback/live/LivePreviewRecords.h"
#include "testing/ingest/LivePreviewClip.h"
#include "testing/ingest/LivePreviewWriter.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <time.h>
#include <vector>

namespace {

// Counts only time the calling thread spends on a processor, so waiting costs nothing and work
// done by other threads is left out. Only the difference between two readings taken on the same
// thread means anything.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// libavcodec alone: one context, packets wrapped as av_new_packet copies them, frames received and
// dropped.
class CodecLoop
{
public:
    // The options must be in place before avcodec_open2, which sets the decoder up from them. Each
    // step of lowres halves both dimensions, so 1080 lines become 540 at 1 and 135 at 3. A failed
    // open is only remembered in m_ok and shows up as the first decode() returning false.
    CodecLoop(int lowres, int idctAlgo, int flags, int flags2, int threads)
    {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        m_context = avcodec_alloc_context3(codec);
        m_context->lowres = lowres;
        m_context->idct_algo = idctAlgo;
        m_context->flags |= flags;
        m_context->flags2 |= flags2;
        // A count of 0 lets libavcodec choose the number of threads itself.
        m_context->thread_count = threads;
        m_ok = avcodec_open2(m_context, codec, nullptr) >= 0;
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
    }
    ~CodecLoop()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_context);
    }
    // Expects one frame back for each packet sent. Any negative result counts as failure,
    // including the decoder asking for more input before it gives a frame.
    bool decode(const QByteArray& jpeg)
    {
        if (!m_ok || av_new_packet(m_packet, jpeg.size()) < 0)
            return false;
        // av_new_packet has allocated padding after the data, which the decoder's bit reader may
        // run into; the QByteArray's own buffer does not promise that. This copy is part of the
        // measured time.
        std::memcpy(m_packet->data, jpeg.constData(), size_t(jpeg.size()));
        int result = avcodec_send_packet(m_context, m_packet);
        // Drops this side's reference whether or not the send worked, so the same AVPacket can be
        // filled again for the next picture.
        av_packet_unref(m_packet);
        if (result >= 0)
            result = avcodec_receive_frame(m_context, m_frame);
        av_frame_unref(m_frame);
        return result >= 0;
    }

private:
    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    bool m_ok = false;
};

// One line of the report. The name is what --only is matched against, decode handles a single
// picture and returns false to end the whole run, and roundMs gets one figure in milliseconds per
// picture for each measured round.
struct DecodeCase
{
    QString name;
    std::function<bool(const QByteArray&)> decode;
    std::vector<double> roundMs;
};

// `ffmpeg -benchmark` decoding the clip `loops` times at `lowres` to nothing, single-threaded: user plus
// system processor time per picture; -1 when it did not run.
double ffmpegMsPerPicture(int lowres, int loops, int pictures)
{
    QProcess ffmpeg;
    // -stream_loop counts the extra passes after the first, so 9 loops are passed as 8. The
    // options before -i apply to the input, which is what makes -lowres and -threads act on the
    // decoder.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-benchmark"),
                  QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-lowres"), QString::number(lowres),
                  QStringLiteral("-stream_loop"), QString::number(loops - 1), QStringLiteral("-f"),
                  QStringLiteral("mjpeg"), QStringLiteral("-i"), Testing::LivePreviewClip::jpegPath(),
                  QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    // A tool that cannot be started, is still running after ten minutes or exits with an error
    // gives -1.
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
        return -1;
    const QRegularExpression times(QStringLiteral("bench: utime=([0-9.]+)s stime=([0-9.]+)s"));
    const QRegularExpressionMatch match = times.match(QString::fromLatin1(ffmpeg.readAllStandardError()));
    if (!match.hasMatch())
        return -1;
    // With 9 loops over 50 pictures, utime=1.8s and stime=0.2s give 2000 ms / 450 = 4.44 ms per
    // picture.
    return (match.captured(1).toDouble() + match.captured(2).toDouble()) * 1000 / (double(loops) * pictures);
}

} // namespace

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds over the clip per case."), QStringLiteral("N"),
                      QStringLiteral("9")});
    parser.addOption(
        {QStringLiteral("only"), QStringLiteral("Only the cases whose name holds TEXT."), QStringLiteral("TEXT")});
    parser.process(app);
    // Text that is not a number reads as 0, so the lower bound matters: the median below needs at
    // least one round, and 0 loops would become -stream_loop -1, which ffmpeg takes as repeating
    // for ever.
    const int rounds = qMax(1, parser.value(QStringLiteral("rounds")).toInt());
    const QString only = parser.value(QStringLiteral("only"));
    QString error;
    const std::shared_ptr<const Testing::LivePreviewClip> clip = Testing::LivePreviewClip::shared(&error);
    if (!clip) {
        std::fprintf(stderr, "livepreview_decode_bench: %s\n", qPrintable(error));
        return 1;
    }
    const int width = Testing::LivePreviewClip::width;
    const int height = Testing::LivePreviewClip::height;

    std::vector<DecodeCase> cases;
    const auto addCodec = [&](const QString& name, int lowres, int idct, int flags, int flags2, int threads) {
        // Held by a shared pointer because std::function needs a copyable callable; copies of the
        // case then share one codec context, which is freed with the last of them.
        auto loop = std::make_shared<CodecLoop>(lowres, idct, flags, flags2, threads);
        cases.push_back({name, [loop](const QByteArray& jpeg) { return loop->decode(jpeg); }, {}});
    };
    addCodec(QStringLiteral("avcodec lowres 0"), 0, FF_IDCT_AUTO, 0, 0, 1);
    addCodec(QStringLiteral("avcodec lowres 0 idct int"), 0, FF_IDCT_INT, 0, 0, 1);
    addCodec(QStringLiteral("avcodec lowres 0 fast"), 0, FF_IDCT_AUTO, 0, AV_CODEC_FLAG2_FAST, 1);
    addCodec(QStringLiteral("avcodec lowres 1"), 1, FF_IDCT_AUTO, 0, 0, 1);
    addCodec(QStringLiteral("avcodec lowres 1 fast"), 1, FF_IDCT_AUTO, 0, AV_CODEC_FLAG2_FAST, 1);
    addCodec(QStringLiteral("avcodec lowres 1 threads auto"), 1, FF_IDCT_AUTO, 0, 0, 0);
    addCodec(QStringLiteral("avcodec lowres 1 gray"), 1, FF_IDCT_AUTO, AV_CODEC_FLAG_GRAY, 0, 1);
    addCodec(QStringLiteral("avcodec lowres 2"), 2, FF_IDCT_AUTO, 0, 0, 1);
    addCodec(QStringLiteral("avcodec lowres 3"), 3, FF_IDCT_AUTO, 0, 0, 1);

    // The preview's own road: half size straight into bgra.
    {
        auto decoder = std::make_shared<Playback::LivePreviewJpegDecoder>();
        // The reduction of 1 here must match the one given to decodeToBgra below, since both
        // pictures are allocated at the reduced size. They are created once, outside the measured
        // calls.
        const QSize half = Playback::LivePreviewJpegDecoder::reducedSize(width, height, 1);
        const Media::Geometry geometry(Media::FrameSize(half.width(), half.height()));
        const Media::OwnedPicture planar(Media::PixelPacking::yuv422p, Media::Dominance::Undefined, 0, geometry,
                                         Media::ColorTable());
        const Media::OwnedPicture bgra(Media::PixelPacking::bgra, Media::Dominance::Undefined, 0, geometry,
                                       Media::ColorTable());
        cases.push_back({QStringLiteral("ours half size to bgra"),
                         [decoder, planar, bgra, width, height](const QByteArray& jpeg) {
                             QString why;
                             return decoder->decodeToBgra(jpeg, width, height, 1, planar.picture(), bgra.picture(),
                                                          why);
                         },
                         {}});
    }
    // The input's thread: records in 64 KiB pieces through the parser, frames kept as the ring keeps them.
    {
        // Everything the input thread's case needs from one call to the next: the records cut up
        // beforehand, the parser with a stream state each for video and audio, and the ring it
        // fills.
        struct RecordsRoad
        {
            QList<QList<QByteArray>> videoPieces;
            QList<QByteArray> audioPieces;
            std::vector<Playback::LivePreviewFrame> ring = std::vector<Playback::LivePreviewFrame>(25);
            // Counts every frame delivered and is never wrapped itself; the slot is this count
            // modulo the ring's size.
            size_t stored = 0;
            Playback::LivePreviewStream video;
            Playback::LivePreviewStream audio;
            std::unique_ptr<Playback::LivePreviewRecords> records;
            int next = 0;
        };
        auto road = std::make_shared<RecordsRoad>();
        // The callback takes a plain pointer because the road owns the parser and the parser holds
        // the callback; a shared pointer here would form a cycle and never be freed.
        road->records = std::make_unique<Playback::LivePreviewRecords>(
            true, [road = road.get()](const Playback::LivePreviewFrame& frame) {
                // The 26th frame finds stored at 25 and goes to slot 0, replacing the oldest one.
                road->ring[road->stored++ % road->ring.size()] = frame;
            });
        road->records->setShownSize(QSize(960, 540));
        road->records->setBgraPictures(true);
        const Media::FrameRate rate(25, 1, false);
        // Only the last piece may be shorter: a record of 200000 bytes gives three pieces of 65536
        // and one of 3392.
        const auto pieces = [](const QByteArray& record) {
            QList<QByteArray> cut;
            for (int at = 0; at < record.size(); at += 65536)
                cut.append(record.mid(at, 65536));
            return cut;
        };
        // All records are written here, before any timing, so the cost of building them stays out
        // of the figures. Picture and sound of the same index carry the same timecode.
        for (int i = 0; i < clip->frameCount(); ++i) {
            LivePreviewWriter::VideoPart picture;
            picture.compression = 2;
            picture.timecode = Media::Timecode::fromFrameCount(i, rate);
            picture.width = width;
            picture.height = height;
            picture.data = clip->jpeg(i);
            LivePreviewWriter::AudioPart sound;
            sound.timecode = picture.timecode;
            sound.sampleCount = Testing::LivePreviewClip::samplesPerFrame;
            sound.data = clip->sound(i);
            road->videoPieces.append(pieces(LivePreviewWriter::videoRecord(picture)));
            road->audioPieces.append(LivePreviewWriter::audioRecord(sound));
        }
        cases.push_back({QStringLiteral("records to a ring (input thread)"),
                         [road](const QByteArray&) {
                             // The JPEG passed in is ignored, and the case steps through its own
                             // records instead. A round makes one call per picture of the clip, so
                             // each round starts again at record 0.
                             const int picture = road->next++ % road->videoPieces.size();
                             // Each piece arrives as a chunk of its own, as readAll() hands it over.
                             for (const QByteArray& piece : road->videoPieces.at(picture))
                                 road->records->parse(road->video, QByteArray(piece.constData(), piece.size()));
                             const QByteArray& sound = road->audioPieces.at(picture);
                             // Read after the picture's pieces and before the sound, so the check
                             // below demands that parsing the sound delivers exactly one frame,
                             // and that this frame holds a picture.
                             const size_t before = road->stored;
                             road->records->parse(road->audio, QByteArray(sound.constData(), sound.size()));
                             return road->stored == before + 1
                                 && !road->ring[before % road->ring.size()].picture.isNull();
                         },
                         {}});
    }
    // Without --only the text is empty, which every name contains, so nothing is removed.
    cases.erase(std::remove_if(cases.begin(), cases.end(), [&](const DecodeCase& c) { return !c.name.contains(only); }),
                cases.end());

    const int pictures = clip->frameCount();
    QList<QByteArray> jpegs;
    for (int i = 0; i < pictures; ++i)
        jpegs.append(clip->jpeg(i));
    // One round of each first, unmeasured: the pools and caches fill.
    for (int round = -1; round < rounds; ++round) {
        // Running every case within each round spreads slow changes in the machine's speed over
        // all of them instead of loading them onto one.
        for (DecodeCase& c : cases) {
            const double start = threadCpuMs();
            for (const QByteArray& jpeg : jpegs) {
                if (!c.decode(jpeg)) {
                    std::fprintf(stderr, "livepreview_decode_bench: %s did not decode\n", qPrintable(c.name));
                    return 1;
                }
            }
            // Round -1 is the unmeasured one and leaves no figure.
            if (round >= 0)
                c.roundMs.push_back((threadCpuMs() - start) / pictures);
        }
    }
    std::printf("livepreview decode: %d pictures of %dx%d, %d rounds, processor ms per picture (median round)\n",
                pictures, width, height, rounds);
    for (DecodeCase& c : cases) {
        // Sorting puts the median at size / 2, the fifth of 9 rounds or the upper middle one of an
        // even number, and the minimum at the front.
        std::sort(c.roundMs.begin(), c.roundMs.end());
        std::printf("  %-32s %.3f (min %.3f)\n", qPrintable(c.name), c.roundMs[c.roundMs.size() / 2],
                    c.roundMs.front());
    }
    // The test runs the other way round from the filter above: the option's text must hold
    // "ffmpeg". With --only ffmpeg no other case is left and just these two lines are printed.
    if (only.isEmpty() || only.contains(QStringLiteral("ffmpeg"))) {
        // ffmpeg makes as many passes as there are measured rounds, but its figure is an average
        // over all of them, not a median. A printed -1.000 means it gave no result.
        for (int lowres : {0, 1})
            std::printf("  ffmpeg -benchmark lowres %d          %.3f\n", lowres,
                        ffmpegMsPerPicture(lowres, rounds, pictures));
    }
    return 0;
}
