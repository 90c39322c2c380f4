#include "records/storage/AwsRegion.h"

#include "records/RecordsLogging.h"

#include <QtCore/QDebug>

namespace Aws {

namespace RegionTable {

struct Row
{
    const char* code;
    const char* description;
};

// Indexed by region number - 1.
const Row rows[] = {
    {"us-east-1", "N. Virginia"},
    {"us-east-2", "Ohio"},
    {"us-west-1", "Northern California"},
    {"us-west-2", "Oregon"},
    {"eu-west-1", "Ireland"},
    {"eu-west-2", "London"},
    {"eu-west-3", "Paris"},
    {"eu-central-1", "Frankfurt"},
    {"eu-north-1", "Stockholm"},
    {"ap-east-1", "Hong Kong"},
    {"ap-northeast-1", "Tokyo"},
    {"ap-northeast-2", "Seoul"},
    {"ap-northeast-3", "Osaka-Local"},
    {"ap-southeast-1", "Singapore"},
    {"ap-southeast-2", "Sydney"},
    {"ap-southeast-3", "Jakarta"},
    {"ap-south-1", "Mumbai"},
    {"sa-east-1", "Sao Paulo"},
    {"ca-central-1", "Canada (Central)"},
    {"cn-north-1", "China (Beijing)"},
    {"cn-northwest-1", "China (Ningxia)"},
    {"us-gov-west-1", "AWS GovCloud (US)"},
    {"us-gov-east-1", "AWS GovCloud (US East)"},
    {"me-south-1", "Bahrain"},
    {"af-south-1", "Africa (Cape Town)"},
    {"eu-south-1", "Europe (Milan)"},
};

} // namespace RegionTable

int Region::fromString(const QString& text)
{
    int number = 1;
    for (const RegionTable::Row& row : RegionTable::rows) {
        if (text == QLatin1String(row.code) || text == QLatin1String(row.description))
            return number;
        ++number;
    }
    if (text == QLatin1String("US Standard"))
        return UsEast1;
    qCWarning(Records::lcStorage) << "Aws::Region::fromString: unsupported region" << Records::quoted(text);
    return None;
}

QString Region::toString(int region, bool descriptive)
{
    if (uint(region) > uint(Last)) {
        qCWarning(Records::lcStorage) << "Aws::Region::toString: unsupported region" << region;
        return QStringLiteral("invalid_region");
    }
    const RegionTable::Row& row = RegionTable::rows[region == None ? 0 : region - 1];
    return QLatin1String(descriptive ? row.description : row.code);
}

} // namespace Aws
