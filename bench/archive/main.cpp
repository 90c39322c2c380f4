// Times AssetDelete::deleteMetadata over many clips (each: two files, each online and archived at a
// location of its own) against the mariadb client running the same statements from a file, one
// transaction per clip. Prints both times and their ratio.
#include "archive/delete/AssetDelete.h"
#include "archive/delete/DeletePeers.h"
#include "assets/register/AssetRegister.h"
#include "database/connection/Connection.h"
#include "records/clip/ClipData.h"
#include "services/messages/SystemMessageHandler.h"
#include "testing/peers/Peers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryFile>
#include <QtNetwork/QHostAddress>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <cstdio>

namespace {

// The database ids of one clip's rows. insertRows writes them, entryOf describes them as a record
// for deleteMetadata, and statementsOf names them in SQL, so all three must agree on the layout.
struct BenchClip
{
    int assetID;
    int clipID;
    int files[2];
    // File i has its online location at index i * 2 and its archived one at i * 2 + 1; file 1
    // therefore uses 2 and 3.
    int locations[4];
};

// The rows of each clip, written in one transaction by a connection of the bench's own.
bool insertRows(QSqlDatabase& db, const QList<BenchClip>& clips)
{
    // One transaction spans all clips of the list, which avoids a commit for each row and lets a
    // failure undo the whole set.
    db.transaction();
    QSqlQuery query(db);
    for (const BenchClip& clip : clips) {
        QStringList statements{
            QStringLiteral("INSERT INTO corvanel.assets (asset_id, asset_type) VALUES (%1, 1)").arg(clip.assetID),
            QStringLiteral("INSERT INTO corvanel.clips (clip_id, asset_id) VALUES (%1, %2)")
                .arg(clip.clipID)
                .arg(clip.assetID)};
        for (int i = 0; i < 2; ++i) {
            // The first arg replaces both places of %1, so the file id also makes the hash
            // distinct: file 1902 gets 'b1902'.
            statements << QStringLiteral("INSERT INTO corvanel.files (file_id, hash, asset_id) VALUES (%1, 'b%1', %2)")
                              .arg(clip.files[i])
                              .arg(clip.assetID);
            for (int k = 0; k < 2; ++k) {
                // k is 0 for the online location and 1 for the archived one, which also picks the
                // link table below.
                const int location = clip.locations[i * 2 + k];
                statements << QStringLiteral("INSERT INTO corvanel.media_space_locations "
                                             "(media_space_location_id, path) VALUES (%1, 'p')")
                                  .arg(location)
                           << QStringLiteral("INSERT INTO corvanel.%1 (file_id, media_space_location_id) "
                                             "VALUES (%2, %3)")
                                  .arg(k == 0 ? QStringLiteral("files_in_media_spaces")
                                              : QStringLiteral("archive_file_locations"))
                                  .arg(clip.files[i])
                                  .arg(location);
            }
        }
        for (const QString& statement : statements)
            if (!query.exec(statement)) {
                std::fprintf(stderr, "insert failed: %s\n", qPrintable(query.lastError().text()));
                db.rollback();
                return false;
            }
    }
    return db.commit();
}

// Builds the record from the ids alone, without reading the database, so it has to mirror what
// insertRows wrote. The video essence carries the first file and the audio essence the second,
// which is how both files hang on the clip.
AssetEntry entryOf(const BenchClip& clip)
{
    Quarn::ClipData record;
    record.setClipID(clip.clipID);
    record.assetData().setAssetID(clip.assetID);
    record.metadata().setClipName(QStringLiteral("bench %1").arg(clip.clipID));
    QList<Quarn::FileLocationData> files;
    for (int i = 0; i < 2; ++i) {
        Quarn::FileData file;
        file.setFileID(clip.files[i]);
        Quarn::FileLocationData located(file);
        Quarn::LocationData online;
        online.setFileID(clip.files[i]);
        online.setMediaSpaceLocationID(clip.locations[i * 2]);
        online.setMediaSpaceName(QStringLiteral("News"));
        // The copy keeps the file id and the space name; only the location id differs.
        Quarn::LocationData archived = online;
        archived.setMediaSpaceLocationID(clip.locations[i * 2 + 1]);
        located.setLocations({online});
        located.setArchiveLocations({archived});
        files << located;
    }
    Quarn::VideoEssenceData video;
    video.setFileLocation(files[0]);
    Quarn::AudioEssenceData audio;
    audio.setFileLocation(files[1]);
    record.setVideoEssences({video});
    record.setAudioEssences({audio});
    record.clearSetFields();
    return AssetEntry(Quarn::Clip::clipForRecord(record));
}

// The statements the metadata step runs for a clip, as text for the mariadb client.
QString statementsOf(const BenchClip& clip)
{
    // Each clip gets its own transaction, as the header promises. Between START and COMMIT come 26
    // statements: 5 for each of the 4 locations, 2 deletes of file rows, and 4 for the clip and
    // its asset.
    QStringList lines{QStringLiteral("START TRANSACTION;")};
    // All three tables are tried for each location, although insertRows fills only the first and
    // the last; the deletes on the middle one match no bench rows.
    const char* linkTables[] = {"files_in_media_spaces", "gone_file_locations", "archive_file_locations"};
    // Online locations first, then archive ones, as the step walks them.
    const int order[] = {0, 2, 1, 3};
    // Each file comes up twice, once online and once archived, and its row should be deleted just
    // the first time.
    QList<int> removed;
    for (int at : order) {
        // The order 0, 2, 1, 3 divided by 2 gives files 0, 1, 0, 1, so both file rows are gone
        // after the first two rounds.
        const int file = clip.files[at / 2];
        const int location = clip.locations[at];
        for (const char* table : linkTables)
            lines << QStringLiteral("DELETE FROM corvanel.%1 WHERE media_space_location_id = %2 AND file_id = %3;")
                         .arg(QLatin1String(table))
                         .arg(location)
                         .arg(file);
        if (!removed.contains(file)) {
            lines << QStringLiteral("DELETE FROM corvanel.files WHERE file_id = %1;").arg(file);
            removed << file;
        }
        // Plain SQL text cannot branch on this answer, so the delete below follows regardless.
        // That fits these rows: a location belongs to one file, and its links were deleted just
        // above.
        lines << QStringLiteral("SELECT EXISTS (SELECT 1 FROM corvanel.files_in_media_spaces WHERE "
                                "media_space_location_id = %1) OR EXISTS (SELECT 1 FROM corvanel.gone_file_locations "
                                "WHERE media_space_location_id = %1) OR EXISTS (SELECT 1 FROM "
                                "corvanel.archive_file_locations WHERE media_space_location_id = %1);")
                     .arg(location);
        lines << QStringLiteral("DELETE FROM corvanel.media_space_locations WHERE media_space_location_id = %1;")
                     .arg(location);
    }
    lines << QStringLiteral("DELETE FROM corvanel.clips WHERE clip_id = %1;").arg(clip.clipID)
          << QStringLiteral("DELETE FROM corvanel.link_chunk_groups_files WHERE clip_id = %1;").arg(clip.clipID)
          << QStringLiteral("SELECT vendor_data_id FROM corvanel.link_assets_vendor_data WHERE asset_id = %1;")
                 .arg(clip.assetID)
          << QStringLiteral("DELETE FROM corvanel.assets WHERE asset_id = %1;").arg(clip.assetID)
          << QStringLiteral("COMMIT;");
    // The closing newline keeps the next clip's START TRANSACTION on a line of its own when the
    // texts are written one after another.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Ids step by 10 and a clip uses 8 of them, so clips never share one. With base 100, the first
// clip has asset 100, clip 101, files 102 and 103 and locations 104 to 107; the next starts at
// 110.
QList<BenchClip> makeClips(int count, int base)
{
    QList<BenchClip> clips;
    for (int i = 0; i < count; ++i) {
        const int id = base + i * 10;
        clips << BenchClip{id, id + 1, {id + 2, id + 3}, {id + 4, id + 5, id + 6, id + 7}};
    }
    return clips;
}

} // namespace

// Inserts two equal sets of clips, deletes one through AssetDelete and the other through the
// mariadb client, and times each. The optional first argument is the number of clips in a set.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 1000;
    const Testing::PeerAddress address = Testing::Peers::mysql();
    if (!address.isValid()) {
        std::fprintf(stderr, "archive_bench: RIZIVE_TEST_MYSQL_* are not set\n");
        return 1;
    }
    Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("corvanel"));
    connection->setHost(QHostAddress(address.host));
    connection->setPort(address.port);
    connection->setUser(address.user);
    connection->setPassword(address.password);
    // A named connection for the bench's inserts, separate from the one configured above through
    // Database::Connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench-rows"));
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setUserName(address.user);
    db.setPassword(address.password);
    if (!db.open()) {
        std::fprintf(stderr, "archive_bench: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    Quarn::AssetRegister::create();
    // The announcements queue up without a broker; the step's database work is what is timed.
    SystemMessageHandler messages(QStringLiteral("archive_bench"));
    // Peers receives only a pointer, so messages must live until the last deleteMetadata call.
    AssetDelete::Peers peers;
    peers.messages = &messages;
    AssetDelete::setPeers(peers);

    // The process id picks a block of 100000 ids, so runs side by side seldom collide: pid 4321
    // gives 1932100000. The highest base, 1999900000, still fits an int. Both sets together use
    // count * 20 ids, so a block holds up to 5000 clips a side.
    const int base = 1900000000 + int(QCoreApplication::applicationPid() % 1000) * 100000;
    const QList<BenchClip> ours = makeClips(count, base);
    // Starts right after the last id of the first set, so neither side deletes the other's rows.
    const QList<BenchClip> theirs = makeClips(count, base + count * 10);
    if (!insertRows(db, ours) || !insertRows(db, theirs))
        return 1;
    // The entries are built before the clock starts, so the time covers the deletes and not the
    // making of records.
    QList<AssetEntry> entries;
    for (const BenchClip& clip : ours)
        entries << entryOf(clip);

    QElapsedTimer clock;
    clock.start();
    int failed = 0;
    // A failure is counted and the loop goes on; the count is printed and decides the exit code.
    for (const AssetEntry& entry : entries)
        failed += AssetDelete::deleteMetadata(entry) ? 0 : 1;
    const double ourSeconds = clock.nsecsElapsed() / 1e9;

    QTemporaryFile script;
    if (!script.open())
        return 1;
    for (const BenchClip& clip : theirs)
        script.write(statementsOf(clip).toUtf8());
    // The client opens the script by name, so whatever is still in this object's buffer has to
    // reach the file first.
    script.flush();
    QProcess client;
    // The password goes through the environment, not the command line.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), address.password);
    client.setProcessEnvironment(environment);
    client.setStandardInputFile(script.fileName());
    // The script's SELECTs produce rows nobody reads; discarding them keeps them out of the
    // report.
    client.setStandardOutputFile(QProcess::nullDevice());
    // Restarted before the launch, so the client's figure includes its start-up and login as well
    // as the statements.
    clock.restart();
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("-h"), address.host, QStringLiteral("-P"), QString::number(address.port),
                  QStringLiteral("-u"), address.user});
    // -1 waits without a limit, since the run grows with the number of clips.
    client.waitForFinished(-1);
    const double clientSeconds = clock.nsecsElapsed() / 1e9;
    // A ratio above 1 means deleteMetadata was slower: 2.0 s against 1.6 s prints 1.25.
    std::printf("metadata step, %d clips: %.3f s (%d failed); mariadb client, same statements: %.3f s (exit %d); "
                "ratio %.2f\n",
                count, ourSeconds, failed, clientSeconds, client.exitCode(), ourSeconds / clientSeconds);
    Quarn::AssetRegister::destroy();
    // The exit code tells whether both sides completed their deletes; the ratio does not affect
    // it.
    return failed == 0 && client.exitCode() == 0 ? 0 : 1;
}
