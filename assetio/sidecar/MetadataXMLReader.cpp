/*
 * Reads clip metadata from XML sidecars by running the criteria of field mappings as XPath queries
 * over the document. A format's scan parses the bytes into a source record, copyUnmappedFields
 * moves its values into m_target, and extractMetadata then queries, combines and stores the mapped
 * fields on a copy of that target. The CatDV readers first find the target's clip and narrow the
 * criteria to its INDEX; the cached one answers repeated targets from values gathered in one pass.
 * The device must be seekable, because the passes rewind it, and the target must be set before
 * scan, which may change it.
 */
#include "assetio/sidecar/MetadataXMLReader.h"

#include "assetio/AssetIOLogging.h"
#include "assetio/AssetXml.h"
#include "assetio/CatalogParsers.h"
#include "assetio/SportsCode.h"
#include "assetio/XmlParse.h"
#include "assetio/sidecar/ValueStorage.h"
#include "core/xml/XmlReaders.h"
#include "records/mapping/QueryText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QXmlStreamReader>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>
#include <QtXmlPatterns/QAbstractUriResolver>
#include <QtXmlPatterns/QXmlName>
#include <QtXmlPatterns/QXmlNamePool>
#include <QtXmlPatterns/QXmlQuery>
#include <QtXmlPatterns/QXmlResultItems>

#include <algorithm>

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
        // Both scheme and path prefix must fit, so another tag URI is refused as well. The focused
        // document's own URI has to pass unchanged, or no query could reach its context node.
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
        // The base class must return a reply object, so the request is replaced by one with a
        // scheme Qt has no handler for. The reply then ends in an error without any connection,
        // and the original URL and body go nowhere.
        return QNetworkAccessManager::createRequest(operation, QNetworkRequest(QUrl(QStringLiteral("refused:"))),
                                                    nullptr);
    }
};

// Keeps a query together with the two guards it points to, because QXmlQuery takes ownership of
// neither. Members are destroyed in reverse order, so query must stay last: it then goes before
// the resolver and the network manager it refers to.
struct GuardedQuery
{
    RefusingUriResolver resolver;
    RefusingNetworkAccessManager network;
    QXmlQuery query;
};

// Leaves the device at its start again, so that the next pass, such as setFocus, sees the whole
// document and not an exhausted device.
QByteArray readAllFromStart(QIODevice* device)
{
    device->seek(0);
    const QByteArray bytes = device->readAll();
    device->seek(0);
    return bytes;
}

// The fixed fields that copyUnmappedFields may take from a parsed record. A standard field outside
// this list reaches the target only through a field mapping.
const QList<Search::Field>& unmappedStandardFields()
{
    static const QList<Search::Field> fields{Search::CLIPNAME, Search::PROJECT, Search::TAPE,
                                             Search::SCENE,    Search::TAKE,    Search::COMMENTS};
    return fields;
}

} // namespace

// The reference points into a buffer that is valid only during the callback, so the text is
// copied. Attributes and text go to separate lists because a matched element reports both, and
// extractMetadata has to choose between them.
void MetadataXMLReader::MetadataXmlReceiver::attribute(const QXmlName&, const QStringRef& value)
{
    attributeValues.append(value.toString());
}

void MetadataXMLReader::MetadataXmlReceiver::characters(const QStringRef& value)
{
    characterValues.append(value.toString());
}

// The returned pointer addresses the query inside a GuardedQuery, and its deleter frees the whole
// struct. The guards therefore live exactly as long as the last shared pointer; a plain delete of
// the query pointer would be invalid.
QSharedPointer<QXmlQuery> MetadataXMLReader::newQuery()
{
    GuardedQuery* guarded = new GuardedQuery;
    guarded->query.setUriResolver(&guarded->resolver);
    guarded->query.setNetworkAccessManager(&guarded->network);
    return QSharedPointer<QXmlQuery>(&guarded->query, [guarded](QXmlQuery*) { delete guarded; });
}

QString MetadataXMLReader::stringLiteral(const QString& text)
{
    return Records::queryStringLiteral(text);
}

ImportedMetaData MetadataXMLReader::scanValues(const QVariantMap&, bool)
{
    return ImportedMetaData();
}

ImportedMetaData MetadataXMLReader::scan(QIODevice* device, bool strict)
{
    return extractMetadata(device, strict, m_target, m_mapping);
}

// Collects the prefixes of the whole document in one flat table, starting at the device's current
// position. A prefix declared again deeper down replaces the earlier URI, so the last declaration
// read wins. The walk also ends on a parse error, because atEnd is then true, and gives what was
// found so far.
QMap<QString, QString> MetadataXMLReader::namespaceDeclarations(QIODevice* device)
{
    QMap<QString, QString> table;
    QXmlStreamReader reader(device);
    while (!reader.atEnd() && !xmlDeclaresEntities(reader)) {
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
        // An unprefixed xmlns has an empty prefix. Declaring it as the default element namespace
        // lets criteria such as //CLIP match elements in that namespace without a prefix.
        if (it.key().isEmpty()) {
            prologue += QStringLiteral("declare default element namespace %1;\n").arg(stringLiteral(it.value()));
        } else if (QXmlName::isNCName(it.key())) {
            // The prefix enters the query as bare text, so it must be a valid XML name; the URI
            // goes in as a string literal. A rejected prefix is left out, and the other
            // declarations still apply.
            prologue += QStringLiteral("declare namespace %1 = %2;\n").arg(it.key(), stringLiteral(it.value()));
        } else {
            qCWarning(lcSidecar) << "MetadataXMLReader: namespace prefix is no XML name" << it.key().left(40);
        }
    }
    return prologue + query;
}

// Takes the path out of a rule, leaving the joining to combineMatches. string-join(//TAG, ", ") is
// cut at the first comma to string-join(//TAG and then after the last bracket, giving //TAG;
// string(//TAG) also gives //TAG. The string-join test must come first, since such a rule starts
// with string too. Paths that begin with a slash pass unchanged, and anything else is a short
// selector.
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

// Builds a path from a short selector by counting its parts after colons, equals signs and spaces
// are made equal. CLIP:NAME has two parts and gives //CLIP/@NAME. A colon therefore separates
// element and attribute here and cannot mark a namespace prefix.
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
        // With four parts the wanted attribute comes second but goes last in the path: ITEM:NAME
        // ID=7 splits into ITEM, NAME, ID, 7 and gives //ITEM[@ID=7]/@NAME.
        return QStringLiteral("//%1[@%2=%3]/@%4").arg(p[0], p[2], p[3], p[1]);
    case 5:
        return QStringLiteral("//%1[@%2=%3]/@%4").arg(p[0], p[1], p[2], p[3]);
    default:
        return text;
    }
}

// Turns the matches of one query into one value, where a null string means that there is none. A
// single match is returned as it is, even if blank. Several matches need a joining rule; without
// one the result is null, because no match is preferred over another.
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
        // The separator is the text between the last two double quotes. string-join(//TAG, ", ")
        // splits into three parts, and the part at index 1 is the comma and space, so the values
        // a, blank, b become "a, b". A rule without a quoted separator gives null.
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

// Checks the document before binding it, so that a malformed sidecar is logged with line and
// column. Null means that it cannot be queried. The device must stay open and alive while the
// returned query is in use, because the focus is bound to it.
QSharedPointer<QXmlQuery> MetadataXMLReader::focus(QIODevice* device)
{
    XmlParseError fault;
    if (!xmlReadable(readAllFromStart(device), &fault)) {
        qCWarning(lcSidecar) << "MetadataXMLReader::focus:" << fault.message << fault.line << fault.column;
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
    XmlParseError fault;
    if (!xmlReadable(readAllFromStart(device), &fault))
        return false;
    QSharedPointer<QXmlQuery> query = newQuery();
    bool found = false;
    if (query->setFocus(device)) {
        query->setQuery(addNamespaceDeclarations(m_mapping.contentMatchRule(), table));
        if (query->isValid()) {
            QXmlResultItems items;
            // Results are evaluated as they are pulled, so an error may show only after next is
            // called; hasError is therefore asked afterwards. One item is enough for a match, and
            // an empty result is none.
            query->evaluateTo(&items);
            const QXmlItem first = items.next();
            found = !items.hasError() && !first.isNull();
        }
    }
    device->seek(0);
    return found;
}

// Works on its own copy of the target, so a failed read returns only messages and none of the
// values stored before the failure. A criterion that matches nothing, or whose matches cannot be
// combined, skips its field. An invalid query, a failed evaluation or a refused store ends the
// whole read.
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
        // Without a fixed or custom field there is nowhere to store a value. Skipping before the
        // query is built also keeps unusable criteria in such an entry from failing the read.
        if (fieldMapping.fixedField() == Search::NO_FIELD && fieldMapping.customField().isEmpty())
            continue;
        if (!knownValues(criteria)) {
            const QString text = addNamespaceDeclarations(matchRuleToQuery(criteria), table);
            qCDebug(lcSidecar) << "MetadataXMLReader converted match:" << text;
            // The same query object serves all fields: its focus survives setQuery, so the
            // document is bound once and only the query text changes.
            query->setQuery(text, QUrl());
            if (!query->isValid()) {
                error = xmlReaderTr("Unable to perform query for ") + criteria;
                break;
            }
        }
        MetadataXmlReceiver receiver;
        if (const QueryValues* known = knownValues(criteria)) {
            receiver.characterValues = known->characterValues;
            receiver.attributeValues = known->attributeValues;
        } else if (!query->evaluateTo(&receiver)) {
            error = xmlReaderTr("Failed to evaluate Xml Query for ") + criteria;
            break;
        }
        // Text wins over attributes. An element match also reports the attributes it carries,
        // which must not be mixed into its text; attribute values count only when no text was
        // reported, as with a path ending in @NAME.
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
    // Only the error of this read decides the outcome; messages already in the entry do not make
    // it fail. m_matched is replaced on success alone, so after a failure it still describes the
    // previous good read.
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

// Fills only fields that no mapping names, so a mapped field gets its value from its query and
// never from the parsed record. If SCENE is mapped, for instance, the source's scene is not copied
// even when the query later finds nothing.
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
    // These are replaced whole, not merged, and do not depend on the import setting for unmapped
    // fields.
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

// Walks the records in document order, so an earlier record wins whichever name it matches. With
// file A001.mov and clip name Shot 1, the records Shot 1, A001 give the first one. Records without
// a name are passed over, which also keeps an empty target name from matching them. An empty
// result means no match.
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

QString MetadataCatDVXMLReader::restrictedCriteria(const QString& criteria, const QString& index)
{
    // The index is the sidecar's text: it enters the query as a string literal only.
    QString restricted = criteria;
    // Narrows the path to one clip: with index 7, /CATALOG/CLIP/NAME becomes
    // /CATALOG/CLIP[@INDEX=...]/NAME with 7 as the literal. Criteria without /CLIP/ come back
    // unchanged. The result also serves as the key of the cached values, so both uses must build
    // it here.
    restricted.replace(QLatin1String("/CLIP/"),
                       QStringLiteral("/CLIP[@INDEX=%1]/").arg(MetadataXMLReader::stringLiteral(index)));
    return restricted;
}

ImportedMetaData MetadataCatDVXMLReader::matchingRecord(QIODevice* device, const ImportedMetaData& target)
{
    return findMatch(clipRecords(device), target);
}

// Changes the mapping passed in, so callers hand over a copy; narrowing the reader's own mapping
// would tie later targets to this clip.
void MetadataCatDVXMLReader::restrictToClipIndex(const QString& index, Quarn::MetadataMapping& mapping)
{
    QList<Quarn::MetadataFieldMapping> fieldMappings = mapping.fieldMappings();
    for (Quarn::MetadataFieldMapping& fieldMapping : fieldMappings) {
        if (fieldMapping.matchCriteria().contains(QLatin1String("/CLIP/")))
            fieldMapping.setMatchCriteria(restrictedCriteria(fieldMapping.matchCriteria(), index));
    }
    mapping.setFieldMappings(fieldMappings);
}

namespace {

// Shared by the query text and the receiver, which must agree on it, and it has to be a valid
// processing instruction name.
const QString& perClipMarker()
{
    static const QString name = QStringLiteral("rizive-clip");
    return name;
}

// Splits the values of a per-clip query at the marker that opens each clip's part.
class PerClipReceiver : public MetadataXMLReader::MetadataXmlReceiver
{
public:
    // Names reach the receiver as codes that only the pool of the query that produced them can
    // resolve, so the pool must come from that same query.
    explicit PerClipReceiver(const QXmlNamePool& pool)
        : m_pool(pool)
    {}
    void processingInstruction(const QXmlName& target, const QString& value) override
    {
        m_inClip = target.localName(m_pool) == perClipMarker();
        if (m_inClip) {
            m_index = value;
            // Creates the entry even if no value follows. A clip without the field is then known
            // to be empty and needs no query of its own. Clips that share an INDEX add to one
            // entry, just as the narrowed query would select them all.
            byIndex[m_index];
        }
    }
    void attribute(const QXmlName&, const QStringRef& value) override
    {
        if (m_inClip)
            byIndex[m_index].attributeValues.append(value.toString());
    }
    void characters(const QStringRef& value) override
    {
        if (m_inClip)
            byIndex[m_index].characterValues.append(value.toString());
    }

    QHash<QString, MetadataXMLReader::QueryValues> byIndex;

private:
    QXmlNamePool m_pool;
    bool m_inClip = false;
    QString m_index;
};

// Whether a query prefix closes every bracket and quote it opens, so that it can stand alone.
bool standsAlone(const QString& prefix)
{
    // Quotes are refused outright, since brackets inside them would upset the counts. For
    // //SET[x/CLIP/NAME] the prefix //SET[x leaves a bracket open, so that criterion is not
    // evaluated per clip.
    return prefix.count(QLatin1Char('[')) == prefix.count(QLatin1Char(']'))
        && prefix.count(QLatin1Char('(')) == prefix.count(QLatin1Char(')')) && !prefix.contains(QLatin1Char('"'))
        && !prefix.contains(QLatin1Char('\''));
}

} // namespace

// Gathers the values of suitable criteria for all clips, stored under the criteria that
// restrictToClipIndex will produce. Criteria that are skipped or fail here are simply absent, and
// extractMetadata then runs them as ordinary queries. The device is noted first, so a document
// that cannot be focused is not tried again on each scan.
void CachedMetadataCatDVXMLReader::evaluatePerClip(QIODevice* device)
{
    m_valuesDevice = device;
    m_values.clear();
    const QMap<QString, QString> table = documentNamespaces(device);
    const QSharedPointer<QXmlQuery> query = focus(device);
    if (!query)
        return;
    const QString step = QStringLiteral("/CLIP/");
    for (const Quarn::MetadataFieldMapping& fieldMapping : m_mapping.fieldMappings()) {
        if (fieldMapping.fixedField() == Search::NO_FIELD && fieldMapping.customField().isEmpty())
            continue;
        const QString criteria = fieldMapping.matchCriteria();
        const QString path = matchRuleToQuery(criteria);
        // The step must occur exactly once in both the rule and its path, so that there is one
        // place to split and the narrowed rule selects the same nodes. A short selector such as
        // CLIP:NAME has the step only in its path and is left out.
        if (criteria.count(step) != 1 || path.count(step) != 1)
            continue;
        const int at = path.indexOf(step);
        const QString head = path.left(at);
        if (!standsAlone(head))
            continue;
        // The same nodes as the query narrowed to one INDEX, for every clip, each clip's part opened by a
        // marker holding its INDEX.
        const QString perClip = QStringLiteral("for $riziveClip in %1/CLIP return (processing-instruction %2 "
                                               "{string($riziveClip/@INDEX)}, $riziveClip/%3)")
                                    .arg(head, perClipMarker(), path.mid(at + step.size()));
        // For /CATALOG/CLIP/NAME the loop runs over /CATALOG/CLIP and returns, for each clip, the
        // marker with its INDEX followed by its NAME nodes. It needs the same namespace
        // declarations as the direct query to match the same elements.
        query->setQuery(addNamespaceDeclarations(perClip, table), QUrl());
        if (!query->isValid())
            continue;
        PerClipReceiver receiver(query->namePool());
        if (!query->evaluateTo(&receiver))
            continue;
        for (auto it = receiver.byIndex.cbegin(); it != receiver.byIndex.cend(); ++it)
            m_values.insert(restrictedCriteria(criteria, it.key()), it.value());
    }
}

ImportedMetaData CachedMetadataCatDVXMLReader::scan(QIODevice* device, bool strict)
{
    // One target reads its clip by the narrowed queries; from the second on, all clips are read at once.
    if (device && device != m_valuesDevice) {
        // Devices are told apart by pointer. The first scan of a device only records it, the
        // second in a row gathers the values, and later ones reuse them, so a single target never
        // pays for reading every clip.
        if (device == m_scannedDevice)
            evaluatePerClip(device);
        m_scannedDevice = device;
    }
    return CachedMetadataXMLReader<MetadataCatDVXMLReader>::scan(device, strict);
}

ImportedMetaData CachedMetadataCatDVXMLReader::matchingRecord(QIODevice* device, const ImportedMetaData& target)
{
    const QList<ImportedMetaData> records = clipRecords(device);
    if (device != m_namesDevice) {
        m_namesDevice = device;
        m_firstOfName.clear();
        // Going backwards lets the lowest index overwrite later ones, so each name ends up at its
        // first record. Empty names are left out, which makes a lookup with an empty target name
        // give -1.
        for (int i = records.size() - 1; i >= 0; --i) {
            const QString name = records.at(i).clip.metadata().clipName();
            if (!name.isEmpty())
                m_firstOfName.insert(name, i);
        }
    }
    // The first record named by either name, as findMatch's walk in order finds it.
    const int byFile = m_firstOfName.value(QFileInfo(target.name).completeBaseName(), -1);
    const int byClip = m_firstOfName.value(target.clip.metadata().clipName(), -1);
    // The smaller index wins when both names are found: 3 by file and 1 by clip gives 1. If only
    // one is found, that one is taken, since -1 must not count as the smallest.
    const int first = byFile < 0 ? byClip : byClip < 0 ? byFile : std::min(byFile, byClip);
    if (first < 0)
        return findMatch({}, target);
    return records.at(first);
}

// Null tells extractMetadata to run the query itself; an entry with empty lists is a known absence
// of values.
const MetadataXMLReader::QueryValues* CachedMetadataCatDVXMLReader::knownValues(const QString& criteria) const
{
    const auto it = m_values.constFind(criteria);
    return it == m_values.cend() ? nullptr : &it.value();
}

ImportedMetaData MetadataCatDVXMLReader::scan(QIODevice* device, bool strict)
{
    qCDebug(lcSidecar) << "MetadataCatDVXMLReader::scan";
    if (!device)
        return ImportedMetaData();
    const QList<ImportedMetaData> records = clipRecords(device);
    ImportedMetaData match = matchingRecord(device, m_target);
    // Among several clips an unmatched target gets nothing, because unnarrowed queries would mix
    // values of different clips. A document with a single record is still used: there is no index
    // then, and the criteria run as they are.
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
        // The index only serves the narrowing. It must be removed before copyUnmappedFields, which
        // would otherwise copy it to the target as a custom field.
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
    // Only the first clip supplies unmapped fields, and without clips an empty source is used. The
    // field mappings' queries still run over the whole document.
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
    // The log entries go straight onto the target. No source record is built and
    // copyUnmappedFields is not called, so the target keeps its name and markers.
    m_target.logEntries = logEntriesFromSportsCodeInstances(document, Media::FrameRate(100, 1, false));
    return extractMetadata(device, strict, m_target, m_mapping);
}

// Tries clips first, then images, then files, and takes the first element of the first list that
// is not empty. A clip supplies the whole source record, an image or file only its asset. If all
// three are empty, the field mappings are still evaluated.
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
