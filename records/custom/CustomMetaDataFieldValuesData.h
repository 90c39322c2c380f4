#pragma once

#include "records/base/SystemData.h"

#include <QtCore/QList>
#include <QtCore/QSharedDataPointer>
#include <QtGui/QImage>

namespace Quarn {

// One allowed value of a custom field: its text, and a thumbnail that a picker may show.
class CustomMetaDataFieldValuesDataValue : public SystemData
{
public:
    enum Field { FieldID = 0, FieldValue = 1, FieldThumbnail = 2 };

    CustomMetaDataFieldValuesDataValue();
    explicit CustomMetaDataFieldValuesDataValue(const QString& value);
    CustomMetaDataFieldValuesDataValue(const CustomMetaDataFieldValuesDataValue& other);
    CustomMetaDataFieldValuesDataValue& operator=(const CustomMetaDataFieldValuesDataValue& other);
    ~CustomMetaDataFieldValuesDataValue() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    // -1 for a value not stored yet; stored without marking.
    int id() const;
    void setID(int id);
    QString value() const;
    void setValue(const QString& value);
    QString thumbnail() const;
    void setThumbnail(const QString& thumbnail);
    // In memory only; storing one marks the thumbnail.
    QImage image() const;
    void setImage(const QImage& image);

    // Id, text and thumbnail name.
    bool operator==(const CustomMetaDataFieldValuesDataValue& other) const;
    bool operator!=(const CustomMetaDataFieldValuesDataValue& other) const { return !(*this == other); }

private:
    class CustomMetaDataFieldValuesDataValuePrivate;
    QSharedDataPointer<CustomMetaDataFieldValuesDataValuePrivate> d;
};

// The allowed values of a custom field, in the server's order.
class CustomMetaDataFieldValuesData : public SystemData
{
public:
    enum Field { FieldID = 0, FieldName = 1, FieldValues = 2 };

    CustomMetaDataFieldValuesData();
    CustomMetaDataFieldValuesData(const CustomMetaDataFieldValuesData& other);
    CustomMetaDataFieldValuesData& operator=(const CustomMetaDataFieldValuesData& other);
    ~CustomMetaDataFieldValuesData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;
    void clearChildMarks() override;

    int id() const;
    void setID(int id);
    QString name() const;
    void setName(const QString& name);
    QList<CustomMetaDataFieldValuesDataValue> values() const;
    // Marks the list when it differs.
    void setValues(const QList<CustomMetaDataFieldValuesDataValue>& values);
    // The texts of the values, in order.
    QStringList texts() const;

    bool operator==(const CustomMetaDataFieldValuesData& other) const;
    bool operator!=(const CustomMetaDataFieldValuesData& other) const { return !(*this == other); }

private:
    class CustomMetaDataFieldValuesDataPrivate;
    QSharedDataPointer<CustomMetaDataFieldValuesDataPrivate> d;
};

} // namespace Quarn
