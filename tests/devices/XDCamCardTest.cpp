/*
 * Checks the reading of XDCAM discs, XDCAM EX cards and Sony HVR cards: which structure claims a
 * folder, what device and clip values come out of it, and how files are grouped into clips. Whole
 * cards come from CardTrees, while small XML texts built in the tests go through readXml or
 * straight into the group builder. For one real clip ffprobe supplies independent values to
 * compare with. Structures are also saved and restored along the way, because a restored one has
 * to list the same clips as the one detected from disk.
 */
#include "devices/cards/common/CardValues.h"
#include "devices/cards/sony/SonyStructures.h"
#include "devices/cards/xdcam/XDCamClipMetaData.h"
#include "devices/cards/xdcam/XDCamEXStructure.h"
#include "devices/cards/xdcam/XDCamStructure.h"
#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"
#include "devices/xml/DeviceXML.h"
#include "media/time/Timecode.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardAssetTexts.h"
#include "tests/devices/CardTrees.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QSize>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtTest/QTest>

namespace {

// Returns the bare values ffprobe prints, one per line when the entry matches several streams.
// Errors go to the other channel and are not read, so a probe that fails to start gives an empty
// string.
QString xdcamProbe(const QString& file, const QString& entry, const QString& select = {})
{
    QStringList arguments{"-v", "error"};
    // Without a selector the option is left out altogether, as for the format entries, which
    // belong to the file and not to a stream.
    if (!select.isEmpty())
        arguments << "-select_streams" << select;
    // These two settings drop the section markers and the "key=" part; with them in place the text
    // could not be turned into a number or a rate.
    arguments << "-show_entries" << entry << "-of"
              << "default=noprint_wrappers=1:nokey=1" << file;
    QProcess probe;
    probe.start("ffprobe", arguments);
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

// Reads one XML text as the metadata of C0001.MXF. The clip itself is never created, so whatever
// comes back is taken from the XML or is a default.
Media::FileMetadata readXml(const QByteArray& xml)
{
    Testing::TemporaryFolder folder;
    QFile file(folder.filePath("C0001M01.XML"));
    file.open(QIODevice::WriteOnly);
    file.write(xml);
    // Closing flushes the buffer; the reader opens the file by name and could otherwise find it
    // empty or cut short.
    file.close();
    return readXDCamClipMetaData(file.fileName(), folder.filePath("C0001.MXF"), folder.path());
}

} // namespace

class XDCamCardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    // The root column is the folder the structure must settle on, which need not be the folder it
    // was given.
    void detection_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("root"); // relative to the card
        QTest::addColumn<bool>("media");
        QTest::newRow("disc") << "xdcam-disc"
                              << "XDCamStructure"
                              << "" << true;
        QTest::newRow("disc named by DISCMETA.XML") << "xdcam-discmeta-only"
                                                    << "XDCamStructure"
                                                    << "" << true;
        // The other disc files are not enough: without a Clip folder the card falls to the unknown
        // layout, though its media is still found.
        QTest::newRow("disc files without Clip") << "xdcam-noclip"
                                                 << "UnknownStructure"
                                                 << "" << true;
        QTest::newRow("EX in clip folders") << "xdcam-ex"
                                            << "XDCamEXStructure"
                                            << "" << true;
        QTest::newRow("EX side by side") << "xdcam-ex-flat"
                                         << "XDCamEXStructure"
                                         << "" << true;
        // Two cards of one camera model. With XDCAM clips the root moves down to PRIVATE/XDROOT;
        // with an empty Clip folder the card is taken as AVCHD and the root stays at the top.
        QTest::newRow("FS5 with XDCAM clips") << "fs5-xdcam"
                                              << "XDCamStructure"
                                              << "PRIVATE/XDROOT" << true;
        QTest::newRow("FS5 with an empty Clip") << "fs5-avchd"
                                                << "AVCHDStructure"
                                                << "" << true;
        QTest::newRow("HVR") << "hvr"
                             << "SonyHVRStructure"
                             << "" << true;
        // The layout is claimed although there is nothing to copy, so recognising a card and
        // finding media on it are separate answers.
        QTest::newRow("HVR without clips") << "hvr-empty"
                                           << "SonyHVRStructure"
                                           << "" << false;
    }

    void detection()
    {
        QFETCH(QString, card);
        QFETCH(QString, typeName);
        QFETCH(QString, root);
        QFETCH(bool, media);
        // The first layout that claims the card, whether or not it finds media.
        StructurePtr structure;
        // The order of deviceTypes decides when several layouts would fit. Each createStructure
        // result goes straight into a StructurePtr, which owns it; a null result moves the loop
        // on. The checks after the loop rely on some type claiming the folder, as the unknown
        // layout does for "xdcam-noclip".
        for (DeviceType* type : deviceTypes()) {
            structure = StructurePtr(type->createStructure(QDir(CardTrees::path(card))));
            if (structure)
                break;
        }
        QCOMPARE(structure->typeName(), typeName);
        // Both sides pass through QDir, so the trailing slash left by an empty root makes no
        // difference.
        QCOMPARE(structure->rootDir().absolutePath(), QDir(CardTrees::path(card) + '/' + root).absolutePath());
        QCOMPARE(structure->hasMedia(), media);
        // The saved form must carry enough to bring back the same kind of structure.
        const StructurePtr restored = structureFromJson(structure->toVariant());
        QVERIFY(restored);
        QCOMPARE(restored->typeName(), typeName);
    }

    void deviceInfo_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("discId");
        QTest::addColumn<bool>("slow");
        QTest::newRow("disc: the system profile's model wins") << "xdcam-disc"
                                                               << "XDCam"
                                                               << "PDW-F800"
                                                               << "SN-7"
                                                               << "DISC-42" << true;
        // The format is "XDCam" here as for the disc, yet slow is false, so the flag cannot be
        // derived from the format name.
        QTest::newRow("FS5 is not slow") << "fs5-xdcam"
                                         << "XDCam"
                                         << "PXW-FS5"
                                         << ""
                                         << "" << false;
        QTest::newRow("EX card") << "xdcam-ex"
                                 << "XDCam EX"
                                 << "PMW-EX1"
                                 << ""
                                 << "EX-9" << false;
        // This card yields a format and nothing more; the missing values stay empty.
        QTest::newRow("HVR") << "hvr"
                             << "Sony HVR"
                             << ""
                             << ""
                             << "" << false;
    }

    void deviceInfo()
    {
        QFETCH(QString, card);
        QFETCH(QString, format);
        QFETCH(QString, model);
        QFETCH(QString, serial);
        QFETCH(QString, discId);
        QFETCH(bool, slow);
        const DeviceInfo info = detectStructure(QDir(CardTrees::path(card)))->deviceInfo();
        QCOMPARE(info.format, format);
        QCOMPARE(info.model, model);
        QCOMPARE(info.serialNumber, serial);
        QCOMPARE(info.discId, discId);
        QCOMPARE(info.slow, slow);
    }

    // The reader's values equal ffprobe's on the disc's own clip.
    void discClipMatchesProbe()
    {
        const QString root = CardTrees::path("xdcam-disc");
        const QString clip = root + "/Clip/C0001.MXF";
        const StructurePtr disc = detectStructure(QDir(root));
        const Media::FileMetadata metadata = disc->clipMetaData(clip);
        // Rates are compared as fractions such as 30000/1001, which is exact where decimals like
        // 29.97 are not.
        const Media::FrameRate rate
            = Media::FrameRate::fromRationalString(xdcamProbe(clip, "stream=r_frame_rate", "v"));
        QCOMPARE(metadata.frameRate().toRationalString(), rate.toRationalString());
        // The start is held as a frame count, so ffprobe's timecode is converted at the same rate:
        // 01:00:00:00 at 25 frames a second is 90000.
        QCOMPARE(qint64(metadata.start()),
                 Media::Timecode::fromSimpleString(xdcamProbe(clip, "format_tags=timecode"), rate).toFrameCount());
        // ffprobe gives seconds as a decimal, so the product may miss a whole number slightly:
        // 1.001 s at 30000/1001 is 30 frames, and rounding removes the remainder.
        QCOMPARE(metadata.duration(), qRound(xdcamProbe(clip, "format=duration").toDouble() * rate.toDouble()));
        // One index is printed per audio stream, so the number of lines is the number of streams.
        QCOMPARE(metadata.audioStreams().size(), xdcamProbe(clip, "stream=index", "a").split('\n').size());
        // The origin counts audio streams from 0, so the fourth one carries index 3 in the clip
        // file.
        QCOMPARE(metadata.audioStreams().at(3).origin(), Media::StreamOrigin(QUrl::fromLocalFile(clip), 3));
        QCOMPARE(metadata.audioStreams().at(3).audioEncoding().internalName(), QStringLiteral("pcm24le"));
        QCOMPARE(metadata.videoStreams().constFirst().encoding().internalName(),
                 QStringLiteral("xdcam-hd 422 cbr 1080p"));
        QCOMPARE(metadata.text(Media::FileMetadata::ClipName), QStringLiteral("Harbour"));
        QCOMPARE(metadata.text(Media::FileMetadata::Comment), QStringLiteral("Quay at noon"));
        QCOMPARE(metadata.thumbnail().size(), QSize(80, 45));
        QCOMPARE(metadata.creationTime(), QDateTime(QDate(2026, 3, 1), QTime(9, 20, 30), Qt::UTC));

        QCOMPARE(disc->proxyFile(clip), root + "/Sub/C0001S01.MXF");
        QVERIFY(disc->proxyFile(root + "/Clip/C0002.MXF").isEmpty());
        // Has to stand before the call that warns. It is also a check: QtTest fails the function
        // if the message never comes.
        QTest::ignoreMessage(QtWarningMsg, "XDCamStructure: missing xml file: \"C0002M01.XML\"");
        QVERIFY(!disc->clipMetaData(root + "/Clip/C0002.MXF").hasStreams());
        // The planned title differs from the clip name "Harbour" checked above, so a mix-up of the
        // two would show.
        QCOMPARE(disc->metaDataValue(clip, "Title:usAscii", QMetaType::QString).toString(),
                 QStringLiteral("Planned harbour"));
    }

    void codecTable_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("expected");
        // Saves repeating the column order; each row reads as name, codec, frame rate text and
        // expected encoding name.
        const auto row = [](const char* name, const char* codec, const char* fps, const char* expected) {
            QTest::newRow(name) << codec << fps << expected;
        };
        row("dv25 411", "DV25DATA_411", "59.94i", "dv25 ntsc");
        row("dv25 420", "DV25DATA_420", "50i", "dv25 pal consumer");
        // For IMX codecs the rate picks the variant: 25p and 50i give pal, anything else ntsc,
        // including a text that is no rate at all, such as "12q".
        row("imx30 25", "IMX30", "25p", "imx30 pal");
        row("imx30 other", "IMX30", "29.97p", "imx30 ntsc");
        row("imx40 25", "IMX40", "50i", "imx40 pal");
        row("imx40 other", "IMX40", "59.94i", "imx40 ntsc");
        row("imx50 25", "IMX50", "25p", "imx50 pal");
        row("imx50 other", "IMX50", "29.97p", "imx50 ntsc");
        row("imx50 unknown rate", "IMX50", "12q", "imx50 ntsc");
        // At 1080 lines the scan letter of the rate ends the name: 25p gives 1080p and 50i gives
        // 1080i. A bare "23.98" counts as progressive.
        row("hd sp 1440 p", "MPEG2HD25CBR_1440_1080_MP@H-14", "25p", "xdcam-hd/ex sp 420 cbr 1080p");
        row("hd sp 1440 i", "MPEG2HD25CBR_1440_1080_MP@H-14", "50i", "xdcam-hd/ex sp 420 cbr 1080i");
        row("hd hq 1440 p", "MPEG2HD35_1440_1080_MP@HL", "23.98", "xdcam-hd hq 420 vbr 1080p");
        row("hd hq 1440 i", "MPEG2HD35_1440_1080_MP@HL", "59.94i", "xdcam-hd hq 420 vbr 1080i");
        row("hd 422 p", "MPEG2HD50CBR_1920_1080_422P@HL", "25p", "xdcam-hd 422 cbr 1080p");
        row("hd 422 i", "MPEG2HD50CBR_1920_1080_422P@HL", "50i", "xdcam-hd 422 cbr 1080i");
        // At 720 lines the name ends in 720p even when the rate says interlaced.
        row("sp 720", "MPEG2HD25CBR_1280_720_MP@HL", "50i", "xdcam-hd/ex sp 420 cbr 720p");
        row("422 720", "MPEG2HD50CBR_1280_720_422P@HL", "50p", "xdcam-hd 422 cbr 720p");
        // The width separates two families here: MPEG2HD35 at 1920 is named xdcam-ex hq, while at
        // 1440 it is xdcam-hd hq.
        row("ex hq p", "MPEG2HD35_1920_1080_MP@HL", "25p", "xdcam-ex hq 420 vbr 1080p");
        row("ex hq i", "MPEG2HD35_1920_1080_MP@HL", "50i", "xdcam-ex hq 420 vbr 1080i");
        row("ex hq 720", "MPEG2HD35_1280_720_MP@HL", "59.94p", "xdcam-ex hq 420 vbr 720p");
        row("xavc long p", "AVC50_1920_1080_H422P@L41", "25p", "xavclong50 1080p");
        row("xavc long i", "AVC50_1920_1080_H422P@L41", "50i", "xavclong50 1080i");
        // Close relatives of named codecs that must stay without a name: the first differs from
        // the "xavc long" rows in nothing but its level, L42 for L41. An empty result means no
        // encoding is known; it is not filled with the nearest match.
        for (const char* none : {"AVC50_1920_1080_H422P@L42", "AVC50_1280_720_H422P@L41", "AVC35_1920_1080_H422P@L41",
                                 "AVC35_1920_1080_H422P@L42", "AVC25_1920_1080_H422P@L41", "AVC_3840_2160_HP@L51"})
            row(none, none, "25p", "");
        // These names carry no scan suffix, so the interlaced rate changes nothing.
        for (const char* intra : {"AVC_4096_2160_H422IP@L51", "AVC_4096_2160_H422IP@L52", "AVC_3840_2160_H422IP@L51",
                                  "AVC_3840_2160_H422IP@L52"})
            row(intra, intra, "50i", "avc high");
        row("avc100 L41 p", "AVC100CBG_1920_1080_H422IP@L41", "23.98", "avc100 1080p");
        row("avc100 L41 i", "AVC100CBG_1920_1080_H422IP@L41", "59.94i", "avc100 1080i");
        row("avc100 L42 p", "AVC100CBG_1920_1080_H422IP@L42", "25p", "avc100 1080p");
        row("avc100 L42 i", "AVC100CBG_1920_1080_H422IP@L42", "50i", "avc100 1080i");
        // One level lower, at L51, the same codec is in the list without names above.
        row("long high", "AVC_3840_2160_HP@L52", "25p", "avc long high");
        row("raw", "F55RAWSQ_4096_2160", "25p", "uncompressed 16 bit");
        row("letter case counts", "imx50", "25p", "");
    }

    void codecTable()
    {
        QFETCH(QString, codec);
        QFETCH(QString, fps);
        QFETCH(QString, expected);
        // The function gets the rate both as text and parsed. The parsed one must come from the
        // same text, or the two could disagree.
        QCOMPARE(xdcamEncodingName(codec, fps, DeviceXML::frameRate(fps, true)), expected);
        // Each name in the table must also be one that CardValues can look up and hand back
        // unchanged; a misspelt name repeated in code and table would pass the first comparison
        // but not this one.
        if (!expected.isEmpty())
            QCOMPARE(CardValues::encodingNamed(expected).internalName(), expected);
    }

    // Start timecodes from "LtcChange" of every length, and channel counts, plain and absurd.
    void clipXml_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("channels");
        // Builds a minimal clip document around the values under test. The table argument goes in
        // as raw attribute text, which lets a row add halfStep without another parameter.
        const auto clip
            = [](const char* fps, const char* table, const char* value, const char* channels) -> QByteArray {
            return QByteArray("<NonRealTimeMeta><LtcChangeTable ") + table + "><LtcChange value=\"" + value
                + "\"/></LtcChangeTable><VideoFrame videoCodec=\"IMX50\" formatFps=\"" + fps
                + "\"/><AudioFormat numOfChannel=\"" + channels
                + "\"/><AudioRecPort audioCodec=\"LPCM24\"/></NonRealTimeMeta>";
        };
        // The value is read in pairs from the end: 12 34 56 01 gives 01 hours, 56 minutes, 34
        // seconds and frame 12.
        QTest::newRow("fields in reverse") << clip("29.97p", "tcFps=\"30\"", "12345601", "4") << "01:56:34:12" << 4;
        // The frame pair reads 52, more than 30 frames a second can have; 40 comes off and frame
        // 12 remains.
        QTest::newRow("frame number adjusted") << clip("29.97p", "tcFps=\"30\"", "52000000", "0") << "00:00:00:12" << 0;
        // The table counts at 30 while the picture runs at 59.94, so after the same adjustment
        // frame 12 is doubled to 24.
        QTest::newRow("adjusted on half steps")
            << clip("59.94p", "tcFps=\"30\" halfStep=\"true\"", "52000000", "0") << "00:00:00:24" << 0;
        // Exactly eight digits make a timecode. Any other length leaves the start unset, and the
        // rest of the clip is still read.
        QTest::newRow("seven characters") << clip("25p", "tcFps=\"25\"", "1234560", "2") << "" << 2;
        QTest::newRow("nine characters") << clip("25p", "tcFps=\"25\"", "123456011", "2") << "" << 2;
        // This one has the right length, so it is the letter and the hyphen that rule it out.
        QTest::newRow("not digits") << clip("25p", "tcFps=\"25\"", "1a-45601", "2") << "" << 2;
        QTest::newRow("empty") << clip("25p", "tcFps=\"25\"", "", "2") << "" << 2;
        // A count outside the accepted range gives no audio streams at all, not a shortened list,
        // while the start timecode is still taken. Without a limit, two billion entries would be
        // built from one attribute.
        QTest::newRow("absurd channel count")
            << clip("25p", "tcFps=\"25\"", "00000010", "2000000000") << "10:00:00:00" << 0;
        QTest::newRow("negative channel count") << clip("25p", "tcFps=\"25\"", "00000010", "-3") << "10:00:00:00" << 0;
    }

    void clipXml()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, start);
        QFETCH(int, channels);
        const Media::FileMetadata metadata = readXml(xml);
        // No usable timecode means a start of frame 0. Otherwise the frame count is turned back
        // into text at the clip's own rate, so a failure shows a readable timecode.
        if (start.isEmpty())
            QCOMPARE(metadata.start(), 0);
        else
            QCOMPARE(Media::Timecode::fromFrameCount(metadata.start(), metadata.frameRate()).toString(), start);
        // Checked before the loop, since QCOMPARE returns on failure and at(i) must not run past
        // the end of the list.
        QCOMPARE(metadata.audioStreams().size(), channels);
        for (int i = 0; i < channels; ++i) {
            // The XML names no sampling rate, so 48000 is what the reader fills in by itself.
            QCOMPARE(metadata.audioStreams().at(i).frequency(), 48000);
            QCOMPARE(metadata.audioStreams().at(i).origin().index(), i);
        }
        QCOMPARE(metadata.videoStreams().size(), 1);
    }

    void thumbnailLookUp()
    {
        // The picture lies in Thmbnl beside Clip, under the clip's base name followed by T01:
        // C0001.MXF leads to C0001T01.jpg.
        QCOMPARE(xdcamThumbnailFile(CardTrees::path("xdcam-disc") + "/Clip/C0001.MXF"),
                 CardTrees::path("xdcam-disc") + "/Thmbnl/C0001T01.jpg");
        Testing::TemporaryFolder folder;
        QDir().mkpath(folder.filePath("clip"));
        QDir().mkpath(folder.filePath("Thmbnl"));
        // Thmbnl exists here but holds no picture, and the answer is an empty path instead of the
        // name of a missing file.
        QVERIFY(xdcamThumbnailFile(folder.filePath("clip/C0001.MXF")).isEmpty());
    }

    // Split recordings come out as one clip, whichever of their files is walked.
    void exListing_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("assets");
        QTest::addColumn<bool>("inClipFolders");
        // In the expected texts " | " joins the files of one clip, "clip" marks a clip of one file
        // and "file" anything else. Files 01 to 03 form one recording and 04 stands alone; the XML
        // files remain separate entries.
        QTest::newRow("clip folders") << "xdcam-ex"
                                      << QStringList{"800_0001_01.MP4 | 800_0001_02.MP4 | 800_0001_03.MP4",
                                                     "clip 800_0001_04.MP4",
                                                     "file 800_0001_01M01.XML",
                                                     "file 800_0001_02M01.XML",
                                                     "file 800_0001_03M01.XML",
                                                     "file 800_0001_04M01.XML",
                                                     "file DISCMETA.XML",
                                                     "file MEDIAPRO.XML"}
                                      << true;
        QTest::newRow("side by side") << "xdcam-ex-flat"
                                      << QStringList{"A01.MP4 | A02.MP4", "clip A03.MP4", "file MEDIAPRO.XML"} << false;
    }

    void exListing()
    {
        QFETCH(QString, card);
        QFETCH(QStringList, assets);
        QFETCH(bool, inClipFolders);
        const StructurePtr structure = detectStructure(QDir(CardTrees::path(card)));
        // The cast is unchecked and holds because detection gives both cards of this table an
        // XDCamEXStructure, as the detection rows confirm.
        auto* ex = static_cast<XDCamEXStructure*>(structure.data());
        QCOMPARE(ex->inClipFolders(), inClipFolders);
        QCOMPARE(ex->extension(), QStringLiteral(".MP4"));
        // Listing has to come before toVariant below: the groups are read when first needed, and a
        // structure that was never asked for them saves none.
        QCOMPARE(CardAssetTexts::clipTexts(structure->assets(), QLatin1Char(',')), assets);

        // Saved with its groups, restored without reading the profile again.
        const StructurePtr restored = structureFromJson(structure->toVariant());
        // Asked before the restored structure lists anything, so the groups found here can have
        // come from nowhere but the saved form.
        QVERIFY(restored->toVariant().toMap().contains("related_lists"));
        QCOMPARE(CardAssetTexts::clipTexts(restored->assets(), QLatin1Char(',')), assets);
    }

    void exFolderForms()
    {
        // Goes to the one device type directly, so no other layout can claim the folder first.
        auto* avi = static_cast<XDCamEXStructure*>(
            XDCamEXDeviceType::instance()->createStructure(QDir(CardTrees::path("xdcam-ex-avi"))));
        // Takes ownership of the raw pointer; avi stays usable for as long as held lives.
        const StructurePtr held(avi);
        QCOMPARE(avi->extension(), QStringLiteral(".AVI"));
        QCOMPARE(avi->mediaFileType().name(), FileType::avi().name());
        QVERIFY(!avi->inClipFolders());
        // The extension found on the card is binding: on an .AVI card a name ending in .MP4 is
        // refused with a warning and a null location.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bad video name"));
        QVERIFY(avi->videoLocationForName("B01.MP4").isNull());

        // A saved form without the folder flag reads clips as lying in folders, and one whose groups
        // were never read reads them on the first asking.
        QVariantMap form = detectStructure(QDir(CardTrees::path("xdcam-ex")))->toVariant().toMap();
        // Confirms the starting point: detection alone has not read the groups, so the form really
        // lacks them.
        QVERIFY(!form.contains("related_lists"));
        form.remove("in_clip_folders");
        const StructurePtr restored = structureFromJson(form);
        QVERIFY(static_cast<XDCamEXStructure*>(restored.data())->inClipFolders());
        // The two groups are the recording of three files and the single fourth file, the same as
        // in the listing test.
        QCOMPARE(static_cast<XDCamEXStructure*>(restored.data())->relatedLists().size(), 2);
    }

    // Names from the media profile never lead off the card.
    void exBadNames_data()
    {
        QTest::addColumn<QString>("name");
        // Taken as it stands, this name would climb out of the clip folder and the card.
        QTest::newRow("parent") << "../../../etc/x.MP4";
        // Backslashes do not separate folders on Linux, but the name is refused there as well.
        QTest::newRow("backslashes") << "..\\..\\escape.MP4";
        QTest::newRow("dot dot") << "..";
        // This name leads nowhere dangerous; it fails because the extension is compared with
        // letter case, and the card uses .MP4.
        QTest::newRow("lower-case extension") << "A01.mp4";
    }

    void exBadNames()
    {
        QFETCH(QString, name);
        const StructurePtr structure = detectStructure(QDir(CardTrees::path("xdcam-ex-flat")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bad video name"));
        QVERIFY(static_cast<XDCamEXStructure*>(structure.data())->videoLocationForName(name).isNull());
    }

    // Profiles that join clips wrongly give groups only where every file is known.
    void exProfiles_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("groups");
        // Three files with umids 1 to 3, the base of most rows below. A PD-EDL material stands for
        // a recording and names its files by umid.
        const QByteArray files = "<Material uri=\"a/A1.MP4\" type=\"MP4\" umid=\"1\"/>"
                                 "<Material uri=\"a/A2.MP4\" type=\"MP4\" umid=\"2\"/>"
                                 "<Material uri=\"a/A3.MP4\" type=\"MP4\" umid=\"3\"/>";
        // Component 2 carries a mediaId and is skipped, so the recording joins 1 and 3 while
        // A2.MP4 becomes a group of its own. In the expected text commas join a group and
        // semicolons part the groups.
        QTest::newRow("other card's component left out") << files
                + "<Material type=\"PD-EDL\" umid=\"E\"><Component umid=\"1\"/><Component umid=\"2\" mediaId=\"x\"/>"
                  "<Component umid=\"3\"/></Material>"
                                                         << "A1.MP4,A3.MP4;A2.MP4";
        QTest::newRow("one component is no group")
            << files + "<Material type=\"PD-EDL\" umid=\"E\"><Component umid=\"2\"/></Material>"
            << "A1.MP4;A2.MP4;A3.MP4";
        // One umid that matches no file cancels the whole recording, so A1.MP4 is listed alone
        // although its own umid is known.
        QTest::newRow("unknown umid") << files
                + "<Material type=\"PD-EDL\" umid=\"E\"><Component umid=\"1\"/>"
                  "<Component umid=\"9\"/></Material>"
                                      << "A1.MP4;A2.MP4;A3.MP4";
        // The uri must end in the card's extension in the same letter case; otherwise the file is
        // not taken up and no group results.
        QTest::newRow("lower-case uri not mapped")
            << QByteArray("<Material uri=\"a/A1.mp4\" type=\"MP4\" umid=\"1\"/>") << "";
        // The first recording keeps A2.MP4. The second is not allowed to claim it again, which
        // leaves A3.MP4 on its own.
        QTest::newRow("a file in two recordings") << files
                + "<Material type=\"PD-EDL\" umid=\"E\"><Component umid=\"1\"/><Component umid=\"2\"/></Material>"
                  "<Material type=\"PD-EDL\" umid=\"F\"><Component umid=\"2\"/><Component umid=\"3\"/></Material>"
                                                  << "A1.MP4,A2.MP4;A3.MP4";
    }

    void exProfiles()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, groups);
        // Silences the expected warnings of this category. The rule holds for the whole process,
        // so it has to be undone.
        QLoggingCategory::setFilterRules("devices.structure.warning=false");
        const QDomDocument profile
            = DeviceXML::parseClipData("<MediaProfile><Contents>" + contents + "</Contents></MediaProfile>", "test");
        QStringList texts;
        for (const QStringList& group : xdcamEXRelatedLists(profile, ".MP4"))
            texts << group.join(',');
        // Comes before the comparison because a failing QCOMPARE returns at once and would leave
        // the warnings off for later tests.
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(texts.join(';'), groups);
    }

    // Thousands of materials whose components name each other and unknown umids: every file ends in
    // exactly one group.
    void exHostileProfile()
    {
        QByteArray contents;
        const int count = 3000;
        for (int i = 0; i < count; ++i) {
            contents += QStringLiteral("<Material uri=\"C%1.MP4\" type=\"MP4\" umid=\"%1\"/>").arg(i).toLatin1();
            // Recording i names files i, i+1 and i+2, wrapping at the end: number 2999 names 2999,
            // 0 and 1. Neighbouring recordings therefore overlap throughout. Where i divides by 7
            // the third component is unknown, so number 7 names 7, 8 and a umid that no file has.
            contents += QStringLiteral("<Material type=\"PD-EDL\" umid=\"E%1\"><Component umid=\"%1\"/>"
                                       "<Component umid=\"%2\"/><Component umid=\"%3\"/></Material>")
                            .arg(i)
                            .arg((i + 1) % count)
                            .arg(i % 7 == 0 ? QStringLiteral("unknown") : QString::number((i + 2) % count))
                            .toLatin1();
        }
        const QDomDocument profile
            = DeviceXML::parseClipData("<MediaProfile><Contents>" + contents + "</Contents></MediaProfile>", "test");
        QLoggingCategory::setFilterRules("devices.structure.warning=false");
        const QList<QStringList> groups = xdcamEXRelatedLists(profile, ".MP4");
        QLoggingCategory::setFilterRules(QString());
        QSet<QString> seen;
        int files = 0;
        for (const QStringList& group : groups) {
            // Counts files with repeats, while the set counts distinct names.
            files += group.size();
            for (const QString& name : group)
                seen.insert(name);
        }
        // Both numbers are needed: a file lost and another listed twice would still add up to 3000
        // here, but the set would then hold 2999.
        QCOMPARE(files, count);
        QCOMPARE(seen.size(), count);
    }
};

RIZIVE_TEST(XDCamCardTest)
#include "XDCamCardTest.moc"
