#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/mpeg2/MainConceptMpeg2Container.h"
#include "media/reader/output/FrameStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QTest>

namespace MpegAspectTests {

MediaFileSet mpegAspectFileSet(const QString& file)
{
    MediaFileSet set;
    set.setPrimary(QUrl::fromLocalFile(file));
    set.setContainerType(FileType::forFile(QFileInfo(file)));
    return set;
}

// ffprobe's display_aspect_ratio and codec of a file's first video stream; the ratio null where it
// gives none.
std::pair<Media::AspectRatio, QString> probeAspect(const QString& file)
{
    const QJsonObject video = ReaderTestSupport::probe(file, QStringLiteral("v:0"), {QStringLiteral("-show_streams")})
                                  .value(QStringLiteral("streams"))
                                  .toArray()
                                  .at(0)
                                  .toObject();
    const QString text = video.value(QStringLiteral("display_aspect_ratio")).toString();
    const Media::AspectRatio ratio
        = text.isEmpty() || text == QLatin1String("N/A") ? Media::AspectRatio() : Media::AspectRatio::fromString(text);
    return {ratio, video.value(QStringLiteral("codec_name")).toString()};
}

// Rewrites every sequence header's aspect_ratio_information to `code` and, with `displayWidth`
// above 0, every sequence display extension's display_horizontal_size to it.
QByteArray withStatedShape(QByteArray bytes, int code, int displayWidth)
{
    const QByteArray sequenceStart("\x00\x00\x01\xB3", 4);
    for (int at = bytes.indexOf(sequenceStart); at >= 0 && at + 8 <= bytes.size();
         at = bytes.indexOf(sequenceStart, at + 4))
        bytes[at + 7] = char(code << 4 | (uchar(bytes.at(at + 7)) & 0x0F));
    const QByteArray extensionStart("\x00\x00\x01\xB5", 4);
    for (int at = bytes.indexOf(extensionStart); displayWidth > 0 && at >= 0 && at + 12 <= bytes.size();
         at = bytes.indexOf(extensionStart, at + 4)) {
        const uchar first = uchar(bytes.at(at + 4));
        if (first >> 4 != 2)
            continue;
        // After the identifier, video_format and the colour description flag: the colour
        // description's three bytes where the flag is set, then the display width's 14 bits.
        const int size = at + 5 + ((first & 1) ? 3 : 0);
        quint32 bits = uchar(bytes.at(size)) << 16 | uchar(bytes.at(size + 1)) << 8 | uchar(bytes.at(size + 2));
        bits = (bits & ~(0x3FFFu << 10)) | quint32(displayWidth) << 10;
        bytes[size] = char(bits >> 16);
        bytes[size + 1] = char(bits >> 8);
        bytes[size + 2] = char(bits);
    }
    return bytes;
}

} // namespace MpegAspectTests

using namespace MpegAspectTests;

// MPEG-1 and MPEG-2 video in program and transport streams has the picture shape its sequence
// header states, as ffprobe reads it, in the container, in the reader's results (which the media scan
// stores) and in the frame stream the player shows. MPEG-1's 16:9 and CCIR 601 pel aspect ratios
// stand for the shapes they name, which ffprobe gives only to within 3%.
class MpegAspectTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void shapeIsTheSequenceHeaders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shape");
        QTest::newRow("16:9 DVD by mpeg2enc and mplex") << "mplex-dvd-wide.mpg"
                                                        << "16:9";
        QTest::newRow("4:3 DVD by mpeg2enc and mplex") << "mplex-dvd-narrow.mpg"
                                                       << "4:3";
        QTest::newRow("2.21:1 by mpeg2enc and mplex") << "mplex-221.mpg"
                                                      << "221:100";
        QTest::newRow("16:9 VCD by mpeg2enc and mplex") << "mplex-vcd-wide.mpg"
                                                        << "16:9";
        QTest::newRow("4:3 VCD by mpeg2enc and mplex") << "mplex-vcd-narrow.mpg"
                                                       << "4:3";
        QTest::newRow("16:9 VOB by dvdauthor") << "dvdauthor-wide.vob"
                                               << "16:9";
        QTest::newRow("16:9 ts by GStreamer's mpeg2enc and mpegtsmux") << "mpeg2enc-wide.ts"
                                                                       << "16:9";
        QTest::newRow("16:9 ts by ffmpeg") << "mpeg2-wide.ts"
                                           << "16:9";
        QTest::newRow("16:9 ps by ffmpeg, display extension") << "mpeg2-wide-display.mpg"
                                                              << "16:9";
        QTest::newRow("square pixels, ts by ffmpeg") << "mpeg2-square.ts"
                                                     << "5:4";
        QTest::newRow("MPEG-1 16:9 by ffmpeg") << "mpeg1-wide.mpg"
                                               << "16:9";
        // ffmpeg writes the pel aspect ratio nearest to 16:9 at this size, which names no shape.
        QTest::newRow("MPEG-1 CIF near 16:9 by ffmpeg") << "mpeg1-cif-wide.mpg"
                                                        << "49:27";
    }

    void shapeIsTheSequenceHeaders()
    {
        QFETCH(QString, name);
        QFETCH(QString, shape);
        const QString file = Testing::MediaFixtures::path(name);
        const Media::AspectRatio expected = Media::AspectRatio::fromString(shape);
        const auto [probed, codec] = probeAspect(file);
        QVERIFY2(probed.isValid(), "ffprobe gives no display aspect ratio");
        if (codec == QLatin1String("mpeg2video")
            || !(expected == Media::AspectRatio(4, 3, true) || expected == Media::AspectRatio(16, 9, true)))
            QCOMPARE(expected, probed);
        else
            QVERIFY2(qAbs(probed.toDouble() / expected.toDouble() - 1.0) < 0.03, qPrintable(probed.toRatioString()));

        Media::MainConceptMpeg2Container container(mpegAspectFileSet(file));
        QVERIFY(container.initialize());
        QCOMPARE(container.displayAspectRatio(), std::optional<Media::AspectRatio>(expected));

        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(mpegAspectFileSet(file));
        QVERIFY(reader && reader->initialize());
        QCOMPARE(reader->results().displayAspectRatio, std::optional<Media::AspectRatio>(expected));
        QVERIFY(reader->frameStream());
        QCOMPARE(reader->frameStream()->displayAspectRatio(), std::optional<Media::AspectRatio>(expected));
    }

    void handMadeShapes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("displayWidth");
        // Null where ffprobe finds no shape.
        QTest::addColumn<QString>("shape");
        // The shape names the display size, a 4:3 window of the 16:9 picture.
        QTest::newRow("4:3 of 540 of 720") << 2 << 540 << "16:9";
        // The picture would be neither 4:3 nor 16:9: the shape is the picture's.
        QTest::newRow("16:9 of 540 of 720") << 3 << 540 << "16:9";
        QTest::newRow("16:9 of 960 of 720") << 3 << 960 << "4:3";
        QTest::newRow("reserved code 0") << 0 << 0 << QString();
        QTest::newRow("reserved code 15") << 15 << 0 << QString();
    }

    // mpeg2enc's stream, with its display extension, given other shapes and display sizes by hand.
    void handMadeShapes()
    {
        QFETCH(int, code);
        QFETCH(int, displayWidth);
        QFETCH(QString, shape);
        QFile original(Testing::MediaFixtures::path(QStringLiteral("mpeg2enc-dvd-narrow.m2v")));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("shaped.m2v"));
        QVERIFY(ReaderTestSupport::writeFile(file, withStatedShape(original.readAll(), code, displayWidth)));
        const Media::AspectRatio expected
            = shape.isEmpty() ? Media::AspectRatio() : Media::AspectRatio::fromString(shape);
        QCOMPARE(probeAspect(file).first, expected);
        Media::MainConceptMpeg2Container container(mpegAspectFileSet(file));
        QVERIFY(container.initialize());
        QCOMPARE(container.displayAspectRatio(), std::optional<Media::AspectRatio>(expected));
    }
};

RIZIVE_TEST(MpegAspectTest)
#include "MpegAspectTest.moc"
