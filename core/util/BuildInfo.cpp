#include "core/util/BuildInfo.h"

#include "core/util/BuildInfoValues.h"

namespace Util {

Version releaseVersion()
{
    static const Version version(RIZIVE_RELEASE_MAJOR, RIZIVE_RELEASE_MINOR);
    return version;
}

QString releaseType()
{
    return QStringLiteral(RIZIVE_RELEASE_TYPE).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString buildIdentifier()
{
    static const QString identifier
        = QStringLiteral("%1.%2.%3")
              .arg(buildDateTime().toString(QStringLiteral("yyyyMMdd")),
                   buildDateTime().toString(QStringLiteral("hhmmss")), QStringLiteral(RIZIVE_SOURCE_REVISION));
    return identifier;
}

QDateTime buildDateTime()
{
    static const QDateTime stamp = [] {
        QDateTime parsed
            = QDateTime::fromString(QStringLiteral(RIZIVE_BUILD_STAMP), QStringLiteral("dd/MM/yyyy-hh:mm:ss"));
        if (!parsed.isValid())
            parsed = QDateTime::fromString(QStringLiteral(RIZIVE_BUILD_STAMP), QStringLiteral("dd/MM/yyyy-hh:mm"));
        return parsed;
    }();
    return stamp;
}

} // namespace Util
