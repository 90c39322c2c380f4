/*
 * Registers one PUT route whose handler does all the work. A request passes its checks in a fixed
 * order, the uuid, the JSON body, then the row's existence, and the first one that fails decides
 * the reply. What is left goes through a table of keys and columns into a single UPDATE. The
 * handler opens its own connection for each request, so two edits share nothing but the row.
 */
#include "testing/cluster/StoredClipMetadata.h"

#include "testing/cluster/DemoRowsConnection.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

namespace Testing::StoredClipMetadata {

namespace {

// The JSON keys of a clip metadata record and their columns.
const QList<QPair<QString, QString>>& storedMetadataColumns()
{
    // Column names become part of the SQL text, so they come from this list and not from the
    // request; a key that is not listed is ignored.
    static const QList<QPair<QString, QString>> columns{
        {QStringLiteral("clip_name"), QStringLiteral("clipname")},
        {QStringLiteral("scene"), QStringLiteral("scene")},
        {QStringLiteral("take"), QStringLiteral("take")},
        {QStringLiteral("captured"), QStringLiteral("captured")},
        {QStringLiteral("timecode_in"), QStringLiteral("timecode_in")},
        {QStringLiteral("timecode_out"), QStringLiteral("timecode_out")}};
    return columns;
}

StandInReply storedMetadataError(int status, const QByteArray& message)
{
    // The message goes between the quotes unescaped. Database errors are therefore percent-encoded
    // by the caller, which turns a quote into %22 and keeps spaces and colons readable.
    return StandInReply(status, R"({"message":")" + message + R"("})", "application/json");
}

} // namespace

void serve(StandInMetadataService& service, const PeerAddress& database)
{
    service.service()
        .routePrefix("PUT", QStringLiteral("/metadata/"))
        .handle([database](const StandInRequest& request) {
            const QUuid uuid(QString::fromLatin1(request.path().mid(int(qstrlen("/metadata/")))));
            if (uuid.isNull())
                return storedMetadataError(404, "no such clip metadata");
            QJsonParseError parsed;
            const QJsonDocument body = QJsonDocument::fromJson(request.body, &parsed);
            if (parsed.error != QJsonParseError::NoError || !body.isObject())
                return storedMetadataError(400, "clip metadata is a JSON object");
            DemoRowsConnection db(database);
            const QString key = uuid.toString(QUuid::WithoutBraces);
            bool found = false;
            db.value(QStringLiteral("SELECT clip_meta_id FROM corvanel.clip_meta_data WHERE clip_meta_data_uuid = ?"),
                     {key}, &found);
            // A failed lookup also leaves found false, so the error text separates an unknown uuid
            // from a database failure.
            if (!found)
                return db.error.isEmpty() ? storedMetadataError(404, "no such clip metadata")
                                          : storedMetadataError(500, db.error.toUtf8().toPercentEncoding(" :"));
            const QJsonObject fields = body.object();
            QStringList assignments;
            QVariantList values;
            for (const auto& [name, column] : storedMetadataColumns()) {
                if (!fields.contains(name))
                    continue;
                assignments.append(column + QStringLiteral(" = ?"));
                const QString text = fields.value(name).toString();
                // An empty text or a JSON null clears the column to NULL, while an absent key
                // leaves it as it was.
                if (text.isEmpty())
                    values.append(QVariant(QVariant::String));
                else if (column == QLatin1String("captured"))
                    values.append(QDateTime::fromString(text, Qt::ISODate)
                                      .toUTC()
                                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                else
                    values.append(text);
            }
            // Without a known key the SET list would be empty and the statement invalid; such a
            // request changes nothing and still gets 200.
            if (!assignments.isEmpty()) {
                // The uuid is bound last because its placeholder follows those of the SET list.
                values.append(key);
                db.run(QStringLiteral("UPDATE corvanel.clip_meta_data SET %1 WHERE clip_meta_data_uuid = ?")
                           .arg(assignments.join(QStringLiteral(", "))),
                       values);
            }
            if (!db.error.isEmpty())
                return storedMetadataError(500, db.error.toUtf8().toPercentEncoding(" :"));
            return StandInReply(200, "true", "application/json");
        });
}

} // namespace Testing::StoredClipMetadata
