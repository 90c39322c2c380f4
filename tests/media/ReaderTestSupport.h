#pragma once

#include "media/picture/Picture.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/Container.h"
#include "media/reader/container/Stream.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPair>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

#include <cmath>

// Helpers of the reader tests: hand-made chunk files and reading a stream to its end.
namespace ReaderTestSupport {

template <typename T> QByteArray littleEndianBytes(T value)
{
    QByteArray bytes(int(sizeof(T)), Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

template <typename T> QByteArray bigEndianBytes(T value)
{
    QByteArray bytes(int(sizeof(T)), Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray le16(quint16 value)
{
    return littleEndianBytes(value);
}
inline QByteArray le32(quint32 value)
{
    return littleEndianBytes(value);
}
inline QByteArray le64(quint64 value)
{
    return littleEndianBytes(value);
}
inline QByteArray be16(quint16 value)
{
    return bigEndianBytes(value);
}
inline QByteArray be32(quint32 value)
{
    return bigEndianBytes(value);
}

// Bytes that differ from their neighbours, to stand for samples.
inline QByteArray patternBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

// A sample rate as AIFF stores it: an 80-bit IEEE 754 extended number.
inline QByteArray extended80(double value)
{
    QByteArray bytes(10, '\0');
    if (value <= 0)
        return bytes;
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent); // value = fraction * 2^exponent, 0.5 <= fraction < 1
    const quint64 mantissa = quint64(std::ldexp(fraction, 64));
    const quint16 biased = quint16(exponent - 1 + 16383);
    qToBigEndian(biased, bytes.data());
    qToBigEndian(mantissa, bytes.data() + 2);
    return bytes;
}

// A little-endian RIFF chunk with its pad byte.
inline QByteArray riffChunk(const QByteArray& id, const QByteArray& body)
{
    QByteArray bytes = id + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        bytes += '\0';
    return bytes;
}

inline QByteArray iffChunk(const QByteArray& id, const QByteArray& body)
{
    QByteArray bytes = id + be32(quint32(body.size())) + body;
    if (body.size() % 2)
        bytes += '\0';
    return bytes;
}

// A basic 16-byte "fmt " body.
inline QByteArray wavFormat(quint16 tag, quint16 channels, quint32 frequency, quint16 bits)
{
    const quint16 align = quint16(channels * ((bits + 7) / 8));
    return le16(tag) + le16(channels) + le32(frequency) + le32(frequency * align) + le16(align) + le16(bits);
}

inline QByteArray wavFile(const QByteArray& chunks)
{
    return riffChunk("RIFF", "WAVE" + chunks);
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every byte the stream hands out, consuming each piece whole.
inline QByteArray readWholeStream(Media::AudioStream& stream)
{
    QByteArray all;
    for (Mem::Section data = stream.getData(); data.length() > 0; data = stream.getData()) {
        all += data.toByteArray();
        stream.consume(data.length());
    }
    return all;
}

// Every line of every plane, one after another: ffmpeg's raw frame of the same layout.
inline QByteArray pictureLines(const Media::Picture& picture)
{
    QByteArray bytes;
    for (int p = 0; p < picture.planeCount(); ++p) {
        for (int y = 0; y < picture.plane(p).lineCount(); ++y)
            bytes += picture.plane(p).line(y).toByteArray();
    }
    return bytes;
}

} // namespace ReaderTestSupport

namespace ReaderTestSupport {

// Truncated and corrupted copies of a file's bytes: cut at every length of its first `headerBytes`
// and at a few points after; each header byte set to 0x00 and to 0xFF in turn; and header words
// set to the largest sizes.
inline QList<QPair<QString, QByteArray>> attackedCopies(const QByteArray& original, int headerBytes)
{
    QList<QPair<QString, QByteArray>> copies;
    const int header = qMin(headerBytes, original.size());
    for (int length = 0; length < header; ++length)
        copies.append({QStringLiteral("cut at %1").arg(length), original.left(length)});
    for (int length : {original.size() / 2, original.size() - 3, original.size() - 1})
        if (length > header)
            copies.append({QStringLiteral("cut at %1").arg(length), original.left(length)});
    for (int at = 0; at < header; ++at) {
        for (char value : {'\x00', '\xff'}) {
            QByteArray copy = original;
            copy[at] = value;
            copies.append({QStringLiteral("byte %1 set to %2").arg(at).arg(int(quint8(value))), copy});
        }
    }
    for (int at = 0; at + 4 <= header; at += 2) {
        QByteArray copy = original;
        copy.replace(at, 4, QByteArray(4, '\xff'));
        copies.append({QStringLiteral("word at %1 set to 0xffffffff").arg(at), copy});
        copy = original;
        copy.replace(at, 4, QByteArray::fromHex("7fffffff"));
        copies.append({QStringLiteral("word at %1 set to 0x7fffffff").arg(at), copy});
    }
    return copies;
}

} // namespace ReaderTestSupport

namespace ReaderTestSupport {

// Initialises a container over a hand-made file written to `path` first. Gives its stream when
// `encoding` is expected, after checking that it has that encoding and hands out all its sample
// frames, which are bytes of the file; gives null after a clean failure with `warning` otherwise.
// Callers check QTest::currentTestFailed() after it.
inline Media::AudioStream* openHandMade(Media::Container& container, const QString& path, const QByteArray& bytes,
                                        const QString& encoding, const QString& warning)
{
    if (!writeFile(path, bytes)) {
        QTest::qFail("cannot write the file", __FILE__, __LINE__);
        return nullptr;
    }
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    const bool opened = container.initialize();
    if (opened != !encoding.isEmpty() || (!opened && container.audioStream(0))) {
        QTest::qFail(qPrintable(QStringLiteral("initialize() gave %1").arg(opened)), __FILE__, __LINE__);
        return nullptr;
    }
    if (!opened)
        return nullptr;
    Media::AudioStream* stream = container.audioStream(0);
    if (!QTest::qCompare(stream->audioEncoding().internalName(), encoding, "encoding", "expected", __FILE__, __LINE__))
        return nullptr;
    const QByteArray read = readWholeStream(*stream);
    const qint64 expectedBytes
        = stream->sampleCount().value_or(0) * stream->channelCount() * (stream->audioEncoding().bits() / 8);
    if (!QTest::qCompare(qint64(read.size()), expectedBytes, "bytes read", "sample frames", __FILE__, __LINE__))
        return nullptr;
    if (!QTest::qVerify(bytes.contains(read), "bytes.contains(read)", "", __FILE__, __LINE__))
        return nullptr;
    return stream;
}

// The columns of a table of fixtures compared with ffmpeg: file name, expected encoding and the raw
// format in which ffmpeg copies the samples.
inline void addFfmpegComparisonColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("rawFormat");
}

// Makes the fixtures once per process and checks the test's scratch folder.
inline void prepareFixtures(const QTemporaryDir& scratch)
{
    QString error;
    QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    QVERIFY(scratch.isValid());
}

// The container's one audio stream against ffprobe's figures for the file and ffmpeg's copy of its
// samples in `rawFormat`. Callers check QTest::currentTestFailed() after it.
inline void compareWithFfmpeg(Media::Container& container, const QString& path, const QString& encoding,
                              const QString& rawFormat)
{
    QString error;
    const QByteArray decoded
        = Testing::MediaFixtures::ffmpegOutput({"-i", path, "-c:a", "copy", "-f", rawFormat}, &error);
    QVERIFY2(!decoded.isEmpty(), qPrintable(error));
    const QJsonObject probe = Testing::MediaFixtures::probeStream(path);

    QVERIFY(container.initialize());
    QCOMPARE(container.audioStreamCount(), 1);
    Media::AudioStream* stream = container.audioStream(0);
    QVERIFY(stream);
    QCOMPARE(stream->audioEncoding().internalName(), encoding);
    QCOMPARE(stream->frequency(), probe.value("sample_rate").toString().toInt());
    QCOMPARE(stream->channelCount(), probe.value("channels").toInt());
    const qint64 frameBytes = qint64(stream->audioEncoding().bits() / 8) * stream->channelCount();
    QCOMPARE(stream->sampleCount().value_or(-1), decoded.size() / frameBytes);
    QCOMPARE(stream->origin(), Media::StreamOrigin(QUrl::fromLocalFile(path), 0));
    const QByteArray read = readWholeStream(*stream);
    QCOMPARE(read.size(), decoded.size());
    QVERIFY(read == decoded);
}

// Opens cut and corrupted copies of a fixture, written to `copyPath`, with a container of the type
// made by `makeContainer(path)`: each fails cleanly or hands out no more bytes than the copy holds.
template <typename MakeContainer>
void openAttackedCopies(const QString& fixture, const QString& copyPath, int headerBytes, MakeContainer makeContainer)
{
    QFile original(Testing::MediaFixtures::path(fixture));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false\ncore.*.warning=false"));
    int opened = 0;
    for (const auto& [what, copy] : attackedCopies(bytes, headerBytes)) {
        QVERIFY(writeFile(copyPath, copy));
        auto container = makeContainer(copyPath);
        if (!container->initialize())
            continue;
        ++opened;
        const QByteArray read = readWholeStream(*container->audioStream(0));
        QVERIFY2(read.size() <= copy.size(), qPrintable(what));
    }
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(opened > 0);
}

} // namespace ReaderTestSupport

namespace ReaderTestSupport {

// ffprobe's JSON answer about one stream ("v:0", "2") of a file.
inline QJsonObject probe(const QString& file, const QString& stream, const QStringList& what)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), stream}
                    + what + QStringList{QStringLiteral("-of"), QStringLiteral("json"), file});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

// ffmpeg's decode of a file's first sound track, as 16-bit little-endian samples; empty, with the
// reason in *error, when it fails.
inline QByteArray ffmpegSound(const QString& file, QString* error)
{
    return Testing::MediaFixtures::ffmpegOutput({QStringLiteral("-i"), file, QStringLiteral("-map"),
                                                 QStringLiteral("0:a:0"), QStringLiteral("-f"),
                                                 QStringLiteral("s16le")},
                                                error);
}

// The first timecode tag ffprobe gives a frame of the first video stream (a group of pictures'
// header's time code); empty without one.
inline QString probeFirstFrameTimecode(const QString& file)
{
    const QJsonArray frames
        = probe(file, QStringLiteral("v:0"), {QStringLiteral("-show_entries"), QStringLiteral("frame_tags")})
              .value(QStringLiteral("frames"))
              .toArray();
    for (const QJsonValue& frame : frames) {
        const QString timecode
            = frame.toObject().value(QStringLiteral("tags")).toObject().value(QStringLiteral("timecode")).toString();
        if (!timecode.isEmpty())
            return timecode;
    }
    return {};
}

// ffprobe's packets of one stream in file order.
inline QJsonArray probePackets(const QString& file, const QString& stream)
{
    return probe(file, stream, {QStringLiteral("-show_entries"), QStringLiteral("packet=size,pts,flags")})
        .value(QStringLiteral("packets"))
        .toArray();
}

// A stream's packets in file order against ffprobe's sizes and the bytes of ffmpeg's stream copy of
// the stream `selector` ("v:0", "2"). Callers check QTest::currentTestFailed() after it.
// `headerBytes` leading bytes of each of ffmpeg's packets are not handed out (the AES3 header of
// SMPTE 302M audio).
inline void compareWithFfmpegCopy(const QList<QByteArray>& packets, const QString& file, const QString& selector,
                                  int headerBytes = 0)
{
    const QJsonArray probed = probePackets(file, selector);
    QCOMPARE(packets.size(), probed.size());
    for (int i = 0; i < packets.size(); ++i)
        QCOMPARE(packets[i].size(),
                 probed[i].toObject().value(QStringLiteral("size")).toString().toInt() - headerBytes);
    QString error;
    const QByteArray copied = Testing::MediaFixtures::ffmpegOutput(
        {QStringLiteral("-i"), file, QStringLiteral("-map"), QStringLiteral("0:") + selector, QStringLiteral("-c"),
         QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("data")},
        &error);
    QVERIFY2(!copied.isEmpty(), qPrintable(error));
    QByteArray expected;
    for (int i = 0, at = 0; i < probed.size(); ++i) {
        const int size = probed[i].toObject().value(QStringLiteral("size")).toString().toInt();
        expected += copied.mid(at + headerBytes, size - headerBytes);
        at += size;
    }
    QCOMPARE(packets.join(), expected);
}

// Every packet a stream hands out, each consumed whole.
inline QList<QByteArray> readPackets(Media::Stream& stream, int limit = -1)
{
    QList<QByteArray> packets;
    for (Mem::Section data = stream.getData(); data.length() > 0 && limit != 0; data = stream.getData()) {
        QByteArray bytes = data.toByteArray();
        // A copy: the packet's bytes go when the buffer frees it.
        bytes.detach();
        packets.append(bytes);
        stream.consume(data.length());
        --limit;
    }
    return packets;
}

} // namespace ReaderTestSupport
