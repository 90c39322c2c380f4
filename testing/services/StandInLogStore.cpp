/*
 * Keeps two tables of records, log entries and sequence markers, and serves both through one set
 * of route handlers that are told by a member pointer which table to use. A change made by a
 * request or by updateLogEntry and removeLogEntry runs the same way: take the lock, change the
 * row, copy the row and the poster, unlock, then post the message. Uploaded thumbnails take a
 * separate route that keeps the picture first and then writes its name into the record. The routes
 * hold the shared state weakly, so they answer 503 once the store is gone.
 */
#include "testing/services/StandInLogStore.h"

#include "media/time/Timecode.h"
#include "records/base/ResourceLocation.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <QtSql/QSqlQuery>

namespace Testing {

namespace {

// The one field that an update merges member by member, and that a read of a single record leaves
// out unless asked for it.
const QString logCustomKey = QStringLiteral("custom");

// The id that ends a path ("/log_entries/7" gives 7); 0 for none or a malformed one.
int logStoreTrailingId(const QByteArray& path)
{
    // "/log_entries/" leaves an empty text and "/log_entries/x" no number, so both give 0. No row
    // is stored under 0, so callers can look the result up without a check of their own.
    bool ok = false;
    const int id = path.mid(path.lastIndexOf('/') + 1).toInt(&ok);
    return ok && id > 0 ? id : 0;
}

// The body as a JSON object; false for anything else.
bool logStoreBodyObject(const QByteArray& body, QVariantMap& map)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An array parses without error too, hence the second test. The map is left as it was on
    // failure.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    map = document.object().toVariantMap();
    return true;
}

// An Accept header that mentions the QVariant type anywhere gets that form, even when it lists
// other types as well; otherwise the answer is JSON.
StandInReply logStoreReply(const StandInRequest& request, const QVariant& value, int status = 200)
{
    const bool qvariant = request.header("Accept").contains("application/x-qvariant");
    const StandInMetadataService::Body form
        = qvariant ? StandInMetadataService::Body::QVariant : StandInMetadataService::Body::Json;
    return StandInReply{status, StandInMetadataService::encode(value, form),
                        qvariant ? QByteArray("application/x-qvariant") : QByteArray("application/json")};
}

StandInReply logStoreError(int status, const char* text)
{
    // The text becomes a JSON string by adding quotes alone, so it must hold no quote, backslash
    // or control character.
    return StandInReply{status, QByteArray("\"") + text + '"', "application/json"};
}

} // namespace

// What the routes and the store's own methods share. The lock guards the rows, the counters and
// the settings; the key names and the subject of a table stay as constructed, which is why post
// may read them after the lock is released.
class StandInLogStore::State
{
public:
    // One table of the store: log entries of captures or markers of stored sequences.
    struct Table
    {
        QString idKey;
        QString uuidKey;
        // The key that groups the records for a list and for the messages.
        QString groupKey;
        QString subject;
        // Sorted by id, which gives lists their order.
        QMap<int, QVariantMap> rows;
        // Stays above the ids stored so far, so a deleted record's id is not handed out again.
        int nextId = 1;
    };

    mutable QMutex lock;
    Table logs{QStringLiteral("log_entry_id"),
               QStringLiteral("log_entry_uuid"),
               QStringLiteral("capture_id"),
               QStringLiteral("capture:logging:"),
               {},
               1};
    Table markers{QStringLiteral("sequence_marker_id"),
                  QStringLiteral("sequence_marker_uuid"),
                  QStringLiteral("sequence_id"),
                  QStringLiteral("sequence:marker:"),
                  {},
                  1};
    // One counter for all kinds of thumbnail, so a second picture for the same record gets a new
    // name.
    int nextThumbnail = 1;
    QString filesFolder;
    std::function<bool()> refuseThumbnails;
    PeerAddress assetRows;
    // Turns null when the handler is destroyed; changes after that are stored without a message.
    QPointer<SystemMessageHandler> poster;

    // Stores a new record under its own id or the next; returns the id.
    static int insert(Table& table, QVariantMap record)
    {
        // A record with id 7 put into a new table keeps 7 and moves nextId to 8; a record without
        // an id then becomes 8. An id already in the table replaces that row.
        int id = record.value(table.idKey).toInt();
        if (id <= 0)
            id = table.nextId;
        table.nextId = qMax(table.nextId, id + 1);
        record.insert(table.idKey, id);
        if (record.value(table.uuidKey).toString().isEmpty())
            record.insert(table.uuidKey, QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!record.contains(QStringLiteral("created_date")))
            record.insert(QStringLiteral("created_date"),
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
        // The path is not kept here, and merge skips it too; a stored picture is named by
        // "thumbnail" instead.
        record.remove(QStringLiteral("thumbnail_path"));
        table.rows.insert(id, record);
        return id;
    }

    // Stores the fields sent; ids and uuid stay the server's, a null value clears a field.
    static void merge(Table& table, int id, const QVariantMap& fields)
    {
        // This lookup would add an empty row for an unknown id, so callers must check that the row
        // exists, under the same lock.
        QVariantMap& row = table.rows[id];
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            // Skipping the group key as well means an update cannot move a record to another
            // capture or sequence.
            if (it.key() == table.idKey || it.key() == table.uuidKey || it.key() == table.groupKey
                || it.key() == QLatin1String("thumbnail_path"))
                continue;
            // Tested before the custom field, so a null "custom" clears it whole, while an object
            // is merged into what is stored.
            if (it.value().isNull())
                row.remove(it.key());
            else if (it.key() == logCustomKey)
                row.insert(it.key(), mergedCustom(row.value(it.key()).toMap(), it.value().toMap()));
            else
                row.insert(it.key(), it.value());
        }
    }

    // Stored {a: 1, b: 2} with {b: 3} sent gives {a: 1, b: 3}. A null in here is stored as a value
    // and does not remove its member.
    static QVariantMap mergedCustom(QVariantMap stored, const QVariantMap& sent)
    {
        for (auto it = sent.cbegin(); it != sent.cend(); ++it)
            stored.insert(it.key(), it.value());
        return stored;
    }

    // The poster is taken under the lock; it lives on the thread that set it, and postMessage may be
    // called from any.
    static void post(SystemMessageHandler* poster, const Table& table, const QString& change, const QVariantMap& row)
    {
        if (!poster)
            return;
        // The message carries ids alone, so a receiver has to load the record itself: an update of
        // entry 7 of capture 2 posts "capture:logging:updated" with capture_id 2 and log_entry_id
        // 7.
        const QVariantMap payload{{table.groupKey, row.value(table.groupKey)}, {table.idKey, row.value(table.idKey)}};
        poster->postMessage(SystemMessage(table.subject + change, payload));
    }
};

namespace {

using LogStoreState = std::shared_ptr<StandInLogStore::State>;

// The routes of one table under its path: a list by group, one record, create, update and delete.
// createPathHasId: the markers' POST names the sequence entry in its path. Answers the create's handler.
StandInHandler installLogStoreTable(StandInService& routes, const std::weak_ptr<StandInLogStore::State>& weak,
                                    StandInLogStore::State::Table StandInLogStore::State::*tableOf, const QString& path,
                                    bool createPathHasId)
{
    const QString prefix = path + QLatin1Char('/');
    routes.route("GET", path).handle([weak, tableOf](const StandInRequest& request) -> StandInReply {
        // Holds the state for the length of the request. It is declared before the locker so that
        // the mutex still exists when the locker releases it.
        const LogStoreState state = weak.lock();
        if (!state)
            return StandInReply{503};
        QMutexLocker locker(&state->lock);
        const StandInLogStore::State::Table& table = (*state).*tableOf;
        bool ok = false;
        const int group = request.query().queryItemValue(table.groupKey).toInt(&ok);
        // A missing, non-numeric or non-positive group is an error, whereas a group without
        // records gets an empty list.
        if (!ok || group <= 0)
            return logStoreError(400, "missing group id");
        // Rows are listed whole, with their custom fields, unlike the read of a single record.
        QVariantList list;
        for (const QVariantMap& row : table.rows)
            if (row.value(table.groupKey).toInt() == group)
                list.append(row);
        return logStoreReply(request, list);
    });
    routes.routePrefix("GET", prefix).handle([weak, tableOf](const StandInRequest& request) -> StandInReply {
        const LogStoreState state = weak.lock();
        if (!state)
            return StandInReply{503};
        QMutexLocker locker(&state->lock);
        const StandInLogStore::State::Table& table = (*state).*tableOf;
        const int id = logStoreTrailingId(request.path());
        if (!table.rows.contains(id))
            return logStoreError(404, "no such record");
        // A copy, so that dropping the custom field leaves the stored row intact.
        QVariantMap row = table.rows.value(id);
        if (request.query().queryItemValue(QStringLiteral("custom")) != QLatin1String("true"))
            row.remove(logCustomKey);
        return logStoreReply(request, row);
    });
    // Named because it is used twice: installed below, and returned so that loseCreateAnswers can
    // run the same create.
    const auto create = [weak, tableOf, createPathHasId](const StandInRequest& request) -> StandInReply {
        const LogStoreState state = weak.lock();
        if (!state)
            return StandInReply{503};
        QVariantMap record;
        if (!logStoreBodyObject(request.body, record))
            return logStoreError(400, "body is no JSON object");
        QMutexLocker locker(&state->lock);
        StandInLogStore::State::Table& table = (*state).*tableOf;
        if (record.value(table.groupKey).toInt() <= 0)
            return logStoreError(400, "missing group id");
        // The id in the path wins over one in the body: a POST to "/sequence_markers/12" stores
        // sequence_entry_id 12.
        if (createPathHasId) {
            const int entryId = logStoreTrailingId(request.path());
            if (entryId <= 0)
                return logStoreError(400, "missing sequence entry id");
            record.insert(QStringLiteral("sequence_entry_id"), entryId);
        }
        // A create names no id: the server gives it.
        record.remove(table.idKey);
        // With its id removed, the record is certain to get the table's next one.
        const int id = StandInLogStore::State::insert(table, record);
        // The row and the poster are read while the lock is held, and the message goes out after
        // it is released. The mutex is not recursive, so a receiver that called back into the
        // store during the post would otherwise block.
        const QVariantMap row = table.rows.value(id);
        SystemMessageHandler* poster = state->poster.data();
        locker.unlock();
        StandInLogStore::State::post(poster, table, QStringLiteral("added"), row);
        return StandInReply{200, QByteArray::number(id), "application/json"};
    };
    if (createPathHasId)
        routes.routePrefix("POST", prefix).handle(create);
    else
        routes.route("POST", path).handle(create);
    routes.routePrefix("PUT", prefix).handle([weak, tableOf](const StandInRequest& request) -> StandInReply {
        const LogStoreState state = weak.lock();
        if (!state)
            return StandInReply{503};
        QVariantMap fields;
        if (!logStoreBodyObject(request.body, fields))
            return logStoreError(400, "body is no JSON object");
        QMutexLocker locker(&state->lock);
        StandInLogStore::State::Table& table = (*state).*tableOf;
        const int id = logStoreTrailingId(request.path());
        if (!table.rows.contains(id))
            return logStoreError(404, "no such record");
        // Fields that were not sent keep their values, so a PUT here is a partial update.
        StandInLogStore::State::merge(table, id, fields);
        const QVariantMap row = table.rows.value(id);
        SystemMessageHandler* poster = state->poster.data();
        locker.unlock();
        StandInLogStore::State::post(poster, table, QStringLiteral("updated"), row);
        return StandInReply{200, "{}", "application/json"};
    });
    routes.routePrefix("DELETE", prefix).handle([weak, tableOf](const StandInRequest& request) -> StandInReply {
        const LogStoreState state = weak.lock();
        if (!state)
            return StandInReply{503};
        QMutexLocker locker(&state->lock);
        StandInLogStore::State::Table& table = (*state).*tableOf;
        const int id = logStoreTrailingId(request.path());
        if (!table.rows.contains(id))
            return logStoreError(404, "no such record");
        // The row is taken out, not just erased, because the message still needs its group id.
        const QVariantMap row = table.rows.take(id);
        SystemMessageHandler* poster = state->poster.data();
        locker.unlock();
        StandInLogStore::State::post(poster, table, QStringLiteral("deleted"), row);
        return StandInReply{200, "{}", "application/json"};
    });
    return create;
}

} // namespace

StandInLogStore::StandInLogStore(StandInMetadataService& service)
    : m_state(std::make_shared<State>())
{
    const std::weak_ptr<State> weak = m_state;
    StandInService& routes = service.service();
    // Kept because loseCreateAnswers and breakCreates add further rules to the service later.
    m_routes = &routes;
    m_logCreate = installLogStoreTable(routes, weak, &State::logs, QStringLiteral("/log_entries"), false);
    installLogStoreTable(routes, weak, &State::markers, QStringLiteral("/sequence_markers"), true);
    // A marked thumbnail is uploaded after the create; the record then names the stored picture.
    routes.routePrefix("POST", QStringLiteral("/thumbnail/")).handle([weak](const StandInRequest& request) {
        const LogStoreState state = weak.lock();
        if (!state)
            return StandInReply{503};
        // "/thumbnail/log_entry/7" splits into four parts, the first one empty: "", "thumbnail",
        // "log_entry", "7". The kind is therefore part 2, and a path with one more slash is
        // refused.
        const QList<QByteArray> parts = request.path().split('/');
        const int id = logStoreTrailingId(request.path());
        if (parts.size() != 4 || id <= 0 || request.body.isEmpty())
            return logStoreError(400, "malformed thumbnail upload");
        // Decoded before the lock is taken, so a large picture does not hold up other requests to
        // the store.
        if (QImage::fromData(request.body).isNull())
            return logStoreError(400, "not a picture");
        QMutexLocker locker(&state->lock);
        // The callback is asked with the lock held, so it must not call back into this store.
        if (state->refuseThumbnails && state->refuseThumbnails())
            return logStoreError(413, "the picture is too large");
        // The third upload of a run, for log entry 7, is named "log_entry-7-3.png".
        const QString name
            = QStringLiteral("%1-%2-%3.png").arg(QString::fromLatin1(parts.at(2))).arg(id).arg(state->nextThumbnail++);
        if (!state->filesFolder.isEmpty()) {
            const QString path
                = QDir(state->filesFolder).filePath(ResourceLocation::filePath(ResourceLocation::Images, name));
            // The resource path may lie in a subfolder that does not exist yet.
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            // A short write counts as a failure. Returning here keeps a record from naming a
            // picture that was not stored.
            if (!file.open(QIODevice::WriteOnly) || file.write(request.body) != request.body.size())
                return logStoreError(500, "the picture cannot be kept");
        }
        // Another kind, such as "asset", belongs to neither table but still gets its picture kept
        // and named.
        State::Table* table = parts.at(2) == "log_entry" ? &state->logs
            : parts.at(2) == "sequencemarker"            ? &state->markers
                                                         : nullptr;
        // An unknown id is no error: the upload is answered with its name all the same. Naming the
        // picture posts no message.
        if (table && table->rows.contains(id))
            table->rows[id].insert(QStringLiteral("thumbnail"), name);
        if (parts.at(2) == "asset" && state->assetRows.isValid()) {
            PeerDatabase peer(state->assetRows);
            QSqlQuery named(peer.db());
            named.prepare(QStringLiteral("UPDATE corvanel.assets SET thumbnail = ? WHERE asset_id = ?"));
            named.addBindValue(name);
            named.addBindValue(id);
            // An UPDATE that matches no asset still succeeds, so an unknown asset id is answered
            // like a known one.
            if (!peer.error().isEmpty() || !named.exec())
                return logStoreError(500, "the picture cannot be named in the asset");
        }
        return StandInReply{200, StandInMetadataService::encode(name, StandInMetadataService::Body::Json),
                            "application/json"};
    });
}

// Releasing m_state is what turns the installed routes to 503; a request already being handled
// keeps the state until it returns.
StandInLogStore::~StandInLogStore() = default;

// Runs the ordinary create handler, so a lost create uses up an id and posts its message like any
// other.
void StandInLogStore::loseCreateAnswers(int count)
{
    if (count > 0)
        m_routes->route("POST", QStringLiteral("/log_entries")).handle(m_logCreate).resetAfter(0).times(count);
}

// An empty function ends the refusals.
void StandInLogStore::refuseThumbnailsWhile(const std::function<bool()>& refusing)
{
    QMutexLocker locker(&m_state->lock);
    m_state->refuseThumbnails = refusing;
}

void StandInLogStore::breakCreates(int count)
{
    // A fixed reply takes the place of the create handler, so no id is used and no message is
    // posted.
    if (count > 0)
        m_routes->route("POST", QStringLiteral("/log_entries"))
            .reply(200, QByteArray("0"), "application/json")
            .resetAfter(0)
            .times(count);
}

// An empty folder goes back to keeping names alone.
void StandInLogStore::setFilesFolder(const QString& folder)
{
    QMutexLocker locker(&m_state->lock);
    m_state->filesFolder = folder;
}

// An address that is not valid turns the naming of assets off.
void StandInLogStore::setAssetRows(const PeerAddress& database)
{
    QMutexLocker locker(&m_state->lock);
    m_state->assetRows = database;
}

void StandInLogStore::setPoster(SystemMessageHandler* poster)
{
    QMutexLocker locker(&m_state->lock);
    m_state->poster = poster;
}

// An empty time is left out of the record altogether; an entry with an in time and no out time
// marks a single moment.
QVariantMap StandInLogStore::logEntry(int captureId, const QString& name, const QString& in, const QString& out,
                                      const QString& comment)
{
    QVariantMap entry{{QStringLiteral("capture_id"), captureId},
                      {QStringLiteral("name"), name},
                      {QStringLiteral("comment"), comment},
                      {QStringLiteral("rating"), 3},
                      {QStringLiteral("user"), QStringLiteral("demo")},
                      {QStringLiteral("source"), QStringLiteral("user")}};
    if (!in.isEmpty())
        entry.insert(QStringLiteral("in_time"), in);
    if (!out.isEmpty())
        entry.insert(QStringLiteral("out_time"), out);
    return entry;
}

// Carries no id of its own, so addSequenceMarker gives it the next one.
QVariantMap StandInLogStore::sequenceMarker(int sequenceId, int sequenceEntryId, const QString& timeInEntry,
                                            const QString& comment)
{
    return QVariantMap{{QStringLiteral("sequence_id"), sequenceId},
                       {QStringLiteral("sequence_entry_id"), sequenceEntryId},
                       {QStringLiteral("time_in_sequence_entry"), timeInEntry},
                       {QStringLiteral("comment"), comment},
                       {QStringLiteral("rating"), 3},
                       {QStringLiteral("color"), QStringLiteral("#00ff00")}};
}

// Unlike a create request, this keeps an id the record brings along and does not check its group:
// an entry without a capture_id is stored, but no list request returns it.
int StandInLogStore::addLogEntry(const QVariantMap& entry)
{
    QMutexLocker locker(&m_state->lock);
    return State::insert(m_state->logs, entry);
}

int StandInLogStore::addSequenceMarker(const QVariantMap& marker)
{
    QMutexLocker locker(&m_state->lock);
    return State::insert(m_state->markers, marker);
}

QVariantMap StandInLogStore::storedLogEntry(int id) const
{
    QMutexLocker locker(&m_state->lock);
    // value() gives an empty map for an unknown id and adds no row.
    return m_state->logs.rows.value(id);
}

QVariantMap StandInLogStore::storedSequenceMarker(int id) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->markers.rows.value(id);
}

QList<QVariantMap> StandInLogStore::storedLogEntries() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->logs.rows.values();
}

QList<QVariantMap> StandInLogStore::storedSequenceMarkers() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->markers.rows.values();
}

// Merges as a PUT does, with the same protected keys. An unknown id is ignored and posts nothing.
void StandInLogStore::updateLogEntry(int id, const QVariantMap& fields)
{
    QMutexLocker locker(&m_state->lock);
    if (!m_state->logs.rows.contains(id))
        return;
    State::merge(m_state->logs, id, fields);
    const QVariantMap row = m_state->logs.rows.value(id);
    SystemMessageHandler* poster = m_state->poster.data();
    locker.unlock();
    State::post(poster, m_state->logs, QStringLiteral("updated"), row);
}

// Announced like a DELETE request; removing an unknown id does nothing.
void StandInLogStore::removeLogEntry(int id)
{
    QMutexLocker locker(&m_state->lock);
    if (!m_state->logs.rows.contains(id))
        return;
    const QVariantMap row = m_state->logs.rows.take(id);
    SystemMessageHandler* poster = m_state->poster.data();
    locker.unlock();
    State::post(poster, m_state->logs, QStringLiteral("deleted"), row);
}

// Adds nine entries, which get ids 1 to 9 in a new store. A second call adds nine more, as the
// entries bring no ids.
void StandInLogStore::installDemo()
{
    // Three entries on each demo clip (25 fps, starting at 10:00:00:00), one of them a single moment.
    const QStringList names{QStringLiteral("Opening"), QStringLiteral("Close-up"), QStringLiteral("Moment")};
    for (int capture = 1; capture <= 3; ++capture) {
        for (int i = 0; i < names.size(); ++i) {
            // The entries start two seconds apart: the second runs from 10:00:02:00 to
            // 10:00:03:12, and the third is at 10:00:04:00 with no out time.
            const QString in = QStringLiteral("10:00:%1:00:25/1").arg(i * 2, 2, 10, QLatin1Char('0'));
            const QString out
                = i == 2 ? QString() : QStringLiteral("10:00:%1:12:25/1").arg(i * 2 + 1, 2, 10, QLatin1Char('0'));
            QVariantMap entry = logEntry(capture, names.at(i), in, out,
                                         QStringLiteral("Demo clip %1, %2").arg(capture).arg(names.at(i).toLower()));
            // Spreads the ratings over 1 to 5: capture 1 starts with 2, and the last entry of
            // capture 3 wraps round to 1.
            entry.insert(QStringLiteral("rating"), 1 + (capture + i) % 5);
            addLogEntry(entry);
        }
    }
}

void StandInLogStore::installDemoMarkers(int sequenceId, const QList<QPair<int, QString>>& entries)
{
    for (int i = 0; i < entries.size(); ++i) {
        const Media::Timecode in = Media::Timecode::fromString(entries.at(i).second, Media::Timecode::FormatWithRate);
        // One second plus five more frames for each entry. At 25 fps the first marker lies 30
        // frames in, so an in time of 10:00:00:00 gives 10:00:01:05, and the second lies 35 frames
        // in. An entry must be longer than its offset for the marker to fall inside it.
        const Media::Timecode at = in.addFrames(in.frameRate().roundedFps() + (i + 1) * 5);
        addSequenceMarker(sequenceMarker(sequenceId, entries.at(i).first, at.toString(Media::Timecode::FormatWithRate),
                                         QStringLiteral("Demo marker %1").arg(i + 1)));
    }
}

} // namespace Testing
