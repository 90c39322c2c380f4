#include "media/convert/BgraBilinearScaler.h"
#include "media/convert/PictureConversion.h"
#include "media/picture/OwnedPicture.h"
#include "playback/display/DrawnSizeHint.h"
#include "playback/live/LivePreviewRecords.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/LivePreviewClip.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtTest/QTest>

#include <cstring>
#include <memory>

namespace LivePreviewDecodeTests {

// One picture record in the raw form: compression 2 (Motion JPEG), a raw timecode at 25 frames a
// second, the size the sender claims and the packet.
QByteArray jpegRecord(const QByteArray& packet, int width, int height, int frame)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint8(1) << qint8(2) << qint8(0);
    out << qint32(25) << qint32(1) << qint32(0) << qint32(10) << qint32(0) << qint32(frame / 25) << qint32(frame % 25);
    out << qint32(width) << qint32(height) << qint64(0) << qint32(packet.size());
    out.writeRawData(packet.constData(), packet.size());
    return bytes;
}

// The samples of every plane, line by line without padding: ffmpeg's planar raw video.
QByteArray pictureBytes(const Media::Picture& picture)
{
    QByteArray bytes;
    for (int i = 0; i < picture.planeCount(); ++i) {
        const Media::Plane& plane = picture.plane(i);
        const QByteArray all = plane.section().toByteArray();
        for (int line = 0; line < plane.lineCount(); ++line)
            bytes += all.mid(line * plane.fullBytesPerLine(), plane.bytesPerLine());
    }
    return bytes;
}

// The Motion JPEG pictures of a live preview decode at about the size they are shown at: libavcodec's
// reduced decode, sample for sample what ffmpeg's own `-lowres` gives, and never smaller than the
// picture is drawn.
class LivePreviewDecodeTest : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<const Testing::LivePreviewClip> m_clip;

    struct Records
    {
        QList<Media::OwnedPicture> pictures;
        Playback::LivePreviewRecords records{
            false, [this](const Playback::LivePreviewFrame& frame) { pictures.append(frame.picture); }};
        Playback::LivePreviewStream stream;
    };

private slots:
    void initTestCase()
    {
        QString error;
        m_clip = Testing::LivePreviewClip::shared(&error);
        QVERIFY2(m_clip, qPrintable(error));
    }

    // The 1920 x 1080 clip shown at each size: the picture it decodes to, and ffmpeg's decode at that
    // reduction.
    void shownSizes_data()
    {
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<int>("reduction");
        QTest::newRow("own size") << QSize() << QSize(1920, 1080) << 0;
        QTest::newRow("full size") << QSize(1920, 1080) << QSize(1920, 1080) << 0;
        QTest::newRow("larger than half") << QSize(1280, 720) << QSize(1920, 1080) << 0;
        QTest::newRow("half") << QSize(960, 540) << QSize(960, 540) << 1;
        QTest::newRow("a pixel more than half each way") << QSize(961, 541) << QSize(1920, 1080) << 0;
        QTest::newRow("half, a line taller") << QSize(960, 541) << QSize(960, 540) << 1;
        QTest::newRow("half, wide window") << QSize(1400, 540) << QSize(960, 540) << 1;
        QTest::newRow("half, tall window") << QSize(960, 900) << QSize(960, 540) << 1;
        QTest::newRow("a quarter") << QSize(480, 270) << QSize(480, 270) << 2;
        QTest::newRow("tiny") << QSize(64, 36) << QSize(240, 135) << 3;
    }
    void shownSizes()
    {
        QFETCH(QSize, shown);
        QFETCH(QSize, decoded);
        QFETCH(int, reduction);
        Records r;
        r.records.setShownSize(shown);
        r.records.parse(r.stream, jpegRecord(m_clip->jpeg(3), 1920, 1080, 3));
        QCOMPARE(r.pictures.size(), 1);
        const Media::Picture picture = r.pictures.first().picture();
        QCOMPARE(picture.frameSize(), Media::FrameSize(decoded.width(), decoded.height()));
        QCOMPARE(int(picture.pixelPacking()), int(Media::PixelPacking::yuv422p));

        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {"-lowres", QString::number(reduction), "-f", "mjpeg", "-i", Testing::LivePreviewClip::jpegPath(), "-vf",
             "select=eq(n\\,3)", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuvj422p"},
            &error);
        QCOMPARE(expected.size(), decoded.width() * decoded.height() * 2);
        QVERIFY2(pictureBytes(picture) == expected, "the picture differs from ffmpeg's decode");
    }

    // The shown size followed from picture to picture; a packet that is no JPEG, or holds another
    // size than its record claims, stores nothing, and the next picture decodes whole.
    void changesAndBadPackets()
    {
        QString error;
        const QByteArray small = Testing::MediaFixtures::ffmpegOutput(
            {"-f", "lavfi", "-i", "testsrc2=size=640x360", "-frames:v", "1", "-pix_fmt", "yuvj422p", "-f", "mjpeg"},
            &error);
        QVERIFY2(!small.isEmpty(), qPrintable(error));
        Records r;
        r.records.setShownSize(QSize(960, 540));
        r.records.parse(r.stream, jpegRecord(m_clip->jpeg(0), 1920, 1080, 0));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skipped a record.*320 x 180 pixels where 960 x 540"));
        r.records.parse(r.stream, jpegRecord(small, 1920, 1080, 1));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skipped a record.*did not decode"));
        r.records.parse(r.stream, jpegRecord(QByteArray(4096, 'x'), 1920, 1080, 2));
        r.records.parse(r.stream, jpegRecord(m_clip->jpeg(3), 1920, 1080, 3));
        r.records.setShownSize(QSize());
        r.records.parse(r.stream, jpegRecord(m_clip->jpeg(4), 1920, 1080, 4));
        r.records.setShownSize(QSize(480, 270));
        r.records.parse(r.stream, jpegRecord(m_clip->jpeg(5), 1920, 1080, 5));
        QCOMPARE(r.pictures.size(), 4);
        const QList<QSize> sizes{{960, 540}, {960, 540}, {1920, 1080}, {480, 270}};
        for (int i = 0; i < sizes.size(); ++i) {
            const Media::FrameSize size = r.pictures.at(i).picture().frameSize();
            QCOMPARE(QSize(size.width(), size.height()), sizes.at(i));
        }
        // The stored pictures stay as they were decoded: each frame's own.
        QVERIFY(pictureBytes(r.pictures.at(0).picture()) != pictureBytes(r.pictures.at(1).picture()));
    }

    // With bgra pictures on, every Motion JPEG frame carries the planar picture it would have carried,
    // converted by Media::convertYuv42xToBgra, byte for byte: each chroma layout (4:2:x straight from the
    // decoder, the others through the planar picture), full size and reduced; raw pictures stay planar.
    // Each frame keeps its own picture while the next one is decoded. Where the display's hint gives a
    // smaller size for pictures of the decoded size, the picture comes scaled to it, as
    // Media::BgraBilinearScaler scales that converted picture; a hint for another size, or a larger one,
    // leaves it unscaled.
    void bgraPictures_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QSize>("shown");
        // The hint's source and drawn sizes (none by default) and the size the pictures should come at.
        QTest::addColumn<QSize>("hintSource");
        QTest::addColumn<QSize>("hintDrawn");
        QTest::addColumn<QSize>("expected");
        for (const char* layout : {"yuvj422p", "yuvj420p", "yuvj444p", "gray", "raw"}) {
            const QString name = QString::fromLatin1(layout);
            QTest::newRow(qPrintable(name + QStringLiteral(", own size")))
                << name << QSize() << QSize() << QSize() << QSize(640, 360);
            if (name == QLatin1String("raw"))
                continue;
            QTest::newRow(qPrintable(name + QStringLiteral(", half size")))
                << name << QSize(320, 180) << QSize() << QSize() << QSize(320, 180);
            QTest::newRow(qPrintable(name + QStringLiteral(", half size drawn inside a border")))
                << name << QSize(320, 180) << QSize(320, 180) << QSize(316, 176) << QSize(316, 176);
        }
        QTest::newRow("yuvj422p, drawn at odd sizes")
            << QStringLiteral("yuvj422p") << QSize() << QSize(640, 360) << QSize(451, 253) << QSize(451, 253);
        QTest::newRow("yuvj422p, hint for another size")
            << QStringLiteral("yuvj422p") << QSize(320, 180) << QSize(640, 360) << QSize(316, 176) << QSize(320, 180);
        QTest::newRow("yuvj422p, drawn larger")
            << QStringLiteral("yuvj422p") << QSize(320, 180) << QSize(320, 180) << QSize(640, 360) << QSize(320, 180);
    }
    void bgraPictures()
    {
        QFETCH(QString, layout);
        QFETCH(QSize, shown);
        QFETCH(QSize, hintSource);
        QFETCH(QSize, hintDrawn);
        QFETCH(QSize, expected);
        QList<QByteArray> records;
        for (int n = 0; n < 2; ++n) {
            QString error;
            const bool raw = layout == QLatin1String("raw");
            const QString source = QStringLiteral("testsrc2=size=640x360:rate=25,trim=start_frame=%1").arg(5 * n);
            const QByteArray bytes = Testing::MediaFixtures::ffmpegOutput(
                {"-f", "lavfi", "-i", source, "-frames:v", "1", "-pix_fmt", raw ? QStringLiteral("yuv422p") : layout,
                 "-f", raw ? QStringLiteral("rawvideo") : QStringLiteral("mjpeg")},
                &error);
            QVERIFY2(!bytes.isEmpty(), qPrintable(error));
            QByteArray record = jpegRecord(bytes, 640, 360, n);
            // Compression 0: the raw picture as it is.
            if (raw)
                record[1] = 0;
            records.append(record);
        }
        Records planar;
        Records bgra;
        bgra.records.setBgraPictures(true);
        const auto hint = std::make_shared<Playback::DrawnSizeHint>();
        if (hintSource.isValid())
            hint->setDrawnSize(hintSource, hintDrawn);
        bgra.records.setDrawnSizeHint(hint);
        for (Records* r : {&planar, &bgra}) {
            r->records.setShownSize(shown);
            for (const QByteArray& record : records)
                r->records.parse(r->stream, record);
            QCOMPARE(r->pictures.size(), 2);
        }
        for (int i = 0; i < 2; ++i) {
            const Media::Picture source = planar.pictures.at(i).picture();
            const Media::Picture got = bgra.pictures.at(i).picture();
            if (layout == QLatin1String("raw")) {
                QCOMPARE(int(got.pixelPacking()), int(Media::PixelPacking::yuv422p));
                QVERIFY(pictureBytes(got) == pictureBytes(source));
                continue;
            }
            QCOMPARE(int(got.pixelPacking()), int(Media::PixelPacking::bgra));
            QCOMPARE(got.frameSize(), Media::FrameSize(expected.width(), expected.height()));
            Media::OwnedPicture converted(Media::PixelPacking::bgra, Media::Dominance::Undefined, 0,
                                          Media::Geometry(source.frameSize()), Media::ColorTable());
            Media::Picture wanted = converted.picture();
            QVERIFY(Media::convertYuv42xToBgra(wanted, source));
            QByteArray wantedBytes = pictureBytes(wanted);
            const QSize decoded(source.frameSize().width(), source.frameSize().height());
            if (expected != decoded) {
                QByteArray scaled(expected.width() * expected.height() * 4, '\0');
                const int stride = wanted.plane(0).fullBytesPerLine();
                const auto row = [&](int line, uchar* out) {
                    std::memcpy(out, wanted.plane(0).section().constData() + qint64(line) * stride,
                                size_t(4 * decoded.width()));
                };
                Media::BgraBilinearScaler scaler;
                QVERIFY(scaler.scale(decoded, row, expected, reinterpret_cast<uchar*>(scaled.data()),
                                     4 * expected.width()));
                wantedBytes = scaled;
            }
            QVERIFY2(pictureBytes(got) == wantedBytes, qPrintable(QStringLiteral("picture %1").arg(i)));
        }
        QVERIFY(pictureBytes(bgra.pictures.at(0).picture()) != pictureBytes(bgra.pictures.at(1).picture()));
    }
};

} // namespace LivePreviewDecodeTests

using LivePreviewDecodeTests::LivePreviewDecodeTest;
RIZIVE_TEST(LivePreviewDecodeTest)
#include "LivePreviewDecodeTest.moc"
