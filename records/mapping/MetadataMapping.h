#pragma once

#include "records/assetio/ImportExportFormat.h"
#include "records/mapping/FieldInfoData.h"
#include "records/mapping/MetadataFieldMapping.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

class QDebug;

namespace Quarn {

// The state of an import that runs on the metadata service; carried and written, never read.
struct MappingImportStatus
{
    bool inProgress = false;
    int sharedResourceId = -1;
    int mappingId = -1;
    QString message;

    // "inprogress" always; the ids when above 0, the message when not empty.
    QVariantMap toJSON() const;
};

// One metadata mapping of the metadata service: which sidecar or device metadata it applies to (base
// format, file format, file-name and content rules) and, through its ordered field mappings, which
// values of the source reach which asset fields. Subclasses are the kinds that build the field
// mappings from sample data of one base format; assigning a mapping keeps the kind of the target.
class MetadataMapping : public FieldInfoData
{
public:
    // Mark ids, and with the names table the JSON keys.
    enum Field {
        FieldId = 0,
        FieldUuid = 1,
        FieldName = 2,
        FieldBaseFormat = 3,
        FieldFileFormat = 4,
        FieldContentMatchRule = 5,
        FieldFileNameMatchRule = 6,
        FieldAllowManualImport = 7,
        FieldEnabled = 8,
        FieldFieldMappings = 9,
        FieldMediaSpaceMatchRule = 10,
        FieldAssociateSidecar = 11,
        FieldImportData = 12,
        FieldImportType = 13,
        FieldInfo = 14,
        FieldImportStatus = 15,
        FieldCount = 14
    };

    // What the import data holds; the JSON texts are "", "mapping-json-file" and "sample-file".
    enum class ImportType { None = 0, MappingJsonFile = 1, SampleFile = 2 };

    MetadataMapping();
    MetadataMapping(const MetadataMapping& other);
    MetadataMapping& operator=(const MetadataMapping& other);
    ~MetadataMapping() override;

    QVariant toJSON(int flags = 0) const override;
    // Any value reads; keys that are absent keep their fields, the id excepted. Always true.
    bool fromJSON(const QVariant& value) override;

    // Builds the field mappings from the import data through the kind of the base format; empty on
    // success, else the translated message, this mapping unchanged.
    virtual QString import(const QStringList& customFieldNames);
    // Gives the field mappings whose criteria the kind knows their standard or custom field.
    virtual void applyDefaultFields(const QStringList& customFieldNames);
    // Match criteria to standard field identifier names (or custom field names); empty here.
    virtual QMap<QString, QString> defaultFieldMap() const;

    // Runs an import through a kind object and on success takes over its whole state.
    QString importWithKind(MetadataMapping& kind, const QStringList& customFieldNames);

    // The JSON key of a field id; empty for none.
    static QString keyOfField(int field);
    // -1 for a key of no field.
    static int fieldOfKey(const QString& key);
    // The "base_format" of a map: an identifier string or a number of 0 to 27, moved to the first
    // format whose suffix is the file format when the two disagree.
    static AssetIO::OptionalFormat readBaseFormat(const QVariantMap& map, const QString& name,
                                                  const QString& fileFormat);

    int id() const;
    // Also gives every field mapping its parent id.
    void setId(int id);
    QUuid uuid() const;
    void setUuid(const QUuid& uuid);
    QString name() const;
    void setName(const QString& name);
    AssetIO::ImportExportFormat baseFormat() const;
    // Also sets the file name match rule to "*." and the format's suffix.
    void setBaseFormat(AssetIO::ImportExportFormat format);
    QString fileFormat() const;
    void setFileFormat(const QString& suffix);
    QString fileNameMatchRule() const;
    void setFileNameMatchRule(const QString& rule);
    QString contentMatchRule() const;
    void setContentMatchRule(const QString& rule);
    QString mediaSpaceMatchRule() const;
    void setMediaSpaceMatchRule(const QString& rule);
    bool allowManualImport() const;
    void setAllowManualImport(bool allow);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool associateSidecar() const;
    void setAssociateSidecar(bool associate);
    QByteArray importData() const;
    void setImportData(const QByteArray& data);
    ImportType importType() const;
    void setImportType(ImportType type);
    bool hasImportStatus() const;
    MappingImportStatus importStatus() const;
    // Kept in memory only.
    bool importUnmappedFields() const;
    void setImportUnmappedFields(bool import);

    const QList<MetadataFieldMapping>& fieldMappings() const;
    QList<MetadataFieldMapping>& fieldMappings();
    // Gives the field mappings this mapping's id (dropping the identity of foreign ones) and, when
    // the content match rule is empty, takes the root path of their criteria as that rule.
    void setFieldMappings(const QList<MetadataFieldMapping>& mappings);

    // Whether the last component of the path matches the file name rule ("*" any text), in any case.
    bool matchesFileName(const QString& path) const;
    // False for the base formats read from the media, the device or the path rather than a sidecar.
    bool usesSidecarFile() const;
    // The first field mapping of that custom field, or one shared empty field mapping.
    const MetadataFieldMapping& fieldMappingForCustomField(const QString& name) const;

private:
    class MetadataMappingPrivate;
    QSharedDataPointer<MetadataMappingPrivate> d;
};

// The indented JSON text of the complete form.
QDebug operator<<(QDebug debug, const MetadataMapping& mapping);
QDebug operator<<(QDebug debug, const MetadataFieldMapping& mapping);

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::MetadataMapping)
