#include "media/reader/decoding/mainconcept/standin/KitMpeg2PictureCutter.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <utility>
#include <vector>

namespace Mpeg2PictureCutterTests {

// The coded pictures libavcodec's MPEG video parser cuts the stream into, as libavformat feeds it.
QList<QByteArray> parserPictures(const QByteArray& stream)
{
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    QByteArray padded = stream;
    padded.append(QByteArray(AV_INPUT_BUFFER_PADDING_SIZE, '\0'));
    const auto* at = reinterpret_cast<const uint8_t*>(padded.constData());
    int left = stream.size();
    QList<QByteArray> pictures;
    uint8_t* picture = nullptr;
    int pictureSize = 0;
    while (left > 0) {
        const int used
            = av_parser_parse2(parser, context, &picture, &pictureSize, at, left, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (pictureSize > 0)
            pictures.append(QByteArray(reinterpret_cast<const char*>(picture), pictureSize));
        at += std::max(used, 0);
        left -= std::max(used, 0);
    }
    av_parser_parse2(parser, context, &picture, &pictureSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (pictureSize > 0)
        pictures.append(QByteArray(reinterpret_cast<const char*>(picture), pictureSize));
    av_parser_close(parser);
    avcodec_free_context(&context);
    return pictures;
}

// The cutter's pictures from the stream given in pieces of `pieceBytes`, each in a buffer of its own
// size (a read past a piece shows under the sanitizer); empty with a note in `failure` when a picture's
// padding is not zero.
QList<QByteArray> cutterPictures(const QByteArray& stream, int pieceBytes, QString* failure)
{
    Media::Kit::Mpeg2PictureCutter cutter;
    AVPacket* packet = av_packet_alloc();
    QList<QByteArray> pictures;
    const auto takePictures = [&] {
        while (cutter.takePicture(packet)) {
            pictures.append(QByteArray(reinterpret_cast<const char*>(packet->data), packet->size));
            const uint8_t* padding = packet->data + packet->size;
            if (std::any_of(padding, padding + AV_INPUT_BUFFER_PADDING_SIZE, [](uint8_t byte) { return byte != 0; }))
                *failure = QStringLiteral("picture %1 is not padded with zeros").arg(pictures.size() - 1);
            av_packet_unref(packet);
        }
    };
    for (int at = 0; at < stream.size(); at += pieceBytes) {
        const int size = std::min(pieceBytes, stream.size() - at);
        const std::vector<uint8_t> piece(stream.constData() + at, stream.constData() + at + size);
        size_t taken = 0;
        while (taken < piece.size()) {
            taken += cutter.take(piece.data() + taken, piece.size() - taken);
            takePictures();
        }
    }
    cutter.finish();
    takePictures();
    av_packet_free(&packet);
    return failure->isEmpty() ? pictures : QList<QByteArray>();
}

// Slice data as entropy-coded bytes look to a start-code search: single zero bytes among the others,
// never two in a row.
QByteArray sliceBytes(QRandomGenerator& random, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        const bool zeroAllowed = i > 0 && bytes[i - 1] != '\0' && i + 1 < size;
        bytes[i] = char(zeroAllowed && random.bounded(8) == 0 ? 0 : 1 + random.bounded(255));
    }
    return bytes;
}

QByteArray startCode(uint8_t code)
{
    return QByteArray("\x00\x00\x01", 3) + char(code);
}

// A picture: its header, a picture coding extension of the given structure (3 a frame, 1 and 2 the
// fields) and a few slices, the first slice code doubled with zero stuffing before it.
QByteArray picture(QRandomGenerator& random, uint8_t structure)
{
    QByteArray bytes = startCode(0x00) + QByteArray("\x00\x0f\xff\xf8", 4);
    bytes += startCode(0xB5) + QByteArray("\x8f\xff", 2) + char(0x80 | structure) + QByteArray("\x80", 1);
    bytes += QByteArray(1, '\0') + startCode(0x01) + sliceBytes(random, 40);
    for (uint8_t slice = 0x02; slice < 0x05; ++slice)
        bytes += startCode(slice) + sliceBytes(random, 20 + random.bounded(60));
    return bytes;
}

// A hand-made MPEG-2 stream with what ffmpeg's encoder does not write: field pictures in pairs, user
// data after the slices, a sequence end before a new sequence, extensions that are not a picture's.
QByteArray handMadeStream()
{
    QRandomGenerator random(114);
    const QByteArray sequence = startCode(0xB3) + QByteArray("\x04\x00\x24\x13\xff\xff\xe0\x18", 8) + startCode(0xB5)
        + QByteArray("\x14\x8a\x00\x01\x00\x00", 6);
    const QByteArray group = startCode(0xB8) + QByteArray("\x00\x08\x00\x40", 4);
    QByteArray stream = sequence + group + picture(random, 1) + picture(random, 2) + picture(random, 3);
    stream += startCode(0xB2) + sliceBytes(random, 12) + picture(random, 2) + picture(random, 1);
    stream += group + picture(random, 3) + startCode(0xB7);
    stream += sequence + startCode(0xB5) + QByteArray("\x23\x05\x05\x05", 4) + group + picture(random, 1)
        + picture(random, 2) + picture(random, 3);
    return stream;
}

} // namespace Mpeg2PictureCutterTests

class Mpeg2PictureCutterTest : public QObject
{
    Q_OBJECT

private slots:
    // The cutter replaces libavcodec's parser before the MPEG-2 decoder: whatever the pieces the
    // stream comes in, down to single bytes that split every start code, it must give the parser's
    // pictures, byte for byte, or the decoder gives other pictures or other counts.
    void cutsAsLibavcodecsParser_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("pieceBytes");
        QTest::newRow("ffmpeg 4:2:2 interlaced, single bytes") << "mpeg2-422.m2v" << 1;
        QTest::newRow("ffmpeg 4:2:2 interlaced, 5 bytes") << "mpeg2-422.m2v" << 5;
        QTest::newRow("ffmpeg 4:2:2 interlaced, 31 bytes") << "mpeg2-422.m2v" << 31;
        QTest::newRow("ffmpeg 4:2:2 interlaced, whole") << "mpeg2-422.m2v" << (1 << 30);
        QTest::newRow("ffmpeg open groups, 3 bytes") << "mpeg2-open.m2v" << 3;
        QTest::newRow("ffmpeg open groups, transport payloads") << "mpeg2-open.m2v" << 184;
        QTest::newRow("MPEG-1, 2 bytes") << "mpeg1.mpv" << 2;
        QTest::newRow("MPEG-1, 4096 bytes") << "mpeg1.mpv" << 4096;
        QTest::newRow("mpeg2enc, 7 bytes") << "mpeg2enc-cli.m2v" << 7;
        QTest::newRow("mpeg2enc, whole") << "mpeg2enc-cli.m2v" << (1 << 30);
        for (int pieceBytes : {1, 2, 3, 4, 5, 6, 17, 33, 64, 1 << 30})
            QTest::newRow(qPrintable(QStringLiteral("hand-made fields, %1 bytes").arg(pieceBytes)))
                << QString() << pieceBytes;
    }
    void cutsAsLibavcodecsParser()
    {
        QFETCH(QString, fixture);
        QFETCH(int, pieceBytes);
        QByteArray stream = Mpeg2PictureCutterTests::handMadeStream();
        if (!fixture.isEmpty()) {
            QString error;
            QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
            QFile file(Testing::MediaFixtures::path(fixture));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            stream = file.readAll();
        }
        const QList<QByteArray> expected = Mpeg2PictureCutterTests::parserPictures(stream);
        QVERIFY(expected.size() > 5);
        QString failure;
        const QList<QByteArray> pictures = Mpeg2PictureCutterTests::cutterPictures(stream, pieceBytes, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(pictures.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(pictures[i] == expected[i],
                     qPrintable(QStringLiteral("picture %1 of %2 bytes, the parser's %3")
                                    .arg(i)
                                    .arg(pictures[i].size())
                                    .arg(expected[i].size())));
    }

    // libavcodec's parser starts from zero bytes before the stream, and libavformat starts a new one
    // after a drain or a seek: a stream that begins with the end of a start code's prefix begins with
    // that start code, on a new cutter and after the cutter's drain or reset alike.
    void cutsAStartCodeAtTheStartAsLibavcodecsParser_data()
    {
        QTest::addColumn<QByteArray>("beginning");
        QTest::addColumn<QString>("before");
        const std::vector<std::pair<const char*, QByteArray>> beginnings = {
            {"01 slice", QByteArray("\x01\x01", 2)},
            {"00 01 slice", QByteArray("\x00\x01\x01", 3)},
            {"01 last slice", QByteArray("\x01\xaf", 2)},
            {"01 first field's extension", QByteArray("\x01\xb5\x8f\xff\x81\x80", 6)},
            {"00 01 sequence end, 01 slice after it", QByteArray("\x00\x01\xb7\x01\x01", 5)},
        };
        for (const auto& [name, beginning] : beginnings)
            for (const char* before : {"nothing", "drain", "seek"})
                QTest::newRow(qPrintable(QStringLiteral("%1, after %2").arg(name, before)))
                    << beginning << QString::fromLatin1(before);
    }
    void cutsAStartCodeAtTheStartAsLibavcodecsParser()
    {
        QFETCH(QByteArray, beginning);
        QFETCH(QString, before);
        QRandomGenerator random(61);
        QByteArray stream = beginning + Mpeg2PictureCutterTests::sliceBytes(random, 30);
        for (uint8_t structure : {1, 2, 3, 1, 2})
            stream += Mpeg2PictureCutterTests::picture(random, structure);
        const QList<QByteArray> expected = Mpeg2PictureCutterTests::parserPictures(stream);

        for (int pieceBytes : {1, 2, 3, 1 << 30}) {
            Media::Kit::Mpeg2PictureCutter cutter;
            AVPacket* packet = av_packet_alloc();
            const auto takePictures = [&](QList<QByteArray>* pictures) {
                while (cutter.takePicture(packet)) {
                    pictures->append(QByteArray(reinterpret_cast<const char*>(packet->data), packet->size));
                    av_packet_unref(packet);
                }
            };
            const auto feed = [&](const QByteArray& bytes, QList<QByteArray>* pictures) {
                for (int at = 0; at < bytes.size(); at += pieceBytes) {
                    const int size = std::min(pieceBytes, bytes.size() - at);
                    const std::vector<uint8_t> piece(bytes.constData() + at, bytes.constData() + at + size);
                    for (size_t taken = 0; taken < piece.size(); takePictures(pictures))
                        taken += cutter.take(piece.data() + taken, piece.size() - taken);
                }
            };
            // What went before ends in the slices of a picture, its last bytes zeros.
            QList<QByteArray> earlier;
            const QByteArray handMade = Mpeg2PictureCutterTests::handMadeStream();
            if (before == QLatin1String("drain")) {
                feed(handMade + QByteArray(2, '\0'), &earlier);
                cutter.finish();
                takePictures(&earlier);
                QCOMPARE(earlier, Mpeg2PictureCutterTests::parserPictures(handMade + QByteArray(2, '\0')));
            } else if (before == QLatin1String("seek")) {
                feed(handMade.left(handMade.lastIndexOf(Mpeg2PictureCutterTests::startCode(0x02)) + 5)
                         + QByteArray(2, '\0'),
                     &earlier);
                cutter.reset();
            }
            QList<QByteArray> pictures;
            feed(stream, &pictures);
            cutter.finish();
            takePictures(&pictures);
            av_packet_free(&packet);
            QVERIFY2(pictures == expected,
                     qPrintable(QStringLiteral("%1 pictures from pieces of %2 bytes, the parser's %3")
                                    .arg(pictures.size())
                                    .arg(pieceBytes)
                                    .arg(expected.size())));
        }
    }

    // Bytes with no start code at all are one picture at the end, as the parser gives them; a reset
    // forgets what was under way, and a picture that waits takes no more bytes.
    void edges()
    {
        QRandomGenerator random(7);
        const QByteArray noise = Mpeg2PictureCutterTests::sliceBytes(random, 1 << 20);
        QString failure;
        const QList<QByteArray> pictures = Mpeg2PictureCutterTests::cutterPictures(noise, 1000, &failure);
        QCOMPARE(pictures, Mpeg2PictureCutterTests::parserPictures(noise));
        QCOMPARE(pictures.size(), 1);

        Media::Kit::Mpeg2PictureCutter cutter;
        const QByteArray stream = Mpeg2PictureCutterTests::handMadeStream();
        const auto* bytes = reinterpret_cast<const uint8_t*>(stream.constData());
        QCOMPARE(cutter.take(bytes, 100), size_t(100));
        cutter.reset();
        cutter.finish();
        QVERIFY(!cutter.havePicture());
        size_t taken = cutter.take(bytes, size_t(stream.size()));
        QVERIFY(taken < size_t(stream.size()));
        QVERIFY(cutter.havePicture());
        QCOMPARE(cutter.take(bytes + taken, size_t(stream.size()) - taken), size_t(0));
        QVERIFY(!cutter.lostPicture());
        AVPacket* packet = av_packet_alloc();
        QVERIFY(cutter.takePicture(packet));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(packet->data), packet->size),
                 Mpeg2PictureCutterTests::parserPictures(stream).constFirst());
        av_packet_free(&packet);
    }
};

RIZIVE_TEST(Mpeg2PictureCutterTest)
#include "Mpeg2PictureCutterTest.moc"
