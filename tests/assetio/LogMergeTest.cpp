/*
 * Checks how imported log entries and markers are merged into a clip: which are kept, how their
 * times are moved and brought to the clip's rate, and in which order they come out. Times start as
 * text, pass through timecodeFromText and then go into mergeLogEntries or mergeMarkers together
 * with the existing items, the options and the clip's period. The result holds only imported
 * items; the existing ones serve to find matches.
 */
#include "assetio/LogMerge.h"

#include "OutsideTools.h"
#include "assetio/TimecodeText.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using OutsideTools::at25;

namespace {

// The clip starts at ten o'clock and lasts one minute, so in the tests that use it an absolute
// time outside 10:00 to 10:01 is dropped.
Media::TimecodePeriod tenHourClip()
{
    return Media::TimecodePeriod(at25(10, 0, 0, 0), at25(10, 1, 0, 0));
}

// The times are parsed from text without reference to the clip, so a frame number such as 56 gets
// as far as the merge and is judged there against the clip's rate.
Quarn::LogEntryData importedEntry(const QString& in, const QString& out)
{
    return OutsideTools::entry(AssetIO::timecodeFromText(in), AssetIO::timecodeFromText(out), QStringLiteral("e"),
                               QString());
}

} // namespace

class LogMergeTest : public QObject
{
    Q_OBJECT

private slots:
    void mergesLogEntries_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<Media::TimecodePeriod>("period");
        QTest::addColumn<Media::Timecode>("expectedIn");
        QTest::addColumn<Media::Timecode>("expectedOut");
        // When kept is false, the two expected times are mere fillers, because the test returns
        // before it compares them.
        QTest::addColumn<bool>("kept");
        const Media::TimecodePeriod clip = tenHourClip();
        // The end is a smaller clock time than the start: the period runs two minutes across
        // midnight, so a plain start <= time <= end test would reject times on either side.
        const Media::TimecodePeriod midnight(at25(23, 59, 0, 0), at25(0, 1, 0, 0));
        // The clip's start is added to a relative time: 10:00:00:00 plus one second gives
        // 10:00:01:00.
        QTest::newRow("relative in time moved by the start")
            << "00:00:01:00"
            << "" << false << false << clip << at25(10, 0, 1, 0) << Media::Timecode() << true;
        // The same text taken as absolute lies long before ten o'clock, so the entry is dropped.
        QTest::newRow("relative in time read as absolute is outside")
            << "00:00:01:00"
            << "" << true << false << clip << Media::Timecode() << Media::Timecode() << false;
        QTest::newRow("absolute inside the clip")
            << "10:00:30:12"
            << "10:00:40:00" << true << false << clip << at25(10, 0, 30, 12) << at25(10, 0, 40, 0) << true;
        QTest::newRow("matching an existing entry dropped")
            << "10:00:05:00"
            << "10:00:06:00" << true << false << clip << Media::Timecode() << Media::Timecode() << false;
        // With replaceExisting set, existing entries no longer suppress a match, so the imported
        // one is kept.
        QTest::newRow("matching an existing entry kept when replacing")
            << "10:00:05:00"
            << "10:00:06:00" << true << true << clip << at25(10, 0, 5, 0) << at25(10, 0, 6, 0) << true;
        // A match needs both times to be equal; a different out time alone makes it a new entry.
        QTest::newRow("same in time other out time")
            << "10:00:05:00"
            << "10:00:07:00" << true << false << clip << at25(10, 0, 5, 0) << at25(10, 0, 7, 0) << true;
        // A missing in time counts as zero: relative to the clip it becomes the start, while in
        // the absolute row below it means midnight, which is outside.
        QTest::newRow("no in time relative: the clip's start")
            << ""
            << "" << false << false << clip << at25(10, 0, 0, 0) << Media::Timecode() << true;
        QTest::newRow("no in time absolute: midnight, outside")
            << ""
            << "" << true << false << clip << Media::Timecode() << Media::Timecode() << false;
        QTest::newRow("across midnight after the start")
            << "23:59:30:00"
            << "" << true << false << midnight << at25(23, 59, 30, 0) << Media::Timecode() << true;
        QTest::newRow("across midnight before the end")
            << "00:00:30:00"
            << "" << true << false << midnight << at25(0, 0, 30, 0) << Media::Timecode() << true;
        // A comma marks milliseconds, which are converted by duration: 0.456 s times 25 frames is
        // 11.4, so the frame is 11. A frame number after a colon keeps its value, as 12 does
        // above.
        QTest::newRow("milliseconds converted by time")
            << "10:00:03,456"
            << "" << true << false << clip << at25(10, 0, 3, 11) << Media::Timecode() << true;
        // At 25 frames per second the frame numbers end at 24, so 56 has no place. Without a
        // usable in time the entry is dropped.
        QTest::newRow("frames beyond the clip's rate dropped")
            << "10:00:03:56"
            << "" << true << false << clip << Media::Timecode() << Media::Timecode() << false;
        // A bad out time costs only the out time; the entry stays with its in time.
        QTest::newRow("out time beyond the rate cleared")
            << "10:00:03:00"
            << "10:00:04:77" << true << false << clip << at25(10, 0, 3, 0) << Media::Timecode() << true;
    }
    void mergesLogEntries()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(bool, absolute);
        QFETCH(bool, replace);
        QFETCH(Media::TimecodePeriod, period);
        QFETCH(Media::Timecode, expectedIn);
        QFETCH(Media::Timecode, expectedOut);
        QFETCH(bool, kept);
        const QList<Quarn::LogEntryData> existing
            = {OutsideTools::entry(at25(10, 0, 5, 0), at25(10, 0, 6, 0), QStringLiteral("old"), QString())};
        const QList<Quarn::LogEntryData> imported = {importedEntry(in, out)};
        LogImportOptions options;
        options.absoluteTimes = absolute;
        options.replaceExisting = replace;
        // The row name decides which warnings are expected, so renaming a row to add or remove
        // "beyond" changes the test.
        const bool refused = QString(QTest::currentDataTag()).contains(QLatin1String("beyond"));
        if (refused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^timecodeInClipRate: dropping")));
        // The second warning is expected only when the in time was refused, since a refused out
        // time does not drop the entry.
        if (refused && !kept)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^mergeLogEntries: skipping entry")));
        const QList<Quarn::LogEntryData> merged = AssetIO::mergeLogEntries(imported, existing, options, period);
        // One existing entry is always passed in, yet the size is at most 1: the result does not
        // include it.
        QCOMPARE(merged.size(), kept ? 1 : 0);
        // The merge must leave the caller's list as it was, with the times still as parsed from
        // the text.
        QCOMPARE(imported.first().inTime(), AssetIO::timecodeFromText(in));
        if (!kept)
            return;
        QCOMPARE(merged.first().inTime(), expectedIn);
        QCOMPARE(merged.first().outTime(), expectedOut);
        // Moving, converting or clearing times in the merge must not leave fields marked as set.
        QVERIFY(!merged.first().hasSetFields());
    }

    void mergesMarkers_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<bool>("replace");
        // A null time stands for a dropped marker, so no separate kept column is needed.
        QTest::addColumn<Media::Timecode>("expected");
        QTest::newRow("relative") << "00:00:02:00" << false << false << at25(10, 0, 2, 0);
        QTest::newRow("absolute outside") << "09:00:00:00" << true << false << Media::Timecode();
        // Markers match by time alone: the existing one has another name and colour and still
        // suppresses the import.
        QTest::newRow("matching existing") << "10:00:05:00" << true << false << Media::Timecode();
        QTest::newRow("matching existing replaced") << "10:00:05:00" << true << true << at25(10, 0, 5, 0);
    }
    void mergesMarkers()
    {
        QFETCH(QString, time);
        QFETCH(bool, absolute);
        QFETCH(bool, replace);
        QFETCH(Media::Timecode, expected);
        const QList<Quarn::OldCaptureMarker> existing
            = {Quarn::OldCaptureMarker(at25(10, 0, 5, 0), QStringLiteral("old"), QColor(Qt::red))};
        const QList<Quarn::OldCaptureMarker> imported
            = {Quarn::OldCaptureMarker(AssetIO::timecodeFromText(time), QStringLiteral("new"), QColor())};
        LogImportOptions options;
        options.absoluteTimes = absolute;
        options.replaceExisting = replace;
        const QList<Quarn::OldCaptureMarker> merged = AssetIO::mergeMarkers(imported, existing, options, tenHourClip());
        QCOMPARE(merged.size(), expected.isNull() ? 0 : 1);
        if (!expected.isNull())
            QCOMPARE(merged.first().time(), expected);
    }

    void keepsImportOrder()
    {
        // The times are out of order on purpose: 9, 1 and 5 seconds must come back in that order,
        // so a merge that sorted its result would fail.
        const QList<Quarn::LogEntryData> imported = {importedEntry(QStringLiteral("00:00:09:00"), QString()),
                                                     importedEntry(QStringLiteral("00:00:01:00"), QString()),
                                                     importedEntry(QStringLiteral("00:00:05:00"), QString())};
        LogImportOptions options;
        options.absoluteTimes = false;
        const QList<Quarn::LogEntryData> merged = AssetIO::mergeLogEntries(imported, {}, options, tenHourClip());
        QCOMPARE(merged.size(), 3);
        QCOMPARE(merged.at(0).inTime(), at25(10, 0, 9, 0));
        QCOMPARE(merged.at(1).inTime(), at25(10, 0, 1, 0));
        QCOMPARE(merged.at(2).inTime(), at25(10, 0, 5, 0));
    }

    // A re-import into a clip that holds most of the file already: every entry whose in and out times
    // match an existing one's is dropped, the others kept in order; times only match in the same rate,
    // and an entry of the same in time but another out time is no match.
    void reimportDropsExactlyTheMatches()
    {
        // The last of the 6000 entries starts at frame 59990, which is 10:39:59:15, so none falls
        // outside this hour and a missing entry can only be a match.
        const Media::TimecodePeriod hour(at25(10, 0, 0, 0), at25(11, 0, 0, 0));
        const Media::FrameRate rate50(50, 1, false);
        QList<Quarn::LogEntryData> existing;
        QList<Quarn::LogEntryData> imported;
        QList<Media::Timecode> keptIns;
        for (int i = 0; i < 6000; ++i) {
            const Media::Timecode in = at25(10, 0, 0, 0).addFrames(i * 10);
            const Media::Timecode out = in.addFrames(5);
            imported.append(OutsideTools::entry(in, out, QStringLiteral("e"), QString()));
            // A third of the entries match exactly. For i = 1 the entry runs from frame 10 to 15
            // while the existing one ends at 16, so it is kept.
            switch (i % 3) {
            case 0:
                existing.append(OutsideTools::entry(in, out, QStringLiteral("old"), QString()));
                break;
            case 1:
                existing.append(OutsideTools::entry(in, out.addFrames(1), QStringLiteral("old"), QString()));
                keptIns.append(in);
                break;
            default:
                // The same moment in another rate is no match: for i = 2, frame 20 at 25 becomes
                // frame 40 at 50.
                existing.append(OutsideTools::entry(in.convertedTo(rate50), out.convertedTo(rate50),
                                                    QStringLiteral("old"), QString()));
                keptIns.append(in);
                break;
            }
        }
        // The default options are relied on here: times are absolute and matches are dropped. If
        // the clip's start were added, these times would leave the hour.
        const QList<Quarn::LogEntryData> merged
            = AssetIO::mergeLogEntries(imported, existing, LogImportOptions(), hour);
        QCOMPARE(merged.size(), keptIns.size());
        for (int i = 0; i < merged.size(); ++i)
            QCOMPARE(merged.at(i).inTime(), keptIns.at(i));

        QList<Quarn::OldCaptureMarker> existingMarkers;
        QList<Quarn::OldCaptureMarker> importedMarkers;
        for (int i = 0; i < 6000; ++i) {
            const Media::Timecode time = at25(10, 0, 0, 0).addFrames(i * 10);
            importedMarkers.append(Quarn::OldCaptureMarker(time, QStringLiteral("new"), QColor()));
            // Even numbers already exist, so the 3000 odd ones remain, and the first kept marker
            // is i = 1 at frame 10.
            if (i % 2 == 0)
                existingMarkers.append(Quarn::OldCaptureMarker(time, QStringLiteral("old"), QColor()));
        }
        const QList<Quarn::OldCaptureMarker> mergedMarkers
            = AssetIO::mergeMarkers(importedMarkers, existingMarkers, LogImportOptions(), hour);
        QCOMPARE(mergedMarkers.size(), 3000);
        QCOMPARE(mergedMarkers.first().time(), at25(10, 0, 0, 10));
    }
};

RIZIVE_TEST(LogMergeTest)
#include "LogMergeTest.moc"
