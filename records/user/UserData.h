#pragma once

#include "records/base/SystemData.h"
#include "records/session/Apps.h"

#include <QtCore/QPair>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QStringList>
#include <QtGui/QImage>

namespace Quarn {

// What users and user groups of the metadata service have in common.
class UserAndGroupData : public SystemData
{
public:
    enum Field {
        FieldPassword = 0,
        FieldUsername = 1,
        FieldFullName = 2,
        FieldEmail = 3,
        FieldThumbnail = 4,
        FieldStatus = 5,
        FieldFeatures = 6,
        FieldApplications = 7,
        FieldSuspended = 8,
        FieldAdministrator = 9,
        FieldGroupApplications = 14,
        FieldGroupFeatures = 15,
        FieldEnabled = 16
    };

    UserAndGroupData();
    UserAndGroupData(const UserAndGroupData& other);
    UserAndGroupData& operator=(const UserAndGroupData& other);
    ~UserAndGroupData() override;

    QVariant toJSON(int flags = 0) const override;
    // Any value reads; a value that is no map reads as an empty map. Always true.
    bool fromJSON(const QVariant& value) override;

    int userID() const;
    void setUserID(int id);
    QString username() const;
    void setUsername(const QString& name);
    QString fullName() const;
    void setFullName(const QString& name);
    QString email() const;
    void setEmail(const QString& email);
    QString status() const;
    void setStatus(const QString& status);
    bool isSuspended() const;
    void setSuspended(bool suspended);
    bool isAdministrator() const;
    void setAdministrator(bool administrator);
    Features features() const;
    void setFeatures(Features features);
    // The feature bits, with every administrator feature for an administrator.
    Features effectiveFeatures() const;
    Apps applications() const;
    void setApplications(Apps apps);
    // The name of the thumbnail resource on the servers.
    QString thumbnail() const;
    void setThumbnail(const QString& name);
    // Kept in memory only; storing one marks the thumbnail on every call.
    QImage thumbnailImage() const;
    void setThumbnailImage(const QImage& image);
    bool isEnabled() const;
    void setEnabled(bool enabled);

private:
    class UserAndGroupDataPrivate;
    QSharedDataPointer<UserAndGroupDataPrivate> d;
};

// One user account of the metadata service. Its password is kept only while it is to be sent.
class UserData : public UserAndGroupData
{
public:
    UserData();
    UserData(const UserData& other);
    UserData& operator=(const UserData& other);
    ~UserData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    QString password() const;
    void setPassword(const QString& password);
    // (user name, password), the form in which the service clients take credentials.
    QPair<QString, QString> credentials() const;

    bool hasGroupApplications() const;
    Apps groupApplications() const;
    void setGroupApplications(Apps apps);
    bool hasGroupFeatures() const;
    Features groupFeatures() const;
    void setGroupFeatures(Features features);
    bool hasGroups() const;
    QStringList groups() const;
    void setGroups(const QStringList& groups);

private:
    class UserDataPrivate;
    QSharedDataPointer<UserDataPrivate> u;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::UserData)
