/*
 * Replays a fixed sequence of SQL statements that creates one clip and reads it back, straight
 * through libmariadb, and measures its time and statement count. The constructor opens the
 * connection and looks up two ids; ClientRun::run then calls roundTrip once per clip, which sends
 * its statements in order through Client::run. Values travel as Param records, and results come
 * back as rows of strings in which NULL has become an empty string. Transactions, insert ids and
 * the statement counter belong to the session, so everything has to stay on one connection. A
 * failed step ends its clip, not the run.
 */
#include "ClientRun.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QUuid>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mysql.h>
#include <vector>

namespace {

// One bound value.
struct Param
{
    // The kind decides which member counts: number for Int, time for Time, and text for both Text
    // and Blob, which differ only in the type announced to the server. A default Param is a NULL.
    enum Kind { Null, Int, Text, Blob, Time } kind = Null;
    long long number = 0;
    std::string text;
    MYSQL_TIME time{};
};

Param null()
{
    return Param();
}

Param integer(long long value)
{
    Param p;
    p.kind = Param::Int;
    p.number = value;
    return p;
}

// Pass Text or Blob as the kind; under another kind the binding code in Client::run would not look
// at the string.
Param text(std::string value, Param::Kind kind = Param::Text)
{
    Param p;
    p.kind = kind;
    p.text = std::move(value);
    return p;
}

// The date and time fields are copied without conversion, so the value must already be in UTC.
// Milliseconds are dropped, as the fraction in the zeroed MYSQL_TIME is left alone.
Param time(const QDateTime& utc)
{
    Param p;
    p.kind = Param::Time;
    p.time.year = unsigned(utc.date().year());
    p.time.month = unsigned(utc.date().month());
    p.time.day = unsigned(utc.date().day());
    p.time.hour = unsigned(utc.time().hour());
    p.time.minute = unsigned(utc.time().minute());
    p.time.second = unsigned(utc.time().second());
    p.time.time_type = MYSQL_TIMESTAMP_DATETIME;
    return p;
}

using Row = std::vector<std::string>;

} // namespace

// A connection that runs each statement as the layer does: prepared, bound, executed, its rows stored and
// fetched, then closed.
class ClientRun::Client
{
public:
    Client(const ServerAddress& server, bool likeQtDriver)
        : m_likeQtDriver(likeQtDriver)
    {
        m_mysql = mysql_init(nullptr);
        if (likeQtDriver) {
            // Options take effect at the connect, so this has to come before mysql_real_connect.
            const my_bool reconnect = 1;
            mysql_options(m_mysql, MYSQL_OPT_RECONNECT, &reconnect);
        }
        // No default schema is given (the null after the password), so statements have to qualify
        // their tables, as in corvanel.files.
        if (!mysql_real_connect(m_mysql, server.host.c_str(), server.user.c_str(), server.password.c_str(), nullptr,
                                server.port, nullptr, 0)) {
            std::fprintf(stderr, "libmariadb: %s\n", mysql_error(m_mysql));
            // The handle is closed and cleared here, so that isOpen() reports the failure and the
            // destructor does not close it a second time.
            mysql_close(m_mysql);
            m_mysql = nullptr;
        }
    }
    ~Client()
    {
        if (m_mysql)
            mysql_close(m_mysql);
    }
    bool isOpen() const { return m_mysql != nullptr; }

    // False on any failure; rows and insertId are filled when given. A statement without values runs as
    // text, as the layer runs it.
    bool run(const std::string& statement, std::vector<Param> params, std::vector<Row>* rows = nullptr,
             long long* insertId = nullptr)
    {
        // An empty list selects the text protocol. Moving a value from the statement text into a
        // parameter can therefore turn one round trip into several and change what is measured.
        if (params.empty())
            return runText(statement, rows, insertId);
        MYSQL_STMT* stmt = mysql_stmt_init(m_mysql);
        // Closes the statement on every return path. The fail() calls read the error text before
        // the guard goes out of scope, while the statement still exists.
        std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)> guard(stmt, &mysql_stmt_close);
        if (mysql_stmt_prepare(stmt, statement.data(), statement.size()) != 0)
            return fail(stmt, statement);
        // There must be as many values as placeholders, since libmariadb reads one bind per "?".
        // The binds point into params instead of copying it, so params must not be resized or
        // changed until the statement has executed; taking it by value keeps it alive that long.
        std::vector<MYSQL_BIND> binds(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            MYSQL_BIND& bind = binds[i];
            std::memset(&bind, 0, sizeof(bind));
            Param& p = params[i];
            switch (p.kind) {
            case Param::Null:
                bind.buffer_type = MYSQL_TYPE_NULL;
                break;
            case Param::Int:
                bind.buffer_type = MYSQL_TYPE_LONGLONG;
                bind.buffer = &p.number;
                break;
            case Param::Text:
            case Param::Blob:
                bind.buffer_type = p.kind == Param::Text ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
                bind.buffer = p.text.data();
                // The length is passed explicitly, so the string needs no terminator and may
                // contain zero bytes.
                bind.buffer_length = p.text.size();
                break;
            case Param::Time:
                bind.buffer_type = MYSQL_TYPE_DATETIME;
                bind.buffer = &p.time;
                break;
            }
        }
        if (!binds.empty() && mysql_stmt_bind_param(stmt, binds.data()) != 0)
            return fail(stmt, statement);
        // Qt's driver resets every prepared statement before it executes it: a round trip of its own.
        if (m_likeQtDriver && mysql_stmt_reset(stmt) != 0)
            return fail(stmt, statement);
        if (mysql_stmt_execute(stmt) != 0)
            return fail(stmt, statement);
        // For an ordinary insert this is the generated id. An UPDATE that sets a column through
        // LAST_INSERT_ID(expr) returns the value of expr here, which is how roundTrip learns the
        // new revision.
        if (insertId)
            *insertId = static_cast<long long>(mysql_stmt_insert_id(stmt));
        // No metadata after a successful execute means that the statement yields no result set, as
        // with INSERT or UPDATE, so there is nothing to fetch.
        MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
        if (!meta)
            return true;
        const unsigned columns = mysql_num_fields(meta);
        mysql_free_result(meta);
        std::vector<MYSQL_BIND> out(columns);
        // Columns are all fetched as strings, whatever their type in the table, so an id of 42
        // arrives as "42". A value has to fit into the 1024 bytes of its buffer.
        std::vector<std::vector<char>> buffers(columns, std::vector<char>(1024));
        std::vector<unsigned long> lengths(columns);
        std::vector<my_bool> nulls(columns);
        for (unsigned c = 0; c < columns; ++c) {
            std::memset(&out[c], 0, sizeof(MYSQL_BIND));
            out[c].buffer_type = MYSQL_TYPE_STRING;
            out[c].buffer = buffers[c].data();
            out[c].buffer_length = buffers[c].size();
            out[c].length = &lengths[c];
            out[c].is_null = &nulls[c];
        }
        // Storing the result brings all rows to the client, so the fetches below read from memory
        // and the connection is free for the next statement.
        if (mysql_stmt_bind_result(stmt, out.data()) != 0 || mysql_stmt_store_result(stmt) != 0)
            return fail(stmt, statement);
        while (mysql_stmt_fetch(stmt) == 0) {
            Row row;
            // The next fetch overwrites the same buffers, so the values are copied out now. The
            // length array gives the size, as the buffer need not end in a terminator.
            for (unsigned c = 0; c < columns; ++c)
                row.push_back(nulls[c] ? std::string() : std::string(buffers[c].data(), lengths[c]));
            // Rows are appended to what the caller passed, so a vector that is reused must be
            // cleared first. Without a vector the rows are still fetched and then dropped.
            if (rows)
                rows->push_back(std::move(row));
        }
        mysql_stmt_free_result(stmt);
        return true;
    }

    // The statements this session ran, less the one that reads the count.
    long long executedStatements()
    {
        std::vector<Row> rows;
        run("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'", {},
            &rows);
        // The reading includes the query that takes it, hence the 1 taken off. If the query
        // returns no row the result is 0.
        return rows.empty() ? 0 : std::stoll(rows.front().front()) - 1;
    }

private:
    bool runText(const std::string& statement, std::vector<Row>* rows, long long* insertId)
    {
        if (mysql_real_query(m_mysql, statement.data(), statement.size()) != 0) {
            std::fprintf(stderr, "libmariadb: %s in %s\n", mysql_error(m_mysql), statement.c_str());
            return false;
        }
        if (insertId)
            *insertId = static_cast<long long>(mysql_insert_id(m_mysql));
        MYSQL_RES* result = mysql_store_result(m_mysql);
        // A null result means either a statement without a result set or a failure to store one.
        // The field count tells them apart: it is 0 only when no columns were expected.
        if (!result)
            return mysql_field_count(m_mysql) == 0;
        const unsigned columns = mysql_num_fields(result);
        while (MYSQL_ROW fields = mysql_fetch_row(result)) {
            // The lengths belong to the row fetched last, so they have to be asked for anew after
            // each fetch.
            const unsigned long* lengths = mysql_fetch_lengths(result);
            Row row;
            for (unsigned c = 0; c < columns; ++c)
                row.push_back(fields[c] ? std::string(fields[c], lengths[c]) : std::string());
            if (rows)
                rows->push_back(std::move(row));
        }
        mysql_free_result(result);
        return true;
    }

    // Returns false in every case, so that a caller can report and leave in one statement.
    bool fail(MYSQL_STMT* stmt, const std::string& statement)
    {
        std::fprintf(stderr, "libmariadb: %s in %s\n", mysql_stmt_error(stmt), statement.c_str());
        return false;
    }

    // Null means not connected; run() and executedStatements() need an open connection.
    MYSQL* m_mysql = nullptr;
    bool m_likeQtDriver = false;
};

namespace {

// The form with braces has 38 characters and the one without has 36; roundTrip uses braces for the
// recording id alone.
std::string uuidText(bool braces)
{
    return QUuid::createUuid().toString(braces ? QUuid::WithBraces : QUuid::WithoutBraces).toStdString();
}

// Cuts the milliseconds off and does not round: 12:34:56.789 becomes 12:34:56.
QDateTime nowToTheSecond()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()), Qt::UTC);
}

// Gives -1 when there is no row or the first value is empty or NULL, so -1 can stand for "nothing
// found" beside real ids and a count of 0. Other text must start with a number, or std::stoll
// throws.
long long firstNumber(const std::vector<Row>& rows)
{
    return rows.empty() || rows.front().empty() || rows.front().front().empty() ? -1 : std::stoll(rows.front().front());
}

// Ids that ClientRun read once at construction; -1 marks a name that was not found.
struct Lookups
{
    long long videoCodec = -1;
    long long compression = -1;
};

// The statements the layer runs for one clip, in its order, with the same values; false at a failure.
bool roundTrip(ClientRun::Client& db, const Lookups& lookups, const std::string& name)
{
    // These values mirror fileFor and clipFor in LayerRun.cpp: modified is 1800 seconds later,
    // 09:30. Change both files together, or the two runs no longer write the same data.
    const QDateTime created(QDate(2023, 5, 1), QTime(9, 0), Qt::UTC);
    const std::string hash
        = QCryptographicHash::hash(QByteArray::fromStdString(name), QCryptographicHash::Md5).toHex().toStdString();
    std::vector<Row> rows;
    long long file = 0, asset = 0, clip = 0, meta = 0, chain = 0, group = 0, revision = 0;
    // Clears and refills the shared rows, so nothing read earlier from rows survives a call. A
    // failed statement gives -1, so the checks for "!= 0" below stop at a failure as well as at an
    // unexpected row.
    auto count = [&](const std::string& statement) {
        rows.clear();
        return db.run(statement, {}, &rows) ? firstNumber(rows) : -1;
    };

    // The file with its asset, then the clip, each in a transaction of its own, as the layer writes them.
    if (!db.run("BEGIN", {}))
        return false;
    if (!db.run("INSERT INTO corvanel.files (created, modified, owner, type, filesize, hash, asset_id, is_placeholder) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {time(created), time(created.addSecs(1800)), text("bench"), text("mov"), integer(734003200),
                 text(hash, Param::Blob), null(), integer(0)},
                nullptr, &file))
        return false;
    if (!db.run("INSERT INTO corvanel.assets (asset_type, comments, thumbnail, uuid, last_modified, revision, nle_id, "
                "version, version_creation_time, version_collection_uuid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {integer(1), text(""), text(""), text(uuidText(false)), time(nowToTheSecond()), integer(1), null(),
                 null(), null(), null()},
                nullptr, &asset))
        return false;
    // The ids as text, for the statements that carry them inside their SQL. Those without any
    // other value thus go out as plain text queries.
    const std::string a = std::to_string(asset);
    const std::string f = std::to_string(file);
    // The || chain runs strictly in order and stops at the first failure. It ends the file's
    // transaction halfway and begins the clip's. The revision was inserted as 1, so the IF yields
    // 1 + 1 = 2, which LAST_INSERT_ID hands to revision and the final check expects.
    if (count("SELECT COUNT(*) FROM quarn_custom.link_custom_asset_meta_data WHERE( asset_id='" + a + "')") != 0
        || !db.run("INSERT INTO quarn_custom.link_custom_asset_meta_data (asset_id ) VALUES( '" + a + "' )", {})
        || !db.run("UPDATE corvanel.files SET asset_id=? WHERE ( file_id=?)", {integer(asset), integer(file)})
        || count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE file_id='" + f
                 + "' AND image_id IS NULL AND clip_id IS NULL")
            != 0
        || !db.run("INSERT INTO corvanel.link_files_assets ( file_id, asset_id, clip_id, image_id ) VALUES( ?,?,?,? )",
                   {integer(file), integer(asset), null(), null()})
        || !db.run("COMMIT", {}) || !db.run("BEGIN", {})
        || !db.run("UPDATE corvanel.assets SET asset_type=?, comments=? WHERE ( asset_id='" + a + "')",
                   {integer(3), text("created by the benchmark")})
        || !db.run("UPDATE corvanel.assets SET last_modified=?, revision=LAST_INSERT_ID(IF(revision IS NULL OR "
                   "revision < 1, 1, revision + 1)) WHERE ( asset_id='"
                       + a + "')",
                   {time(nowToTheSecond())}, nullptr, &revision)
        || !db.run("INSERT INTO corvanel.clips ( asset_id ) VALUES( ? )", {integer(asset)}, nullptr, &clip))
        return false;
    const std::string c = std::to_string(clip);
    if (!db.run("INSERT INTO corvanel.video_essence (video_essence_id, file_id, clip_id, encoding_id, video_codec_id, "
                "video_fcc, width, height, video_frame_rate, video_track, aspect_ratio, timecode_start, timecode_end, "
                "datarate, gop_length, polarity, is_image_sequence) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?)",
                {null(), integer(file), integer(clip), integer(0), integer(lookups.videoCodec), text(""), integer(1920),
                 integer(1080), text("25/1"), integer(1), text("16:9"), text("10:00:00:00:25/1"),
                 text("10:01:00:00:25/1"), integer(147000), null(), text("default"), integer(0)}))
        return false;
    for (int channel = 1; channel <= 2; ++channel) {
        if (!db.run("INSERT INTO corvanel.audio_essence (audio_essence_id, file_id, clip_id, bit_depth, rate, "
                    "sample_count, track, channel, compression_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {null(), integer(file), integer(clip), integer(24), integer(48000), integer(2880000), integer(1),
                     integer(channel), integer(lookups.compression)}))
            return false;
    }
    // Parents come before what refers to them: the metadata row before the clip is pointed at it,
    // the chain and the group before their links, because the later statements need the ids
    // generated by the earlier ones.
    if (!db.run("INSERT INTO corvanel.clip_meta_data (clipname, captured, scene, take, timecode_in, timecode_out, "
                "clip_meta_data_uuid) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {text(name), null(), text("4"), text("2"), text("10:00:00:00:25/1"), text("--:--:--:--:--"),
                 text(uuidText(false))},
                nullptr, &meta)
        || !db.run("UPDATE corvanel.clips SET clip_meta_id = ? WHERE clip_id = ?", {integer(meta), integer(clip)})
        || !db.run("INSERT INTO corvanel.chains ( project, tape, recording_id ) VALUES( ?, ?, ? )",
                   {text("bench"), text(name), text(uuidText(true))}, nullptr, &chain)
        || !db.run("INSERT INTO corvanel.chunk_groups ( source, chunk_group_uuid ) VALUES( ?, ? )",
                   {text("camera A"), text(uuidText(false))}, nullptr, &group)
        || !db.run("INSERT INTO corvanel.link_chains_groups ( chain_id, chunk_group_id ) VALUES( '"
                       + std::to_string(chain) + "', '" + std::to_string(group) + "' )",
                   {})
        || !db.run("INSERT INTO corvanel.link_chunk_groups_files ( chunk_group_id, clip_id, chunk_index ) VALUES( '"
                       + std::to_string(group) + "', '" + c + "', '0' )",
                   {}))
        return false;
    // The results of these counts are ignored; they are run to keep the sequence and the number of
    // statements the same as the layer's.
    count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE clip_id='" + c + "'");
    count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE file_id='" + f
          + "' AND image_id IS NULL AND clip_id IS NULL");
    // Completes the link row that the first transaction inserted with a NULL clip_id; no second
    // row is added.
    if (!db.run("UPDATE corvanel.link_files_assets SET asset_id=?, clip_id = ? WHERE( file_id=? )",
                {integer(asset), integer(clip), integer(file)}))
        return false;
    count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE clip_id='" + c + "'");
    count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE file_id='" + f + "'");
    if (!db.run("COMMIT", {}))
        return false;

    // Read back: the asset (twice: alone, then as the file's), the file, the clip by name and by file.
    auto readAsset = [&]() {
        // Needed before every direct run() with this vector: the size check would otherwise count
        // rows left by an earlier query.
        rows.clear();
        if (!db.run("SELECT asset_id,asset_type,comments,thumbnail,uuid,last_modified,revision,nle_id,version,"
                    "version_creation_time,version_collection_uuid FROM corvanel.assets WHERE asset_id = '"
                        + a + "'",
                    {}, &rows)
            || rows.size() != 1)
            return false;
        rows.clear();
        if (!db.run("SELECT custom_field_id, custom_field_uuid, column_key, type FROM quarn_custom.custom_fields WHERE "
                    "( extends=? )",
                    {integer(0)}, &rows))
            return false;
        // Builds the column list from column_key, the third column: keys x and y give `x`,`y`. At
        // least one custom field with extends 0 must exist, as an empty list makes the next SELECT
        // invalid.
        std::string columns;
        for (const Row& field : rows)
            columns += (columns.empty() ? "`" : ",`") + field.at(2) + "`";
        rows.clear();
        if (!db.run("SELECT " + columns + " FROM quarn_custom.link_custom_asset_meta_data WHERE( asset_id='" + a
                        + "' )",
                    {}, &rows))
            return false;
        // The asset must lead back to the clip just made. The two comparisons with -1 expect no
        // site id, so a site marked local makes the round trip fail.
        return count("SELECT clip_id FROM corvanel.clips WHERE asset_id = '" + a + "'") == clip
            && count("SELECT site_id FROM corvanel.link_assets_sites WHERE asset_id = '" + a + "'") == -1
            && count("SELECT site_id FROM corvanel.sites WHERE is_local = 1") == -1;
    };
    if (!readAsset())
        return false;
    rows.clear();
    // The order of the conditions matters: the hash, at index 5 of the selected columns, has to be
    // compared before readAsset() replaces the contents of rows.
    if (!db.run("SELECT created,modified,owner,type,filesize,hash,asset_id,is_placeholder FROM corvanel.files WHERE "
                "file_id = '"
                    + f + "'",
                {}, &rows)
        || rows.size() != 1 || rows.front().at(5) != hash || !readAsset())
        return false;
    rows.clear();
    // Only the first match is compared, so the name must not be in the database already; an older
    // clip of that name could be returned instead.
    if (!db.run("SELECT clip_id FROM corvanel.clips JOIN corvanel.clip_meta_data ON "
                "clips.clip_meta_id=clip_meta_data.clip_meta_id WHERE ( clipname=? )",
                {text(name)}, &rows)
        || firstNumber(rows) != clip)
        return false;
    rows.clear();
    return db.run("SELECT DISTINCT c.clip_id FROM corvanel.clips AS c INNER JOIN corvanel.video_essence AS v ON "
                  "c.clip_id = v.clip_id WHERE file_id=? AND c.virtual_parent_clip_id IS NULL",
                  {integer(file)}, &rows)
        && firstNumber(rows) == clip && revision == 2;
}

} // namespace

// After a failed connect both ids stay -1 and no query is sent.
ClientRun::ClientRun(const ServerAddress& server, bool likeQtDriver)
    : m_client(std::make_unique<Client>(server, likeQtDriver))
{
    if (!m_client->isOpen())
        return;
    // The layer keeps these ids in its lookup caches; they are read once here.
    std::vector<Row> rows;
    m_client->run("SELECT video_codec_id FROM corvanel.video_codecs WHERE name = ?", {text("prores")}, &rows);
    m_videoCodec = firstNumber(rows);
    // Without this the second lookup would append its row, and firstNumber would return the codec
    // id again.
    rows.clear();
    m_client->run("SELECT audio_compression_id FROM corvanel.audio_compression_types WHERE name = ?",
                  {text("pcm_s24le")}, &rows);
    m_compression = firstNumber(rows);
}

ClientRun::~ClientRun() = default;

// Tells only about the connection; it is also true when an id lookup found nothing.
bool ClientRun::isOpen() const
{
    return m_client->isOpen();
}

// With tag "a", first 5 and count 3 the clips are a-5, a-6 and a-7. A later call with the same tag
// needs a range that does not overlap, since roundTrip looks its clip up by name. Without a
// connection all the clips count as failed.
RunResult ClientRun::run(const std::string& tag, int first, int count)
{
    RunResult result;
    if (!isOpen()) {
        result.failures = count;
        return result;
    }
    const Lookups lookups{m_videoCodec, m_compression};
    // Both counter readings lie outside the timed span.
    const long long before = m_client->executedStatements();
    QElapsedTimer timer;
    timer.start();
    for (int n = first; n < first + count; ++n) {
        // A clip that fails is counted and the loop goes on, so its time and statements are part
        // of the result.
        if (!roundTrip(*m_client, lookups, tag + "-" + std::to_string(n)))
            ++result.failures;
    }
    result.seconds = timer.nsecsElapsed() / 1e9;
    // The extra 1 is the first reading, which falls between the two counts. If the counter shows 5
    // and then 46, the calls return 4 and 45, and 45 - 4 - 1 = 40 statements belong to the clips.
    result.statements = m_client->executedStatements() - before - 1;
    return result;
}
