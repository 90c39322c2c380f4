#pragma once

#include "records/base/SystemData.h"

#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>

namespace Quarn {

// One member of a collection: an asset by id, its type and display name. A member is identified by
// id and name together; the type only describes it.
struct AssetCollectionMember
{
    int assetID = -1;
    int assetType = 0;
    QString name;

    AssetCollectionMember() = default;
    AssetCollectionMember(int id, int type, const QString& memberName)
        : assetID(id)
        , assetType(type)
        , name(memberName)
    {}

    // "asset_id" unless -1, "type" as the type's text unless 0, "name" unless empty.
    QVariantMap toJSON() const;
    bool fromJSON(const QVariant& value);
};

// A named, user-made set of assets kept by the service.
class AssetCollectionData : public SystemData
{
public:
    enum Field { FieldUuid = 1, FieldName = 2, FieldMembers = 3 };

    AssetCollectionData();
    AssetCollectionData(const AssetCollectionData& other);
    AssetCollectionData& operator=(const AssetCollectionData& other);
    ~AssetCollectionData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    int id() const;
    void setID(int id);
    QUuid uuid() const;
    // Warns when one uuid replaces another.
    void setUuid(const QUuid& uuid);
    QString name() const;
    void setName(const QString& name);
    QList<AssetCollectionMember> members() const;
    // No test for duplicates.
    void addMember(const AssetCollectionMember& member);
    // The first member of the same asset id and name; a warning when there is none.
    void removeMember(const AssetCollectionMember& member);
    bool hasMember(int assetID) const;

private:
    class AssetCollectionDataPrivate;
    QSharedDataPointer<AssetCollectionDataPrivate> d;
};

} // namespace Quarn
