/*
 * Opens small media fixtures through AvFormatMediaInfo and checks, row by row, the colour range
 * reported, whether any values were filled in, and how many warnings were logged.
 */
#include "media/reader/decoding/ffmpeg/AvFormatMediaInfo.h"

#include "DecoderLogCapture.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtTest/QTest>

class AvFormatMediaInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void colourRange_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("range");
        QTest::addColumn<bool>("described");
        QTest::newRow("full") << "range-full.mkv" << 1 << true;
        QTest::newRow("limited") << "range-limited.mkv" << 2 << true;
        // Range 0 is also what the two failing rows expect, so only described tells an unset range
        // from a missing stream.
        QTest::newRow("unspecified") << "range-unset.mkv" << 0 << true;
        QTest::newRow("no video stream") << "s16.wav" << 0 << false;
        QTest::newRow("no file") << "missing.mkv" << 0 << false;
    }
    void colourRange()
    {
        QFETCH(QString, fixture);
        QFETCH(int, range);
        QFETCH(bool, described);
        QString error;
        // Checked first, since the "no file" row could otherwise pass with no fixtures present.
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        // Must precede info, so that warnings logged during its construction are counted.
        DecoderLogCapture log;
        const AvFormatMediaInfo info(Testing::MediaFixtures::path(fixture));
        QCOMPARE(info.values().isEmpty(), !described);
        QCOMPARE(info.colourRange(), range);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Unable to find metadata property")), described ? 0 : 1);
    }
};

RIZIVE_TEST(AvFormatMediaInfoTest)
#include "AvFormatMediaInfoTest.moc"
