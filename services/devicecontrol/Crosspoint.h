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
    // Missing keys read as 0 and empty. Always true.
    bool fromJSON(const QVariant& value);
};

} // namespace DeviceControl
