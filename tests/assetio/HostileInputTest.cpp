#include "assetio/AssetXml.h"
#include "assetio/CatalogParsers.h"
#include "assetio/LogEntryImport.h"
#include "assetio/SportsCode.h"
#include "assetio/TimedTextImport.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPair>
#include <QtTest/QTest>

#include <functional>

namespace {

// Every reader of outside files, by name; each returns how many records it made.
QList<QPair<QString, std::function<int(const QByteArray&)>>> everyReader()
{
    return {
        {QStringLiteral("ale"),
         [](const QByteArray& b) { return int(AssetIO::logEntriesFromAvidLogExchange(b).size()); }},
        {QStringLiteral("csv"), [](const QByteArray& b) { return int(AssetIO::logEntriesFromCSVData(b).size()); }},
        {QStringLiteral("xml"), [](const QByteArray& b) { return int(AssetIO::logEntriesFromXMLData(b).size()); }},
        {QStringLiteral("avid markers"),
         [](const QByteArray& b) { return int(AssetIO::markerListFromAvidMarkers(b).size()); }},
        {QStringLiteral("subtitles"),
         [](const QByteArray& b) { return int(AssetIO::logEntriesFromAvidSubtitles(b).size()); }},
        {QStringLiteral("transcript"),
         [](const QByteArray& b) { return int(AssetIO::logEntriesFromTranscript(b).size()); }},
        {QStringLiteral("sportscode"),
         [](const QByteArray& b) {
             return int(
                 AssetIO::logEntriesFromSportsCodeInstances(SportsCodeDocument(b), Media::FrameRate(25, 1, false))
                     .size());
         }},
        {QStringLiteral("asset clips"), [](const QByteArray& b) { return int(AssetIO::clipsFromXML(b).size()); }},
        {QStringLiteral("catdv"), [](const QByteArray& b) { return int(AssetIO::parseCatDVXml(b).size()); }},
        {QStringLiteral("fcp"), [](const QByteArray& b) { return int(AssetIO::parseFCPXml(b).size()); }},
    };
}

QByteArray entityBomb()
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE quarn [\n<!ENTITY a0 \"lollollollollollollollollollol\">\n";
    for (int level = 1; level < 12; ++level)
        text += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">\n")
                    .arg(level)
                    .arg(level - 1)
                    .toUtf8();
    text += "]>\n<quarn version=\"2\"><markers><marker><in>01:00:00:00</in><comment>&a11;</comment></marker>"
            "</markers><clip><clipname>&a11;</clipname></clip><CLIP><NAME>&a11;</NAME></CLIP>"
            "<instance><code>&a11;</code></instance></quarn>";
    return text;
}

} // namespace

// Hostile and truncated files: every reader gives an empty or shorter list, never a crash, a hang
// or memory out of proportion to the input.
class HostileInputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The readers' warnings about bad input are expected here by the hundred.
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false\n*.debug=false\ndefault.debug=true"));
    }

    void everyReaderSurvives_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("most");
        QByteArray longLine(100 * 1024 * 1024, 'x');
        longLine.replace(0, 12, "00:00:01:00 ");
        QTest::newRow("100 MB single line") << longLine << 1;
        QByteArray columns = "In,Out";
        columns += QByteArray(1000000, ',');
        columns += "\n01:00:00:00,01:00:01:00" + QByteArray(1000000, ',') + "\n";
        QTest::newRow("a million columns") << columns << 1;
        QByteArray tabs = "Column\nName\tStart\tEnd" + QByteArray(1000000, '\t') + "\nData\n";
        QTest::newRow("a million tab columns") << tabs << 0;
        QTest::newRow("bad UTF-8") << QByteArray("In,Out,Name\n01:00:00:00,,\xff\xfe\xc0\xaf\xed\xa0\x80\n") << 1;
        QTest::newRow("odd UTF-16 with mark") << QByteArray("\xFF\xFE\x30\x00\x30\x00:\x00\x00\xD8\x41") << 0;
        QTest::newRow("lone surrogate UTF-16") << QByteArray("\xFE\xFF\xD8\x00\x00\x30\x00\x30\x00:") << 0;
        QByteArray nuls("In,Out\n01:00:00:00\0,01:00:01:00\n\0\0\0\n", 36);
        QTest::newRow("NUL bytes") << nuls << 1;
        QTest::newRow("huge timecode fields")
            << QByteArray("In,Out\n99999999999:00:00:00,00:99999999999:00:00\n00:00:00:99999999999999:25/1,\n") << 1;
        QTest::newRow("truncated XML") << QByteArray("<quarn version=\"2\"><markers><marker><in>01:00") << 0;
        QTest::newRow("entity expansion") << entityBomb() << 1;
        QByteArray deep;
        for (int i = 0; i < 100000; ++i)
            deep += "<a>";
        QTest::newRow("deep nesting") << deep << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void everyReaderSurvives()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, most);
        for (const auto& reader : everyReader()) {
            QElapsedTimer timer;
            timer.start();
            const int count = reader.second(input);
            QVERIFY2(count <= most, qPrintable(reader.first + QStringLiteral(" made %1 records").arg(count)));
            qDebug() << reader.first << "took" << timer.elapsed() << "ms";
        }
    }

    void huge_xml_texts_are_not_expanded()
    {
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromXMLData(entityBomb());
        for (const Quarn::LogEntryData& entry : entries)
            QVERIFY(entry.comment().size() < 1000000);
    }
};

RIZIVE_TEST(HostileInputTest)
#include "HostileInputTest.moc"
