#include "devices/cards/ikegami/IkegamiStructure.h"
#include "devices/cards/red/R3DStructure.h"
#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"

#include <QtTest/QtTest>

namespace {

// Assets as text: "A | B" for a spanned clip, "clip A+B" for a clip with related files, "file A".
QStringList smallCardAssets(const QList<StructureAssetPtr>& assets)
{
    QStringList texts;
    for (const StructureAssetPtr& asset : assets) {
        QStringList names;
        for (const StructureLocation& location : asset->locations())
            names << location.fileInfo().fileName();
        if (dynamic_cast<SpannedClipStructureAsset*>(asset.data()))
            texts << names.join(" | ");
        else if (dynamic_cast<SingleClipStructureAsset*>(asset.data()))
            texts << "clip " + names.join('+');
        else
            texts << "file " + names.join('+');
    }
    texts.sort();
    return texts;
}

} // namespace

// The layouts that read names and folders only: Ikegami FieldPak and RED cards.
class SmallCardsTest : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::addColumn<int>("fileCount");
        // An audio file walked before its picture file comes out alone, so the FieldPak's listing
        // depends on the walk order; asking() pins its clips.
        QTest::newRow("ikegami") << "ikegami"
                                 << "IkegamiFieldPakStructure" << true << QStringList{} << 5;
        QTest::newRow("ikegami without SYS") << "ikegami-nosys"
                                             << "UnknownStructure" << true << QStringList{} << 0;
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
            QCOMPARE(smallCardAssets(listed), assets);
        int files = 0;
        for (const StructureAssetPtr& asset : listed)
            files += asset->locations().size();
        QCOMPARE(files, fileCount);
        const StructurePtr restored = structureFromJson(structure->toVariant());
        QCOMPARE(restored->typeName(), typeName);
    }

    void asking_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("asset");
        const QString media = "Avid MediaFiles/MXF/1/";
        QTest::newRow("ikegami picture") << "ikegami" << media + "ABC01V.MXF"
                                         << "clip ABC01V.MXF+ABC01A1.MXF+ABC01A2.MXF";
        QTest::newRow("ikegami audio alone") << "ikegami" << media + "ABC01A1.MXF"
                                             << "file ABC01A1.MXF";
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
        const StructureLocation location(structure, CardTrees::path(card) + '/' + file);
        QCOMPARE(smallCardAssets({structure->assetForLocation(location)}), QStringList{asset});
    }

    void emptyMagazine()
    {
        const StructurePtr card(R3DDeviceType::instance()->createStructure(QDir(CardTrees::path("r3d-empty"))));
        QVERIFY(card);
        QVERIFY(!card->hasMedia());
        QCOMPARE(card->deviceInfo().format, QStringLiteral("R3D"));
    }

    // A clip folder of thousands of pieces lists as one clip.
    void thousandsOfPieces()
    {
        const StructurePtr card = detectStructure(QDir(CardTrees::path("r3d-3000")));
        const QList<StructureAssetPtr> assets = card->assets();
        QCOMPARE(assets.size(), 1);
        QCOMPARE(assets.constFirst()->locations().size(), 3000);
    }
};

RIZIVE_TEST(SmallCardsTest)
#include "SmallCardsTest.moc"
