#pragma once

#include "records/asset/SiteData.h"
#include "records/asset/VendorData.h"
#include "records/base/CustomSystemData.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>
#include <QtGui/QImage>

namespace Quarn {

// The server's asset record: what clips, files, images and sequences have in common, with their
// custom-metadata values. Setters mark their field only when the value changes, except where said.
class AssetData : public CustomSystemData
{
public:
    enum Type {
        TypeNone = 0,
        TypeFile = 1,
        TypeImage = 2,
        TypeClip = 3,
        TypeLogEntry = 4,
        TypeMarker = 5,
        TypeSequence = 10,
        TypeProject = 11,
        TypeMediaSpace = 12,
        TypeUser = 13
    };
    enum Field {
        FieldAssetID = 0,
        FieldAssetType = 1,
        FieldAssetTypeID = 2,
        FieldComment = 3,
        FieldThumbnail = 4,
        FieldUuid = 5,
        FieldLastModified = 6,
        FieldRevision = 7,
        FieldNleID = 8,
        FieldVersion = 9,
        FieldVersionCreationTime = 10,
        FieldVersionCollectionUuid = 11,
        FieldVendorData = 12
    };

    AssetData();
    AssetData(const AssetData& other);
    AssetData& operator=(const AssetData& other);
    ~AssetData() override;

    QVariant toJSON(int flags = 0) const override;
    // False only when the value is no map or a custom value does not convert.
    bool fromJSON(const QVariant& value) override;

    // "unknown", "file", "image", "clip", "log entry", "marker", "sequence", "project",
    // "mediaspace", "user"; any other type warns and gives "unknown".
    static QString typeToString(int type);
    // The reverse, compared exactly; a text not in the table warns and gives 0.
    static int typeFromString(const QString& text);

    int assetID() const;
    // Stored without marking.
    void setAssetID(int id);
    int assetType() const;
    // A different type also resets the type id.
    void setAssetType(int type);
    // The id of the file, image, clip or sequence in its own table; -1 when none.
    int assetTypeID() const;
    // Type and type id together, without marking.
    void setAsFile(int fileID);
    void setAsImage(int imageID);
    void setAsClip(int clipID);
    void setAsSequence(int sequenceID);

    QString comment() const;
    void setComment(const QString& comment);
    // The stored thumbnail's name.
    QString thumbnail() const;
    void setThumbnail(const QString& thumbnail);
    // Kept in memory only; storing one marks the thumbnail field on every call.
    QImage thumbnailImage() const;
    void setThumbnailImage(const QImage& image);
    QUuid uuid() const;
    // Warns when a set uuid is replaced by another one.
    void setUuid(const QUuid& uuid);
    QDateTime lastModified() const;
    void setLastModified(const QDateTime& time);
    int revision() const;
    void setRevision(int revision);
    // The editing application's id of the asset.
    QString nleID() const;
    void setNleID(const QString& id);
    int version() const;
    void setVersion(int version);
    QDateTime versionCreationTime() const;
    void setVersionCreationTime(const QDateTime& time);
    QUuid versionCollectionUuid() const;
    void setVersionCollectionUuid(const QUuid& uuid);
    QList<VendorData> vendorData() const;
    void setVendorData(const QList<VendorData>& list);
    SiteData originSite() const;
    // Stores a copy with the local flag cleared; marks nothing.
    void setOriginSite(const SiteData& site);

private:
    class AssetDataPrivate;
    QSharedDataPointer<AssetDataPrivate> d;
};

// A record that owns the server's asset record of what it describes (clips, files, images,
// sequences): a second base beside SystemData.
class AssetSystemData
{
public:
    AssetSystemData();
    AssetSystemData(const AssetSystemData& other);
    AssetSystemData& operator=(const AssetSystemData& other);
    virtual ~AssetSystemData();

    const AssetData& assetData() const { return m_asset; }
    AssetData& assetData() { return m_asset; }
    void setAssetData(const AssetData& asset) { m_asset = asset; }

    // {"asset": the asset's toJSON(flags)}.
    QVariant assetToJSON(int flags) const;
    void addAssetToJSON(QVariantMap& map, int flags) const;
    // Reads the value under "asset" into the asset; true whatever the asset's reading gives.
    bool assetFromJSON(const QVariant& value);

private:
    AssetData m_asset;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::AssetData)
