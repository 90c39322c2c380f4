/*
 * Checks how card folders from CardTrees are recognised and listed, and which encoding names GFCAM
 * values lead to. A folder path goes into detectStructure, and the resulting structure is asked
 * for its assets, for the asset of one file or for clip metadata; CardAssetTexts turns assets into
 * short strings, so a mismatch is readable. Qt Test fills the rows from a _data method first, then
 * runs the method of the same name once per row, and QFETCH finds the values by column name. The
 * encoding rows call a plain function and read no card.
 */
#include "devices/cards/common/CardValues.h"
#include "devices/cards/gfcam/GFCAMStructure.h"
#include "devices/cards/ikegami/IkegamiStructure.h"
#include "devices/cards/red/R3DStructure.h"
#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardAssetTexts.h"
#include "tests/devices/CardTrees.h"

#include <QtCore/QDir>
#include <QtCore/QSize>
#include <QtCore/QUrl>
#include <QtTest/QTest>

// The smaller layouts: Ikegami FieldPak, RED and GFCAM cards.
class SmallCardsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so a missing card
    // folder is reported once with its reason.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    void listing_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<bool>("media");
        QTest::addColumn<QStringList>("assets"); // empty: not compared
        // Counts file locations, not assets: the three ikegami assets hold 3 + 1 + 1 = 5 files.
        QTest::addColumn<int>("fileCount");
        // The walk meets ABC01A1 and ABC01A2 before ABC01V: the clip takes them all the same.
        QTest::newRow("ikegami") << "ikegami"
                                 << "IkegamiFieldPakStructure" << true
                                 << QStringList{"clip ABC01V.MXF+ABC01A1.MXF+ABC01A2.MXF", "clip ABC02V.mxf",
                                                "file XYZ09A1.MXF"}
                                 << 5;
        // The card still has media but lists no files, so hasMedia is not a sign that assets()
        // returns something.
        QTest::newRow("ikegami without SYS") << "ikegami-nosys"
                                             << "UnknownStructure" << true << QStringList{} << 0;
        // Pieces joined by " | " form one asset, so three assets cover 3 + 2 + 1 = 6 files. Order
        // counts in the comparison: both recordings in several pieces come ahead of the
        // single-file clip C002.
        QTest::newRow("r3d") << "r3d"
                             << "R3DStructure" << true
                             << QStringList{"A001_C001_001.R3D | A001_C001_002.R3D | A001_C001_003.R3D",
                                            "A001_C003_001.r3d | A001_C003_002.R3D", "clip A001_C002_001.R3D"}
                             << 6;
    }

    void listing()
    {
        QFETCH(QString, card);
        QFETCH(QString, typeName);
        QFETCH(bool, media);
        QFETCH(QStringList, assets);
        QFETCH(int, fileCount);
        const StructurePtr structure = detectStructure(QDir(CardTrees::path(card)));
        QCOMPARE(structure->typeName(), typeName);
        QCOMPARE(structure->hasMedia(), media);
        const QList<StructureAssetPtr> listed = structure->assets();
        if (!assets.isEmpty())
            QCOMPARE(CardAssetTexts::clipTexts(listed, QLatin1Char('+')), assets);
        int files = 0;
        for (const StructureAssetPtr& asset : listed)
            files += asset->locations().size();
        QCOMPARE(files, fileCount);
        // Goes through the variant form without JSON text in between. Restoring must pick the same
        // class, including the fallback for an unrecognised card.
        const StructurePtr restored = structureFromJson(structure->toVariant());
        QCOMPARE(restored->typeName(), typeName);
    }

    void asking_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("asset");
        const QString media = "Avid MediaFiles/MXF/1/";
        // The + binds tighter than <<, so folder and file name land in one cell.
        QTest::newRow("ikegami picture") << "ikegami" << media + "ABC01V.MXF"
                                         << "clip ABC01V.MXF+ABC01A1.MXF+ABC01A2.MXF";
        // Listing folds this audio file into the clip of ABC01V, but asking for it directly gives
        // the file alone. Asking for the picture brings the audio along.
        QTest::newRow("ikegami audio alone") << "ikegami" << media + "ABC01A1.MXF"
                                             << "file ABC01A1.MXF";
        // Any piece stands for the whole recording: asking for 002 gives an asset that starts at
        // 001.
        QTest::newRow("r3d middle piece") << "r3d"
                                          << "A001.RDM/A001_C001.RDC/A001_C001_002.R3D"
                                          << "A001_C001_001.R3D | A001_C001_002.R3D | A001_C001_003.R3D";
    }

    void asking()
    {
        QFETCH(QString, card);
        QFETCH(QString, file);
        QFETCH(QString, asset);
        const StructurePtr structure = detectStructure(QDir(CardTrees::path(card)));
        // The rows hold paths relative to the card, so the root is put in front. The single answer
        // is then wrapped in a list to go through the same text form as a listing.
        const StructureLocation location(structure, CardTrees::path(card) + '/' + file);
        QCOMPARE(CardAssetTexts::clipTexts({structure->assetForLocation(location)}, QLatin1Char('+')),
                 QStringList{asset});
    }

    // Creates the structure through its device type instead of detection, so the result doesn't
    // depend on whether an empty magazine would be recognised. The format is known even without
    // media.
    void emptyMagazine()
    {
        const StructurePtr card(R3DDeviceType::instance()->createStructure(QDir(CardTrees::path("r3d-empty"))));
        QVERIFY(card);
        QVERIFY(!card->hasMedia());
        QCOMPARE(card->deviceInfo().format, QStringLiteral("R3D"));
    }

    void gfcamEncodings_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("gop");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<QString>("expected");
        // Streams the cells in the order the columns were added. Qt Test checks each cell's type
        // against its column, so a new column needs a matching change here.
        const auto row = [](const char* name, const char* codec, int bitrate, const char* size, const char* gop,
                            bool progressive, const char* expected) {
            QTest::newRow(name) << QString(codec) << bitrate << QString(size) << QString(gop) << progressive
                                << QString(expected);
        };
        // An interlaced 1440x1080 picture ends in 1080i, but 1280x720 ends in 720p even when
        // progressive is false. An empty expected name means that the combination has no encoding.
        row("25 1440 p", "MPEG-2", 25, "1440x1080", "", true, "xdcam-hd/ex sp 420 cbr 1080p");
        row("25 1440 i", "MPEG-2", 25, "1440x1080", "", false, "xdcam-hd/ex sp 420 cbr 1080i");
        row("25 1280", "MPEG-2", 25, "1280x720", "", false, "xdcam-hd/ex sp 420 cbr 720p");
        // The size has to fit the bitrate: 1920x1080 has a name at 50 but none at 25.
        row("25 1920", "MPEG-2", 25, "1920x1080", "", true, "");
        row("35 1440 p", "MPEG-2", 35, "1440x1080", "", true, "xdcam-hd hq 420 vbr 1080p");
        row("35 1440 i", "MPEG-2", 35, "1440x1080", "", false, "xdcam-hd hq 420 vbr 1080i");
        // 1280x720 is named at 25, 50 and 100, but not at 35.
        row("35 1280", "MPEG-2", 35, "1280x720", "", true, "");
        row("50 1920 p", "MPEG-2", 50, "1920x1080", "", true, "xdcam-hd 422 cbr 1080p");
        row("50 1920 i", "MPEG-2", 50, "1920x1080", "", false, "xdcam-hd 422 cbr 1080i");
        row("50 1280", "MPEG-2", 50, "1280x720", "", false, "xdcam-hd 422 cbr 720p");
        row("50 1440", "MPEG-2", 50, "1440x1080", "", false, "");
        // At 100 the gop value decides too: I-ONLY gives a name, while LONG with the same size and
        // scan gives none.
        row("100 intra 1920 p", "MPEG-2", 100, "1920x1080", "I-ONLY", true, "mpeg2 422I cbr 1080p");
        row("100 intra 1920 i", "MPEG-2", 100, "1920x1080", "I-ONLY", false, "mpeg2 422I cbr 1080i");
        row("100 intra 1280", "MPEG-2", 100, "1280x720", "I-ONLY", true, "mpeg2 422I cbr 720p");
        row("100 long GOP", "MPEG-2", 100, "1920x1080", "LONG", true, "");
        // Differs from the "50 1920 p" row just in the capital X, so the size text is matched by
        // case.
        row("capital X", "MPEG-2", 50, "1920X1080", "", true, "");
        row("other codec", "MPEG-4", 50, "1920x1080", "", true, "");
    }

    void gfcamEncodings()
    {
        QFETCH(QString, codec);
        QFETCH(int, bitrate);
        QFETCH(QString, size);
        QFETCH(QString, gop);
        QFETCH(bool, progressive);
        QFETCH(QString, expected);
        QCOMPARE(gfcamEncodingName(codec, bitrate, size, gop, progressive), expected);
        // The name must also be one that CardValues can look up and return unchanged. Otherwise a
        // misspelling shared by the function and the table above would pass.
        if (!expected.isEmpty())
            QCOMPARE(CardValues::encodingNamed(expected).internalName(), expected);
    }

    void gfcamCard()
    {
        const QString root = CardTrees::path("gfcam");
        const StructurePtr card = detectStructure(QDir(root));
        QCOMPARE(card->typeName(), QStringLiteral("GFCAMStructure"));
        QCOMPARE(card->deviceInfo().model, QStringLiteral("GFCAM-1"));
        QCOMPARE(card->deviceInfo().serialNumber, QStringLiteral("G77"));
        // The checks below use contains, so further assets and their order don't matter.
        // 0001A0.MXF is listed as a file of its own although the clip's metadata also draws audio
        // from it.
        const QStringList assets = CardAssetTexts::clipTexts(card->assets(), QLatin1Char('+'));
        QVERIFY(assets.contains("clip 0001A.MXF"));
        QVERIFY(assets.contains("clip 0002A.mxf"));
        QVERIFY(assets.contains("file readme.txt"));
        QVERIFY(assets.contains("file 0001A0.MXF"));

        const QString clip = root + "/BIN001/VIDEO/0001A.MXF";
        const Media::FileMetadata metadata = card->clipMetaData(clip);
        QCOMPARE(metadata.videoStreams().constFirst().encoding().internalName(),
                 QStringLiteral("xdcam-hd 422 cbr 1080i"));
        QCOMPARE(metadata.duration(), 125);
        QCOMPARE(metadata.start(), 90010);
        QCOMPARE(metadata.text(Media::FileMetadata::ClipName), QStringLiteral("Dock"));
        QCOMPARE(metadata.thumbnail().size(), QSize(80, 45));
        QCOMPARE(metadata.audioStreams().size(), 2);
        // The two audio streams come from different files: the first from the separate file in
        // AUDIO, the second from the clip itself. Code that reads sound must go by the origin, not
        // by the position in audioStreams.
        QCOMPARE(metadata.audioStreams().at(0).origin(),
                 Media::StreamOrigin(QUrl::fromLocalFile(root + "/BIN001/AUDIO/0001A0.MXF"), 0));
        QCOMPARE(metadata.audioStreams().at(1).origin(), Media::StreamOrigin(QUrl::fromLocalFile(clip), 1));
        QCOMPARE(metadata.audioStreams().at(1).channelCount(), 2);
        QCOMPARE(card->proxyFile(clip), root + "/BIN001/PROXY/0001P.MP4");
        // Has to be registered before the call that warns. Qt Test also fails the test if the
        // message doesn't come, so this checks the warning as well as the empty metadata for an
        // audio path.
        QTest::ignoreMessage(QtWarningMsg, "GFCAMStructure: didn't find clip info dir");
        QVERIFY(!card->clipMetaData(root + "/BIN001/AUDIO/0001A0.MXF").hasStreams());
    }

    // A clip folder of thousands of pieces lists as one clip.
    void thousandsOfPieces()
    {
        const StructurePtr card = detectStructure(QDir(CardTrees::path("r3d-3000")));
        const QList<StructureAssetPtr> assets = card->assets();
        // Compared before constFirst, which must not be called on an empty list.
        QCOMPARE(assets.size(), 1);
        QCOMPARE(assets.constFirst()->locations().size(), 3000);
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output is included below, after the class
// definition it needs.
RIZIVE_TEST(SmallCardsTest)
#include "SmallCardsTest.moc"
