#pragma once

#include "records/base/SystemData.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>

class QDebug;

namespace Quarn {

// What one vendor's system says about an item: a key and a value, with when it was first and last
// seen. Setters mark their field only when the value changes.
class VendorData : public SystemData
{
public:
    enum Field { FieldID = 0, FieldVendor = 1, FieldKey = 2, FieldValue = 3, FieldFirstSeen = 4, FieldLastSeen = 5 };

    VendorData();
    VendorData(const VendorData& other);
    VendorData& operator=(const VendorData& other);
    ~VendorData() override;

    // The full form always holds "vendor", "key" and "value".
    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    // One record per element of a list, or the value read as one record; records that do not read are left out.
    static QList<VendorData> listFromJSON(const QVariant& value);
    // Each record's full form, in list order.
    static QVariantList listToJSON(const QList<VendorData>& list);

    int id() const;
    // Stored without marking.
    void setID(int id);
    QString vendor() const;
    void setVendor(const QString& vendor);
    QString key() const;
    void setKey(const QString& key);
    QVariant value() const;
    void setValue(const QVariant& value);
    // Both times are kept to the second.
    QDateTime firstSeen() const;
    void setFirstSeen(const QDateTime& time);
    QDateTime lastSeen() const;
    void setLastSeen(const QDateTime& time);

    bool operator==(const VendorData& other) const;
    bool operator!=(const VendorData& other) const { return !(*this == other); }

private:
    class VendorDataPrivate;
    QSharedDataPointer<VendorDataPrivate> d;
};

} // namespace Quarn

QDebug operator<<(QDebug debug, const Quarn::VendorData& data);

Q_DECLARE_METATYPE(Quarn::VendorData)
