// Pixel conversion and scaling: ours and the FFmpeg libraries' on the same 1080p pictures in the
// same run, with one thread and with all cores. Prints frames per second and the ratio ours / theirs.
// Where ours has no single conversion for a pair it runs its own chain (through planar 4:4:4), as the
// program does.

#include "media/convert/PictureConversion.h"
#include "media/picture/OwnedPicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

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

double framesPerSecond(const std::function<void()>& work)
{
    using Clock = std::chrono::steady_clock;
    work();
    int frames = 0;
    const auto start = Clock::now();
    double seconds = 0;
    do {
        work();
        ++frames;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 1.0);
    return frames / seconds;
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

// libavcodec's v210 decoder or encoder on one 1080p frame.
struct V210Codec
{
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    bool encode;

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
    }
    void run()
    {
        if (encode) {
            avcodec_send_frame(context, frame);
            AVPacket* out = av_packet_alloc();
            avcodec_receive_packet(context, out);
            av_packet_free(&out);
        } else {
            avcodec_send_packet(context, packet);
            avcodec_receive_frame(context, frame);
        }
    }
};

void report(const char* pair, double ours, double theirs, const char* against)
{
    std::printf("%-44s ours %8.1f fps   %-26s %8.1f fps   ratio %5.2f\n", pair, ours, against, theirs, ours / theirs);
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
    const double ours = framesPerSecond([&] {
        m.convertFrom(source.picture());
        Media::scaleAndConvert(o, m);
    });
    Sws sws(avFrom, W, H, avTo, W, H, SWS_POINT, threads);
    report(name, ours, framesPerSecond([&] { sws.run(); }), "libswscale");
}

void runAll(int threads)
{
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    std::printf("\n== %d thread%s ==\n", threads, threads == 1 ? "" : "s");

    viaPlanar444(PixelPacking::yuv422p, PixelPacking::rgb, AV_PIX_FMT_YUV422P, AV_PIX_FMT_RGB24,
                 "4:2:2 8-bit -> RGB (ours via 4:4:4)", threads);
    viaPlanar444(PixelPacking::yuv420p, PixelPacking::rgb, AV_PIX_FMT_YUV420P, AV_PIX_FMT_RGB24,
                 "4:2:0 -> RGB (ours via 4:4:4)", threads);
    viaPlanar444(PixelPacking::bgra, PixelPacking::uyvy422, AV_PIX_FMT_BGRA, AV_PIX_FMT_UYVY422,
                 "BGRA -> 4:2:2 8-bit uyvy (ours via 4:4:4)", threads);
    {
        const OwnedPicture source = picture(PixelPacking::bgra);
        OwnedPicture out = picture(PixelPacking::yuv444p);
        Picture o = out.picture();
        const double ours = framesPerSecond([&] { o.convertFrom(source.picture()); });
        Sws sws(AV_PIX_FMT_BGRA, W, H, AV_PIX_FMT_YUV444P, W, H, SWS_POINT, threads);
        report("BGRA -> 4:4:4 8-bit", ours, framesPerSecond([&] { sws.run(); }), "libswscale");
    }
    {
        const OwnedPicture source = picture(PixelPacking::uyvy10);
        OwnedPicture out = picture(PixelPacking::yuv444p10);
        Picture o = out.picture();
        const double ours = framesPerSecond([&] { o.convertFrom(source.picture()); });
        V210Codec decoder(false, threads);
        report("v210 -> planar 10-bit (ours 4:4:4)", ours, framesPerSecond([&] { decoder.run(); }),
               "libavcodec v210 decoder");
    }
    {
        const OwnedPicture source = picture(PixelPacking::yuv444p10);
        OwnedPicture out = picture(PixelPacking::uyvy10);
        Picture o = out.picture();
        const double ours = framesPerSecond([&] { Media::scaleAndConvert(o, source.picture()); });
        V210Codec encoder(true, threads);
        report("planar 10-bit -> v210 (ours from 4:4:4)", ours, framesPerSecond([&] { encoder.run(); }),
               "libavcodec v210 encoder");
    }
    for (int code : {1, 2}) {
        const OwnedPicture source = picture(PixelPacking::yuv444p);
        OwnedPicture out = picture(PixelPacking::yuv444p, W >> code, H >> code);
        Picture o = out.picture();
        std::unique_ptr<Media::PictureConverter> slot;
        const double ours = framesPerSecond([&] { Media::convertFromYuv444p(o, source.picture(), code, slot); });
        Sws sws(AV_PIX_FMT_YUV444P, W, H, AV_PIX_FMT_YUV444P, W >> code, H >> code, SWS_FAST_BILINEAR, threads);
        report(code == 1 ? "2:1 decimation 4:4:4" : "4:1 decimation 4:4:4", ours, framesPerSecond([&] { sws.run(); }),
               "libswscale fast bilinear");
    }
    {
        const OwnedPicture source = picture(PixelPacking::yuv444p);
        OwnedPicture out = picture(PixelPacking::yuv444p, 640, 360);
        Picture o = out.picture();
        const double ours = framesPerSecond([&] { Media::scaleAndConvert(o, source.picture()); });
        Sws bilinear(AV_PIX_FMT_YUV444P, W, H, AV_PIX_FMT_YUV444P, 640, 360, SWS_BILINEAR, threads);
        report("scale 1920x1080 -> 640x360 (ours nearest)", ours, framesPerSecond([&] { bilinear.run(); }),
               "libswscale bilinear");
        Sws point(AV_PIX_FMT_YUV444P, W, H, AV_PIX_FMT_YUV444P, 640, 360, SWS_POINT, threads);
        report("scale 1920x1080 -> 640x360 (ours nearest)", ours, framesPerSecond([&] { point.run(); }),
               "libswscale point");
    }
    {
        const OwnedPicture source = picture(PixelPacking::yuv444p);
        OwnedPicture out = picture(PixelPacking::yuv422p, 1440, H);
        Picture o = out.picture();
        const double ours = framesPerSecond([&] { Media::scaleAndConvert(o, source.picture()); });
        Sws sws(AV_PIX_FMT_YUV444P, W, H, AV_PIX_FMT_YUV422P, 1440, H, SWS_FAST_BILINEAR, threads);
        report("4:4:4 1920 -> 4:2:2 1440 (ours 4:3 area)", ours, framesPerSecond([&] { sws.run(); }),
               "libswscale fast bilinear");
    }
}

} // namespace

int main()
{
    std::printf("Pixel conversions on 1920x1080 frames; ratio = ours / theirs (above 1: ours faster)\n");
    runAll(1);
    runAll(QThread::idealThreadCount());
    return 0;
}
