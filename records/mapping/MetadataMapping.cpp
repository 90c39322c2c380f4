/*
 * Holds one metadata mapping in copy-on-write data, carries it to and from JSON, and builds its
 * field mappings from import data. The names table ties field ids, change marks and JSON keys
 * together: setters leave marks, and toJSON() asks writesField() which keys to write. fromJSON()
 * fills the data directly instead of going through the setters, because some setters change other
 * fields as well. import() picks a kind object by import type and base format, and
 * importWithKind() runs it and takes over its state at the end, so a failed import leaves this
 * mapping as it was.
 */
#include "records/mapping/MetadataMapping.h"

#include "records/RecordsLogging.h"
#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"
#include "records/mapping/MetadataMappingKinds.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

#include <iterator>
#include <memory>

namespace Quarn {

// Implicitly shared: copies of a mapping point to the same object until one of them reaches d
// through a non-const method, which detaches it first. The defaults belong together, the "*.xml"
// rule being what setBaseFormat() would derive for a suffix "xml".
class MetadataMapping::MetadataMappingPrivate : public QSharedData
{
public:
    int id = -1;
    QUuid uuid;
    QString name;
    AssetIO::ImportExportFormat baseFormat = AssetIO::ImportExportXML;
    QString fileFormat;
    QString fileNameMatchRule = QStringLiteral("*.xml");
    QString contentMatchRule;
    QString mediaSpaceMatchRule = QStringLiteral("*");
    bool allowManualImport = true;
    bool enabled = true;
    bool associateSidecar = false;
    QList<MetadataFieldMapping> fieldMappings;
    QByteArray importData;
    ImportType importType = ImportType::SampleFile;
    bool hasImportStatus = false;
    MappingImportStatus importStatus;
    bool importUnmappedFields = false;
};

namespace MetadataMappingHelpers {

// The position in this table is the field id, so the order must follow the Field enum: index 5 is
// "content_match_rule" and FieldContentMatchRule is 5. A new field needs its key at the same
// index, or values are written and read under the wrong key.
const char* const keys[] = {
    "metadata_mapping_id",  "metadata_mapping_uuid", "name",
    "base_format",          "file_format",           "content_match_rule",
    "file_name_match_rule", "allow_manual_import",   "enabled",
    "field_mappings",       "mediaspace_match_rule", "associate_sidecar",
    "import_data",          "import_type",           "info",
    "import_status",
};

// The context string is the one under which translations are looked up, so changing it would leave
// the messages of import() untranslated.
QString tr(const char* text)
{
    return QCoreApplication::translate("Quarn::MetadataMapping", text);
}

// None gives an empty text, which importTypeFromText() turns back into None, so all three values
// survive a round trip through JSON.
QString importTypeText(MetadataMapping::ImportType type)
{
    switch (type) {
    case MetadataMapping::ImportType::MappingJsonFile:
        return QStringLiteral("mapping-json-file");
    case MetadataMapping::ImportType::SampleFile:
        return QStringLiteral("sample-file");
    case MetadataMapping::ImportType::None:
        break;
    }
    return QString();
}

// The comparison is exact and case-sensitive. Any other text, the empty one included, becomes
// None, and import() then refuses to run.
MetadataMapping::ImportType importTypeFromText(const QString& text)
{
    if (text == QLatin1String("mapping-json-file"))
        return MetadataMapping::ImportType::MappingJsonFile;
    if (text == QLatin1String("sample-file"))
        return MetadataMapping::ImportType::SampleFile;
    return MetadataMapping::ImportType::None;
}

// The kind that builds field mappings from a sample of the format; none for formats without one.
std::unique_ptr<MetadataMapping> kindForFormat(AssetIO::ImportExportFormat format)
{
    // A format that is not listed here gives a null pointer, and import() then returns its "not
    // supported" message. A new kind has to be added here to be reachable from import().
    switch (format) {
    case AssetIO::ImportExportXML:
        return std::make_unique<XMLMetadataMapping>();
    case AssetIO::ImportExportQuarnXML:
        return std::make_unique<QuarnXMLMetadataMapping>();
    case AssetIO::ImportExportFCPXML:
        return std::make_unique<FCPXMLMetadataMapping>();
    case AssetIO::ImportExportCatDVXML:
        return std::make_unique<CatDVXMLMetadataMapping>();
    case AssetIO::ImportExportSportsCodeXML:
        return std::make_unique<SportsCodeXMLMetadataMapping>();
    case AssetIO::ImportExportDixonSportsXML:
        return std::make_unique<DixonSportsXMLMetadataMapping>();
    case AssetIO::ImportExportEVSXML:
        return std::make_unique<EVSXMLMetadataMapping>();
    case AssetIO::ImportExportMXFContainer:
        return std::make_unique<MXFMetadataMapping>();
    case AssetIO::ImportExportR3DContainer:
        return std::make_unique<R3DMetadataMapping>();
    case AssetIO::ImportExportP2Device:
        return std::make_unique<P2DeviceMetadataMapping>();
    case AssetIO::ImportExportCanonXFDevice:
        return std::make_unique<CanonXFDeviceMetadataMapping>();
    case AssetIO::ImportExportXDCAMDevice:
        return std::make_unique<XDCAMDeviceMetadataMapping>();
    case AssetIO::ImportExportARRIDevice:
        return std::make_unique<ARRIDeviceMetadataMapping>();
    case AssetIO::ImportExportFilePath:
        return std::make_unique<FilePathMetadataMapping>();
    case AssetIO::ImportExportFileName:
        return std::make_unique<FileNameMetadataMapping>();
    default:
        return nullptr;
    }
}

// Takes the common base class, so the virtual toJSON() lets one helper serve mappings and field
// mappings alike. Without noquote() the quotes and line breaks of the JSON text would come out
// escaped; the state saver gives the stream its earlier settings back.
QDebug writeIndented(QDebug debug, const SystemData& record)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << QString::fromUtf8(QJsonDocument::fromVariant(record.toJSON(0)).toJson(QJsonDocument::Indented));
    return debug;
}

// Its constructor runs during static initialization, through the constant below, so the type can
// be found by its name at run time without an explicit call at startup.
struct Registration
{
    Registration() { qRegisterMetaType<MetadataMapping>("Quarn::MetadataMapping"); }
};
const Registration registration;

} // namespace MetadataMappingHelpers

QVariantMap MappingImportStatus::toJSON() const
{
    QVariantMap map;
    map.insert(QStringLiteral("inprogress"), inProgress);
    if (sharedResourceId > 0)
        map.insert(QStringLiteral("shared_resource_id"), sharedResourceId);
    if (mappingId > 0)
        map.insert(QStringLiteral("metadata_mapping_id"), mappingId);
    if (!message.isEmpty())
        map.insert(QStringLiteral("message"), message);
    return map;
}

MetadataMapping::MetadataMapping()
    : FieldInfoData(FieldInfo, &MetadataMapping::keyOfField, &MetadataMapping::fieldOfKey)
    , d(new MetadataMappingPrivate)
{}
// The copy members and the destructor are defaulted here and not in the header, because
// QSharedDataPointer needs the complete private class, which is known only in this source file.
MetadataMapping::MetadataMapping(const MetadataMapping& other) = default;
MetadataMapping& MetadataMapping::operator=(const MetadataMapping& other) = default;
MetadataMapping::~MetadataMapping() = default;

QString MetadataMapping::keyOfField(int field)
{
    // The bound is the real table size, not FieldCount: FieldCount is 14, while the table has 16
    // entries and "import_status" sits at index 15.
    return keyInTable(MetadataMappingHelpers::keys, int(std::size(MetadataMappingHelpers::keys)), field);
}

int MetadataMapping::fieldOfKey(const QString& key)
{
    return fieldInTable(MetadataMappingHelpers::keys, int(std::size(MetadataMappingHelpers::keys)), key);
}

int MetadataMapping::id() const
{
    return d->id;
}
// Marks the field mappings and not the id: toJSON() writes an id other than -1 without asking for
// a mark, whereas the new parent ids change the content of the list. Setting the current id again
// returns early, so field mappings added since through the non-const fieldMappings() do not get
// their parent id this way.
void MetadataMapping::setId(int id)
{
    if (d->id == id)
        return;
    d->id = id;
    for (MetadataFieldMapping& mapping : d->fieldMappings)
        mapping.setParentMappingId(id);
    markFieldSet(FieldFieldMappings);
}
QUuid MetadataMapping::uuid() const
{
    return d->uuid;
}
// The simple setters below share this shape: the mark is set only when assignField() returns true.
void MetadataMapping::setUuid(const QUuid& uuid)
{
    if (Records::assignField(d, &MetadataMappingPrivate::uuid, uuid))
        markFieldSet(FieldUuid);
}
QString MetadataMapping::name() const
{
    return d->name;
}
void MetadataMapping::setName(const QString& name)
{
    if (Records::assignField(d, &MetadataMappingPrivate::name, name))
        markFieldSet(FieldName);
}
AssetIO::ImportExportFormat MetadataMapping::baseFormat() const
{
    return d->baseFormat;
}
// A change of format replaces the file name rule, even one set by hand, so a caller with its own
// rule must set it afterwards. A suffix "mxf" gives "*.mxf", an empty suffix gives "*". The file
// format is left alone.
void MetadataMapping::setBaseFormat(AssetIO::ImportExportFormat format)
{
    if (!Records::assignField(d, &MetadataMappingPrivate::baseFormat, format))
        return;
    markFieldSet(FieldBaseFormat);
    // The suffix is read silently for the path and name formats, with a warning for the others.
    const QString suffix = AssetIO::formatSuffix(format);
    setFileNameMatchRule(suffix.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + suffix);
}
QString MetadataMapping::fileFormat() const
{
    return d->fileFormat;
}
void MetadataMapping::setFileFormat(const QString& suffix)
{
    if (Records::assignField(d, &MetadataMappingPrivate::fileFormat, suffix))
        markFieldSet(FieldFileFormat);
}
QString MetadataMapping::fileNameMatchRule() const
{
    return d->fileNameMatchRule;
}
void MetadataMapping::setFileNameMatchRule(const QString& rule)
{
    if (Records::assignField(d, &MetadataMappingPrivate::fileNameMatchRule, rule))
        markFieldSet(FieldFileNameMatchRule);
}
QString MetadataMapping::contentMatchRule() const
{
    return d->contentMatchRule;
}
void MetadataMapping::setContentMatchRule(const QString& rule)
{
    if (Records::assignField(d, &MetadataMappingPrivate::contentMatchRule, rule))
        markFieldSet(FieldContentMatchRule);
}
QString MetadataMapping::mediaSpaceMatchRule() const
{
    return d->mediaSpaceMatchRule;
}
void MetadataMapping::setMediaSpaceMatchRule(const QString& rule)
{
    if (Records::assignField(d, &MetadataMappingPrivate::mediaSpaceMatchRule, rule))
        markFieldSet(FieldMediaSpaceMatchRule);
}
bool MetadataMapping::allowManualImport() const
{
    return d->allowManualImport;
}
void MetadataMapping::setAllowManualImport(bool allow)
{
    if (Records::assignField(d, &MetadataMappingPrivate::allowManualImport, allow))
        markFieldSet(FieldAllowManualImport);
}
bool MetadataMapping::isEnabled() const
{
    return d->enabled;
}
void MetadataMapping::setEnabled(bool enabled)
{
    if (Records::assignField(d, &MetadataMappingPrivate::enabled, enabled))
        markFieldSet(FieldEnabled);
}
bool MetadataMapping::associateSidecar() const
{
    return d->associateSidecar;
}
void MetadataMapping::setAssociateSidecar(bool associate)
{
    if (Records::assignField(d, &MetadataMappingPrivate::associateSidecar, associate))
        markFieldSet(FieldAssociateSidecar);
}
QByteArray MetadataMapping::importData() const
{
    return d->importData;
}
void MetadataMapping::setImportData(const QByteArray& data)
{
    if (Records::assignField(d, &MetadataMappingPrivate::importData, data))
        markFieldSet(FieldImportData);
}
MetadataMapping::ImportType MetadataMapping::importType() const
{
    return d->importType;
}
void MetadataMapping::setImportType(ImportType type)
{
    if (Records::assignField(d, &MetadataMappingPrivate::importType, type))
        markFieldSet(FieldImportType);
}
bool MetadataMapping::hasImportStatus() const
{
    return d->hasImportStatus;
}
MappingImportStatus MetadataMapping::importStatus() const
{
    return d->importStatus;
}
bool MetadataMapping::importUnmappedFields() const
{
    return d->importUnmappedFields;
}
// Sets no mark, since the names table has no key for this value and toJSON() does not write it.
void MetadataMapping::setImportUnmappedFields(bool import)
{
    Records::assignField(d, &MetadataMappingPrivate::importUnmappedFields, import);
}

const QList<MetadataFieldMapping>& MetadataMapping::fieldMappings() const
{
    return d->fieldMappings;
}
// Detaches the shared data and hands out the list itself. Edits through the reference set no
// FieldFieldMappings mark and assign no parent id; setFieldMappings() does both. Do not keep the
// reference across a copy of this mapping: both objects then share the data, and a write through
// it would show in the copy too.
QList<MetadataFieldMapping>& MetadataMapping::fieldMappings()
{
    return d->fieldMappings;
}

// Takes over the list, settles the identity of each entry, then derives the content rule if it is
// still empty. The comparison uses the complete JSON forms of the entries, so an equal list
// changes nothing and sets no mark.
void MetadataMapping::setFieldMappings(const QList<MetadataFieldMapping>& mappings)
{
    if (mappings == d->fieldMappings)
        return;
    d->fieldMappings = mappings;
    // A field mapping keeps its id and uuid only if this mapping has both an id and a uuid and is
    // already the parent. With id 7 and a uuid set, an entry of parent 7 stays as it is, while one
    // copied from parent 9 gets id -1 and a null uuid. A mapping without an identity clears those
    // of all its entries.
    const bool identified = d->id != -1 && !d->uuid.isNull();
    for (MetadataFieldMapping& mapping : d->fieldMappings) {
        if (!identified || mapping.parentMappingId() != d->id) {
            mapping.setId(-1);
            mapping.setUuid(QUuid());
        }
        mapping.setParentMappingId(d->id);
    }
    // An empty list also clears the content rule, so the next list can supply a new one. A rule
    // that is not empty is kept as it is, even if the new criteria start at another root.
    if (d->fieldMappings.isEmpty()) {
        setContentMatchRule(QString());
    } else if (d->contentMatchRule.isEmpty()) {
        QString root;
        for (const MetadataFieldMapping& mapping : qAsConst(d->fieldMappings)) {
            // Splitting "/Root/Clip/Name" gives "", "Root", "Clip" and "Name", so the rule becomes
            // "/Root". The empty first part shows that the path is absolute; "Clip/Name" and
            // "//Name" are passed over. The first entry that fits decides.
            const QStringList parts = mapping.matchCriteria().split(QLatin1Char('/'));
            if (parts.size() > 1 && parts.at(0).isEmpty() && !parts.at(1).isEmpty()) {
                root = QLatin1Char('/') + parts.at(1);
                break;
            }
        }
        // Without an absolute path, as with plain names, the first criterion that is not empty
        // becomes the rule in full. If all are empty, the rule stays empty.
        if (root.isEmpty()) {
            for (const MetadataFieldMapping& mapping : qAsConst(d->fieldMappings)) {
                if (!mapping.matchCriteria().isEmpty()) {
                    root = mapping.matchCriteria();
                    break;
                }
            }
        }
        setContentMatchRule(root);
    }
    markFieldSet(FieldFieldMappings);
}

bool MetadataMapping::matchesFileName(const QString& path) const
{
    QString pattern = d->fileNameMatchRule;
    // Dots must be replaced before the stars. "*.xml" becomes "*[.]xml" and then ".*[.]xml"; in
    // the other order the dot of the inserted ".*" would itself turn into "[.]". Other characters
    // keep their regular-expression meaning, so a rule such as "(" is invalid and matches no file.
    pattern.replace(QLatin1Char('.'), QLatin1String("[.]")).replace(QLatin1Char('*'), QLatin1String(".*"));
    // Anchoring makes the rule cover the whole name: "*.xml" accepts "Clip.XML" but not
    // "clip.xml.bak".
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid()) {
        qCWarning(Records::lcMapping) << "MetadataMapping::matchesFileName: the rule of mapping" << d->name
                                      << "is no valid pattern:" << Records::quoted(d->fileNameMatchRule);
        return false;
    }
    return expression.match(QFileInfo(path).fileName()).hasMatch();
}

// Formats not listed count as sidecar formats, so a new format read from the media, a device or
// the path must be added to the list.
bool MetadataMapping::usesSidecarFile() const
{
    switch (d->baseFormat) {
    case AssetIO::ImportExportMXFContainer:
    case AssetIO::ImportExportR3DContainer:
    case AssetIO::ImportExportP2Device:
    case AssetIO::ImportExportCanonXFDevice:
    case AssetIO::ImportExportXDCAMDevice:
    case AssetIO::ImportExportARRIDevice:
    case AssetIO::ImportExportFilePath:
    case AssetIO::ImportExportEXIF:
    case AssetIO::ImportExportFileName:
        return false;
    default:
        return true;
    }
}

// The reference points into the list of this mapping, or to the static empty entry, so it must not
// be used after the list changes. An empty name finds the first entry without a custom field, if
// there is one.
const MetadataFieldMapping& MetadataMapping::fieldMappingForCustomField(const QString& name) const
{
    for (const MetadataFieldMapping& mapping : d->fieldMappings) {
        if (mapping.customField() == name)
            return mapping;
    }
    static const MetadataFieldMapping none;
    return none;
}

QVariant MetadataMapping::toJSON(int flags) const
{
    QVariantMap map;
    // The id and uuid do not depend on the flags, so a form with changes only still tells which
    // mapping it belongs to.
    if (d->id != -1)
        map.insert(keyOfField(FieldId), d->id);
    if (!d->uuid.isNull())
        map.insert(keyOfField(FieldUuid), JsonWrite::uuid(d->uuid));
    const auto put = [&](int field, const QVariant& value) {
        if (writesField(flags, field))
            map.insert(keyOfField(field), value);
    };
    put(FieldName, d->name);
    put(FieldBaseFormat, AssetIO::formatToString(d->baseFormat));
    put(FieldFileFormat, d->fileFormat);
    put(FieldContentMatchRule, d->contentMatchRule);
    put(FieldFileNameMatchRule, d->fileNameMatchRule);
    put(FieldMediaSpaceMatchRule, d->mediaSpaceMatchRule);
    put(FieldAllowManualImport, d->allowManualImport);
    put(FieldEnabled, d->enabled);
    put(FieldAssociateSidecar, d->associateSidecar);
    // The import data can be arbitrary bytes, which JSON text cannot hold, hence Base64;
    // fromJSON() decodes it again.
    put(FieldImportData, QString::fromLatin1(d->importData.toBase64()));
    put(FieldImportType, MetadataMappingHelpers::importTypeText(d->importType));
    if (writesField(flags, FieldFieldMappings)) {
        QVariantList list;
        // Only the ChangesOnly flag is passed down to the field mappings; other flags apply to
        // this level alone.
        for (const MetadataFieldMapping& mapping : d->fieldMappings)
            list.append(mapping.toJSON(flags & ChangesOnly));
        map.insert(keyOfField(FieldFieldMappings), list);
    }
    if (d->hasImportStatus && writesField(flags, FieldImportStatus))
        map.insert(keyOfField(FieldImportStatus), d->importStatus.toJSON());
    insertInfoJSON(map, flags);
    return map;
}

// Values go straight into the data and not through the setters, and a key that is present gets its
// mark even when the value equals the old one. The order matters for the base format, which is
// read late because readBaseFormat() needs the name and the file format.
bool MetadataMapping::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    MetadataMappingPrivate& p = *d;
    // Assigned without setId(), so the field mappings are not given this id. It is read whether or
    // not the key is present, unlike the uuid below, which stays when its key is absent.
    p.id = intFromJSON(map, keyOfField(FieldId));
    const auto has = [&](int field) { return map.contains(keyOfField(field)); };
    const auto at = [&](int field) { return map.value(keyOfField(field)); };
    if (has(FieldUuid))
        p.uuid = QUuid(at(FieldUuid).toString());
    const auto readText = [&](int field, QString& target) {
        if (!has(field))
            return;
        target = at(field).toString();
        markFieldSet(field);
    };
    const auto readBool = [&](int field, bool& target) {
        if (JsonRead::read(map, keyOfField(field), target, "MetadataMapping"))
            markFieldSet(field);
    };
    readText(FieldName, p.name);
    readText(FieldFileFormat, p.fileFormat);
    readText(FieldContentMatchRule, p.contentMatchRule);
    readText(FieldFileNameMatchRule, p.fileNameMatchRule);
    readText(FieldMediaSpaceMatchRule, p.mediaSpaceMatchRule);
    readBool(FieldAllowManualImport, p.allowManualImport);
    readBool(FieldEnabled, p.enabled);
    readBool(FieldAssociateSidecar, p.associateSidecar);
    if (has(FieldImportData)) {
        p.importData = QByteArray::fromBase64(at(FieldImportData).toString().toUtf8());
        markFieldSet(FieldImportData);
    }
    if (has(FieldImportType)) {
        p.importType = MetadataMappingHelpers::importTypeFromText(at(FieldImportType).toString());
        markFieldSet(FieldImportType);
    }
    if (has(FieldFieldMappings)) {
        // The list in the JSON replaces the old one and is not merged with it. Entries keep the
        // parent ids they were read with.
        p.fieldMappings.clear();
        const QVariantList items = at(FieldFieldMappings).toList();
        for (const QVariant& item : items) {
            MetadataFieldMapping mapping;
            mapping.fromJSON(item);
            p.fieldMappings.append(mapping);
        }
        markFieldSet(FieldFieldMappings);
    }
    if (has(FieldBaseFormat)) {
        const AssetIO::OptionalFormat format = readBaseFormat(map, p.name, p.fileFormat);
        if (!format.valid)
            qCWarning(Records::lcMapping) << "Unable to read base format of mapping" << p.name;
        // Direct assignment is needed here: setBaseFormat() would overwrite the file name rule
        // that was read a few steps earlier.
        p.baseFormat = format.format;
        markFieldSet(FieldBaseFormat);
    }
    FieldInfoData::fromJSON(map);
    return true;
}

AssetIO::OptionalFormat MetadataMapping::readBaseFormat(const QVariantMap& map, const QString& name,
                                                        const QString& fileFormat)
{
    // Both spellings arrive as text: a JSON number 3 becomes "3", and if that is no format name,
    // it is converted to an int and looked up by number. Text that is neither gives an invalid
    // result.
    const QString text = map.value(keyOfField(FieldBaseFormat)).toString();
    AssetIO::OptionalFormat format = AssetIO::formatFromString(text);
    if (!format.valid) {
        bool isNumber = false;
        const int number = text.toInt(&isNumber);
        if (isNumber)
            format = AssetIO::formatFromInt(number);
    }
    if (!format.valid)
        return {};
    // The file format wins over the base format when their suffixes differ, letter case aside. If
    // several formats have the wanted suffix, the order of allFormats() decides; if none has it,
    // the format that was read is returned, still valid.
    if (AssetIO::formatSuffix(format.format).compare(fileFormat, Qt::CaseInsensitive) != 0) {
        qCWarning(Records::lcMapping) << "Mapping" << name << "base format" << AssetIO::formatToString(format.format)
                                      << "is not compatible with file format" << fileFormat;
        const QList<AssetIO::ImportExportFormat> formats = AssetIO::allFormats();
        for (const AssetIO::ImportExportFormat candidate : formats) {
            if (AssetIO::formatSuffix(candidate).compare(fileFormat, Qt::CaseInsensitive) == 0) {
                qCWarning(Records::lcMapping)
                    << "Converting mapping format type" << AssetIO::formatToString(format.format) << "to"
                    << AssetIO::formatToString(candidate);
                format.format = candidate;
                break;
            }
        }
    }
    return format;
}

QMap<QString, QString> MetadataMapping::defaultFieldMap() const
{
    return {};
}

// Looks up the criteria exactly as written. A name is tried as a standard field first, then as a
// custom field, and the latter only if it is in customFieldNames; otherwise the entry keeps its
// present target. Changes are made in place, without a FieldFieldMappings mark.
void MetadataMapping::applyDefaultFields(const QStringList& customFieldNames)
{
    const QMap<QString, QString> fields = defaultFieldMap();
    if (fields.isEmpty())
        return;
    for (MetadataFieldMapping& mapping : d->fieldMappings) {
        const auto found = fields.constFind(mapping.matchCriteria());
        if (found == fields.constEnd())
            continue;
        const Search::Field field = fieldFromString(found.value(), true);
        if (field != Search::NO_FIELD)
            mapping.setFixedField(field);
        else if (customFieldNames.contains(found.value()))
            mapping.setCustomField(found.value());
    }
}

// A kind has to override this method, since importWithKind() calls import() on the kind and would
// otherwise end up here again. The "not supported" message is prepared first and stays the result
// when there is no kind for the base format.
QString MetadataMapping::import(const QStringList& customFieldNames)
{
    using MetadataMappingHelpers::tr;
    if (d->importData.isEmpty())
        return tr("No data to import");
    if (d->importType == ImportType::None)
        return tr("No import type specified");
    QString result = tr("Import of base format %1 is not supported").arg(AssetIO::formatDisplayName(d->baseFormat));
    const bool isJson = !QJsonDocument::fromJson(d->importData).isNull();
    // The JSON kind runs only if the type says mapping file and the data really parses as JSON.
    // Data declared as a mapping file that is XML, for example, goes to the kind of the base
    // format, as does a sample file that happens to be JSON.
    if (!isJson || d->importType != ImportType::MappingJsonFile) {
        if (const auto kind = MetadataMappingHelpers::kindForFormat(d->baseFormat))
            result = importWithKind(*kind, customFieldNames);
    } else {
        JSONMetadataMapping kind(d->baseFormat);
        result = importWithKind(kind, customFieldNames);
    }
    return result;
}

QString MetadataMapping::importWithKind(MetadataMapping& kind, const QStringList& customFieldNames)
{
    // The kind gets the data and the custom field names, nothing else. Returning on its error
    // message before the assignment at the end is what keeps this mapping unchanged.
    kind.setImportData(d->importData);
    const QString result = kind.import(customFieldNames);
    if (!result.isEmpty())
        return result;
    // Default fields can be applied only now, because the field mappings exist only after the
    // import.
    kind.applyDefaultFields(customFieldNames);
    // Besides the id, uuid, name and base format, everything comes from the kind, including the
    // match rules and the enabled state, so callers set their own values after the import. setId()
    // also hands the id to the new field mappings.
    kind.setId(d->id);
    kind.setUuid(d->uuid);
    kind.setName(d->name);
    kind.setBaseFormat(d->baseFormat);
    // The data has served its purpose once the field mappings are built. A second import() on this
    // mapping therefore needs new data, or it returns "No data to import".
    kind.setImportData(QByteArray());
    // The kind's whole state, this object keeping its own class.
    MetadataMapping::operator=(kind);
    return QString();
}

QDebug operator<<(QDebug debug, const MetadataMapping& mapping)
{
    return MetadataMappingHelpers::writeIndented(debug, mapping);
}

// Declared in MetadataMapping.h, so code that streams a field mapping must include that header and
// not only MetadataFieldMapping.h.
QDebug operator<<(QDebug debug, const MetadataFieldMapping& mapping)
{
    return MetadataMappingHelpers::writeIndented(debug, mapping);
}

} // namespace Quarn
