#pragma once

#include <QtCore/QDebug>
#include <QtCore/QLoggingCategory>
#include <QtCore/QString>

class QVariant;

namespace Records {

Q_DECLARE_LOGGING_CATEGORY(lcAsset) // "records.asset": assets, collections, events, sites
Q_DECLARE_LOGGING_CATEGORY(lcAssetIO) // "records.assetio": import and export formats
Q_DECLARE_LOGGING_CATEGORY(lcCustom) // "records.custom": custom fields and their values
Q_DECLARE_LOGGING_CATEGORY(lcEssence) // "records.essence"
Q_DECLARE_LOGGING_CATEGORY(lcFile) // "records.file": files and their locations
Q_DECLARE_LOGGING_CATEGORY(lcIngest) // "records.ingest": ingest jobs, formats and tokens
Q_DECLARE_LOGGING_CATEGORY(lcInterchange) // "records.interchange": AAF and clip bundles
Q_DECLARE_LOGGING_CATEGORY(lcJson) // "records.json": reading and writing the JSON forms
Q_DECLARE_LOGGING_CATEGORY(lcMapping) // "records.mapping": metadata mappings and their field mappings
Q_DECLARE_LOGGING_CATEGORY(lcMediaSpace) // "records.mediaspace": media spaces, mount points, scans
Q_DECLARE_LOGGING_CATEGORY(lcResources) // "records.resources": resource locations
Q_DECLARE_LOGGING_CATEGORY(lcSearch) // "records.search"
Q_DECLARE_LOGGING_CATEGORY(lcSequence) // "records.sequence"
Q_DECLARE_LOGGING_CATEGORY(lcSession) // "records.session": hashes, apps, intervals, server info
Q_DECLARE_LOGGING_CATEGORY(lcStorage) // "records.storage": storage kinds and credentials
Q_DECLARE_LOGGING_CATEGORY(lcStream) // "records.stream": the binary RPC stream forms

// A value from input for a warning: texts by a short quoted prefix, other values by their type and
// a short prefix of their JSON form. Log it with noquote().
QString quotedValue(const QVariant& value);

// For a debug stream: `qCWarning(lcJson) << "bad value" << Records::quoted(text)` prints a short
// quoted prefix of the text, whatever the stream's quoting.
struct QuotedForLog
{
    QString text;
};
QuotedForLog quoted(const QString& text);
QuotedForLog quoted(const QByteArray& bytes);
QuotedForLog quoted(const QVariant& value);
QDebug operator<<(QDebug debug, const QuotedForLog& quoted);

} // namespace Records
