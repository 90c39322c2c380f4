#pragma once

#include "records/base/SystemData.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>
#include <QtGui/QColor>

namespace Quarn {

// One site of a multi-site installation. Every setter marks its field only when the value changes.
class SiteData : public SystemData
{
public:
    enum Field {
        FieldID = 0,
        FieldUuid = 1,
        FieldName = 2,
        FieldLabel = 3,
        FieldColor = 4,
        FieldIsLocal = 6,
        FieldGatewayLanAddress = 8,
        FieldDeleted = 9,
        FieldConnected = 10,
        FieldStorage = 11
    };

    SiteData();
    SiteData(const SiteData& other);
    SiteData& operator=(const SiteData& other);
    ~SiteData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    // An id greater than 0 and a uuid.
    bool isValid() const;

    int id() const;
    // Stored without marking.
    void setID(int id);
    void clearID();
    QUuid uuid() const;
    // Warns when it replaces a uuid that was already set.
    void setUuid(const QUuid& uuid);
    QString name() const;
    void setName(const QString& name);
    QString label() const;
    void setLabel(const QString& label);
    QColor color() const;
    void setColor(const QColor& color);
    bool isLocal() const;
    void setLocal(bool local);
    QString gatewayLanAddress() const;
    void setGatewayLanAddress(const QString& address);
    // Null while the site is not deleted.
    QDateTime deleted() const;
    void setDeleted(const QDateTime& deleted);
    bool isConnected() const;
    void setConnected(bool connected);
    bool hasStorage() const;
    void setStorage(bool storage);

    bool operator==(const SiteData& other) const;
    bool operator!=(const SiteData& other) const { return !(*this == other); }

private:
    class SiteDataPrivate;
    QSharedDataPointer<SiteDataPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::SiteData)
