#include "SidecarFixtures.h"
#include "assetio/sidecar/MetaDataImport.h"
#include "assetio/sidecar/MetaDataImporters.h"
#include "assetio/sidecar/MetadataXMLReader.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtTest/QtTest>

#include <typeinfo>

using namespace SidecarFixtures;

namespace {

QString importerKind(const QSharedPointer<AssetIO::MetaDataImportBase>& importer)
{
    using Base = AssetIO::MetaDataImportBase;
    if (!importer)
        return QStringLiteral("none");
    if (dynamic_cast<AssetIO::MetaDataFCPXML<Base>*>(importer.data()))
        return QStringLiteral("fcp");
    if (dynamic_cast<AssetIO::MetaDataCatDVXML<Base>*>(importer.data()))
        return QStringLiteral("catdv");
    if (dynamic_cast<AssetIO::MetaDataSportsCodeXML<Base>*>(importer.data()))
        return QStringLiteral("sportscode");
    if (dynamic_cast<AssetIO::MetaDataAAF<Base>*>(importer.data()))
        return QStringLiteral("aaf");
    if (dynamic_cast<AssetIO::MetaDataEVSXML<Base>*>(importer.data()))
        return QStringLiteral("evs");
    if (dynamic_cast<AssetIO::MetaDataQuarnXML<Base>*>(importer.data()))
        return QStringLiteral("own");
    if (importer->metadataMapping())
        return QStringLiteral("mapping ") + importer->metadataMapping()->name();
    return QStringLiteral("unknown");
}

Quarn::MetadataMapping named(Quarn::MetadataMapping mapping, const QString& name)
{
    mapping.setName(name);
    return mapping;
}

} // namespace

class SidecarImportersTest : public QObject
{
    Q_OBJECT

private slots:
    void factoryChoice_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("kind");
        QTest::newRow("upper-case xml suffix") << "a.XML" << QByteArray("<xmeml><clip/></xmeml>") << "fcp";
        QTest::newRow("xmeml before CLIP") << "a.xml" << QByteArray("<x><CLIP/><xmeml/></x>") << "fcp";
        QTest::newRow("catdv") << "a.xml" << QByteArray("<CATALOG><CLIP/></CATALOG>") << "catdv";
        QTest::newRow("sportscode") << "a.xml" << QByteArray("<file><ALL_INSTANCES/></file>") << "sportscode";
        QTest::newRow("aaf whatever it holds") << "a.aaf" << QByteArray("<CLIP/>") << "aaf";
        QTest::newRow("evs") << "a.xml" << QByteArray("<EVS_Metadatas/>") << "evs";
        QTest::newRow("own") << "a.xml" << QByteArray("<quarn><clip/></quarn>") << "own";
        QTest::newRow("element before a fault") << "a.xml" << QByteArray("<quarn><clip><") << "own";
        QTest::newRow("txt") << "a.txt" << QByteArray("<clip/>") << "none";
    }
    void factoryChoice()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, data);
        QFETCH(QString, kind);
        QCOMPARE(importerKind(AssetIO::MetaDataImportBase::create(fileName, data, {})), kind);
    }

    void mappingsComeFirst()
    {
        const Quarn::MetadataMapping byName = named(mapping(AssetIO::ImportExportFileName, {}), QStringLiteral("name"));
        Quarn::MetadataMapping xmp
            = named(mapping(AssetIO::ImportExportXMP, {}, QStringLiteral("/x")), QStringLiteral("xmp"));
        xmp.setFileNameMatchRule(QStringLiteral("*.xml"));
        const QByteArray data = "<CATALOG><CLIP/></CATALOG>";
        QCOMPARE(importerKind(AssetIO::MetaDataImportBase::create(QStringLiteral("a.xml"), data, {byName, xmp})),
                 QStringLiteral("mapping name"));
        QCOMPARE(importerKind(AssetIO::MetaDataImportBase::create(QStringLiteral("a.xml"), data, {xmp, byName})),
                 QStringLiteral("mapping xmp"));
        // A content mapping whose file-name rule fails gives way to the fixed formats.
        QCOMPARE(importerKind(AssetIO::MetaDataImportBase::create(QStringLiteral("a.txt"), data, {xmp})),
                 QStringLiteral("none"));

        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("A001_C002.xml"), data);
        QList<AssetIO::ImportedMetaData> targets{clipTarget(path)};
        QList<Quarn::CustomMetaDataFieldData> fields;
        QList<Quarn::MetadataMapping> mappings{xmp, byName};
        AssetIO::importMetaData(path, targets, fields, mappings, AssetIO::sameAssetName);
        QCOMPARE(mappings.size(), 1);
        QCOMPARE(mappings.first().name(), QStringLiteral("xmp"));
    }

    void unreadableFixedFormats_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("catdv") << QByteArray("<CATALOG><CLIP><NAME>a</NAME></CLIP>") << "cat.xml"
                               << "The file could not be read:";
        QTest::newRow("evs") << QByteArray("<EVS_Metadatas><XT_ClipName>a</XT_") << "evs.xml"
                             << "The file could not be read:";
        QTest::newRow("own") << QByteArray("<quarn version=\"2\"><clip><name>x</clip>") << "own.xml"
                             << "The file could not be read:";
        QTest::newRow("aaf") << QByteArray("AAF") << "a.aaf"
                             << "AAF sidecars cannot be read";
    }
    void unreadableFixedFormats()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = writeFile(dir, fileName, data);
        AssetIO::ImportedMetaData target = clipTarget(path);
        target.clip.metadata().setClipName(QStringLiteral("kept"));
        QList<AssetIO::ImportedMetaData> targets{target};
        QList<Quarn::CustomMetaDataFieldData> fields;
        QList<Quarn::MetadataMapping> mappings;
        const QString error = AssetIO::importMetaData(path, targets, fields, mappings, AssetIO::sameAssetName);
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        if (fileName.endsWith(QLatin1String(".xml")))
            QVERIFY2(error.contains(QLatin1String("(line 1, column")), qPrintable(error));
        QCOMPARE(targets.first().clip.metadata().clipName(), QStringLiteral("kept"));
    }

    void catDVMappingFindsTheClip()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("cat.xml"), catDVDocument({"A", "B"}));
        const Quarn::MetadataMapping catdv
            = mapping(AssetIO::ImportExportCatDVXML,
                      {fixedMapping(QStringLiteral("/CATALOG/CLIPS/CLIP/NOTES"), Search::COMMENTS),
                       customMapping(QStringLiteral("/CATALOG/CLIPS/CLIP/USER1"), QStringLiteral("Location"))});
        AssetIO::ImportedMetaData asset = clipTarget(QStringLiteral("/media/B.mov"));
        asset.clip.metadata().setTake(QStringLiteral("kept take"));
        QList<Quarn::CustomMetaDataFieldData> fields{field(QStringLiteral("Location"), QStringLiteral("field_7"))};
        QCOMPARE(AssetIO::importMetaDataWithMapping(path, &asset, fields, catdv), QString());
        QCOMPARE(asset.asset.comment(), QStringLiteral("notes of B"));
        QCOMPARE(asset.asset.customValue(QStringLiteral("field_7")).toString(), QStringLiteral("Rome 2"));
        QVERIFY(!asset.asset.custom().contains(QStringLiteral("CLIPINDEX")));
        // Values the mapping does not touch survive.
        QCOMPARE(asset.clip.metadata().take(), QStringLiteral("kept take"));
        QCOMPARE(asset.name, QStringLiteral("/media/B.mov"));
    }

    void restrictToClipIndex_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("criteria");
        QTest::newRow("plain") << "2"
                               << "/CLIPS/CLIP[@INDEX=\"2\"]/NAME";
        QTest::newRow("quote and query") << "1\"]/../CLIP[@INDEX=\"2"
                                         << "/CLIPS/CLIP[@INDEX=\"1&quot;]/../CLIP[@INDEX=&quot;2\"]/NAME";
        QTest::newRow("entity") << "&amp;"
                                << "/CLIPS/CLIP[@INDEX=\"&amp;amp;\"]/NAME";
    }
    void restrictToClipIndex()
    {
        QFETCH(QString, index);
        QFETCH(QString, criteria);
        Quarn::MetadataMapping catdv = mapping(AssetIO::ImportExportCatDVXML,
                                               {fixedMapping(QStringLiteral("/CLIPS/CLIP/NAME"), Search::CLIPNAME)});
        AssetIO::MetadataCatDVXMLReader::restrictToClipIndex(index, catdv);
        QCOMPARE(catdv.fieldMappings().first().matchCriteria(), criteria);
    }

    void hostileClipIndexSelectsNothingElse()
    {
        // The matched clip's INDEX tries to widen the query to the other clip.
        const QByteArray xml = "<CATALOG><CLIPS>"
                               "<CLIP INDEX=\"1&quot;] | /CATALOG/CLIPS/CLIP[@INDEX=&quot;2\"><NAME>A.mov</NAME>"
                               "<NOTES>mine</NOTES></CLIP>"
                               "<CLIP INDEX=\"2\"><NAME>B.mov</NAME><NOTES>someone else's</NOTES></CLIP>"
                               "</CLIPS></CATALOG>";
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        const auto reader = AssetIO::createMetadataReader(
            mapping(AssetIO::ImportExportCatDVXML,
                    {fixedMapping(QStringLiteral("/CATALOG/CLIPS/CLIP/NOTES"), Search::COMMENTS)}));
        const AssetIO::ImportedMetaData read
            = AssetIO::readMetadataFromDevice(reader, &buffer, clipTarget(QStringLiteral("/m/A.mov")), true);
        QCOMPARE(read.asset.comment(), QStringLiteral("mine"));
    }

    void catDVParsedOncePerImport()
    {
        QBuffer buffer;
        buffer.setData(catDVDocument({"A", "B"}));
        buffer.open(QIODevice::ReadOnly);
        AssetIO::CachedMetadataCatDVXMLReader reader(mapping(AssetIO::ImportExportCatDVXML, {}));
        const QSharedPointer<QXmlQuery> first = reader.focus(&buffer);
        QVERIFY(first);
        QCOMPARE(reader.focus(&buffer), first);
        QCOMPARE(reader.clipRecords(&buffer).size(), 2);
        // The cache answers even once the device holds nothing more to read.
        buffer.setData(QByteArray());
        QCOMPARE(reader.clipRecords(&buffer).size(), 2);
    }

    void allowedValuesGrow()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("cat.xml"), catDVDocument({"A"}));
        Quarn::MetadataFieldMapping location
            = customMapping(QStringLiteral("/CATALOG/CLIPS/CLIP/USER1"), QStringLiteral("Location"));
        location.setAllowedValuesRule(0);
        Quarn::CustomMetaDataFieldData definition = field(QStringLiteral("Location"), QStringLiteral("field_7"));
        Quarn::CustomMetaDataFieldValuesData allowed;
        allowed.setValues({Quarn::CustomMetaDataFieldValuesDataValue(QStringLiteral("Paris"))});
        definition.setAllowedValues(allowed);
        QList<Quarn::CustomMetaDataFieldData> fields{definition};
        for (int run = 0; run < 2; ++run) {
            AssetIO::ImportedMetaData asset = clipTarget(QStringLiteral("/media/A.mov"));
            QCOMPARE(AssetIO::importMetaDataWithMapping(path, &asset, fields,
                                                        mapping(AssetIO::ImportExportCatDVXML, {location})),
                     QString());
        }
        QStringList values;
        for (const auto& value : fields.first().allowedValues().values())
            values << value.value();
        QCOMPARE(values, (QStringList{"Paris", "Rome 1"}));
    }

    void sportsCodeNeedsARate()
    {
        QTemporaryDir dir;
        const QString path
            = writeFile(dir, QStringLiteral("sc.xml"),
                        "<file><ALL_INSTANCES><instance><ID>1</ID><start>1</start><end>2</end><code>Goal</code>"
                        "</instance></ALL_INSTANCES></file>");
        QList<AssetIO::ImportedMetaData> targets{clipTarget(QStringLiteral("/m/a.mov"), Media::FrameRate(25, 1, false)),
                                                 clipTarget(QStringLiteral("/m/b.mov"))};
        QList<Quarn::CustomMetaDataFieldData> fields;
        QList<Quarn::MetadataMapping> mappings;
        QCOMPARE(AssetIO::importMetaData(path, targets, fields, mappings, nullptr), QString());
        QCOMPARE(targets.size(), 3);
        QCOMPARE(targets.last().logEntries.size(), 1);
        QCOMPARE(targets.last().logEntries.first().inTime().frameRate(), Media::FrameRate(25, 1, false));
        QList<AssetIO::ImportedMetaData> noRate{clipTarget(QStringLiteral("/m/b.mov"))};
        QCOMPARE(AssetIO::importMetaData(path, noRate, fields, mappings, nullptr),
                 QStringLiteral("Unable to import SportsCodeXML - missing/invalid framerate"));
    }
};

RIZIVE_TEST(SidecarImportersTest)
#include "SidecarImportersTest.moc"
