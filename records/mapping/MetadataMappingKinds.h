#pragma once

#include "records/mapping/MetadataMapping.h"

#include <QtCore/QVariantMap>
#include <QtCore/QXmlStreamReader>

namespace Quarn {

// The kinds of metadata mapping, one per base format: each turns uploaded sample data of its format
// into field mappings. A kind is made by MetadataMapping::import, used once, and copied back.

// Reads nothing: the values come from the media files themselves.
class R3DMetadataMapping : public MetadataMapping
{
public:
    R3DMetadataMapping();
    QString import(const QStringList& customFieldNames) override;
};

class MXFMetadataMapping : public MetadataMapping
{
public:
    MXFMetadataMapping();
    QString import(const QStringList& customFieldNames) override;
};

// The sample is a path; each of its segments becomes one field mapping ("?" marks the segment).
class FilePathMetadataMapping : public MetadataMapping
{
public:
    FilePathMetadataMapping();
    QString import(const QStringList& customFieldNames) override;
};

// The sample is a file name; each token of its base name becomes one field mapping ("1", "2", …).
class FileNameMetadataMapping : public MetadataMapping
{
public:
    FileNameMetadataMapping();
    QString import(const QStringList& customFieldNames) override;
};

// The import data is a mapping exported as JSON of the same base format.
class JSONMetadataMapping : public MetadataMapping
{
public:
    explicit JSONMetadataMapping(AssetIO::ImportExportFormat format);
    QString import(const QStringList& customFieldNames) override;
};

// The sample is an XML document; every element path with text and every attribute becomes a field
// mapping with an XPath match criteria.
class XMLMetadataMapping : public MetadataMapping
{
public:
    XMLMetadataMapping();
    ~XMLMetadataMapping() override;
    QString import(const QStringList& customFieldNames) override;

protected:
    virtual void startElement();
    virtual void endElement();
    virtual void characters();
    virtual QString parseErrorText() const;
    // A path seen twice gets the sample "[Ambiguous]".
    virtual void addSample(const QString& criteria, const QVariant& value);

    QXmlStreamReader m_reader;
    QStringList m_path;
    QVariantMap m_samples;
};

// The system's own XML document, whose custom values are customfield elements with a username.
class QuarnXMLMetadataMapping : public XMLMetadataMapping
{
public:
    QuarnXMLMetadataMapping();
    ~QuarnXMLMetadataMapping() override;
    void applyDefaultFields(const QStringList& customFieldNames) override;
    QMap<QString, QString> defaultFieldMap() const override;

protected:
    void endElement() override;
    void characters() override;

private:
    QVariant m_pendingCustomValue;
};

class FCPXMLMetadataMapping : public XMLMetadataMapping
{
public:
    FCPXMLMetadataMapping();
    QMap<QString, QString> defaultFieldMap() const override;
};

// User fields ("USER…" elements with a name) are addressed by name and map to custom fields of
// that name.
class CatDVXMLMetadataMapping : public XMLMetadataMapping
{
public:
    CatDVXMLMetadataMapping();
    ~CatDVXMLMetadataMapping() override;
    QMap<QString, QString> defaultFieldMap() const override;

protected:
    void startElement() override;
    void addSample(const QString& criteria, const QVariant& value) override;

private:
    QMap<QString, QString> m_defaultFields;
};

class SportsCodeXMLMetadataMapping : public XMLMetadataMapping
{
public:
    SportsCodeXMLMetadataMapping();
};

class DixonSportsXMLMetadataMapping : public XMLMetadataMapping
{
public:
    DixonSportsXMLMetadataMapping();
};

class EVSXMLMetadataMapping : public XMLMetadataMapping
{
public:
    EVSXMLMetadataMapping();
    QMap<QString, QString> defaultFieldMap() const override;
};

class P2DeviceMetadataMapping : public XMLMetadataMapping
{
public:
    P2DeviceMetadataMapping();
};

class CanonXFDeviceMetadataMapping : public XMLMetadataMapping
{
public:
    CanonXFDeviceMetadataMapping();
};

class XDCAMDeviceMetadataMapping : public XMLMetadataMapping
{
public:
    XDCAMDeviceMetadataMapping();
};

class ARRIDeviceMetadataMapping : public XMLMetadataMapping
{
public:
    ARRIDeviceMetadataMapping();
};

// One field mapping per sample in key order, the key as criteria and display indexes from 1.
QList<MetadataFieldMapping> fieldMappingsFromSamples(const QVariantMap& samples);

} // namespace Quarn
