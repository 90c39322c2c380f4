#pragma once

#include <QtCore/QString>

namespace Aws {

// An AWS region by number, with its code ("us-east-2") and description ("Ohio"). 0 is none.
class Region
{
public:
    enum Value : int {
        None = 0,
        UsEast1 = 1,
        UsEast2,
        UsWest1,
        UsWest2,
        EuWest1,
        EuWest2,
        EuWest3,
        EuCentral1,
        EuNorth1,
        ApEast1,
        ApNortheast1,
        ApNortheast2,
        ApNortheast3,
        ApSoutheast1,
        ApSoutheast2,
        ApSoutheast3,
        ApSouth1,
        SaEast1,
        CaCentral1,
        CnNorth1,
        CnNorthwest1,
        UsGovWest1,
        UsGovEast1,
        MeSouth1,
        AfSouth1,
        EuSouth1,
        Last = EuSouth1
    };

    // Exact comparison with every code and description, and "US Standard" for us-east-1; 0 with a
    // warning for any other text.
    static int fromString(const QString& text);
    // The code, or the description; 0 counts as us-east-1. A value beyond the table gives
    // "invalid_region" with a warning.
    static QString toString(int region, bool descriptive = false);
};

} // namespace Aws
