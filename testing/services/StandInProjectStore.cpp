/*
 * Plays the server's project store: tables of records in memory, read and changed through HTTP
 * routes and, from a test, through the public methods. The constructor sets up the tables, gives
 * each a plain create and read route, then adds the routes of the project tree, which take over
 * where they name the same path. Handlers reach the state through a weak pointer and lock it for
 * their work; the helpers that take a `State&` expect that lock to be held already. Changes to
 * projects, folders, entries and locks are posted as system messages after the tables have
 * changed. AAF files are not parsed: their digest picks a prepared reply.
 */
#include "testing/services/StandInProjectStore.h"

#include "records/base/ResourceLocation.h"
#include "records/json/JsonText.h"
#include "records/project/ProjectData.h"
#include "records/sequence/SequenceEntryData.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QMultiMap>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>

#include <algorithm>

namespace Testing {

// The data behind the store, owned by it and reached by the route handlers only for the length of
// a request. The mutex is not recursive, so code that holds it must not call a public method of
// the store.
class StandInProjectStore::State
{
public:
    // One table of records, each a map of column names to values as it goes out in JSON.
    struct Table
    {
        // The column that holds the record's id, such as "project_id" in "projects"; requests
        // cannot set it, nor the uuid column.
        QString idKey;
        QString uuidKey;
        // Keyed by id, so walking the table gives the records in the order they were made.
        QMap<int, QVariantMap> rows;
        // Only ever counts up, so the id of a removed record is not given out again. Ids start at
        // 1, which leaves 0 and -1 free to mean "none".
        int nextId = 1;
    };

    mutable QMutex lock;
    QMap<QString, Table> tables;
    // The uploaded bytes by sequence id; a later upload for the same sequence replaces them.
    QMap<int, QByteArray> sequenceAaf;
    // By the SHA-256 digest of an AAF file: the JSON to reply with and the progress messages to
    // post before it.
    QMap<QByteArray, QPair<QByteArray, QStringList>> parseResults;
    // Not owned. The pointer turns null when the handler is destroyed, and messages are then
    // dropped.
    QPointer<SystemMessageHandler> poster;
    QMap<QString, int> userIds;
    // The files service's folder, where kept AAF bytes are also written; empty for none.
    QString filesFolder;

    // Keeps a sequence's AAF bytes and, with a files folder, writes them where the files server keeps
    // the resource; false when that fails. Called under the lock.
    bool keepSequenceAaf(int sequenceId, const QString& name, const QByteArray& bytes)
    {
        // The bytes are kept in memory first, so they can be read back even when the file cannot
        // be written.
        sequenceAaf.insert(sequenceId, bytes);
        if (filesFolder.isEmpty())
            return true;
        const QString path = filesFolder + QLatin1Char('/') + ResourceLocation::filePath(ResourceLocation::Aaf, name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QSaveFile writes to a temporary file and puts it under its name only at commit(), so a
        // reader of the folder does not meet half a file.
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    }

    // Posts a message as the server does, after the change; called under the lock.
    void post(const QString& subject, const QVariantMap& payload)
    {
        if (poster)
            poster->postMessage(SystemMessage(subject, payload));
    }
};

namespace {

using ProjectStoreWeak = std::weak_ptr<StandInProjectStore::State>;

// Gives 0 for what cannot be an id: "12" is 12, while "abc", "0" and "-3" are 0. No table has a
// record 0, so callers need only look the result up.
int projectStoreId(const QByteArray& text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

// The value may also be a bare number or truth value: encode() writes 7 or true without brackets.
StandInReply projectStoreJson(const QVariant& value, int status = 200)
{
    return StandInReply{status, StandInMetadataService::encode(value, StandInMetadataService::Body::Json),
                        "application/json"};
}

// Puts the text between quotes to make a JSON string. It is not escaped, so it must hold no quote
// or backslash.
StandInReply projectStoreError(int status, const char* text)
{
    return StandInReply{status, QByteArray("\"") + text + '"', "application/json"};
}

// An id column of a stored row; null, missing or not a number reads as -1.
int projectStoreRowId(const QVariantMap& row, const QString& key);

// Announces a record made by POST as the server does.
void announceProjectStoreCreation(StandInProjectStore::State& state, const QString& table, const QVariantMap& row);

// Registers POST "/<name>", which stores the body as a new record, and GET "/<name>/<id>", which
// reads one back. `answerRecord` decides whether the POST is answered with the whole record or
// with its id alone.
void installProjectStoreTable(StandInService& routes, const ProjectStoreWeak& weak, const QString& name,
                              bool answerRecord)
{
    const QString path = QLatin1Char('/') + name;
    routes.route("POST", path).handle([weak, name, answerRecord](const StandInRequest& request) -> StandInReply {
        // Holds the state for the length of the request, even if the store is destroyed meanwhile.
        const auto state = weak.lock();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
        if (!state || error.error != QJsonParseError::NoError || !document.isObject())
            return projectStoreError(400, "malformed body");
        QVariantMap row = document.object().toVariantMap();
        QMutexLocker locker(&state->lock);
        // operator[] would add an unknown table with empty column names; the names passed here are
        // those the constructor has set up.
        StandInProjectStore::State::Table& table = state->tables[name];
        const int id = table.nextId++;
        // The id, the uuid and the creation date are set after the body is read, so they replace
        // whatever the client sent under those names.
        row.insert(table.idKey, id);
        row.insert(table.uuidKey, QUuid::createUuid().toString(QUuid::WithoutBraces));
        row.insert(QStringLiteral("created_date"),
                   QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
        table.rows.insert(id, row);
        // A new entry of a stored sequence is read back with it.
        auto& sequences = state->tables[QStringLiteral("sequences")].rows;
        // Reads as -1 for a record without a sequence, which matches no stored one.
        const int sequenceId = projectStoreRowId(row, QStringLiteral("sequence_id"));
        if (name == QLatin1String("sequence_entries") && sequences.contains(sequenceId)) {
            // The entry now stands in two places, its own table and the list inside the sequence's
            // record; changeProjectStoreSequenceEntry() keeps both up to date.
            QVariantList entries = sequences[sequenceId].value(QStringLiteral("entries")).toList();
            entries.append(row);
            sequences[sequenceId].insert(QStringLiteral("entries"), entries);
        }
        // Comes after the record is stored, and passes the row with its new ids, which the
        // messages carry.
        announceProjectStoreCreation(*state, name, row);
        return answerRecord ? projectStoreJson(row) : projectStoreJson(id);
    });
    routes.routePrefix("GET", path + QLatin1Char('/')).handle([weak, name](const StandInRequest& request) {
        const auto state = weak.lock();
        const QList<QByteArray> parts = request.path().split('/');
        if (!state || parts.size() != 3)
            return projectStoreError(404, "not found");
        // A text that is no id gives 0, which the lookup below answers with 404.
        const int id = projectStoreId(parts.at(2));
        QMutexLocker locker(&state->lock);
        const StandInProjectStore::State::Table& table = state->tables[name];
        if (!table.rows.contains(id))
            return projectStoreError(404, "not found");
        return projectStoreJson(table.rows.value(id));
    });
}

// The requesting user, from the Basic credentials every service client sends.
QString projectStoreUser(const StandInRequest& request)
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Basic "))
        return QString();
    // Six is the length of "Basic "; the rest is the encoded "user:password".
    const QByteArray pair = QByteArray::fromBase64(header.mid(6));
    const int colon = pair.indexOf(':');
    // Split at the first colon, so a password may contain others: "ann:pw" has it at 3 and gives
    // "ann". Without a colon the whole text is the user.
    return QString::fromUtf8(colon < 0 ? pair : pair.left(colon));
}

// An id column of a stored row; null, missing or not a number reads as -1.
int projectStoreRowId(const QVariantMap& row, const QString& key)
{
    // The -1 also stands for "no parent folder", so a record that lacks "parent_folder_id" counts
    // as lying at the top of its project.
    bool ok = false;
    const int id = row.value(key).toInt(&ok);
    return ok && !row.value(key).isNull() ? id : -1;
}

// An empty object is a valid body with no fields, so callers have to test `ok` and not whether the
// map is empty. `ok` must not be null.
QVariantMap projectStoreBody(const StandInRequest& request, bool* ok)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    *ok = error.error == QJsonParseError::NoError && document.isObject();
    return *ok ? document.object().toVariantMap() : QVariantMap();
}

// "/<table>/<id>[/<what>]": the id (0 when there is none) and what follows it.
int projectStorePathId(const StandInRequest& request, QByteArray* rest = nullptr)
{
    // The leading slash makes an empty first part: "/projects/5" has three parts and
    // "/sequences/5/aaf" has four, with "aaf" as the rest. Other lengths give id 0.
    const QList<QByteArray> parts = request.path().split('/');
    if (parts.size() < 3 || parts.size() > 4)
        return 0;
    // Left untouched on the early return above, so the caller's variable should start out empty.
    if (rest)
        *rest = parts.size() == 4 ? parts.at(3) : QByteArray();
    return projectStoreId(parts.at(2));
}

// The owner of a record: the name and its id as the admin schema gives it (0 when unknown).
void setProjectStoreOwner(const StandInProjectStore::State& state, QVariantMap& row, const QString& name)
{
    // An empty name means nobody: the id becomes -1 and the name column goes, so that a later read
    // of "owner_name" gives an empty holder.
    if (name.isEmpty()) {
        row.insert(QStringLiteral("owner_id"), -1);
        row.remove(QStringLiteral("owner_name"));
        return;
    }
    row.insert(QStringLiteral("owner_id"), state.userIds.value(name, 0));
    row.insert(QStringLiteral("owner_name"), name);
}

// What a project or folder holds directly: its folders (as folder entries), then its entries, by id.
QVariantList projectStoreContents(const StandInProjectStore::State& state, int projectId, int folderId)
{
    // `folderId` is -1 for the top of the project. Folders below the asked one are listed but not
    // entered, so a client asks again for each level.
    QVariantList contents;
    const auto& folders = state.tables.value(QStringLiteral("project_folders")).rows;
    for (const QVariantMap& folder : folders) {
        // A folder without a parent column reads as -1 and so turns up at the top level.
        if (projectStoreRowId(folder, QStringLiteral("project_id")) != projectId
            || projectStoreRowId(folder, QStringLiteral("parent_folder_id")) != folderId)
            continue;
        // The folder's record is nested under "folder", with its project and parent repeated
        // outside, which gives it the same outer columns as an entry.
        contents.append(QVariantMap{{QStringLiteral("project_id"), projectId},
                                    {QStringLiteral("parent_folder_id"), folderId},
                                    {QStringLiteral("folder"), folder}});
    }
    const auto& entries = state.tables.value(QStringLiteral("project_entries")).rows;
    for (const QVariantMap& entry : entries)
        if (projectStoreRowId(entry, QStringLiteral("project_id")) == projectId
            && projectStoreRowId(entry, QStringLiteral("parent_folder_id")) == folderId)
            contents.append(entry);
    return contents;
}

// The message names the entry by ids only; a listener has to read the record for the rest. Missing
// columns go out as -1.
QVariantMap projectStoreEntryMessage(const QVariantMap& row)
{
    return {{QStringLiteral("project_id"), projectStoreRowId(row, QStringLiteral("project_id"))},
            {QStringLiteral("project_entry_id"), projectStoreRowId(row, QStringLiteral("project_entry_id"))},
            {QStringLiteral("parent_folder_id"), projectStoreRowId(row, QStringLiteral("parent_folder_id"))}};
}

// Like the entry's message, with the folder's own id; a rename adds the name to it.
QVariantMap projectStoreFolderMessage(const QVariantMap& row)
{
    return {{QStringLiteral("project_id"), projectStoreRowId(row, QStringLiteral("project_id"))},
            {QStringLiteral("project_folder_id"), projectStoreRowId(row, QStringLiteral("project_folder_id"))},
            {QStringLiteral("parent_folder_id"), projectStoreRowId(row, QStringLiteral("parent_folder_id"))}};
}

// Records of other tables, such as project clips and shared resources, are stored without a
// message.
void announceProjectStoreCreation(StandInProjectStore::State& state, const QString& table, const QVariantMap& row)
{
    if (table == QLatin1String("project_folders"))
        state.post(QStringLiteral("project:folder:added"), projectStoreFolderMessage(row));
    else if (table == QLatin1String("project_entries"))
        state.post(QStringLiteral("project:entry:added"), projectStoreEntryMessage(row));
    else if (table == QLatin1String("projects"))
        state.post(QStringLiteral("project:added"),
                   {{QStringLiteral("project_id"), projectStoreRowId(row, QStringLiteral("project_id"))},
                    {QStringLiteral("name"), row.value(QStringLiteral("name"))}});
}

// Files a sequence as an entry of its project, as the server does when it makes or copies one.
void fileProjectStoreSequence(StandInProjectStore::State& state, const QVariantMap& sequence, int folderId,
                              const QString& owner)
{
    // A sequence made without a project is stored but not filed, and no message goes out.
    const int projectId = projectStoreRowId(sequence, QStringLiteral("project_id"));
    if (projectId <= 0)
        return;
    StandInProjectStore::State::Table& entries = state.tables[QStringLiteral("project_entries")];
    const int id = entries.nextId++;
    // A folder id of 0 or below becomes -1, the top of the project, the value by which
    // projectStoreContents() finds it.
    QVariantMap row{{QStringLiteral("project_entry_id"), id},
                    {QStringLiteral("project_entry_uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                    {QStringLiteral("project_id"), projectId},
                    {QStringLiteral("parent_folder_id"), folderId > 0 ? folderId : -1},
                    {QStringLiteral("sequence_id"), projectStoreRowId(sequence, QStringLiteral("sequence_id"))}};
    // The entry carries the same holder as the sequence, as setProjectStoreSequenceOwner() keeps
    // it afterwards.
    setProjectStoreOwner(state, row, owner);
    entries.rows.insert(id, row);
    state.post(QStringLiteral("project:entry:added"), projectStoreEntryMessage(row));
}

// Sets the lock holder of a sequence and of the project entries that file it.
void setProjectStoreSequenceOwner(StandInProjectStore::State& state, int sequenceId, const QString& owner)
{
    // operator[] would make an empty record for an unknown id, so the caller has to check that the
    // sequence exists.
    QVariantMap& sequence = state.tables[QStringLiteral("sequences")].rows[sequenceId];
    setProjectStoreOwner(state, sequence, owner);
    auto& entries = state.tables[QStringLiteral("project_entries")].rows;
    // Walks by reference, so the entries are changed in the table itself. A sequence may be filed
    // more than once, and each of its entries has to show the same holder.
    for (QVariantMap& entry : entries)
        if (projectStoreRowId(entry, QStringLiteral("sequence_id")) == sequenceId)
            setProjectStoreOwner(state, entry, owner);
}

// Merges the sent fields into a stored record and leaves the others alone. What gets announced
// depends on the table and on which fields were sent; the reply holds just the id.
StandInReply changeProjectStoreRow(StandInProjectStore::State& state, const QString& tableName,
                                   const StandInRequest& request)
{
    bool ok = false;
    const QVariantMap body = projectStoreBody(request, &ok);
    if (!ok)
        return projectStoreError(400, "malformed body");
    StandInProjectStore::State::Table& table = state.tables[tableName];
    const int id = projectStorePathId(request);
    if (!table.rows.contains(id))
        return projectStoreError(404, "not found");
    QVariantMap& row = table.rows[id];
    // A copy from before the merge, without which changed() could not tell a new value from one
    // sent again unchanged.
    const QVariantMap before = row;
    for (auto value = body.cbegin(); value != body.cend(); ++value) {
        // The ids a record is stored under are the server's.
        if (value.key() == table.idKey || value.key() == table.uuidKey)
            continue;
        row.insert(value.key(), value.value());
    }
    // True only for a field that was sent and now differs: sending the name "Edits" to a folder
    // already named so posts no rename.
    const auto changed = [&](const char* key) {
        return body.contains(QLatin1String(key)) && before.value(QLatin1String(key)) != row.value(QLatin1String(key));
    };
    if (tableName == QLatin1String("project_folders")) {
        if (changed("name")) {
            QVariantMap payload = projectStoreFolderMessage(row);
            payload.insert(QStringLiteral("name"), row.value(QStringLiteral("name")));
            state.post(QStringLiteral("project:folder:renamed"), payload);
        }
        // Unlike a rename, a move is announced whenever the parent is sent, even if it is the same
        // one.
        if (body.contains(QStringLiteral("parent_folder_id")))
            state.post(QStringLiteral("project:folder:moved"), projectStoreFolderMessage(row));
    } else if (tableName == QLatin1String("project_entries")) {
        if (body.contains(QStringLiteral("parent_folder_id")))
            state.post(QStringLiteral("project:entry:moved"), projectStoreEntryMessage(row));
    } else if (tableName == QLatin1String("projects")) {
        const QVariantMap payload{{QStringLiteral("project_id"), id}};
        // Goes out for each change of a project; the permissions message follows only if one of
        // the four fields that govern access has a new value.
        state.post(QStringLiteral("project:metadata:changed"), payload);
        if (changed("is_public") || changed("members") || changed("editors") || changed("is_readonly"))
            state.post(QStringLiteral("project:permissions:changed"), payload);
    }
    return projectStoreJson(QVariantMap{{table.idKey, id}});
}

// Removes one record under rules that depend on its table: a folder has to be empty, and a project
// can be emptied first by a call of its own.
StandInReply removeProjectStoreRow(StandInProjectStore::State& state, const QString& tableName,
                                   const StandInRequest& request)
{
    StandInProjectStore::State::Table& table = state.tables[tableName];
    const int id = projectStorePathId(request);
    if (!table.rows.contains(id))
        return projectStoreError(404, "not found");
    // Copied before the removal, because the messages below still need the record's columns.
    const QVariantMap row = table.rows.value(id);
    if (tableName == QLatin1String("project_folders")) {
        const int projectId = projectStoreRowId(row, QStringLiteral("project_id"));
        // Counts subfolders as well as entries, so a tree of folders has to be removed from the
        // bottom up.
        if (!projectStoreContents(state, projectId, id).isEmpty())
            return projectStoreError(409, "the folder is not empty");
        table.rows.remove(id);
        state.post(QStringLiteral("project:folder:removed"), projectStoreFolderMessage(row));
    } else if (tableName == QLatin1String("project_entries")) {
        table.rows.remove(id);
        state.post(QStringLiteral("project:entry:removed"), projectStoreEntryMessage(row));
    } else if (tableName == QLatin1String("projects")) {
        // This form empties the project but keeps its record; a second request without
        // "contents=true" removes that. The rows go without a message for each.
        if (request.query().queryItemValue(QStringLiteral("contents")) == QLatin1String("true")) {
            for (const QString& name : {QStringLiteral("project_folders"), QStringLiteral("project_entries")}) {
                auto& rows = state.tables[name].rows;
                // erase() returns the next element, so the iterator is moved on by hand only when
                // the row stays; moving it after an erase would skip a row.
                for (auto it = rows.begin(); it != rows.end();)
                    it = projectStoreRowId(*it, QStringLiteral("project_id")) == id ? rows.erase(it) : ++it;
            }
            return projectStoreJson(QVariantMap());
        }
        table.rows.remove(id);
        state.post(QStringLiteral("project:removed"),
                   {{QStringLiteral("project_id"), id}, {QStringLiteral("name"), row.value(QStringLiteral("name"))}});
    } else {
        // Sequences, project clips and shared resources go without a message.
        table.rows.remove(id);
    }
    return projectStoreJson(QVariantMap());
}

// Handles "?acquire=true" and "?release=true" of a sequence. The lock is nothing but the owner
// columns: whoever stands in "owner_name" holds it.
StandInReply lockProjectStoreSequence(StandInProjectStore::State& state, const StandInRequest& request)
{
    const int id = projectStorePathId(request);
    auto& sequences = state.tables[QStringLiteral("sequences")].rows;
    if (!sequences.contains(id))
        return projectStoreError(404, "not found");
    // Empty when the sequence is free, since setProjectStoreOwner() takes the column away.
    const QString holder = sequences.value(id).value(QStringLiteral("owner_name")).toString();
    const int projectId = projectStoreRowId(sequences.value(id), QStringLiteral("project_id"));
    const QUrlQuery query = request.query();
    if (query.queryItemValue(QStringLiteral("acquire")) == QLatin1String("true")) {
        // The body may name the user as a JSON string, such as "ann" in quotes; when it gives
        // none, the user of the credentials takes the lock.
        QString user = jsonToVariant(request.body).toString();
        if (user.isEmpty())
            user = projectStoreUser(request);
        // Asking again as the present holder succeeds; only another user's lock is refused.
        if (!holder.isEmpty() && holder != user)
            return projectStoreError(409, "the sequence is locked by another user");
        setProjectStoreSequenceOwner(state, id, user);
        state.post(QStringLiteral("sequence:lock"),
                   {{QStringLiteral("sequence_id"), id},
                    {QStringLiteral("project_id"), projectId},
                    {QStringLiteral("owner_name"), user}});
        return projectStoreJson(true);
    }
    if (query.queryItemValue(QStringLiteral("release")) == QLatin1String("true")) {
        // The empty name clears the holder in the sequence and in its project entries.
        setProjectStoreSequenceOwner(state, id, QString());
        state.post(QStringLiteral("sequence:release"),
                   {{QStringLiteral("sequence_id"), id}, {QStringLiteral("project_id"), projectId}});
        return projectStoreJson(true);
    }
    return projectStoreError(400, "unknown sequence request");
}

// A sequence's entries as the server keeps them, in the sequence_entries table, in sequence order.
QVariantList projectStoreSequenceEntries(const StandInProjectStore::State& state, int sequenceId)
{
    // The map sorts by "sequence_index": entries with indexes 2, 0 and 1 come out as 0, 1, 2. One
    // without an index reads as -1 and comes first.
    QMultiMap<int, QVariantMap> ordered;
    for (const QVariantMap& entry : state.tables.value(QStringLiteral("sequence_entries")).rows)
        if (projectStoreRowId(entry, QStringLiteral("sequence_id")) == sequenceId)
            ordered.insert(projectStoreRowId(entry, QStringLiteral("sequence_index")), entry);
    QVariantList entries;
    for (const QVariantMap& entry : qAsConst(ordered))
        entries.append(entry);
    return entries;
}

// Every sequence is an asset of the library, as every clip is; the stand-in numbers a sequence's asset
// far past the clips' assets, so that the two never share an id.
constexpr int projectStoreSequenceAssetBase = 7000000;
// AssetData::TypeSequence.
constexpr int projectStoreSequenceAssetType = 10;

// A sequence's record with its entries and its asset part (its id, type and thumbnail), as a read of it
// answers.
QVariantMap projectStoreSequenceRecord(const StandInProjectStore::State& state, int sequenceId)
{
    // Works on a copy, so the entries and asset fields put in here do not reach the stored record.
    QVariantMap row = state.tables.value(QStringLiteral("sequences")).rows.value(sequenceId);
    // Taken from the entries' table at each read, replacing the list the record itself may hold.
    row.insert(QStringLiteral("entries"), projectStoreSequenceEntries(state, sequenceId));
    QVariantMap asset = row.value(QStringLiteral("asset")).toMap();
    // Sequence 3 becomes asset 7000003.
    asset.insert(QStringLiteral("asset_id"), projectStoreSequenceAssetBase + sequenceId);
    asset.insert(QStringLiteral("asset_type"), projectStoreSequenceAssetType);
    // The key is present even without a picture, as an empty string, so a client can read it in
    // either case.
    if (!asset.contains(QStringLiteral("thumbnail")))
        asset.insert(QStringLiteral("thumbnail"), QString());
    row.insert(QStringLiteral("asset"), asset);
    return row;
}

// The longest name the server's tables keep (their name columns are VARCHAR(255)).
constexpr int projectStoreNameLimit = 255;

// A change of a sequence's own record (PUT without a lock request): the fields the client marked. Its
// entries are records of their own table and its ids are the server's; only the holder of its lock
// changes it.
StandInReply updateProjectStoreSequence(StandInProjectStore::State& state, const StandInRequest& request)
{
    // The checks of the body, the id, the holder and the name all come before the first change to
    // the row, so a refused request leaves the record as it was.
    bool ok = false;
    const QVariantMap body = projectStoreBody(request, &ok);
    if (!ok)
        return projectStoreError(400, "malformed body");
    const int id = projectStorePathId(request);
    auto& sequences = state.tables[QStringLiteral("sequences")].rows;
    if (!sequences.contains(id))
        return projectStoreError(404, "not found");
    QVariantMap& row = sequences[id];
    const QString holder = row.value(QStringLiteral("owner_name")).toString();
    // A journal's replay carries the user's name without the credentials.
    QString user = projectStoreUser(request);
    if (user.isEmpty())
        user = QString::fromUtf8(request.header("X-Quarn-User"));
    // A sequence that nobody holds is refused as well: a client has to acquire the lock before it
    // may change the record.
    if (holder.isEmpty() || holder != user)
        return projectStoreError(409, "the sequence is not locked by you");
    if (body.contains(QStringLiteral("name"))) {
        const QString name = body.value(QStringLiteral("name")).toString();
        // Trimmed only for this test; the name is stored with the spaces it came with.
        if (name.trimmed().isEmpty())
            return projectStoreError(400, "a sequence needs a name");
        // Counts QString's UTF-16 units: 255 pass, 256 are refused.
        if (name.size() > projectStoreNameLimit)
            return projectStoreError(400, "the name is longer than 255 characters");
    }
    // Of the asset part the client changes the thumbnail (the picture's name, uploaded before).
    const QVariantMap asset = body.value(QStringLiteral("asset")).toMap();
    if (asset.contains(QStringLiteral("thumbnail"))) {
        // Merged into the stored asset part, so its other fields survive; whatever else the client
        // sends under "asset" is ignored.
        QVariantMap kept = row.value(QStringLiteral("asset")).toMap();
        kept.insert(QStringLiteral("thumbnail"), asset.value(QStringLiteral("thumbnail")).toString());
        row.insert(QStringLiteral("asset"), kept);
    }
    for (auto value = body.cbegin(); value != body.cend(); ++value) {
        static const QStringList serverKeys{QStringLiteral("sequence_id"),  QStringLiteral("sequence_uuid"),
                                            QStringLiteral("entries"),      QStringLiteral("owner"),
                                            QStringLiteral("owner_id"),     QStringLiteral("owner_name"),
                                            QStringLiteral("created_date"), QStringLiteral("asset")};
        // Server-owned keys are passed over without an error, so a client may send a whole record
        // back and only its own fields take effect.
        if (!serverKeys.contains(value.key()))
            row.insert(value.key(), value.value());
    }
    return projectStoreJson(projectStoreSequenceRecord(state, id));
}

// Makes a sequence either as a copy, with "?source=<id>", or from the body. Both ways then share
// the numbering, the filing in the project and the reply; a copy also gets copies of the source's
// entries.
StandInReply createProjectStoreSequence(StandInProjectStore::State& state, const StandInRequest& request)
{
    StandInProjectStore::State::Table& sequences = state.tables[QStringLiteral("sequences")];
    const QString source = request.query().queryItemValue(QStringLiteral("source"));
    QVariantMap row;
    int folderId = -1;
    QString owner;
    if (!source.isEmpty()) {
        const int sourceId = projectStoreId(source.toUtf8());
        if (!sequences.rows.contains(sourceId))
            return projectStoreError(404, "not found");
        // The copy starts with all columns of its source. The lock is taken off, so the copy is
        // free even while somebody holds the original.
        row = sequences.rows.value(sourceId);
        row.remove(QStringLiteral("owner_name"));
        row.insert(QStringLiteral("owner_id"), -1);
        // "Demo cut" becomes "Demo cut copy".
        row.insert(QStringLiteral("name"),
                   QString(row.value(QStringLiteral("name")).toString() + QStringLiteral(" copy")));
        // The copy is filed in the folder where its source is. If several entries file the source,
        // the one with the highest id decides; with none it stays at -1, the top of the project.
        for (const QVariantMap& entry : qAsConst(state.tables[QStringLiteral("project_entries")].rows))
            if (projectStoreRowId(entry, QStringLiteral("sequence_id")) == sourceId)
                folderId = projectStoreRowId(entry, QStringLiteral("parent_folder_id"));
    } else {
        bool ok = false;
        row = projectStoreBody(request, &ok);
        if (!ok)
            return projectStoreError(400, "malformed body");
        // The folder says where to file the sequence and is no column of it, so it is read and
        // then removed from the row.
        folderId = projectStoreRowId(row, QStringLiteral("project_folder_id"));
        row.remove(QStringLiteral("project_folder_id"));
        // The maker holds the lock of the sequence it made.
        owner = projectStoreUser(request);
        setProjectStoreOwner(state, row, owner);
    }
    // Entries are rows of their own table: a new sequence's come by their own requests, a copy's are copied.
    row.remove(QStringLiteral("entries"));
    // Numbered only after the checks, so a refused request uses up no id.
    const int id = sequences.nextId++;
    // For a copy these lines replace the id, uuid and date that came over from the source.
    row.insert(sequences.idKey, id);
    row.insert(sequences.uuidKey, QUuid::createUuid().toString(QUuid::WithoutBraces));
    row.insert(QStringLiteral("created_date"),
               QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
    sequences.rows.insert(id, row);
    if (!source.isEmpty()) {
        StandInProjectStore::State::Table& entries = state.tables[QStringLiteral("sequence_entries")];
        // The loop runs over a separate list built before it starts, so adding rows to the
        // entries' table meanwhile does not disturb it.
        for (const QVariant& value : projectStoreSequenceEntries(state, projectStoreId(source.toUtf8()))) {
            QVariantMap entry = value.toMap();
            const int entryId = entries.nextId++;
            entry.insert(entries.idKey, entryId);
            entry.insert(entries.uuidKey, QUuid::createUuid().toString(QUuid::WithoutBraces));
            // The "sequence_index" is left as it was, so the copy keeps the order of its source.
            entry.insert(QStringLiteral("sequence_id"), id);
            entries.rows.insert(entryId, entry);
        }
    }
    // Needs the row with its new id, since the project entry names the sequence by it. For a copy
    // the owner is empty, and the entry is marked as free.
    fileProjectStoreSequence(state, row, folderId, owner);
    return projectStoreJson(projectStoreSequenceRecord(state, id));
}

// A change of a stored sequence's entry, as the client sends it (PUT, only the changed fields) or its
// removal (DELETE): applied to the entry in the lists of the sequences that hold it, so that the
// sequence reads back as changed. The list keeps the order of "sequence_index". The demo sequences
// share their entries' ids: a change that names its sequence reaches only that one.
StandInReply changeProjectStoreSequenceEntry(StandInProjectStore::State& state, const StandInRequest& request,
                                             bool remove)
{
    const int id = projectStorePathId(request);
    // A removal needs no body, so it starts out as valid; a change becomes valid only when its
    // body parses.
    bool ok = remove;
    const QVariantMap changes = remove ? QVariantMap() : projectStoreBody(request, &ok);
    if (id <= 0 || !ok)
        return projectStoreError(400, "malformed request");
    // A removal has no fields and so reads -1 here: it reaches each sequence that lists the entry.
    const int sequenceId = projectStoreRowId(changes, QStringLiteral("sequence_id"));
    const QString idKey = QStringLiteral("sequence_entry_id");
    const QString indexKey = QStringLiteral("sequence_index");
    bool found = false;
    auto& sequences = state.tables[QStringLiteral("sequences")].rows;
    for (auto sequence = sequences.begin(); sequence != sequences.end(); ++sequence) {
        if (sequenceId > 0 && sequence.key() != sequenceId)
            continue;
        QList<QVariantMap> entries;
        bool held = false;
        for (const QVariant& value : sequence->value(QStringLiteral("entries")).toList()) {
            QVariantMap entry = value.toMap();
            if (projectStoreRowId(entry, idKey) == id) {
                held = true;
                // Skipping the append is what removes the entry, as the list is built anew from
                // what remains.
                if (remove)
                    continue;
                for (auto change = changes.cbegin(); change != changes.cend(); ++change)
                    entry.insert(change.key(), change.value());
            }
            entries.append(entry);
        }
        if (!held)
            continue;
        found = true;
        // A changed "sequence_index" can move the entry, so the list is sorted again. The stable
        // sort keeps entries of equal index in their former order; a missing index counts as -1
        // and goes first.
        std::stable_sort(entries.begin(), entries.end(), [&](const QVariantMap& a, const QVariantMap& b) {
            return a.value(indexKey, -1).toInt() < b.value(indexKey, -1).toInt();
        });
        QVariantList stored;
        for (const QVariantMap& entry : qAsConst(entries))
            stored.append(entry);
        sequence->insert(QStringLiteral("entries"), stored);
    }
    // Reads of a sequence take its entries from this table, so the change has to reach it as well
    // as the lists above.
    auto& made = state.tables[QStringLiteral("sequence_entries")].rows;
    if (made.contains(id)) {
        found = true;
        if (remove)
            made.remove(id);
        else
            for (auto change = changes.cbegin(); change != changes.cend(); ++change)
                made[id].insert(change.key(), change.value());
    }
    // One match, in a list or in the table, is enough for success.
    return found ? projectStoreJson(true) : projectStoreError(404, "not found");
}

// The routes of the project tree: projects, their contents, changes and removals of folders, entries,
// project clips and shared resources, and the sequences' locks, copies and entries. Each change is
// announced as the server announces it.
void installProjectTreeRoutes(StandInService& routes, const ProjectStoreWeak& weak)
{
    using State = StandInProjectStore::State;
    // Wraps a handler's body: it gets the state, already locked, or the request is answered with
    // 503 once the store is gone. The body must not lock again. `state` is declared before the
    // locker, so the mutex is released before the state can be freed.
    const auto locked = [weak](auto body) {
        return [weak, body](const StandInRequest& request) -> StandInReply {
            const auto state = weak.lock();
            if (!state)
                return projectStoreError(503, "gone");
            QMutexLocker locker(&state->lock);
            return body(*state, request);
        };
    };
    routes.route("GET", QStringLiteral("/projects")).handle(locked([](State& state, const StandInRequest& request) {
        const QUrlQuery query = request.query();
        // Decoded in full, so a user sent as "a%20b" is compared as "a b".
        const QString user = query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
        QStringList names;
        QVariantList projects;
        for (const QVariantMap& row : qAsConst(state.tables[QStringLiteral("projects")].rows)) {
            Quarn::ProjectData project;
            project.fromJSON(row);
            // Without a user in the query nothing is filtered and the list holds every project.
            if (!user.isEmpty() && !project.isVisibleTo(user))
                continue;
            names.append(project.name());
            projects.append(row);
        }
        // Names come in the same order as the records would, by project id.
        if (query.queryItemValue(QStringLiteral("names")) == QLatin1String("true"))
            return projectStoreJson(names);
        return projectStoreJson(projects);
    }));
    // Takes over from the plain read route of the table, adding "?contents=true" to list what a
    // project or one of its folders holds.
    routes.routePrefix("GET", QStringLiteral("/projects/"))
        .handle(locked([](State& state, const StandInRequest& request) {
            const int id = projectStorePathId(request);
            const auto& rows = state.tables[QStringLiteral("projects")].rows;
            if (!rows.contains(id))
                return projectStoreError(404, "not found");
            const QUrlQuery query = request.query();
            if (query.queryItemValue(QStringLiteral("contents")) != QLatin1String("true"))
                return projectStoreJson(rows.value(id));
            bool ok = false;
            // A missing, malformed or non-positive folder id asks for the top level, -1.
            const int folderId = query.queryItemValue(QStringLiteral("folder_id")).toInt(&ok);
            return projectStoreJson(projectStoreContents(state, id, ok && folderId > 0 ? folderId : -1));
        }));
    for (const QString& table :
         {QStringLiteral("projects"), QStringLiteral("project_folders"), QStringLiteral("project_entries"),
          QStringLiteral("project_clips"), QStringLiteral("shared_resources"), QStringLiteral("sequence_entries")}) {
        const QString prefix = QLatin1Char('/') + table + QLatin1Char('/');
        // The table's name is captured by value, since the handler runs long after the loop
        // variable is gone.
        routes.routePrefix("PUT", prefix).handle(locked([table](State& state, const StandInRequest& request) {
            return changeProjectStoreRow(state, table, request);
        }));
        routes.routePrefix("DELETE", prefix).handle(locked([table](State& state, const StandInRequest& request) {
            return removeProjectStoreRow(state, table, request);
        }));
    }
    // Registered after the loop's route for the same prefix, so this one answers: an entry also
    // has to change in the lists of its sequences, which the general function does not touch.
    routes.routePrefix("PUT", QStringLiteral("/sequence_entries/"))
        .handle(locked([](State& state, const StandInRequest& request) {
            return changeProjectStoreSequenceEntry(state, request, false);
        }));
    // Has to follow the loop for the same reason as the PUT route above.
    routes.routePrefix("DELETE", QStringLiteral("/sequence_entries/"))
        .handle(locked([](State& state, const StandInRequest& request) {
            return changeProjectStoreSequenceEntry(state, request, true);
        }));
    // A sequence's record goes once its project entry has gone, as the client removes it.
    routes.routePrefix("DELETE", QStringLiteral("/sequences/"))
        .handle(locked([](State& state, const StandInRequest& request) {
            return removeProjectStoreRow(state, QStringLiteral("sequences"), request);
        }));
    // Takes the place of the table's plain POST route, which would neither copy a sequence nor
    // file it in its project.
    routes.route("POST", QStringLiteral("/sequences")).handle(locked(createProjectStoreSequence));
    routes.routePrefix("GET", QStringLiteral("/sequences/"))
        .handle(locked([](State& state, const StandInRequest& request) {
            QByteArray rest;
            // `rest` picks the answer: nothing for the record, "owner" for the lock holder,
            // "project_entries" for the entries that file the sequence.
            const int id = projectStorePathId(request, &rest);
            if (rest.isEmpty()) {
                return state.tables[QStringLiteral("sequences")].rows.contains(id)
                    ? projectStoreJson(projectStoreSequenceRecord(state, id))
                    : projectStoreError(404, "not found");
            }
            if (rest == "owner") {
                // An unknown id gives an empty row, so the answer is then a null name and -1, not
                // a 404.
                const QVariantMap row = state.tables[QStringLiteral("sequences")].rows.value(id);
                return projectStoreJson(
                    QVariantMap{{QStringLiteral("owner_name"), row.value(QStringLiteral("owner_name"))},
                                {QStringLiteral("owner_id"), row.value(QStringLiteral("owner_id"), -1)}});
            }
            if (rest != "project_entries")
                return projectStoreError(404, "not found");
            QVariantList entries;
            // A sequence may be filed in several places, so this is a list; it is empty when
            // nothing files it.
            for (const QVariantMap& entry : qAsConst(state.tables[QStringLiteral("project_entries")].rows))
                if (projectStoreRowId(entry, QStringLiteral("sequence_id")) == id)
                    entries.append(entry);
            return projectStoreJson(entries);
        }));
    routes.routePrefix("PUT", QStringLiteral("/sequences/"))
        .handle(locked([](State& state, const StandInRequest& request) {
            QByteArray rest;
            const int id = projectStorePathId(request, &rest);
            // The query tells the two requests on the same path apart: without one it is a change
            // of the record, with one it is about the lock.
            if (rest.isEmpty() && request.query().isEmpty())
                return updateProjectStoreSequence(state, request);
            if (rest.isEmpty())
                return lockProjectStoreSequence(state, request);
            if (rest != "aaf")
                return projectStoreError(404, "not found");
            State::Table& sequences = state.tables[QStringLiteral("sequences")];
            if (!sequences.rows.contains(id))
                return projectStoreError(404, "not found");
            // The name comes from the id, "sequence_5.aaf" for 5, so a new upload replaces the
            // file of the former one.
            const QString name = QStringLiteral("sequence_%1.aaf").arg(id);
            if (!state.keepSequenceAaf(id, name, request.body))
                return projectStoreError(500, "cannot write the file");
            // Set only once the bytes have been kept, so that the record does not name a file that
            // could not be written.
            sequences.rows[id].insert(QStringLiteral("aaf"), name);
            return projectStoreJson(QVariantMap{{QStringLiteral("sequence_id"), id}});
        }));
}

} // namespace

// Returns the same map at each call, so iterators from two calls belong together, as the loop in
// the constructor needs.
const QMap<QString, int>& StandInProjectStore::projectStoreUserIds()
{
    // The rows of admin.users in testing/sql/43-quarn-bins-projects.sql, so that the owners this store
    // gives carry the ids the client looks up.
    static const QMap<QString, int> ids{{QStringLiteral("demo"), 1},
                                        {QStringLiteral("ann"), 61001},
                                        {QStringLiteral("bob"), 61002},
                                        {QStringLiteral("root"), 61003}};
    return ids;
}

// Sets up the tables and registers the routes on the given service. The demo content is added by
// separate calls.
StandInProjectStore::StandInProjectStore(StandInMetadataService& service)
    : m_state(std::make_shared<State>())
{
    // Each table with the stem of its id columns. The stem is written out because it does not
    // follow from dropping an "s": "project_entries" has "project_entry".
    const QList<QPair<QString, QString>> tables{
        {QStringLiteral("project_folders"), QStringLiteral("project_folder")},
        {QStringLiteral("sequences"), QStringLiteral("sequence")},
        {QStringLiteral("sequence_entries"), QStringLiteral("sequence_entry")},
        {QStringLiteral("project_clips"), QStringLiteral("project_clip")},
        {QStringLiteral("project_entries"), QStringLiteral("project_entry")},
        {QStringLiteral("projects"), QStringLiteral("project")},
        {QStringLiteral("shared_resources"), QStringLiteral("shared_resource")}};
    StandInService& routes = service.service();
    // The routes belong to the service, which can outlive this store. A weak pointer lets a late
    // request be answered with an error and does not keep the data alive.
    const ProjectStoreWeak weak = m_state;
    for (const auto& table : tables) {
        // Gives "projects" the columns "project_id" and "project_uuid", no rows, and 1 as the
        // first id.
        m_state->tables.insert(
            table.first,
            State::Table{table.second + QStringLiteral("_id"), table.second + QStringLiteral("_uuid"), {}, 1});
        installProjectStoreTable(routes, weak, table.first, table.first == QLatin1String("sequences"));
    }

    // The reply waits a little so that the progress reaches its listeners first.
    routes.route("GET", QStringLiteral("/aaf/")).delay(300).handle([weak](const StandInRequest& request) {
        const auto state = weak.lock();
        if (!state)
            return projectStoreError(503, "gone");
        // The request's body is the AAF file itself. Its digest is the key, so a file has to match
        // the registered bytes exactly.
        const QByteArray digest = QCryptographicHash::hash(request.body, QCryptographicHash::Sha256);
        QPair<QByteArray, QStringList> result;
        // Copied under the lock and used after it: the progress messages are posted unlocked, so
        // requests on other threads can go on meanwhile.
        QPointer<SystemMessageHandler> poster;
        {
            QMutexLocker locker(&state->lock);
            if (!state->parseResults.contains(digest))
                return projectStoreError(400, "not an AAF file");
            result = state->parseResults.value(digest);
            poster = state->poster;
        }
        // Posted in the order they were registered and before the reply is returned.
        if (poster) {
            for (const QString& progress : qAsConst(result.second))
                poster->postMessage(SystemMessage(QStringLiteral("aaf:import"), progress));
        }
        return StandInReply{200, result.first, "application/json"};
    });

    // Has to come after the loop above: the newest route wins, and these replace some of the
    // tables' plain ones.
    installProjectTreeRoutes(routes, weak);
    for (auto user = projectStoreUserIds().cbegin(); user != projectStoreUserIds().cend(); ++user)
        m_state->userIds.insert(user.key(), user.value());
}

StandInProjectStore::~StandInProjectStore() = default;

// Applies to later uploads; AAF bytes kept before are not written out afterwards.
void StandInProjectStore::setFilesFolder(const QString& folder)
{
    QMutexLocker locker(&m_state->lock);
    m_state->filesFolder = folder;
}

// The handler is not owned, and null switches the messages off.
void StandInProjectStore::setPoster(SystemMessageHandler* poster)
{
    QMutexLocker locker(&m_state->lock);
    m_state->poster = poster;
}

// Prepares the answer to GET "/aaf/" for exactly these bytes; registering the same bytes again
// replaces the reply.
void StandInProjectStore::addParseResult(const QByteArray& aafBytes, const QByteArray& replyJson,
                                         const QStringList& progress)
{
    QMutexLocker locker(&m_state->lock);
    m_state->parseResults.insert(QCryptographicHash::hash(aafBytes, QCryptographicHash::Sha256),
                                 qMakePair(replyJson, progress));
}

// Writes a small file and registers the parse result for its bytes, so that importing it needs no
// further set-up. Returns the file's path, or an empty string if it cannot be written.
QString StandInProjectStore::installDemo(const QString& folder)
{
    const QString path = folder + QStringLiteral("/demo-import.aaf");
    const QByteArray bytes("Demo AAF file of the stand-in cluster: its parse result names the demo clips.\n");
    QFile file(path);
    // A failure returns before any parse result is registered.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    QVariantList mobs;
    QVariantList components;
    const QStringList names{QStringLiteral("demo-clip-01"), QStringLiteral("demo-clip-02"),
                            QStringLiteral("demo-clip-03"), QStringLiteral("demo-clip-lost")};
    for (int i = 0; i < names.size(); ++i) {
        // Counted from 1, "demo-file-mob-1" to "demo-file-mob-4". The components below name their
        // clip by this id, so both have to use the same text.
        const QString mobId = QStringLiteral("demo-file-mob-%1").arg(i + 1);
        mobs.append(
            QVariantMap{{QStringLiteral("mobid"), mobId},
                        {QStringLiteral("sourcemobid"), QStringLiteral("demo-source-mob-%1").arg(i + 1)},
                        {QStringLiteral("name"), QString(names.at(i) + QStringLiteral(".mov"))},
                        {QStringLiteral("metadata"), QVariantMap{{QStringLiteral("Scene"), QString::number(i + 1)}}},
                        {QStringLiteral("tracks"),
                         QVariantList{QVariantMap{{QStringLiteral("locators"),
                                                   QVariantList{QStringLiteral("/media/%1.mov").arg(names.at(i))}}}}}});
        // The starts are 0, 25, 50 and 75, each with a length of 50.
        components.append(QVariantMap{{QStringLiteral("clip"), mobId},
                                      {QStringLiteral("starttime"), 25 * i},
                                      {QStringLiteral("length"), 50},
                                      {QStringLiteral("name"), names.at(i)}});
    }
    // The markers and the sequence both stand under the key "demo", which ties them together.
    const QVariantMap reply{
        {QStringLiteral("editrate"), QStringLiteral("25/1")},
        {QStringLiteral("clips"), mobs},
        {QStringLiteral("markers"),
         QVariantMap{{QStringLiteral("demo"),
                      QVariantList{QVariantMap{{QStringLiteral("position"), 60},
                                               {QStringLiteral("name"), QStringLiteral("Demo marker")},
                                               {QStringLiteral("color"), QStringLiteral("red")}}}}}},
        {QStringLiteral("sequences"),
         QVariantMap{{QStringLiteral("demo"),
                      QVariantMap{{QStringLiteral("name"), QStringLiteral("Demo AAF Sequence")},
                                  {QStringLiteral("sequencecomponents"),
                                   QVariantList{QVariantMap{{QStringLiteral("clips"), components}}}}}}}}};
    // Uses the same `bytes` that were written: if the two differed, the digest would not match and
    // the import would be refused.
    addParseResult(bytes, StandInMetadataService::encode(reply, StandInMetadataService::Body::Json));
    return path;
}

// Copies of the records in the order of their ids; a table that does not exist gives an empty
// list.
QList<QVariantMap> StandInProjectStore::records(const QString& table) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->tables.value(table).rows.values();
}

// The match is exact, and among sequences of the same name the one with the lowest id is found; -1
// when there is none.
int StandInProjectStore::sequenceId(const QString& name) const
{
    QMutexLocker locker(&m_state->lock);
    for (const QVariantMap& row : m_state->tables.value(QStringLiteral("sequences")).rows)
        if (row.value(QStringLiteral("name")).toString() == name)
            return projectStoreRowId(row, QStringLiteral("sequence_id"));
    return -1;
}

// In the order of "sequence_index", which need not be that of the ids.
QList<int> StandInProjectStore::sequenceEntryIds(int sequenceId) const
{
    QMutexLocker locker(&m_state->lock);
    QList<int> ids;
    for (const QVariant& entry : projectStoreSequenceEntries(*m_state, sequenceId))
        ids.append(projectStoreRowId(entry.toMap(), QStringLiteral("sequence_entry_id")));
    return ids;
}

// Empty for a sequence without an uploaded AAF file.
QByteArray StandInProjectStore::sequenceAaf(int sequenceId) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->sequenceAaf.value(sequenceId);
}

// Removes the project entries of these clips together with the project clips they refer to.
// Entries inside sequences stay, and no messages are posted.
void StandInProjectStore::forgetClips(const QSet<int>& clipIds)
{
    if (clipIds.isEmpty())
        return;
    QMutexLocker locker(&m_state->lock);
    auto& entries = m_state->tables[QStringLiteral("project_entries")].rows;
    auto& projectClips = m_state->tables[QStringLiteral("project_clips")].rows;
    for (auto entry = entries.begin(); entry != entries.end();) {
        const QVariant clip = entry->value(QStringLiteral("clip_id"));
        // The validity test matters for entries without a clip, such as folders' sequences or
        // files: their missing value would read as 0 and could match a 0 in the set.
        if (clip.isValid() && clipIds.contains(clip.toInt())) {
            // Has to come before the erase, which destroys the entry being read. An entry without
            // a project clip gives -1, and nothing is removed.
            projectClips.remove(projectStoreRowId(*entry, QStringLiteral("project_clip_id")));
            entry = entries.erase(entry);
        } else {
            ++entry;
        }
    }
}

// Builds the project from the top down, since each record needs the ids of those above it. It
// works through addRecord(), which takes the lock itself and posts no messages, so it must not be
// called with the lock held.
int StandInProjectStore::installDemoProject(const QList<Quarn::ClipData>& clips, int logEntryId, int fileId)
{
    const int project
        = addRecord(QStringLiteral("projects"),
                    {{QStringLiteral("name"), QStringLiteral("Demo Project")},
                     {QStringLiteral("owner_name"), QStringLiteral("demo")},
                     {QStringLiteral("is_public"), true},
                     {QStringLiteral("description"), QStringLiteral("The stand-in cluster's demo project")}});
    const auto folder = [&](const QString& name) {
        return addRecord(QStringLiteral("project_folders"),
                         {{QStringLiteral("name"), name},
                          {QStringLiteral("project_id"), project},
                          {QStringLiteral("parent_folder_id"), -1}});
    };
    const int rushes = folder(QStringLiteral("Rushes"));
    const int edits = folder(QStringLiteral("Edits"));
    // Adds one project entry: the project and parent come first, then the caller's fields, which
    // would replace them if they had the same name. Parent -1 is the top of the project.
    const auto entry = [&](int parent, const QVariantMap& fields) {
        QVariantMap row{{QStringLiteral("project_id"), project}, {QStringLiteral("parent_folder_id"), parent}};
        for (auto field = fields.cbegin(); field != fields.cend(); ++field)
            row.insert(field.key(), field.value());
        return addRecord(QStringLiteral("project_entries"), row);
    };
    QList<Quarn::SequenceEntryData> sequenceEntries;
    for (const Quarn::ClipData& clip : clips) {
        const Media::TimecodePeriod period = clip.timecodePeriod();
        const QString name = clip.metadata().clipName();
        const int projectClip = addRecord(
            QStringLiteral("project_clips"),
            Quarn::ProjectClipEntryData(clip.clipID(), period.start(), period.end(), name, QString(), QString())
                .toJSON()
                .toMap());
        // The entry refers to both the project clip and the clip itself; forgetClips() relies on
        // the two columns to remove the pair.
        entry(rushes, {{QStringLiteral("project_clip_id"), projectClip}, {QStringLiteral("clip_id"), clip.clipID()}});
        // Only the first three clips go into the demo sequences; with fewer clips the sequences
        // are shorter.
        if (sequenceEntries.size() < 3)
            sequenceEntries.append(
                Quarn::SequenceEntryData(clip.clipID(), period.start(), period.end(), name, QString(), QString()));
    }
    // Each sequence owns its entries: rows of the entry table that name it, numbered in its order.
    const auto sequence = [&](const QString& name, const QString& owner) {
        QVariantMap row{{QStringLiteral("name"), name}, {QStringLiteral("project_id"), project}};
        // Held only for setProjectStoreOwner(), which reads the users' ids. It has to be released
        // before addRecord(), which locks the same non-recursive mutex.
        QMutexLocker locker(&m_state->lock);
        setProjectStoreOwner(*m_state, row, owner);
        locker.unlock();
        const int id = addRecord(QStringLiteral("sequences"), row);
        for (int index = 0; index < sequenceEntries.size(); ++index) {
            Quarn::SequenceEntryData part = sequenceEntries.at(index);
            // The parts are shared by the three sequences, so each copy is given its own sequence
            // id and its place, counted from 0.
            part.setSequence(id, index);
            QVariantMap entryRow = part.toJSON().toMap();
            // The id and the uuid are taken out so that addRecord() makes new ones. It keeps a
            // uuid it is given, and the sequences would otherwise share theirs.
            entryRow.remove(QStringLiteral("sequence_entry_id"));
            entryRow.remove(QStringLiteral("sequence_entry_uuid"));
            addRecord(QStringLiteral("sequence_entries"), entryRow);
        }
        QVariantMap filed{{QStringLiteral("sequence_id"), id}};
        // The project entry needs the same owner columns as the sequence, so the lock is taken
        // once more for the lookup and released before `entry` adds the record.
        locker.relock();
        setProjectStoreOwner(*m_state, filed, owner);
        locker.unlock();
        entry(edits, filed);
        return id;
    };
    // Three states of the lock: free, held by "demo" and held by "bob".
    sequence(QStringLiteral("Demo cut"), QString());
    sequence(QStringLiteral("Demo cut (mine)"), QStringLiteral("demo"));
    sequence(QStringLiteral("Demo cut (bob)"), QStringLiteral("bob"));
    // An id of 0 or below means there is no such record, and its entry is left out.
    if (logEntryId > 0)
        entry(-1, {{QStringLiteral("log_entry_id"), logEntryId}});
    if (fileId > 0)
        entry(-1, {{QStringLiteral("file_id"), fileId}});
    return project;
}

// Stores a record from the test's side. The id is always a new one, even if the record brings its
// own, while a given uuid is kept. Unlike a POST it sets no creation date and posts no message.
int StandInProjectStore::addRecord(const QString& table, QVariantMap record)
{
    QMutexLocker locker(&m_state->lock);
    State::Table& rows = m_state->tables[table];
    const int id = rows.nextId++;
    record.insert(rows.idKey, id);
    if (!record.contains(rows.uuidKey))
        record.insert(rows.uuidKey, QUuid::createUuid().toString(QUuid::WithoutBraces));
    rows.rows.insert(id, record);
    return id;
}

} // namespace Testing
