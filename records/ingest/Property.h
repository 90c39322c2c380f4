#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace Quarn {

// One setting a server offers for something it manages, with its type, default, options, limits and
// how to show it. The record carries its limits; nothing here checks values against them.
class Property
{
public:
    // toJSON flag: only "key" (and a source property's "value").
    static constexpr int KeyOnly = 0x2;

    virtual ~Property();

    // Everything but "type" is JSON; "type" names a registered Qt type.
    virtual QVariant toJSON(int flags) const;
    // Keys read only when present keep their fields otherwise; key, name, description, group, group
    // label and password are always overwritten. Always true.
    virtual bool fromJSON(const QVariant& json);

    QString name;
    QString key;
    int type = QMetaType::UnknownType;
    QVariant defaultValue;
    QVariant options; // as received, any JSON value
    QString description;
    QString group;
    QString groupLabel;
    qint16 position = -1; // negative: no position
    QString units;
    bool password = false;
    std::optional<bool> readOnly;
    std::optional<bool> disabled;
    bool required = false;
    bool visible = false;
    std::optional<qint32> minimum;
    std::optional<qint32> maximum;
    std::optional<bool> writeOnce;
};

} // namespace Quarn
