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
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace {

// The process-wide metadata client and asset register talk to a stand-in metadata service.
class EngineFixture
{
public:
    // The prefix "/" covers every path, so a PUT is answered wherever the client sends it.
    EngineFixture() { standIn.service().routePrefix("PUT", QStringLiteral("/")); }

    QStringList putBodies() const { return BrowserTest::putBodies(standIn); }

    Testing::StandInMetadataService standIn;

private:
    // Has to stay declared after standIn: it is initialised from it, and being destroyed first it
    // never outlives the service.
    BrowserTest::MetadataServiceScope m_scope{standIn};
};

// "Location" matches the name attribute of USER1 in catDVClip(), and field_7 is the key its value
// is sent under. "Mood" has no field here, so its value cannot be sent.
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

// Takes any number of clip elements simply joined together. The file closes on return, so its
// content is complete when the engine opens the path.
QString writeCatDV(const QTemporaryDir& dir, const QByteArray& clips)
{
    const QString path = dir.filePath(QStringLiteral("cat.xml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("<?xml version=\"1.0\"?><CATALOG><CLIPS>" + clips + "</CLIPS></CATALOG>");
    return path;
}

// The index is 1 in every clip, even when two are joined, so records can be told apart only by
// name or media path. There is no take element. The name is inserted unescaped.
QByteArray catDVClip(const QByteArray& name)
{
    return "<CLIP INDEX=\"1\"><NAME>" + name + ".mov</NAME><NOTES>notes of " + name
        + "</NOTES><SCENE>12</SCENE>"
          "<USER1 name=\"Location\">Rome</USER1><USER2 name=\"Mood\">calm</USER2>"
          "<MEDIAPATH>/media/"
        + name + ".mov</MEDIAPATH></CLIP>";
}

// No field mappings are set, which leaves the work to the fixed importer.
Quarn::MetadataMapping catDVFormat()
{
    Quarn::MetadataMapping mapping;
    mapping.setName(QStringLiteral("CatDV"));
    mapping.setBaseFormat(AssetIO::ImportExportCatDVXML);
    return mapping;
}

// A mapping item of the service's list, as JSON text, for a CatDV file.
QByteArray catDVMappingJson(const QByteArray& fieldMappings)
{
    // The argument is pasted in as the inside of a JSON array: objects separated by commas, with
    // none after the last. An empty argument leaves "[]", which one of the rows below replaces.
    return R"({"metadata_mapping_id": 4, "name": "Served", "base_format": "ImportExportCatDVXML",
               "file_format": "xml", "file_name_match_rule": "*.xml", "content_match_rule": "/CATALOG",
               "enabled": true, "allow_manual_import": true, "field_mappings": [)"
        + fieldMappings + "]}";
}

// The criteria are not escaped, so they must contain no double quotes or backslashes. The default
// field is the one the summary lists as "Comments".
QByteArray fieldMappingJson(const QByteArray& criteria, const QByteArray& field = "COMMENTS")
{
    return "{\"match_criteria\": \"" + criteria + "\", \"fixed_field\": \"" + field + "\"}";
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

        // Taking a copy does not use up the record: apply() below still has everything to send.
        const AssetIO::ImportedMetaData copy = result->importedMetaData(entry);
        QVERIFY(!copy.isEmpty());
        f.standIn.clear();
        result->apply(entry);
        const QString sent = f.putBodies().join(QLatin1Char('\n'));
        QVERIFY2(sent.contains(QStringLiteral("\"notes of A\"")), qPrintable(sent));
        // The value travels under the field's key, not under the name "Location" that the file
        // uses.
        QVERIFY2(sent.contains(QStringLiteral("\"field_7\": \"Rome\"")), qPrintable(sent));
        QVERIFY2(sent.contains(QStringLiteral("\"scene\": \"12\"")), qPrintable(sent));
        // Nothing for fields without a template field, nor for the take the file does not supply.
        QVERIFY2(!sent.contains(QStringLiteral("calm")), qPrintable(sent));
        QVERIFY2(!sent.contains(QStringLiteral("CLIPINDEX")), qPrintable(sent));
        QVERIFY2(!sent.contains(QStringLiteral("take on record")), qPrintable(sent));
        // The clip in memory is updated as well, not just the service.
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
        // The expected text ends at the colon, so the parser's own wording after it does not
        // matter.
        QTest::newRow("broken file") << QByteArray("<CATALOG><CLIPS><CLIP><NAME>A") << "The file could not be read:";
        // The content decides here: neither the .xml suffix nor the CatDV mapping makes the engine
        // accept plain text.
        QTest::newRow("unknown format") << QByteArray("plain text") << "Unsupported metadata format";
        // Denser than one element for every 20 bytes: more elements than the reader takes for its size.
        QByteArray million = "<CATALOG><CLIPS>";
        // Each clip takes 27 bytes and adds two elements. With 34 bytes around them the file has
        // 27,000,034 bytes; divided by 20 that allows 1,350,001 elements, while it holds
        // 2,000,002.
        for (int i = 1; i <= 1000000; ++i)
            million += "<CLIP><NAME>A</NAME></CLIP>";
        QTest::newRow("a million clips") << million + "</CLIPS></CATALOG>"
                                         << "The file could not be read: more than 1350001 elements";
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
        // The file object lives on to the end of the test, so it has to be closed here for the
        // engine to see all bytes.
        file.close();
        const AssetEntry entry(BrowserTest::sidecarTestClip(8, QStringLiteral("/media/A.mov")));
        // A failed import still gives a result object. The failure shows in its summary, and
        // apply() on it must send nothing.
        auto result = AssetIO::MetaDataImportDefault::create(path, catDVFormat(), {entry}, locationTemplate());
        QVERIFY2(result->summary().startsWith(summary), qPrintable(result->summary()));
        QVERIFY(result->importedMetaData(entry).isEmpty());
        f.standIn.clear();
        result->apply(entry);
        QCOMPARE(f.putBodies(), QStringList());
    }

    // Mapping lists that the service sends broken, of wrong types or huge: what reaches the engine,
    // and what its summary then says. A mapping that cannot read the file writes nothing.
    void servedMappingsEndInTheSummary_data()
    {
        // The columns are the service's reply, whether the client returns a mapping from it, a
        // text the summary must contain, and whether apply() sends the notes.
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<bool>("arrives");
        QTest::addColumn<QString>("summaryHas");
        QTest::addColumn<bool>("applies");
        const QByteArray notes = fieldMappingJson("/CATALOG/CLIPS/CLIP/NOTES");
        // Cut after 120 characters, the reply is no longer complete JSON and no mapping arrives.
        // The last two columns are then not used.
        QTest::newRow("truncated") << "[" + catDVMappingJson(notes).left(120) << false << QString() << false;
        // Wrong types do not cost the mapping: it arrives, and the notes are still imported.
        QTest::newRow("wrong types") << QByteArray(
            R"([{"metadata_mapping_id": "four", "name": 5, "base_format": 6.5, "file_format": ["xml"],
                  "content_match_rule": {"a": 1}, "enabled": true, "allow_manual_import": true,
                  "field_mappings": [{"match_criteria": 7, "fixed_field": [], "custom_field": {"x": 1}, "type": 3}]}])")
                                     << true << "Comments:\tnotes of A\n"
                                     << true;
        // The empty argument leaves "[]" as the only such text in the JSON, so the replacement
        // hits just the field list. The mapping arrives, but the comment stays empty and nothing
        // is sent.
        QTest::newRow("field mappings not a list") << "[" + catDVMappingJson("").replace("[]", "{\"a\": 1}")
                + "]" << true << "Comments:\t\n" << false;
        // The field mapping works even though the base format is a name nobody knows.
        QTest::newRow("unknown format") << "["
                + catDVMappingJson(notes).replace("ImportExportCatDVXML", "ImportExportNoSuch") + "]"
                                        << true << "Comments:\tnotes of A\n"
                                        << true;
        // The bracket is never closed, so the query fails and the summary reports it.
        QTest::newRow("criteria that do not compile")
            << "[" + catDVMappingJson(fieldMappingJson("/CATALOG/CLIPS/CLIP/NOTES[")) + "]" << true
            << "Unable to perform query for /CATALOG/CLIPS/CLIP" << false;
        // doc() asks for a document other than the imported one. The query has to yield nothing,
        // and so nothing is written.
        QTest::newRow("criteria reaching for a file")
            << "[" + catDVMappingJson(fieldMappingJson("doc('/etc/passwd')//root")) + "]" << true
            << "Failed to import any meta data." << false;
        // None of the 20,000 criteria X0 to X19999 matches anything in the file. The working one
        // for the notes comes last, so the whole list has to be carried and worked through for it
        // to count.
        QByteArray many;
        for (int i = 0; i < 20000; ++i)
            many += fieldMappingJson("/CATALOG/CLIPS/CLIP/X" + QByteArray::number(i)) + ",";
        QTest::newRow("huge field list") << "[" + catDVMappingJson(many + notes) + "]" << true
                                         << "Comments:\tnotes of A\n"
                                         << true;
    }
    void servedMappingsEndInTheSummary()
    {
        QFETCH(QByteArray, served);
        QFETCH(bool, arrives);
        QFETCH(QString, summaryHas);
        QFETCH(bool, applies);
        EngineFixture f;
        // The route has to be in place before the client asks for the list on the next line.
        f.standIn.service().route("GET", QStringLiteral("/metadata/mappings")).reply(200, served, "application/json");
        const QList<Quarn::MetadataMapping> mappings = QuarnAPI::client()->getMetadataMappings(true, true);
        QCOMPARE(mappings.size(), arrives ? 1 : 0);
        // first() below needs a list that is not empty.
        if (!arrives)
            return;
        QTemporaryDir dir;
        const QString path = writeCatDV(dir, catDVClip("A"));
        const AssetEntry entry(BrowserTest::sidecarTestClip(11, QStringLiteral("/media/A.mov")));
        auto result = AssetIO::MetaDataImportDefault::create(path, mappings.first(), {entry}, locationTemplate());
        const QString summary = result->summary();
        QVERIFY2(summary.contains(summaryHas), qPrintable(summary));
        f.standIn.clear();
        result->apply(entry);
        const QString sent = f.putBodies().join(QLatin1Char('\n'));
        // The quotes are part of the text, so the notes must be a complete JSON value and not a
        // piece of a longer one.
        QCOMPARE(sent.contains(QStringLiteral("\"notes of A\"")), applies);
        // Goes further than the line above: not a single PUT may be sent, with whatever content.
        if (!applies)
            QCOMPARE(f.putBodies(), QStringList());
    }

    void severalAssetsPairByName()
    {
        EngineFixture f;
        QTemporaryDir dir;
        // The file has B and Z, the assets are A and B. Only B pairs up: A stays without data, and
        // Z is reported as unexpected. The record for B comes first while its asset comes second,
        // so pairing by position would fail.
        const QString path = writeCatDV(dir, catDVClip("B") + catDVClip("Z"));
        const AssetEntry a(BrowserTest::sidecarTestClip(9, QStringLiteral("/media/A.mov")));
        const AssetEntry b(BrowserTest::sidecarTestClip(10, QStringLiteral("/media/B.mov")));
        auto result = AssetIO::MetaDataImportDefault::create(path, catDVFormat(), {a, b}, locationTemplate());
        const QString summary = result->summary();
        QCOMPARE(result->importedMetaData(b).asset.comment(), QStringLiteral("notes of B"));
        QVERIFY(result->importedMetaData(a).asset.comment().isEmpty());
        QVERIFY2(summary.contains(QStringLiteral("Unexpected asset Z.mov in imported XML.")), qPrintable(summary));
        // The summary must contain a ruled line of at least 64 dashes.
        QVERIFY2(summary.contains(QString(64, QLatin1Char('-'))), qPrintable(summary));
    }
};

RIZIVE_TEST(MetaDataImportEngineTest)
#include "MetaDataImportEngineTest.moc"
