#include "devices/cards/arri/ArriRawStructure.h"
#include "devices/cards/imageseq/ImageSequenceStructure.h"
#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"

#include <QtCore/QDir>
#include <QtCore/QLatin1Char>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace {

// Assets as text: "seq A+B+C" for an image sequence (frames, then sounds), "file A" otherwise.
QStringList sequenceAssets(const QList<StructureAssetPtr>& assets)
{
    QStringList texts;
    for (const StructureAssetPtr& asset : assets) {
        QStringList names;
        for (const StructureLocation& location : asset->locations())
            names << location.fileInfo().fileName();
        texts << (dynamic_cast<ImageSequenceStructureAsset*>(asset.data()) ? "seq " : "file ") + names.join('+');
    }
    texts.sort();
    return texts;
}

QStringList frames(const QString& pattern, int first, int last, int width = 0)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << pattern.arg(i, width, 10, QLatin1Char('0'));
    return names;
}

} // namespace

// Folders of still frames: ARRIRAW recordings and numbered image runs.
class ImageSequenceCardsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    // Detection (with the extra types, as for fake devices), the media test and the listing. Frames
    // go in frame-number order, so "A.10" follows "A.9".
    void listing_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("media");
        QTest::addColumn<QStringList>("assets");
        QTest::newRow("arri") << "arri"
                              << "ArriRawStructure"
                              << "ArriRaw" << true
                              << QStringList{"file A001C002_0012.xml", "file notes.txt", "file readme.txt",
                                             "seq " + frames("A001C002_0012.%1.ari", 1, 12).join('+') + "+A.wav+b.WAV"};
        QTest::newRow("the earlier frame size wins")
            << "arri-two"
            << "ArriRawStructure"
            << "ArriRaw" << true << QStringList{"file B.1.ari", "file B.2.ari", "seq A.1.ari+A.2.ari+A.3.ari"};
        // Recognised by all five frame-size folders, as the asset builder reads them.
        QTest::newRow("only the largest frame size") << "arri-6k"
                                                     << "ArriRawStructure"
                                                     << "ArriRaw" << true << QStringList{"seq C.1.ari+C.2.ari"};
        QTest::newRow("frames without leading zeros")
            << "imageseq"
            << "ImageSequenceStructure"
            << "Image Sequence" << true << QStringList{"seq " + frames("f%1.png", 1, 12).join('+') + "+take.wav"};
        QTest::newRow("frames with leading zeros")
            << "imageseq-padded"
            << "ImageSequenceStructure"
            << "Image Sequence" << true << QStringList{"seq " + frames("frame_%1.png", 7, 16, 4).join('+')};
    }
    void listing()
    {
        QFETCH(QString, card);
        QFETCH(QString, typeName);
        QFETCH(QString, format);
        QFETCH(bool, media);
        QFETCH(QStringList, assets);
        const StructurePtr structure = detectStructure(QDir(CardTrees::path(card)));
        QCOMPARE(structure->typeName(), typeName);
        QCOMPARE(structure->deviceInfo().format, format);
        QCOMPARE(structure->hasMedia(), media);
        QCOMPARE(sequenceAssets(structure->assets()), assets);

        const StructurePtr restored = structureFromJson(structure->toVariant());
        QVERIFY(restored);
        QCOMPARE(restored->toVariant(), structure->toVariant());
    }

    // The drives the monitor examines are detected without these layouts.
    void notOfferedForDrives()
    {
        ExtraDeviceTypesOff off;
        for (const char* card : {"arri", "imageseq"}) {
            const StructurePtr structure = detectStructure(QDir(CardTrees::path(card)));
            QVERIFY(structure->typeName() != QLatin1String("ArriRawStructure"));
            QVERIFY(structure->typeName() != QLatin1String("ImageSequenceStructure"));
        }
    }

    // Whichever of the recording's files is asked, the asset is the same sequence.
    void askingAnyFileGivesTheSequence_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("locations");
        QTest::newRow("a middle frame") << "arri"
                                        << "3414x2198/A001C002_0012.7.ari" << 14;
        QTest::newRow("a sound file") << "arri"
                                      << "wav/b.WAV" << 14;
        QTest::newRow("metadata") << "arri"
                                  << "xml/A001C002_0012.xml" << 1;
        QTest::newRow("the last frame") << "imageseq"
                                        << "f12.png" << 13;
        QTest::newRow("the sound") << "imageseq"
                                   << "take.wav" << 13;
    }
    void askingAnyFileGivesTheSequence()
    {
        QFETCH(QString, card);
        QFETCH(QString, file);
        QFETCH(int, locations);
        const QDir root(CardTrees::path(card));
        const StructurePtr structure = detectStructure(root);
        const StructureAssetPtr asset = structure->assetForLocation(StructureLocation(structure, root.filePath(file)));
        QCOMPARE(asset->locations().size(), locations);
    }

    // A type of two suffixes: the suffix with more frames makes the sequence; a frame of the other
    // is a file of its own. A restored type that no longer exists lists files alone.
    void restoredTypes()
    {
        const QString root = CardTrees::path("imageseq-tiff");
        QVariantMap form{{"type_name", "ImageSequenceStructure"}, {"root_dir", root}, {"file_type", "tiff"}};
        StructurePtr structure = structureFromJson(form);
        QVERIFY(structure);
        QStringList expected{"seq " + frames("b%1.tif", 1, 8).join('+')};
        for (int i = 1; i <= 5; ++i)
            expected << QStringLiteral("file a%1.tiff").arg(i);
        expected.sort();
        QCOMPARE(sequenceAssets(structure->assets()), expected);

        form.insert("file_type", "nosuchtype");
        structure = structureFromJson(form);
        QVERIFY(structure);
        QCOMPARE(structure->toVariant().toMap().value("file_type").toString(), QString());
        QCOMPARE(sequenceAssets(structure->assets()).size(), 13);
        QCOMPARE(sequenceAssets(structure->assets()).filter(QRegularExpression("^seq ")), QStringList());
    }

    // A frame-size folder without frames is recognised but holds no media, so detection passes it
    // over; its files list alone.
    void arriWithoutFrames()
    {
        const QDir root(CardTrees::path("arri-empty"));
        const StructurePtr structure(ArriRawDeviceType::instance()->createStructure(root));
        QVERIFY(structure);
        QVERIFY(!structure->hasMedia());
        QVERIFY(detectStructure(root)->typeName() != QLatin1String("ArriRawStructure"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ArriRawStructure: no images for .*readme.txt"));
        QCOMPARE(sequenceAssets(structure->assets()), QStringList{"file readme.txt"});
    }

    void arriMetadataFile()
    {
        const QDir root(CardTrees::path("arri"));
        const StructurePtr structure = detectStructure(root);
        // Frames that differ only after the first dot share one file.
        QCOMPARE(structure->metaDataFile(root.filePath("3414x2198/A001C002_0012.7.ari")),
                 root.absoluteFilePath("xml/A001C002_0012.xml"));
        const StructurePtr other = detectStructure(QDir(CardTrees::path("arri-two")));
        QCOMPARE(other->metaDataFile(CardTrees::path("arri-two") + "/2880x1620/A.1.ari"), QString());
        QCOMPARE(structure->formatCode(), qMakePair(true, 19));
    }
};

RIZIVE_TEST(ImageSequenceCardsTest)
#include "ImageSequenceCardsTest.moc"
