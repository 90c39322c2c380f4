/*
 * Tests the xmeml builders on their own and then the writers that assemble whole documents.
 * Builder tests compare single elements, ids, colours and URLs. Document tests hand records to a
 * writer, let INTERCHANGE_CHECKED validate and parse the bytes, and read values back by tag path.
 * The flavour, set by the writer class or XmemlFlavour, is separate from the premiereStyle flag on
 * a record. Clip and sequence durations in the documents count the end frame, unlike
 * FCPClipData::duration(). Each test runs within a WriterScope that init() opens and cleanup()
 * closes.
 */
#include "InterchangeTestData.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/xmeml/InterchangeFormat5to7.h"
#include "interchange/xmeml/InterchangeFormatPremiere.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtTest/QTest>

using namespace InterchangeTest;
using NLE::FCP::XmemlBuilders;
using NLE::FCP::XmemlFlavour;

namespace {

// A schema belongs to a flavour, so it is picked by the writer in use and not by the record's
// premiereStyle flag.
const QString fcpSchema = QStringLiteral("xmeml-fcp.rng");
const QString premiereSchema = QStringLiteral("xmeml-premiere.rng");

// Only size, rate and dominance can vary, so a different result between two rows can be traced to
// one of them.
Media::FrameFormat format(int width, int height, const Media::FrameRate& rate,
                          Media::Dominance dominance = Media::Dominance::Progressive)
{
    return Media::FrameFormat(dominance, 0, rate, width, height, Media::AspectRatio(), Media::PixelPacking::invalid);
}

} // namespace

// The xmeml builders and the clip, multiclip, sequence and project documents of both flavours;
// every document passes the flavour's schema and Python's reader.
class XmemlDocumentsTest : public QObject
{
    Q_OBJECT

private:
    // Holds the settings between init() and cleanup(). It must be empty before the next init():
    // the assignment there builds the new scope before destroying an old one, whose destructor
    // would then put earlier settings back over the new ones.
    std::unique_ptr<InterchangeTest::WriterScope> m_scope;

private slots:
    // QTest calls this before each test function and before each of its data rows, so no run
    // depends on settings left by the previous one.
    void init() { m_scope = std::make_unique<WriterScope>(2, 7); }
    void cleanup() { m_scope.reset(); }

    void pixelAspectRatios_data()
    {
        QTest::addColumn<Media::FrameFormat>("frameFormat");
        QTest::addColumn<QString>("name");
        QTest::newRow("1080") << format(1920, 1080, rate25()) << "square";
        QTest::newRow("720") << format(1280, 720, rate25()) << "square";
        // Narrower HD sizes have names of their own, chosen by width and height together: a width
        // of 1280 is square at 720 lines but not at 1080.
        QTest::newRow("960x720") << format(960, 720, rate25()) << "HD-(960x720)";
        QTest::newRow("1280x1080") << format(1280, 1080, rate25()) << "HD-(1280x1080)";
        QTest::newRow("1440x1080") << format(1440, 1080, rate25()) << "HD-(1440x1080)";
        QTest::newRow("pal") << format(720, 576, rate25()) << "PAL-601";
        QTest::newRow("pal 608") << format(720, 608, rate25()) << "PAL-601";
        // The size alone does not decide. 720x576 is PAL at 25 fps but square at 50, and 720x486
        // is NTSC at 30000/1001 but square at 25.
        QTest::newRow("576 at 50") << format(720, 576, Media::FrameRate(50, 1, false)) << "square";
        QTest::newRow("ntsc drop frame") << format(720, 486, rateNtsc(true)) << "NTSC-601";
        QTest::newRow("ntsc 480") << format(720, 480, rateNtsc(false)) << "NTSC-601";
        QTest::newRow("486 at 25") << format(720, 486, rate25()) << "square";
        // A format without a size still gets a usable name.
        QTest::newRow("no size") << Media::FrameFormat() << "square";
    }
    void pixelAspectRatios()
    {
        QFETCH(Media::FrameFormat, frameFormat);
        QFETCH(QString, name);
        QCOMPARE(XmemlBuilders::pixelAspectRatioName(frameFormat), name);
    }

    void rates_data()
    {
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<QString>("timebase");
        QTest::addColumn<QString>("ntsc");
        QTest::newRow("25") << rate25() << "25"
                            << "FALSE";
        // The timebase is the rate rounded to a whole number: 30000 / 1001 is about 29.97 and
        // gives 30. The ntsc value carries the difference, and the drop frame flag changes
        // neither.
        QTest::newRow("29.97 drop frame") << rateNtsc(true) << "30"
                                          << "TRUE";
        QTest::newRow("29.97 non-drop") << rateNtsc(false) << "30"
                                        << "TRUE";
        QTest::newRow("23.976") << Media::FrameRate(24000, 1001, false) << "24"
                                << "TRUE";
        QTest::newRow("50") << Media::FrameRate(50, 1, false) << "50"
                            << "FALSE";
        // A null rate still yields both children, as 0 and FALSE.
        QTest::newRow("null") << Media::FrameRate() << "0"
                              << "FALSE";
    }
    void rates()
    {
        QFETCH(Media::FrameRate, rate);
        QFETCH(QString, timebase);
        QFETCH(QString, ntsc);
        for (XmemlFlavour::Kind kind : {XmemlFlavour::Kind::Fcp5to7, XmemlFlavour::Kind::Premiere}) {
            QDomDocument doc;
            QDomElement root = doc.createElement(QStringLiteral("r"));
            doc.appendChild(root);
            // The 1x1 size is only filler, since the checks read nothing but the rate.
            const QDomElement element
                = XmemlBuilders(XmemlFlavour(kind)).createRateElement(doc, root, format(1, 1, rate));
            QCOMPARE(textAt(element, QStringLiteral("timebase")), timebase);
            QCOMPARE(textAt(element, QStringLiteral("ntsc")), ntsc);
            // Both flavours write the same values but in a different order, which a lookup by tag
            // would not notice. The order is therefore checked through the first child.
            QCOMPARE(childTags(element).first(),
                     kind == XmemlFlavour::Kind::Premiere ? QStringLiteral("timebase") : QStringLiteral("ntsc"));
        }
    }

    void clipItemIds_data()
    {
        QTest::addColumn<int>("clipIndex");
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<QString>("id");
        // Without a clip index the track index 3 is dropped as well, and the id ends in the blank
        // that follows the name.
        QTest::newRow("no clip index") << -1 << 3 << "Shot 1 ";
        QTest::newRow("no track index") << 2 << -1 << "Shot 1 c2";
        // 0 is a real index; only -1 in the rows above leaves a part out.
        QTest::newRow("both") << 0 << 0 << "Shot 1 c0 t0";
    }
    void clipItemIds()
    {
        QFETCH(int, clipIndex);
        QFETCH(int, trackIndex);
        QFETCH(QString, id);
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("r"));
        doc.appendChild(root);
        QCOMPARE(XmemlBuilders::createClipItemElement(doc, root, QStringLiteral("Shot 1"), clipIndex, trackIndex)
                     .attribute(QStringLiteral("id")),
                 id);
    }

    void colours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("fcp");
        QTest::addColumn<quint32>("premiere");
        QTest::newRow("red") << QColor(Qt::red) << QColor(255, 0, 0) << 4281740498u;
        // Known colours are mapped to fixed values instead of being copied: Qt's orange is 255,
        // 165, 0 and becomes 255, 127, 0.
        QTest::newRow("orange") << QColor("orange") << QColor(255, 127, 0) << 4280578025u;
        // The Premiere value for green is plain 0, without the 4278190080 that the two sums below
        // start from.
        QTest::newRow("green") << QColor(Qt::green) << QColor(48, 191, 72) << 0u;
        QTest::newRow("dark magenta") << QColor(Qt::darkMagenta) << QColor(127, 0, 255)
                                      << 4278190080u + 128u * 65536u + 128u;
        // An unknown colour passes through unchanged for FCP. For Premiere its parts are packed
        // with red lowest and blue highest: 3 * 65536 + 2 * 256 + 1 = 197121 is added to the base.
        QTest::newRow("other") << QColor(1, 2, 3) << QColor(1, 2, 3) << 4278190080u + 3u * 65536u + 2u * 256u + 1u;
    }
    void colours()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, fcp);
        QFETCH(quint32, premiere);
        // Only the unknown colour causes this warning. Announcing it for the other rows would fail
        // them, because it would not arrive.
        if (colour == QColor(1, 2, 3))
            QTest::ignoreMessage(QtWarningMsg, "convertToFCPColor: unknown color: \"#010203\"");
        QCOMPARE(XmemlBuilders::convertToFCPColor(colour), fcp);
        QCOMPARE(XmemlBuilders::convertToPremiereColor(colour), premiere);
    }

    void pathUrls_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("premiereStyle");
        QTest::addColumn<QString>("url");
        // An unescaped number sign would start a fragment and cut the path short, so it becomes
        // %23.
        QTest::newRow("blank and number sign") << "/mnt/a b#1.mov" << false << "file://localhost/mnt/a%20b%231.mov";
        QTest::newRow("premiere, blank and number sign")
            << "/mnt/a b#1.mov" << true << "file://localhost/mnt/a%20b%231.mov";
        // The accented letter is escaped as its two UTF-8 bytes, while a colon may stand unescaped
        // in a path.
        QTest::newRow("utf-8 and colon") << QString::fromUtf8("/mnt/caf\xC3\xA9:1.mxf") << false
                                         << "file://localhost/mnt/caf%C3%A9:1.mxf";
        // The percent sign must itself become %25, or a reader would take it for the start of an
        // escape. A bare question mark would begin a query.
        QTest::newRow("premiere, percent, query and utf-8")
            << QString::fromUtf8("/mnt/100% caf\xC3\xA9?[1].mov") << true
            << "file://localhost/mnt/100%25%20caf%C3%A9%3F%5B1%5D.mov";
        // A path without a leading slash is given one, as it would otherwise run into the host
        // name.
        QTest::newRow("relative path") << "a.mov" << false << "file://localhost/a.mov";
    }
    void pathUrls()
    {
        QFETCH(QString, path);
        QFETCH(bool, premiereStyle);
        QFETCH(QString, url);
        FCPClipData clip;
        clip.path = path;
        clip.premiereStyle = premiereStyle;
        const QString written = XmemlBuilders::pathUrl(clip);
        QCOMPARE(written, url);
        // A file URL of RFC 8089 that decodes back to the path.
        static const QRegularExpression fileUrl(
            QStringLiteral("^file://localhost(/([A-Za-z0-9._~!$&'()*+,;=:@-]|%[0-9A-F]{2})*)+$"));
        // The pattern accepts escapes with uppercase hex digits only, so %c3 would fail where %C3
        // passes.
        QVERIFY2(fileUrl.match(written).hasMatch(), qPrintable(written));
        const QUrl parsed(written, QUrl::StrictMode);
        QVERIFY(parsed.isValid());
        QCOMPARE(parsed.scheme(), QStringLiteral("file"));
        // The comparison adds the slash for a relative path, because pathUrl() adds it too.
        QCOMPARE(parsed.path(QUrl::FullyDecoded), path.startsWith('/') ? path : '/' + path);
    }

    void sequenceFormat()
    {
        FCPSequenceData sequence;
        sequence.clips = {masterClip(QStringLiteral("A"), 1, tc(1, 0, 0, 0), tc(1, 0, 1, 0)),
                          masterClip(QStringLiteral("B"), 2, tc(1, 0, 0, 0), tc(1, 0, 1, 0))};
        // The first clip's code now differs from the dvh1 of the second. That is no mismatch of
        // formats, and the first clip's code decides what is written.
        sequence.clips[0].fourcc = FourCC("dvpn");
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("r"));
        doc.appendChild(root);
        const XmemlBuilders builders{XmemlFlavour(XmemlFlavour::Kind::Fcp5to7)};
        QDomElement element = builders.createSequenceFormatElement(doc, root, sequence);
        // For FCP the code dvpn is written as dvc with a blank filling the fourth character. With
        // premiereStyle set on the sequence below, dvpn goes out unchanged although the builders
        // keep the FCP flavour.
        QCOMPARE(
            textAt(element, QStringLiteral("samplecharacteristics/codec/appspecificdata/data/qtcodec/codectypecode")),
            QStringLiteral("dvc "));
        // No line here sets this value: anamorphic is on by default in FCPClipData.
        QCOMPARE(textAt(element, QStringLiteral("samplecharacteristics/anamorphic")), QStringLiteral("TRUE"));
        sequence.premiereStyle = true;
        element = builders.createSequenceFormatElement(doc, root, sequence);
        QCOMPARE(
            textAt(element, QStringLiteral("samplecharacteristics/codec/appspecificdata/data/qtcodec/codectypecode")),
            QStringLiteral("dvpn"));
        // The value comes from the TopFieldFirst dominance that masterClip() sets.
        QCOMPARE(textAt(element, QStringLiteral("samplecharacteristics/fielddominance")), QStringLiteral("upper"));
        // An empty code leaves out the codec element instead of writing an empty one.
        sequence.clips[0].fourcc = FourCC();
        element = builders.createSequenceFormatElement(doc, root, sequence);
        QVERIFY(elementAt(element, QStringLiteral("samplecharacteristics/codec")).isNull());

        // B is now 1920x1080 while A is still 720x576. One format element cannot describe both, so
        // the builder logs two warnings and returns a null element.
        sequence.clips[1].frameFormat = format(1920, 1080, rate25());
        // The message continues after this text, so it is matched by a pattern tied only to its
        // beginning.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^clip \"B\" has different frame format")));
        QTest::ignoreMessage(QtWarningMsg,
                             "createSequenceFormatElement - mismatch of formats, skipping sequence format entry");
        QVERIFY(builders.createSequenceFormatElement(doc, root, sequence).isNull());
    }

    void clipDocuments_data()
    {
        QTest::addColumn<bool>("premiere");
        QTest::addColumn<bool>("premiereStyle");
        // Writer flavour and record style vary independently, so the rows show which of the two
        // decides a value.
        QTest::newRow("fcp") << false << false;
        QTest::newRow("fcp, premiere style") << false << true;
        QTest::newRow("premiere") << true << false;
        QTest::newRow("premiere, premiere style") << true << true;
    }
    void clipDocuments()
    {
        QFETCH(bool, premiere);
        QFETCH(bool, premiereStyle);
        std::unique_ptr<NLE::FCP::XmemlInterchangeFormat> writer;
        if (premiere)
            writer = std::make_unique<NLE::FCP::InterchangeFormatPremiere>();
        else
            writer = std::make_unique<NLE::FCP::InterchangeFormat5to7>();
        const QString schema = premiere ? premiereSchema : fcpSchema;

        // The media end lies 39 * 25 + 24 = 999 frames after the start, which makes 1000 frames
        // with the end frame counted.
        FCPClipData master = masterClip(QStringLiteral("Shot"), 5, tc(1, 0, 0, 0), tc(1, 0, 39, 24));
        master.premiereStyle = premiereStyle;
        master.reel = QStringLiteral("Tape 1");
        master.scene = QStringLiteral("12");
        master.masterComment2 = QStringLiteral("note");
        // The marker has a position but a null out point. It lies 10 seconds into the media, so it
        // is written as frame 10 * 25 = 250, counted from the media start and not from midnight.
        master.markers = {{tc(1, 0, 10, 0), Media::Timecode(), QColor(Qt::red), QStringLiteral("m"), QString()}};
        // The macro declares masterDoc and masterDocBytes in this scope and returns from the test
        // when a check reports problems, so the lines below see only a document that passed.
        INTERCHANGE_CHECKED(masterDoc, writer->clipDocument(master), schema);
        const QDomElement clip = masterDoc.documentElement().firstChildElement(QStringLiteral("clip"));
        QCOMPARE(masterDoc.doctype().name(), QStringLiteral("xmeml"));
        // Compared as raw bytes, since the parsed document does not keep the exact spelling and
        // line breaks of its opening.
        QVERIFY(masterDocBytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n"));
        // A master clip stands for its whole media: 1000 frames, not the one frame of empty in and out.
        QCOMPARE(textAt(clip, QStringLiteral("duration")), QStringLiteral("1000"));
        // The master has null in and out points, which are written as -1.
        QCOMPARE(textAt(clip, QStringLiteral("in")), QStringLiteral("-1"));
        QCOMPARE(textAt(clip, QStringLiteral("out")), QStringLiteral("-1"));
        QCOMPARE(textAt(clip, QStringLiteral("logginginfo/scene")), QStringLiteral("12"));
        QCOMPARE(textAt(clip, QStringLiteral("marker/in")), QStringLiteral("250"));
        // The missing marker end is written as -1, or repeats the start in Premiere style. That
        // style also leaves out the marker's colour.
        QCOMPARE(textAt(clip, QStringLiteral("marker/out")),
                 premiereStyle ? QStringLiteral("250") : QStringLiteral("-1"));
        QCOMPARE(elementAt(clip, QStringLiteral("marker/color")).isNull(), premiereStyle);
        // This attribute needs both conditions, the Premiere writer and a record in Premiere
        // style.
        QCOMPARE(clip.hasAttribute(QStringLiteral("explodedTracks")), premiere && premiereStyle);
        const QDomElement item = elementAt(clip, QStringLiteral("media/video/track/clipitem"));
        QCOMPARE(item.attribute(QStringLiteral("id")), QStringLiteral("Shot c1"));
        QCOMPARE(textAt(item, QStringLiteral("file/duration")), QStringLiteral("1000"));
        QCOMPARE(textAt(item, QStringLiteral("file/timecode/reel/name")), QStringLiteral("Tape 1"));
        QCOMPARE(allElements(masterDoc, QStringLiteral("file")).size(), 3); // one in full, one per audio track

        // The in point is frame 10 and the out point frame 39 * 25 + 19 = 994, so the range holds
        // 994 - 10 + 1 = 985 frames.
        FCPClipData sub = subClip(master, tc(1, 0, 0, 10), tc(1, 0, 39, 19), QStringLiteral("Take"));
        INTERCHANGE_CHECKED(subDoc, writer->clipDocument(sub), schema);
        const QDomElement subItem
            = elementAt(subDoc.documentElement(), QStringLiteral("clip/media/video/track/clipitem"));
        QCOMPARE(textAt(subDoc.documentElement(), QStringLiteral("clip/duration")), QStringLiteral("985"));
        if (premiereStyle) {
            QCOMPARE(textAt(subItem, QStringLiteral("pproSoftStartOffset")), QStringLiteral("10"));
            // Frames 995 to 999 follow the out point. These five frames are written as 4 here but
            // as 5 in the endoffset of the other style.
            QCOMPARE(textAt(subItem, QStringLiteral("pproSoftEndOffset")), QStringLiteral("4"));
        } else {
            QCOMPARE(textAt(subItem, QStringLiteral("subclipinfo/startoffset")), QStringLiteral("10"));
            // 10 + 985 + 5 frames: the whole media of 1000.
            QCOMPARE(textAt(subItem, QStringLiteral("subclipinfo/endoffset")), QStringLiteral("5"));
        }

        FCPClipData silent = master;
        // The channel mask and the track list are emptied together. The document then has no audio
        // element at all, not an empty one.
        silent.audioInfo.setChannelMask(0);
        silent.audioTracks.clear();
        INTERCHANGE_CHECKED(silentDoc, writer->clipDocument(silent), schema);
        QVERIFY(elementAt(silentDoc.documentElement(), QStringLiteral("clip/media/audio")).isNull());
    }

    void multiClipDocument()
    {
        FCPMultiClipData multiClip;
        multiClip.name = QStringLiteral("Multi");
        const FCPClipData a = masterClip(QStringLiteral("A"), 1, tc(1, 0, 0, 0), tc(1, 0, 1, 0));
        const FCPClipData b = masterClip(QStringLiteral("B"), 2, tc(1, 0, 0, 0), tc(1, 0, 1, 0));
        multiClip.angles = {a, b};
        NLE::FCP::InterchangeFormat5to7 writer;
        INTERCHANGE_CHECKED(doc, writer.multiClipDocument(multiClip), fcpSchema);
        // Items are numbered per clip name across the whole document. A therefore runs on from c1
        // to c6, around and through its nested angle, while B starts again at c1.
        QStringList ids;
        for (const QDomElement& item : allElements(doc, QStringLiteral("clipitem")))
            ids.append(item.attribute(QStringLiteral("id")));
        // The master's video first, then each angle's video and audio, then the master's audio.
        QCOMPARE(ids, (QStringList{"A c1", "A c2", "A c3", "A c4", "B c1", "B c2", "B c3", "A c5", "A c6"}));
        // A file element with children describes its media in full, and one without only refers to
        // it. The nine clip items use two media files, so two full descriptions are expected.
        int fullFiles = 0;
        for (const QDomElement& file : allElements(doc, QStringLiteral("file")))
            fullFiles += file.hasChildNodes() ? 1 : 0;
        QCOMPARE(fullFiles, 2);
        // The outer clip takes its id from the first angle and not from the multiclip's name.
        QCOMPARE(doc.documentElement().firstChildElement(QStringLiteral("clip")).attribute(QStringLiteral("id")),
                 QStringLiteral("A"));
        QCOMPARE(allElements(doc, QStringLiteral("angle"))
                     .at(1)
                     .firstChildElement(QStringLiteral("clip"))
                     .attribute(QStringLiteral("id")),
                 QStringLiteral("B1"));
    }

    // An entry without times writes nothing and leaves no gap: the document is the same as without it.
    void sequenceDocument_data()
    {
        QTest::addColumn<bool>("premiere");
        QTest::addColumn<bool>("untimedFirst");
        QTest::newRow("fcp") << false << false;
        QTest::newRow("premiere") << true << false;
        QTest::newRow("fcp, first entry without times") << false << true;
        QTest::newRow("premiere, first entry without times") << true << true;
    }
    void sequenceDocument()
    {
        QFETCH(bool, premiere);
        QFETCH(bool, untimedFirst);
        std::unique_ptr<NLE::FCP::XmemlInterchangeFormat> writer;
        if (premiere)
            writer = std::make_unique<NLE::FCP::InterchangeFormatPremiere>();
        else
            writer = std::make_unique<NLE::FCP::InterchangeFormat5to7>();
        FCPSequenceData sequence;
        sequence.name = QStringLiteral("Cut");
        // Without clips the writer returns empty bytes and no document, so there is nothing to
        // validate here.
        QVERIFY(writer->sequenceDocument(sequence).isEmpty());

        // The media has 250 frames, and the range from second 2 to second 3, frame 24 covers
        // frames 50 to 99, which is 50 frames.
        FCPClipData first = subClip(masterClip(QStringLiteral("A"), 1, tc(1, 0, 0, 0), tc(1, 0, 9, 24)), tc(1, 0, 2, 0),
                                    tc(1, 0, 3, 24));
        first.path = QStringLiteral("/mnt/media/A.mxf");
        FCPClipData second = subClip(masterClip(QStringLiteral("B"), 2, tc(2, 0, 0, 0), tc(2, 0, 9, 24)),
                                     tc(2, 0, 0, 0), tc(2, 0, 0, 24));
        // audioTracks still holds the two entries from masterClip(), so B's single audio item
        // below follows from the channel count.
        second.audioInfo.setChannelCount(1);
        second.path.clear();
        sequence.clips = {first, second};
        if (untimedFirst) {
            FCPClipData untimed = masterClip(QStringLiteral("U"), 9, tc(3, 0, 0, 0), tc(3, 0, 9, 24));
            // Without a media end even a master has no times. Placed first, it would shift the
            // indexes and start positions of both real clips if it were counted.
            untimed.mediaEnd = Media::Timecode();
            sequence.clips.prepend(untimed);
        }
        sequence.markers = {{tc(0, 0, 1, 0), Media::Timecode(), QColor(Qt::blue), QStringLiteral("cue"), QString()}};
        INTERCHANGE_CHECKED(doc, writer->sequenceDocument(sequence), premiere ? premiereSchema : fcpSchema);
        const QDomElement element = doc.documentElement().firstChildElement(QStringLiteral("sequence"));
        // The sum of both ranges, 50 + 25 frames. The unused parts of the media do not count.
        QCOMPARE(textAt(element, QStringLiteral("duration")), QStringLiteral("75"));
        const QList<QDomElement> items = allElements(doc, QStringLiteral("clipitem"));
        // One video item for each timed clip, two audio items for A and one for B.
        QCOMPARE(items.size(), 2 + 2 + 1);
        QCOMPARE(textAt(items[0], QStringLiteral("duration")), QStringLiteral("250"));
        QCOMPARE(textAt(items[0], QStringLiteral("in")), QStringLiteral("50"));
        // The out value is one past the last used frame, 99, so out minus in gives the length of
        // 50. The end on the timeline works the same way, which is why B can start at 50.
        QCOMPARE(textAt(items[0], QStringLiteral("out")), QStringLiteral("100"));
        QCOMPARE(textAt(items[0], QStringLiteral("start")), QStringLiteral("0"));
        QCOMPARE(textAt(items[0], QStringLiteral("end")), QStringLiteral("50"));
        QCOMPARE(textAt(items[1], QStringLiteral("start")), QStringLiteral("50"));
        // The file keeps the media's own name; a record without a path falls back to ".mov".
        QCOMPARE(textAt(items[0], QStringLiteral("file/name")), QStringLiteral("A.mxf"));
        QCOMPARE(textAt(items[1], QStringLiteral("file/name")), QStringLiteral("B.mov"));
        const QList<QDomElement> tracks = allElements(doc, QStringLiteral("track"));
        QCOMPARE(tracks.size(), 3);
        QStringList audioIds;
        // Track 0 holds the video. The audio ids count clips from 0 and tracks from 1, and B has
        // no item on the second audio track.
        for (int t = 1; t < 3; ++t)
            for (QDomElement item = tracks[t].firstChildElement(QStringLiteral("clipitem")); !item.isNull();
                 item = item.nextSiblingElement(QStringLiteral("clipitem")))
                audioIds.append(item.attribute(QStringLiteral("id")));
        QCOMPARE(audioIds, (QStringList{"A c0 t1", "B c1 t1", "A c0 t2"}));
        // Markers of a sequence count from the start of the timeline, so one second is frame 25.
        QCOMPARE(textAt(element, QStringLiteral("marker/in")), QStringLiteral("25"));
    }

    void multiClipSequenceDocument()
    {
        NLE::FCP::InterchangeFormatPremiere writer;
        FCPMultiClipSequenceData sequence;
        sequence.name = QStringLiteral("Group");
        QVERIFY(writer.multiClipSequenceDocument(sequence).isEmpty());
        // X comes first in the list but has the higher id, so that order by list and order by id
        // can be told apart. Both angles last 50 frames with the end frame counted.
        auto multi = [](int base) {
            FCPMultiClipData m;
            m.name = QStringLiteral("M%1").arg(base);
            m.angles = {masterClip(QStringLiteral("X%1").arg(base), base + 1, tc(1, 0, 0, 0), tc(1, 0, 1, 24)),
                        masterClip(QStringLiteral("Y%1").arg(base), base, tc(1, 0, 0, 0), tc(1, 0, 1, 24))};
            return m;
        };
        sequence.multiClips = {multi(10), FCPMultiClipData(), multi(20)};
        sequence.premiereStyle = true;
        // Both messages come up while the document is written, because the empty multiclip in the
        // middle upsets the record's duration() as well as its flatten().
        QTest::ignoreMessage(QtDebugMsg, "FCPMultiClipSequenceData::duration() - empty clip in sequence");
        QTest::ignoreMessage(QtDebugMsg, "FCPMultiClipSequenceData::flatten() - empty clip in sequence");
        INTERCHANGE_CHECKED(doc, writer.multiClipSequenceDocument(sequence), premiereSchema);
        const QDomElement element = doc.documentElement().firstChildElement(QStringLiteral("sequence"));
        QVERIFY(element.hasAttribute(QStringLiteral("MZ.Sequence.EditingModeGUID")));
        // The null duration of the record is written as 0, although the two complete multiclips
        // are still placed on the track.
        QCOMPARE(textAt(element, QStringLiteral("duration")), QStringLiteral("0"));
        const QDomElement track = elementAt(element, QStringLiteral("media/video/track"));
        const QDomElement first = track.firstChildElement(QStringLiteral("clipitem"));
        const QDomElement third = first.nextSiblingElement(QStringLiteral("clipitem"));
        // The empty multiclip writes no item but still uses up index 1, so X20 is c2. It takes no
        // time on the track either, and X20 starts at 50, directly after X10.
        QCOMPARE(third.attribute(QStringLiteral("id")), QStringLiteral("X20 c2 t0"));
        QCOMPARE(textAt(third, QStringLiteral("start")), QStringLiteral("50"));
        // An item that holds a multiclip has no in point of its own.
        QVERIFY(elementAt(first, QStringLiteral("in")).isNull());
        QVERIFY(!elementAt(first, QStringLiteral("file")).hasChildNodes());
        // Angles by clip id: the later id 11 shows X10, the active one, second.
        const QDomElement multiClip = first.firstChildElement(QStringLiteral("multiclip"));
        QCOMPARE(multiClip.attribute(QStringLiteral("id")), QStringLiteral("multiclip0"));
        const QDomElement firstAngle = multiClip.firstChildElement(QStringLiteral("angle"));
        QCOMPARE(firstAngle.firstChildElement(QStringLiteral("clip")).attribute(QStringLiteral("id")),
                 QStringLiteral("Y101"));
        QVERIFY(firstAngle.firstChildElement(QStringLiteral("activevideoangle")).isNull());
        QVERIFY(!firstAngle.nextSiblingElement(QStringLiteral("angle"))
                     .firstChildElement(QStringLiteral("activevideoangle"))
                     .isNull());

        FCPMultiClipSequenceData emptyFirst;
        // An empty multiclip in first place has a stronger effect than one in the middle: the
        // sequence ends after its name, even though a complete multiclip follows.
        emptyFirst.multiClips = {FCPMultiClipData(), multi(10)};
        QTest::ignoreMessage(QtWarningMsg, "createXMLSequenceData - empty clip in sequence");
        INTERCHANGE_CHECKED(bare, writer.multiClipSequenceDocument(emptyFirst), premiereSchema);
        QCOMPARE(childTags(bare.documentElement().firstChildElement(QStringLiteral("sequence"))),
                 QStringList{QStringLiteral("name")});
    }

    void projectDocument()
    {
        NLE::FCP::InterchangeFormat5to7 writer;
        FCPFolderData empty;
        empty.name = QStringLiteral("Empty");
        INTERCHANGE_CHECKED(emptyDoc, writer.projectDocument(empty), fcpSchema);
        // A folder with no items and no bins gets no children element.
        QCOMPARE(childTags(emptyDoc.documentElement().firstChildElement(QStringLiteral("project"))),
                 QStringList{QStringLiteral("name")});

        FCPFolderData folder;
        folder.name = QStringLiteral("Project");
        FCPFolderItemData clipItem;
        clipItem.clip = masterClip(QStringLiteral("A"), 1, tc(1, 0, 0, 0), tc(1, 0, 1, 0));
        FCPFolderItemData sequenceItem;
        sequenceItem.sequence.name = QStringLiteral("Seq");
        // The range is taken from the same clip that clipItem holds, so the project refers to one
        // media file from several places.
        sequenceItem.sequence.clips = {subClip(clipItem.clip, tc(1, 0, 0, 5), tc(1, 0, 0, 9))};
        sequenceItem.clip = clipItem.clip; // a sequence wins over a clip
        FCPFolderItemData emptySequence;
        emptySequence.sequence.name = QStringLiteral("Nothing");
        FCPFolderItemData multiOnly;
        multiOnly.multiClip.angles = {clipItem.clip};
        FCPFolderData bin;
        bin.name = QStringLiteral("Bin");
        folder.items = {clipItem, sequenceItem, emptySequence, multiOnly};
        folder.folders = {bin};
        QTest::ignoreMessage(QtWarningMsg, "createXMLSequenceData - sequence is empty");
        INTERCHANGE_CHECKED(doc, writer.projectDocument(folder), fcpSchema);
        const QDomElement children = elementAt(doc.documentElement(), QStringLiteral("project/children"));
        // Bins are written before the items. The four items leave three elements, one clip and two
        // sequences.
        QCOMPARE(childTags(children), (QStringList{"bin", "clip", "sequence", "sequence"}));
        // An empty bin is written like an empty project, with nothing but its name.
        QCOMPARE(childTags(children.firstChildElement(QStringLiteral("bin"))), QStringList{QStringLiteral("name")});
    }
};

// As the test class is declared in this source file, moc's output is included after it.
RIZIVE_TEST(XmemlDocumentsTest)
#include "XmemlDocumentsTest.moc"
