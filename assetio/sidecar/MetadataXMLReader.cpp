#include "assetio/sidecar/MetadataXMLReader.h"

#include "assetio/AssetIOLogging.h"
#include "assetio/AssetXml.h"
#include "assetio/CatalogParsers.h"
#include "assetio/SportsCode.h"
#include "assetio/XmlParse.h"
#include "assetio/sidecar/ValueStorage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QXmlStreamReader>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>
#include <QtXmlPatterns/QAbstractUriResolver>
#include <QtXmlPatterns/QXmlName>
#include <QtXmlPatterns/QXmlQuery>
#include <QtXmlPatterns/QXmlResultItems>

namespace AssetIO {

namespace {

QString xmlReaderTr(const char* text)
{
    return QCoreApplication::translate("AssetIO", text);
}

// Sidecar queries read the one focused document, which XmlPatterns names by an internal tag URI of
// the device bound to the query; any other URI (files, hosts) is refused.
class RefusingUriResolver : public QAbstractUriResolver
{
public:
    QUrl resolve(const QUrl& relative, const QUrl&) const override
    {
        if (relative.scheme() == QLatin1String("tag")
            && relative.path().startsWith(QLatin1String("trolltech.com,2007:QtXmlPatterns:")))
            return relative;
        qCWarning(lcSidecar) << "MetadataXMLReader: refused URI" << relative.toString().left(80);
        return QUrl();
    }
};

class RefusingNetworkAccessManager : public QNetworkAccessManager
{
protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice*) override
    {
        qCWarning(lcSidecar) << "MetadataXMLReader: refused request for" << request.url().toString().left(80);
        return QNetworkAccessManager::createRequest(operation, QNetworkRequest(QUrl(QStringLiteral("refused:"))),
                                                    nullptr);
    }
};

struct GuardedQuery
{
    RefusingUriResolver resolver;
    RefusingNetworkAccessManager network;
    QXmlQuery query;
};

QByteArray readAllFromStart(QIODevice* device)
{
    device->seek(0);
    const QByteArray bytes = device->readAll();
    device->seek(0);
    return bytes;
}

const QList<Search::Field>& unmappedStandardFields()
{
    static const QList<Search::Field> fields{Search::CLIPNAME, Search::PROJECT, Search::TAPE,
                                             Search::SCENE,    Search::TAKE,    Search::COMMENTS};
    return fields;
}

} // namespace

void MetadataXMLReader::MetadataXmlReceiver::attribute(const QXmlName&, const QStringRef& value)
{
    attributeValues.append(value.toString());
}

void MetadataXMLReader::MetadataXmlReceiver::characters(const QStringRef& value)
{
    characterValues.append(value.toString());
}

QSharedPointer<QXmlQuery> MetadataXMLReader::newQuery()
{
    GuardedQuery* guarded = new GuardedQuery;
    guarded->query.setUriResolver(&guarded->resolver);
    guarded->query.setNetworkAccessManager(&guarded->network);
    return QSharedPointer<QXmlQuery>(&guarded->query, [guarded](QXmlQuery*) { delete guarded; });
}

QString MetadataXMLReader::stringLiteral(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

ImportedMetaData MetadataXMLReader::scanValues(const QVariantMap&, bool)
{
    return ImportedMetaData();
}

ImportedMetaData MetadataXMLReader::scan(QIODevice* device, bool strict)
{
    return extractMetadata(device, strict, m_target, m_mapping);
}

QMap<QString, QString> MetadataXMLReader::namespaceDeclarations(QIODevice* device)
{
    QMap<QString, QString> table;
    QXmlStreamReader reader(device);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamNamespaceDeclarations declarations = reader.namespaceDeclarations();
        for (const QXmlStreamNamespaceDeclaration& declaration : declarations)
            table.insert(declaration.prefix().toString(), declaration.namespaceUri().toString());
    }
    return table;
}

QString MetadataXMLReader::addNamespaceDeclarations(const QString& query, const QMap<QString, QString>& table)
{
    QString prologue;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.key().isEmpty()) {
            prologue += QStringLiteral("declare default element namespace %1;\n").arg(stringLiteral(it.value()));
        } else if (QXmlName::isNCName(it.key())) {
            prologue += QStringLiteral("declare namespace %1 = %2;\n").arg(it.key(), stringLiteral(it.value()));
        } else {
            qCWarning(lcSidecar) << "MetadataXMLReader: namespace prefix is no XML name" << it.key().left(40);
        }
    }
    return prologue + query;
}

QString MetadataXMLReader::matchRuleToQuery(const QString& rule)
{
    const QString trimmed = rule.trimmed();
    if (trimmed.startsWith(QLatin1String("string-join"))) {
        const QString head = trimmed.section(QLatin1Char(','), 0, 0);
        return head.mid(head.lastIndexOf(QLatin1Char('(')) + 1);
    }
    if (trimmed.startsWith(QLatin1String("string"))) {
        const QString tail = trimmed.mid(trimmed.lastIndexOf(QLatin1Char('(')) + 1);
        return tail.section(QLatin1Char(')'), 0, 0);
    }
    if (trimmed.startsWith(QLatin1Char('/')))
        return trimmed;
    return selectorToXPath(trimmed);
}

QString MetadataXMLReader::selectorToXPath(const QString& selector)
{
    QString text = selector;
    text.replace(QLatin1Char(':'), QLatin1Char(' '));
    text.replace(QLatin1Char('='), QLatin1Char(' '));
    const QStringList p = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    switch (p.size()) {
    case 1:
        return QStringLiteral("//%1").arg(p[0]);
    case 2:
        return QStringLiteral("//%1/@%2").arg(p[0], p[1]);
    case 3:
        return QStringLiteral("//%1[@%2=%3]").arg(p[0], p[1], p[2]);
    case 4:
        return QStringLiteral("//%1[@%2=%3]/@%4").arg(p[0], p[2], p[3], p[1]);
    case 5:
        return QStringLiteral("//%1[@%2=%3]/@%4").arg(p[0], p[1], p[2], p[3]);
    default:
        return text;
    }
}

QString MetadataXMLReader::combineMatches(const QStringList& values, const QString& rule)
{
    if (values.isEmpty())
        return QString();
    if (values.size() == 1)
        return values.first();
    QStringList kept;
    for (const QString& value : values) {
        if (!value.trimmed().isEmpty())
            kept.append(value);
    }
    const QString trimmed = rule.trimmed();
    if (trimmed.startsWith(QLatin1String("string-join"))) {
        const QStringList parts = trimmed.split(QLatin1Char('"'));
        if (parts.size() > 2)
            return kept.join(parts.at(parts.size() - 2));
        return QString();
    }
    if (trimmed.startsWith(QLatin1String("string")))
        return kept.join(QString());
    return QString();
}

QMap<QString, QString> MetadataXMLReader::documentNamespaces(QIODevice* device)
{
    device->seek(0);
    const QMap<QString, QString> table = namespaceDeclarations(device);
    device->seek(0);
    return table;
}

QSharedPointer<QXmlQuery> MetadataXMLReader::focus(QIODevice* device)
{
    XmlParseError nesting;
    if (!xmlNestingWithinLimit(readAllFromStart(device), &nesting)) {
        qCWarning(lcSidecar) << "MetadataXMLReader::focus:" << nesting.message << nesting.line << nesting.column;
        return {};
    }
    QSharedPointer<QXmlQuery> query = newQuery();
    if (!query->setFocus(device))
        return {};
    return query;
}

bool MetadataXMLReader::matchesContent(QIODevice* device)
{
    if (!device)
        return false;
    const QMap<QString, QString> table = namespaceDeclarations(device);
    device->seek(0);
    XmlParseError nesting;
    if (!xmlNestingWithinLimit(readAllFromStart(device), &nesting))
        return false;
    QSharedPointer<QXmlQuery> query = newQuery();
    bool found = false;
    if (query->setFocus(device)) {
        query->setQuery(addNamespaceDeclarations(m_mapping.contentMatchRule(), table));
        if (query->isValid()) {
            QXmlResultItems items;
            query->evaluateTo(&items);
            const QXmlItem first = items.next();
            found = !items.hasError() && !first.isNull();
        }
    }
    device->seek(0);
    return found;
}

ImportedMetaData MetadataXMLReader::extractMetadata(QIODevice* device, bool strict, ImportedMetaData entry,
                                                    const Quarn::MetadataMapping& mapping)
{
    if (mapping.fieldMappings().isEmpty()) {
        qCDebug(lcSidecar) << "MetadataXMLReader - no field mappings defined";
        return entry;
    }
    if (!device) {
        entry.messages.append(xmlReaderTr("Unable to parse file"));
        return entry;
    }
    const QMap<QString, QString> table = documentNamespaces(device);
    qCDebug(lcSidecar) << "MetadataXMLReader - namespace:" << table;
    QSharedPointer<QXmlQuery> query = focus(device);
    if (!query) {
        qCWarning(lcSidecar) << "MetadataXMLReader::focus failed";
        entry.messages.append(xmlReaderTr("Unable to parse file"));
        return entry;
    }
    QList<Quarn::MetadataFieldMapping> collected;
    QString error;
    for (const Quarn::MetadataFieldMapping& fieldMapping : mapping.fieldMappings()) {
        const QString criteria = fieldMapping.matchCriteria();
        qCDebug(lcSidecar) << "MetadataXMLReader: field mapping:" << criteria << fieldMapping.customField()
                           << fieldMapping.fixedField();
        if (fieldMapping.fixedField() == Search::NO_FIELD && fieldMapping.customField().isEmpty())
            continue;
        const QString text = addNamespaceDeclarations(matchRuleToQuery(criteria), table);
        qCDebug(lcSidecar) << "MetadataXMLReader converted match:" << text;
        query->setQuery(text, QUrl());
        if (!query->isValid()) {
            error = xmlReaderTr("Unable to perform query for ") + criteria;
            break;
        }
        MetadataXmlReceiver receiver;
        if (!query->evaluateTo(&receiver)) {
            error = xmlReaderTr("Failed to evaluate Xml Query for ") + criteria;
            break;
        }
        const QStringList& values
            = receiver.characterValues.isEmpty() ? receiver.attributeValues : receiver.characterValues;
        const QString combined = combineMatches(values, criteria);
        if (values.isEmpty()) {
            qCDebug(lcSidecar) << "MetadataXMLReader failed to find match for" << criteria;
            continue;
        }
        if (combined.isNull()) {
            qCWarning(lcSidecar) << "MetadataXMLReader failed to combine matches for" << criteria << values.size()
                                 << "values";
            continue;
        }
        qCDebug(lcSidecar) << "MetadataXMLReader: setting value of " << criteria << "to" << combined;
        if (!storeValue(fieldMapping, combined, &entry, strict)) {
            error = incorrectSampleMessage(combined, fieldMapping);
            break;
        }
        Quarn::MetadataFieldMapping stored = fieldMapping;
        stored.setSampleValue(combined, true);
        collected.append(stored);
    }
    if (!error.isEmpty())
        entry.messages.append(error);
    if (!entry.messages.isEmpty())
        qCDebug(lcSidecar) << "MetadataXMLReader warnings:" << entry.messages.join(QLatin1Char('\n'));
    if (error.isEmpty()) {
        m_matched = collected;
        return entry;
    }
    ImportedMetaData failed;
    failed.messages = entry.messages;
    return failed;
}

// Preparation shared by the format readers.

void copyField(ImportedMetaData& target, const ImportedMetaData& source, Search::Field field,
               const QString& customField)
{
    qCDebug(lcSidecar) << "copy field:" << customField;
    Quarn::MetadataFieldMapping mapping;
    if (field != Search::NO_FIELD)
        mapping.setFixedField(field);
    else
        mapping.setCustomField(customField);
    mapping.setOverwriteBehaviour(Quarn::MetadataFieldMapping::OverwriteBehaviour::Overwrite);
    readCurrentValue(source, mapping);
    if (!mapping.sampleValue().isEmpty())
        storeValue(mapping, mapping.sampleValue(), &target, true);
    const QVariant sample = mapping.sampleVariant();
    if (sample.userType() == QMetaType::QStringList)
        storeMultiValue(mapping, sample.toStringList(), &target, true);
}

void copyUnmappedFields(ImportedMetaData& target, const ImportedMetaData& source, const Quarn::MetadataMapping& mapping)
{
    if (mapping.importUnmappedFields()) {
        const QList<Quarn::MetadataFieldMapping>& fieldMappings = mapping.fieldMappings();
        for (Search::Field field : unmappedStandardFields()) {
            const bool mapped
                = std::any_of(fieldMappings.cbegin(), fieldMappings.cend(),
                              [field](const Quarn::MetadataFieldMapping& m) { return m.fixedField() == field; });
            if (!mapped)
                copyField(target, source, field, QString());
        }
        const QVariantMap& custom = source.clip.assetData().custom();
        for (auto it = custom.cbegin(); it != custom.cend(); ++it) {
            const QString key = it.key();
            const bool mapped
                = std::any_of(fieldMappings.cbegin(), fieldMappings.cend(),
                              [&key](const Quarn::MetadataFieldMapping& m) { return m.customField() == key; });
            if (!mapped)
                copyField(target, source, Search::NO_FIELD, key);
        }
    }
    target.logEntries = source.logEntries;
    target.markers = source.markers;
    target.name = source.name;
}

// CatDV.

QList<ImportedMetaData> MetadataCatDVXMLReader::clipRecords(QIODevice* device)
{
    QList<ImportedMetaData> records;
    for (const ClipBundle& bundle : parseCatDVXml(readAllFromStart(device)))
        records.append(ImportedMetaData(bundle));
    return records;
}

ImportedMetaData MetadataCatDVXMLReader::findMatch(const QList<ImportedMetaData>& records,
                                                   const ImportedMetaData& target)
{
    const QString baseName = QFileInfo(target.name).completeBaseName();
    const QString clipName = target.clip.metadata().clipName();
    if (baseName.isEmpty() && clipName.isEmpty())
        qCWarning(lcSidecar) << "no filename or clipname to match on" << target.name;
    for (const ImportedMetaData& record : records) {
        const QString recordName = record.clip.metadata().clipName();
        if (recordName.isEmpty()) {
            qCDebug(lcSidecar) << "no clip name for asset" << record.fileName();
            continue;
        }
        if (recordName == baseName) {
            qCDebug(lcSidecar) << "matched (filename) " << recordName << baseName;
            return record;
        }
        if (recordName == clipName) {
            qCDebug(lcSidecar) << "matched (clipname) " << recordName << clipName;
            return record;
        }
    }
    qCDebug(lcSidecar) << "MetadataCatDVXMLReader::findMatch unable to find match for" << target.fileName();
    return ImportedMetaData();
}

void MetadataCatDVXMLReader::restrictToClipIndex(const QString& index, Quarn::MetadataMapping& mapping)
{
    // The index is the sidecar's text: it enters the query as a string literal only.
    const QString restricted = QStringLiteral("/CLIP[@INDEX=%1]/").arg(MetadataXMLReader::stringLiteral(index));
    QList<Quarn::MetadataFieldMapping> fieldMappings = mapping.fieldMappings();
    for (Quarn::MetadataFieldMapping& fieldMapping : fieldMappings) {
        QString criteria = fieldMapping.matchCriteria();
        if (criteria.contains(QLatin1String("/CLIP/"))) {
            criteria.replace(QLatin1String("/CLIP/"), restricted);
            fieldMapping.setMatchCriteria(criteria);
        }
    }
    mapping.setFieldMappings(fieldMappings);
}

ImportedMetaData MetadataCatDVXMLReader::scan(QIODevice* device, bool strict)
{
    qCDebug(lcSidecar) << "MetadataCatDVXMLReader::scan";
    if (!device)
        return ImportedMetaData();
    const QList<ImportedMetaData> records = clipRecords(device);
    ImportedMetaData match = findMatch(records, m_target);
    if (match.isEmpty() && records.size() > 1) {
        qCDebug(lcSidecar) << "Clip:" << m_target.fileName() << "not found in" << m_mapping.fileNameMatchRule()
                           << "Skipping metadata extraction for this clip.";
        return ImportedMetaData();
    }
    Quarn::MetadataMapping mapping = m_mapping;
    const QString clipIndexKey = QStringLiteral("CLIPINDEX");
    const QString index = match.clip.assetData().customValue(clipIndexKey).toString();
    if (!index.isEmpty()) {
        restrictToClipIndex(index, mapping);
        QVariantMap custom = match.clip.assetData().custom();
        custom.remove(clipIndexKey);
        match.clip.assetData().setCustom(custom);
    }
    copyUnmappedFields(m_target, match, mapping);
    return extractMetadata(device, strict, m_target, mapping);
}

// EVS, FCP 7, SportsCode, own XML.

ImportedMetaData MetadataEVSXMLReader::scan(QIODevice* device, bool strict)
{
    if (!device)
        return ImportedMetaData();
    const ImportedMetaData source(parseEVSXml(readAllFromStart(device)));
    copyUnmappedFields(m_target, source, m_mapping);
    return extractMetadata(device, strict, m_target, m_mapping);
}

ImportedMetaData MetadataFCP7XMLReader::scan(QIODevice* device, bool strict)
{
    if (!device)
        return ImportedMetaData();
    const QList<FCPClipData> clips = parseFCPXml(readAllFromStart(device));
    if (clips.size() > 1)
        qCDebug(lcSidecar) << "MetadataFCP7XMLReader: more than 1 clip in the XML";
    const ImportedMetaData source
        = clips.isEmpty() ? ImportedMetaData() : ImportedMetaData(clipBundleFromFCPClip(clips.first()));
    copyUnmappedFields(m_target, source, m_mapping);
    return extractMetadata(device, strict, m_target, m_mapping);
}

ImportedMetaData MetadataSportsCodeXMLReader::scan(QIODevice* device, bool strict)
{
    if (!device)
        return ImportedMetaData();
    const SportsCodeDocument document(readAllFromStart(device));
    m_target.logEntries = logEntriesFromSportsCodeInstances(document, Media::FrameRate(100, 1, false));
    return extractMetadata(device, strict, m_target, m_mapping);
}

ImportedMetaData MetadataQuarnXMLReader::scan(QIODevice* device, bool strict)
{
    if (!device)
        return ImportedMetaData();
    const QByteArray bytes = readAllFromStart(device);
    ImportedMetaData source;
    const QList<ClipBundle> clips = clipsFromXML(bytes);
    if (!clips.isEmpty()) {
        if (clips.size() > 1)
            qCDebug(lcSidecar) << "MetadataQuarnXMLReader: more than 1 clip in the XML";
        source = ImportedMetaData(clips.first());
    } else {
        QList<Quarn::AssetData> assets = imagesFromXML(bytes);
        const char* more = "MetadataQuarnXMLReader: more than 1 image in the XML";
        if (assets.isEmpty()) {
            assets = filesFromXML(bytes);
            more = "MetadataQuarnXMLReader: more than 1 file in the XML";
        }
        if (assets.size() > 1)
            qCDebug(lcSidecar) << more;
        if (!assets.isEmpty())
            source.asset = assets.first();
    }
    copyUnmappedFields(m_target, source, m_mapping);
    return extractMetadata(device, strict, m_target, m_mapping);
}

} // namespace AssetIO
