#include "media/reader/scan/ScanFile.h"

#include "core/filetype/FileType.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtTest/QtTest>

namespace ScanFileFixtures {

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
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void audioFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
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
        QCOMPARE(result.duration(), -1);
        QVERIFY(result.frameRate().isNull());
        QVERIFY(result.thumbnail().isNull());
        QCOMPARE(result.start(), 0);
        QCOMPARE(result.hasText(Media::FileMetadata::Comment), !comment.isEmpty());
        QCOMPARE(result.text(Media::FileMetadata::Comment), comment.isEmpty() ? QString() : comment);
        QVERIFY(!result.hasText(Media::FileMetadata::Scene));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("unknown mode") << Testing::MediaFixtures::path("s16.wav") << 2
                                      << "Unknown scan mode at: 54MediaScanFile"
                                      << QStringList{"^Unknown scan mode at: 54MediaScanFile$"};
        QTest::newRow("missing file") << "/nonexistent/a.wav" << 0 << "Problem initializing reader at: 106MediaScanFile"
                                      << QStringList{"^UrlOpener: failed to open", "^scan: initialize: failed$",
                                                     "^Problem initializing reader at: 106MediaScanFile$"};
    }
    void failures()
    {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(QString, error);
        QFETCH(QStringList, warnings);
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(error));
        Media::ScanFile scanner(false, 0, false);
        const Media::FileMetadata result = scanner.metadata(fileSet(path), mode);
        QVERIFY(!result.hasStreams());
        QCOMPARE(result.duration(), -1);
    }
};

RIZIVE_TEST(ScanFileTest)
#include "ScanFileTest.moc"
