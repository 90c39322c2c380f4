// Pixel conversion and scaling: ours and the FFmpeg libraries' on the same 1080p pictures in the
// same run, with one thread (band threads off on both sides) and with all cores. Prints frames per
// second and the ratio ours / theirs with the peer's name. Where ours has no single conversion for a
// pair it runs its own chain (through planar 4:4:4), as the program does. The v210 rows do the work
// of libavcodec's v210 codec on both sides: one frame between v210 and 10-bit 4:2:2 planes; the program's
// own conversions between v210 and 10-bit 4:4:4 run against that codec and libswscale together.
// Pin the run for steady figures: `taskset -c 2,3 pixels_bench`.
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.

#include "core/mem/AllocatorPolicy.h"
#include "media/convert/BgraBilinearScaler.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/PixelRows.h"
#include "media/convert/TenBitPacked.h"
#include "media/picture/OwnedPicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Media::ColorTable;
using Media::Dominance;
using Media::Geometry;
using Media::OwnedPicture;
using Media::Picture;
using Media::PixelPacking;

constexpr int W = 1920;
constexpr int H = 1080;

OwnedPicture picture(PixelPacking packing, int width = W, int height = H)
{
    OwnedPicture owned(packing, Dominance::Progressive, 0, Geometry(width, height), ColorTable());
    std::mt19937 random(7);
    uchar* data = owned.block()->data();
    for (int i = 0; i < owned.block()->size(); ++i)
        data[i] = uchar(16 + random() % 200);
    // Ten-bit samples stay inside 10 bits.
    if (packing == PixelPacking::yuv444p10) {
        for (int i = 1; i < owned.block()->size(); i += 2)
            data[i] &= 3;
    }
    if (packing == PixelPacking::uyvy10) {
        for (int i = 3; i < owned.block()->size(); i += 4)
            data[i] &= 0x3F;
    }
    return owned;
}

// Frames per second of two works measured in alternating slices of a tenth of a second, ten each,
// so that a change in the machine's load falls on both sides alike. On a busy machine a burst of
// load can still fall on one slice: the median of the ten rounds' ratios is printed beside the
// ratio of the totals.
struct PairedRates
{
    double ours = 0;
    double theirs = 0;
    double medianRatio = 0;
};

PairedRates pairedRates(const std::function<void()>& ours, const std::function<void()>& theirs)
{
    using Clock = std::chrono::steady_clock;
    ours();
    theirs();
    double seconds[2] = {0, 0};
    int frames[2] = {0, 0};
    std::vector<double> roundRatios;
    for (int round = 0; round < 10; ++round) {
        double rates[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            const std::function<void()>& work = side == 0 ? ours : theirs;
            const auto start = Clock::now();
            double elapsed = 0;
            int count = 0;
            do {
                work();
                ++count;
                elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            } while (elapsed < 0.1);
            frames[side] += count;
            seconds[side] += elapsed;
            rates[side] = count / elapsed;
        }
        roundRatios.push_back(rates[0] / rates[1]);
    }
    std::sort(roundRatios.begin(), roundRatios.end());
    const double median = (roundRatios[4] + roundRatios[5]) / 2;
    return {frames[0] / seconds[0], frames[1] / seconds[1], median};
}

// A libswscale conversion between two FFmpeg-allocated pictures.
struct Sws
{
    SwsContext* context = nullptr;
    uint8_t* in[4] = {};
    int inStrides[4] = {};
    uint8_t* out[4] = {};
    int outStrides[4] = {};
    int height = 0;

    Sws(AVPixelFormat from, int w, int h, AVPixelFormat to, int ow, int oh, int flags, int threads)
        : height(h)
    {
        context = sws_alloc_context();
        av_opt_set_int(context, "srcw", w, 0);
        av_opt_set_int(context, "srch", h, 0);
        av_opt_set_int(context, "src_format", from, 0);
        av_opt_set_int(context, "dstw", ow, 0);
        av_opt_set_int(context, "dsth", oh, 0);
        av_opt_set_int(context, "dst_format", to, 0);
        av_opt_set_int(context, "sws_flags", flags, 0);
        av_opt_set_int(context, "threads", threads, 0);
        if (sws_init_context(context, nullptr, nullptr) < 0)
            std::fprintf(stderr, "libswscale cannot convert %d to %d\n", from, to);
        av_image_alloc(in, inStrides, w, h, from, 64);
        av_image_alloc(out, outStrides, ow, oh, to, 64);
        std::mt19937 random(7);
        const int bytes = av_image_get_buffer_size(from, w, h, 64);
        for (int i = 0; i < bytes; ++i)
            in[0][i] = uchar(16 + random() % 200);
    }
    ~Sws()
    {
        av_freep(&in[0]);
        av_freep(&out[0]);
        sws_freeContext(context);
    }
    void run() { sws_scale(context, in, inStrides, 0, height, out, outStrides); }
};

// libavcodec's v210 decoder or encoder on one 1080p frame. The encoder writes into one buffer kept
// for the run, as ours writes into a picture allocated beforehand.
struct V210Codec
{
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVBufferRef* output = nullptr;
    bool encode;

    static int keptBuffer(AVCodecContext* context, AVPacket* packet, int)
    {
        auto* self = static_cast<V210Codec*>(context->opaque);
        if (size_t(packet->size) > self->output->size)
            return AVERROR(EINVAL);
        packet->buf = av_buffer_ref(self->output);
        packet->data = self->output->data;
        return packet->buf ? 0 : AVERROR(ENOMEM);
    }

    V210Codec(bool encoder, int threads)
        : encode(encoder)
    {
        const AVCodec* codec
            = encoder ? avcodec_find_encoder(AV_CODEC_ID_V210) : avcodec_find_decoder(AV_CODEC_ID_V210);
        context = avcodec_alloc_context3(codec);
        context->width = W;
        context->height = H;
        context->pix_fmt = AV_PIX_FMT_YUV422P10LE;
        context->time_base = {1, 25};
        context->thread_count = threads;
        context->opaque = this;
        output = av_buffer_allocz(5120 * H + AV_INPUT_BUFFER_PADDING_SIZE);
        if (encoder)
            context->get_encode_buffer = &V210Codec::keptBuffer;
        avcodec_open2(context, codec, nullptr);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_YUV422P10LE;
        frame->width = W;
        frame->height = H;
        av_frame_get_buffer(frame, 0);
        for (int p = 0; p < 3; ++p)
            std::memset(frame->data[p], 1, size_t(frame->linesize[p]) * H);
        av_new_packet(packet, 5120 * H);
        std::memset(packet->data, 0x11, 5120 * H);
    }
    ~V210Codec()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        av_buffer_unref(&output);
    }
    void run()
    {
        if (encode) {
            avcodec_send_frame(context, frame);
            avcodec_receive_packet(context, packet);
            av_packet_unref(packet);
        } else {
            avcodec_send_packet(context, packet);
            avcodec_receive_frame(context, frame);
        }
    }
};

void report(const char* pair, const std::function<void()>& oursWork, const std::function<void()>& theirsWork,
            const char* against)
{
    const PairedRates rates = pairedRates(oursWork, theirsWork);
    std::printf("%-44s ours %8.1f fps   %-26s %8.1f fps   ratio %5.2f   median %5.2f\n", pair, rates.ours, against,
                rates.theirs, rates.ours / rates.theirs, rates.medianRatio);
    std::fflush(stdout);
}

// A pair that ours converts in two steps through planar 4:4:4, as the program does.
void viaPlanar444(PixelPacking from, PixelPacking to, AVPixelFormat avFrom, AVPixelFormat avTo, const char* name,
                  int threads)
{
    const OwnedPicture source = picture(from);
    OwnedPicture mid = picture(PixelPacking::yuv444p);
    OwnedPicture out = picture(to);
    Picture m = mid.picture(), o = out.picture();
    const std::function<void()> ours = [&] {
        m.convertFrom(source.picture());
        Media::scaleAndConvert(o, m);
    };
    Sws sws(avFrom, W, H, avTo, W, H, SWS_POINT, threads);
    report(
        name, ours, [&] { sws.run(); }, "libswscale");
}

// One frame between v210 lines and 10-bit 4:2:2 planes through our row kernels, as the colour-space
// kit and the decoders' picture copy run them.
struct V210Planes
{
    std::vector<uchar> v210 = std::vector<uchar>(size_t(5120) * H, 0x11);
    std::vector<quint16> y = std::vector<quint16>(size_t(W) * H, 64);
    std::vector<quint16> cb = std::vector<quint16>(size_t(W / 2) * H, 512);
    std::vector<quint16> cr = std::vector<quint16>(size_t(W / 2) * H, 512);

    void unpack()
    {
        for (int row = 0; row < H; ++row)
            Media::v210RowToPlanar(v210.data() + size_t(row) * 5120, W, y.data() + size_t(row) * W,
                                   cb.data() + size_t(row) * (W / 2), cr.data() + size_t(row) * (W / 2));
    }
    void pack()
    {
        for (int row = 0; row < H; ++row)
            Media::planarRowToV210(y.data() + size_t(row) * W, cb.data() + size_t(row) * (W / 2),
                                   cr.data() + size_t(row) * (W / 2), W, v210.data() + size_t(row) * 5120);
    }
};

// 8-bit 4:2:x to RGB or B G R A in one pass: RGB as the program converts decoded pictures for display,
// B G R A as the live preview and the displays' texture uploads do.
void onePass(PixelPacking from, AVPixelFormat avFrom, PixelPacking to, const char* name, int threads)
{
    const OwnedPicture source = picture(from);
    OwnedPicture out = picture(to);
    Picture o = out.picture();
    const bool bgra = to == PixelPacking::bgra;
    const std::function<void()> ours = [&] {
        if (bgra)
            Media::convertYuv42xToBgra(o, source.picture());
        else
            Media::scaleAndConvert(o, source.picture());
    };
    Sws sws(avFrom, W, H, bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGB24, W, H, SWS_POINT, threads);
    report(
        name, ours, [&] { sws.run(); }, "libswscale");
}

// The first field of a 1920 x 1080 picture (every other line of its planes) into B G R A at 960 x 540, as
// the OpenGL display converts each picture it is handed for a 960 x 540 view (halved columns); libswscale
// takes a 1920 x 540 picture of `avFrom` to B G R A at that size.
void drawnBgra(PixelPacking from, AVPixelFormat avFrom, const char* name, int threads)
{
    const OwnedPicture frame = picture(from);
    const Picture whole = frame.picture();
    const Geometry field(W, H / 2);
    Picture source = whole.planeCount() == 1 ? Picture(from, Dominance::Progressive, 0, field, whole.plane(0).section(),
                                                       2 * whole.plane(0).fullBytesPerLine(), ColorTable())
                                             : Picture(from, Dominance::Progressive, 0, field, whole.plane(0).section(),
                                                       2 * whole.plane(0).fullBytesPerLine(), whole.plane(1).section(),
                                                       2 * whole.plane(1).fullBytesPerLine(), whole.plane(2).section(),
                                                       2 * whole.plane(2).fullBytesPerLine());
    // The field converts with the frame's matrix (BT.709 by its height), as the display marks it.
    source.setYcbcrMatrix(whole.conversionMatrix());
    OwnedPicture out = picture(PixelPacking::bgra, W / 2, H / 2);
    Picture o = out.picture();
    Media::BgraBilinearScaler scaler;
    const std::function<void()> ours = [&] { Media::convertYuv42xToBgraScaled(o, source, scaler); };
    Sws sws(avFrom, W, H / 2, AV_PIX_FMT_BGRA, W / 2, H / 2, SWS_FAST_BILINEAR, threads);
    report(
        name, ours, [&] { sws.run(); }, "libswscale fast bilinear");
}

// The machine's load averages, to print beside the figures.
std::string loadAverages()
{
    char text[64] = {};
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(text, sizeof text, file))
            text[0] = 0;
        std::fclose(file);
    }
    std::string load(text);
    // The first three fields: over 1, 5 and 15 minutes.
    size_t end = 0;
    for (int field = 0; field < 3 && end != std::string::npos; ++field)
        end = load.find(' ', end + (field > 0 ? 1 : 0));
    return load.substr(0, end);
}

void runAll(int threads)
{
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    std::printf("\n== %d thread%s (load %s) ==\n", threads, threads == 1 ? "" : "s", loadAverages().c_str());

    onePass(PixelPacking::yuv422p, AV_PIX_FMT_YUV422P, PixelPacking::rgb, "4:2:2 8-bit -> RGB (ours one pass)",
            threads);
    onePass(PixelPacking::yuv420p, AV_PIX_FMT_YUV420P, PixelPacking::rgb, "4:2:0 -> RGB (ours one pass)", threads);
    onePass(PixelPacking::yuv422p, AV_PIX_FMT_YUV422P, PixelPacking::bgra, "4:2:2 8-bit -> BGRA (ours one pass)",
            threads);
    onePass(PixelPacking::yuv420p, AV_PIX_FMT_YUV420P, PixelPacking::bgra, "4:2:0 -> BGRA (ours one pass)", threads);
    drawnBgra(PixelPacking::yuv422p, AV_PIX_FMT_YUV422P, "display: 4:2:2 8-bit field -> BGRA 960x540", threads);
    drawnBgra(PixelPacking::yuv422p10, AV_PIX_FMT_YUV422P10LE, "display: 4:2:2 10-bit field -> BGRA 960x540", threads);
    drawnBgra(PixelPacking::yuv422, AV_PIX_FMT_YUYV422, "display: packed 4:2:2 field -> BGRA 960x540", threads);
    // libswscale reads no v210: its peer converts the same samples as 10-bit planes.
    drawnBgra(PixelPacking::uyvy10, AV_PIX_FMT_YUV422P10LE, "display: v210 field -> BGRA 960x540", threads);
    viaPlanar444(PixelPacking::bgra, PixelPacking::uyvy422, AV_PIX_FMT_BGRA, AV_PIX_FMT_UYVY422,
                 "BGRA -> 4:2:2 8-bit uyvy (ours via 4:4:4)", threads);
    {
        const OwnedPicture source = picture(PixelPacking::bgra);
        OwnedPicture out = picture(PixelPacking::yuv444p);
        Picture o = out.picture();
        const std::function<void()> ours = [&] { o.convertFrom(source.picture()); };
        Sws sws(AV_PIX_FMT_BGRA, W, H, AV_PIX_FMT_YUV444P, W, H, SWS_POINT, threads);
        report(
            "BGRA -> 4:4:4 8-bit", ours, [&] { sws.run(); }, "libswscale");
    }
    {
        V210Planes planes;
        const std::function<void()> ours = [&] { planes.unpack(); };
        V210Codec decoder(false, threads);
        report(
            "v210 -> 10-bit 4:2:2 planar", ours, [&] { decoder.run(); }, "libavcodec v210 decoder");
    }
    {
        V210Planes planes;
        const std::function<void()> ours = [&] { planes.pack(); };
        V210Codec encoder(true, threads);
        report(
            "10-bit 4:2:2 planar -> v210", ours, [&] { encoder.run(); }, "libavcodec v210 encoder");
    }
    {
        // v210 into 10-bit 4:4:4 as the program converts it, against libavcodec's v210 decoder and
        // libswscale taking its 4:2:2 planes to 4:4:4: the same work.
        const OwnedPicture source = picture(PixelPacking::uyvy10);
        OwnedPicture out = picture(PixelPacking::yuv444p10);
        Picture o = out.picture();
        const std::function<void()> ours = [&] { o.convertFrom(source.picture()); };
        V210Codec decoder(false, threads);
        Sws sws(AV_PIX_FMT_YUV422P10LE, W, H, AV_PIX_FMT_YUV444P10LE, W, H, SWS_POINT, threads);
        report(
            "v210 -> 10-bit 4:4:4", ours,
            [&] {
                decoder.run();
                // With frame threads the first calls give no picture yet.
                if (decoder.frame->data[0])
                    sws_scale(sws.context, decoder.frame->data, decoder.frame->linesize, 0, H, sws.out, sws.outStrides);
            },
            "libavcodec v210 + libswscale");
    }
    {
        // 10-bit 4:4:4 into v210, against libswscale taking it to 4:2:2 planes and libavcodec's v210
        // encoder packing them.
        const OwnedPicture source = picture(PixelPacking::yuv444p10);
        OwnedPicture out = picture(PixelPacking::uyvy10);
        Picture o = out.picture();
        std::unique_ptr<Media::PictureConverter> slot;
        const std::function<void()> ours = [&] { Media::scaleAndConvert(o, source.picture(), slot); };
        V210Codec encoder(true, threads);
        Sws sws(AV_PIX_FMT_YUV444P10LE, W, H, AV_PIX_FMT_YUV422P10LE, W, H, SWS_POINT, threads);
        report(
            "10-bit 4:4:4 -> v210", ours,
            [&] {
                sws_scale(sws.context, sws.in, sws.inStrides, 0, H, encoder.frame->data, encoder.frame->linesize);
                encoder.run();
            },
            "libswscale + libavcodec v210");
    }
    for (int code : {1, 2}) {
        const OwnedPicture source = picture(PixelPacking::yuv444p);
        OwnedPicture out = picture(PixelPacking::yuv444p, W >> code, H >> code);
        Picture o = out.picture();
        std::unique_ptr<Media::PictureConverter> slot;
        const std::function<void()> ours = [&] { Media::convertFromYuv444p(o, source.picture(), code, slot); };
        Sws sws(AV_PIX_FMT_YUV444P, W, H, AV_PIX_FMT_YUV444P, W >> code, H >> code, SWS_FAST_BILINEAR, threads);
        report(
            code == 1 ? "2:1 decimation 4:4:4" : "4:1 decimation 4:4:4", ours, [&] { sws.run(); },
            "libswscale fast bilinear");
    }
    {
        const OwnedPicture source = picture(PixelPacking::yuv444p);
        OwnedPicture out = picture(PixelPacking::yuv444p, 640, 360);
        Picture o = out.picture();
        const std::function<void()> ours = [&] { Media::scaleAndConvert(o, source.picture()); };
        Sws bilinear(AV_PIX_FMT_YUV444P, W, H, AV_PIX_FMT_YUV444P, 640, 360, SWS_BILINEAR, threads);
        report(
            "scale 1920x1080 -> 640x360 (ours nearest)", ours, [&] { bilinear.run(); }, "libswscale bilinear");
        Sws point(AV_PIX_FMT_YUV444P, W, H, AV_PIX_FMT_YUV444P, 640, 360, SWS_POINT, threads);
        report(
            "scale 1920x1080 -> 640x360 (ours nearest)", ours, [&] { point.run(); }, "libswscale point");
    }
    {
        const OwnedPicture source = picture(PixelPacking::yuv444p);
        OwnedPicture out = picture(PixelPacking::yuv422p, 1440, H);
        Picture o = out.picture();
        const std::function<void()> ours = [&] { Media::scaleAndConvert(o, source.picture()); };
        Sws sws(AV_PIX_FMT_YUV444P, W, H, AV_PIX_FMT_YUV422P, 1440, H, SWS_FAST_BILINEAR, threads);
        report(
            "4:4:4 1920 -> 4:2:2 1440 (ours 4:3 area)", ours, [&] { sws.run(); }, "libswscale fast bilinear");
    }
}

} // namespace

int main()
{
    Core::applyAllocatorPolicy();
    std::printf("Pixel conversions on 1920x1080 frames; ratio = ours / theirs (above 1: ours faster)\n");
    runAll(1);
    runAll(QThread::idealThreadCount());
    std::printf("\nload at the end %s\n", loadAverages().c_str());
    return 0;
}
