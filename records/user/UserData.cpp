#include "records/user/UserData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"
#include "records/base/ResourceLocation.h"

namespace Quarn {

class UserAndGroupData::UserAndGroupDataPrivate : public QSharedData
{
public:
    int userID = -1;
    QString username;
    QString fullName;
    QString email;
    QString status;
    bool suspended = false;
    bool administrator = false;
    Features features;
    Apps applications;
    QString thumbnail;
    QImage thumbnailImage;
    bool enabled = false;
};

namespace UserDataHelpers {

struct Registration
{
    Registration() { qRegisterMetaType<UserData>("Quarn::UserData"); }
};
const Registration registration;

} // namespace UserDataHelpers

UserAndGroupData::UserAndGroupData()
    : d(new UserAndGroupDataPrivate)
{}
UserAndGroupData::UserAndGroupData(const UserAndGroupData& other) = default;
UserAndGroupData& UserAndGroupData::operator=(const UserAndGroupData& other) = default;
UserAndGroupData::~UserAndGroupData() = default;

int UserAndGroupData::userID() const
{
    return d->userID;
}
void UserAndGroupData::setUserID(int value)
{
    Records::assignField(d, &UserAndGroupDataPrivate::userID, value);
}
QString UserAndGroupData::username() const
{
    return d->username;
}
void UserAndGroupData::setUsername(const QString& value)
{
    if (Records::assignField(d, &UserAndGroupDataPrivate::username, value))
        markFieldSet(FieldUsername);
}
QString UserAndGroupData::fullName() const
{
    return d->fullName;
}
void UserAndGroupData::setFullName(const QString& value)
{
    if (Records::assignField(d, &UserAndGroupDataPrivate::fullName, value))
        markFieldSet(FieldFullName);
}
QString UserAndGroupData::email() const
{
    return d->email;
}
void UserAndGroupData::setEmail(const QString& value)
{
    if (Records::assignField(d, &UserAndGroupDataPrivate::email, value))
        markFieldSet(FieldEmail);
}
QString UserAndGroupData::status() const
{
    return d->status;
}
void UserAndGroupData::setStatus(const QString& value)
{
    if (Records::assignField(d, &UserAndGroupDataPrivate::status, value))
        markFieldSet(FieldStatus);
}
bool UserAndGroupData::isSuspended() const
{
    return d->suspended;
}
void UserAndGroupData::setSuspended(bool value)
{
    if (Records::assignField(d, &UserAndGroupDataPrivate::suspended, value))
        markFieldSet(FieldSuspended);
}
bool UserAndGroupData::isAdministrator() const
{
    return d->administrator;
}
void UserAndGroupData::setAdministrator(bool value)
{
    if (Records::assignField(d, &UserAndGroupDataPrivate::administrator, value))
        markFieldSet(FieldAdministrator);
}
Features UserAndGroupData::features() const
{
    return d->features;
}
void UserAndGroupData::setFeatures(Features value)
{
    if (Records::assignField(d, &UserAndGroupDataPrivate::features, value))
        markFieldSet(FieldFeatures);
}
Apps UserAndGroupData::applications() const
{
    return d->applications;
}
void UserAndGroupData::setApplications(Apps value)
{
    if (Records::assignField(d, &UserAndGroupDataPrivate::applications, value))
        markFieldSet(FieldApplications);
}
QString UserAndGroupData::thumbnail() const
{
    return d->thumbnail;
}
void UserAndGroupData::setThumbnail(const QString& value)
{
    if (Records::assignField(d, &UserAndGroupDataPrivate::thumbnail, value))
        markFieldSet(FieldThumbnail);
}
bool UserAndGroupData::isEnabled() const
{
    return d->enabled;
}
void UserAndGroupData::setEnabled(bool value)
{
    if (Records::assignField(d, &UserAndGroupDataPrivate::enabled, value))
        markFieldSet(FieldEnabled);
}

Features UserAndGroupData::effectiveFeatures() const
{
    return d->administrator ? d->features | administratorFeatures() : d->features;
}

QImage UserAndGroupData::thumbnailImage() const
{
    return d->thumbnailImage;
}

void UserAndGroupData::setThumbnailImage(const QImage& image)
{
    d->thumbnailImage = image;
    markFieldSet(FieldThumbnail);
}

QVariant UserAndGroupData::toJSON(int flags) const
{
    const bool changesOnly = flags & ChangesOnly;
    QVariantMap map;
    const auto text = [&](const char* key, const QString& value, int field) {
        if (changesOnly ? isFieldSet(field) : (!value.isEmpty() || isFieldSet(field)))
            map.insert(QLatin1String(key), value);
    };
    text("fullname", d->fullName, FieldFullName);
    text("email", d->email, FieldEmail);
    text("status", d->status, FieldStatus);
    if (writesField(flags, FieldSuspended))
        map.insert(QStringLiteral("is_suspended"), d->suspended);
    if (writesField(flags, FieldAdministrator))
        map.insert(QStringLiteral("is_administrator"), d->administrator);
    if (writesField(flags, FieldFeatures))
        map.insert(QStringLiteral("features"), featuresToNames(effectiveFeatures()));
    if (writesField(flags, FieldApplications)) {
        Apps apps = d->administrator ? d->applications | administratorApps() : d->applications;
        // The reduced edition of this program is a kind of this program for the services.
        if (apps.testFlag(AppRiziveLite))
            apps |= AppRizive;
        map.insert(QStringLiteral("applications"), appsToInternalNames(apps));
    }
    if (writesField(flags, FieldThumbnail)) {
        map.insert(QStringLiteral("thumbnail"), textToJSON(d->thumbnail));
        if (!d->thumbnail.isEmpty())
            map.insert(QStringLiteral("thumbnail_path"),
                       ResourceLocation::filePath(ResourceLocation::Images, d->thumbnail));
    }
    if (writesField(flags, FieldEnabled))
        map.insert(QStringLiteral("is_enabled"), d->enabled);
    return map;
}

bool UserAndGroupData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    UserAndGroupDataPrivate& p = *d;
    p.userID = map.value(QStringLiteral("user_id")).toInt();
    const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    if (has("fullname")) {
        p.fullName = at("fullname").toString();
        markFieldSet(FieldFullName);
    }
    if (has("email")) {
        p.email = at("email").toString();
        markFieldSet(FieldEmail);
    }
    if (has("status")) {
        p.status = at("status").toString();
        markFieldSet(FieldStatus);
    }
    if (has("is_suspended")) {
        p.suspended = at("is_suspended").toBool();
        markFieldSet(FieldSuspended);
    }
    if (has("is_administrator")) {
        p.administrator = at("is_administrator").toBool();
        markFieldSet(FieldAdministrator);
    }
    if (has("features")) {
        p.features = featuresFromNames(at("features").toStringList());
        markFieldSet(FieldFeatures);
    }
    if (has("applications")) {
        p.applications = appsFromInternalNames(at("applications").toStringList());
        markFieldSet(FieldApplications);
    }
    if (has("thumbnail")) {
        p.thumbnail = at("thumbnail").toString();
        markFieldSet(FieldThumbnail);
    }
    if (has("is_enabled")) {
        p.enabled = at("is_enabled").toBool();
        markFieldSet(FieldEnabled);
    }
    return true;
}

class UserData::UserDataPrivate : public QSharedData
{
public:
    QString password;
    bool hasGroupApplications = false;
    Apps groupApplications;
    bool hasGroupFeatures = false;
    Features groupFeatures;
    bool hasGroups = false;
    QStringList groups;
};

UserData::UserData()
    : u(new UserDataPrivate)
{}
UserData::UserData(const UserData& other) = default;
UserData& UserData::operator=(const UserData& other) = default;
UserData::~UserData() = default;

QString UserData::password() const
{
    return u->password;
}

void UserData::setPassword(const QString& password)
{
    if (u.constData()->password == password)
        return;
    u->password = password;
    markFieldSet(FieldPassword);
}

QPair<QString, QString> UserData::credentials() const
{
    return qMakePair(username(), u->password);
}

bool UserData::hasGroupApplications() const
{
    return u->hasGroupApplications;
}
Apps UserData::groupApplications() const
{
    return u->groupApplications;
}
void UserData::setGroupApplications(Apps apps)
{
    if (u.constData()->hasGroupApplications && u.constData()->groupApplications == apps)
        return;
    u->hasGroupApplications = true;
    u->groupApplications = apps;
    markFieldSet(FieldGroupApplications);
}

bool UserData::hasGroupFeatures() const
{
    return u->hasGroupFeatures;
}
Features UserData::groupFeatures() const
{
    return u->groupFeatures;
}
void UserData::setGroupFeatures(Features features)
{
    if (u.constData()->hasGroupFeatures && u.constData()->groupFeatures == features)
        return;
    u->hasGroupFeatures = true;
    u->groupFeatures = features;
    markFieldSet(FieldGroupFeatures);
}

bool UserData::hasGroups() const
{
    return u->hasGroups;
}
QStringList UserData::groups() const
{
    return u->groups;
}
void UserData::setGroups(const QStringList& groups)
{
    u->hasGroups = true;
    u->groups = groups;
}

QVariant UserData::toJSON(int flags) const
{
    const bool changesOnly = flags & ChangesOnly;
    QVariantMap map = UserAndGroupData::toJSON(flags).toMap();
    if (userID() != -1)
        map.insert(QStringLiteral("user_id"), userID());
    if (writesField(flags, FieldUsername))
        map.insert(QStringLiteral("username"), username());
    if (changesOnly ? isFieldSet(FieldPassword) : (!u->password.isEmpty() || isFieldSet(FieldPassword)))
        map.insert(QStringLiteral("password"), JsonWrite::secret(u->password, flags));
    if (u->hasGroupApplications && writesField(flags, FieldGroupApplications))
        map.insert(QStringLiteral("group_applications"), appsToInternalNames(u->groupApplications));
    if (u->hasGroupFeatures && writesField(flags, FieldGroupFeatures))
        map.insert(QStringLiteral("group_features"), featuresToNames(u->groupFeatures));
    if (u->hasGroups)
        map.insert(QStringLiteral("groups"), u->groups);
    map.insert(QStringLiteral("identity_source"), QStringLiteral("quarn"));
    map.insert(QStringLiteral("is_password_changeable"), true);
    return map;
}

bool UserData::fromJSON(const QVariant& value)
{
    UserAndGroupData::fromJSON(value);
    const QVariantMap map = value.toMap();
    setUserID(map.value(QStringLiteral("user_id")).toInt());
    const auto it = map.constFind(QStringLiteral("username"));
    if (it != map.constEnd()) {
        const QString name = it->toString();
        setUsername(name);
        markFieldSet(FieldUsername);
    }
    if (map.contains(QStringLiteral("password"))) {
        u->password = map.value(QStringLiteral("password")).toString();
        markFieldSet(FieldPassword);
    }
    if (map.contains(QStringLiteral("group_applications"))) {
        u->hasGroupApplications = true;
        u->groupApplications = appsFromInternalNames(map.value(QStringLiteral("group_applications")).toStringList());
        markFieldSet(FieldGroupApplications);
    }
    if (map.contains(QStringLiteral("group_features"))) {
        u->hasGroupFeatures = true;
        u->groupFeatures = featuresFromNames(map.value(QStringLiteral("group_features")).toStringList());
        markFieldSet(FieldGroupFeatures);
    }
    if (map.contains(QStringLiteral("groups"))) {
        u->hasGroups = true;
        u->groups = map.value(QStringLiteral("groups")).toStringList();
    }
    return true;
}

} // namespace Quarn
