/*
 * Checks the values that the interchange records work out from their own fields, without writing a
 * document. Single clips come first, then multiclips made of several angles, then sequences of
 * multiclips and their flattening into a plain sequence. The records are mostly built with
 * masterClip() and tc(), so their ranges run at 25 fps and in and out points stay null until a
 * test sets them. An expected log message has to be announced with QTest::ignoreMessage() before
 * the call that logs it, and an announced message that does not come fails the test.
 */
#include "InterchangeTestData.h"
#include "records/interchange/FCPSequenceData.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using namespace InterchangeTest;

// The derived values of the interchange records.
class InterchangeRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        const FCPClipData clip;
        QVERIFY(clip.anamorphic);
        QVERIFY(!clip.isMasterClip);
        QCOMPARE(clip.clipId, 1);
        QVERIFY(clip.mediaStart.isNull() && clip.inPoint.isNull());
        QVERIFY(!clip.hasTimes());
        // The file name is empty, so only the dash and the default id 1 remain.
        QCOMPARE(clip.fileId(), QStringLiteral("-1"));
    }

    void clipValues_data()
    {
        QTest::addColumn<bool>("master");
        QTest::addColumn<Media::Timecode>("in");
        QTest::addColumn<Media::Timecode>("out");
        QTest::addColumn<bool>("hasTimes");
        QTest::addColumn<bool>("isSubClip");
        QTest::addColumn<qint64>("durationFrames");
        QTest::addColumn<Media::Timecode>("start");
        const Media::Timecode s = tc(10, 0, 0, 0);
        const Media::Timecode e = tc(10, 0, 0, 10);
        // A master counts as timed through its media range alone. From 10:00:00:00 to 10:00:00:10
        // is 10 frames, the end frame not counted.
        QTest::newRow("master without in and out")
            << true << Media::Timecode() << Media::Timecode() << true << false << qint64(10) << s;
        // Without the master flag the media range does not stand in for missing points, so the
        // start is null. The 0 frames are not compared, since duration() is read only for clips
        // with times.
        QTest::newRow("range without in and out")
            << false << Media::Timecode() << Media::Timecode() << false << true << qint64(0) << Media::Timecode();
        // Points that equal the media range do not make a subclip.
        QTest::newRow("range over the whole media") << false << s << e << true << false << qint64(10) << s;
        QTest::newRow("range inside") << false << tc(10, 0, 0, 2) << tc(10, 0, 0, 5) << true << true << qint64(3)
                                      << tc(10, 0, 0, 2);
        // The out point is earlier on the clock than the in point, so the duration wraps: one
        // frame up to midnight and one more to 00:00:00:01.
        QTest::newRow("range across midnight")
            << false << tc(23, 59, 59, 24) << tc(0, 0, 0, 1) << true << true << qint64(2) << tc(23, 59, 59, 24);
    }
    void clipValues()
    {
        QFETCH(bool, master);
        QFETCH(Media::Timecode, in);
        QFETCH(Media::Timecode, out);
        QFETCH(bool, hasTimes);
        QFETCH(bool, isSubClip);
        QFETCH(qint64, durationFrames);
        QFETCH(Media::Timecode, start);
        FCPClipData clip = masterClip(QStringLiteral("A"), 7, tc(10, 0, 0, 0), tc(10, 0, 0, 10));
        clip.isMasterClip = master;
        clip.inPoint = in;
        clip.outPoint = out;
        QCOMPARE(clip.hasTimes(), hasTimes);
        QCOMPARE(clip.isSubClip(), isSubClip);
        QCOMPARE(clip.start(), start);
        if (hasTimes)
            QCOMPARE(clip.duration().toFrameCount(), durationFrames);
        // The media length depends on neither the flag nor the points, so it is the same for every
        // row.
        QCOMPARE(clip.mediaDuration(), tc(0, 0, 0, 10));
    }

    void namesAndIdentifiers()
    {
        FCPClipData clip;
        clip.masterClipName = QStringLiteral("Master");
        clip.fileName = QStringLiteral("File");
        clip.clipId = 42;
        // name is still empty here, so masterClipName is shown; once name is set it takes
        // precedence.
        QCOMPARE(clip.displayName(), QStringLiteral("Master"));
        clip.name = QStringLiteral("Entry");
        QCOMPARE(clip.displayName(), QStringLiteral("Entry"));
        // fileId() keeps to fileName even when the entry has a name of its own.
        QCOMPARE(clip.fileId(), QStringLiteral("File-42"));
        QCOMPARE(clip.masterClipId(), QStringLiteral("Entry-42"));
    }

    void multiClipValues()
    {
        FCPMultiClipData none;
        // Without angles both values equal a timecode built from the rate 1/1 alone.
        QCOMPARE(none.start(), Media::Timecode(Media::FrameRate(1, 1, false)));
        QCOMPARE(none.duration(), Media::Timecode(Media::FrameRate(1, 1, false)));

        FCPMultiClipData two;
        FCPClipData first = masterClip(QStringLiteral("A"), 1, tc(1, 0, 0, 0), tc(1, 0, 4, 0));
        FCPClipData second = masterClip(QStringLiteral("B"), 2, tc(2, 0, 0, 0), tc(2, 0, 4, 0));
        two.angles = {first, second};
        QCOMPARE(two.start(), tc(1, 0, 0, 0));
        QCOMPARE(two.duration(), first.duration());
        // The longest angle decides: the second now lasts 5 * 25 = 125 frames against 100 for the
        // first.
        two.angles[1].mediaEnd = tc(2, 0, 5, 0);
        QCOMPARE(two.duration().toFrameCount(), qint64(125));
    }

    void multiClipSequenceDuration()
    {
        FCPMultiClipSequenceData sequence;
        QTest::ignoreMessage(QtDebugMsg, "FCPMultiClipSequenceData::duration() - no clips in sequence");
        QVERIFY(sequence.duration().isNull());

        FCPMultiClipData one;
        one.angles = {masterClip(QStringLiteral("A"), 1, tc(10, 0, 0, 0), tc(10, 0, 0, 10))};
        sequence.multiClips = {one};
        QCOMPARE(sequence.duration(), tc(0, 0, 0, 11)); // end frames included, unlike a clip's duration
        QCOMPARE(one.angles.first().duration(), tc(0, 0, 0, 10));

        // One multiclip without angles makes the whole duration null, even though the first one
        // still has its 11 frames.
        sequence.multiClips.append(FCPMultiClipData());
        QTest::ignoreMessage(QtDebugMsg, "FCPMultiClipSequenceData::duration() - empty clip in sequence");
        QVERIFY(sequence.duration().isNull());
    }

    void flatten()
    {
        FCPMultiClipSequenceData sequence;
        sequence.name = QStringLiteral("Group");
        sequence.premiereStyle = true;
        sequence.markers.append(FCPMarkerData());
        // The ids 1 to 3 and 11 to 13 keep the six clips apart.
        for (int i = 1; i <= 3; ++i) {
            FCPMultiClipData multiClip;
            multiClip.angles = {masterClip(QStringLiteral("A%1").arg(i), i, tc(1, 0, 0, 0), tc(1, 0, 1, 0)),
                                masterClip(QStringLiteral("B%1").arg(i), 10 + i, tc(1, 0, 0, 0), tc(1, 0, 1, 0))};
            sequence.multiClips.append(multiClip);
        }
        const FCPSequenceData flat = sequence.flatten();
        QCOMPARE(flat.name, QStringLiteral("Group"));
        QVERIFY(flat.premiereStyle);
        // The marker added above is not carried over, unlike the name and the style.
        QVERIFY(flat.markers.isEmpty());
        QCOMPARE(flat.clips.size(), 3);
        // The first angle stands for its multiclip, so the third clip is A3 and not B3.
        QCOMPARE(flat.clips.at(2).name, QStringLiteral("A3"));

        // An empty multiclip in the middle is not skipped: the result loses its clips, its name
        // and its style together.
        sequence.multiClips[1].angles.clear();
        QTest::ignoreMessage(QtDebugMsg, "FCPMultiClipSequenceData::flatten() - empty clip in sequence");
        const FCPSequenceData empty = sequence.flatten();
        QVERIFY(empty.name.isEmpty() && empty.clips.isEmpty() && !empty.premiereStyle);
    }
};

// The Q_OBJECT class is declared in a source file, so the output of moc has to be included after
// it.
RIZIVE_TEST(InterchangeRecordsTest)
#include "InterchangeRecordsTest.moc"
