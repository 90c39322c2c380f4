/*
 * Serves PUT "/assets/<id>" by writing the sent fields to the database, then to the clip records
 * the metadata service serves, then to the broker as messages. The route handler reaches the
 * shared State through a weak pointer, and State::update does the work under one lock. Everything
 * that can be refused is checked before the transaction starts, and records and messages follow
 * only after the commit, so a refused request changes nothing.
 */
#include "testing/services/StandInAssetStore.h"

#include "records/asset/AssetData.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "testing/peers/PeerDatabase.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

namespace Testing {

namespace {

StandInReply assetStoreError(int status, const QString& text)
{
    // QJsonDocument wraps only arrays and objects, so the text goes into a one-element array whose
    // brackets are cut off: ["no such asset"] becomes "no such asset", still quoted and escaped.
    return StandInReply{status, QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1),
                        "application/json"};
}

// A custom value as its column holds it: lists as JSON array text, times in UTC, flags as numbers.
QVariant assetStoreColumnValue(const QVariant& value)
{
    // A null string variant is bound as SQL NULL, so sending null empties the column.
    if (!value.isValid() || value.isNull())
        return QVariant(QVariant::String);
    switch (value.userType()) {
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(value.toStringList())).toJson(QJsonDocument::Compact));
    case QMetaType::QDateTime:
        // Converted before formatting, because the text carries no zone: 10:00 at +02:00 is stored
        // as 08:00:00.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

} // namespace

// What the route and the store object share; a request being served holds it alive even when the
// store is destroyed meanwhile.
class StandInAssetStore::State
{
public:
    explicit State(const PeerAddress& address)
        : database(address)
    {}

    const PeerAddress database;
    StandInMetadataService* service = nullptr;
    // Serialises the updates and guards poster.
    QMutex lock;
    // Turns null by itself when the dispatcher is destroyed, which then stops the messages.
    QPointer<SystemMessageHandler> poster;

    // The asset fields of the installation that have a column of their own, by column key.
    static QSet<QString> assetColumns(QSqlQuery& query)
    {
        // Runs on the caller's query and replaces its result. A failed statement gives an empty
        // set, so every custom key is then refused.
        QSet<QString> keys;
        if (!query.exec(QStringLiteral(
                "SELECT f.column_key FROM quarn_custom.custom_fields f JOIN information_schema.columns c "
                "ON c.table_schema = 'quarn_custom' AND c.table_name = 'link_custom_asset_meta_data' "
                "AND c.column_name = f.column_key WHERE f.extends = 0")))
            return keys;
        while (query.next())
            keys.insert(query.value(0).toString());
        return keys;
    }

    // Order matters here: parse, look up the asset, check the custom keys, store, then edit the
    // served records and post.
    StandInReply update(const StandInRequest& request)
    {
        bool ok = false;
        // The whole rest of the path must be a number: "/assets/42" gives 42, while "/assets/42/x"
        // and "/assets/0" answer 404.
        const int assetId = QString::fromLatin1(request.path().mid(int(qstrlen("/assets/")))).toInt(&ok);
        if (!ok || assetId <= 0)
            return assetStoreError(404, QStringLiteral("no such asset"));
        QJsonParseError parseError;
        const QJsonDocument body = QJsonDocument::fromJson(request.body, &parseError);
        Quarn::AssetData sent;
        if (parseError.error != QJsonParseError::NoError || !body.isObject()
            || !sent.fromJSON(body.object().toVariantMap()))
            return assetStoreError(400, QStringLiteral("not an asset record"));
        // The raw map tells which keys the body carried, which the parsed record is not asked for:
        // an empty comment that was sent overwrites the old one, a missing one leaves it alone.
        const QVariantMap fields = body.object().toVariantMap();

        // Held until the return, so that the stored values, served records and messages of two
        // requests do not interleave.
        QMutexLocker locker(&lock);
        // Opened for each request, since a Qt SQL connection may only be used in the thread that
        // created it.
        PeerDatabase connection(database);
        if (!connection.error().isEmpty())
            return assetStoreError(503, connection.error());
        QSqlDatabase db = connection.db();
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM corvanel.assets WHERE asset_id = ?"));
        query.addBindValue(assetId);
        if (!query.exec() || !query.next())
            return assetStoreError(500, query.lastError().text());
        if (query.value(0).toInt() == 0)
            return assetStoreError(404, QStringLiteral("no such asset"));
        const QSet<QString> columns = assetColumns(query);
        const QVariantMap custom = sent.custom();
        // All keys are checked before anything is written, so one unknown key among several
        // refuses the whole request.
        for (auto it = custom.cbegin(); it != custom.cend(); ++it) {
            // Known to the schema and plain: the key is a column name in the statement below.
            static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
            if (!columns.contains(it.key()) || !plain.match(it.key()).hasMatch())
                return assetStoreError(400, QStringLiteral("no asset field %1").arg(it.key()));
        }

        // Taken once, so that the database and the served records carry the same modification
        // time.
        const QDateTime moment = QDateTime::currentDateTimeUtc();
        const QString now = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QString failure;
        // Once a statement fails, the later calls do nothing, and failure keeps the first error
        // for the reply.
        const auto run = [&](const QString& sql, const QVariantList& values) {
            if (!failure.isEmpty())
                return;
            query.prepare(sql);
            for (const QVariant& value : values)
                query.addBindValue(value);
            if (!query.exec())
                failure = query.lastError().text();
        };
        db.transaction();
        // Runs for every accepted body, even one with no field that is stored.
        run(QStringLiteral("UPDATE corvanel.assets SET last_modified = ? WHERE asset_id = ?"), {now, assetId});
        if (fields.contains(QStringLiteral("comment")))
            run(QStringLiteral("UPDATE corvanel.assets SET comments = ? WHERE asset_id = ?"),
                {sent.comment(), assetId});
        if (fields.contains(QStringLiteral("thumbnail")))
            run(QStringLiteral("UPDATE corvanel.assets SET thumbnail = ? WHERE asset_id = ?"),
                {sent.thumbnail(), assetId});
        // Creates the asset's row when it has none; the UPDATEs below would otherwise match no row
        // and lose the values without an error.
        if (!custom.isEmpty())
            run(QStringLiteral("INSERT IGNORE INTO quarn_custom.link_custom_asset_meta_data (asset_id) VALUES (?)"),
                {assetId});
        // A column name cannot be a bound value, so the key goes into the statement text; that is
        // why it was checked against the schema and the pattern above.
        for (auto it = custom.cbegin(); it != custom.cend(); ++it)
            run(QStringLiteral("UPDATE quarn_custom.link_custom_asset_meta_data SET `%1` = ? WHERE asset_id = ?")
                    .arg(it.key()),
                {assetStoreColumnValue(it.value()), assetId});
        if (!failure.isEmpty()) {
            db.rollback();
            return assetStoreError(500, failure);
        }
        // Committed before the messages go out, so a receiver that reads the database on hearing
        // one finds the new values.
        db.commit();

        // The records the service serves, in the form the body carried them.
        service->editServedClips(assetId, [&](QVariantMap& record) {
            // The nested map is a copy, so it has to be inserted into the record again after the
            // changes.
            QVariantMap asset = record.value(QStringLiteral("asset")).toMap();
            for (const QString& key : {QStringLiteral("comment"), QStringLiteral("thumbnail")})
                if (fields.contains(key))
                    asset.insert(key, fields.value(key));
            // Merged key by key, because the body holds changes only: a served {a: 1, b: 2} with
            // {b: 3} sent becomes {a: 1, b: 3}.
            for (const QString& key : {QStringLiteral("custom"), QStringLiteral("customtypes")}) {
                QVariantMap merged = asset.value(key).toMap();
                const QVariantMap given = fields.value(key).toMap();
                for (auto it = given.cbegin(); it != given.cend(); ++it)
                    merged.insert(it.key(), it.value());
                if (!merged.isEmpty())
                    asset.insert(key, merged);
            }
            asset.insert(QStringLiteral("last_modified"), moment.toString(Qt::ISODate));
            record.insert(QStringLiteral("asset"), asset);
        });
        // One message goes out for the comment and one for each custom key; a thumbnail posts
        // none.
        if (poster) {
            if (fields.contains(QStringLiteral("comment")))
                poster->postMessage(SystemMessage(QStringLiteral("asset:metadata:updated"),
                                                  QVariantMap{{QStringLiteral("asset_id"), assetId},
                                                              {QStringLiteral("field_name"), QStringLiteral("comment")},
                                                              {QStringLiteral("field_value"), sent.comment()}}));
            for (auto it = custom.cbegin(); it != custom.cend(); ++it)
                poster->postMessage(SystemMessage(QStringLiteral("asset:metadata:custom:updated"),
                                                  QVariantMap{{QStringLiteral("asset_id"), assetId},
                                                              {QStringLiteral("field_name"), it.key()},
                                                              {QStringLiteral("field_value"), it.value()}}));
        }
        return StandInReply{200, "{}", "application/json"};
    }
};

StandInAssetStore::StandInAssetStore(StandInMetadataService& service, const PeerAddress& database)
    : m_state(std::make_shared<State>(database))
{
    m_state->service = &service;
    // The handler stays on the service after this object is gone. A weak pointer lets it answer
    // 503 then, where a shared one would keep the state alive as long as the route.
    const std::weak_ptr<State> weak = m_state;
    service.service().routePrefix("PUT", QStringLiteral("/assets/")).handle([weak](const StandInRequest& request) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return StandInReply{503};
        return state->update(request);
    });
}

StandInAssetStore::~StandInAssetStore() = default;

void StandInAssetStore::setPoster(SystemMessageHandler* poster)
{
    // Waits for a running update, so once this returns no update still uses the previous
    // dispatcher.
    QMutexLocker locker(&m_state->lock);
    m_state->poster = poster;
}

} // namespace Testing
