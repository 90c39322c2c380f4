#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

namespace Testing::AvPackets {

struct Packet
{
    QByteArray bytes;
    bool keyFrame = false;
    qint64 pts = 0;
};

struct StreamPackets
{
    QList<Packet> packets;
    // The stream's parameters as libavformat reads them.
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    QString codecName;
};

// The packets of the first video (or audio) stream of a file in file order, read with
// libavformat's av_read_frame; no packets, with the reason in `error`, when the file cannot be read.
// With `annexB`, H.264 packets come as the byte stream with start codes, the parameter sets before
// each key picture (libavcodec's h264_mp4toannexb), as the reader hands them to its decoder.
StreamPackets read(const QString& path, bool audio, QString* error, bool annexB = false);

} // namespace Testing::AvPackets
