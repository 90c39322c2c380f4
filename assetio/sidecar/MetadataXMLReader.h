#pragma once

#include "assetio/sidecar/MetadataReader.h"
#include "records/search/SearchFields.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSharedPointer>
#include <QtCore/QStringList>
#include <QtXmlPatterns/QAbstractXmlReceiver>

class QXmlQuery;

namespace AssetIO {

// Reads any XML sidecar through one query per field mapping. Queries reach no file or host: every
// query refuses all URIs, so doc() and collection() find nothing, and the text taken from a sidecar
// (namespace URIs, clip indexes) enters them as string literals only.
class MetadataXMLReader : public MetadataReader
{
public:
    using MetadataReader::MetadataReader;

    // Collects the texts and attribute values a query returns; atomic values are not collected.
    class MetadataXmlReceiver : public QAbstractXmlReceiver
    {
    public:
        void startElement(const QXmlName&) override {}
        void endElement() override {}
        void attribute(const QXmlName& name, const QStringRef& value) override;
        void comment(const QString&) override {}
        void characters(const QStringRef& value) override;
        void startDocument() override {}
        void endDocument() override {}
        void processingInstruction(const QXmlName&, const QString&) override {}
        void atomicValue(const QVariant&) override {}
        void namespaceBinding(const QXmlName&) override {}
        void startOfSequence() override {}
        void endOfSequence() override {}

        QStringList characterValues;
        QStringList attributeValues;
    };

    // What one field's query returned.
    struct QueryValues
    {
        QStringList characterValues;
        QStringList attributeValues;
    };

    ImportedMetaData scanValues(const QVariantMap& values, bool strict) override;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
    bool matchesContent(QIODevice* device) override;
    // A query whose focus is the device's document; null when it does not parse.
    virtual QSharedPointer<QXmlQuery> focus(QIODevice* device);
    // The document's namespace table (namespaceDeclarations from its start).
    virtual QMap<QString, QString> documentNamespaces(QIODevice* device);

    ImportedMetaData extractMetadata(QIODevice* device, bool strict, ImportedMetaData entry,
                                     const Quarn::MetadataMapping& mapping);

    // Prefix (empty for the default namespace) to URI, from the document's declarations.
    static QMap<QString, QString> namespaceDeclarations(QIODevice* device);
    // The query behind a prologue declaring the namespaces; prefixes that are no XML names are left out.
    static QString addNamespaceDeclarations(const QString& query, const QMap<QString, QString>& table);
    static QString matchRuleToQuery(const QString& rule);
    static QString selectorToXPath(const QString& selector);
    // Several values joined as the rule's string-join or string says; null when they cannot be.
    static QString combineMatches(const QStringList& values, const QString& rule);
    // A query's string literal holding the text as data.
    static QString stringLiteral(const QString& text);
    // A query with no access to files or hosts.
    static QSharedPointer<QXmlQuery> newQuery();

protected:
    // What the query of these criteria returns on the current device, when a cache holds it already.
    virtual const QueryValues* knownValues(const QString&) const { return nullptr; }
};

// Copies a sidecar's own fields the mapping does not name (when it imports unmapped fields), and
// always its log entries, markers and name, onto the target.
void copyUnmappedFields(ImportedMetaData& target, const ImportedMetaData& source,
                        const Quarn::MetadataMapping& mapping);
void copyField(ImportedMetaData& target, const ImportedMetaData& source, Search::Field field,
               const QString& customField);

// An XML reader that first parses the sidecar in its own format.
class MetadataXMLExtendedReader : public MetadataXMLReader
{
public:
    using MetadataXMLReader::MetadataXMLReader;
};

class MetadataCatDVXMLReader : public MetadataXMLExtendedReader
{
public:
    using MetadataXMLExtendedReader::MetadataXMLExtendedReader;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
    virtual QList<ImportedMetaData> clipRecords(QIODevice* device);
    // findMatch over the device's clip records.
    virtual ImportedMetaData matchingRecord(QIODevice* device, const ImportedMetaData& target);

    // The record whose clip name is the target's base name or clip name; empty when none.
    static ImportedMetaData findMatch(const QList<ImportedMetaData>& records, const ImportedMetaData& target);
    // Narrows each field mapping's "/CLIP/" steps to the one clip of that INDEX.
    static void restrictToClipIndex(const QString& index, Quarn::MetadataMapping& mapping);
    static QString restrictedCriteria(const QString& criteria, const QString& index);
};

// Keeps the parsed clips and the focused query of the last device, so one import parses once.
template <class Reader> class CachedMetadataXMLReader : public Reader
{
public:
    using Reader::Reader;
    QSharedPointer<QXmlQuery> focus(QIODevice* device) override
    {
        if (device != m_focusDevice || !m_focus) {
            m_focus = Reader::focus(device);
            m_focusDevice = device;
        }
        return m_focus;
    }
    QMap<QString, QString> documentNamespaces(QIODevice* device) override
    {
        if (device != m_namespacesDevice) {
            m_namespaces = Reader::documentNamespaces(device);
            m_namespacesDevice = device;
        }
        return m_namespaces;
    }
    QList<ImportedMetaData> clipRecords(QIODevice* device) override
    {
        if (device != m_recordsDevice) {
            m_records = Reader::clipRecords(device);
            m_recordsDevice = device;
        }
        return m_records;
    }

private:
    QIODevice* m_focusDevice = nullptr;
    QSharedPointer<QXmlQuery> m_focus;
    QIODevice* m_namespacesDevice = nullptr;
    QMap<QString, QString> m_namespaces;
    QIODevice* m_recordsDevice = nullptr;
    QList<ImportedMetaData> m_records;
};

// Also answers each field's query for every clip of a device at once: one query per field walks all
// clips and its values are kept by clip index, so an import of n clips reads the document n-fold
// less often than one narrowed query per clip and field.
class CachedMetadataCatDVXMLReader : public CachedMetadataXMLReader<MetadataCatDVXMLReader>
{
public:
    using CachedMetadataXMLReader<MetadataCatDVXMLReader>::CachedMetadataXMLReader;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
    // findMatch's answer through an index of the clip names.
    ImportedMetaData matchingRecord(QIODevice* device, const ImportedMetaData& target) override;

protected:
    const QueryValues* knownValues(const QString& criteria) const override;

private:
    void evaluatePerClip(QIODevice* device);

    QIODevice* m_scannedDevice = nullptr;
    QIODevice* m_valuesDevice = nullptr;
    QHash<QString, QueryValues> m_values;
    QIODevice* m_namesDevice = nullptr;
    QHash<QString, int> m_firstOfName;
};

class MetadataEVSXMLReader : public MetadataXMLExtendedReader
{
public:
    using MetadataXMLExtendedReader::MetadataXMLExtendedReader;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
};

class MetadataFCP7XMLReader : public MetadataXMLExtendedReader
{
public:
    using MetadataXMLExtendedReader::MetadataXMLExtendedReader;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
};

class MetadataSportsCodeXMLReader : public MetadataXMLExtendedReader
{
public:
    using MetadataXMLExtendedReader::MetadataXMLExtendedReader;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
};

class MetadataQuarnXMLReader : public MetadataXMLExtendedReader
{
public:
    using MetadataXMLExtendedReader::MetadataXMLExtendedReader;
    ImportedMetaData scan(QIODevice* device, bool strict) override;
};

} // namespace AssetIO
