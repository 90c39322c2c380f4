#pragma once

#include <QtCore/QString>

namespace Ingest {

// One capture field the user must fill: its display name, its key ("clipname", "tape", "comment", a
// lower-case standard field key or a custom field's "db_key") and whether it is a custom field.
struct RequiredField
{
    QString name;
    QString key;
    bool custom = false;

    bool operator==(const RequiredField& other) const
    {
        return name == other.name && key == other.key && custom == other.custom;
    }
};

} // namespace Ingest
