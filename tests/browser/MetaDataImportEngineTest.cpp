#include "MetaDataPanelsFixture.h"
#include "SidecarClips.h"
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "browser/metadata/MetaDataImportDefault.h"
#include "core/util/Retry.h"
#include "records/clip/ClipData.h"
#include "records/json/JsonText.h"
#include "services/discovery/ServiceLocations.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// The process-wide metadata client and asset register talk to a stand-in metadata service.
class EngineFixture
{
public:
    EngineFixture() { standIn.service().routePrefix("PUT", QStringLiteral("/")); }

    QStringList putBodies() const { return BrowserTest::putBodies(standIn); }

    Testing::StandInMetadataService standIn;

private:
    BrowserTest::MetadataServiceScope m_scope{standIn};
};

AssetIO::MetaDataImportTemplate locationTemplate()
{
    Quarn::CustomMetaDataFieldData location;
    location.setName(QStringLiteral("Location"));
    location.setDbKey(QStringLiteral("field_7"));
    location.setType(QMetaType::QString);
    location.setExtends(0);
    AssetIO::MetaDataImportTemplate importTemplate;
    importTemplate.fields = {location};
    return importTemplate;
}

QString writeCatDV(const QTemporaryDir& dir, const QByteArray& clips)
{
    const QString path = dir.filePath(QStringLiteral("cat.xml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("<?xml version=\"1.0\"?><CATALOG><CLIPS>" + clips + "</CLIPS></CATALOG>");
    return path;
}

QByteArray catDVClip(const QByteArray& name)
{
    return "<CLIP INDEX=\"1\"><NAME>" + name + ".mov</NAME><NOTES>notes of " + name
        + "</NOTES><SCENE>12</SCENE>"
          "<USER1 name=\"Location\">Rome</USER1><USER2 name=\"Mood\">calm</USER2>"
          "<MEDIAPATH>/media/"
        + name + ".mov</MEDIAPATH></CLIP>";
}

Quarn::MetadataMapping catDVFormat()
{
    Quarn::MetadataMapping mapping;
    mapping.setName(QStringLiteral("CatDV"));
    mapping.setBaseFormat(AssetIO::ImportExportCatDVXML);
    return mapping;
}

} // namespace

class MetaDataImportEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void applyWritesOnlyWhatTheFileSupplies()
    {
        EngineFixture f;
        QTemporaryDir dir;
        const QString path = writeCatDV(dir, catDVClip("A"));
        // A mapping of its own sidecar format, falling back to the fixed CatDV importer.
        const AssetEntry entry(BrowserTest::sidecarTestClip(7, QStringLiteral("/media/A.mov")));
        auto result = AssetIO::MetaDataImportDefault::create(path, catDVFormat(), {entry}, locationTemplate());
        const QString summary = result->summary();
        QVERIFY2(summary.contains(QStringLiteral("File name:\tA.mov")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Location:\tRome\n")), qPrintable(summary));
        // Values under names no template field has stay in the summary, without a name.
        QVERIFY2(summary.contains(QStringLiteral("\n:\tcalm\n")), qPrintable(summary));
        QVERIFY(summary.contains(QStringLiteral("Scene:\t12\n")));

        const AssetIO::ImportedMetaData copy = result->importedMetaData(entry);
        QVERIFY(!copy.isEmpty());
        f.standIn.clear();
        result->apply(entry);
        const QString sent = f.putBodies().join(QLatin1Char('\n'));
        QVERIFY2(sent.contains(QStringLiteral("\"notes of A\"")), qPrintable(sent));
        QVERIFY2(sent.contains(QStringLiteral("\"field_7\": \"Rome\"")), qPrintable(sent));
        QVERIFY2(sent.contains(QStringLiteral("\"scene\": \"12\"")), qPrintable(sent));
        // Nothing for fields without a template field, nor for the take the file does not supply.
        QVERIFY2(!sent.contains(QStringLiteral("calm")), qPrintable(sent));
        QVERIFY2(!sent.contains(QStringLiteral("CLIPINDEX")), qPrintable(sent));
        QVERIFY2(!sent.contains(QStringLiteral("take on record")), qPrintable(sent));
        QCOMPARE(entry.clip->data().metadata().scene(), QStringLiteral("12"));
        // Applying consumes the record.
        f.standIn.clear();
        result->apply(entry);
        QCOMPARE(f.putBodies(), QStringList());
    }

    void failedImportWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("summary");
        QTest::newRow("broken file") << QByteArray("<CATALOG><CLIPS><CLIP><NAME>A") << "The file could not be read:";
        QTest::newRow("unknown format") << QByteArray("plain text") << "Unsupported metadata format";
    }
    void failedImportWritesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, summary);
        EngineFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cat.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const AssetEntry entry(BrowserTest::sidecarTestClip(8, QStringLiteral("/media/A.mov")));
        auto result = AssetIO::MetaDataImportDefault::create(path, catDVFormat(), {entry}, locationTemplate());
        QVERIFY2(result->summary().startsWith(summary), qPrintable(result->summary()));
        QVERIFY(result->importedMetaData(entry).isEmpty());
        f.standIn.clear();
        result->apply(entry);
        QCOMPARE(f.putBodies(), QStringList());
    }

    void severalAssetsPairByName()
    {
        EngineFixture f;
        QTemporaryDir dir;
        const QString path = writeCatDV(dir, catDVClip("B") + catDVClip("Z"));
        const AssetEntry a(BrowserTest::sidecarTestClip(9, QStringLiteral("/media/A.mov")));
        const AssetEntry b(BrowserTest::sidecarTestClip(10, QStringLiteral("/media/B.mov")));
        auto result = AssetIO::MetaDataImportDefault::create(path, catDVFormat(), {a, b}, locationTemplate());
        const QString summary = result->summary();
        QCOMPARE(result->importedMetaData(b).asset.comment(), QStringLiteral("notes of B"));
        QVERIFY(result->importedMetaData(a).asset.comment().isEmpty());
        QVERIFY2(summary.contains(QStringLiteral("Unexpected asset Z.mov in imported XML.")), qPrintable(summary));
        QVERIFY2(summary.contains(QString(64, QLatin1Char('-'))), qPrintable(summary));
    }
};

RIZIVE_TEST(MetaDataImportEngineTest)
#include "MetaDataImportEngineTest.moc"
