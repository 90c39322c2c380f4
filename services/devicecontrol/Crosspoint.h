#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace DeviceControl {

// One routing of a router input to an output on a set of levels. Its JSON keys use hyphens.
class Crosspoint
{
public:
    int outputID = -1;
    int inputID = -1;
    QString levels;

    QVariantMap toJSON() const;
    // Missing keys read as 0 and empty; false, changing nothing, for a value that is not an object or
    // a key of the wrong type (an id that is not a whole number in range, a text that is not a string).
    bool fromJSON(const QVariant& value);
};

} // namespace DeviceControl
