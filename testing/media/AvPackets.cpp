#include "testing/media/AvPackets.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace Testing::AvPackets {

StreamPackets read(const QString& path, bool audio, QString* error)
{
    StreamPackets result;
    AVFormatContext* format = nullptr;
    const QByteArray name = path.toUtf8();
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0) {
        *error = QStringLiteral("cannot open ") + path;
        return result;
    }
    const int index = avformat_find_stream_info(format, nullptr) < 0
        ? -1
        : av_find_best_stream(format, audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        *error = QStringLiteral("no stream of that kind in ") + path;
        avformat_close_input(&format);
        return result;
    }
    const AVCodecParameters* parameters = format->streams[index]->codecpar;
    result.width = parameters->width;
    result.height = parameters->height;
    result.sampleRate = parameters->sample_rate;
    result.channels = parameters->ch_layout.nb_channels;
    result.codecName = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
    AVPacket* packet = av_packet_alloc();
    while (packet && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index)
            result.packets.append({QByteArray(reinterpret_cast<const char*>(packet->data), packet->size),
                                   (packet->flags & AV_PKT_FLAG_KEY) != 0});
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return result;
}

} // namespace Testing::AvPackets
