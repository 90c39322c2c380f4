/*
 * Defines the logging categories of the records code and turns values from input into short text
 * for warnings. The quoted() overloads wrap that text in a QuotedForLog, which the stream operator
 * prints as it stands; the QVariant overload gets its text from quotedValue().
 */
#include "records/RecordsLogging.h"

#include "core/text/QuotedPrefix.h"
#include "records/json/JsonText.h"

#include <QtCore/QVariant>

namespace Records {

Q_LOGGING_CATEGORY(lcAsset, "records.asset")
Q_LOGGING_CATEGORY(lcAssetIO, "records.assetio")
Q_LOGGING_CATEGORY(lcCustom, "records.custom")
Q_LOGGING_CATEGORY(lcEssence, "records.essence")
Q_LOGGING_CATEGORY(lcFile, "records.file")
Q_LOGGING_CATEGORY(lcIngest, "records.ingest")
Q_LOGGING_CATEGORY(lcInterchange, "records.interchange")
Q_LOGGING_CATEGORY(lcJson, "records.json")
Q_LOGGING_CATEGORY(lcMapping, "records.mapping")
Q_LOGGING_CATEGORY(lcMediaSpace, "records.mediaspace")
Q_LOGGING_CATEGORY(lcResources, "records.resources")
Q_LOGGING_CATEGORY(lcSearch, "records.search")
Q_LOGGING_CATEGORY(lcSequence, "records.sequence")
Q_LOGGING_CATEGORY(lcSession, "records.session")
Q_LOGGING_CATEGORY(lcStorage, "records.storage")
Q_LOGGING_CATEGORY(lcStream, "records.stream")

QString quotedValue(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QString:
        return Core::quotedPrefix(value.toString());
    // Containers go through JSON because toString() gives an empty text for a map.
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QVariantHash:
        // Both arguments go into one arg() call, so a %1 or %2 inside the logged value is not
        // replaced.
        return QStringLiteral("%1 %2").arg(QLatin1String(value.typeName()), Core::quotedPrefix(variantToJson(value)));
    default:
        // typeName() is null for an invalid variant, hence the fixed word. An int of 42 gives the
        // word int and then the quoted 42.
        return QStringLiteral("%1 %2").arg(QLatin1String(value.isValid() ? value.typeName() : "invalid"),
                                           Core::quotedPrefix(value.toString()));
    }
}

QuotedForLog quoted(const QString& text)
{
    return {Core::quotedPrefix(text)};
}

QuotedForLog quoted(const QByteArray& bytes)
{
    return {Core::quotedPrefix(bytes)};
}

QuotedForLog quoted(const QVariant& value)
{
    return {quotedValue(value)};
}

QDebug operator<<(QDebug debug, const QuotedForLog& quoted)
{
    // The text carries its own quotes, so the stream must not add more; the saver restores the
    // caller's settings on return.
    QDebugStateSaver saver(debug);
    debug.noquote() << quoted.text;
    return debug;
}

} // namespace Records
