/*
 * Builds clip, sequence, multicam and folder records in memory, has InterchangeFormatX turn them
 * into fcpxml, and compares the elements and attributes with values worked out by hand. The first
 * tests cover the static helpers for time values and format names, and the later ones whole
 * documents. Those go through INTERCHANGE_CHECKED, which takes the schema and declares the parsed
 * document under the given name. Time ranges include their last frame, so most expected durations
 * are one frame longer than the difference of the two timecodes.
 */
#include "InterchangeTestData.h"
#include "interchange/fcpxml/InterchangeFormatX.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using namespace InterchangeTest;
using NLE::FCP::InterchangeFormatX;

namespace {

// Handed to INTERCHANGE_CHECKED for each document in these tests.
const QString schema = QStringLiteral("fcpxml-1.5.rng");

// Fills just the clip of a folder item. The multicam and sequence parts keep their defaults, as an
// item is used for one of the three.
FCPFolderItemData clipItem(const FCPClipData& clip)
{
    FCPFolderItemData item;
    item.clip = clip;
    return item;
}

// Gives one value per element, in document order, with a null string where the attribute is
// missing. Comparing the list therefore checks the number and order of the elements as well as
// their values.
QStringList attributes(const QList<QDomElement>& elements, const QString& name)
{
    QStringList values;
    for (const QDomElement& element : elements)
        values.append(element.attribute(name));
    return values;
}

} // namespace

// The fcpxml writer: time values on the frame grid, formats and assets, clips with keyword ranges,
// multicams, sequences and folders; every document passes our schema and Python's reader.
class FcpxmlDocumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void timeValues_data()
    {
        QTest::addColumn<Media::Timecode>("timecode");
        QTest::addColumn<QString>("text");
        // A rate is kept as a fraction, here 24000/1001 without drop frame. That is why one frame
        // can be written exactly as 1001/24000s.
        const Media::FrameRate film(24000, 1001, false);
        // 250 frames of 1/25 second come to 10. A whole number of seconds is written without a
        // denominator.
        QTest::newRow("ten seconds at 25") << tc(0, 0, 10, 0) << "10s";
        QTest::newRow("one frame at 25") << tc(0, 0, 0, 1) << "1/25s";
        QTest::newRow("ten hours at 25") << tc(10, 0, 0, 0) << "36000s";
        QTest::newRow("zero") << tc(0, 0, 0, 0) << "0s";
        QTest::newRow("one frame at 23.976") << tc(0, 0, 0, 1, film) << "1001/24000s";
        // Frames times the frame duration: 45 frames at 29.97, not 1.5 real seconds.
        QTest::newRow("1:15 at 29.97") << tc(0, 0, 1, 15, rateNtsc(false)) << "3003/2000s";
        // Without drop frame this is frame 3600 * 30 + 12 = 108012. Times 1001/30000 that is
        // 108120012/30000, which reduces to 9010001/2500.
        QTest::newRow("1:00:00:12 at 29.97") << tc(1, 0, 0, 12, rateNtsc(false)) << "9010001/2500s";
        // Drop frame skips 108 frame numbers in the first hour, so the same digits mean frame
        // 107904. Times 1001/30000 and reduced, that is 2250248/625.
        QTest::newRow("1:00:00;12 drop frame") << tc(1, 0, 0, 12, rateNtsc(true)) << "2250248/625s";
    }
    void timeValues()
    {
        QFETCH(Media::Timecode, timecode);
        QFETCH(QString, text);
        QCOMPARE(InterchangeFormatX::timeValue(timecode), text);
    }

    void timeWithoutRate()
    {
        // Has to be set up before the call that warns. QtTest also fails the test when the
        // announced message never comes, so the warning itself is under test.
        QTest::ignoreMessage(QtWarningMsg, "InterchangeFormatX: no frame rate for a time value; writing 0s");
        QCOMPARE(InterchangeFormatX::timeValue(Media::Timecode()), QStringLiteral("0s"));
        // The length of a single frame, taken from the rate alone.
        QCOMPARE(InterchangeFormatX::frameTimeValue(rateNtsc(true)), QStringLiteral("1001/30000s"));
    }

    void formatNames_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<int>("dominance");
        QTest::addColumn<bool>("anamorphic");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        // Interlaced formats are named by field rate, twice the frame rate: 29.97 frames become
        // 5994. At 1080 and 720 lines the width is left out of the name.
        QTest::newRow("1080i59.94") << 1920 << 1080 << rateNtsc(true) << 3 << false << "FFVideoFormat1080i5994" << true;
        QTest::newRow("720p50") << 1280 << 720 << Media::FrameRate(50, 1, false) << 1 << false << "FFVideoFormat720p50"
                                << true;
        // Progressive names keep the frame rate, p25 here. The suffix _16x9 is what the anamorphic
        // flag adds, as the next row without it shows.
        QTest::newRow("pal progressive anamorphic")
            << 720 << 576 << rate25() << 1 << true << "FFVideoFormat720x576p25_16x9" << true;
        QTest::newRow("pal progressive") << 720 << 576 << rate25() << 1 << false << "FFVideoFormat720x576p25" << true;
        // Dominance 0 is named as interlaced: 25 frames give i50.
        QTest::newRow("unset dominance") << 720 << 576 << rate25() << 0 << false << "FFVideoFormat720x576i50" << true;
        // Dominance 2 is named as progressive, like 1, and 23.976 is written as 2398.
        QTest::newRow("segmented frame 23.976")
            << 1920 << 1080 << Media::FrameRate(24000, 1001, false) << 2 << false << "FFVideoFormat1080p2398" << true;
        // A width and height of 0 appear as -1. The name is still put together but isn't among the
        // known ones.
        QTest::newRow("no size") << 0 << 0 << rate25() << 3 << false << "FFVideoFormat-1x-1i50" << false;
        // The name follows from the numbers alone, so any size yields one. Whether it is known is
        // a separate question, answered by the list.
        QTest::newRow("unknown size") << 1000 << 500 << rate25() << 1 << false << "FFVideoFormat1000x500p25" << false;
    }
    void formatNames()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(Media::FrameRate, rate);
        QFETCH(int, dominance);
        QFETCH(bool, anamorphic);
        QFETCH(QString, name);
        QFETCH(bool, known);
        FCPClipData clip;
        // Only dominance, rate and size vary between the rows. The remaining parts of the format
        // stay at fixed values.
        clip.frameFormat = Media::FrameFormat(Media::Dominance(dominance), 0, rate, width, height, Media::AspectRatio(),
                                              Media::PixelPacking::invalid);
        clip.anamorphic = anamorphic;
        QCOMPARE(InterchangeFormatX::videoFormatName(clip), name);
        QCOMPARE(InterchangeFormatX::knownVideoFormatNames().contains(name), known);
        // Pins the size of the list, so adding or dropping a known name has to be matched here.
        QCOMPARE(InterchangeFormatX::knownVideoFormatNames().size(), 180);
    }

    void resources()
    {
        InterchangeFormatX writer;
        FCPFolderData folder;
        FCPClipData a = masterClip(QStringLiteral("A"), 7, tc(10, 0, 0, 0), tc(10, 0, 0, 24));
        // Four channels on two tracks, 1 and 2, with two channels each. The asset is expected to
        // show 2 audio sources and 2 audio channels.
        a.audioTracks = {1, 1, 2, 2};
        a.audioInfo.setChannelCount(4);
        // Shares clip id 7 with the first clip but has another name and start, so the asset shows
        // which of the two records was used.
        FCPClipData sameId = masterClip(QStringLiteral("Other"), 7, tc(1, 0, 0, 0), tc(1, 0, 0, 24));
        FCPClipData b = masterClip(QStringLiteral("B"), 8, tc(10, 0, 0, 0), tc(10, 0, 0, 24));
        // Uneven tracks: one channel on track 3 and two on track 1. The expected 2 sources are the
        // distinct track numbers, and the expected 2 channels match the larger track.
        b.audioTracks = {3, 1, 1};
        b.audioInfo.setChannelCount(3);
        // A clip with no picture size and no audio channels, to see what the writer makes of a
        // resource that has neither.
        FCPClipData odd = masterClip(QStringLiteral("C"), 9, tc(0, 0, 0, 0), tc(0, 0, 0, 0));
        odd.frameFormat = Media::FrameFormat(Media::Dominance::Undefined, 0, rate25(), 0, 0, Media::AspectRatio(),
                                             Media::PixelPacking::invalid);
        odd.audioInfo.setChannelMask(0);
        // An equal copy under another id: it must get an asset of its own.
        FCPClipData odd2 = odd;
        odd2.clipId = 10;
        folder.items = {clipItem(a), clipItem(sameId), clipItem(b), clipItem(odd), clipItem(odd2)};
        INTERCHANGE_CHECKED(doc, writer.projectDocument(folder), schema);
        const QList<QDomElement> formats = allElements(doc, QStringLiteral("format"));
        // Five clips give three formats. The clips with the same named format share format1, while
        // the two without a size get a nameless format each, although theirs are equal.
        QCOMPARE(attributes(formats, QStringLiteral("id")), (QStringList{"format1", "format2", "format3"}));
        QCOMPARE(attributes(formats, QStringLiteral("name")),
                 (QStringList{"FFVideoFormat720x576i50_16x9", QString(), QString()}));
        QCOMPARE(formats[0].attribute(QStringLiteral("fieldOrder")), QStringLiteral("upper first"));
        QCOMPARE(formats[0].attribute(QStringLiteral("frameDuration")), QStringLiteral("1/25s"));
        // The nameless format leaves out the field order, and its missing width is written as -1.
        QVERIFY(!formats[1].hasAttribute(QStringLiteral("fieldOrder")));
        QCOMPARE(formats[1].attribute(QStringLiteral("width")), QStringLiteral("-1"));

        const QList<QDomElement> assets = allElements(doc, QStringLiteral("asset"));
        // One asset for each distinct clip id: the ids 7, 7, 8, 9 and 10 give four.
        QCOMPARE(attributes(assets, QStringLiteral("id")),
                 (QStringList{"asset-clip-7", "asset-clip-8", "asset-clip-9", "asset-clip-10"}));
        QCOMPARE(assets[0].attribute(QStringLiteral("name")), QStringLiteral("A")); // the first record wins
        // Ten hours after midnight: 10 * 3600 seconds.
        QCOMPARE(assets[0].attribute(QStringLiteral("start")), QStringLiteral("36000s"));
        QCOMPARE(assets[0].attribute(QStringLiteral("duration")), QStringLiteral("1s")); // the last frame counts
        // The space in the folder name must be escaped as %20, since src is a URL.
        QCOMPARE(assets[0].attribute(QStringLiteral("src")),
                 QStringLiteral("file://localhost/mnt/media%20space/A.mov"));
        QCOMPARE(assets[0].attribute(QStringLiteral("audioSources")), QStringLiteral("2"));
        QCOMPARE(assets[0].attribute(QStringLiteral("audioChannels")), QStringLiteral("2"));
        QCOMPARE(assets[0].attribute(QStringLiteral("audioRate")), QStringLiteral("48000"));
        QCOMPARE(assets[1].attribute(QStringLiteral("audioSources")), QStringLiteral("2"));
        QCOMPARE(assets[1].attribute(QStringLiteral("audioChannels")), QStringLiteral("2"));
        // Having neither video nor audio is stated as 0, while the audio rate is left out
        // altogether.
        QCOMPARE(assets[2].attribute(QStringLiteral("hasVideo")), QStringLiteral("0"));
        QCOMPARE(assets[2].attribute(QStringLiteral("hasAudio")), QStringLiteral("0"));
        QVERIFY(!assets[2].hasAttribute(QStringLiteral("audioRate")));
        // The two assets must differ in uid as well as in id.
        QVERIFY(assets[0].attribute(QStringLiteral("uid")) != assets[1].attribute(QStringLiteral("uid")));

        const QList<QDomElement> clips = allElements(doc, QStringLiteral("clip"));
        QCOMPARE(clips.size(), 5); // a master clip is written again even under a clip id already there
        const QList<QDomElement> lanes = allElements(doc, QStringLiteral("audio"));
        // The first two audio elements belong to the first clip. Track 2 comes first, in lane -2,
        // and track 1 in lane -1 has no srcID. Channels are counted within the track, so both read
        // "1, 2".
        QCOMPARE(attributes(lanes.mid(0, 2), QStringLiteral("lane")), (QStringList{"-2", "-1"}));
        QCOMPARE(attributes(lanes.mid(0, 2), QStringLiteral("srcID")), (QStringList{"2", QString()}));
        QCOMPARE(attributes(lanes.mid(0, 2), QStringLiteral("srcCh")), (QStringList{"1, 2", "1, 2"}));
    }

    void clipAndSubClipDocuments()
    {
        InterchangeFormatX writer;
        FCPClipData master = masterClip(QStringLiteral("Interview"), 3, tc(1, 0, 0, 0), tc(1, 0, 9, 24));
        master.description = QStringLiteral("desc");
        master.scene = QStringLiteral("4");
        // One value for each kind the writer has to tell apart: a real number, an integer, a
        // boolean, a list and an entry with an empty key.
        master.customMetadata = {{QStringLiteral("Rating"), 2.5},
                                 {QStringLiteral("Count"), 3},
                                 {QStringLiteral("Flag"), true},
                                 {QStringLiteral("List"), QVariantList{1, 2}},
                                 {QString(), QStringLiteral("no key")}};
        // The second timecode is left unset, so the marker has a position but no length. It is
        // expected to be written one frame long, 1/25s.
        master.markers = {{tc(1, 0, 1, 0), Media::Timecode(), QColor(), QStringLiteral("m"), QString()}};
        INTERCHANGE_CHECKED(masterDoc, writer.clipDocument(master), schema);
        // INTERCHANGE_CHECKED also declares the raw bytes, named after the document with Bytes
        // added. The check needs them because it covers the exact text of the XML header and
        // doctype.
        QVERIFY(masterDocBytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n"));
        const QList<QDomElement> clips = allElements(masterDoc, QStringLiteral("clip"));
        QCOMPARE(clips.size(), 1);
        // The order counts too, as childTags() lists the children as they stand in the document.
        QCOMPARE(childTags(clips[0]), (QStringList{"note", "video", "marker", "metadata"}));
        QCOMPARE(clips[0].attribute(QStringLiteral("start")), QStringLiteral("3600s"));
        // From 1:00:00:00 to 1:00:09:24 inclusive is 250 frames, which is 10 seconds.
        QCOMPARE(clips[0].attribute(QStringLiteral("duration")), QStringLiteral("10s"));
        QVERIFY(!clips[0].hasAttribute(QStringLiteral("id")));
        QCOMPARE(elementAt(clips[0], QStringLiteral("marker")).attribute(QStringLiteral("duration")),
                 QStringLiteral("1/25s"));
        const QList<QDomElement> md = allElements(masterDoc, QStringLiteral("md"));
        // An untyped entry comes first, then Rating, Count and Flag with their types. The list and
        // the entry with an empty key add nothing after them.
        QCOMPARE(attributes(md, QStringLiteral("type")), (QStringList{QString(), "float", "integer", "boolean"}));

        FCPClipData sub = subClip(master, tc(1, 0, 2, 0), tc(1, 0, 3, 0), QString());
        // Without a name of its own, the sub-clip has to fall back on a name taken from its
        // master.
        sub.name.clear();
        INTERCHANGE_CHECKED(subDoc, writer.clipDocument(sub), schema);
        const QDomElement subClipElement = allElements(subDoc, QStringLiteral("clip")).first();
        QCOMPARE(subClipElement.attribute(QStringLiteral("name")), QStringLiteral("Interview"));
        // The clip element still spans the whole master, 10 seconds. The sub-clip's range is
        // carried by the keyword inside it.
        QCOMPARE(subClipElement.attribute(QStringLiteral("duration")), QStringLiteral("10s"));
        const QDomElement keyword = subClipElement.firstChildElement(QStringLiteral("keyword"));
        QCOMPARE(keyword.attribute(QStringLiteral("value")), QStringLiteral("interview"));
        QCOMPARE(keyword.attribute(QStringLiteral("start")), QStringLiteral("3602s"));
        // From 1:00:02:00 to 1:00:03:00 inclusive is 26 frames.
        QCOMPARE(keyword.attribute(QStringLiteral("duration")), QStringLiteral("26/25s"));
        QCOMPARE(allElements(subDoc, QStringLiteral("keyword-collection")).size(), 1);

        // Two unnamed sub-clips of one clip in one event: one clip element, two distinct keywords.
        FCPFolderData folder;
        // The same writer is used again, and the first keyword is "interview" once more, so the
        // names used in one document don't count as taken in the next.
        folder.items = {clipItem(sub), clipItem(sub)};
        INTERCHANGE_CHECKED(twice, writer.projectDocument(folder), schema);
        // This differs from master clips, which are written once per item even when they share a
        // clip id.
        QCOMPARE(allElements(twice, QStringLiteral("clip")).size(), 1);
        QCOMPARE(attributes(allElements(twice, QStringLiteral("keyword")), QStringLiteral("value")),
                 (QStringList{"interview", "Interview2"}));
        QCOMPARE(allElements(twice, QStringLiteral("keyword-collection")).size(), 2);

        // With a name but no times there is nothing to place on a time line. The document stays
        // valid and its event has no children.
        FCPClipData noTimes;
        noTimes.name = QStringLiteral("none");
        INTERCHANGE_CHECKED(emptyDoc, writer.clipDocument(noTimes), schema);
        QCOMPARE(childTags(elementAt(emptyDoc.documentElement(), QStringLiteral("library/event"))), QStringList());
    }

    void sequenceDocument()
    {
        InterchangeFormatX writer;
        const FCPClipData a = masterClip(QStringLiteral("A"), 1, tc(1, 0, 0, 0), tc(1, 0, 9, 24));
        const FCPClipData b = masterClip(QStringLiteral("B"), 2, tc(2, 0, 0, 0), tc(2, 0, 9, 24));
        FCPSequenceData sequence;
        sequence.name = QStringLiteral("Cut");
        // 26 frames of the first clip, an empty entry, then 11 frames of the second. The empty one
        // must add neither an element nor time, so the total is 37 frames, or 37/25s.
        sequence.clips
            = {subClip(a, tc(1, 0, 1, 0), tc(1, 0, 2, 0)), FCPClipData(), subClip(b, tc(2, 0, 0, 0), tc(2, 0, 0, 10))};
        // At the frame where the first entry ends and the next begins: written into both.
        sequence.markers = {{tc(0, 0, 1, 1), Media::Timecode(), QColor(), QStringLiteral("cut"), QString()}};
        INTERCHANGE_CHECKED(doc, writer.sequenceDocument(sequence), schema);
        const QDomElement element = allElements(doc, QStringLiteral("sequence")).first();
        QCOMPARE(element.attribute(QStringLiteral("duration")), QStringLiteral("37/25s"));
        QCOMPARE(element.attribute(QStringLiteral("tcStart")), QStringLiteral("0s"));
        QCOMPARE(element.attribute(QStringLiteral("format")), QStringLiteral("format1"));
        const QList<QDomElement> clips = allElements(doc, QStringLiteral("clip"));
        // The second clip starts right after the 26 frames of the first, as if the empty entry
        // weren't there.
        QCOMPARE(attributes(clips, QStringLiteral("offset")), (QStringList{"0s", "26/25s"}));
        QCOMPARE(attributes(clips, QStringLiteral("start")), (QStringList{"3601s", "7200s"}));
        // The marker at frame 26 is moved onto each clip's own time. In the first clip that is
        // 3601 + 26/25 seconds, or 90051/25s, and in the second it is the clip's first frame,
        // 7200s.
        QCOMPARE(attributes(allElements(doc, QStringLiteral("marker")), QStringLiteral("start")),
                 (QStringList{"90051/25s", "7200s"}));

        // The format comes from the first entry written: one without times is passed over.
        FCPClipData untimed = masterClip(QStringLiteral("U"), 9, tc(3, 0, 0, 0), tc(3, 0, 9, 24));
        // A size unlike that of the other clips, so a format taken from this entry would show up
        // as a second format element.
        untimed.frameFormat.setFrameSize(Media::FrameSize(1280, 720));
        // Taking away the media end leaves the entry without a usable range.
        untimed.mediaEnd = Media::Timecode();
        sequence.clips.prepend(untimed);
        INTERCHANGE_CHECKED(untimedFirst, writer.sequenceDocument(sequence), schema);
        const QDomElement untimedElement = allElements(untimedFirst, QStringLiteral("sequence")).first();
        QCOMPARE(untimedElement.attribute(QStringLiteral("format")), QStringLiteral("format1"));
        QCOMPARE(untimedElement.attribute(QStringLiteral("tcFormat")), QStringLiteral("NDF"));
        QCOMPARE(allElements(untimedFirst, QStringLiteral("format")).size(), 1);
        // The offsets equal those of the earlier document, so the entry put in front takes up no
        // time.
        QCOMPARE(attributes(allElements(untimedFirst, QStringLiteral("clip")), QStringLiteral("offset")),
                 (QStringList{"0s", "26/25s"}));

        // Even a sequence with nothing to write names a format, as every sequence must.
        FCPSequenceData empty;
        INTERCHANGE_CHECKED(emptyDoc, writer.sequenceDocument(empty), schema);
        const QDomElement bare = allElements(emptyDoc, QStringLiteral("sequence")).first();
        QCOMPARE(bare.attribute(QStringLiteral("duration")), QStringLiteral("0s"));
        // The same writer has already produced two documents, and the count still starts at
        // format1: resource numbers belong to one document.
        QCOMPARE(bare.attribute(QStringLiteral("format")), QStringLiteral("format1"));
        QVERIFY(!allElements(emptyDoc, QStringLiteral("project")).first().hasAttribute(QStringLiteral("name")));
        // Without content the multicam sequence gives no bytes at all, unlike the plain sequence
        // above, which still gives a valid document.
        QVERIFY(writer.multiClipSequenceDocument(FCPMultiClipSequenceData()).isEmpty());
    }

    void multicams()
    {
        InterchangeFormatX writer;
        FCPClipData a = masterClip(QStringLiteral("A"), 1, tc(1, 0, 0, 0), tc(1, 0, 9, 24));
        a.markers = {{tc(1, 0, 1, 0), Media::Timecode(), QColor(), QStringLiteral("m"), QString()}};
        // Twice as long as the first angle, to show which angle sets the length of the multicam.
        const FCPClipData b = masterClip(QStringLiteral("B"), 2, tc(1, 0, 0, 0), tc(1, 0, 19, 24));
        FCPMultiClipData multi;
        multi.name = QStringLiteral("Multi");
        multi.angles = {a, b};
        // Same angles under another name, to see whether the two items share one media resource.
        FCPMultiClipData again = multi;
        again.name = QStringLiteral("Again");
        FCPFolderItemData first;
        first.multiClip = multi;
        FCPFolderItemData second;
        second.multiClip = again;
        FCPFolderItemData sequenceItem;
        // An ordinary sequence of clip A, which is also an angle of the multicams in this folder.
        sequenceItem.sequence.clips = {subClip(a, tc(1, 0, 1, 0), tc(1, 0, 2, 0))};
        FCPFolderData folder;
        folder.name = QStringLiteral("Top");
        folder.items = {first, second, sequenceItem};
        INTERCHANGE_CHECKED(doc, writer.projectDocument(folder), schema);
        // The resource depends on the angles and not on the name: both multicams refer to media-1.
        QCOMPARE(allElements(doc, QStringLiteral("media")).size(), 1);
        const QList<QDomElement> mcClips = allElements(doc, QStringLiteral("mc-clip"));
        QCOMPARE(mcClips.size(), 3); // two in the event, one in the spine for the angle's clip id
        QCOMPARE(attributes(mcClips, QStringLiteral("ref")), (QStringList{"media-1", "media-1", "media-1"}));
        // The longer angle counts: 20 seconds, not 10.
        QCOMPARE(mcClips[0].attribute(QStringLiteral("duration")), QStringLiteral("20s"));
        // Clip A has a marker, yet with two angles none is written directly under the multicam
        // clip, neither in the event nor in the spine.
        QVERIFY(mcClips[0].firstChildElement(QStringLiteral("marker")).isNull());
        QCOMPARE(mcClips[2].attribute(QStringLiteral("offset")), QStringLiteral("0s"));
        QCOMPARE(mcClips[2].firstChildElement(QStringLiteral("marker")).isNull(), true);
        const QDomElement multicam = allElements(doc, QStringLiteral("multicam")).first();
        QCOMPARE(multicam.attribute(QStringLiteral("tcStart")), QStringLiteral("3600s"));
        for (const QDomElement& clip : allElements(doc, QStringLiteral("clip")))
            QVERIFY(!clip.hasAttribute(QStringLiteral("id")));

        FCPMultiClipData single;
        single.name = QStringLiteral("Single");
        single.angles = {a};
        INTERCHANGE_CHECKED(singleDoc, writer.multiClipDocument(single), schema);
        // With a single angle the marker is kept. The search covers all descendants, so it doesn't
        // pin the level at which the marker sits.
        QCOMPARE(allElements(singleDoc, QStringLiteral("mc-clip")).first().elementsByTagName("marker").size(), 1);
    }

    // Media that runs through midnight: a range, keyword and marker after midnight lie inside the
    // asset, on one time line with the media start of the day before.
    void throughMidnight()
    {
        InterchangeFormatX writer;
        // Ten seconds before midnight and twenty after it, 30 seconds in all.
        FCPClipData master = masterClip(QStringLiteral("Night"), 5, tc(23, 59, 50, 0), tc(0, 0, 19, 24));
        master.markers = {{tc(0, 0, 7, 0), Media::Timecode(), QColor(), QStringLiteral("late"), QString()}};
        // The range starts and ends after midnight, so its timecodes are smaller than the start of
        // the media.
        FCPClipData sub = subClip(master, tc(0, 0, 5, 0), tc(0, 0, 9, 24), QStringLiteral("After"));
        FCPSequenceData sequence;
        sequence.clips = {sub};
        FCPFolderData folder;
        folder.items = {clipItem(sub)};
        // Turns a time attribute into seconds: "10s" gives 10 and "3003/2000s" gives 1.5015. A
        // missing attribute gives 0, which as a start lies far before the asset and fails the
        // check below.
        const auto seconds = [](const QString& time) {
            const QStringList parts = QString(time).remove(QLatin1Char('s')).split(QLatin1Char('/'));
            return parts.at(0).toDouble() / (parts.size() > 1 ? parts.at(1).toDouble() : 1.0);
        };
        for (const QByteArray& bytes : {writer.projectDocument(folder), writer.sequenceDocument(sequence)}) {
            INTERCHANGE_CHECKED(doc, bytes, schema);
            const QDomElement asset = allElements(doc, QStringLiteral("asset")).first();
            const double assetStart = seconds(asset.attribute(QStringLiteral("start")));
            const double assetEnd = assetStart + seconds(asset.attribute(QStringLiteral("duration")));
            // 23:59:50 is second 86390 of the day. Adding 30 seconds puts the end at 86420, past
            // the 86400 of midnight instead of starting again at 0.
            QCOMPARE(assetStart, 86390.0);
            QCOMPARE(assetEnd, 86420.0);
            QList<QDomElement> timed
                = allElements(doc, QStringLiteral("keyword")) + allElements(doc, QStringLiteral("marker"));
            const QDomElement clip = allElements(doc, QStringLiteral("clip")).first();
            // A clip in a spine is checked as a third kind of timed element, since its start lies
            // on the asset's time line as well.
            if (clip.parentNode().nodeName() == QLatin1String("spine"))
                timed.append(clip);
            // Without this, a document lacking keywords, markers and spine clips would pass the
            // loop below unchecked.
            QVERIFY(!timed.isEmpty());
            for (const QDomElement& element : timed) {
                const double start = seconds(element.attribute(QStringLiteral("start")));
                const double end = start + seconds(element.attribute(QStringLiteral("duration")));
                QVERIFY2(start >= assetStart && end <= assetEnd, qPrintable(element.tagName()));
            }
            for (const QDomElement& marker : allElements(doc, QStringLiteral("marker")))
                QCOMPARE(marker.attribute(QStringLiteral("start")), QStringLiteral("86407s"));
            // 86400 plus the 5 seconds at which the range starts. A sequence document may hold no
            // keyword, and then this loop does nothing.
            for (const QDomElement& keyword : allElements(doc, QStringLiteral("keyword")))
                QCOMPARE(keyword.attribute(QStringLiteral("start")), QStringLiteral("86405s"));
        }
    }

    // A keyword value is a comma-separated list: a name holding a comma stays one keyword, the same
    // as its collection's name.
    void keywordsHoldingCommas()
    {
        InterchangeFormatX writer;
        const FCPClipData master = masterClip(QStringLiteral("Take"), 4, tc(1, 0, 0, 0), tc(1, 0, 9, 24));
        FCPFolderData inner;
        // The folder and the sub-clip both have a comma in their names, as both kinds of name end
        // up as keywords.
        inner.name = QStringLiteral("Day 1, am");
        inner.items = {clipItem(subClip(master, tc(1, 0, 1, 0), tc(1, 0, 2, 0), QStringLiteral("Take 1, wide")))};
        FCPFolderData outer;
        outer.name = QStringLiteral("Shoot");
        outer.folders = {inner};
        INTERCHANGE_CHECKED(doc, writer.projectDocument(outer), schema);
        // The comma is replaced by U+201A, a low quotation mark that looks much like it. "Take 1,
        // wide" would otherwise be read as the two keywords "Take 1" and "wide".
        const QString wide = QStringLiteral("Take 1\u201A wide");
        const QString day = QStringLiteral("Day 1\u201A am");
        QCOMPARE(attributes(allElements(doc, QStringLiteral("keyword")), QStringLiteral("value")),
                 (QStringList{wide, day}));
        // The collections must use the same replacement, because a collection finds its clips by
        // the keyword. The outer folder, Shoot, isn't among them.
        QCOMPARE(attributes(allElements(doc, QStringLiteral("keyword-collection")), QStringLiteral("name")),
                 (QStringList{wide, day}));
    }

    void folderKeywords()
    {
        InterchangeFormatX writer;
        // Three nested folders, A around B around C, with one clip in B and one in C.
        FCPFolderData c;
        c.name = QStringLiteral("C");
        c.items = {clipItem(masterClip(QStringLiteral("c"), 3, tc(1, 0, 0, 0), tc(1, 0, 0, 9)))};
        FCPFolderData b;
        b.name = QStringLiteral("B");
        b.items = {clipItem(masterClip(QStringLiteral("b"), 2, tc(1, 0, 0, 0), tc(1, 0, 0, 9)))};
        b.folders = {c};
        FCPFolderData a;
        a.name = QStringLiteral("A");
        a.folders = {b};
        INTERCHANGE_CHECKED(doc, writer.projectDocument(a), schema);
        const QDomElement event = allElements(doc, QStringLiteral("event")).first();
        // The outermost folder becomes the event, so its name isn't repeated as a keyword.
        QCOMPARE(event.attribute(QStringLiteral("name")), QStringLiteral("A"));
        // Each folder's clip is followed by the collection of that folder, and the collections
        // stand side by side in the event although the folders are nested.
        QCOMPARE(childTags(event), (QStringList{"clip", "keyword-collection", "clip", "keyword-collection"}));
        // A clip carries the names of the folders from below the event down to its own, so the
        // clip in C is found under B as well. Here the comma does separate two keywords.
        QCOMPARE(attributes(allElements(doc, QStringLiteral("keyword")), QStringLiteral("value")),
                 (QStringList{"B", "B, C"}));
        QCOMPARE(attributes(allElements(doc, QStringLiteral("keyword-collection")), QStringLiteral("name")),
                 (QStringList{"B", "C"}));
    }
};

RIZIVE_TEST(FcpxmlDocumentsTest)
#include "FcpxmlDocumentsTest.moc"
