/*
 * Turns a sample of one format, the bytes from importData(), into field mappings that pair a match
 * criteria with the value found there. The import methods report failure by a non-empty text and
 * success by an empty one. The path and file name kinds cut the sample up themselves, and the JSON
 * kind restores an exported mapping. The XML kinds share one reader loop, whose hooks keep the
 * open elements in m_path and collect values in m_samples. Subclasses replace hooks or default
 * field tables, and whatever startElement pushes onto m_path, endElement must pop.
 */
#include "records/mapping/MetadataMappingKinds.h"

#include "core/xml/XmlReaders.h"
#include "records/RecordsLogging.h"
#include "records/json/JsonText.h"
#include "records/mapping/QueryText.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace Quarn {

namespace MetadataMappingKindsHelpers {

// Looks a message up in the context of MetadataMapping, so the kinds share one set of translations
// instead of one per class.
QString tr(const char* text)
{
    return QCoreApplication::translate("Quarn::MetadataMapping", text);
}

// Ends with the opening quote of the literal, so what follows up to the next quote is the escaped
// user name. It has to match the criteria that QuarnXMLMetadataMapping::endElement builds for a
// clip's custom field.
QString customFieldPrefix()
{
    return QStringLiteral("/quarn/clip/custom/customfield[@username=\"");
}

// The field mappings of path segments and name tokens never widen a custom field's allowed values.
QString storeWithoutAllowedValues(MetadataMapping& mapping, const QVariantMap& samples)
{
    QList<MetadataFieldMapping> mappings = fieldMappingsFromSamples(samples);
    for (MetadataFieldMapping& fieldMapping : mappings)
        fieldMapping.setAllowedValuesRule(1);
    mapping.setFieldMappings(mappings);
    // The empty text means success to the callers, which return this call's result as that of
    // their import.
    return QString();
}

} // namespace MetadataMappingKindsHelpers

QList<MetadataFieldMapping> fieldMappingsFromSamples(const QVariantMap& samples)
{
    QList<MetadataFieldMapping> mappings;
    // The map is walked in the text order of its keys, not in the order the samples were added,
    // and the display indexes follow that walk.
    for (auto sample = samples.cbegin(); sample != samples.cend(); ++sample) {
        MetadataFieldMapping mapping;
        mapping.setMatchCriteria(sample.key());
        mapping.setSampleValue(sample.value(), true);
        // Taken before the append, so the first mapping gets 1 and not 0.
        mapping.setDisplayIndex(mappings.size() + 1);
        mappings.append(mapping);
    }
    return mappings;
}

R3DMetadataMapping::R3DMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportR3DContainer);
}

// The returned text is not empty, so an import of this kind ends as a failure and leaves the field
// mappings untouched.
QString R3DMetadataMapping::import(const QStringList&)
{
    return MetadataMappingKindsHelpers::tr("R3D Import Not Implemented!");
}

MXFMetadataMapping::MXFMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportMXFContainer);
}

QString MXFMetadataMapping::import(const QStringList&)
{
    return MetadataMappingKindsHelpers::tr("MXF Import Not Implemented!");
}

FilePathMetadataMapping::FilePathMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportFilePath);
}

QString FilePathMetadataMapping::import(const QStringList&)
{
    QString path = QString::fromUtf8(importData());
    path.remove(QRegularExpression(QStringLiteral("^[^:]*:/")));
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    QVariantMap samples;
    for (int i = 0; i < segments.size(); ++i) {
        QStringList pieces;
        for (int j = 0; j < segments.size(); ++j)
            pieces.append(j == i ? QStringLiteral("?") : QStringLiteral("*"));
        QString criteria = pieces.join(QLatin1Char('/'));
        // The joined pattern ends with the last segment's mark, so the suffix lands on the file
        // name even when the "?" stands for a folder.
        if (!suffix.isEmpty())
            criteria += QLatin1Char('.') + suffix;
        // The suffix is already part of the criteria, so the last segment's sample goes without
        // it. Only the last suffix is cut: "a.b.mov" gives "a.b".
        samples.insert(criteria, i == segments.size() - 1 ? info.completeBaseName() : segments.at(i));
    }
    return MetadataMappingKindsHelpers::storeWithoutAllowedValues(*this, samples);
}

FileNameMetadataMapping::FileNameMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportFileName);
}

// Splits the base name at one separator and keys the tokens by position from 1.
// "A001-C002-take_1.mov" has two dashes and one underscore, so it splits at "-" into "A001",
// "C002" and "take_1".
QString FileNameMetadataMapping::import(const QStringList&)
{
    const QString name = QFileInfo(QString::fromUtf8(importData())).completeBaseName();
    const int dashes = name.count(QLatin1Char('-'));
    // A dash wins only when dashes outnumber underscores; a tie, or a name with neither, takes the
    // underscore. A name without the chosen separator stays one token.
    const QChar separator = dashes > 0 && name.count(QLatin1Char('_')) < dashes ? QLatin1Char('-') : QLatin1Char('_');
    // Empty tokens are kept, so a doubled separator does not shift the positions of the tokens
    // after it.
    const QStringList tokens = name.split(separator);
    QVariantMap samples;
    for (int k = 0; k < tokens.size(); ++k)
        samples.insert(QString::number(k + 1), tokens.at(k));
    return MetadataMappingKindsHelpers::storeWithoutAllowedValues(*this, samples);
}

// The format is the one import expects: a mapping exported for another base format is refused.
JSONMetadataMapping::JSONMetadataMapping(AssetIO::ImportExportFormat format)
{
    setBaseFormat(format);
}

// Checks the data in steps before touching this mapping, so a refused import leaves it as it was.
// After fromJSON has run there is no failure left: field mappings that do not fit lose their
// target, and the import still succeeds.
QString JSONMetadataMapping::import(const QStringList& customFieldNames)
{
    using MetadataMappingKindsHelpers::tr;
    const QByteArray data = importData();
    if (!data.contains("metadata_mapping_id"))
        return tr("Unable to load metadata from data - missing metadata mapping id");
    const QVariant document = jsonToVariant(data);
    // A JSON list passes here but converts to an empty map, so it is turned down by the base
    // format check that follows.
    if (document.userType() != QMetaType::QVariantMap && document.userType() != QMetaType::QVariantList)
        return tr("Unable to load metadata from data - invalid JSON format");
    const QVariantMap map = document.toMap();
    if (!map.contains(keyOfField(FieldBaseFormat)))
        return tr("Unable to read base format from import data");
    const QString name = map.value(keyOfField(FieldName)).toString();
    const AssetIO::OptionalFormat format = readBaseFormat(map, name, map.value(keyOfField(FieldFileFormat)).toString());
    if (!format.valid) {
        qCWarning(Records::lcMapping) << "Unable to read base format of mapping" << name;
        return tr("Unable to read base format from import data");
    }
    if (format.format != baseFormat())
        return tr("Imported Metadata Mapping has incorrect type:%1 expected type:%2")
            .arg(AssetIO::formatDisplayName(format.format), AssetIO::formatDisplayName(baseFormat()));
    // Kept aside because fromJSON loads the exported record; putting them back afterwards leaves
    // this mapping with its own identity and only the content of the import.
    const int savedId = id();
    const QUuid savedUuid = uuid();
    fromJSON(map);
    // The field mappings are changed in place and stripped of their ids, so none of them still
    // points at a field mapping of the exported record.
    for (MetadataFieldMapping& mapping : fieldMappings()) {
        mapping.setId(-1);
        mapping.setUuid(QUuid());
    }
    setId(savedId);
    setUuid(savedUuid);
    FieldMappingValidationContext context;
    context.format = baseFormat();
    context.customFieldNames = customFieldNames;
    for (MetadataFieldMapping& mapping : fieldMappings()) {
        mapping.validate(context);
        // Only errors on the target fields are acted on: a fixed or custom field that does not
        // validate for this format and these custom field names is unset, while the criteria and
        // the rest of the mapping stay.
        const QList<int> errors = mapping.fieldsWithInfo(FieldInfoData::Severity::Error);
        if (errors.contains(MetadataFieldMapping::FieldFixedField))
            mapping.setFixedField(Search::NO_FIELD);
        if (errors.contains(MetadataFieldMapping::FieldCustomField))
            mapping.setCustomField(QString());
    }
    return QString();
}

XMLMetadataMapping::XMLMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportXML);
}

XMLMetadataMapping::~XMLMetadataMapping() = default;

// Runs the reader over the whole document and stores the samples only if no error came up, so a
// broken document leaves the earlier field mappings in place. The path and samples are cleared
// first because they are members and may hold the rest of an earlier run.
QString XMLMetadataMapping::import(const QStringList&)
{
    const QByteArray data = importData();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    m_reader.setDevice(&buffer);
    m_path.clear();
    m_samples.clear();
    while (!m_reader.atEnd()) {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Raising an error makes atEnd() true, so the loop stops at the declaration, before
            // any element that could use an entity is read.
            if (xmlDeclaresEntities(m_reader))
                m_reader.raiseError(QStringLiteral("entity declarations are not accepted"));
            break;
        case QXmlStreamReader::StartElement:
            startElement();
            break;
        case QXmlStreamReader::Characters:
            // Indentation between elements also arrives as characters; without this test,
            // container elements would get blank samples.
            if (!m_reader.isWhitespace())
                characters();
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        default:
            break;
        }
    }
    // The text must be built before the device is changed, since setDevice resets the reader's
    // error and position.
    const QString error = m_reader.hasError() ? parseErrorText() : QString();
    // The buffer is local while the reader is a member, so the reader has to let go of it before
    // this method returns.
    m_reader.setDevice(nullptr);
    if (!error.isEmpty())
        return error;
    setFieldMappings(fieldMappingsFromSamples(m_samples));
    return QString();
}

// Pushes the element and samples its attributes in one of two ways. With no value or content
// attribute, <clip id="7"> gives "/clip/@id" with "7". Otherwise the other attributes select the
// value: <meta name="scene" value="12A"/> inside clip gives "/clip/meta[@name="scene"]/@value"
// with "12A".
void XMLMetadataMapping::startElement()
{
    m_path.append(m_reader.qualifiedName().toString());
    const QString path = m_path.join(QLatin1Char('/'));
    const QXmlStreamAttributes attributes = m_reader.attributes();
    int valueIndex = -1;
    for (int i = 0; i < attributes.size(); ++i) {
        const QStringRef name = attributes.at(i).name();
        if (name == QLatin1String("value") || name == QLatin1String("content")) {
            valueIndex = i;
            break;
        }
    }
    for (int i = 0; i < attributes.size(); ++i) {
        const QXmlStreamAttribute& attribute = attributes.at(i);
        if (valueIndex < 0) {
            // All parts go into a single arg call, so a "%2" within a name is not taken for a
            // placeholder.
            addSample(QStringLiteral("/%1/@%2").arg(path, attribute.qualifiedName().toString()),
                      attribute.value().toString());
        } else if (i != valueIndex) {
            const QXmlStreamAttribute& valueAttribute = attributes.at(valueIndex);
            // The attribute's value is the file's text: it enters the criteria as a string literal only.
            addSample(QStringLiteral("/%1[@%2=%3]/@%4")
                          .arg(path, attribute.qualifiedName().toString(),
                               Records::queryStringLiteral(attribute.value().toString()),
                               valueAttribute.qualifiedName().toString()),
                      valueAttribute.value().toString());
        }
    }
}

void XMLMetadataMapping::endElement()
{
    if (!m_path.isEmpty())
        m_path.removeLast();
}

// Text interrupted by a child element arrives in pieces: <a>x<b/>y</a> adds "/a" twice, which
// addSample then marks as ambiguous.
void XMLMetadataMapping::characters()
{
    addSample(QLatin1Char('/') + m_path.join(QLatin1Char('/')), m_reader.text().toString());
}

// Reads the error and position from m_reader, so it is only meaningful while the reader still
// holds the failed run. An untranslated result reads "XML is not well formed.", then "Line:3
// Column:14" on a second line. Errors raised by import itself get the general message.
QString XMLMetadataMapping::parseErrorText() const
{
    using MetadataMappingKindsHelpers::tr;
    QString message = tr("Error Parsing XML");
    switch (m_reader.error()) {
    case QXmlStreamReader::UnexpectedElementError:
        message = tr("Unexpected XML Element.");
        break;
    case QXmlStreamReader::NotWellFormedError:
        message = tr("XML is not well formed.");
        break;
    case QXmlStreamReader::PrematureEndOfDocumentError:
        message = tr("Premature End Of XML Document.");
        break;
    default:
        break;
    }
    return QStringLiteral("%1\n%2:%3 %4:%5")
        .arg(message, tr("Line"), QString::number(m_reader.lineNumber()), tr("Column"),
             QString::number(m_reader.columnNumber()));
}

void XMLMetadataMapping::addSample(const QString& criteria, const QVariant& value)
{
    if (m_samples.contains(criteria))
        m_samples.insert(criteria, QCoreApplication::translate("Quarn::MetadataFieldMapping", "[Ambiguous]"));
    else
        m_samples.insert(criteria, value);
}

QuarnXMLMetadataMapping::QuarnXMLMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportQuarnXML);
}

QuarnXMLMetadataMapping::~QuarnXMLMetadataMapping() = default;

QMap<QString, QString> QuarnXMLMetadataMapping::defaultFieldMap() const
{
    return {
        {QStringLiteral("/quarn/clip/clipname"), QStringLiteral("CLIPNAME")},
        {QStringLiteral("/quarn/clip/comments"), QStringLiteral("COMMENTS")},
        {QStringLiteral("/quarn/file/comments"), QStringLiteral("COMMENTS")},
        {QStringLiteral("/quarn/image/comments"), QStringLiteral("COMMENTS")},
    };
}

// Gathers a custom field's text in m_pendingCustomValue instead of adding a sample, as the
// criteria is built in endElement. Direct text is held as a string, while value children build a
// list: values "a" and "b" end as ["a", "b"]. A first value starts from an empty list, since an
// unset variant converts to one.
void QuarnXMLMetadataMapping::characters()
{
    if (m_path.isEmpty())
        return;
    if (m_path.last() == QLatin1String("customfield")) {
        m_pendingCustomValue = m_reader.text().toString();
    } else if (m_path.last() == QLatin1String("value") && m_path.size() > 1
               && m_path.at(m_path.size() - 2) == QLatin1String("customfield")) {
        QStringList values = m_pendingCustomValue.toStringList();
        values.append(m_reader.text().toString());
        m_pendingCustomValue = values;
    }
}

// Replaces the attribute samples that startElement added with one sample addressed by user name,
// such as "/quarn/clip/custom/customfield[@username="Tags"]". Taking them out at each end also
// keeps the next customfield from finding the same paths and turning ambiguous. A field without a
// user name is dropped.
void QuarnXMLMetadataMapping::endElement()
{
    if (!m_path.isEmpty() && m_path.last() == QLatin1String("customfield")) {
        const QString path = m_path.join(QLatin1Char('/'));
        m_samples.remove(QStringLiteral("/%1/@id").arg(path));
        const QString userName = m_samples.take(QStringLiteral("/%1/@username").arg(path)).toString();
        if (!userName.isEmpty())
            addSample(QStringLiteral("/%1[@username=%2]").arg(path, Records::queryStringLiteral(userName)),
                      m_pendingCustomValue);
        // Reset even when no sample was added, or an empty field that follows would inherit this
        // value.
        m_pendingCustomValue = QVariant();
    }
    // Comes last, because the code above still needs the element on the path.
    XMLMetadataMapping::endElement();
}

// Runs the general defaults first, so a custom field found here is set on top of them. Names
// missing from customFieldNames leave the mapping as the base left it.
void QuarnXMLMetadataMapping::applyDefaultFields(const QStringList& customFieldNames)
{
    MetadataMapping::applyDefaultFields(customFieldNames);
    const QString prefix = MetadataMappingKindsHelpers::customFieldPrefix();
    for (MetadataFieldMapping& mapping : fieldMappings()) {
        const QString criteria = mapping.matchCriteria();
        if (!criteria.startsWith(prefix))
            continue;
        // Quotes inside a name are stored as "&quot;", so the part between the first two quotes is
        // the whole name. It is unescaped before the comparison with the real field names.
        const QString name = Records::queryLiteralText(criteria.section(QLatin1Char('"'), 1, 1));
        if (customFieldNames.contains(name))
            mapping.setCustomField(name);
    }
}

FCPXMLMetadataMapping::FCPXMLMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportFCPXML);
}

QMap<QString, QString> FCPXMLMetadataMapping::defaultFieldMap() const
{
    QMap<QString, QString> fields{
        {QStringLiteral("/xmeml/clip/name"), QStringLiteral("CLIPNAME")},
        {QStringLiteral("/xmeml/clip/logginginfo/scene"), QStringLiteral("SCENE")},
        {QStringLiteral("/xmeml/clip/logginginfo/shottake"), QStringLiteral("TAKE")},
        {QStringLiteral("/xmeml/clip/comments/clipcommenta"), QStringLiteral("COMMENTS")},
        {QStringLiteral("/xmeml/clip/comments/clipcommentb"), QStringLiteral("COMMENTS")},
    };
    for (int n = 1; n <= 4; ++n)
        fields.insert(QStringLiteral("/xmeml/clip/comments/mastercomment%1").arg(n), QStringLiteral("COMMENTS"));
    return fields;
}

// The table is a member rather than a constant because startElement adds the user fields it meets;
// defaultFieldMap therefore returns more after an import than before it.
CatDVXMLMetadataMapping::CatDVXMLMetadataMapping()
    : m_defaultFields{
        {QStringLiteral("/CLIPS/CLIP/NAME"), QStringLiteral("CLIPNAME")},
        {QStringLiteral("/CLIPS/CLIP/TAPE"), QStringLiteral("TAPE")},
        {QStringLiteral("/CLIPS/CLIP/NOTES"), QStringLiteral("COMMENTS")},
    }
{
    setBaseFormat(AssetIO::ImportExportCatDVXML);
}

CatDVXMLMetadataMapping::~CatDVXMLMetadataMapping() = default;

QMap<QString, QString> CatDVXMLMetadataMapping::defaultFieldMap() const
{
    return m_defaultFields;
}

void CatDVXMLMetadataMapping::startElement()
{
    const QString localName = m_reader.name().toString();
    const QXmlStreamAttributes attributes = m_reader.attributes();
    // A user field without a name keeps its element name, so that its end removes what it added.
    if (localName.startsWith(QLatin1String("USER")) && attributes.hasAttribute(QLatin1String("name"))) {
        const QString name = attributes.value(QLatin1String("name")).toString();
        const QString piece = QStringLiteral("*[@name=") + Records::queryStringLiteral(name) + QLatin1Char(']');
        m_defaultFields.insert(QLatin1Char('/') + m_path.join(QLatin1Char('/')) + QLatin1Char('/') + piece, name);
        m_path.append(piece);
        return;
    }
    m_path.append(localName);
}

// A repeated path keeps its latest value instead of the ambiguity mark, so a document with several
// clips shows the values of the last clip that has them.
void CatDVXMLMetadataMapping::addSample(const QString& criteria, const QVariant& value)
{
    m_samples.insert(criteria, value);
}

// Differs from XMLMetadataMapping only in the base format, as do the Dixon, P2, Canon, XDCAM and
// ARRI kinds below; sampling and default fields are inherited.
SportsCodeXMLMetadataMapping::SportsCodeXMLMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportSportsCodeXML);
}

DixonSportsXMLMetadataMapping::DixonSportsXMLMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportDixonSportsXML);
}

EVSXMLMetadataMapping::EVSXMLMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportEVSXML);
}

QMap<QString, QString> EVSXMLMetadataMapping::defaultFieldMap() const
{
    return {
        {QStringLiteral("/EVS_Metadatas/Clips_Infos/Clip/XFile_Clip_Infos/XT_ClipName"), QStringLiteral("CLIPNAME")}};
}

P2DeviceMetadataMapping::P2DeviceMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportP2Device);
}

CanonXFDeviceMetadataMapping::CanonXFDeviceMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportCanonXFDevice);
}

XDCAMDeviceMetadataMapping::XDCAMDeviceMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportXDCAMDevice);
}

ARRIDeviceMetadataMapping::ARRIDeviceMetadataMapping()
{
    setBaseFormat(AssetIO::ImportExportARRIDevice);
}

} // namespace Quarn
