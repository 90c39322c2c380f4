/*
 * Loads the packets of one stream of a media file into memory, together with the stream's basic
 * parameters. The file is opened, the best stream of the wanted kind chosen, and each of its
 * packets copied out, through a bitstream filter if asked for. `error` is written on failure
 * without a null check, so callers must pass a valid pointer.
 */
#include "testing/media/AvPackets.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
}

namespace Testing::AvPackets {

StreamPackets read(const QString& path, bool audio, QString* error, bool annexB)
{
    StreamPackets result;
    AVFormatContext* format = nullptr;
    const QByteArray name = path.toUtf8();
    // When opening fails, libavformat frees the context itself, so there is nothing to close here.
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0) {
        *error = QStringLiteral("cannot open ") + path;
        return result;
    }
    // A failed probe becomes index -1 and shares the error path of a missing stream.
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
    AVBSFContext* filter = nullptr;
    if (annexB
        && (av_bsf_alloc(av_bsf_get_by_name("h264_mp4toannexb"), &filter) < 0
            || avcodec_parameters_copy(filter->par_in, parameters) < 0 || av_bsf_init(filter) < 0)) {
        *error = QStringLiteral("cannot make the byte stream of ") + path;
        av_bsf_free(&filter);
        avformat_close_input(&format);
        return result;
    }
    AVPacket* packet = av_packet_alloc();
    // The bytes are copied into the QByteArray, so the packet can be unreferenced right
    // afterwards.
    const auto append = [&] {
        result.packets.append({QByteArray(reinterpret_cast<const char*>(packet->data), packet->size),
                               (packet->flags & AV_PKT_FLAG_KEY) != 0, packet->pts});
    };
    while (packet && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && !filter) {
            append();
        } else if (packet->stream_index == index && av_bsf_send_packet(filter, packet) >= 0) {
            // The filter took over the packet's reference on sending, which leaves `packet` blank
            // to receive into; one packet in may give several out.
            while (av_bsf_receive_packet(filter, packet) >= 0) {
                append();
                av_packet_unref(packet);
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    av_bsf_free(&filter);
    avformat_close_input(&format);
    return result;
}

} // namespace Testing::AvPackets
