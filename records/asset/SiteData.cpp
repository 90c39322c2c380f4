#include "records/asset/SiteData.h"

#include "records/RecordsLogging.h"
#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"

#include <QtCore/QDebug>

namespace Quarn {

class SiteData::Private : public QSharedData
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
    : d(new Private)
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
QUARN_PLAIN_SETTER(SiteData, setID, id, int)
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
QUARN_MARKING_SETTER(SiteData, setName, name, const QString&, FieldName)
QString SiteData::label() const
{
    return d->label;
}
QUARN_MARKING_SETTER(SiteData, setLabel, label, const QString&, FieldLabel)
QColor SiteData::color() const
{
    return d->color;
}
QUARN_MARKING_SETTER(SiteData, setColor, color, const QColor&, FieldColor)
bool SiteData::isLocal() const
{
    return d->local;
}
QUARN_MARKING_SETTER(SiteData, setLocal, local, bool, FieldIsLocal)
QString SiteData::gatewayLanAddress() const
{
    return d->gatewayLanAddress;
}
QUARN_MARKING_SETTER(SiteData, setGatewayLanAddress, gatewayLanAddress, const QString&, FieldGatewayLanAddress)
QDateTime SiteData::deleted() const
{
    return d->deleted;
}
QUARN_MARKING_SETTER(SiteData, setDeleted, deleted, const QDateTime&, FieldDeleted)
bool SiteData::isConnected() const
{
    return d->connected;
}
QUARN_MARKING_SETTER(SiteData, setConnected, connected, bool, FieldConnected)
bool SiteData::hasStorage() const
{
    return d->storage;
}
QUARN_MARKING_SETTER(SiteData, setStorage, storage, bool, FieldStorage)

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
    Private& p = *d;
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
