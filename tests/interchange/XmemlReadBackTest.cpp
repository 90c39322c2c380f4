/*
 * Writes a sub-clip as an xmeml document, parses the document again and compares the result with
 * the clip that went in. The data rows vary only the frame rate; the clip, its path and its
 * markers are built in the test body with the InterchangeTest helpers.
 */
#include "InterchangeTestData.h"
#include "assetio/CatalogParsers.h"
#include "interchange/xmeml/InterchangeFormat5to7.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using namespace InterchangeTest;

// A clip document of the FCP 5-7 flavour read back by the catalogue parser of such files: rate,
// range, markers and media path come back as written.
class XmemlReadBackTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can build a fresh scope before each data row and cleanup()
    // can end it afterwards.
    std::unique_ptr<WriterScope> m_scope;

private slots:
    void init() { m_scope = std::make_unique<WriterScope>(2, 7); }
    void cleanup() { m_scope.reset(); }

    void subClipReadsBack_data()
    {
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::newRow("25") << rate25();
        QTest::newRow("24") << Media::FrameRate(24, 1, false);
        QTest::newRow("30") << Media::FrameRate(30, 1, false);
        QTest::newRow("60") << Media::FrameRate(60, 1, false);
        QTest::newRow("23.976") << Media::FrameRate(24000, 1001, false);
        QTest::newRow("29.97 drop frame") << rateNtsc(true);
    }
    void subClipReadsBack()
    {
        QFETCH(Media::FrameRate, rate);
        FCPClipData master = masterClip(QStringLiteral("A"), 1, tc(10, 0, 0, 0, rate), tc(10, 0, 9, 20, rate));
        master.path = QString::fromUtf8("/mnt/100% caf\xC3\xA9 #1.mov");
        // Both markers lie inside the sub-clip's range of 2 s to 5 s. The second has a null out
        // time, which must come back null.
        master.markers
            = {{tc(10, 0, 3, 0, rate), tc(10, 0, 3, 10, rate), QColor(Qt::red), QStringLiteral("m"), QString()},
               {tc(10, 0, 4, 5, rate), Media::Timecode(), QColor(Qt::blue), QStringLiteral("n"), QString()}};
        const FCPClipData sub = subClip(master, tc(10, 0, 2, 0, rate), tc(10, 0, 5, 0, rate));
        NLE::FCP::InterchangeFormat5to7 writer;
        INTERCHANGE_CHECKED(doc, writer.clipDocument(sub), QStringLiteral("xmeml-fcp.rng"));

        const QList<FCPClipData> read = AssetIO::parseFCPXml(docBytes);
        // QCOMPARE leaves the function on failure, so first() is reached only when the list holds
        // a clip.
        QCOMPARE(read.size(), 1);
        const FCPClipData& back = read.first();
        QCOMPARE(back.frameFormat.frameRate(), rate);
        // The document gives no timecode of the media: times come back counted from its start.
        const auto fromStart = [](const FCPClipData& clip, const Media::Timecode& time) {
            // Null becomes -1, so a missing time matches only a missing one. At 25 fps,
            // 10:00:04:05 lies 4 * 25 + 5 = 105 frames after a start of 10:00:00:00.
            return time.isNull() ? -1 : time.toFrameCount() - clip.mediaStart.toFrameCount();
        };
        QCOMPARE(fromStart(back, back.mediaEnd), fromStart(sub, sub.mediaEnd));
        QCOMPARE(fromStart(back, back.inPoint), fromStart(sub, sub.inPoint));
        QCOMPARE(fromStart(back, back.outPoint), fromStart(sub, sub.outPoint));
        QCOMPARE(back.path, QStringLiteral("file://localhost") + master.path);
        QCOMPARE(back.markers.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(back.markers.at(i).name, master.markers.at(i).name);
            QCOMPARE(back.markers.at(i).color, master.markers.at(i).color);
            QCOMPARE(fromStart(back, back.markers.at(i).in), fromStart(sub, master.markers.at(i).in));
            QCOMPARE(fromStart(back, back.markers.at(i).out), fromStart(sub, master.markers.at(i).out));
        }
    }
};

RIZIVE_TEST(XmemlReadBackTest)
#include "XmemlReadBackTest.moc"
