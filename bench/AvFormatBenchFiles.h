#pragma once

// What the benchmarks of libavformat-read files share: making a long file with the ffmpeg tool
// once, and the plain av_read_frame loop they are measured against.

#include "media/reader/container/AudioStream.h"
#include "media/reader/container/Container.h"
#include "media/reader/container/VideoStream.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <deque>
#include <vector>

namespace AvFormatBenchFiles {

// Makes `path` with ffmpeg from `arguments` (inputs and options) unless it exists.
inline bool makeBenchFile(const QString& path, const QStringList& arguments)
{
    if (QFile::exists(path))
        return true;
    // Written under another name and renamed when whole; the suffix stays for ffmpeg to go by.
    const QFileInfo info(path);
    const QString partial = info.dir().filePath(QStringLiteral("partial-") + info.fileName());
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-y")}
                     + arguments + QStringList{partial});
    if (!ffmpeg.waitForFinished(1800000) || ffmpeg.exitCode() != 0)
        return false;
    return QFile::rename(partial, path);
}

// Every packet of the file through av_read_frame and av_packet_unref, opening included; -1 when
// the file cannot be opened.
inline qint64 readPlain(const QString& path)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(context, nullptr);
    AVPacket* packet = av_packet_alloc();
    qint64 packets = 0;
    while (av_read_frame(context, packet) >= 0) {
        ++packets;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return packets;
}

// The plain loop holding the packets of each stream as the container's buffers do (the last 60),
// each freed when a newer one pushes it out: what holding them costs libavformat's own allocations.
inline qint64 readPlainHolding(const QString& path)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(context, nullptr);
    std::vector<std::deque<AVPacket*>> held(context->nb_streams);
    qint64 packets = 0;
    for (;;) {
        AVPacket* packet = av_packet_alloc();
        if (av_read_frame(context, packet) < 0) {
            av_packet_free(&packet);
            break;
        }
        ++packets;
        std::deque<AVPacket*>& stream = held[size_t(packet->stream_index)];
        stream.push_back(packet);
        if (stream.size() > 60) {
            av_packet_free(&stream.front());
            stream.pop_front();
        }
    }
    for (std::deque<AVPacket*>& stream : held)
        for (AVPacket*& packet : stream)
            av_packet_free(&packet);
    avformat_close_input(&context);
    return packets;
}

// Every packet of a container's first video stream and of its audio streams, pulled as a reader
// does: one video packet at a time, then the audio packets read on the way; `held(i)` tells
// whether audio stream i holds a packet not yet taken, which taking reads nothing for.
template <typename Held> qint64 readLikeAReader(Media::Container& container, Held held)
{
    qint64 packets = 0;
    const auto takeAudio = [&container, &packets, &held](bool toTheEnd) {
        for (int i = 0; i < container.audioStreamCount(); ++i) {
            while (toTheEnd || held(i)) {
                const Mem::Section data = container.audioStream(i)->getData();
                if (data.length() <= 0)
                    break;
                container.audioStream(i)->consume(data.length());
                ++packets;
            }
        }
    };
    Media::VideoStream* video = container.videoStream(0);
    for (Mem::Section data = video->getData(); data.length() > 0; data = video->getData()) {
        video->consume(data.length());
        ++packets;
        takeAudio(false);
    }
    takeAudio(true);
    return packets;
}

// Reads `path` `rounds` times each way, the plain loop, the plain loop holding packets and
// `ours(path)` in turn, and prints the packets per second and the ratios to the plain loop; false when either could not
// read it.
template <typename Ours> bool compareWithPlain(const char* name, const QString& path, int rounds, Ours ours)
{
    double plainSeconds = 0;
    double holdingSeconds = 0;
    double oursSeconds = 0;
    qint64 plainPackets = 0;
    qint64 holdingPackets = 0;
    qint64 oursPackets = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        plainPackets = readPlain(path);
        plainSeconds += timer.nsecsElapsed() / 1e9;
        timer.restart();
        holdingPackets = readPlainHolding(path);
        holdingSeconds += timer.nsecsElapsed() / 1e9;
        timer.restart();
        oursPackets = ours(path);
        oursSeconds += timer.nsecsElapsed() / 1e9;
    }
    if (plainPackets <= 0 || oursPackets <= 0 || holdingPackets != plainPackets) {
        std::fprintf(stderr, "%s could not be read\n", name);
        return false;
    }
    const double plainRate = plainPackets * rounds / plainSeconds;
    const double holdingRate = holdingPackets * rounds / holdingSeconds;
    const double oursRate = oursPackets * rounds / oursSeconds;
    std::printf("%s: ours %lld packets, %.0f packets/s; plain av_read_frame loop %lld packets, %.0f packets/s; "
                "ratio %.2f; the plain loop holding 60 packets a stream %.0f packets/s, ratio %.2f\n",
                name, static_cast<long long>(oursPackets), oursRate, static_cast<long long>(plainPackets), plainRate,
                oursRate / plainRate, holdingRate, holdingRate / plainRate);
    return true;
}

} // namespace AvFormatBenchFiles
