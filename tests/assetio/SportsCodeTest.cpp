/*
 * Feeds small in-memory XML documents to SportsCodeDocument, converts the parsed instances into
 * log entries at a given frame rate and checks times, name, rating and labels. Parsing needs no
 * rate; seconds become timecodes only in the conversion, so one document can be converted at
 * several rates. Qt Test calls a slot ending in _data first, then the slot of the same name once
 * for each row.
 */
#include "assetio/SportsCode.h"

#include "OutsideTools.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using OutsideTools::at25;

class SportsCodeTest : public QObject
{
    Q_OBJECT

private slots:
    void times_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<Media::Timecode>("in");
        QTest::addColumn<Media::Timecode>("out");
        const Media::FrameRate hundred(100, 1, false);
        // Seconds times rate, rounded to the nearest frame: 1.5 x 25 = 37.5 gives 38 frames, or 1
        // s 13; 3.25 x 25 = 81.25 gives 81, or 3 s 6.
        QTest::newRow("half frames round up")
            << "<start>1.5</start><end>3.25</end>" << OutsideTools::rate25() << at25(0, 0, 1, 13) << at25(0, 0, 3, 6);
        // 2.99 x 25 = 74.75 rounds to 75 frames, which must show as 3 s 0 and not as frame 25 of
        // second 2.
        QTest::newRow("carry into the next second")
            << "<start>2.99</start><end>4</end>" << OutsideTools::rate25() << at25(0, 0, 3, 0) << at25(0, 0, 4, 0);
        QTest::newRow("no start") << "<end>1</end>" << OutsideTools::rate25() << at25(0, 0, 0, 0) << at25(0, 0, 1, 0);
        QTest::newRow("reader's rate") << "<start>0.125</start><end>1</end>" << hundred
                                       << Media::Timecode(0, 0, 0, 13, hundred) << Media::Timecode(0, 0, 1, 0, hundred);
        QTest::newRow("huge seconds read as 0")
            << "<start>1e300</start><end>nan</end>" << OutsideTools::rate25() << at25(0, 0, 0, 0) << at25(0, 0, 0, 0);
    }
    void times()
    {
        QFETCH(QString, instance);
        QFETCH(Media::FrameRate, rate);
        QFETCH(Media::Timecode, in);
        QFETCH(Media::Timecode, out);
        // Here the instance sits inside ALL_INSTANCES, in labels() directly under file; both
        // layouts have to be found.
        const SportsCodeDocument document(
            QStringLiteral(
                "<file><ALL_INSTANCES><instance><ID>1</ID><code>Shot</code>%1</instance></ALL_INSTANCES></file>")
                .arg(instance)
                .toUtf8());
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromSportsCodeInstances(document, rate);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().inTime(), in);
        QCOMPARE(entries.first().outTime(), out);
        QCOMPARE(entries.first().name(), QStringLiteral("Shot"));
        // The XML holds no rating, so 3 is what an entry gets by default.
        QCOMPARE(entries.first().rating(), 3);
    }

    void labels()
    {
        const SportsCodeDocument document("<file><instance><ID>7</ID><start>1</start><end>2</end>"
                                          "<label><group>Player</group><text>Ann</text></label>"
                                          "<label><group>Player</group><text>Bea</text></label>"
                                          "<label><text>no group</text></label>"
                                          "<label><group>Zone</group></label></instance>"
                                          "<instance><start>3</start></instance></file>");
        QCOMPARE(document.instances.size(), 2);
        QCOMPARE(document.instances.first().id, 7);
        const QList<Quarn::LogEntryData> entries
            = AssetIO::logEntriesFromSportsCodeInstances(document, OutsideTools::rate25());
        QCOMPARE(entries.size(), 2);
        // Of two labels in one group the later text wins, a label without a group is dropped, and
        // a group without text keeps its key with an empty value.
        QCOMPARE(entries.first().custom(),
                 (QVariantMap{{QStringLiteral("Player"), QStringLiteral("Bea")}, {QStringLiteral("Zone"), QString()}}));
        QCOMPARE(entries.at(1).name(), QString());
        // A default-constructed rate yields no entries at all, although the document holds two
        // instances.
        QVERIFY(AssetIO::logEntriesFromSportsCodeInstances(document, Media::FrameRate()).isEmpty());
    }

    void unreadableDocument()
    {
        // Has to be registered before the parse; the test also fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^readXMLFile:")));
        QVERIFY(SportsCodeDocument("<file><instance>").instances.isEmpty());
    }
};

RIZIVE_TEST(SportsCodeTest)
#include "SportsCodeTest.moc"
