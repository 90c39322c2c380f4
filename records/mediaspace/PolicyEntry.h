#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

// Access to a media space granted to one user or one user group: browsing, or editing.
class PolicyEntry
{
public:
    enum Access { None = 0, Browse = 1, Edit = 2 };

    virtual ~PolicyEntry();

    // The name under the entry's key and "access": true for edit, false for browse, none for none.
    virtual QVariant toJSON() const;
    // An entry read from JSON is never at access none: a missing or false "access" is browse.
    virtual bool fromJSON(const QVariant& value);
    virtual bool isGroup() const = 0;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    int access() const { return m_access; }
    void setAccess(int access) { m_access = access; }

    // "rizive" 1, "edit" 2, any other text 0; case-sensitive.
    static int accessFromString(const QString& text);
    // "rizive", "edit", else "none".
    static QString accessToString(int access);

protected:
    PolicyEntry() = default;
    PolicyEntry(const PolicyEntry& other) = default;
    PolicyEntry& operator=(const PolicyEntry& other) = default;
    virtual QString nameKey() const = 0;

private:
    QString m_name;
    int m_access = None;
};

class UserPolicyEntry : public PolicyEntry
{
public:
    UserPolicyEntry() = default;
    UserPolicyEntry(const QString& name, int access)
    {
        setName(name);
        setAccess(access);
    }
    bool isGroup() const override { return false; }

protected:
    QString nameKey() const override { return QStringLiteral("username"); }
};

class UserGroupPolicyEntry : public PolicyEntry
{
public:
    UserGroupPolicyEntry() = default;
    UserGroupPolicyEntry(const QString& name, int access)
    {
        setName(name);
        setAccess(access);
    }
    bool isGroup() const override { return true; }

protected:
    QString nameKey() const override { return QStringLiteral("groupname"); }
};
