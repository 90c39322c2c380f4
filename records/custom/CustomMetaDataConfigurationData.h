#pragma once

#include "media/format/AspectRatio.h"
#include "media/values/Wrapper.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/custom/CustomMetaDataUIGroupData.h"
#include "records/ingest/StringToken.h"
#include "records/search/SearchFields.h"

#include <QtCore/QBitArray>
#include <QtCore/QMap>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>

namespace Quarn {

// A codec that a template allows.
struct CodecFilterEntry
{
    int codecID = -1;
    Wrapper wrapper = Wrapper::Other;
    QString name;

    // "codec_id" and "name" when present; "wrapper" always, by its display name.
    bool fromJSON(const QVariant& value);
    QVariantMap toJSON() const;
    bool operator==(const CodecFilterEntry& other) const
    {
        return codecID == other.codecID && wrapper == other.wrapper && name == other.name;
    }
};

// The ingest settings a template carries. Each member is optional: a presence flag beside the
// value, so that a member the template does not set differs from an empty one.
struct CustomMetaDataFilters
{
    bool hasCodecs = false;
    QList<CodecFilterEntry> codecs;
    bool hasSpaces = false;
    QMap<QUuid, QString> spaces;
    bool hasAudioChannels = false;
    QBitArray audioChannels;
    bool hasSortOrder = false;
    Search::Sort sortOrder;
    bool hasDisplayAspectRatio = false;
    Media::AspectRatio displayAspectRatio;
    bool hasClipNameFormat = false;
    QList<StringToken> clipNameFormat;
    QList<Search::Field> requiredFields;
};

// A custom-metadata template: its fields and their groups, who may use it, and the ingest settings
// it imposes.
class CustomMetaDataConfigurationData : public SystemData
{
public:
    enum Field {
        FieldName = 1,
        FieldDefault = 2,
        FieldEnabled = 3,
        // The ingest-settings block as a whole.
        FieldFilters = 4,
        FieldFields = 5,
        FieldPublic = 6,
        FieldMembers = 7,
        FieldUserGroups = 8,
        FieldSpaces = 9,
        FieldCodecs = 10,
        FieldAudioChannels = 11,
        FieldSortOrder = 12,
        FieldDisplayAspectRatio = 13,
        FieldClipNameFormat = 14,
        FieldRequiredFields = 15,
        FieldInheritedMembers = 16
    };

    CustomMetaDataConfigurationData();
    CustomMetaDataConfigurationData(const CustomMetaDataConfigurationData& other);
    CustomMetaDataConfigurationData& operator=(const CustomMetaDataConfigurationData& other);
    ~CustomMetaDataConfigurationData() override;

    QVariant toJSON(int flags = 0) const override;
    // Always true.
    bool fromJSON(const QVariant& value) override;

    int id() const;
    QString name() const;
    bool isDefault() const;
    bool isEnabled() const;
    bool isPublic() const;
    QStringList members() const;
    QStringList inheritedMembers() const;
    QStringList userGroups() const;
    QList<CustomMetaDataFieldData> fields() const;
    QList<CustomMetaDataUIGroupData>& groups();
    const QList<CustomMetaDataUIGroupData>& groups() const;
    CustomMetaDataFilters& filters();
    const CustomMetaDataFilters& filters() const;
    // The field definitions that extend the given kind (assets, log entries, markers), in order.
    QList<CustomMetaDataFieldData> fieldsExtending(int kind) const;

private:
    QVariantMap filtersToJSON() const;
    void filtersFromJSON(const QVariantMap& map);

    class CustomMetaDataConfigurationDataPrivate;
    QSharedDataPointer<CustomMetaDataConfigurationDataPrivate> d;
};

} // namespace Quarn
