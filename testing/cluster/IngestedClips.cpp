/*
 * Brings the library's rows to the state an ingest leaves behind. The job's output texts are
 * written over columns in the rows reached from the clip id, and the fetched copies of the source
 * files become location rows linked to the clip's essence files. Both functions first refuse an
 * unusable target, then run their statements in sequence on the connection passed in and judge the
 * outcome by its error text at the end.
 */
#include "testing/cluster/IngestedClips.h"

#include "testing/cluster/DemoRowsConnection.h"
#include "testing/ingest/StandInFileFetcher.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

namespace Testing::IngestedClips {

namespace {

// The output's keys and the columns that keep them, a table at a time.
using Columns = QList<QPair<QString, QString>>;

// "column = ?" for each key the output gives a text, with the texts in order.
QStringList assignments(const QVariantMap& output, const Columns& columns, QVariantList* values)
{
    QStringList set;
    for (const auto& [key, column] : columns) {
        const QString text = output.value(key).toString();
        // A missing key and an empty text read the same here; both leave the column out of the
        // statement, so its stored value stays.
        if (text.isEmpty())
            continue;
        // Placeholder and value are appended together, so their counts and order agree. With scene
        // "12" and an empty take the list is just "m.scene = ?" and one value, "12". The column
        // goes in as text, so it has to come from the caller's own literals.
        set.append(column + QStringLiteral(" = ?"));
        values->append(text);
    }
    return set;
}

} // namespace

bool writeMetadata(DemoRowsConnection& db, int clipId, const QVariantMap& output)
{
    bool found = false;
    // An UPDATE that matches no row is not an error, so without this lookup an unknown clip id
    // would pass for a success.
    db.value(QStringLiteral("SELECT clip_id FROM corvanel.clips WHERE clip_id = ?"), {clipId}, &found);
    if (!found)
        return false;
    QVariantList values;
    QStringList set = assignments(output,
                                  {{QStringLiteral("clipname"), QStringLiteral("m.clipname")},
                                   {QStringLiteral("scene"), QStringLiteral("m.scene")},
                                   {QStringLiteral("take"), QStringLiteral("m.take")}},
                                  &values);
    // With no assignments the statement would have an empty SET, which is a syntax error. The clip
    // id is appended last because the WHERE placeholder follows those of the SET list.
    if (!set.isEmpty())
        db.run(QStringLiteral("UPDATE corvanel.clip_meta_data AS m JOIN corvanel.clips AS c "
                              "ON c.clip_meta_id = m.clip_meta_id SET %1 WHERE c.clip_id = ?")
                   .arg(set.join(QStringLiteral(", "))),
               values << clipId);
    // The statement above appended to this very list, so leftovers would be bound to the next
    // statement's first placeholders.
    values.clear();
    set = assignments(output,
                      {{QStringLiteral("project"), QStringLiteral("ch.project")},
                       {QStringLiteral("tape"), QStringLiteral("ch.tape")}},
                      &values);
    // The clip has no direct column for its chain here; the path runs from its files through their
    // chunk groups. A chain found through several files is still updated with the same values.
    if (!set.isEmpty())
        db.run(QStringLiteral("UPDATE corvanel.chains AS ch "
                              "JOIN corvanel.link_chains_groups AS g ON g.chain_id = ch.chain_id "
                              "JOIN corvanel.link_chunk_groups_files AS f ON f.chunk_group_id = g.chunk_group_id "
                              "SET %1 WHERE f.clip_id = ?")
                   .arg(set.join(QStringLiteral(", "))),
               values << clipId);
    values.clear();
    set = assignments(output, {{QStringLiteral("comment"), QStringLiteral("a.comments")}}, &values);
    if (!set.isEmpty())
        db.run(QStringLiteral("UPDATE corvanel.assets AS a JOIN corvanel.clips AS c ON c.asset_id = a.asset_id "
                              "SET %1 WHERE c.clip_id = ?")
                   .arg(set.join(QStringLiteral(", "))),
               values << clipId);
    return db.error.isEmpty();
}

bool placeCopies(DemoRowsConnection& db, int clipId, const QVariantMap& source, const QString& spaceFolder,
                 int spaceRow)
{
    if (spaceRow <= 0)
        return false;
    // The order matters: files are matched to the client paths by position, the first picture to
    // the primary path and the sounds to the audio list.
    const QList<int> pictures = db.column(
        QStringLiteral("SELECT file_id FROM corvanel.video_essence WHERE clip_id = ? ORDER BY video_track"), {clipId});
    const QList<int> sounds = db.column(
        QStringLiteral("SELECT file_id FROM corvanel.audio_essence WHERE clip_id = ? ORDER BY channel"), {clipId});
    for (const QVariant& clipValue : source.value(QStringLiteral("source_clips")).toList()) {
        const QVariantMap paths = clipValue.toMap().value(QStringLiteral("client_paths")).toMap();
        QList<QPair<QString, int>> copies;
        copies.append({paths.value(QStringLiteral("primary")).toString(), pictures.value(0, -1)});
        const QVariantList audio = paths.value(QStringLiteral("audio")).toList();
        // A path without a file at its position gets -1: with two sound files and three audio
        // paths, the third is paired with -1 and passed over below.
        for (int i = 0; i < audio.size(); ++i)
            copies.append({audio.at(i).toString(), sounds.value(i, -1)});
        for (const auto& [path, fileId] : copies) {
            // Only a file URL gives a local path; another kind of text yields an empty name and is
            // skipped.
            const QString name = QFileInfo(QUrl(path).toLocalFile()).fileName();
            const QString relative = StandInFileFetcher::copyPath(source, name);
            if (fileId <= 0 || name.isEmpty() || !QFileInfo(QDir(spaceFolder).filePath(relative)).isFile())
                continue;
            bool placed = false;
            // File, space and path must all match for the copy to count as placed, so calling this
            // again for the same job adds no second location.
            db.value(QStringLiteral("SELECT l.media_space_location_id FROM corvanel.files_in_media_spaces AS f "
                                    "JOIN corvanel.media_space_locations AS l "
                                    "ON l.media_space_location_id = f.media_space_location_id "
                                    "WHERE f.file_id = ? AND l.media_space_id = ? AND l.path = ?"),
                     {fileId, spaceRow, relative}, &placed);
            if (placed)
                continue;
            // The location goes in first because the link row needs the id that this insert
            // returns.
            const int location = db.run(
                QStringLiteral("INSERT INTO corvanel.media_space_locations (media_space_id, path) VALUES (?, ?)"),
                {spaceRow, relative});
            db.run(QStringLiteral(
                       "INSERT INTO corvanel.files_in_media_spaces (file_id, media_space_location_id) VALUES (?, ?)"),
                   {fileId, location});
        }
    }
    return db.error.isEmpty();
}

} // namespace Testing::IngestedClips
