/*
 * Keeps a collection's id, uuid, name and members in copy-on-write data, so copying a record is
 * cheap and the first write to a shared copy splits it off. Changing the uuid, name or members
 * also marks that field, and toJSON hands the field number and its flags to writesField to choose
 * what goes out. fromJSON goes the other way, replacing the uuid, name and members that the map
 * contains and keeping those it lacks.
 */
#include "records/collection/AssetCollectionData.h"

#include "core/util/Uuid.h"
#include "records/RecordsLogging.h"
#include "records/asset/AssetData.h"

#include <QtCore/QDebug>

namespace Quarn {

QVariantMap AssetCollectionMember::toJSON() const
{
    QVariantMap map;
    if (assetID != -1)
        map.insert(QStringLiteral("asset_id"), assetID);
    if (assetType != 0)
        map.insert(QStringLiteral("type"), AssetData::typeToString(assetType));
    if (!name.isEmpty())
        map.insert(QStringLiteral("name"), name);
    return map;
}

bool AssetCollectionMember::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    // The id is assigned even when its key is absent, whereas type and name below keep their
    // present values unless the map has them.
    assetID = SystemData::intFromJSON(map, QStringLiteral("asset_id"));
    if (map.contains(QStringLiteral("type")))
        assetType = AssetData::typeFromString(map.value(QStringLiteral("type")).toString());
    if (map.contains(QStringLiteral("name")))
        name = map.value(QStringLiteral("name")).toString();
    return true;
}

class AssetCollectionData::AssetCollectionDataPrivate : public QSharedData
{
public:
    int id = -1;
    QUuid uuid;
    QString name;
    QList<AssetCollectionMember> members;
};

AssetCollectionData::AssetCollectionData()
    : d(new AssetCollectionDataPrivate)
{}
AssetCollectionData::AssetCollectionData(const AssetCollectionData& other) = default;
AssetCollectionData& AssetCollectionData::operator=(const AssetCollectionData& other) = default;
AssetCollectionData::~AssetCollectionData() = default;

int AssetCollectionData::id() const
{
    return d->id;
}
void AssetCollectionData::setID(int id)
{
    // Sets no mark, as toJSON writes the id by its value alone.
    d->id = id;
}
QUuid AssetCollectionData::uuid() const
{
    return d->uuid;
}

void AssetCollectionData::setUuid(const QUuid& uuid)
{
    // Read through constData, because d-> in a non-const method would detach shared data even when
    // the uuid turns out to be unchanged.
    const QUuid old = d.constData()->uuid;
    if (old == uuid)
        return;
    if (!old.isNull() && !uuid.isNull())
        qCWarning(Records::lcAsset) << "AssetCollectionData::setUuid replacing non-null uuid" << old << "with" << uuid;
    d->uuid = uuid;
    markFieldSet(FieldUuid);
}

QString AssetCollectionData::name() const
{
    return d->name;
}
void AssetCollectionData::setName(const QString& name)
{
    if (d.constData()->name == name)
        return;
    d->name = name;
    markFieldSet(FieldName);
}

QList<AssetCollectionMember> AssetCollectionData::members() const
{
    return d->members;
}

void AssetCollectionData::addMember(const AssetCollectionMember& member)
{
    markFieldSet(FieldMembers);
    d->members.append(member);
}

void AssetCollectionData::removeMember(const AssetCollectionMember& member)
{
    const QList<AssetCollectionMember>& members = d.constData()->members;
    for (int i = 0; i < members.size(); ++i) {
        // The type plays no part in the match. With members (7, "A") and (7, "B"), removing (7,
        // "B") passes index 0 and takes out index 1.
        if (members.at(i).assetID == member.assetID && members.at(i).name == member.name) {
            // This d-> may detach and leave the members reference on the old shared list, so the
            // loop has to end here instead of going on with it.
            d->members.removeAt(i);
            markFieldSet(FieldMembers);
            return;
        }
    }
    qCWarning(Records::lcAsset) << "Quarn::AssetCollectionData::removeMember: could not find member to remove"
                                << member.assetID << member.name;
}

bool AssetCollectionData::hasMember(int assetID) const
{
    // Compares the id alone, so a true result does not mean that removeMember will find a given
    // member, which must match by name too.
    for (const AssetCollectionMember& member : d->members) {
        if (member.assetID == assetID)
            return true;
    }
    return false;
}

QVariant AssetCollectionData::toJSON(int flags) const
{
    const AssetCollectionDataPrivate& p = *d;
    QVariantMap map;
    // Written whatever the flags are, so a map of changes still tells which collection it belongs
    // to.
    if (p.id != -1)
        map.insert(QStringLiteral("asset_collection_id"), p.id);
    // A null uuid goes out as an explicit null instead of being left out.
    if (writesField(flags, FieldUuid))
        map.insert(QStringLiteral("asset_collection_uuid"),
                   p.uuid.isNull() ? QVariant() : QVariant(uuidToString(p.uuid)));
    if (writesField(flags, FieldName) && !p.name.isEmpty())
        map.insert(QStringLiteral("name"), p.name);
    if (writesField(flags, FieldMembers) && !p.members.isEmpty()) {
        QVariantList members;
        for (const AssetCollectionMember& member : p.members)
            members.append(member.toJSON());
        map.insert(QStringLiteral("members"), members);
    }
    return map;
}

bool AssetCollectionData::fromJSON(const QVariant& value)
{
    // A value that is not a map gives an empty one; then just the id is assigned and the result is
    // still true.
    const QVariantMap map = value.toMap();
    // Dereferencing the non-const d detaches once, so the writes through p do not reach other
    // copies of the record.
    AssetCollectionDataPrivate& p = *d;
    p.id = intFromJSON(map, QStringLiteral("asset_collection_id"));
    if (map.contains(QStringLiteral("asset_collection_uuid"))) {
        // Stored directly and not through setUuid, so reading over an existing uuid logs no
        // warning. Text that is not a uuid gives a null one.
        p.uuid = QUuid(map.value(QStringLiteral("asset_collection_uuid")).toString());
        markFieldSet(FieldUuid);
    }
    if (map.contains(QStringLiteral("name"))) {
        p.name = map.value(QStringLiteral("name")).toString();
        markFieldSet(FieldName);
    }
    if (map.contains(QStringLiteral("members"))) {
        // The incoming list replaces the old one, so an empty "members" list clears the collection
        // and still sets the mark.
        p.members.clear();
        const QVariantList list = map.value(QStringLiteral("members")).toList();
        for (const QVariant& element : list) {
            AssetCollectionMember member;
            member.fromJSON(element);
            p.members.append(member);
        }
        markFieldSet(FieldMembers);
    }
    return true;
}

} // namespace Quarn
