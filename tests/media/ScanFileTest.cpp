/*
 * Runs a media scanner over sound, picture and unusable inputs and checks the metadata it returns.
 * Each data function fills a table, and the test slot of the same name runs once per row, building
 * a fresh scanner and passing it a file set and a scan mode. Expected values come from the table,
 * from a probe of the same file, or from a frame decoded by ffmpeg. Failures are checked through
 * the messages logged as well as the metadata.
 */
#include "media/reader/scan/ScanFile.h"

#include "core/filetype/FileType.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtGui/QImage>
#include <QtTest/QTest>

namespace ScanFileFixtures {

// The container type is worked out from the path, so a set can also be built for the missing file
// of the failure table.
MediaFileSet fileSet(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::fromPathSuffix(path));
    return set;
}

} // namespace ScanFileFixtures

using ScanFileFixtures::fileSet;

class ScanFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the data functions and skips the test functions if it fails, so a
    // missing fixture folder is reported once with its reason.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void audioFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        // An empty comment means that the scan must report none at all, not merely an empty one.
        QTest::addColumn<QString>("comment");
        QTest::newRow("wav") << "s16.wav" << 0 << "";
        QTest::newRow("broadcast wav, full scan") << "bext.wav" << 1 << "Take_the_bext_comment";
        QTest::newRow("aiff") << "s24.aiff" << 0 << "";
    }
    void audioFiles()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(QString, comment);
        Media::ScanFile scanner(true, 0, false);
        const Media::FileMetadata result = scanner.metadata(fileSet(Testing::MediaFixtures::path(name)), mode);
        QCOMPARE(result.audioStreams().size(), 1);
        QCOMPARE(result.audioStreams().first().frequency(), 48000);
        QVERIFY(result.videoStreams().isEmpty());
        QVERIFY(result.dataStreams().isEmpty());
        // Sound alone gives no frame count: the duration is -1, the same value a failed scan
        // gives, so only the streams tell the two apart.
        QCOMPARE(result.duration(), -1);
        QVERIFY(result.frameRate().isNull());
        QVERIFY(result.thumbnail().isNull());
        QCOMPARE(result.start(), 0);
        QCOMPARE(result.hasText(Media::FileMetadata::Comment), !comment.isEmpty());
        QCOMPARE(result.text(Media::FileMetadata::Comment), comment.isEmpty() ? QString() : comment);
        QVERIFY(!result.hasText(Media::FileMetadata::Scene));
    }

    // Video goes through the reader's frame stream: duration and rate from it, the thumbnail from the
    // first or a chosen frame, and the full scan counts the frames that decode.
    void videoFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("thumbnailFrame");
        QTest::newRow("H.264 MOV") << "h264.mov" << 0 << 0;
        QTest::newRow("H.264 MOV, full scan") << "h264.mov" << 1 << 0;
        QTest::newRow("ProRes MOV, thumbnail of frame 10") << "prores.mov" << 0 << 10;
    }
    void videoFiles()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(int, thumbnailFrame);
        const QString path = Testing::MediaFixtures::path(name);
        const QJsonObject probe = Testing::MediaFixtures::probeStream(path);
        Media::ScanFile scanner(false, thumbnailFrame, true);
        const Media::FileMetadata result = scanner.metadata(fileSet(path), mode);
        QCOMPARE(result.videoStreams().size(), 1);
        // The probe gives nb_frames as a JSON string, hence the detour through toString(), while
        // width and height are numbers.
        QCOMPARE(result.duration(), probe.value(QStringLiteral("nb_frames")).toString().toInt());
        QCOMPARE(result.frameRate(), Media::FrameRate(25, 1, false));
        const Media::Encoding encoding = result.videoStreams().first().encoding();
        QCOMPARE(encoding.frameSize().width(), probe.value(QStringLiteral("width")).toInt());
        QCOMPARE(encoding.frameSize().height(), probe.value(QStringLiteral("height")).toInt());
        QCOMPARE(encoding.dominance(), std::optional<Media::Dominance>(Media::Dominance::Progressive));
        QCOMPARE(result.thumbnail().size(), QSize(64, 48));

        // The thumbnail is the chosen frame's picture, as ffmpeg decodes it. Only even columns are
        // compared: there the chroma sample sits on the pixel, while for odd ones our conversion
        // interpolates between two samples where ffmpeg repeats one, which differs at every sharp edge.
        QString error;
        // The filter counts frames from 0, as thumbnailFrame does. The backslash keeps the comma
        // inside eq(), since a bare comma would start another filter.
        const QByteArray rgb = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-vf"), QStringLiteral("select=eq(n\\,%1)").arg(thumbnailFrame),
             QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
             QStringLiteral("-pix_fmt"), QStringLiteral("rgb24")},
            &error);
        // Exactly 9216 bytes, so the indexing below stays in range; empty or short output stops
        // the test here.
        QCOMPARE(rgb.size(), 64 * 48 * 3);
        // RGB888 has the byte order of rgb24, so one offset names the same channel in both
        // pictures.
        const QImage thumbnail = result.thumbnail().convertToFormat(QImage::Format_RGB888);
        int worst = 0;
        for (int y = 0; y < 48; ++y) {
            const uchar* line = thumbnail.constScanLine(y);
            // x counts bytes, not pixels: a step of 6 skips one pixel of three bytes, so x = 6 is
            // column 2 and the last, 186, is column 62.
            for (int x = 0; x < 64 * 3; x += 6) {
                for (int c = x; c < x + 3; ++c)
                    worst = qMax(worst, qAbs(int(line[c]) - int(uchar(rgb.at(y * 64 * 3 + c)))));
            }
        }
        QVERIFY2(worst <= 4, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("warnings");
        // The file itself is a good fixture, so only the mode can make this scan fail.
        QTest::newRow("unknown mode") << Testing::MediaFixtures::path("s16.wav") << 2
                                      << "Unknown scan mode at: 54MediaScanFile"
                                      << QStringList{"^Unknown scan mode at: 54MediaScanFile$"};
        QTest::newRow("missing file") << "/nonexistent/a.wav" << 0 << "Problem initializing reader at: 106MediaScanFile"
                                      << QStringList{"^UrlOpener: failed to open", "^scan: initialize: failed$",
                                                     "^ScanFile::scan: cannot open: no such file: /nonexistent/a.wav$",
                                                     "^Problem initializing reader at: 106MediaScanFile$"};
    }
    void failures()
    {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(QString, error);
        QFETCH(QStringList, warnings);
        // Expected messages must be registered before the scan; Qt Test fails the test if one of
        // them never arrives.
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        // The final error is logged twice, as a warning and as critical, and each level needs its
        // own entry.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(error));
        Media::ScanFile scanner(false, 0, false);
        const Media::FileMetadata result = scanner.metadata(fileSet(path), mode);
        QVERIFY(!result.hasStreams());
        QCOMPARE(result.duration(), -1);
    }
};

RIZIVE_TEST(ScanFileTest)
#include "ScanFileTest.moc"
