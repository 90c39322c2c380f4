#include "playback/live/LivePreviewRecords.h"

#include "testing/TestRegistry.h"
#include "testing/ingest/LivePreviewWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace LivePreviewRecordsTests {

using namespace LivePreviewWriter;

const Media::FrameRate rate25(25, 1, false);

Media::Timecode liveTc(int frame)
{
    return Media::Timecode::fromFrameCount(Media::Timecode(10, 0, 0, 0, rate25).toFrameCount() + frame, rate25);
}

// Planar 4:2:2 bytes of a picture whose every sample is `value` plus its offset.
QByteArray planarPattern(int width, int height, int value)
{
    QByteArray bytes(width * height * 2, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(value + i * 7);
    return bytes;
}

QByteArray pictureBytes(const Media::OwnedPicture& picture)
{
    if (picture.isNull())
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(picture.block()->data()), picture.block()->size());
}

QByteArray audioBytes(const Media::OwnedInterleavedAudio& audio)
{
    return audio.toInterleavedAudio().section().toByteArray();
}

VideoPart rawVideo(int frame, int width, int height, const QByteArray& data)
{
    VideoPart part;
    part.timecode = liveTc(frame);
    part.width = width;
    part.height = height;
    part.data = data;
    return part;
}

AudioPart rawAudio(int frame, int samples, const QByteArray& data)
{
    AudioPart part;
    part.timecode = liveTc(frame);
    part.sampleCount = samples;
    part.data = data;
    return part;
}

// The parser with the frames it stored.
struct Parser
{
    explicit Parser(bool hasAudio)
        : records(hasAudio, [this](const Playback::LivePreviewFrame& frame) { frames.append(frame); })
    {
        stream.name = QStringLiteral("test");
    }
    // Each chunk is handed over as bytes, or as a device holding them as a socket does.
    void feed(const QByteArray& bytes)
    {
        if (!fromDevice) {
            records.parse(stream, bytes);
            return;
        }
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        records.parse(stream, device);
        QCOMPARE(device.bytesAvailable(), 0);
    }
    void feedBytewise(const QByteArray& bytes)
    {
        for (int i = 0; i < bytes.size(); ++i)
            feed(bytes.mid(i, 1));
    }

    bool fromDevice = false;

    QList<Playback::LivePreviewFrame> frames;
    Playback::LivePreviewRecords records;
    Playback::LivePreviewStream stream;
};

// The record parser on its own: forms, markers, partial records and the limits on what a sender
// may claim.
class LivePreviewRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Records arriving in any pieces make the same frames as arriving whole, each exactly once.
    void piecesMakeTheSameFrames_data()
    {
        QTest::addColumn<bool>("bytewise");
        QTest::addColumn<bool>("fromDevice");
        for (const bool fromDevice : {false, true}) {
            const QString road = fromDevice ? QStringLiteral(", from a device") : QString();
            QTest::newRow(qPrintable(QStringLiteral("whole") + road)) << false << fromDevice;
            QTest::newRow(qPrintable(QStringLiteral("one byte at a time") + road)) << true << fromDevice;
        }
    }
    void piecesMakeTheSameFrames()
    {
        QFETCH(bool, bytewise);
        QFETCH(bool, fromDevice);
        const QByteArray a = planarPattern(16, 8, 1);
        const QByteArray b = planarPattern(16, 8, 2);
        VideoPart v1 = rawVideo(0, 16, 8, a);
        v1.form = Form::Version1;
        VideoPart zlib = rawVideo(1, 16, 8, b);
        zlib.compression = 1;
        AudioPart sound = rawAudio(1, 4, QByteArray(16, '\x05'));
        sound.form = Form::Version1;
        const QByteArray bytes = videoRecord(v1) + record(&zlib, &sound) + QByteArray(1, '\0');
        Parser parser(false);
        parser.fromDevice = fromDevice;
        if (bytewise)
            parser.feedBytewise(bytes);
        else
            parser.feed(bytes);
        // Without an audio stream the video part stores a frame, the audio part another.
        QCOMPARE(parser.frames.size(), 3);
        QCOMPARE(pictureBytes(parser.frames[0].picture), a);
        QCOMPARE(pictureBytes(parser.frames[1].picture), b);
        QCOMPARE(pictureBytes(parser.frames[2].picture), b);
        QCOMPARE(audioBytes(parser.frames[2].audio), QByteArray(16, '\x05'));
        QCOMPARE(parser.frames[0].timecode, liveTc(0));
        QVERIFY(parser.frames[0].timecodesMatch);
        QVERIFY(parser.stream.pending.isEmpty());
        // A stored picture never changes afterwards.
        QVERIFY(parser.frames[0].picture.block() != parser.frames[1].picture.block());
    }

    // The last "CLEAR" inside a chunk drops what was pending and the bytes before it; as a chunk's
    // first five bytes it is record data, and near misses are record data too.
    void clearMarker_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("dropsPending");
        QTest::addColumn<bool>("fromDevice");
        for (const bool fromDevice : {false, true}) {
            const QString road = fromDevice ? QStringLiteral(", from a device") : QString();
            const auto row = [&road](const char* name) { return (QLatin1String(name) + road).toUtf8(); };
            QTest::newRow(row("after junk").constData()) << QByteArray("junk") << QByteArray() << true << fromDevice;
            QTest::newRow(row("after one byte").constData()) << QByteArray("j") << QByteArray() << true << fromDevice;
            QTest::newRow(row("the last of two").constData())
                << QByteArray("CLEARjunkCLEARCLEAR!CLEAR") << QByteArray() << true << fromDevice;
            QTest::newRow(row("near misses before it").constData())
                << QByteArray("RCLEARRRCLEACLEAR") << QByteArray() << true << fromDevice;
            QTest::newRow(row("near misses after the record").constData())
                << QByteArray() << QByteArray("CLEAxLEARRCLEA") << false << fromDevice;
        }
    }
    void clearMarker()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, dropsPending);
        QFETCH(bool, fromDevice);
        const QByteArray frame = videoRecord(rawVideo(3, 16, 8, planarPattern(16, 8, 9)));
        Parser parser(false);
        parser.fromDevice = fromDevice;
        if (dropsPending) {
            parser.feed(frame.left(20));
            QCOMPARE(parser.stream.pending.size(), 20);
            parser.feed(before + "CLEAR" + frame + after);
        } else {
            parser.feed(frame + after);
        }
        QCOMPARE(parser.frames.size(), 1);
        QCOMPARE(parser.frames[0].timecode, liveTc(3));
        QCOMPARE(parser.stream.pending, after);
    }

    // A chunk that begins with "CLEAR" holds record data there.
    void clearAtAChunksStart()
    {
        for (const bool fromDevice : {false, true}) {
            Parser leading(false);
            leading.fromDevice = fromDevice;
            leading.feed(QByteArray("CLEAR"));
            QCOMPARE(leading.stream.pending, QByteArray("CLEAR"));
            // Behind pending bytes it is a chunk's first byte all the same.
            leading.feed(QByteArray("CLEAR"));
            QCOMPARE(leading.stream.pending, QByteArray("CLEARCLEAR"));
        }
    }

    // A complete record that cannot be used is passed over with a warning; what follows plays.
    void unusableRecordIsSkipped_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("warning");
        QTest::newRow("picture too large")
            << videoRecord(rawVideo(1, 3840, 2160, QByteArray(16, 'x'))) << QStringLiteral("out of range");
        QTest::newRow("negative width") << videoRecord(rawVideo(1, -16, 8, QByteArray(16, 'x')))
                                        << QStringLiteral("out of range");
        QTest::newRow("new size without data to fill it")
            << videoRecord(rawVideo(1, 32, 8, QByteArray(16, 'x'))) << QStringLiteral("bytes of picture data");
        VideoPart jpeg = rawVideo(1, 16, 8, QByteArray("\xff\xd8 not a picture \xff\xd9"));
        jpeg.compression = 2;
        QTest::newRow("Motion JPEG without a picture") << videoRecord(jpeg) << QStringLiteral("Motion JPEG");
        AudioPart noRate = rawAudio(1, 4, QByteArray(16, 'x'));
        noRate.sampleRate = 0;
        QTest::newRow("audio without a rate") << audioRecord(noRate) << QStringLiteral("audio of");
    }
    void unusableRecordIsSkipped()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, warning);
        const QByteArray good = planarPattern(16, 8, 4);
        Parser parser(false);
        parser.feed(videoRecord(rawVideo(0, 16, 8, good)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("skipped a record.*%1").arg(warning)));
        parser.feed(bad + videoRecord(rawVideo(2, 16, 8, good)));
        QCOMPARE(parser.frames.size(), 2);
        QCOMPARE(parser.frames[1].timecode, liveTc(2));
        QCOMPARE(pictureBytes(parser.frames[1].picture), good);
        QVERIFY(parser.stream.pending.isEmpty());
    }

    // Data that do not fill a picture of the same size leave the previous picture as it was.
    void shortDataKeepsPicture()
    {
        const QByteArray full = planarPattern(720, 576, 3);
        QCOMPARE(full.size(), 720 * 576 * 2);
        Parser parser(false);
        parser.feed(videoRecord(rawVideo(0, 720, 576, full)));
        parser.feed(videoRecord(rawVideo(1, 720, 576, planarPattern(720, 576, 8).left(full.size() - 1))));
        QCOMPARE(parser.frames.size(), 2);
        QCOMPARE(pictureBytes(parser.frames[0].picture), full);
        QCOMPARE(pictureBytes(parser.frames[1].picture), full);
        QCOMPARE(parser.frames[1].timecode, liveTc(1));
    }

    // Sound: a part without data stores a frame without audio; data of another size than the
    // announced shape play as silence, never as leftover memory.
    void soundParts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("samples");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("raw, length 0") << audioRecord(rawAudio(0, 0, QByteArray())) << 0 << QByteArray();
        AudioPart emptyV1 = rawAudio(0, 0, QByteArray());
        emptyV1.form = Form::Version1;
        QTest::newRow("version 1, empty array") << audioRecord(emptyV1) << 0 << QByteArray();
        QTest::newRow("raw, matching") << audioRecord(rawAudio(0, 8, QByteArray(32, '\x11'))) << 8
                                       << QByteArray(32, '\x11');
        QTest::newRow("raw, short data") << audioRecord(rawAudio(0, 1920, QByteArray(100, '\x7f'))) << 1920
                                         << QByteArray(1920 * 4, '\0');
        AudioPart zlib = rawAudio(0, 8, QByteArray(32, '\x22'));
        zlib.compression = 1;
        zlib.form = Form::Version1;
        QTest::newRow("version 1, zlib") << audioRecord(zlib) << 8 << QByteArray(32, '\x22');
    }
    void soundParts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, samples);
        QFETCH(QByteArray, expected);
        Parser parser(true);
        // Another record follows, so a part that consumed too little or too much shows.
        parser.feed(bytes + audioRecord(rawAudio(1, 2, QByteArray(8, '\x01'))));
        QCOMPARE(parser.frames.size(), 2);
        QCOMPARE(parser.frames[0].audio.toInterleavedAudio().sampleCount(), samples);
        QCOMPARE(audioBytes(parser.frames[0].audio), expected);
        QCOMPARE(parser.frames[0].timecode, liveTc(0));
        QCOMPARE(parser.frames[1].timecode, liveTc(1));
    }

    // A raw video part turns the rest of the record little-endian, a version-1 audio part included;
    // the flag tells whether sound and picture carried the same timecode.
    void rawVideoThenVersion1Audio()
    {
        const QByteArray picture = planarPattern(16, 8, 6);
        const VideoPart video = rawVideo(5, 16, 8, picture);
        AudioPart sound = rawAudio(5, 4, QByteArray(16, '\x33'));
        sound.form = Form::Version1;
        AudioPart late = sound;
        late.timecode = liveTc(6);
        Parser parser(true);
        parser.feed(record(&video, &sound) + record(&video, &late));
        QCOMPARE(parser.frames.size(), 2);
        QCOMPARE(pictureBytes(parser.frames[0].picture), picture);
        QCOMPARE(audioBytes(parser.frames[0].audio), QByteArray(16, '\x33'));
        QVERIFY(parser.frames[0].timecodesMatch);
        QVERIFY(!parser.frames[1].timecodesMatch);
    }

    // Lengths beyond the limits are never allocated or waited for: the stream skips to the next
    // marker and then plays on.
    void claimedLengthsAreCapped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fromDevice");
        QList<QPair<QString, QByteArray>> cases;
        VideoPart huge = rawVideo(1, 16, 8, QByteArray());
        huge.rawLength = 0x7ffffff0;
        cases.append({QStringLiteral("raw video length"), videoRecord(huge).left(60)});
        QByteArray v1;
        {
            QDataStream out(&v1, QIODevice::WriteOnly);
            out << qint8(1) << qint8(0) << qint8(1);
            writeStreamTimecode(out, liveTc(1));
            out << qint32(16) << qint32(8) << quint32(0x7ffffff0);
        }
        cases.append({QStringLiteral("pixel format name"), v1});
        QByteArray mask;
        {
            QDataStream out(&mask, QIODevice::WriteOnly);
            out << qint8(2) << qint8(0) << qint8(1);
            writeStreamTimecode(out, liveTc(1));
            out << QByteArray(4, 'x') << quint32(0xfffffff0);
        }
        cases.append({QStringLiteral("channel mask bits"), mask});
        AudioPart audio = rawAudio(1, 4, QByteArray(16, 'x'));
        QByteArray rawAudioBytes = audioRecord(audio);
        // The raw audio length field sits after flags, compression, version and the timecode.
        const quint32 length = 0x7ffffff0;
        for (int i = 0; i < 4; ++i)
            rawAudioBytes[3 + 28 + i] = char(length >> (8 * i));
        cases.append({QStringLiteral("raw audio length"), rawAudioBytes});
        for (const bool fromDevice : {false, true}) {
            for (const auto& item : qAsConst(cases)) {
                const QString name = item.first + (fromDevice ? QStringLiteral(", from a device") : QString());
                QTest::newRow(qPrintable(name)) << item.second << fromDevice;
            }
        }
    }
    void claimedLengthsAreCapped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fromDevice);
        Parser parser(false);
        parser.fromDevice = fromDevice;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("beyond its limit")));
        parser.feed(bytes);
        QVERIFY(parser.stream.pending.isEmpty());
        QVERIFY(parser.stream.discarding);
        // Until the marker nothing is kept; after it the stream plays again.
        parser.feed(videoRecord(rawVideo(2, 16, 8, planarPattern(16, 8, 1))));
        QCOMPARE(parser.frames.size(), 0);
        parser.feed(QByteArray("x") + "CLEAR" + videoRecord(rawVideo(3, 16, 8, planarPattern(16, 8, 1))));
        QCOMPARE(parser.frames.size(), 1);
        QCOMPARE(parser.frames[0].timecode, liveTc(3));
    }
};

} // namespace LivePreviewRecordsTests

using LivePreviewRecordsTests::LivePreviewRecordsTest;
RIZIVE_TEST(LivePreviewRecordsTest)
#include "LivePreviewRecordsTest.moc"
