/*
 * Feeds small in-memory documents to the CatDV, EVS and FCP XML parsers and compares the clips,
 * markers, log entries, times and colours that come out. FCP input is joined from rate, media and
 * marker fragments, so a test can change one part, or its position, and keep the rest. That path
 * has two stages: parseFCPXml gives FCPClipData, and clipBundleFromFCPClip turns one into a
 * ClipBundle, the type CatDV input gives directly. Qt Test runs a slot once per row of the slot
 * with the same name plus _data. Expected warnings are registered before the call that logs them,
 * because a registered message that never arrives fails the test.
 */
#include "assetio/CatalogParsers.h"

#include "OutsideTools.h"
#include "records/clip/ClipData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using OutsideTools::at100;
using OutsideTools::at25;

namespace {

// Each line of EVENTS is one case for catDVClip: timecode, a space and an optional name, then
// tab-separated type, end time and comment. The first line has spaces around a capitalised type,
// so the type must be trimmed and compared without regard to case. The last line stops after three
// fields and gives neither a marker nor a log entry.
const QByteArray catDV = "<CATALOG><CLIP INDEX=\"\"><NAME>take.one.mov</NAME><NOTES>n</NOTES><SCENE>4</SCENE>"
                         "<TAKE>2</TAKE><PROJECT>P</PROJECT><TAPE>T</TAPE>"
                         "<USER1 name=\"Director\">Dee</USER1><USER2 name=\"\">ignored</USER2>"
                         "<MEDIAPATH>/Volumes/m/take.one.mov</MEDIAPATH>"
                         "<EVENTS>00:00:01:00 Kick off\t Event \t\tgood\n"
                         "00:00:02:00\tevent\t\tcomment only\n"
                         "00:00:03:00 Name only\tEVENT\t\t\n"
                         "00:00:04:00 Range\trange\t00:00:05:00\tlong\n"
                         "00:00:06:00\tnote\t\tx\n"
                         "00:00:07:00\tevent\tthree fields\n</EVENTS></CLIP></CATALOG>";

// Builds a one-clip document. beforeMedia lands ahead of the logging info and media at the very
// end, so the caller decides whether a marker is read before or after the media start is known.
QByteArray fcpClip(const QString& rate, const QString& beforeMedia, const QString& media)
{
    // The three texts go in through one arg() call, which does not scan inserted text again. The
    // "%20" in the path of fcpMedia would otherwise be open to being taken for a place marker.
    return QStringLiteral("<xmeml version=\"4\"><clip id=\"c\"><name>Clip A</name><ismasterclip>TRUE</ismasterclip>%1%2"
                          "<logginginfo><description>desc</description><scene>S</scene><shottake>3</shottake>"
                          "<good>True</good></logginginfo><labels><label2>Iris</label2></labels>"
                          "<comments><mastercomment1>m1</mastercomment1><clipcommentb>cb</clipcommentb></comments>"
                          "%3</clip></xmeml>")
        .arg(rate, beforeMedia, media)
        .toUtf8();
}

QString fcpRate(int timebase, const QString& ntsc)
{
    return QStringLiteral("<rate><timebase>%1</timebase><ntsc>%2</ntsc></rate>").arg(timebase).arg(ntsc);
}

// At 25 frames a second, frame 900000 is 36000 seconds, so the media starts at 10:00:00:00. The
// duration of 250 frames is 10 seconds, and the sub-clip offsets cut 25 frames from the front and
// 50 from the back. fcpClipParts depends on all of these numbers.
const QString fcpMedia
    = QStringLiteral("<media><video><track><clipitem><start>0</start><end>100</end>"
                     "<file><pathurl>file://localhost/Volumes/M%C3%BCller%20x.mov</pathurl><duration>250</duration>"
                     "<timecode><frame>900000</frame><reel><name>R1</name></reel></timecode></file>"
                     "<subclipinfo><startoffset>25</startoffset><endoffset>50</endoffset></subclipinfo>"
                     "</clipitem></track></video></media>");

// An out of -1 means the marker has no end, which the parser gives back as a null time.
const QString fcpMarker = QStringLiteral(
    "<marker><name>M</name><comment>c</comment><in>10</in><out>-1</out><color><red>255</red><green>127</green>"
    "<blue>0</blue></color></marker>");

} // namespace

class CatalogParsersTest : public QObject
{
    Q_OBJECT

private slots:
    void catDVClip()
    {
        // Only the "note" line of the events is expected to log this. The pattern is anchored at
        // the start, so text after the quoted type does not matter.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^CatDV Import: unsupported marker type: \"note\"")));
        const QList<AssetIO::ClipBundle> bundles = AssetIO::parseCatDVXml(catDV);
        QCOMPARE(bundles.size(), 1);
        const AssetIO::ClipBundle& bundle = bundles.first();
        // Only the last suffix is cut: "take.one.mov" becomes "take.one", not "take".
        QCOMPARE(bundle.clip.metadata().clipName(), QStringLiteral("take.one"));
        QCOMPARE(bundle.clip.assetData().comment(), QStringLiteral("n"));
        QCOMPARE(bundle.clip.capture().tape(), QStringLiteral("T"));
        // The whole map is compared, so a stray key fails as well. An empty INDEX still gives a
        // CLIPINDEX entry, while USER2 is dropped because its name attribute, which would be the
        // key, is empty.
        QCOMPARE(bundle.clip.assetData().custom(),
                 (QVariantMap{{QStringLiteral("CLIPINDEX"), QString()},
                              {QStringLiteral("Director"), QStringLiteral("Dee")}}));
        QCOMPARE(bundle.clip.videoEssences().first().fileLocation().locations().first().userPath(),
                 QStringLiteral("/Volumes/m/take.one.mov"));
        // The three "event" lines with all their fields become markers; the "range" line, which
        // has an end time, becomes the log entry checked below.
        QCOMPARE(bundle.markers.size(), 3);
        // Name and comment are joined with " - " only when both have text. The next two markers
        // have one of them each and show it without a separator.
        QCOMPARE(bundle.markers.at(0).comment(), QStringLiteral("Kick off - good"));
        QCOMPARE(bundle.markers.at(0).time(), at100(0, 0, 1, 0));
        QCOMPARE(bundle.markers.at(0).color(), QColor(Qt::green));
        QCOMPARE(bundle.markers.at(1).comment(), QStringLiteral("comment only"));
        QCOMPARE(bundle.markers.at(2).comment(), QStringLiteral("Name only"));
        QCOMPARE(bundle.logEntries.size(), 1);
        QCOMPARE(bundle.logEntries.first().name(), QStringLiteral("Range"));
        QCOMPARE(bundle.logEntries.first().outTime(), at100(0, 0, 5, 0));
        QCOMPARE(bundle.logEntries.first().comment(), QStringLiteral("long"));
    }

    void evsClip()
    {
        QCOMPARE(AssetIO::parseEVSXml("<EVS><Clip><XT_ClipName>Goal 12</XT_ClipName></Clip></EVS>")
                     .clip.metadata()
                     .clipName(),
                 QStringLiteral("Goal 12"));
        // An unclosed root cannot be parsed. The parser warns and gives back a bundle with an
        // empty clip name, so callers get a value in either case.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^readXMLFile:")));
        QVERIFY(AssetIO::parseEVSXml("<EVS>").clip.metadata().clipName().isEmpty());
    }

    // The timebase is a rounded whole number and the ntsc flag tells whether the real rate is that
    // number divided by 1.001: 30 with the flag is 30000/1001, about 29.97.
    void fcpRates_data()
    {
        QTest::addColumn<int>("timebase");
        QTest::addColumn<QString>("ntsc");
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::newRow("30 ntsc") << 30 << "TRUE" << Media::FrameRate(30000, 1001, true);
        // Without "ntsc" the timebase is the whole rate itself.
        QTest::newRow("30 not ntsc") << 30 << "FALSE" << Media::FrameRate(30, 1, false);
        QTest::newRow("24 ntsc is 23.976") << 24 << "TRUE" << Media::FrameRate(24000, 1001, false);
        QTest::newRow("24 not ntsc") << 24 << "FALSE" << Media::FrameRate(24, 1, false);
        // The flag has no effect on 25, which stays 25/1 even with TRUE.
        QTest::newRow("25") << 25 << "TRUE" << Media::FrameRate(25, 1, false);
        // The lower-case "true" also checks that the flag is read without regard to case.
        QTest::newRow("60 ntsc") << 60 << "true" << Media::FrameRate(60000, 1001, true);
        QTest::newRow("60 not ntsc") << 60 << "FALSE" << Media::FrameRate(60, 1, false);
        // The ntsc element is there but has no text, which counts as not set.
        QTest::newRow("ntsc missing") << 30 << "" << Media::FrameRate(30, 1, false);
        // A timebase the parser does not know gives a null rate instead of a guess. The clip
        // itself is still returned, as the size check in fcpRates requires.
        QTest::newRow("unhandled") << 29 << "false" << Media::FrameRate();
    }
    void fcpRates()
    {
        QFETCH(int, timebase);
        QFETCH(QString, ntsc);
        QFETCH(Media::FrameRate, rate);
        // A null expected rate doubles as the sign that the row must log a warning.
        if (rate.isNull())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^FCP XML Import: unhandled framerate:")));
        const QList<FCPClipData> clips = AssetIO::parseFCPXml(fcpClip(fcpRate(timebase, ntsc), QString(), QString()));
        QCOMPARE(clips.size(), 1);
        QCOMPARE(clips.first().frameFormat.frameRate(), rate);
    }

    void fcpClipParts()
    {
        const QList<FCPClipData> clips
            = AssetIO::parseFCPXml(fcpClip(fcpRate(25, QStringLiteral("FALSE")), QString(), fcpMedia + fcpMarker));
        QCOMPARE(clips.size(), 1);
        const FCPClipData& clip = clips.first();
        QCOMPARE(clip.name, QStringLiteral("Clip A"));
        QVERIFY(clip.isMasterClip);
        QVERIFY(clip.hasGood && clip.good);
        QCOMPARE(clip.label2, QStringLiteral("Iris"));
        QCOMPARE(clip.masterComment1, QStringLiteral("m1"));
        QCOMPARE(clip.clipCommentB, QStringLiteral("cb"));
        // Percent-decoded as UTF-8.
        QCOMPARE(clip.path, QStringLiteral("file://localhost/Volumes/Müller x.mov"));
        QCOMPARE(clip.reel, QStringLiteral("R1"));
        QCOMPARE(clip.mediaStart, at25(10, 0, 0, 0));
        // The end is the last frame inside the media, not the one after it: 900000 + 250 - 1 is
        // 10:00:09:24.
        QCOMPARE(clip.mediaEnd, at25(10, 0, 9, 24));
        QCOMPARE(clip.inPoint, at25(10, 0, 1, 0));
        // The end offset counts back from the media end: 250 - 50 - 1 = 199 frames after the
        // start, which is 7 seconds and 24 frames.
        QCOMPARE(clip.outPoint, at25(10, 0, 7, 24));
        QCOMPARE(clip.markers.size(), 1);
        // Marker times count from the media start, not from the sub-clip's start offset.
        QCOMPARE(clip.markers.first().in, at25(10, 0, 0, 10));
        QVERIFY(clip.markers.first().out.isNull());
        QCOMPARE(clip.markers.first().color, QColor(QStringLiteral("orange")));

        const AssetIO::ClipBundle bundle = AssetIO::clipBundleFromFCPClip(clip);
        QCOMPARE(bundle.clip.metadata().clipName(), QStringLiteral("Clip A"));
        QCOMPARE(bundle.clip.metadata().take(), QStringLiteral("3"));
        QCOMPARE(bundle.clip.capture().tape(), QStringLiteral("R1"));
        QCOMPARE(bundle.clip.assetData().comment(), QStringLiteral("desc"));
        QCOMPARE(bundle.clip.videoEssences().first().frameRate(), OutsideTools::rate25());
        // Markers of an FCP clip arrive in the bundle as log entries, even one without an out time
        // such as this.
        QVERIFY(bundle.markers.isEmpty());
        QCOMPARE(bundle.logEntries.size(), 1);
        QCOMPARE(bundle.logEntries.first().name(), QStringLiteral("M"));
    }

    // With the marker ahead of the media there is no start to add yet, so its frames count from
    // zero: 30 is 00:00:01:05 and 40 is 00:00:01:15. The marker has no colour either, which ends
    // up as black and logs the unknown-colour warning.
    void fcpMarkersBeforeMedia()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^convertToQuarnColor: unknown color: \"#000000\"")));
        const QList<FCPClipData> clips
            = AssetIO::parseFCPXml(fcpClip(fcpRate(25, QStringLiteral("FALSE")),
                                           QStringLiteral("<marker><in>30</in><out>40</out></marker>"), fcpMedia));
        QCOMPARE(clips.first().markers.first().in, at25(0, 0, 1, 5));
        QCOMPARE(clips.first().markers.first().out, at25(0, 0, 1, 15));
        QCOMPARE(clips.first().markers.first().color, QColor(Qt::black));
    }

    // Counts from the file are 64-bit and checked: outside one day they give no time at all.
    void fcpHugeCounts_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("duration");
        // One day at 25 frames a second is 24 * 3600 * 25 = 2160000 frames, so this is the first
        // count outside it.
        QTest::newRow("frame beyond a day") << "2160000"
                                            << "10";
        QTest::newRow("frame beyond int") << "99999999999"
                                          << "10";
        // The start is valid here and the duration is the largest signed 64-bit number, so it is
        // the end that must come out null.
        QTest::newRow("duration beyond 64 bits") << "0"
                                                 << "9223372036854775807";
        QTest::newRow("negative frame") << "-5"
                                        << "10";
    }
    void fcpHugeCounts()
    {
        QFETCH(QString, frame);
        QFETCH(QString, duration);
        const QString media
            = QStringLiteral("<media><video><track><clipitem><start>0</start><end>10</end>"
                             "<file><pathurl>x</pathurl><duration>%1</duration>"
                             "<timecode><frame>%2</frame></timecode></file></clipitem></track></video></media>")
                  .arg(duration, frame);
        const QList<FCPClipData> clips
            = AssetIO::parseFCPXml(fcpClip(fcpRate(25, QStringLiteral("FALSE")), QString(), media + fcpMarker));
        QCOMPARE(clips.size(), 1);
        const FCPClipData& clip = clips.first();
        QVERIFY(clip.mediaEnd.isNull() || clip.mediaEnd.isValid());
        QVERIFY(clip.mediaStart.isNull() || clip.mediaStart.isValid());
        // Rows with a frame outside 0 to 2159999 must lose the start. The remaining row has frame
        // 0 and must lose the end.
        if (frame.toLongLong() < 0 || frame.toLongLong() >= 2160000)
            QVERIFY(clip.mediaStart.isNull());
        else
            QVERIFY(clip.mediaEnd.isNull());
    }

    // The FCP marker colours are matched by exact value and replaced with named Qt colours, for
    // example (48, 191, 72) with pure green. Any value outside the table passes through unchanged
    // with a warning.
    void colours_data()
    {
        QTest::addColumn<QColor>("fcp");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("red") << QColor(255, 0, 0) << QColor(Qt::red);
        QTest::newRow("orange") << QColor(255, 127, 0) << QColor(QStringLiteral("orange"));
        QTest::newRow("green") << QColor(48, 191, 72) << QColor(Qt::green);
        QTest::newRow("cyan") << QColor(48, 191, 191) << QColor(Qt::cyan);
        QTest::newRow("blue") << QColor(0, 128, 255) << QColor(Qt::blue);
        QTest::newRow("purple") << QColor(127, 0, 255) << QColor(Qt::darkMagenta);
        QTest::newRow("pink") << QColor(255, 0, 127) << QColor(Qt::magenta);
        QTest::newRow("other kept") << QColor(1, 2, 3) << QColor(1, 2, 3);
    }
    void colours()
    {
        QFETCH(QColor, fcp);
        QFETCH(QColor, expected);
        // The row's name decides whether a warning is expected, so renaming that row means
        // changing this text too.
        if (QString(QTest::currentDataTag()) == QLatin1String("other kept"))
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^convertToQuarnColor: unknown color:")));
        QCOMPARE(AssetIO::convertToQuarnColor(fcp), expected);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included here, after the full
// class definition.
RIZIVE_TEST(CatalogParsersTest)
#include "CatalogParsersTest.moc"
