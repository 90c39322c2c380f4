#include "records/asset/SiteData.h"

#include "records/RecordsLogging.h"
#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"

#include <QtCore/QDebug>

namespace Quarn {

class SiteData::SiteDataPrivate : public QSharedData
{
public:
    int id = -1;
    QUuid uuid;
    QString name;
    QString label;
    QColor color;
    bool local = false;
    QString gatewayLanAddress;
    QDateTime deleted;
    bool connected = false;
    bool storage = false;
};

SiteData::SiteData()
    : d(new SiteDataPrivate)
{}
SiteData::SiteData(const SiteData& other) = default;
SiteData& SiteData::operator=(const SiteData& other) = default;
SiteData::~SiteData() = default;

bool SiteData::isValid() const
{
    return d->id > 0 && !d->uuid.isNull();
}

int SiteData::id() const
{
    return d->id;
}
void SiteData::setID(int value)
{
    Records::assignField(d, &SiteDataPrivate::id, value);
}
void SiteData::clearID()
{
    setID(-1);
}

QUuid SiteData::uuid() const
{
    return d->uuid;
}
void SiteData::setUuid(const QUuid& uuid)
{
    const QUuid old = d.constData()->uuid;
    if (old == uuid)
        return;
    if (!old.isNull())
        qCWarning(Records::lcAsset) << "SiteData::setUuid replacing non-null uuid" << old << "with" << uuid;
    d->uuid = uuid;
    markFieldSet(FieldUuid);
}

QString SiteData::name() const
{
    return d->name;
}
void SiteData::setName(const QString& value)
{
    if (Records::assignField(d, &SiteDataPrivate::name, value))
        markFieldSet(FieldName);
}
QString SiteData::label() const
{
    return d->label;
}
void SiteData::setLabel(const QString& value)
{
    if (Records::assignField(d, &SiteDataPrivate::label, value))
        markFieldSet(FieldLabel);
}
QColor SiteData::color() const
{
    return d->color;
}
void SiteData::setColor(const QColor& value)
{
    if (Records::assignField(d, &SiteDataPrivate::color, value))
        markFieldSet(FieldColor);
}
bool SiteData::isLocal() const
{
    return d->local;
}
void SiteData::setLocal(bool value)
{
    if (Records::assignField(d, &SiteDataPrivate::local, value))
        markFieldSet(FieldIsLocal);
}
QString SiteData::gatewayLanAddress() const
{
    return d->gatewayLanAddress;
}
void SiteData::setGatewayLanAddress(const QString& value)
{
    if (Records::assignField(d, &SiteDataPrivate::gatewayLanAddress, value))
        markFieldSet(FieldGatewayLanAddress);
}
QDateTime SiteData::deleted() const
{
    return d->deleted;
}
void SiteData::setDeleted(const QDateTime& value)
{
    if (Records::assignField(d, &SiteDataPrivate::deleted, value))
        markFieldSet(FieldDeleted);
}
bool SiteData::isConnected() const
{
    return d->connected;
}
void SiteData::setConnected(bool value)
{
    if (Records::assignField(d, &SiteDataPrivate::connected, value))
        markFieldSet(FieldConnected);
}
bool SiteData::hasStorage() const
{
    return d->storage;
}
void SiteData::setStorage(bool value)
{
    if (Records::assignField(d, &SiteDataPrivate::storage, value))
        markFieldSet(FieldStorage);
}

bool SiteData::operator==(const SiteData& other) const
{
    return d->id == other.d->id && d->uuid == other.d->uuid && d->name == other.d->name && d->label == other.d->label
        && d->color == other.d->color && d->local == other.d->local
        && d->gatewayLanAddress == other.d->gatewayLanAddress && d->deleted == other.d->deleted
        && d->connected == other.d->connected && d->storage == other.d->storage;
}

QVariant SiteData::toJSON(int flags) const
{
    QVariantMap map;
    if (!(flags & ChangesOnly) || d->id > 0)
        map.insert(QStringLiteral("site_id"), idToJSON(d->id));
    if (writesField(flags, FieldUuid))
        map.insert(QStringLiteral("uuid"), JsonWrite::uuid(d->uuid));
    if (writesField(flags, FieldName))
        map.insert(QStringLiteral("name"), d->name);
    if (writesField(flags, FieldLabel))
        map.insert(QStringLiteral("label"), d->label);
    if (writesField(flags, FieldColor))
        map.insert(QStringLiteral("color"), JsonWrite::color(d->color));
    if (writesField(flags, FieldIsLocal))
        map.insert(QStringLiteral("is_local"), d->local);
    if (writesField(flags, FieldGatewayLanAddress)) {
        map.insert(QStringLiteral("gateway_lan_address"), d->gatewayLanAddress);
        map.insert(QStringLiteral("hostname"), d->gatewayLanAddress);
    }
    if (writesField(flags, FieldDeleted))
        map.insert(QStringLiteral("deleted"), dateTimeToJSON(d->deleted));
    if (writesField(flags, FieldConnected))
        map.insert(QStringLiteral("connected"), d->connected);
    if (writesField(flags, FieldStorage))
        map.insert(QStringLiteral("storage"), d->storage);
    return map;
}

bool SiteData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "SiteData"))
        return false;
    SiteDataPrivate& p = *d;
    JsonRead::read(map, QStringLiteral("site_id"), p.id, "SiteData");
    if (JsonRead::read(map, QStringLiteral("uuid"), p.uuid, "SiteData"))
        markFieldSet(FieldUuid);
    if (JsonRead::read(map, QStringLiteral("name"), p.name, "SiteData"))
        markFieldSet(FieldName);
    if (JsonRead::read(map, QStringLiteral("label"), p.label, "SiteData"))
        markFieldSet(FieldLabel);
    if (JsonRead::read(map, QStringLiteral("color"), p.color, "SiteData"))
        markFieldSet(FieldColor);
    if (JsonRead::read(map, QStringLiteral("is_local"), p.local, "SiteData"))
        markFieldSet(FieldIsLocal);
    if (JsonRead::read(map, QStringLiteral("gateway_lan_address"), p.gatewayLanAddress, "SiteData")
        || JsonRead::read(map, QStringLiteral("hostname"), p.gatewayLanAddress, "SiteData"))
        markFieldSet(FieldGatewayLanAddress);
    if (JsonRead::read(map, QStringLiteral("deleted"), p.deleted, "SiteData"))
        markFieldSet(FieldDeleted);
    if (JsonRead::read(map, QStringLiteral("connected"), p.connected, "SiteData"))
        markFieldSet(FieldConnected);
    if (JsonRead::read(map, QStringLiteral("storage"), p.storage, "SiteData"))
        markFieldSet(FieldStorage);
    return true;
}

} // namespace Quarn
