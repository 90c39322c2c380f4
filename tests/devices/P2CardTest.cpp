/*
 * Checks how a P2 card folder is recognised, listed, read for metadata, joined with a second card
 * and saved. The tests build a card structure from a folder, either a stored card tree or a
 * temporary one written by the helpers, then compare its assets with short texts made by
 * describeAssets. Clip metadata, titles and notices are asked for by the path of the picture file.
 * Several tests list the same card object more than once, because what it remembers between calls
 * is part of what they check. The last tests go through a device monitor, where two cards that
 * hold one recording have to find each other.
 */
#include "devices/cards/common/CardValues.h"
#include "devices/cards/p2/P2SpannedStructure.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/LinuxDevicesMonitor.h"
#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"
#include "devices/xml/DeviceXML.h"
#include "media/time/Timecode.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"
#include "tests/devices/CardWarnings.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QJsonDocument>
#include <QtCore/QLatin1Char>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QSize>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtTest/QTest>

#include <future>

namespace {

// An asset as text: "clip A.MXF+a00+a01" for a clip piece (picture, then its audio channels by file
// name), pieces of a spanned clip joined by " | ", "file NAME" for a single file.
QString describeAsset(const StructureAssetPtr& asset)
{
    // The spanned case comes first and calls this function again for each piece. The pieces are
    // not sorted, so the text shows the order in which the card joined them, and a recording of
    // three pieces contains two " | " separators. Several tests count those separators.
    if (auto* spanned = dynamic_cast<SpannedClipStructureAsset*>(asset.data())) {
        QStringList parts;
        for (const StructureAssetPtr& part : spanned->parts())
            parts << describeAsset(part);
        return parts.join(QStringLiteral(" | "));
    }
    // The related files are added in the order the asset gives them. A clip whose sound files come
    // out in another order therefore gives a different text and fails the comparison.
    if (auto* clip = dynamic_cast<SingleClipStructureAsset*>(asset.data())) {
        QString text = QStringLiteral("clip ") + clip->location().fileInfo().fileName();
        for (const StructureLocation& audio : clip->relatedLocations())
            text += QLatin1Char('+') + audio.fileInfo().fileName();
        return text;
    }
    // What is neither a spanned nor a single clip is named by its first location, so such an asset
    // must have at least one.
    return QStringLiteral("file ") + asset->locations().constFirst().fileInfo().fileName();
}

// Sorting makes the result independent of the order in which the card lists its assets. Duplicates
// stay in the list, so a recording listed twice still fails a comparison. Every text that starts
// with "clip" sorts before those that start with "file".
QStringList describeAssets(const QList<StructureAssetPtr>& assets)
{
    QStringList texts;
    for (const StructureAssetPtr& asset : assets)
        texts << describeAsset(asset);
    texts.sort();
    return texts;
}

// Asks the P2 type directly instead of running detection over all types, so these tests do not
// depend on which type detection would choose. The folder is the shared card tree itself, so a
// test that changes files must work on a copy from copyP2Card.
StructurePtr p2Card(const QString& card)
{
    return StructurePtr(P2DeviceType::instance()->createStructure(QDir(CardTrees::path(card))));
}

// Returns the first line of what ffprobe prints for one entry, since an entry can match several
// streams and print a line for each. If the program cannot be started the result is empty, and the
// comparison that uses it then fails.
QString ffprobe(const QString& file, const QString& entry)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"), entry,
                 QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1"), file});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// A one-clip card whose clip XML is the given text.
QString writeClipCard(const Testing::TemporaryFolder& folder, const QByteArray& xml)
{
    const QString root = folder.filePath(QStringLiteral("card"));
    // Only the picture and clip XML folders are made. A test that needs sound files has to add
    // CONTENTS/AUDIO itself.
    QDir().mkpath(root + "/CONTENTS/VIDEO");
    QDir().mkpath(root + "/CONTENTS/CLIP");
    // The temporary QFile creates the file and closes it at the end of the statement, which leaves
    // an empty picture file. The name and presence of the picture are enough for these tests.
    QFile(root + "/CONTENTS/VIDEO/0001XX.MXF").open(QIODevice::WriteOnly);
    QFile file(root + "/CONTENTS/CLIP/0001XX.XML");
    // The file is created even when the given text is empty, so a test for a missing XML has to
    // delete it afterwards.
    file.open(QIODevice::WriteOnly);
    file.write(xml);
    return root;
}

// A copy of a card tree that a test may change.
QString copyP2Card(const Testing::TemporaryFolder& folder, const QString& card)
{
    // The target must not exist yet: cp would otherwise put the tree inside the existing folder
    // and the returned path would be one level too high.
    const QString copy = folder.filePath(card);
    // The call blocks until cp ends. Any result other than 0, which includes a program that cannot
    // be started, gives an empty path that the caller has to check.
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), CardTrees::path(card), copy}) == 0
        ? copy
        : QString();
}

// The essence text goes after the video entry inside EssenceList, and the content text goes
// directly under ClipContent before that list. The video is always class 100 at 50i, which is 25
// frames per second, and expected frame counts rest on that rate.
QByteArray clipXml(const QByteArray& essence, const QByteArray& content = {})
{
    return "<P2Main><ClipContent><ClipName>0001XX</ClipName><GlobalClipID>G1</GlobalClipID>" + content
        + "<EssenceList><Video><Codec Class=\"100\">AVC-I_1080/50i</Codec><FrameRate>50i</FrameRate></Video>" + essence
        + "</EssenceList></ClipContent></P2Main>";
}

} // namespace

// The class has no members, so each test builds its own card and starts with nothing remembered
// from another test. A slot with a matching _data slot runs once for each of its rows.
class P2CardTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot first and skips the other tests when it fails, so a missing card
    // folder is reported once with its reason and not as a failure in every test.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    void detection()
    {
        QCOMPARE(detectStructure(QDir(CardTrees::path("p2")))->typeName(), QStringLiteral("P2Structure"));
        Testing::TemporaryFolder folder;
        // A clip XML folder alone does not make a P2 card: the type returns a null structure when
        // there is no picture folder beside it.
        QDir().mkpath(folder.filePath("CONTENTS/CLIP"));
        QVERIFY(!P2DeviceType::instance()->createStructure(QDir(folder.path())));
    }

    // Each recording once: a clip with its audio files, three pieces in recording order, and a clip
    // whose XML names more audio files than the card holds with those it holds.
    void listing()
    {
        const StructurePtr card = p2Card("p2");
        // The XML and BMP files appear as files of their own next to the clips, while picture and
        // sound files appear only inside a clip. Card assets are therefore more than recordings:
        // here there are four clip entries for eleven or more files.
        QCOMPARE(describeAssets(card->assets()),
                 (QStringList{"clip 0001AB.MXF+0001AB00.MXF+0001AB01.MXF+0001AB02.MXF+0001AB03.MXF",
                              "clip 0002AB.MXF+0002AB00.MXF+0002AB01.MXF | clip 0003AB.MXF+0003AB00.MXF+0003AB01.MXF | "
                              "clip 0004AB.MXF+0004AB00.MXF+0004AB01.MXF",
                              "clip 0005AB.MXF+0005AB00.MXF+0005AB01.MXF", "file 0001AB.BMP", "file 0001AB.XML",
                              "file 0002AB.XML", "file 0003AB.XML", "file 0004AB.XML", "file 0005AB.BMP",
                              "file 0005AB.XML"}));
        // Whichever piece file is walked gives the same recording.
        const QString root = CardTrees::path("p2");
        // The cast is valid because the P2 type created this structure. It is needed for
        // clipForLocation, which the tests call only on a P2Structure.
        auto* p2 = static_cast<P2Structure*>(card.data());
        // Starts from a sound file of the last piece. Two separators mean that all three pieces
        // were found by walking back from the end.
        const StructureAssetPtr fromLast
            = p2->assetForLocation(StructureLocation(card, root + "/CONTENTS/AUDIO/0004AB01.MXF"));
        QCOMPARE(describeAsset(fromLast).count(QStringLiteral(" | ")), 2);
        // A sound file leads to its clip by name, 0001AB03.MXF to 0001AB. The clip XML below leads
        // to no valid clip, which agrees with the listing, where it is a file of its own.
        QCOMPARE(p2->clipForLocation(StructureLocation(card, root + "/CONTENTS/AUDIO/0001AB03.MXF")).name,
                 QStringLiteral("0001AB"));
        QVERIFY(!p2->clipForLocation(StructureLocation(card, root + "/CONTENTS/CLIP/0001AB.XML")).isValid());
    }

    // The reader's values equal ffprobe's on the card's own files.
    void metadataMatchesProbe()
    {
        const StructurePtr card = p2Card("p2");
        const QString root = CardTrees::path("p2");
        const QString picture = root + "/CONTENTS/VIDEO/0001AB.MXF";
        const QString audio = root + "/CONTENTS/AUDIO/0001AB02.MXF";
        const Media::FileMetadata metadata = card->clipMetaData(picture);

        // The probed rate is a fraction in text form, and it is parsed here because the start and
        // the duration below are both counted in frames at this rate.
        const Media::FrameRate rate = Media::FrameRate::fromRationalString(ffprobe(picture, "stream=r_frame_rate"));
        QCOMPARE(metadata.frameRate().toRationalString(), rate.toRationalString());
        // The card gives the start as a number of frames and ffprobe gives it as timecode text.
        // The text is converted with the same rate before the two are compared.
        QCOMPARE(qint64(metadata.start()),
                 Media::Timecode::fromSimpleString(ffprobe(picture, "format_tags=timecode"), rate).toFrameCount());
        // ffprobe reports seconds, so they are multiplied by the rate: 10 seconds at 25 frames per
        // second would be 250 frames. Rounding is needed because the product of two doubles can
        // fall just below the whole number.
        QCOMPARE(metadata.duration(), qRound(ffprobe(picture, "stream=duration").toDouble() * rate.toDouble()));
        QCOMPARE(metadata.audioStreams().size(), 4);
        const Media::AudioStreamInfo third = metadata.audioStreams().at(2);
        QCOMPARE(third.frequency(), ffprobe(audio, "stream=sample_rate").toInt());
        // The origin holds the sound file together with the channel's index in the clip. The file
        // has a single channel, yet the index is 2 because this is the clip's third stream.
        QCOMPARE(third.origin(), Media::StreamOrigin(QUrl::fromLocalFile(audio), 2));
        QCOMPARE(third.channelCount(), 1);
        QCOMPARE(third.audioEncoding().internalName(),
                 ffprobe(audio, "stream=codec_name") == "pcm_s24le" ? QStringLiteral("pcm24le")
                                                                    : QStringLiteral("pcm16le"));

        QCOMPARE(metadata.videoStreams().size(), 1);
        QCOMPARE(metadata.videoStreams().constFirst().encoding().internalName(), QStringLiteral("avc100 1080p"));
        QCOMPARE(metadata.text(Media::FileMetadata::ClipName), QStringLiteral("Harbour at dawn"));
        QCOMPARE(card->clipTitle(picture), QStringLiteral("Harbour at dawn"));
        QCOMPARE(metadata.thumbnail().size(), QSize(80, 45));
        QCOMPARE(metadata.creationTime(), QDateTime(QDate(2026, 3, 1), QTime(9, 20, 30), Qt::UTC));
        QCOMPARE(card->deviceInfo().model, QStringLiteral("AJ-PX270"));
    }

    // Fewer audio files than channels: the rest point at the picture file; a thumbnail that does not
    // decode stays null; a user name equal to the global id gives the clip name.
    void metadataEdges()
    {
        const StructurePtr card = p2Card("p2");
        const QString picture = CardTrees::path("p2") + "/CONTENTS/VIDEO/0005AB.MXF";
        // The expected message has to be registered before the call that logs it. Qt Test also
        // fails the test if the message never comes, so this line checks the warning as well as
        // hiding it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("thumbnail does not decode"));
        const Media::FileMetadata metadata = card->clipMetaData(picture);
        // The clip has two sound files on the card, but the number of streams follows the four
        // channels in its XML. The index in the origin keeps counting, so the fourth stream is
        // channel 3 of the picture file.
        QCOMPARE(metadata.audioStreams().size(), 4);
        QCOMPARE(metadata.audioStreams().at(3).origin(), Media::StreamOrigin(QUrl::fromLocalFile(picture), 3));
        QVERIFY(metadata.thumbnail().isNull());
        QCOMPARE(metadata.text(Media::FileMetadata::ClipName), QStringLiteral("0005AB"));
        QCOMPARE(card->clipTitle(picture), QStringLiteral("0005AB"));

        QTest::ignoreMessage(QtWarningMsg, "P2Structure: didn't find clips dir");
        // Metadata is looked up by picture path only. The path of a sound file gives an empty
        // result and the warning expected above, even though the file belongs to a clip.
        QVERIFY(!card->clipMetaData(CardTrees::path("p2") + "/CONTENTS/AUDIO/0005AB00.MXF").hasStreams());
    }

    // Each row gives the codec text, the codec class and the frame rate as a clip XML writes them,
    // and the encoding name they must lead to. An empty expected name means that the combination
    // is not known.
    void encodingTable_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("codecClass");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dv25 411") << "DV25_411"
                                  << ""
                                  << "59.94i"
                                  << "dv25 ntsc";
        QTest::newRow("dv25 420") << "DV25_420"
                                  << ""
                                  << "50i"
                                  << "dv25 pal consumer";
        // For DV50 the codec text is the same in both rows, so the rate alone chooses between pal
        // at 50i and ntsc at 59.94i.
        QTest::newRow("dv50 at 50i") << "DV50_422"
                                     << ""
                                     << "50i"
                                     << "dv50 pal";
        QTest::newRow("dv50 at 59.94i") << "DV50_422"
                                        << ""
                                        << "59.94i"
                                        << "dv50 ntsc";
        // For DV100 the codec text carries the picture height and the rate as well, and the result
        // names the system, the height and the scan type.
        QTest::newRow("dv100 1080/59.94i") << "DV100_1080/59.94i"
                                           << ""
                                           << "59.94i"
                                           << "dv100 ntsc 1080i";
        QTest::newRow("dv100 1080/50i") << "DV100_1080/50i"
                                        << ""
                                        << "50i"
                                        << "dv100 pal 1080i";
        QTest::newRow("dv100 720/59.94p") << "DV100_720/59.94p"
                                          << ""
                                          << "59.94p"
                                          << "dv100 ntsc 720p";
        QTest::newRow("dv100 720/50p") << "DV100_720/50p"
                                       << ""
                                       << "50p"
                                       << "dv100 pal 720p";
        QTest::newRow("avc50 720") << "AVC-I_720/50p"
                                   << "50"
                                   << "50p"
                                   << "avc50 720p";
        QTest::newRow("avc50 progressive") << "AVC-I_1080/25p"
                                           << "50"
                                           << "25p"
                                           << "avc50 1080p";
        // A rate without a closing letter counts as progressive: 23.98 gives 1080p, just as 25p
        // does in the row above.
        QTest::newRow("avc50 23.98") << "AVC-I_1080"
                                     << "50"
                                     << "23.98"
                                     << "avc50 1080p";
        QTest::newRow("avc50 interlaced") << "AVC-I_1080/50i"
                                          << "50"
                                          << "50i"
                                          << "avc50 1080i";
        QTest::newRow("avc100 720") << "AVC-I_720/59.94p"
                                    << "100"
                                    << "59.94p"
                                    << "avc100 720p";
        // The codec text says 50i while the rate says 25p, and the rate decides, so the result is
        // 1080p. The next row has the same codec text and class with a rate of 50i and gives
        // 1080i.
        QTest::newRow("avc100 progressive") << "AVC-I_1080/50i"
                                            << "100"
                                            << "25p"
                                            << "avc100 1080p";
        QTest::newRow("avc100 interlaced") << "AVC-I_1080/50i"
                                           << "100"
                                           << "50i"
                                           << "avc100 1080i";
        // The AVC-I rows with a name use class 50 or 100. Class 200 gives no name, and it does not
        // fall back to a neighbouring class.
        QTest::newRow("other class") << "AVC-I_1080/50i"
                                     << "200"
                                     << "50i"
                                     << "";
        QTest::newRow("letter case counts") << "dv25_411"
                                            << ""
                                            << "50i"
                                            << "";
    }

    void encodingTable()
    {
        QFETCH(QString, codec);
        QFETCH(QString, codecClass);
        QFETCH(QString, rate);
        QFETCH(QString, expected);
        QCOMPARE(p2EncodingName(codec, codecClass, rate, DeviceXML::frameRate(rate, true)), expected);
        // Each name in the table must also be one that CardValues can look up, and the encoding it
        // returns must carry the same name. Rows that expect no name have nothing to look up.
        if (!expected.isEmpty())
            QCOMPARE(CardValues::encodingNamed(expected).internalName(), expected);
    }

    // Hostile clip XML gives partial answers with warnings; nothing is sized from a number in it.
    void hostileClipXml_data()
    {
        // In the expected values -1 stands for a duration or start that is not set, and 0 for a
        // sampling rate that was refused. An empty warning means that none is expected.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("sampling");
        QTest::addColumn<QString>("warning");
        const QByteArray audio = "<Audio><SamplingRate>48000</SamplingRate><BitsPerSample>16</BitsPerSample></Audio>";
        // The number is far beyond the range of a 32-bit int. The duration stays unset, and the
        // sound channel from the same XML is still read.
        QTest::newRow("absurd duration") << clipXml(audio, "<Duration>99999999999999</Duration>") << -1 << -1 << 1
                                         << 48000 << "out-of-range Duration";
        QTest::newRow("negative duration")
            << clipXml(audio, "<Duration>-5</Duration>") << -1 << -1 << 1 << 48000 << "out-of-range Duration";
        // 2000000000 still fits a 32-bit int, so this row needs a check of the value's range and
        // not only of its conversion. The channel is kept with a rate of 0.
        QTest::newRow("absurd sampling rate")
            << clipXml("<Audio><SamplingRate>2000000000</SamplingRate><BitsPerSample>16</BitsPerSample></Audio>") << -1
            << -1 << 1 << 0 << "out-of-range SamplingRate";
        QTest::newRow("timecode digits out of range") << clipXml(audio, "<StartTimecode>99:99:99:99</StartTimecode>")
                                                      << -1 << -1 << 1 << 48000 << "unreadable timecode";
        QTest::newRow("timecode of many digits")
            << clipXml(audio, "<StartTimecode>1234567890123:00:00:00</StartTimecode>") << -1 << -1 << 1 << 48000
            << "unreadable timecode";
        // With 5000 audio entries no sound stream is made at all, so the list is not merely
        // shortened. The sampling value in this row is never compared because there is no stream
        // to ask.
        QTest::newRow("thousands of channels")
            << clipXml(audio.repeated(5000)) << -1 << -1 << 0 << 0 << "out-of-range audio channel count";
        // One hour at 25 frames per second is 3600 times 25, or 90000 frames. This row shows that
        // sound values pass through the same checks unchanged.
        QTest::newRow("good values") << clipXml(audio,
                                                "<Duration>250</Duration><StartTimecode>01:00:00:00</StartTimecode>")
                                     << 250 << 90000 << 1 << 48000 << "";
    }

    void hostileClipXml()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, duration);
        QFETCH(int, start);
        QFETCH(int, channels);
        QFETCH(int, sampling);
        QFETCH(QString, warning);
        Testing::TemporaryFolder folder;
        const QString root = writeClipCard(folder, xml);
        const StructurePtr card(P2DeviceType::instance()->createStructure(QDir(root)));
        // The message is registered only for rows that expect one, since an expected message that
        // never comes fails the test. Escaping makes the row's text match literally.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        const Media::FileMetadata metadata = card->clipMetaData(root + "/CONTENTS/VIDEO/0001XX.MXF");
        QCOMPARE(metadata.duration(), duration);
        QCOMPARE(metadata.start(), start);
        // The card written for this test has no sound folder, so the channel count comes from the
        // XML alone.
        QCOMPARE(metadata.audioStreams().size(), channels);
        // The first stream may be read only when there is one, because constFirst on an empty list
        // is not allowed.
        if (channels > 0)
            QCOMPARE(metadata.audioStreams().constFirst().frequency(), sampling);
        // The picture stream must be there in every row: a refused value costs only itself and not
        // the rest of the metadata.
        QCOMPARE(metadata.videoStreams().size(), 1);
    }

    // Rings end, a self-reference is one piece, a missing neighbour cuts the recording, and the later
    // of two files declaring one name wins. Every piece is a clip: the one whose XML is missing without
    // its metadata, the one after it as a recording of its own.
    void faultyRelations()
    {
        const StructurePtr card = p2Card("p2-faults");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already have a ClipName mapping"));
        const QStringList assets = describeAssets(card->assets());
        // In a ring each piece has another before it, so neither is the natural first one. Both
        // orders are accepted, and the count below makes sure that the ring is listed once and not
        // once for each starting piece.
        QVERIFY2(assets.contains("clip 0010RG.MXF+0010RG00.MXF | clip 0011RG.MXF+0011RG00.MXF")
                     || assets.contains("clip 0011RG.MXF+0011RG00.MXF | clip 0010RG.MXF+0010RG00.MXF"),
                 qPrintable(assets.join('\n')));
        QCOMPARE(assets.filter("0010RG.MXF").size(), 1);
        QVERIFY(assets.contains("clip 0020SF.MXF+0020SF00.MXF"));
        // The middle piece's XML is missing: the recording ends before it.
        QVERIFY(assets.contains("clip 0030MS.MXF+0030MS00.MXF+0030MS01.MXF"));
        // The piece without XML still finds its two sound files, so they must have been matched
        // without the XML's help.
        QVERIFY2(assets.contains("clip 0031MS.MXF+0031MS00.MXF+0031MS01.MXF"), qPrintable(assets.join('\n')));
        QVERIFY(assets.contains("clip 0032MS.MXF+0032MS00.MXF+0032MS01.MXF"));
        // The first filter keeps the texts that contain a picture of this recording and the second
        // keeps single files among them. An empty result means that no picture fell out of its
        // clip.
        QVERIFY(assets.filter("MS.MXF").filter("file ").isEmpty());
        const QString root = CardTrees::path("p2-faults");
        QVERIFY2(card->clipNotice(root + "/CONTENTS/VIDEO/0031MS.MXF")
                     .contains("CONTENTS/CLIP/0031MS.XML, was not read: it is missing"),
                 qPrintable(card->clipNotice(root + "/CONTENTS/VIDEO/0031MS.MXF")));
        QVERIFY(card->clipNotice(root + "/CONTENTS/VIDEO/0032MS.MXF").isEmpty());

        auto* p2 = static_cast<P2Structure*>(card.data());
        // The name and the global id point to different clips here, and the answer is the clip
        // that fits the id.
        QCOMPARE(p2->getClip("0040DU", "G-0041DU").name, QStringLiteral("0041DU"));
        // A clip name that contains path steps is refused with a warning, and the facts come back
        // marked as not read.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bad video name"));
        QVERIFY(!p2->clipFacts(P2ClipRef("../../p2/CONTENTS/CLIP/0001AB", CardTrees::path("p2-faults"), card)).read);

        QTest::ignoreMessage(QtWarningMsg, "P2Structure: didn't find proxy dir");
        QVERIFY(card->proxyFile(CardTrees::path("p2-faults") + "/CONTENTS/AUDIO/0040DU00.MXF").isEmpty());
        QVERIFY(card->proxyFile(CardTrees::path("p2-faults") + "/CONTENTS/VIDEO/0040DU.MXF").isEmpty());
    }

    void spannedPair()
    {
        const StructurePtr a = p2Card("p2-span-a");
        const StructurePtr b = p2Card("p2-span-b");
        // A card that stands alone reports a count of 0, not 1. The monitor test at the end relies
        // on the same value after two cards are separated.
        QCOMPARE(a->deviceInfo().cardCount, 0);
        // The external ids are those that the card's clips refer to but that the card does not
        // hold. Pieces 0100SP and 0101SP are on this card and 0102SP is on the other, so one id
        // remains.
        QCOMPARE(static_cast<P2Structure*>(a.data())->externalIds(), (QSet<QString>{"G-0102SP"}));
        // Combining a card with itself, or with a card that shares no recording, returns the same
        // object. Callers can therefore compare pointers to learn whether anything was joined.
        QCOMPARE(a->combineWith(a).data(), a.data());
        QCOMPARE(a->combineWith(p2Card("p2")).data(), a.data());

        const StructurePtr pair = a->combineWith(b);
        QCOMPARE(pair->typeName(), QStringLiteral("P2SpannedStructure"));
        // The pair lists what belongs to the first card plus the whole of the recording that
        // starts there. The last piece comes from the second card, yet that card's XML files and
        // its other clips are not in this list.
        QCOMPARE(
            describeAssets(pair->assets()),
            (QStringList{"clip 0100SP.MXF+0100SP00.MXF+0100SP01.MXF | clip 0101SP.MXF+0101SP00.MXF+0101SP01.MXF | "
                         "clip 0102SP.MXF+0102SP00.MXF+0102SP01.MXF",
                         "clip 0110AA.MXF+0110AA00.MXF", "file 0100SP.XML", "file 0101SP.XML", "file 0110AA.XML"}));
        QCOMPARE(pair->deviceInfo().cardCount, 2);
        // The index is the place of the card on which combineWith was called: 1 when the first
        // card is asked and 2 when the second one is.
        QCOMPARE(pair->deviceInfo().cardIndex, 1);
        QCOMPARE(b->combineWith(a)->deviceInfo().cardIndex, 2);
        // Metadata of a piece on either card.
        QCOMPARE(pair->clipMetaData(CardTrees::path("p2-span-b") + "/CONTENTS/VIDEO/0102SP.MXF").audioStreams().size(),
                 2);

        // The saved form goes through JSON text and back, so a value that JSON cannot hold would
        // be lost here and show up in the comparisons below.
        const QVariant form
            = QJsonDocument::fromJson(QJsonDocument::fromVariant(pair->toVariant()).toJson()).toVariant();
        const StructurePtr restored = structureFromJson(form);
        QVERIFY(restored);
        QCOMPARE(restored->typeName(), QStringLiteral("P2SpannedStructure"));
        QStringList roots;
        // The order of the leaves matters as well as their number, because it keeps the card with
        // the start of the recording first.
        for (const StructurePtr& leaf : restored->leaves())
            roots << leaf->rootDir().absolutePath();
        QCOMPARE(roots, (QStringList{CardTrees::path("p2-span-a"), CardTrees::path("p2-span-b")}));
        QCOMPARE(describeAssets(restored->assets()), describeAssets(pair->assets()));
    }

    // A saved pair missing a side, or with a side that is no P2 card, is refused.
    void restoreRefusesBrokenBranch_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QVariant>("replacement");
        // An invalid QVariant as replacement means that the side is removed from the saved form
        // instead of being exchanged.
        QTest::newRow("left missing") << "left" << QVariant();
        QTest::newRow("right missing") << "right" << QVariant();
        QTest::newRow("right of another type")
            << "right" << QVariant(QVariantMap{{"type_name", "JVCStructure"}, {"root_dir", CardTrees::path("jvc")}});
    }

    void restoreRefusesBrokenBranch()
    {
        QFETCH(QString, side);
        QFETCH(QVariant, replacement);
        const StructurePtr pair = p2Card("p2-span-a")->combineWith(p2Card("p2-span-b"));
        // Both maps are copies. The changed branch has to be put back into the form, or the
        // restore would see the untouched pair.
        QVariantMap form = pair->toVariant().toMap();
        QVariantMap branch = form.value("branch").toMap();
        if (replacement.isValid())
            branch.insert(side, replacement);
        else
            branch.remove(side);
        form.insert("branch", branch);
        // Two warnings must appear in each row: one for the broken branch, in either of two
        // wordings, and one for the import as a whole.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("lacks a P2 card|BranchStructure"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to import JSON for"));
        QVERIFY(!P2DeviceType::instance()->createFromJson(form));
    }

    // Workers ask for metadata while the main thread lists and combines: the caches hold.
    void concurrentUse()
    {
        const StructurePtr a = p2Card("p2-span-a");
        const StructurePtr b = p2Card("p2-span-b");
        const QString picture = CardTrees::path("p2-span-a") + "/CONTENTS/VIDEO/0100SP.MXF";
        std::vector<std::future<int>> workers;
        for (int i = 0; i < 4; ++i) {
            // The async policy gives each worker a thread of its own, where the default could
            // delay the work until get is called and nothing would overlap. The card pointer is
            // captured by value, so each worker holds its own reference to the card.
            workers.push_back(std::async(std::launch::async, [a, picture] {
                int streams = 0;
                for (int round = 0; round < 20; ++round) {
                    streams += a->clipMetaData(picture).audioStreams().size();
                    streams += static_cast<P2Structure*>(a.data())->internalIds().size();
                }
                return streams;
            }));
        }
        for (int round = 0; round < 10; ++round)
            QCOMPARE(a->combineWith(b)->assets().size(), 5);
        // Each round adds 2 sound streams and the 3 clip ids of the first card, so a worker
        // returns 20 times 5, or 100. A lookup that came back empty even once would lower the sum.
        for (std::future<int>& worker : workers)
            QCOMPARE(worker.get(), 20 * (2 + 3));
    }

    // A clip whose XML names four audio files of which two are on the card: the clip with those two,
    // one warning that names the clip and the missing files however often the card is listed, and
    // the clip's notice names them too.
    void missingAudioFilesAreReported()
    {
        const StructurePtr card = p2Card("p2");
        QStringList reports;
        {
            // The log collects warnings while it is in scope, and the texts are copied out before
            // the block ends.
            DevicesTestSupport::CardWarnings log;
            for (int look = 0; look < 3; ++look)
                QVERIFY(describeAssets(card->assets()).contains("clip 0005AB.MXF+0005AB00.MXF+0005AB01.MXF"));
            reports = DevicesTestSupport::CardWarnings::texts.filter("sound files");
        }
        QCOMPARE(reports.size(), 1);
        // The pattern ends right after the second file name, so the report may name the two
        // missing files and nothing after them.
        QVERIFY2(QRegularExpression("clip .*/CONTENTS/VIDEO/0005AB\\.MXF names 4 sound files, of which 2 are not on "
                                    "the card.*: 0005AB02\\.MXF 0005AB03\\.MXF$")
                     .match(reports.constFirst())
                     .hasMatch(),
                 qPrintable(reports.constFirst()));
        const QString notice = card->clipNotice(CardTrees::path("p2") + "/CONTENTS/VIDEO/0005AB.MXF");
        QVERIFY2(notice.contains("2 of the 4 sound files its card metadata names are not on the card (0005AB02.MXF, "
                                 "0005AB03.MXF): those channels have no sound."),
                 qPrintable(notice));
        QVERIFY(card->clipNotice(CardTrees::path("p2") + "/CONTENTS/VIDEO/0001AB.MXF").isEmpty());
    }

    // A clip XML read while the camera was still writing it is read again once it changed: the
    // next listing finds the clip.
    void clipXmlReadAgainAfterItChanged()
    {
        Testing::TemporaryFolder folder;
        const QString root = copyP2Card(folder, "p2");
        QVERIFY(!root.isEmpty());
        QFile xml(root + "/CONTENTS/CLIP/0001AB.XML");
        // The whole text is kept in memory so that the same file can be restored later.
        QVERIFY(xml.open(QIODevice::ReadOnly));
        const QByteArray whole = xml.readAll();
        xml.close();
        QVERIFY(xml.open(QIODevice::WriteOnly | QIODevice::Truncate));
        xml.write(whole.left(whole.size() / 2));
        xml.close();

        const QString clip = "clip 0001AB.MXF+0001AB00.MXF+0001AB01.MXF+0001AB02.MXF+0001AB03.MXF";
        const QString picture = root + "/CONTENTS/VIDEO/0001AB.MXF";
        // The card is created after the file was cut, so its first look at this XML finds the
        // incomplete text.
        const StructurePtr card(P2DeviceType::instance()->createStructure(QDir(root)));
        QStringList parseWarnings;
        {
            DevicesTestSupport::CardWarnings log;
            // Listed without its metadata, as its files are.
            QVERIFY(describeAssets(card->assets()).contains(clip));
            QVERIFY(card->clipNotice(picture).contains("was not read: it does not parse at line"));
            // Looked at again unchanged, the file is not read again.
            QVERIFY(describeAssets(card->assets()).contains(clip));
            parseWarnings = DevicesTestSupport::CardWarnings::texts.filter(
                QRegularExpression("DeviceXML: cannot parse .*0001AB\\.XML"));
        }
        // Two listings and a notice asked for the clip, but the XML was parsed once: a failed read
        // is remembered as long as the file stays the same.
        QCOMPARE(parseWarnings.size(), 1);

        // The restored file differs from the cut one in size as well as in content. The same card
        // object is asked again, so the change has to be noticed without creating a new card.
        QVERIFY(xml.open(QIODevice::WriteOnly | QIODevice::Truncate));
        xml.write(whole);
        xml.close();
        const QStringList assets = describeAssets(card->assets());
        QVERIFY2(assets.contains(clip), qPrintable(assets.join('\n')));
        QVERIFY(card->clipNotice(picture).isEmpty());
        QCOMPARE(card->clipTitle(picture), QStringLiteral("Harbour at dawn"));
    }

    // Clip XML of nine 3.9 MB files, 35 MB together: every clip is listed with its metadata, what the
    // card keeps of them is small, and a second listing reads nothing again.
    void cardClipXmlIsBounded()
    {
        const StructurePtr card = p2Card("p2-heavy-xml");
        QStringList warnings;
        QStringList assets;
        {
            DevicesTestSupport::CardWarnings log;
            assets = describeAssets(card->assets());
            // The second listing runs inside the same log, so a warning from either of the two
            // would be found by the filter below.
            QCOMPARE(describeAssets(card->assets()), assets);
            warnings
                = DevicesTestSupport::CardWarnings::texts.filter(QRegularExpression("HV\\.XML|bytes a card keeps"));
        }
        // One call of arg fills both places, since it replaces every occurrence of the same
        // marker: for 3 the text is "clip 0003HV.MXF+0003HV00.MXF".
        for (int clip = 1; clip <= 9; ++clip)
            QVERIFY2(assets.contains(QStringLiteral("clip 000%1HV.MXF+000%1HV00.MXF").arg(clip)),
                     qPrintable(assets.join('\n')));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        auto* p2 = static_cast<P2Structure*>(card.data());
        QCOMPARE(p2->internalIds().size(), 9);
        // The limit is 65536 bytes for nine clips, so the card can hold only the values it needs
        // and not the text of the files.
        QVERIFY2(p2->keptClipDataBytes() < 64 * 1024, qPrintable(QString::number(p2->keptClipDataBytes())));
        const QString last = CardTrees::path("p2-heavy-xml") + "/CONTENTS/VIDEO/0009HV.MXF";
        QCOMPARE(card->clipMetaData(last).text(Media::FileMetadata::ClipName), QStringLiteral("0009HV"));
        QVERIFY(card->clipNotice(last).isEmpty());
    }

    // Clip XML whose values are long, more than a card keeps of them together: the card keeps no more
    // than its bound and reads the rest again when it needs them, so every clip is listed, its
    // recording joined, its metadata read; the log says so once.
    void longClipXmlValuesReadAgain()
    {
        Testing::TemporaryFolder folder;
        const QString root = folder.filePath(QStringLiteral("card"));
        for (const char* path : {"/CONTENTS/VIDEO", "/CONTENTS/AUDIO", "/CONTENTS/CLIP"})
            QVERIFY(QDir().mkpath(root + path));
        // Ten pieces of one recording, each with a user name of 1.8 M characters (3.6 MB kept).
        const int pieces = 10;
        // QString uses two bytes for each character, so ten names of 1.8 million characters would
        // take 36 MB. Each XML file is about 1.8 MB, which stays below the limit for a single
        // file.
        const QByteArray longName(1800 * 1000, 'n');
        // The number is padded to four digits, so piece 3 becomes 0003LV. The names then have the
        // same length and sort in recording order.
        const auto pieceName = [](int piece) { return QStringLiteral("%1LV").arg(piece, 4, 10, QLatin1Char('0')); };
        for (int piece = 1; piece <= pieces; ++piece) {
            const QString name = pieceName(piece);
            QFile(root + "/CONTENTS/VIDEO/" + name + ".MXF").open(QIODevice::WriteOnly);
            QFile(root + "/CONTENTS/AUDIO/" + name + "00.MXF").open(QIODevice::WriteOnly);
            const auto relation = [&](const char* kind, int other) -> QByteArray {
                // The first piece has no previous one and the last has no next one. For piece 1
                // the previous number is 0, so nothing is written and the chain ends there.
                if (other < 1 || other > pieces)
                    return {};
                const QByteArray id = pieceName(other).toLatin1();
                return QByteArray("<") + kind + "><ClipName>" + id + "</ClipName><GlobalClipID>G-" + id
                    + "</GlobalClipID></" + kind + ">";
            };
            QFile xml(root + "/CONTENTS/CLIP/" + name + ".XML");
            QVERIFY(xml.open(QIODevice::WriteOnly));
            xml.write("<P2Main><ClipContent><ClipName>" + name.toLatin1() + "</ClipName><GlobalClipID>G-"
                      + name.toLatin1() + "</GlobalClipID><EssenceList><Audio/></EssenceList><Relation><Connection>"
                      + relation("Top", 1) + relation("Previous", piece - 1) + relation("Next", piece + 1)
                      + "</Connection></Relation><ClipMetadata><UserClipName>" + longName
                      + "</UserClipName></ClipMetadata></ClipContent></P2Main>");
        }
        const StructurePtr card(P2DeviceType::instance()->createStructure(QDir(root)));
        auto* p2 = static_cast<P2Structure*>(card.data());
        QStringList bound;
        QList<StructureAssetPtr> assets;
        {
            DevicesTestSupport::CardWarnings log;
            assets = card->assets();
            card->assets();
            bound = DevicesTestSupport::CardWarnings::texts.filter("bytes a card keeps");
        }
        QCOMPARE(bound.size(), 1);
        const QStringList clips = describeAssets(assets).filter("clip ");
        // The ten pieces must come out as one clip with nine separators. A piece whose relations
        // could not be read again would split the recording.
        QCOMPARE(clips.size(), 1);
        QCOMPARE(clips.constFirst().count(QStringLiteral(" | ")), pieces - 1);
        // The two checks belong together: the card stays within its bound, and it also fills more
        // than half of it, so it does not simply drop everything once the values are long.
        QVERIFY(p2->keptClipDataBytes() <= P2Structure::maxCardClipDataBytes);
        QVERIFY(p2->keptClipDataBytes() > P2Structure::maxCardClipDataBytes / 2);
        const QString last = root + "/CONTENTS/VIDEO/" + pieceName(pieces) + ".MXF";
        // The full length must come back for the last piece, whether its values were kept or had
        // to be read again.
        QCOMPARE(card->clipMetaData(last).text(Media::FileMetadata::ClipName).size(), longName.size());
    }

    // A clip whose XML is not read is listed as its picture and sound files, without its metadata,
    // and its notice says which file and why.
    void unreadClipXmlListedWithNotice_data()
    {
        QTest::addColumn<QByteArray>("xml"); // empty: no XML file
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << "it is missing";
        // The memo alone is as long as the limit, so the tags around it push the file over.
        QTest::newRow("larger than a clip XML may be")
            << clipXml("<Audio/>", "<Memo>" + QByteArray(int(DeviceXML::maxClipDataBytes), 'x') + "</Memo>")
            << "it is larger than 4 MB";
        QTest::newRow("broken") << clipXml("<Audio/>").left(60) << "it does not parse at line 1";
        // The entity is declared but never used, so the declaration alone is enough for the file
        // to be refused.
        QTest::newRow("entities") << "<!DOCTYPE P2Main [<!ENTITY a \"aaaa\">]>" + clipXml("<Audio/>")
                                  << "it declares entities";
        // The 300 nested elements lie inside two more, which makes 302 levels against a limit of
        // 256. The tags are all closed, so depth is the only reason to refuse the file.
        QTest::newRow("nested too deeply")
            << clipXml("<Audio/>", QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300))
            << "its elements nest deeper than 256";
    }

    void unreadClipXmlListedWithNotice()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        Testing::TemporaryFolder folder;
        const QString root = writeClipCard(folder, xml);
        // writeClipCard has created an empty file for this row. It must be deleted, because an
        // empty file would be a broken XML and not a missing one.
        if (xml.isEmpty())
            QVERIFY(QFile::remove(root + "/CONTENTS/CLIP/0001XX.XML"));
        QVERIFY(QDir().mkpath(root + "/CONTENTS/AUDIO"));
        for (const char* audio : {"0001XX00.MXF", "0001XX01.MXF"})
            QFile(root + "/CONTENTS/AUDIO/" + audio).open(QIODevice::WriteOnly);
        const StructurePtr card(P2DeviceType::instance()->createStructure(QDir(root)));
        const QString picture = root + "/CONTENTS/VIDEO/0001XX.MXF";
        QStringList warnings;
        {
            DevicesTestSupport::CardWarnings log;
            // An XML that is on the card is listed as a file even when it cannot be read. The row
            // with no XML expects the clip alone.
            for (int look = 0; look < 2; ++look)
                QCOMPARE(describeAssets(card->assets()),
                         QStringList{"clip 0001XX.MXF+0001XX00.MXF+0001XX01.MXF"}
                             + (xml.isEmpty() ? QStringList() : QStringList{"file 0001XX.XML"}));
            warnings = DevicesTestSupport::CardWarnings::texts;
        }
        QVERIFY(!card->clipMetaData(picture).hasStreams());
        const QString notice = card->clipNotice(picture);
        QVERIFY2(notice.contains("CONTENTS/CLIP/0001XX.XML, was not read: " + reason), qPrintable(notice));
        // Once, not for every listing.
        QCOMPARE(warnings.filter("no metadata xml for").size(), 1);
    }

    // Two cards of one recording added in either order: each device joins the other card, reports
    // its place in the set, and the recording is listed once, by the card it starts on.
    void spannedCardsJoinedEitherWay_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::newRow("a then b") << QStringList{"p2-span-a", "p2-span-b"};
        QTest::newRow("b then a") << QStringList{"p2-span-b", "p2-span-a"};
    }

    void spannedCardsJoinedEitherWay()
    {
        QFETCH(QStringList, order);
        DevicesMonitor monitor;
        monitor.setCheckIntervalMs(60000);
        for (const QString& card : qAsConst(order))
            monitor.addDeviceForPath(CardTrees::path(card));
        QStringList places;
        QStringList listed;
        // The cards are asked in the same order in both rows, whichever was added first. The
        // places must therefore be equal, which shows that they follow the recording and not the
        // order of adding.
        for (const QString& card : {QStringLiteral("p2-span-a"), QStringLiteral("p2-span-b")}) {
            Device* device = monitor.deviceForDir(QDir(CardTrees::path(card)));
            QVERIFY(device);
            QCOMPARE(device->structure()->typeName(), QStringLiteral("P2SpannedStructure"));
            places << QStringLiteral("%1 of %2").arg(device->cardIndex()).arg(device->cardCount());
            listed += describeAssets(device->assets());
        }
        QCOMPARE(places, (QStringList{"1 of 2", "2 of 2"}));
        // The lists of both devices are put together before counting, so a piece that each card
        // listed would be counted twice.
        for (const char* piece : {"0100SP.MXF", "0101SP.MXF", "0102SP.MXF"})
            QCOMPARE(listed.filter(QLatin1String(piece)).size(), 1);
        QCOMPARE(listed.filter(" | ").size(), 1);
        QCOMPARE(listed.filter("0110AA.MXF").size(), 1);
        QCOMPARE(listed.filter("0120BB.MXF").size(), 1);
    }

    // The demo's two P2 cards, named as fake devices, list their recording as one clip.
    void demoCardsListOneClip()
    {
        Devices::LinuxDevicesMonitor monitor(std::make_unique<Devices::FakeDriveSource>());
        monitor.addDeviceForPath(CardTrees::path("demo-p2a"));
        monitor.addDeviceForPath(CardTrees::path("demo-p2b"));
        Device* first = monitor.deviceForFile(CardTrees::path("demo-p2a") + "/CONTENTS/VIDEO/0001DM.MXF");
        QVERIFY(first);
        QCOMPARE(describeAssets(first->assets()).filter(" | ").size(), 1);
        // Two separators stand for three pieces, although only the first card's device is asked.
        QCOMPARE(describeAssets(first->assets()).filter(" | ").constFirst().count(" | "), 2);
        QCOMPARE(first->cardCount(), 2);
    }

    // The recording of three pieces over two folders, brought in as drives: joined while both are
    // there, separated when one goes.
    void monitorJoinsAndSeparates()
    {
        auto owned = std::make_unique<Devices::FakeDriveSource>();
        // The pointer is taken before the source moves into the monitor, which owns it from then
        // on. It can be used as long as the monitor exists.
        Devices::FakeDriveSource* source = owned.get();
        Devices::LinuxDevicesMonitor monitor(std::move(owned));
        monitor.setSettleIntervalMs(50);
        monitor.setCheckIntervalMs(60000);
        monitor.start();
        Devices::Drive a;
        a.root = CardTrees::path("p2-span-a");
        a.removable = a.ready = true;
        // The second drive copies the removable and ready flags from the first, so only the root
        // has to be changed.
        Devices::Drive b = a;
        b.root = CardTrees::path("p2-span-b");
        source->setDrives({a, b});
        // This runs the event loop until the count fits or five seconds have passed. The monitor
        // notices drives through events, so a plain comparison would come too early.
        QTRY_COMPARE_WITH_TIMEOUT(monitor.devices().size(), 2, 5000);
        int joined = 0;
        QStringList assets;
        for (Device* device : monitor.devices()) {
            // A device that is not joined is passed over here, and the count after the loop
            // catches it.
            if (device->structure()->typeName() != QLatin1String("P2SpannedStructure"))
                continue;
            ++joined;
            QCOMPARE(device->cardCount(), 2);
            assets += describeAssets(device->assets());
        }
        QCOMPARE(joined, 2);
        // Listed once, by the card the recording starts on.
        QCOMPARE(assets.filter("0101SP.MXF").size(), 1);

        source->setDrives({b});
        QTRY_COMPARE_WITH_TIMEOUT(monitor.devices().size(), 1, 5000);
        Device* left = monitor.devices().constFirst();
        // When the other card goes, the remaining device returns to a plain P2 structure and to
        // the values of a card that stands alone, a count of 0 and an index of 1.
        QCOMPARE(left->structure()->typeName(), QStringLiteral("P2Structure"));
        QCOMPARE(left->cardCount(), 0);
        QCOMPARE(left->cardIndex(), 1);
    }
};

// The class is declared in a source file, so the moc file included below has to supply its
// meta-object.
RIZIVE_TEST(P2CardTest)
#include "P2CardTest.moc"
