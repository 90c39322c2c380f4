/*
 * Exports sample records to CSV text and checks both the raw bytes and the cells that a foreign
 * reader gets from them. commentBlockAndHeadings exports empty lists, which leaves just the
 * comment block and the heading line, simple enough to split by hand. The other two tests hand the
 * text to Python's csv module and look cells up by heading through column(). The tests share the
 * options of csvOptions(), which name two custom fields, and the non-empty exports take their
 * records from AssetFixtures.
 */
#include "assetio/AssetCsv.h"

#include "AssetFixtures.h"
#include "OutsideTools.h"
#include "records/clip/ClipData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDateTime>
#include <QtCore/QLatin1Char>
#include <QtTest/QTest>

namespace {

// "b" is named before "a", yet the heading test expects "Ay" before "Bee": the order of the custom
// columns does not follow the order of this list.
AssetIO::ExportOptions csvOptions()
{
    AssetIO::ExportOptions options;
    options.assetFieldNames
        = {{QStringLiteral("b"), QStringLiteral("Bee")}, {QStringLiteral("a"), QStringLiteral("Ay")}};
    return options;
}

// The match is exact and case-sensitive. An unknown heading gives -1, which callers pass straight
// to at(), where it is out of range, so a name given here has to equal the written heading letter
// for letter.
int column(const QStringList& headings, const char* name)
{
    return headings.indexOf(QLatin1String(name));
}

} // namespace

class AssetCsvTest : public QObject
{
    Q_OBJECT

private slots:
    void commentBlockAndHeadings_data()
    {
        QTest::addColumn<bool>("comments");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("commentLines");
        QTest::addColumn<int>("headings");
        // 24 fixed columns and the two custom ones make 26; without custom metadata the 24 remain.
        QTest::newRow("comments and custom") << true << true << 4 << 26;
        QTest::newRow("no comments") << false << true << 0 << 26;
        QTest::newRow("no custom columns") << true << false << 4 << 24;
    }
    void commentBlockAndHeadings()
    {
        QFETCH(bool, comments);
        QFETCH(bool, custom);
        QFETCH(int, commentLines);
        QFETCH(int, headings);
        AssetIO::ExportOptions options = csvOptions();
        options.includeCsvComments = comments;
        options.includeCustomMetadata = custom;
        const QByteArray text = AssetIO::assetsToCSV({}, {}, {}, options);
        const QList<QByteArray> lines = text.split('\n');
        QCOMPARE(lines.last(), QByteArray()); // every line ends in a line feed
        // Comment lines, the heading and the empty piece after the last line feed: 4 + 1 + 1 = 6,
        // or 0 + 2 = 2 without comments.
        QCOMPARE(lines.size(), commentLines + 2);
        if (comments) {
            QCOMPARE(lines.at(0), QByteArray("# "));
            QCOMPARE(lines.at(1), QByteArray("# QUARN Export of Assets"));
            // mid(2) drops the leading "# ". The form of the time is checked, not its value: ISO
            // 8601, in UTC.
            QVERIFY(QDateTime::fromString(QString::fromUtf8(lines.at(2).mid(2)), Qt::ISODate).isValid());
            QVERIFY(lines.at(2).endsWith('Z'));
            QCOMPARE(lines.at(3), QByteArray("# "));
        }
        // A plain split works as long as no heading holds a comma; a quoted heading with one would
        // raise the count.
        const QStringList heading = QString::fromUtf8(lines.at(commentLines)).split(QLatin1Char(','));
        QCOMPARE(heading.size(), headings);
        QCOMPARE(heading.first(), QStringLiteral("Clipname"));
        if (custom)
            QCOMPARE(heading.mid(24), (QStringList{QStringLiteral("Ay"), QStringLiteral("Bee")}));
    }

    // Python's csv module reads exactly the cells the writer means: quotes, commas, line feeds.
    void pythonReadsTheCells()
    {
        AssetIO::ClipBundle bundle;
        bundle.clip = AssetFixtures::clip(2, true);
        // The line feed makes this clip's record span two text lines, so rows can no longer be
        // found by splitting at line feeds.
        bundle.clip.assetData().setComment(QStringLiteral("line one\nline \"two\", end"));
        // A clip with a name and an in point but no essences, to show what the writer puts in
        // cells that have no source.
        Quarn::ClipData bare;
        bare.metadata().setClipName(QStringLiteral("bare"));
        bare.metadata().setTimecodeIn(OutsideTools::at25(1, 0, 0, 0));
        AssetIO::ClipBundle bareBundle;
        bareBundle.clip = bare;
        AssetIO::ExportOptions options = csvOptions();
        options.includeCsvBom = true;
        // Takes the rate off the timecodes; the "Frame Rate" column is still filled, as the checks
        // below show.
        options.includeFrameRates = false;
        const QByteArray text
            = AssetIO::assetsToCSV({bundle, bareBundle}, {AssetFixtures::image()},
                                   {AssetFixtures::file(5, QStringLiteral("/x/doc.pdf"), {})}, options);
        QVERIFY(text.startsWith("\xEF\xBB\xBF"));
        QString error;
        const QList<QStringList> rows = OutsideTools::pythonCsvRows(text, QStringLiteral(","), &error);
        // Python knows no comment lines, so those four come back as rows of their own. The count
        // is checked first because the lookups below reach up to rows.at(8).
        QVERIFY2(rows.size() == 9, qPrintable(error)); // 4 comments, heading, 2 clips, image, file
        const QStringList heading = rows.at(4);
        const QStringList clip = rows.at(5);
        QCOMPARE(clip.size(), 26);
        QCOMPARE(clip.at(column(heading, "Clipname")), QStringLiteral("A001"));
        QCOMPARE(clip.at(column(heading, "Media Space")), QStringLiteral("Space One,Space Two"));
        QCOMPARE(clip.at(column(heading, "Width")), QStringLiteral("1920"));
        QCOMPARE(clip.at(column(heading, "Frame Rate")), QStringLiteral("25/1"));
        QCOMPARE(clip.at(column(heading, "Audio File Type")), QStringLiteral("pcm24le"));
        QCOMPARE(clip.at(column(heading, "Audio Sample Rate")), QStringLiteral("48000"));
        QCOMPARE(clip.at(column(heading, "Start")), QStringLiteral("10:00:00:00"));
        // Frames 0 to 24 are 25 frames, one full second at 25 fps, hence the duration of
        // 00:00:01:00 below.
        QCOMPARE(clip.at(column(heading, "End")), QStringLiteral("10:00:00:24"));
        // The CSV duration counts both ends.
        QCOMPARE(clip.at(column(heading, "Duration")), QStringLiteral("00:00:01:00"));
        QCOMPARE(clip.at(column(heading, "Modified")), QStringLiteral("2024-03-02T10:30:00Z"));
        QCOMPARE(clip.at(column(heading, "Comment")), QStringLiteral("line one\nline \"two\", end"));
        QCOMPARE(clip.at(column(heading, "Ay")), QStringLiteral("alpha"));
        QCOMPARE(clip.at(column(heading, "Bee")), QStringLiteral("x,y"));

        const QStringList bareRow = rows.at(6);
        // With no video essence a text cell is empty but a number is written as 0. Start comes
        // from the metadata's in point; with no out point, End and Duration stay empty.
        QCOMPARE(bareRow.at(column(heading, "Video Codec")), QString());
        QCOMPARE(bareRow.at(column(heading, "Width")), QStringLiteral("0"));
        QCOMPARE(bareRow.at(column(heading, "Start")), QStringLiteral("01:00:00:00"));
        QCOMPARE(bareRow.at(column(heading, "End")), QString());
        QCOMPARE(bareRow.at(column(heading, "Duration")), QString());

        const QStringList imageRow = rows.at(7);
        QCOMPARE(imageRow.at(column(heading, "Width")), QStringLiteral("640"));
        QCOMPARE(imageRow.at(column(heading, "Comment")), QStringLiteral("still"));
        QCOMPARE(imageRow.at(column(heading, "Media Space")), QStringLiteral("Space One"));
        const QStringList fileRow = rows.at(8);
        QCOMPARE(fileRow.at(column(heading, "Audio Bit Depth")), QStringLiteral("0"));
        // A plain file has few values to show, but its row keeps the full width, so headings and
        // cells stay aligned.
        QCOMPARE(fileRow.size(), 26);
    }

    // Leaves the frame rate option at its default, which appends the rate to start and duration
    // alike. One clip gives 4 + 1 + 1 = 6 rows, with the clip in row 5.
    void timecodesWithRate()
    {
        AssetIO::ClipBundle bundle;
        bundle.clip = AssetFixtures::clip();
        const QList<QStringList> rows
            = OutsideTools::pythonCsvRows(AssetIO::assetsToCSV({bundle}, {}, {}, csvOptions()), QStringLiteral(","));
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.at(5).at(column(rows.at(4), "Start")), QStringLiteral("10:00:00:00:25/1"));
        QCOMPARE(rows.at(5).at(column(rows.at(4), "Duration")), QStringLiteral("00:00:01:00:25/1"));
    }
};

RIZIVE_TEST(AssetCsvTest)
#include "AssetCsvTest.moc"
