#pragma once

#include "records/json/JsonText.h"
#include "services/json/QuarnJSONClient.h"

#include <QtCore/QList>
#include <QtCore/QString>

// The generic reads of the metadata client. They use only the service-bound part of a client, so that
// the same reads run on other services' clients (the admin service answers the user lookup too).
namespace Metadata {

// The record at the path; when it does not read, the last error "Invalid reply" and the record as
// far as it was read; the default record when the request fails. A reply that is no JSON object does
// not read (the records themselves take anything and read nothing from it).
template <typename T>
T getRecord(Quarn::JSONClient& client, const QString& path, Util::JSONClientLastError* lastError,
            const QString& accept = QString())
{
    T record;
    QByteArray reply;
    if (!client.doGetSimple(path, lastError, reply, accept))
        return record;
    const QVariant value = Util::JSONClient::replyToVariant(reply, accept);
    if (value.type() == QVariant::Map && record.fromJSON(value))
        record.clearSetFields();
    else if (lastError)
        lastError->recordMessage(QStringLiteral("Invalid reply"));
    return record;
}

// The record "<basePath>/<id>"; the default record without a request for an id of 0 or less.
template <typename T>
T getRecordById(Quarn::JSONClient& client, const QString& basePath, int id, Util::JSONClientLastError* lastError,
                const QString& accept = QString())
{
    if (id <= 0)
        return T();
    return getRecord<T>(client, QStringLiteral("%1/%2").arg(basePath).arg(id), lastError, accept);
}

// The records of a list reply, skipping elements that do not read; empty when the reply is no list.
template <typename T> QList<T> recordsFromList(const QVariantList& values)
{
    QList<T> records;
    for (const QVariant& value : values) {
        T record;
        if (value.type() == QVariant::Map && record.fromJSON(value)) {
            record.clearSetFields();
            records.append(record);
        }
    }
    return records;
}

template <typename T>
QList<T> getRecordList(Quarn::JSONClient& client, const QString& path, Util::JSONClientLastError* lastError,
                       const QString& accept = QString())
{
    QByteArray reply;
    if (!client.doGetSimple(path, lastError, reply, accept))
        return QList<T>();
    return recordsFromList<T>(Util::JSONClient::replyToVariant(reply, accept).toList());
}

} // namespace Metadata
