/*
 * Follows sidecar content from the choice of an importer, through the fixed formats and the field
 * mappings, to the values that reach the target records. create picks from the mappings, the file
 * name and the elements found; importMetaData runs that choice over a list of targets and changes
 * the lists in place. importMetaDataWithMapping and readMetadataFromDevice serve one asset with
 * one mapping, the first from a path and the second from an open device. Errors come back as
 * texts, and the tests put a known value into a target beforehand to show that a failed import
 * left it alone.
 */
#include "SidecarFixtures.h"
#include "assetio/sidecar/MetaDataImport.h"
#include "assetio/sidecar/MetaDataImporters.h"
#include "assetio/sidecar/MetadataXMLReader.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QSharedPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <typeinfo>

using namespace SidecarFixtures;

namespace {

// Turns the importer's dynamic type into a short text, so that the tables can hold the expected
// choice as a string.
QString importerKind(const QSharedPointer<AssetIO::MetaDataImportBase>& importer)
{
    using Base = AssetIO::MetaDataImportBase;
    // No importer is a valid answer of the factory, so null is handled before data() is used in
    // the casts.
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
    // Asked after the casts, so an importer of a fixed format is reported by its format. The
    // mapping's name is added to tell apart two mappings in one list.
    if (importer->metadataMapping())
        return QStringLiteral("mapping ") + importer->metadataMapping()->name();
    return QStringLiteral("unknown");
}

// Works on its own copy and returns it, which lets a fixture be named within the expression that
// builds it.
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
    // The content is cut down to the elements that decide, which shows that an importer is chosen
    // without a valid document of its format.
    void factoryChoice_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("kind");
        QTest::newRow("upper-case xml suffix") << "a.XML" << QByteArray("<xmeml><clip/></xmeml>") << "fcp";
        // CLIP comes first in the document and still loses, so the order of the checks decides and
        // not the order of the elements.
        QTest::newRow("xmeml before CLIP") << "a.xml" << QByteArray("<x><CLIP/><xmeml/></x>") << "fcp";
        QTest::newRow("catdv") << "a.xml" << QByteArray("<CATALOG><CLIP/></CATALOG>") << "catdv";
        QTest::newRow("sportscode") << "a.xml" << QByteArray("<file><ALL_INSTANCES/></file>") << "sportscode";
        // The same CLIP in an .xml file would give catdv; for .aaf the suffix settles it and the
        // content is not consulted.
        QTest::newRow("aaf whatever it holds") << "a.aaf" << QByteArray("<CLIP/>") << "aaf";
        QTest::newRow("evs") << "a.xml" << QByteArray("<EVS_Metadatas/>") << "evs";
        // The lower-case clip must not be taken for the CLIP of a catalog: element names are
        // compared with case.
        QTest::newRow("own") << "a.xml" << QByteArray("<quarn><clip/></quarn>") << "own";
        // The data breaks off in the middle of a tag. What was seen before the fault is enough to
        // choose; reporting the fault is left to the import itself.
        QTest::newRow("element before a fault") << "a.xml" << QByteArray("<quarn><clip><") << "own";
        // The element alone is not enough, the suffix has to fit as well.
        QTest::newRow("txt") << "a.txt" << QByteArray("<clip/>") << "none";
    }
    void factoryChoice()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, data);
        QFETCH(QString, kind);
        // The empty list leaves only the fixed formats to choose from.
        QCOMPARE(importerKind(AssetIO::MetaDataImportBase::create(fileName, data, {})), kind);
    }

    // The document would be read as catdv, so each mapping chosen here shows that mappings are
    // tried before the fixed formats.
    void mappingsComeFirst()
    {
        const Quarn::MetadataMapping byName = named(mapping(AssetIO::ImportExportFileName, {}), QStringLiteral("name"));
        Quarn::MetadataMapping xmp
            = named(mapping(AssetIO::ImportExportXMP, {}, QStringLiteral("/x")), QStringLiteral("xmp"));
        // Accepts a.xml and rejects a.txt, which lets the same mapping serve for both outcomes
        // below.
        xmp.setFileNameMatchRule(QStringLiteral("*.xml"));
        const QByteArray data = "<CATALOG><CLIP/></CATALOG>";
        QCOMPARE(importerKind(AssetIO::MetaDataImportBase::create(QStringLiteral("a.xml"), data, {byName, xmp})),
                 QStringLiteral("mapping name"));
        // Both mappings accept this file, and swapping them swaps the result: the first that fits
        // in list order wins.
        QCOMPARE(importerKind(AssetIO::MetaDataImportBase::create(QStringLiteral("a.xml"), data, {xmp, byName})),
                 QStringLiteral("mapping xmp"));
        // A content mapping whose file-name rule fails gives way to the fixed formats.
        QCOMPARE(importerKind(AssetIO::MetaDataImportBase::create(QStringLiteral("a.txt"), data, {xmp})),
                 QStringLiteral("none"));

        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("A001_C002.xml"), data);
        // The target is named by the sidecar's own path, so the two share a file name.
        QList<AssetIO::ImportedMetaData> targets{clipTarget(path)};
        QList<Quarn::CustomMetaDataFieldData> fields;
        QList<Quarn::MetadataMapping> mappings{xmp, byName};
        AssetIO::importMetaData(path, targets, fields, mappings, AssetIO::sameAssetName);
        // The call narrows the caller's list to the mapping it used. Of xmp and byName only xmp is
        // left, since it stands first and its rule fits A001_C002.xml.
        QCOMPARE(mappings.size(), 1);
        QCOMPARE(mappings.first().name(), QStringLiteral("xmp"));
    }

    // Each row passes the choice of an importer and then fails in reading, so the error must come
    // from the reader and not from the factory.
    void unreadableFixedFormats_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        // The clip is complete but the catalog is never closed, so a reader that applied clips as
        // it met them would already have changed the target.
        QTest::newRow("catdv") << QByteArray("<CATALOG><CLIP><NAME>a</NAME></CLIP>") << "cat.xml"
                               << "The file could not be read:";
        QTest::newRow("evs") << QByteArray("<EVS_Metadatas><XT_ClipName>a</XT_") << "evs.xml"
                             << "The file could not be read:";
        // The name element is closed by the end tag of clip, a fault in nesting rather than a
        // document cut short.
        QTest::newRow("own") << QByteArray("<quarn version=\"2\"><clip><name>x</clip>") << "own.xml"
                             << "The file could not be read:";
        // Just past the limit: the catalog, its clip list and two elements per clip. Made by repetition:
        // appending a concatenation in a loop reserves the exact size each time, so every append
        // copied the whole document (quadratic under the sanitizers' allocator).
        const QByteArray clips = QByteArray("<CLIP><NAME>c.mov</NAME></CLIP>").repeated(500000);
        // CATALOG and CLIPS plus 500000 times CLIP and NAME make 2 + 1000000 elements. The
        // document is well formed, so nothing but the count can refuse it.
        QTest::newRow("a million and two catdv elements") << "<CATALOG><CLIPS>" + clips + "</CLIPS></CATALOG>"
                                                          << "cat.xml"
                                                          << "The file could not be read: more than 1000000 elements";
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
        // A value set beforehand, which would show up as changed if a failed read still wrote to
        // the target.
        target.clip.metadata().setClipName(QStringLiteral("kept"));
        QList<AssetIO::ImportedMetaData> targets{target};
        QList<Quarn::CustomMetaDataFieldData> fields;
        QList<Quarn::MetadataMapping> mappings;
        const QString error = AssetIO::importMetaData(path, targets, fields, mappings, AssetIO::sameAssetName);
        // The start of the text is compared because the parser's own words may follow it.
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        if (fileName.endsWith(QLatin1String(".xml")))
            QVERIFY2(error.contains(QLatin1String("(line 1, column")), qPrintable(error));
        QCOMPARE(targets.first().clip.metadata().clipName(), QStringLiteral("kept"));
    }

    // A sidecar that declares an entity is read by no importer: the stream reader that chooses one
    // would expand it as the parsers do (gigabytes from a few megabytes).
    void entityDeclarationsReadByNone()
    {
        // Expanded, the notes would be 1000 times 4000 characters, four million from a document of
        // about seven thousand bytes. That is small enough to test with, and still far apart from
        // the unexpanded size.
        const QByteArray document = "<!DOCTYPE CATALOG [<!ENTITY w \"" + QByteArray(4000, 'w')
            + "\">]>\n<CATALOG><CLIPS><CLIP><NAME>A.mov</NAME><NOTES>" + QByteArray("&w;").repeated(1000)
            + "</NOTES></CLIP></CLIPS></CATALOG>";
        // The document does contain a CLIP element; it is the declaration that makes the answer
        // no.
        QVERIFY(!AssetIO::hasXmlElement(document, QStringLiteral("CLIP")));
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("cat.xml"), document);
        AssetIO::ImportedMetaData target = clipTarget(QStringLiteral("/media/A.mov"));
        target.clip.metadata().setClipName(QStringLiteral("kept"));
        QList<AssetIO::ImportedMetaData> targets{target};
        QList<Quarn::CustomMetaDataFieldData> fields;
        QList<Quarn::MetadataMapping> mappings;
        // With no element reported, the factory has nothing to choose by, so the import ends with
        // the general refusal and not with a reading error.
        QCOMPARE(AssetIO::importMetaData(path, targets, fields, mappings, AssetIO::sameAssetName),
                 QStringLiteral("Unsupported metadata format"));
        QCOMPARE(targets.first().clip.metadata().clipName(), QStringLiteral("kept"));
        QVERIFY(targets.first().asset.comment().isEmpty());
    }

    // A mapping whose reader cannot read its sidecar fails the import and leaves the asset as it was.
    void unreadableMappingChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("a.aaf"), QByteArray("AAF not really"));
        AssetIO::ImportedMetaData asset = clipTarget(QStringLiteral("/media/A.mov"));
        asset.clip.metadata().setClipName(QStringLiteral("kept"));
        QList<Quarn::CustomMetaDataFieldData> fields;
        // The mapping writes the clip name, the very field that holds the known value, so even a
        // partial write would be noticed.
        const QString error = AssetIO::importMetaDataWithMapping(
            path, &asset, fields,
            mapping(AssetIO::ImportExportAAF, {fixedMapping(QStringLiteral("//name"), Search::CLIPNAME)}));
        // Compared with the shared function and not a literal, so the wording can change in one
        // place.
        QCOMPARE(error, AssetIO::aafUnavailableMessage());
        QCOMPARE(asset.clip.metadata().clipName(), QStringLiteral("kept"));
        QCOMPARE(asset.name, QStringLiteral("/media/A.mov"));
    }

    void catDVMappingFindsTheClip()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("cat.xml"), catDVDocument({"A", "B"}));
        // The criteria select the notes and USER1 of all clips; the reader has to narrow them to
        // the asset's clip. The custom mapping refers to its field by name, and the value has to
        // end up under the key field_7.
        const Quarn::MetadataMapping catdv
            = mapping(AssetIO::ImportExportCatDVXML,
                      {fixedMapping(QStringLiteral("/CATALOG/CLIPS/CLIP/NOTES"), Search::COMMENTS),
                       customMapping(QStringLiteral("/CATALOG/CLIPS/CLIP/USER1"), QStringLiteral("Location"))});
        AssetIO::ImportedMetaData asset = clipTarget(QStringLiteral("/media/B.mov"));
        asset.clip.metadata().setTake(QStringLiteral("kept take"));
        QList<Quarn::CustomMetaDataFieldData> fields{field(QStringLiteral("Location"), QStringLiteral("field_7"))};
        // B is the second clip of the document, so its INDEX is 2 and its values are "notes of B"
        // and "Rome 2". Picking the first clip would give those of A.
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
        // The predicate goes directly behind the CLIP step, so the rest of the path applies to
        // that one clip.
        QTest::newRow("plain") << "2"
                               << "/CLIPS/CLIP[@INDEX=\"2\"]/NAME";
        // A raw quote would end the string literal and turn the remainder into query text. Written
        // as &quot; it stays inside the literal, so the whole value is compared as one string.
        QTest::newRow("quote and query") << "1\"]/../CLIP[@INDEX=\"2"
                                         << "/CLIPS/CLIP[@INDEX=\"1&quot;]/../CLIP[@INDEX=&quot;2\"]/NAME";
        // The ampersand is escaped too. XQuery decodes &amp;amp; to &amp;, the index as given;
        // left alone, the query would look for a single & instead.
        QTest::newRow("entity") << "&amp;"
                                << "/CLIPS/CLIP[@INDEX=\"&amp;amp;\"]/NAME";
    }
    void restrictToClipIndex()
    {
        QFETCH(QString, index);
        QFETCH(QString, criteria);
        Quarn::MetadataMapping catdv = mapping(AssetIO::ImportExportCatDVXML,
                                               {fixedMapping(QStringLiteral("/CLIPS/CLIP/NAME"), Search::CLIPNAME)});
        // Rewrites the criteria of the mapping passed in, so callers that need the wide criteria
        // again have to hand over a copy.
        AssetIO::MetadataCatDVXMLReader::restrictToClipIndex(index, catdv);
        QCOMPARE(catdv.fieldMappings().first().matchCriteria(), criteria);
    }

    // The parser decodes &quot; in the attribute, so the index value holds a complete second path.
    // Pasted raw into a predicate, it would add the notes of the clip with INDEX 2 to the result.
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

    // The per-clip answers of the caching reader (one query per field over all clips) equal the
    // narrowed query per clip of the plain reader, for every kind of criteria and clip.
    void perClipValuesEqualNarrowedQueries_data()
    {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QString>("commentOfA");
        QTest::newRow("child") << "/CATALOG/CLIPS/CLIP/NOTES"
                               << "a";
        // TAPE exists in the first clip alone, so the other targets test a criterion that finds
        // nothing.
        QTest::newRow("attribute") << "/CATALOG/CLIPS/CLIP/TAPE/@kind"
                                   << "k1";
        QTest::newRow("user field") << "/CATALOG/CLIPS/CLIP/*[@name=\"Location\"]"
                                    << "Rome";
        // The function wraps the path, so the narrowing has to happen inside it: for A the result
        // is "a" and not the notes of all clips joined.
        QTest::newRow("string-join") << "string-join(/CATALOG/CLIPS/CLIP/NOTES, \", \")"
                                     << "a";
        // string takes at most one item. It works for A with one note, while clip B with two notes
        // tests the failing case in both readers.
        QTest::newRow("string") << "string(/CATALOG/CLIPS/CLIP/NOTES)"
                                << "a";
        QTest::newRow("descendant") << "//CLIP/NOTES"
                                    << "a";
        // CLIP appears twice, and the one in the predicate only filters CLIPS. The step to narrow
        // is the later one.
        QTest::newRow("predicate before the clip") << "/CATALOG/CLIPS[CLIP/NOTES]/CLIP/NOTES"
                                                   << "a";
        // One branch goes through a clip and the other does not, so there is no single value per
        // clip; both readers must leave the comment empty.
        QTest::newRow("union") << "/CATALOG/CLIPS/CLIP/NOTES | /CATALOG/TITLE"
                               << "";
        QTest::newRow("predicate holding the clip step") << "/CATALOG/CLIPS/CLIP[../CLIP/NOTES]/NOTES"
                                                         << "";
        // The title belongs to the whole catalog, so it is the same answer whichever clip was
        // matched.
        QTest::newRow("no clip step") << "/CATALOG/TITLE"
                                      << "cat";
        // The bracket is never closed. Both readers have to answer with an empty comment and the
        // same messages.
        QTest::newRow("does not compile") << "/CATALOG/CLIPS/CLIP/NOTES["
                                          << "";
    }
    void perClipValuesEqualNarrowedQueries()
    {
        QFETCH(QString, criteria);
        QFETCH(QString, commentOfA);
        // The clips cover the awkward cases: B has two notes, C repeats the INDEX of B, D has no
        // INDEX, and E has no notes. Narrowing by INDEX cannot tell B from C, and the caching
        // reader has to give the same answers.
        const QByteArray xml = "<CATALOG><TITLE>cat</TITLE><CLIPS>"
                               "<CLIP INDEX=\"1\"><NAME>A.mov</NAME><NOTES>a</NOTES><TAPE kind=\"k1\">T</TAPE>"
                               "<USER1 name=\"Location\">Rome</USER1></CLIP>"
                               "<CLIP INDEX=\"2\"><NAME>B.mov</NAME><NOTES>b1</NOTES><NOTES>b2</NOTES></CLIP>"
                               "<CLIP INDEX=\"2\"><NAME>C.mov</NAME><NOTES>c</NOTES></CLIP>"
                               "<CLIP><NAME>D.mov</NAME><NOTES>d</NOTES></CLIP>"
                               "<CLIP INDEX=\"5\"><NAME>E.mov</NAME></CLIP>"
                               "</CLIPS></CATALOG>";
        const Quarn::MetadataMapping catdv
            = mapping(AssetIO::ImportExportCatDVXML, {fixedMapping(criteria, Search::COMMENTS)});
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        const QSharedPointer<AssetIO::MetadataReader> cached = AssetIO::createMetadataReader(catdv);
        // Makes sure that the factory returned the caching reader; otherwise the loop could
        // compare the plain reader with itself.
        QVERIFY(cached.dynamicCast<AssetIO::CachedMetadataCatDVXMLReader>());
        const auto narrowed = QSharedPointer<AssetIO::MetadataCatDVXMLReader>::create(catdv);
        // Targets by file name, and by a clip name that names an earlier or a later record than the file.
        const QList<QPair<const char*, const char*>> targets{{"A", ""}, {"B", ""},  {"C", ""},  {"D", ""}, {"E", ""},
                                                             {"Z", ""}, {"C", "A"}, {"B", "C"}, {"Z", "E"}};
        for (const auto& [name, clipName] : targets) {
            AssetIO::ImportedMetaData target = clipTarget(QStringLiteral("/m/%1.mov").arg(name));
            target.clip.metadata().setClipName(QString::fromLatin1(clipName));
            const AssetIO::ImportedMetaData byCache = AssetIO::readMetadataFromDevice(cached, &buffer, target, true);
            // Both readers share one device, so it goes back to the start before the plain reader
            // parses the document and again before the next target.
            buffer.seek(0);
            const AssetIO::ImportedMetaData byQuery = AssetIO::readMetadataFromDevice(narrowed, &buffer, target, true);
            buffer.seek(0);
            QCOMPARE(byCache.asset.comment(), byQuery.asset.comment());
            // Equal comments are not enough: a missing clip or a failed query must also be
            // reported in the same words.
            QCOMPARE(byCache.messages, byQuery.messages);
            QCOMPARE(byCache.isEmpty(), byQuery.isEmpty());
            // Comparing the readers with each other would miss a mistake they share, so one target
            // is also held against the fixed value from the table.
            if (qstrcmp(name, "A") == 0 && qstrlen(clipName) == 0)
                QCOMPARE(byCache.asset.comment(), commentOfA);
        }
    }

    void catDVParsedOncePerImport()
    {
        QBuffer buffer;
        buffer.setData(catDVDocument({"A", "B"}));
        buffer.open(QIODevice::ReadOnly);
        AssetIO::CachedMetadataCatDVXMLReader reader(mapping(AssetIO::ImportExportCatDVXML, {}));
        const QSharedPointer<QXmlQuery> first = reader.focus(&buffer);
        QVERIFY(first);
        // Compares the pointers, not the content: the same query object shows that the document
        // was not parsed a second time.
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
        // Under this rule a value outside the allowed list is accepted and added to the list, as
        // the result below shows.
        location.setAllowedValuesRule(0);
        Quarn::CustomMetaDataFieldData definition = field(QStringLiteral("Location"), QStringLiteral("field_7"));
        Quarn::CustomMetaDataFieldValuesData allowed;
        allowed.setValues({Quarn::CustomMetaDataFieldValuesDataValue(QStringLiteral("Paris"))});
        definition.setAllowedValues(allowed);
        QList<Quarn::CustomMetaDataFieldData> fields{definition};
        // The fields outlive both runs while the asset is new each time. The first run adds "Rome
        // 1" to the definition; the second must find it there and not add it again.
        for (int run = 0; run < 2; ++run) {
            AssetIO::ImportedMetaData asset = clipTarget(QStringLiteral("/media/A.mov"));
            QCOMPARE(AssetIO::importMetaDataWithMapping(path, &asset, fields,
                                                        mapping(AssetIO::ImportExportCatDVXML, {location})),
                     QString());
        }
        QStringList values;
        for (const auto& value : fields.first().allowedValues().values())
            values << value.value();
        // The value that was allowed before stays in front, and the imported one follows it once.
        QCOMPARE(values, (QStringList{"Paris", "Rome 1"}));
    }

    void sportsCodeNeedsARate()
    {
        QTemporaryDir dir;
        // The start and end are plain numbers and the document names no rate, so the rate has to
        // come from the targets.
        const QString path
            = writeFile(dir, QStringLiteral("sc.xml"),
                        "<file><ALL_INSTANCES><instance><ID>1</ID><start>1</start><end>2</end><code>Goal</code>"
                        "</instance></ALL_INSTANCES></file>");
        // One target with a rate is enough; the second shows that a clip without one does not stop
        // the import.
        QList<AssetIO::ImportedMetaData> targets{clipTarget(QStringLiteral("/m/a.mov"), Media::FrameRate(25, 1, false)),
                                                 clipTarget(QStringLiteral("/m/b.mov"))};
        QList<Quarn::CustomMetaDataFieldData> fields;
        QList<Quarn::MetadataMapping> mappings;
        QCOMPARE(AssetIO::importMetaData(path, targets, fields, mappings, nullptr), QString());
        // No function to match names is passed. The instance becomes a log entry of a new entry,
        // appended after the two targets.
        QCOMPARE(targets.size(), 3);
        QCOMPARE(targets.last().logEntries.size(), 1);
        // 25 fps can only come from a.mov, as neither b.mov nor the document has a rate.
        QCOMPARE(targets.last().logEntries.first().inTime().frameRate(), Media::FrameRate(25, 1, false));
        // With no rate among the targets the times cannot be placed, so the import fails as a
        // whole instead of assuming one.
        QList<AssetIO::ImportedMetaData> noRate{clipTarget(QStringLiteral("/m/b.mov"))};
        QCOMPARE(AssetIO::importMetaData(path, noRate, fields, mappings, nullptr),
                 QStringLiteral("Unable to import SportsCodeXML - missing/invalid framerate"));
    }
};

RIZIVE_TEST(SidecarImportersTest)
#include "SidecarImportersTest.moc"
