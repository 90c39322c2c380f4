#pragma once

#include "records/asset/VendorData.h"
#include "records/base/SystemData.h"

#include <QtCore/QSharedDataPointer>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtGui/QImage>

namespace Quarn {

// A project of the metadata service: a named, owned container with its access lists and counts.
// Name lists are kept sorted and without duplicates.
class ProjectData : public SystemData
{
public:
    enum Field {
        FieldName = 1,
        FieldOwnerName = 2,
        FieldPublic = 3,
        FieldMembers = 4,
        FieldReadOnly = 5,
        FieldEditors = 6,
        FieldThumbnail = 7,
        FieldDescription = 8,
        FieldCreated = 9,
        FieldLastModified = 10,
        FieldDeleted = 11,
        FieldGroupMembers = 12,
        FieldGroupEditors = 13,
        FieldInheritedMembers = 14,
        FieldInheritedEditors = 15,
        FieldVendorData = 16
    };

    ProjectData();
    ProjectData(const QString& name, int id);
    ProjectData(const ProjectData& other);
    ProjectData& operator=(const ProjectData& other);
    ~ProjectData() override;

    QVariant toJSON(int flags = 0) const override;
    // Replaces the whole record: a missing key gives its field's default. Always true.
    bool fromJSON(const QVariant& value) override;

    // A project id greater than 0 and a uuid.
    bool isValid() const;

    int projectID() const;
    // The id comes from the server and is stored without marking.
    void setProjectID(int id);
    QUuid uuid() const;
    QString name() const;
    void setName(const QString& name);
    QString ownerName() const;
    void setOwnerName(const QString& name);
    QString description() const;
    void setDescription(const QString& description);
    QString thumbnail() const;
    void setThumbnail(const QString& name);
    QImage thumbnailImage() const;
    // Marks the thumbnail on every call.
    void setThumbnailImage(const QImage& image);
    bool isPublic() const;
    void setPublic(bool value);
    bool isReadOnly() const;
    void setReadOnly(bool value);
    QStringList members() const;
    void setMembers(const QStringList& names);
    QStringList editors() const;
    void setEditors(const QStringList& names);
    QStringList groupMembers() const;
    QStringList groupEditors() const;
    bool hasInheritedMembers() const;
    QStringList inheritedMembers() const;
    bool hasInheritedEditors() const;
    QStringList inheritedEditors() const;
    int clipsCount() const;
    int sequencesCount() const;
    int imagesCount() const;
    int filesCount() const;
    QDateTime created() const;
    QDateTime lastModified() const;
    QDateTime deleted() const;
    QList<VendorData> vendorData() const;

    // Public, unowned or owned by the user; else, unless deleted, a member directly or through a
    // group. Names compare case-sensitively.
    bool isVisibleTo(const QString& user) const;
    // Read-only projects are still editable for their owner and their editors.
    bool isReadOnlyFor(const QString& user) const;

    // Sorted, duplicates removed.
    static QStringList normalisedNames(const QStringList& names);

private:
    class ProjectDataPrivate;
    QSharedDataPointer<ProjectDataPrivate> d;
};

// One folder of a project tree.
class FolderData : public SystemData
{
public:
    enum Field {
        FieldName = 0,
        FieldParentFolderID = 1,
        FieldJsonMetadata = 2,
        FieldVendorData = 3,
        FieldMulticamSyncMethod = 4
    };

    FolderData();
    FolderData(const FolderData& other);
    FolderData& operator=(const FolderData& other);
    ~FolderData() override;

    // Non-empty values are written in both forms; marks decide only about empty ones.
    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    QString name() const;
    void setName(const QString& name);
    int projectID() const;
    void setProjectID(int id);
    int projectFolderID() const;
    void setProjectFolderID(int id);
    int parentFolderID() const;
    void setParentFolderID(int id);
    QUuid uuid() const;
    QVariant jsonMetadata() const;
    QString multicamSyncMethod() const;
    int items() const;
    QList<VendorData> vendorData() const;

private:
    class FolderDataPrivate;
    QSharedDataPointer<FolderDataPrivate> d;
};

} // namespace Quarn
