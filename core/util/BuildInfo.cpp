/*
 * Turns the build stamp texts and release macros into typed values. The identifier is assembled
 * from the parsed build time and the revision, and both it and the time are worked out on first
 * use and then kept.
 */
#include "core/util/BuildInfo.h"

#include "core/util/BuildInfoValues.h"
#include "core/util/BuildStamp.h"

namespace Util {

// Weak: the program's own definitions replace these when it is linked.
__attribute__((weak)) const char* buildStampRevision()
{
    return "0000000";
}

// The release's first day.
__attribute__((weak)) const char* buildStampTime()
{
    return "01/01/2023-00:00:00";
}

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
    // The fixed stamps above give "20230101.000000.0000000".
    static const QString identifier
        = QStringLiteral("%1.%2.%3")
              .arg(buildDateTime().toString(QStringLiteral("yyyyMMdd")),
                   buildDateTime().toString(QStringLiteral("hhmmss")), QString::fromLatin1(buildStampRevision()));
    return identifier;
}

QDateTime buildDateTime()
{
    static const QDateTime stamp = [] {
        const QString text = QString::fromLatin1(buildStampTime());
        // A stamp without seconds is accepted as a second try; if neither format fits, the result
        // is an invalid QDateTime.
        QDateTime parsed = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy-hh:mm:ss"));
        if (!parsed.isValid())
            parsed = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy-hh:mm"));
        return parsed;
    }();
    return stamp;
}

} // namespace Util
