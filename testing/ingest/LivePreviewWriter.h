#pragma once

#include "media/time/Timecode.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QString>

// Writes the records of a live preview stream as the ingest server sends them, for the tests of
// the live input: both forms of each part, optionally zlib-compressed in Qt's compressed-array form.
namespace LivePreviewWriter {

enum class Form { Version1, Raw };

struct VideoPart
{
    Form form = Form::Raw;
    // 0 none, 1 zlib, 2 Motion JPEG.
    qint8 compression = 0;
    Media::Timecode timecode;
    qint32 width = 0;
    qint32 height = 0;
    QByteArray data;
    // Raw form: the length field, when it should differ from the data's size.
    qint32 rawLength = -2;
    // Compression 1: the data are already in Qt's compressed-array form.
    bool compressed = false;
};

struct AudioPart
{
    Form form = Form::Raw;
    qint8 compression = 0;
    Media::Timecode timecode;
    QByteArray data;
    qint32 sampleCount = 0;
    qint32 sampleRate = 48000;
    int channels = 2;
};

inline void writeStreamTimecode(QDataStream& out, const Media::Timecode& tc)
{
    out << qint32(tc.hours()) << qint32(tc.minutes()) << qint32(tc.seconds()) << qint32(tc.frames())
        << qint32(tc.frameRate().numerator()) << qint32(tc.frameRate().denominator())
        << bool(tc.frameRate().dropFrame());
}

inline void writeRawTimecode(QDataStream& out, const Media::Timecode& tc)
{
    const QDataStream::ByteOrder order = out.byteOrder();
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(tc.frameRate().numerator()) << qint32(tc.frameRate().denominator())
        << qint32(tc.frameRate().dropFrame() ? 1 : 0) << qint32(tc.hours()) << qint32(tc.minutes())
        << qint32(tc.seconds()) << qint32(tc.frames());
    out.setByteOrder(order);
}

inline QByteArray packed(qint8 compression, const QByteArray& data)
{
    return compression == 1 ? qCompress(data) : data;
}

inline void writeVideo(QDataStream& out, const VideoPart& part)
{
    out << part.compression << qint8(part.form == Form::Version1 ? 1 : 0);
    const QByteArray data = part.compressed ? part.data : packed(part.compression, part.data);
    if (part.form == Form::Version1) {
        writeStreamTimecode(out, part.timecode);
        out << part.width << part.height << QStringLiteral("yuv422p") << data;
        return;
    }
    writeRawTimecode(out, part.timecode);
    // From here to the record's end the stream is little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out << part.width << part.height << qint64(0) << (part.rawLength != -2 ? part.rawLength : qint32(data.size()));
    out.writeRawData(data.constData(), data.size());
}

inline void writeAudio(QDataStream& out, const AudioPart& part)
{
    if (part.form == Form::Raw)
        out.setByteOrder(QDataStream::LittleEndian);
    out << part.compression << qint8(part.form == Form::Version1 ? 1 : 0);
    const QByteArray data = part.data.isEmpty() ? QByteArray() : packed(part.compression, part.data);
    if (part.form == Form::Version1) {
        writeStreamTimecode(out, part.timecode);
        out << data;
        if (data.isEmpty())
            return;
        // The channel mask as a bit array of 32 bits, then count, rate and depth.
        out << quint32(32);
        const quint32 mask = part.channels >= 32 ? 0xffffffffu : (1u << part.channels) - 1;
        for (int i = 0; i < 4; ++i)
            out << quint8(mask >> (8 * i));
        out << part.sampleCount << part.sampleRate << qint32(16);
        return;
    }
    writeRawTimecode(out, part.timecode);
    out << qint32(data.size());
    if (data.isEmpty())
        return;
    out.writeRawData(data.constData(), data.size());
    out << part.sampleCount << part.sampleRate << qint32(16) << quint16(part.channels) << quint16(0);
}

// One record: flags, then the video part and the audio part that are given.
inline QByteArray record(const VideoPart* video, const AudioPart* audio)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << qint8((video ? 1 : 0) | (audio ? 2 : 0));
    if (video)
        writeVideo(out, *video);
    if (audio)
        writeAudio(out, *audio);
    return bytes;
}

inline QByteArray videoRecord(const VideoPart& video)
{
    return record(&video, nullptr);
}

inline QByteArray audioRecord(const AudioPart& audio)
{
    return record(nullptr, &audio);
}

} // namespace LivePreviewWriter
