#pragma once

#include "records/base/SystemData.h"

#include <QtCore/QVariantMap>

namespace Quarn {

// A record with custom-metadata values, keyed by the custom field's database key (or, during
// imports, by the field's name). In JSON the values travel under "custom" with the names of their
// types under "customtypes".
class CustomSystemData : public SystemData
{
public:
    CustomSystemData() = default;
    CustomSystemData(const CustomSystemData& other) = default;
    CustomSystemData& operator=(const CustomSystemData& other) = default;
    ~CustomSystemData() override;

    const QVariantMap& custom() const { return m_custom; }
    // Invalid when the key is missing.
    QVariant customValue(const QString& key) const { return m_custom.value(key); }
    // Stores the value and marks the key.
    void setCustomValue(const QString& key, const QVariant& value);
    // Replaces the whole map and marks nothing.
    void setCustom(const QVariantMap& custom) { m_custom = custom; }

    // Adds "custom" (only the marked keys with ChangesOnly) and, unless WithoutCustomTypes,
    // "customtypes" to the map when there is any value to write; gives the map.
    QVariant customToJSON(QVariantMap& map, int flags) const;
    // Reads "custom" with the types "customtypes" names; every value is kept and its key marked,
    // also one that does not convert, which makes the result false.
    bool customFromJSON(const QVariantMap& map);

private:
    QVariantMap m_custom;
};

} // namespace Quarn
