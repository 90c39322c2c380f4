/*
 * Turns the bytes of a sidecar into ImportedMetaData entries and chooses which importer does so.
 * The factory at the end tries the caller's mappings in list order, then falls back to the suffix
 * and the element names found in the document. A fixed format goes through its own parser and
 * throws a translated QString when that fails, while a mapping runs one MetadataReader over the
 * same bytes once for each target. The importers take targets and fields from the base they derive
 * from, so both have to be set before a parse that depends on them.
 */
#include "assetio/sidecar/MetaDataImporters.h"

#include "assetio/AssetIOLogging.h"
#include "assetio/AssetXml.h"
#include "assetio/CatalogParsers.h"
#include "assetio/SportsCode.h"
#include "assetio/XmlParse.h"
#include "assetio/sidecar/MetadataReader.h"
#include "core/xml/XmlReaders.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QXmlStreamReader>

namespace AssetIO {

namespace {

QString importerTr(const char* text)
{
    return QCoreApplication::translate("AssetIO", text);
}

// A file of a fixed format that does not parse fails the import, saying where.
void throwIfUnparsed(const XmlParseError& error)
{
    if (error.isNull())
        return;
    // The thrown object is a QString, so callers have to catch that type; a handler for
    // std::exception would not see it. The parsers return a value even when they set the error,
    // which is why this check comes before the result is used.
    throw importerTr("The file could not be read: %1 (line %2, column %3).")
        .arg(error.message)
        .arg(error.line)
        .arg(error.column);
}

QList<ImportedMetaData> entriesFromBundles(const QList<ClipBundle>& bundles)
{
    QList<ImportedMetaData> entries;
    entries.reserve(bundles.size());
    for (const ClipBundle& bundle : bundles)
        entries.append(ImportedMetaData(bundle));
    return entries;
}

// Formats whose mappings the factory accepts at once, without testing file name or content. XMP is
// not among them: its mapping still has to match the name, after which its reader accepts whatever
// content it is given.
bool readsMediaNotSidecar(ImportExportFormat format)
{
    switch (format) {
    case ImportExportMXFContainer:
    case ImportExportR3DContainer:
    case ImportExportP2Device:
    case ImportExportCanonXFDevice:
    case ImportExportXDCAMDevice:
    case ImportExportARRIDevice:
    case ImportExportFilePath:
    case ImportExportEXIF:
    case ImportExportFileName:
        return true;
    default:
        return false;
    }
}

} // namespace

template <class Base> QList<ImportedMetaData> MetaDataQuarnXML<Base>::importData(const QByteArray& data)
{
    XmlParseError error;
    const QList<ClipBundle> bundles = clipsFromXML(data, &error);
    throwIfUnparsed(error);
    return entriesFromBundles(bundles);
}

// The one importer here that writes anything; the others return an empty array from exportData.
template <class Base> QByteArray MetaDataQuarnXML<Base>::exportData(const QList<ImportedMetaData>& entries)
{
    return assetsToXML(toClipBundles(entries), {}, {}, {}, ExportOptions());
}

template <class Base> QList<ImportedMetaData> MetaDataFCPXML<Base>::importData(const QByteArray& data)
{
    XmlParseError error;
    const QList<FCPClipData> clips = parseFCPXml(data, &error);
    throwIfUnparsed(error);
    // A file that parses without holding a clip gives an empty list, which is not treated as a
    // failure at this point.
    QList<ImportedMetaData> entries;
    for (const FCPClipData& clip : clips)
        entries.append(ImportedMetaData(clipBundleFromFCPClip(clip)));
    return entries;
}

template <class Base> QList<ImportedMetaData> MetaDataCatDVXML<Base>::importData(const QByteArray& data)
{
    XmlParseError error;
    QList<ClipBundle> bundles = parseCatDVXml(data, &error);
    throwIfUnparsed(error);
    // The clip's index is the readers' bookkeeping, no metadata of the asset.
    for (ClipBundle& bundle : bundles) {
        // This is a copy of the map, so the removal reaches the clip only through setCustom.
        // QMap::remove returns the number of keys removed, and a clip without the key is therefore
        // left untouched.
        QVariantMap custom = bundle.clip.assetData().custom();
        if (custom.remove(QStringLiteral("CLIPINDEX")))
            bundle.clip.assetData().setCustom(custom);
    }
    return entriesFromBundles(bundles);
}

template <class Base> QList<ImportedMetaData> MetaDataSportsCodeXML<Base>::importData(const QByteArray& data)
{
    Media::FrameRate rate;
    // The base is a template parameter, so its members are found only through "this->". The loop
    // does not stop at a hit: with targets at 25, without video and at 50, the rate ends up as 50.
    for (const ImportedMetaData& target : this->targets()) {
        if (!target.clip.videoEssences().isEmpty())
            rate = target.clip.videoEssences().first().frameRate();
    }
    // The log entries are built with this rate, so the import stops before parsing when no target
    // supplies a valid one.
    if (!rate.isValid())
        throw importerTr("Unable to import SportsCodeXML - missing/invalid framerate");
    QDomDocument document;
    XmlParseError error;
    // This parse serves only to report a broken file with its line and column; the log entries
    // come from the SportsCodeDocument built from the same bytes below.
    readXmlDocument(document, data, &error);
    throwIfUnparsed(error);
    ImportedMetaData entry;
    entry.logEntries = logEntriesFromSportsCodeInstances(SportsCodeDocument(data), rate);
    return {entry};
}

template <class Base> QList<ImportedMetaData> MetaDataAAF<Base>::importData(const QByteArray& data)
{
    // The importer function returns no error object, so an empty list is the only sign of failure
    // and is turned into the same message that the mapping's AAF reader gives.
    const QList<ClipBundle> bundles = AAFLocalImporter(data);
    if (bundles.isEmpty())
        throw aafUnavailableMessage();
    return entriesFromBundles(bundles);
}

template <class Base> QList<ImportedMetaData> MetaDataEVSXML<Base>::importData(const QByteArray& data)
{
    // A broken file must not become an empty entry that replaces the target's records.
    XmlParseError error;
    const ClipBundle bundle = parseEVSXml(data, &error);
    throwIfUnparsed(error);
    return {ImportedMetaData(bundle)};
}

// Produces one entry per target, in target order, by reading the same bytes again each time. Apart
// from the AAF case below, problems stay in the messages of the entry and do not throw.
template <class Base> QList<ImportedMetaData> MetaDataMapping<Base>::importData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // Without targets a single blank entry stands in, so the loop still runs once and the file is
    // still read.
    const QList<ImportedMetaData> sources
        = this->targets().isEmpty() ? QList<ImportedMetaData>{ImportedMetaData()} : this->targets();
    QSharedPointer<MetadataReader> reader = createMetadataReader(m_mapping);
    QList<ImportedMetaData> entries;
    for (const ImportedMetaData& source : sources) {
        // The keys are renamed on a copy because the targets held by the base must keep their
        // database keys.
        ImportedMetaData copy = source;
        this->customKeysToNames(copy);
        const ImportedMetaData read = readMetadataFromDevice(reader, &buffer, copy, true);
        // The AAF reader reads no file in this build: its entry of nothing but why fails the import
        // rather than taking the target's place and emptying it.
        if (m_mapping.baseFormat() == ImportExportAAF && read.isEmpty() && !read.messages.isEmpty())
            throw read.messages.join(QLatin1Char('\n'));
        entries.append(read);
        // All targets share this buffer, and a reader that uses readAll leaves it at its end.
        // Without the rewind the second target would be read from no data.
        buffer.seek(0);
    }
    return entries;
}

template <class Base> QList<ImportedMetaData> MetaDataMapping<Base>::importValues(const QVariantMap& values)
{
    const bool haveTargets = !this->targets().isEmpty();
    const QList<ImportedMetaData> sources = haveTargets ? this->targets() : QList<ImportedMetaData>{ImportedMetaData()};
    QSharedPointer<MetadataReader> reader = createMetadataReader(m_mapping);
    QList<ImportedMetaData> entries;
    for (const ImportedMetaData& source : sources) {
        ImportedMetaData copy = source;
        if (haveTargets)
            this->customKeysToNames(copy);
        entries.append(readMetadataFromValues(reader, values, copy, true));
    }
    return entries;
}

// Extends the allowed values of text fields with what the import brought in. With "Red" allowed
// and an imported list of "Red" and "Blue", only "Blue" is handed to addAllowedValue, which adds
// it if the field's mapping permits.
template <class Base> void MetaDataMapping<Base>::updateAllowedValues(ImportedMetaData& merged)
{
    const QVariantMap& custom = merged.asset.custom();
    for (auto it = custom.cbegin(); it != custom.cend(); ++it) {
        for (Quarn::CustomMetaDataFieldData& field : this->editableFields()) {
            // A key may be either the database key or the name of a field, so both are compared.
            // The search ends at the first field that fits.
            if (field.type() != QMetaType::QString || field.extends() != 0
                || (field.dbKey() != it.key() && field.name() != it.key()))
                continue;
            const QStringList texts = it.value().userType() == QMetaType::QStringList
                ? it.value().toStringList()
                : QStringList{it.value().toString()};
            for (const QString& text : texts) {
                // The test runs against the field as already changed by earlier texts, so a text
                // that occurs twice in the list is added once.
                if (!isAllowedValue(text, field))
                    addAllowedValue(text, m_mapping.fieldMappings(), field);
            }
            break;
        }
    }
}

// The method bodies live in this source file, so other files can link only against the
// instantiations listed here. A new importer or another base class needs its own line.
template class MetaDataQuarnXML<MetaDataImportBase>;
template class MetaDataFCPXML<MetaDataImportBase>;
template class MetaDataCatDVXML<MetaDataImportBase>;
template class MetaDataSportsCodeXML<MetaDataImportBase>;
template class MetaDataAAF<MetaDataImportBase>;
template class MetaDataEVSXML<MetaDataImportBase>;
template class MetaDataMapping<MetaDataImportBase>;

// Scans token by token without building a document. The comparison is case-sensitive, which keeps
// "CLIP" and "clip" apart, and ignores a namespace prefix because name() gives the local name. A
// syntax error makes atEnd() true, so an element found before it still counts.
bool hasXmlElement(const QByteArray& data, const QString& name)
{
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if ((token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement) && reader.name() == name)
            return true;
        // Declared entities end the search with false, so such a document is not recognised as one
        // of the XML formats by the factory.
        if (xmlDeclaresEntities(reader))
            return false;
    }
    return false;
}

bool isAllowedValue(const QString& text, const Quarn::CustomMetaDataFieldData& field)
{
    const QList<Quarn::CustomMetaDataFieldValuesDataValue> values = field.allowedValues().values();
    return std::any_of(values.cbegin(), values.cend(), [&text](const Quarn::CustomMetaDataFieldValuesDataValue& value) {
        return value.value() == text;
    });
}

// Does not look for duplicates, so the caller has to ask isAllowedValue first. Returns false and
// leaves the field alone when no mapping of it has rule 0.
bool addAllowedValue(const QString& text, const QList<Quarn::MetadataFieldMapping>& fieldMappings,
                     Quarn::CustomMetaDataFieldData& field)
{
    for (const Quarn::MetadataFieldMapping& fieldMapping : fieldMappings) {
        if (fieldMapping.customField() != field.name() || fieldMapping.allowedValuesRule() != 0)
            continue;
        // The values are copied out, extended and set back at both levels, since the changes are
        // made on local copies.
        Quarn::CustomMetaDataFieldValuesData allowed = field.allowedValues();
        QList<Quarn::CustomMetaDataFieldValuesDataValue> values = allowed.values();
        values.append(Quarn::CustomMetaDataFieldValuesDataValue(text));
        allowed.setValues(values);
        field.setAllowedValues(allowed);
        // Returning at the first fitting mapping keeps the text from being added again when
        // several mappings name the same field.
        return true;
    }
    return false;
}

QSharedPointer<MetaDataImportBase> createMappingImporter(const Quarn::MetadataMapping& mapping)
{
    return QSharedPointer<MetaDataMapping<MetaDataImportBase>>::create(mapping);
}

// The order of the tests decides for documents that hold several of these names: one with both
// "xmeml" and "clip" goes to the FCP importer, as "clip" is tried last. Each test scans from the
// start again. The result is null when nothing fits, so callers have to check it.
template <>
QSharedPointer<MetaDataImportBase> MetaDataFactory<MetaDataImportBase>::create(const QString& suffix,
                                                                               const QByteArray& data)
{
    const bool xml = suffix == QLatin1String("xml");
    if (xml && hasXmlElement(data, QStringLiteral("xmeml")))
        return QSharedPointer<MetaDataFCPXML<MetaDataImportBase>>::create();
    if (xml && hasXmlElement(data, QStringLiteral("CLIP")))
        return QSharedPointer<MetaDataCatDVXML<MetaDataImportBase>>::create();
    if (xml && hasXmlElement(data, QStringLiteral("ALL_INSTANCES")))
        return QSharedPointer<MetaDataSportsCodeXML<MetaDataImportBase>>::create();
    if (suffix == QLatin1String("aaf"))
        return QSharedPointer<MetaDataAAF<MetaDataImportBase>>::create();
    if (xml && hasXmlElement(data, QStringLiteral("EVS_Metadatas")))
        return QSharedPointer<MetaDataEVSXML<MetaDataImportBase>>::create();
    if (xml && hasXmlElement(data, QStringLiteral("clip")))
        return QSharedPointer<MetaDataQuarnXML<MetaDataImportBase>>::create();
    return {};
}

template <>
QSharedPointer<MetaDataImportBase>
MetaDataFactory<MetaDataImportBase>::create(const QString& fileName, const QByteArray& data,
                                            const QList<Quarn::MetadataMapping>& mappings)
{
    const QString baseName = QFileInfo(fileName).fileName();
    const int dot = baseName.lastIndexOf(QLatin1Char('.'));
    // The directory is stripped first, so a dot in a folder name is not taken for a suffix.
    // "/a.b/Match.Day.XML" gives "xml" and "/a.b/readme" gives an empty suffix.
    const QString suffix = dot >= 0 ? baseName.mid(dot + 1).toLower() : QString();
    for (const Quarn::MetadataMapping& mapping : mappings) {
        // List order matters: a mapping of such a format is taken as soon as it is reached, ahead
        // of later mappings that would match by name and content.
        if (readsMediaNotSidecar(mapping.baseFormat()))
            return createMappingImporter(mapping);
        if (!mapping.matchesFileName(fileName))
            continue;
        // Each candidate gets a fresh buffer, so the position one content test leaves behind
        // cannot affect the next.
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        if (mappingMatchesContent(mapping, &buffer))
            return createMappingImporter(mapping);
    }
    return create(suffix, data);
}

} // namespace AssetIO
