/*
 * Keeps a vendor's key/value record behind a copy-on-write pointer and moves it to and from JSON.
 * Setters mark a field in the base class when its value differs; fromJSON marks each field it
 * manages to read, and toJSON asks writesField about each of them with the caller's flags. The id
 * stands outside that scheme and is never marked. Both seen times pass through
 * VendorDataTime::toSecond, whether they come from a setter or from JSON.
 */
#include "records/asset/VendorData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"

#include <QtCore/QDebug>

namespace Quarn {

class VendorData::VendorDataPrivate : public QSharedData
{
public:
    // -1 stands for no id; toJSON leaves the id out at exactly this value.
    int id = -1;
    QString vendor;
    QString key;
    QVariant value;
    QDateTime firstSeen;
    QDateTime lastSeen;
};

VendorData::VendorData()
    : d(new VendorDataPrivate)
{}
// Copies share one private object until one of them is written to. Defaulted here because the
// shared pointer needs the complete VendorDataPrivate to copy and release it.
VendorData::VendorData(const VendorData& other) = default;
VendorData& VendorData::operator=(const VendorData& other) = default;
VendorData::~VendorData() = default;

namespace VendorDataTime {
// Rebuilds the time of day from hour, minute and second, which drops the milliseconds:
// 10:15:30.750 becomes 10:15:30. An invalid time comes back unchanged.
QDateTime toSecond(const QDateTime& time)
{
    if (!time.isValid())
        return time;
    QDateTime whole = time;
    whole.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    return whole;
}
} // namespace VendorDataTime

int VendorData::id() const
{
    return d->id;
}
void VendorData::setID(int value)
{
    Records::assignField(d, &VendorDataPrivate::id, value);
}
QString VendorData::vendor() const
{
    return d->vendor;
}
void VendorData::setVendor(const QString& value)
{
    if (Records::assignField(d, &VendorDataPrivate::vendor, value))
        markFieldSet(FieldVendor);
}
QString VendorData::key() const
{
    return d->key;
}
void VendorData::setKey(const QString& value)
{
    if (Records::assignField(d, &VendorDataPrivate::key, value))
        markFieldSet(FieldKey);
}
QVariant VendorData::value() const
{
    return d->value;
}
void VendorData::setValue(const QVariant& value)
{
    if (Records::assignField(d, &VendorDataPrivate::value, value))
        markFieldSet(FieldValue);
}
QDateTime VendorData::firstSeen() const
{
    return d->firstSeen;
}
void VendorData::setFirstSeen(const QDateTime& time)
{
    // Cut before comparing, so a time that differs from the stored one only in its milliseconds
    // marks nothing.
    const QDateTime whole = VendorDataTime::toSecond(time);
    // constData() compares without detaching; a plain d-> in this non-const method would copy a
    // shared record even when nothing changes.
    if (d.constData()->firstSeen == whole)
        return;
    d->firstSeen = whole;
    markFieldSet(FieldFirstSeen);
}
QDateTime VendorData::lastSeen() const
{
    return d->lastSeen;
}
void VendorData::setLastSeen(const QDateTime& time)
{
    const QDateTime whole = VendorDataTime::toSecond(time);
    if (d.constData()->lastSeen == whole)
        return;
    d->lastSeen = whole;
    markFieldSet(FieldLastSeen);
}

bool VendorData::operator==(const VendorData& other) const
{
    return d->id == other.d->id && d->vendor == other.d->vendor && d->key == other.d->key && d->value == other.d->value
        && d->firstSeen == other.d->firstSeen && d->lastSeen == other.d->lastSeen;
}

QVariant VendorData::toJSON(int flags) const
{
    QVariantMap map;
    if (d->id != -1)
        map.insert(QStringLiteral("vendor_data_id"), d->id);
    if (writesField(flags, FieldVendor))
        map.insert(QStringLiteral("vendor"), d->vendor);
    if (writesField(flags, FieldKey))
        map.insert(QStringLiteral("key"), d->key);
    // The value travels as text: a number 5 is written as "5", and fromJSON stores it as a
    // QString.
    if (writesField(flags, FieldValue))
        map.insert(QStringLiteral("value"), d->value.toString());
    // An invalid time is left out even in the full form.
    if (writesField(flags, FieldFirstSeen) && d->firstSeen.isValid())
        map.insert(QStringLiteral("first_seen"), dateTimeToJSON(d->firstSeen));
    if (writesField(flags, FieldLastSeen) && d->lastSeen.isValid())
        map.insert(QStringLiteral("last_seen"), dateTimeToJSON(d->lastSeen));
    return map;
}

// A field whose read gives false keeps its old value, while the id is assigned on every call that
// gets a map. Unlike the setters, this marks a field even when the value read equals the stored
// one.
bool VendorData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "VendorData"))
        return false;
    d->id = intFromJSON(map, QStringLiteral("vendor_data_id"));
    QString text;
    if (JsonRead::read(map, QStringLiteral("vendor"), text, "VendorData")) {
        d->vendor = text;
        markFieldSet(FieldVendor);
    }
    if (JsonRead::read(map, QStringLiteral("key"), text, "VendorData")) {
        d->key = text;
        markFieldSet(FieldKey);
    }
    if (JsonRead::read(map, QStringLiteral("value"), text, "VendorData")) {
        d->value = text;
        markFieldSet(FieldValue);
    }
    QDateTime time;
    if (JsonRead::read(map, QStringLiteral("first_seen"), time, "VendorData")) {
        d->firstSeen = VendorDataTime::toSecond(time);
        markFieldSet(FieldFirstSeen);
    }
    if (JsonRead::read(map, QStringLiteral("last_seen"), time, "VendorData")) {
        d->lastSeen = VendorDataTime::toSecond(time);
        markFieldSet(FieldLastSeen);
    }
    return true;
}

QList<VendorData> VendorData::listFromJSON(const QVariant& value)
{
    QList<VendorData> list;
    const auto readOne = [&list](const QVariant& element) {
        VendorData data;
        if (data.fromJSON(element))
            list.append(data);
    };
    if (value.userType() == QMetaType::QVariantList) {
        const QVariantList elements = value.toList();
        for (const QVariant& element : elements)
            readOne(element);
    } else if (!value.isNull()) {
        // A lone map is read as a list of one. Null gives an empty list without the warning
        // recordMap would log for it.
        readOne(value);
    }
    return list;
}

QVariantList VendorData::listToJSON(const QList<VendorData>& list)
{
    QVariantList result;
    result.reserve(list.size());
    for (const VendorData& data : list)
        result.append(data.toJSON(0));
    return result;
}

} // namespace Quarn

QDebug operator<<(QDebug debug, const Quarn::VendorData& data)
{
    // Puts the caller's spacing back on return, since nospace() changes the stream it shares.
    QDebugStateSaver saver(debug);
    debug.nospace() << "VendorData: ID:" << data.id() << " Vendor:" << data.vendor() << " Key : " << data.key()
                    << " Value : " << data.value() << " First seen : " << data.firstSeen()
                    << " Last seen : " << data.lastSeen();
    return debug;
}
