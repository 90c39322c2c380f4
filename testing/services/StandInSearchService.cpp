/*
 * Answers searches over HTTP from a table held in memory: clips and still images read from a MySQL
 * database, plus the sequences of a project store when one is set. A POST compiles the body's
 * filter tree, tests the rows against it and keeps the table with the indexes of the matching rows
 * under a new uuid; GETs for that uuid sort and page the kept hits, and a DELETE drops them. A GET
 * on the base path runs the same evaluation and answers the hits at once. The loaded table is
 * reused between requests while a signature of the database's rows stays the same, and one mutex
 * guards the state the handlers share. Two static helpers write test clips into the same database.
 */
#include "testing/services/StandInSearchService.h"

#include "records/clip/ClipData.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "records/json/JsonText.h"
#include "testing/peers/PeerDatabase.h"
#include "testing/services/StandInProjectStore.h"

#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUrlQuery>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>

namespace Testing {

// Named rather than anonymous: the service's private part holds these types as fields.
namespace StandInSearchServiceDetail {

// The clips with what the service searches of them: the fixed fields by identifier, the custom asset
// columns as "CUSTOM_<key>".
struct SearchTable
{
    // Maps a column's name to its index in Row::values. The clip columns come first, in the order
    // of the SELECT list, then the custom ones; addSequenceRows() appends its own behind them.
    QHash<QString, int> columns;
    // The custom asset columns' keys and the type names of their fields' values.
    QHash<QString, QString> customTypes;
    // One searchable item. A single one of the three ids is set and the others stay -1, which is
    // how later code tells clips, sequences and images apart.
    struct Row
    {
        int clipId = -1;
        // A sequence of the project store instead of a clip.
        int sequenceId = -1;
        // A still image instead, with its record as a hit carries it.
        int imageId = -1;
        // Built once while loading, so that searchHit() can hand it out without going back to the
        // database.
        QVariantMap imageRecord;
        QVector<QVariant> values;
    };
    // Hits refer to rows by index into this vector, so rows may be appended but not reordered or
    // removed once hits have been collected.
    QVector<Row> rows;

    // Gives an invalid value for column -1 (an unknown field) and also for an index past the end
    // of the row's values. Clip and image rows depend on the latter, since they are shorter than a
    // table that has gained the sequence columns.
    QVariant value(const Row& row, int column) const { return column < 0 ? QVariant() : row.values.value(column); }
};

// Pairs of a field identifier and the SQL expression that yields it; the aliases are those of the
// FROM clause in loadSearchTable(). Order matters in two places: CLIP_ID must stay first, because
// the loader takes value 0 as the row's id, and CAPTURED_TIME must directly follow CAPTURED,
// because the loader marks both as UTC by index.
const char* const clipColumns[][2] = {
    {"CLIP_ID", "c.clip_id"},
    {"ASSET_ID", "c.asset_id"},
    {"CAPTURE_ID", "ch.chain_id"},
    {"CLIPNAME", "m.clipname"},
    {"SCENE", "m.scene"},
    {"TAKE", "m.take"},
    {"CAPTURED", "m.captured"},
    {"CAPTURED_TIME", "m.captured"},
    {"COMMENTS", "a.comments"},
    {"PROJECT", "ch.project"},
    {"TAPE", "ch.tape"},
    {"ASSET_NLE_ID", "a.nle_id"},
    {"LAST_MODIFIED", "a.last_modified"},
    {"ASSET_VERSION_COLLECTION_UUID", "a.version_collection_uuid"},
    {"THUMBNAIL", "a.thumbnail"},
    // The braced uuids of the media spaces that hold a file of the clip, split by commas.
    {"MEDIA_SPACES_UUIDS",
     "(SELECT GROUP_CONCAT(DISTINCT ms.uuid) FROM corvanel.link_files_assets lf "
     "JOIN corvanel.files_in_media_spaces fm ON fm.file_id = lf.file_id "
     "JOIN corvanel.media_space_locations ml ON ml.media_space_location_id = fm.media_space_location_id "
     "JOIN corvanel.media_spaces ms ON ms.media_space_id = ml.media_space_id WHERE lf.clip_id = c.clip_id)"},
    // The item type: a clip with pictures is video, one without is sound.
    {"MEDIA_TYPE",
     "(SELECT IF(COUNT(*) > 0, 'video', 'audio') FROM corvanel.video_essence ve WHERE ve.clip_id = c.clip_id)"},
    {"FILENAME",
     "(SELECT SUBSTRING_INDEX(ml.path, '/', -1) FROM corvanel.link_files_assets lf "
     "JOIN corvanel.files_in_media_spaces fm ON fm.file_id = lf.file_id "
     "JOIN corvanel.media_space_locations ml ON ml.media_space_location_id = fm.media_space_location_id "
     "WHERE lf.clip_id = c.clip_id ORDER BY lf.file_id LIMIT 1)"},
};

// The still images with their asset and their file's place in a media space.
const char* const imageSelect
    = "SELECT i.image_id, i.asset_id, a.comments, a.thumbnail, a.last_modified, f.file_id, f.filesize, f.modified, "
      "ml.media_space_location_id, ml.path, ms.uuid, ms.media_space_name FROM corvanel.images i "
      "LEFT JOIN corvanel.assets a ON a.asset_id = i.asset_id "
      "LEFT JOIN corvanel.link_files_assets lf ON lf.image_id = i.image_id "
      "LEFT JOIN corvanel.files f ON f.file_id = lf.file_id "
      "LEFT JOIN corvanel.files_in_media_spaces fm ON fm.file_id = f.file_id "
      "LEFT JOIN corvanel.media_space_locations ml ON ml.media_space_location_id = fm.media_space_location_id "
      "LEFT JOIN corvanel.media_spaces ms ON ms.media_space_id = ml.media_space_id ORDER BY i.image_id";

// What changes whenever a row the table is made of is added or removed, or a searched text of it is
// written (custom values only when rows come or go): loading a hundred thousand clips takes seconds,
// telling whether they changed a small part of that.
QString searchTableSignature(const QSqlDatabase& db, QString* error)
{
    // One statement of eight scalar subqueries, so the answer is a single row. COALESCE keeps the
    // sum over an empty table at 0, as a NULL would blank the whole CONCAT. Checksums are summed,
    // which makes the result independent of the order in which rows are read.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral(
            "SELECT (SELECT CONCAT(COUNT(*), ':', COALESCE(MAX(clip_id), 0), ':', COALESCE(SUM(clip_meta_id), 0), ':', "
            "COALESCE(SUM(asset_id), 0)) FROM corvanel.clips), "
            "(SELECT CONCAT(COUNT(*), ':', COALESCE(SUM(CRC32(CONCAT_WS('|', clip_meta_id, clipname, scene, take, "
            "captured))), 0)) FROM corvanel.clip_meta_data), "
            "(SELECT CONCAT(COUNT(*), ':', COALESCE(SUM(CRC32(CONCAT_WS('|', asset_id, comments, nle_id, "
            "last_modified, "
            "version_collection_uuid))), 0)) FROM corvanel.assets), "
            "(SELECT CONCAT(COUNT(*), ':', COALESCE(SUM(CRC32(CONCAT_WS('|', chain_id, project, tape))), 0)) "
            "FROM corvanel.chains), "
            "(SELECT CONCAT(COUNT(*), ':', COALESCE(SUM(clip_id + chunk_group_id), 0)) "
            "FROM corvanel.link_chunk_groups_files), "
            "(SELECT COUNT(*) FROM quarn_custom.link_custom_asset_meta_data), "
            "(SELECT CONCAT(COUNT(*), ':', COALESCE(SUM(file_id + media_space_location_id), 0)) "
            "FROM corvanel.files_in_media_spaces), "
            "(SELECT CONCAT(COUNT(*), ':', COALESCE(SUM(image_id + COALESCE(asset_id, 0)), 0)) "
            "FROM corvanel.images)"))
        || !query.next()) {
        *error = query.lastError().text();
        // The empty string is no signature; the caller has to look at the error first.
        return QString();
    }
    QStringList parts;
    // The bound must equal the number of subqueries above; a subquery added without raising it
    // would be left out of the comparison.
    for (int i = 0; i < 8; ++i)
        parts.append(query.value(i).toString());
    // The separators make even a result of eight empty parts a non-empty string, so a signature
    // differs from the empty one that stands for nothing loaded yet.
    return parts.join(QLatin1Char('/'));
}

// The still images as rows of the table, each with its record: the fields an image has (its asset's, its
// file's name as its name, its media spaces, its type), the others empty.
bool loadImageRows(const QSqlDatabase& db, SearchTable& table, QString* error)
{
    // Needs table.columns filled already, which is why loadSearchTable() calls this last.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(imageSelect))) {
        *error = query.lastError().text();
        return false;
    }
    const int count = table.columns.size();
    // The key must be one of the names in clipColumns: for an unknown name the hash gives 0, and
    // the value would land in the CLIP_ID column.
    const auto place = [&](const char* key) { return table.columns.value(QLatin1String(key)); };
    // Relabels the clock value as UTC without shifting it: 10:00 read from the table stays 10:00
    // and becomes 10:00 UTC. Converting with toUTC() would move it by the machine's offset.
    const auto utc = [](const QVariant& value) {
        QDateTime moment = value.toDateTime();
        moment.setTimeSpec(Qt::UTC);
        return moment;
    };
    // An image in several places comes once.
    QSet<int> seen;
    while (query.next()) {
        SearchTable::Row row;
        row.imageId = query.value(0).toInt();
        // The joins give a row per file and place. The first one read supplies the image's file
        // and media space, and later ones are dropped.
        if (seen.contains(row.imageId))
            continue;
        seen.insert(row.imageId);
        const QString path = query.value(9).toString();
        // Columns that are not assigned below stay invalid, which the tests and the sorting treat
        // as absent.
        row.values.resize(count);
        row.values[place("ASSET_ID")] = query.value(1);
        row.values[place("COMMENTS")] = query.value(2);
        row.values[place("THUMBNAIL")] = query.value(3);
        // A NULL is left out rather than converted, so that the column stays absent instead of
        // holding an invalid date.
        if (!query.value(4).isNull())
            row.values[place("LAST_MODIFIED")] = utc(query.value(4));
        if (!query.value(10).isNull())
            row.values[place("MEDIA_SPACES_UUIDS")] = query.value(10);
        // Matches the words the MEDIA_TYPE expression gives for clips, 'video' and 'audio', so one
        // filter on that column separates the three kinds.
        row.values[place("MEDIA_TYPE")] = QStringLiteral("image");
        row.values[place("FILENAME")] = QFileInfo(path).fileName();
        // An image's name, as its rows show it and a name search finds it, is its file's.
        row.values[place("CLIPNAME")] = QFileInfo(path).completeBaseName();

        // The same values once more as a typed record, whose JSON form is what a hit carries under
        // "data". A missing asset is written as id -1.
        Quarn::ImageEssenceData image;
        image.setEssenceID(row.imageId);
        image.assetData().setAssetID(query.value(1).isNull() ? -1 : query.value(1).toInt());
        image.assetData().setComment(query.value(2).toString());
        image.assetData().setThumbnail(query.value(3).toString());
        image.setThumbnail(query.value(3).toString());
        // An image without a file keeps its record without a file location. A file without a place
        // in a media space still gets a location, with no entry in it.
        if (!query.value(5).isNull()) {
            Quarn::FileData file;
            file.setFileID(query.value(5).toInt());
            file.setFileSize(query.value(6).toLongLong());
            if (!query.value(7).isNull())
                file.setModified(utc(query.value(7)));
            Quarn::FileLocationData location(file);
            if (!query.value(8).isNull())
                location.addLocation(Quarn::LocationData(file.fileID(), query.value(8).toInt(), false,
                                                         query.value(11).toString(), QUuid(query.value(10).toString()),
                                                         QString(), path));
            image.setFileLocation(location);
        }
        row.imageRecord = image.toJSON().toMap();
        table.rows.append(row);
    }
    return true;
}

// Fills an empty table with clips and then images; rows are appended, so a table that already
// holds some would end up with both. The column hash and the SELECT list grow together, which
// makes a column's index in the hash equal to its position in the result.
bool loadSearchTable(const QSqlDatabase& db, SearchTable& table, QString* error)
{
    QStringList select;
    for (const auto& column : clipColumns) {
        table.columns.insert(QLatin1String(column[0]), select.size());
        select.append(QLatin1String(column[1]));
    }
    // The custom asset columns the installation has, by their key.
    QSqlQuery columns(db);
    // The column names come from the database's own schema, so custom fields become searchable
    // without a change here. The LEFT JOIN keeps a column that has no field definition; it then
    // has no entry in customTypes and stays out of a hit's custom values, though it can be
    // searched and sorted by.
    columns.setForwardOnly(true);
    if (!columns.exec(QStringLiteral("SELECT c.column_name, f.type FROM information_schema.columns c "
                                     "LEFT JOIN quarn_custom.custom_fields f ON f.column_key = c.column_name "
                                     "AND f.extends = 0 WHERE c.table_schema = 'quarn_custom' "
                                     "AND c.table_name = 'link_custom_asset_meta_data' "
                                     "AND c.column_name <> 'asset_id' ORDER BY c.ordinal_position"))) {
        *error = columns.lastError().text();
        return false;
    }
    while (columns.next()) {
        const QString key = columns.value(0).toString();
        if (!columns.value(1).isNull())
            table.customTypes.insert(key, columns.value(1).toString());
        // The size has to be taken before the append below: with 18 entries in the list, the first
        // custom column gets index 18, the place it is about to take.
        table.columns.insert(QStringLiteral("CUSTOM_") + key, select.size());
        // Column names cannot be bound as parameters, so the key is written into the statement
        // between backticks.
        select.append(QStringLiteral("cm.`%1`").arg(key));
    }
    const int captured = table.columns.value(QStringLiteral("CAPTURED"));
    const int lastModified = table.columns.value(QStringLiteral("LAST_MODIFIED"));

    // LEFT JOINs throughout, so that a clip without metadata, asset, chain or custom values still
    // gives a row, with NULL in those columns.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString sql
        = QStringLiteral("SELECT %1 FROM corvanel.clips c "
                         "LEFT JOIN corvanel.clip_meta_data m ON m.clip_meta_id = c.clip_meta_id "
                         "LEFT JOIN corvanel.assets a ON a.asset_id = c.asset_id "
                         "LEFT JOIN corvanel.link_chunk_groups_files l ON l.clip_id = c.clip_id "
                         "LEFT JOIN corvanel.link_chains_groups lg ON lg.chunk_group_id = l.chunk_group_id "
                         "LEFT JOIN corvanel.chains ch ON ch.chain_id = lg.chain_id "
                         "LEFT JOIN quarn_custom.link_custom_asset_meta_data cm ON cm.asset_id = c.asset_id")
              .arg(select.join(QStringLiteral(", ")));
    if (!query.exec(sql)) {
        *error = query.lastError().text();
        return false;
    }
    const int count = select.size();
    // A clip in several chunk groups comes once per group.
    QSet<int> seen;
    while (query.next()) {
        SearchTable::Row row;
        row.clipId = query.value(0).toInt();
        // The first row read decides which chain's project, tape and capture id the clip shows.
        if (seen.contains(row.clipId))
            continue;
        seen.insert(row.clipId);
        row.values.resize(count);
        for (int i = 0; i < count; ++i) {
            QVariant value = query.value(i);
            // The tables hold UTC clock values.
            if ((i == captured || i == captured + 1 || i == lastModified) && value.isValid() && !value.isNull()) {
                // As for images, this marks the value as UTC without changing its clock reading.
                QDateTime moment = value.toDateTime();
                moment.setTimeSpec(Qt::UTC);
                value = moment;
            }
            row.values[i] = value;
        }
        table.rows.append(row);
    }
    // Images reuse the clip columns, so a filter on COMMENTS or FILENAME tests both kinds.
    return loadImageRows(db, table, error);
}

// The sequences of the project store as rows of the table: name, id, and their project's name and id.
// Clip rows hold none of the sequence columns, so a sequence name never finds a clip.
void addSequenceRows(SearchTable& table, const StandInProjectStore& store)
{
    // The first free index, one past the highest in use. With the 18 clip columns and no custom
    // ones it starts at 18: SEQUENCE_NAME becomes 18, SEQUENCE_ID 19, PROJECT keeps its index 9,
    // and PROJECT_ID becomes 20.
    int next = 0;
    for (const int index : qAsConst(table.columns))
        next = qMax(next, index + 1);
    // Returns the index of a column, adding it when it is new. PROJECT exists already, so a
    // sequence's project name shares the column that holds a clip's capture project.
    const auto column = [&](const QString& key) {
        if (!table.columns.contains(key))
            table.columns.insert(key, next++);
        return table.columns.value(key);
    };
    const int sequenceName = column(QStringLiteral("SEQUENCE_NAME"));
    const int sequenceId = column(QStringLiteral("SEQUENCE_ID"));
    const int project = column(QStringLiteral("PROJECT"));
    const int projectId = column(QStringLiteral("PROJECT_ID"));
    // Looked up once so that the sequences below need no search through the projects.
    QHash<int, QString> projectNames;
    for (const QVariantMap& row : store.records(QStringLiteral("projects")))
        projectNames.insert(row.value(QStringLiteral("project_id")).toInt(),
                            row.value(QStringLiteral("name")).toString());
    for (const QVariantMap& record : store.records(QStringLiteral("sequences"))) {
        SearchTable::Row row;
        row.sequenceId = record.value(QStringLiteral("sequence_id")).toInt();
        // An id of 0 or less could not be told apart from a clip row, as the other code tests
        // sequenceId for being above 0.
        if (row.sequenceId <= 0)
            continue;
        // By now next counts the added columns too, so the assignments below stay within the
        // vector. It must not be read before the four column() calls.
        row.values.resize(next);
        const int inProject = record.value(QStringLiteral("project_id"), -1).toInt();
        row.values[sequenceName] = record.value(QStringLiteral("name")).toString();
        row.values[sequenceId] = row.sequenceId;
        // A sequence without a project holds -1 here, while its project name stays absent.
        row.values[projectId] = inProject;
        if (projectNames.contains(inProject))
            row.values[project] = projectNames.value(inProject);
        table.rows.append(row);
    }
}

// One filter ready to test rows.
struct SearchCondition
{
    // -1 for a field the table does not know. Its value then reads as absent in every row, so such
    // a filter passes just for the negative matches.
    int column = -1;
    QString match;
    QString type;
    // Kept as received, since its type matters: a list is tested by membership and a number can
    // mean a count of days. The text beside it spares a conversion per row, and the expression is
    // filled for CONTAINS_WORD alone.
    QVariant wanted;
    QString wantedText;
    QRegularExpression word;
};

// A node of the filter tree: its conditions and children are joined by "or" when any is set, by
// "and" otherwise.
struct SearchTree
{
    // Stays false for an absent or unknown "combine", so such a node asks for all of its parts.
    bool any = false;
    QList<SearchCondition> conditions;
    QList<SearchTree> children;
};

// Resolves field names to column indexes once, ahead of the row loop. The table must therefore
// have its final columns, including those of the sequences, before this is called.
SearchTree compileSearchTree(const QVariantMap& node, const SearchTable& table, int depth = 0)
{
    SearchTree tree;
    tree.any = node.value(QStringLiteral("combine")).toString() == QLatin1String("MATCH_ANY");
    for (const QVariant& item : node.value(QStringLiteral("filters")).toList()) {
        const QVariantMap filter = item.toMap();
        const QVariantMap field = filter.value(QStringLiteral("field")).toMap();
        SearchCondition condition;
        condition.column = table.columns.value(field.value(QStringLiteral("fixed_field")).toString(), -1);
        condition.match = filter.value(QStringLiteral("match")).toString();
        condition.type = field.value(QStringLiteral("type")).toString();
        condition.wanted = filter.value(QStringLiteral("search"));
        condition.wantedText = condition.wanted.toString();
        // The text is escaped, so characters such as "." stand for themselves. Between the word
        // boundaries, "cut" finds "Demo cut" but not "Demo cutter".
        if (condition.match == QLatin1String("CONTAINS_WORD"))
            condition.word
                = QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(condition.wantedText)),
                                     QRegularExpression::CaseInsensitiveOption);
        tree.conditions.append(condition);
    }
    // Bounds the recursion, as the nesting comes from the request. The root has depth 0, so nodes
    // down to depth 32 are compiled and children below that are ignored.
    if (depth < 32) {
        for (const QVariant& child : node.value(QStringLiteral("children")).toList())
            tree.children.append(compileSearchTree(child.toMap(), table, depth + 1));
    }
    return tree;
}

// The order of two values as the type says; false when they cannot be compared.
bool compareSearchValues(const QVariant& actual, const QVariant& wanted, const QString& type, int* order)
{
    // Needs nothing but "<", so one helper serves dates, times, integers and doubles.
    const auto sign = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    if (type == QLatin1String("QDate") || type == QLatin1String("QDateTime")) {
        const QDateTime left = actual.toDateTime();
        // The wanted value has to be ISO text. Without an offset in it, Qt reads it as local time,
        // whereas the table's moments are UTC.
        QDateTime right = QDateTime::fromString(wanted.toString(), Qt::ISODate);
        if (!left.isValid() || !right.isValid())
            return false;
        // For QDate the two calendar dates are compared as each value states them, with no
        // conversion between zones, so the time of day plays no part. For QDateTime the moments
        // themselves are compared, to the millisecond.
        if (type == QLatin1String("QDate"))
            *order = sign(left.date(), right.date());
        else
            *order = sign(left.toMSecsSinceEpoch(), right.toMSecsSinceEpoch());
        return true;
    }
    if (type == QLatin1String("QTime")) {
        const QTime left = actual.toTime();
        const QTime right = QTime::fromString(wanted.toString(), Qt::ISODate);
        if (!left.isValid() || !right.isValid())
            return false;
        *order = sign(left, right);
        return true;
    }
    // Numbers are compared by value even when one side is text: "10" against 9 gives 1, where a
    // text comparison would put "10" first. If either side does not convert, the two count as not
    // comparable.
    if (type == QLatin1String("int") || type == QLatin1String("qulonglong") || type == QLatin1String("double")
        || type == QLatin1String("bool")) {
        bool leftOk = false;
        bool rightOk = false;
        const double left = actual.toDouble(&leftOk);
        const double right = wanted.toDouble(&rightOk);
        if (!leftOk || !rightOk)
            return false;
        *order = sign(left, right);
        return true;
    }
    *order = QString::compare(actual.toString(), wanted.toString(), Qt::CaseInsensitive);
    *order = sign(*order, 0);
    // Types not named above, an empty one included, were compared as text without regard to case,
    // and the result was cut down to -1, 0 or 1.
    return true;
}

// Tests one value against one filter. The checks run in a fixed order: absent values, text
// matches, lists, ages, and at last the ordered comparisons, so a later step can rely on the
// earlier cases being settled.
bool testSearchCondition(const SearchCondition& condition, const QVariant& actual)
{
    const QString& match = condition.match;
    // The two matches that hold for a value that is not there: a clip without comments does not
    // contain "night", and its comments are not equal to it either.
    const bool negative = match == QLatin1String("DOES_NOT_CONTAIN") || match == QLatin1String("IS_NOT_EQUAL_TO");
    if (!actual.isValid() || actual.isNull())
        return negative;
    const QString text = actual.toString();
    if (match == QLatin1String("CONTAINS"))
        return text.contains(condition.wantedText, Qt::CaseInsensitive);
    if (match == QLatin1String("DOES_NOT_CONTAIN"))
        return !text.contains(condition.wantedText, Qt::CaseInsensitive);
    if (match == QLatin1String("BEGINS_WITH"))
        return text.startsWith(condition.wantedText, Qt::CaseInsensitive);
    if (match == QLatin1String("ENDS_WITH"))
        return text.endsWith(condition.wantedText, Qt::CaseInsensitive);
    if (match == QLatin1String("CONTAINS_WORD"))
        return condition.word.match(text).hasMatch();
    // The stored text is split at commas. With "{a},{b}" stored, a wanted list holding "{B}" is
    // found, as case is ignored. Matches other than IS_NOT_EQUAL_TO, an equality or otherwise,
    // mean "one of these" here.
    if (condition.wanted.userType() == QMetaType::QVariantList
        || condition.wanted.userType() == QMetaType::QStringList) {
        // A value of several (the media spaces of a clip) is found when one of them is.
        const QStringList wanted = condition.wanted.toStringList();
        const QStringList values = text.split(QLatin1Char(','));
        const bool found = std::any_of(values.cbegin(), values.cend(), [&](const QString& value) {
            return wanted.contains(value, Qt::CaseInsensitive);
        });
        return match == QLatin1String("IS_NOT_EQUAL_TO") ? !found : found;
    }
    int order = 0;
    // With 7 wanted, the threshold is this moment a week ago: older means before it and newer
    // means after it, and a value exactly on it is neither. Text that is no whole number is read
    // as an ISO moment.
    if (match == QLatin1String("IS_OLDER_THAN") || match == QLatin1String("IS_NEWER_THAN")) {
        // A number of days before now, or a moment.
        bool days = false;
        const int count = condition.wanted.toInt(&days);
        const QDateTime moment = actual.toDateTime();
        const QDateTime threshold = days ? QDateTime::currentDateTimeUtc().addDays(-count)
                                         : QDateTime::fromString(condition.wantedText, Qt::ISODate);
        if (!moment.isValid() || !threshold.isValid())
            return false;
        return match == QLatin1String("IS_OLDER_THAN") ? moment < threshold : moment > threshold;
    }
    // Values that cannot be compared count as different, so IS_NOT_EQUAL_TO passes and the other
    // matches fail.
    if (!compareSearchValues(actual, condition.wanted, condition.type, &order))
        return negative;
    if (match == QLatin1String("EQUAL_TO"))
        return order == 0;
    if (match == QLatin1String("IS_NOT_EQUAL_TO"))
        return order != 0;
    if (match == QLatin1String("LESS_THAN") || match == QLatin1String("EARLIER_THAN"))
        return order < 0;
    if (match == QLatin1String("LESS_THAN_EQUAL_TO") || match == QLatin1String("EARLIER_THAN_EQUAL_TO"))
        return order <= 0;
    if (match == QLatin1String("GREATER_THAN") || match == QLatin1String("LATER_THAN"))
        return order > 0;
    if (match == QLatin1String("GREATER_THAN_EQUAL_TO") || match == QLatin1String("LATER_THAN_EQUAL_TO"))
        return order >= 0;
    // A match name not handled above finds nothing, rather than letting the row through.
    return false;
}

// Whether a filter of the tree or of a child tests the column.
bool searchTreeTests(const SearchTree& tree, int column)
{
    // Looks at the conditions of this node first and then goes down into the children; a column
    // used at whatever depth counts.
    return std::any_of(tree.conditions.cbegin(), tree.conditions.cend(),
                       [column](const SearchCondition& condition) { return condition.column == column; })
        || std::any_of(tree.children.cbegin(), tree.children.cend(),
                       [column](const SearchTree& child) { return searchTreeTests(child, column); });
}

// Tests one row, stopping at the first part that settles the node.
bool testSearchTree(const SearchTree& tree, const SearchTable& table, const SearchTable::Row& row)
{
    // A node with neither filters nor children matches the row, even under MATCH_ANY. A search
    // with an empty tree thus finds everything, and an empty child makes a MATCH_ANY parent match.
    if (tree.conditions.isEmpty() && tree.children.isEmpty())
        return true;
    for (const SearchCondition& condition : tree.conditions) {
        const bool hit = testSearchCondition(condition, table.value(row, condition.column));
        // A hit settles an "or" node as true and a miss settles an "and" node as false; in both
        // cases the result equals tree.any.
        if (hit == tree.any)
            return hit;
    }
    for (const SearchTree& child : tree.children) {
        const bool hit = testSearchTree(child, table, row);
        if (hit == tree.any)
            return hit;
    }
    // Reached when no part settled the node: for "and" that means they all held, for "or" that
    // none did.
    return !tree.any;
}

// A custom column's value as its field's type holds it: lists are stored as JSON array text, flags as
// numbers, times in UTC.
QVariant customSearchValue(const QVariant& stored, const QString& typeName)
{
    // Text that is not a JSON array gives an empty list.
    if (typeName == QLatin1String("QStringList"))
        return QJsonDocument::fromJson(stored.toString().toUtf8()).array().toVariantList();
    if (typeName == QLatin1String("bool"))
        return stored.toInt() != 0;
    if (typeName == QLatin1String("QDateTime")) {
        QDateTime moment = stored.toDateTime();
        moment.setTimeSpec(Qt::UTC);
        return moment;
    }
    QVariant converted = stored;
    // The type name is resolved through Qt's type registry. A name it does not know leaves the
    // value as the database gave it.
    const int type = QMetaType::type(typeName.toLatin1().constData());
    if (type != QMetaType::UnknownType)
        converted.convert(type);
    return converted;
}

// Builds the answer's entry for a row, in one of three shapes: image, sequence or clip. The shapes
// differ in their id key, by which a reader can tell them apart.
QVariantMap searchHit(const SearchTable& table, const SearchTable::Row& row)
{
    const auto text
        = [&](const char* key) { return table.value(row, table.columns.value(QLatin1String(key), -1)).toString(); };
    // An absent number becomes -1, the same mark the records use for no id, and not 0 as toInt()
    // alone would give.
    const auto number = [&](const char* key) {
        const QVariant value = table.value(row, table.columns.value(QLatin1String(key), -1));
        return value.isNull() ? -1 : value.toInt();
    };
    Quarn::ClipData clip;
    clip.setClipID(row.clipId);
    clip.assetData().setAssetID(number("ASSET_ID"));
    clip.assetData().setComment(text("COMMENTS"));
    clip.assetData().setThumbnail(text("THUMBNAIL"));
    clip.metadata().setClipName(text("CLIPNAME"));
    clip.metadata().setScene(text("SCENE"));
    clip.metadata().setTake(text("TAKE"));
    clip.metadata().setCaptured(table.value(row, table.columns.value(QStringLiteral("CAPTURED"))).toDateTime());
    clip.capture().setCaptureID(number("CAPTURE_ID"));
    clip.capture().setProject(text("PROJECT"));
    clip.capture().setTape(text("TAPE"));
    // The custom values as the record carries them, by their fields' types.
    for (auto it = table.customTypes.cbegin(); it != table.customTypes.cend(); ++it) {
        const QVariant stored = table.value(row, table.columns.value(QStringLiteral("CUSTOM_") + it.key(), -1));
        if (stored.isValid() && !stored.isNull())
            clip.assetData().setCustomValue(it.key(), customSearchValue(stored, it.value()));
    }
    // These two cases must come before the clip's, as such a row has clipId -1 and would otherwise
    // go out as a clip without an id.
    if (row.imageId > 0)
        return {{QStringLiteral("image_id"), row.imageId},
                {QStringLiteral("data"), row.imageRecord},
                {QStringLiteral("name"), text("CLIPNAME")}};
    if (row.sequenceId > 0)
        return {{QStringLiteral("sequence_id"), row.sequenceId},
                {QStringLiteral("project_id"), number("PROJECT_ID")},
                {QStringLiteral("name"), text("SEQUENCE_NAME")}};
    QVariantMap hit{{QStringLiteral("clip_id"), row.clipId},
                    {QStringLiteral("data"), clip.toJSON()},
                    {QStringLiteral("name"), text("CLIPNAME")}};
    // The capture id and the comment are optional keys: they are left out instead of being sent as
    // -1 or as empty text.
    if (clip.capture().captureID() > 0)
        hit.insert(QStringLiteral("capture_id"), clip.capture().captureID());
    if (!text("COMMENTS").isEmpty())
        hit.insert(QStringLiteral("comment"), text("COMMENTS"));
    return hit;
}

// Gives JSON, or the value in Qt's binary stream form. The stream takes the version of the Qt this
// is built with, so a reader has to use a matching one.
QByteArray encodeSearchReply(const QVariant& value, bool qvariant)
{
    if (!qvariant)
        return variantToJson(value);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_DefaultCompiledVersion);
    stream << value;
    return bytes;
}

// Orders hits by one column (absent values first), then by clip id; descending reverses both. The keys
// are made once: a set can hold a hundred thousand hits.
void sortSearchHits(const SearchTable& table, int column, bool descending, QVector<int>& hits)
{
    // Holds the parts the comparison needs, converted ahead of the sort so that the comparator
    // does no table lookups or conversions.
    struct Key
    {
        bool present = false;
        double number = 0;
        QString text;
        int clipId = 0;
        int sequenceId = 0;
        int imageId = 0;
        int index = 0;
    };
    // The first present value decides whether the column is compared as numbers or as text. Absent
    // values are passed over, as they tell nothing about the type.
    bool numeric = false;
    if (column >= 0) {
        for (int index : qAsConst(hits)) {
            const QVariant value = table.value(table.rows.at(index), column);
            if (!value.isNull()) {
                const int type = value.userType();
                numeric = type != QMetaType::QString && type != QMetaType::QByteArray;
                break;
            }
        }
    }
    QVector<Key> keys;
    keys.reserve(hits.size());
    for (int index : qAsConst(hits)) {
        Key key;
        key.index = index;
        key.clipId = table.rows.at(index).clipId;
        key.sequenceId = table.rows.at(index).sequenceId;
        key.imageId = table.rows.at(index).imageId;
        // With column -1 the keys differ in their ids alone, so the hits end up in the order of
        // the tie-breaks.
        if (column >= 0) {
            const QVariant value = table.value(table.rows.at(index), column);
            key.present = !value.isNull();
            if (key.present && value.userType() == QMetaType::QDateTime)
                key.number = double(value.toDateTime().toMSecsSinceEpoch());
            else if (key.present && numeric)
                key.number = value.toDouble();
            else if (key.present)
                key.text = value.toString().toCaseFolded();
        }
        keys.append(key);
    }
    // The ids as tie-breaks give distinct items a fixed order, which std::sort alone does not
    // promise for equal keys; without them, pages fetched by separate requests could overlap.
    // Unset ids are -1, so among equal values image 9 comes before sequence 2, and that before
    // clip 5.
    std::sort(keys.begin(), keys.end(), [descending](const Key& a, const Key& b) {
        int order = 0;
        if (a.present != b.present)
            order = a.present ? 1 : -1;
        else if (a.number != b.number)
            order = a.number < b.number ? -1 : 1;
        else if (a.text != b.text)
            order = a.text < b.text ? -1 : 1;
        else if (a.clipId != b.clipId)
            order = a.clipId < b.clipId ? -1 : 1;
        else if (a.sequenceId != b.sequenceId)
            order = a.sequenceId < b.sequenceId ? -1 : 1;
        else if (a.imageId != b.imageId)
            order = a.imageId < b.imageId ? -1 : 1;
        // Reverses the whole order, so absent values come last when descending.
        return descending ? order > 0 : order < 0;
    });
    for (int i = 0; i < keys.size(); ++i)
        hits[i] = keys.at(i).index;
}

} // namespace StandInSearchServiceDetail

using StandInSearchServiceDetail::addSequenceRows;
using StandInSearchServiceDetail::compileSearchTree;
using StandInSearchServiceDetail::encodeSearchReply;
using StandInSearchServiceDetail::loadSearchTable;
using StandInSearchServiceDetail::searchHit;
using StandInSearchServiceDetail::SearchTable;
using StandInSearchServiceDetail::searchTableSignature;
using StandInSearchServiceDetail::SearchTree;
using StandInSearchServiceDetail::searchTreeTests;
using StandInSearchServiceDetail::sortSearchHits;
using StandInSearchServiceDetail::testSearchTree;

// The state behind the routes. Handlers hold it through a shared pointer, and the methods below
// take the lock for short stretches, leaving database work, filtering and sorting outside it.
class StandInSearchService::StandInSearchServicePrivate
{
public:
    // The result of one POST. It holds its own table, so its row indexes stay valid and its
    // answers unchanged when the shared table is loaded anew; Qt's implicit sharing keeps that
    // copy cheap.
    struct CachedSet
    {
        SearchTable table;
        QVector<int> hits;
        int reads = 0;
    };

    explicit StandInSearchServicePrivate(const PeerAddress& address)
        : database(address)
    {}

    // The format follows the request's Accept header, with JSON as the default. Errors go through
    // text() instead and are plain text in either case.
    StandInReply reply(const StandInRequest& request, int status, const QVariant& value) const
    {
        const bool qvariant = request.header("Accept").contains("application/x-qvariant");
        return StandInReply{status, encodeSearchReply(value, qvariant),
                            qvariant ? QByteArray("application/x-qvariant") : QByteArray("application/json")};
    }

    static StandInReply text(int status, const QByteArray& body) { return StandInReply{status, body, "text/plain"}; }

    // Takes what follows the last "/cached/" in the path, so it serves both base paths. Text that
    // is no uuid gives a null one, which range() and remove() answer with 404.
    static QUuid setId(const StandInRequest& request)
    {
        const QByteArray path = request.path();
        const int at = path.lastIndexOf("/cached/");
        return at < 0 ? QUuid() : QUuid(QString::fromLatin1(path.mid(at + int(qstrlen("/cached/")))));
    }

    // The clips as the database holds them now; loaded again only when they changed.
    bool currentTable(SearchTable& table, StandInReply* failure) const
    {
        // A connection for this call alone; its error and that of the signature query both end in
        // a 500.
        PeerDatabase connection(database);
        QString error = connection.error();
        const QString signature = error.isEmpty() ? searchTableSignature(connection.db(), &error) : QString();
        if (!error.isEmpty()) {
            *failure = text(500, "database: " + error.toUtf8());
            return false;
        }
        {
            QMutexLocker locker(&lock);
            // The signature was read before the rows. If the database changes between the two, the
            // new rows are stored under the old signature, and the next call sees a difference and
            // loads again. Reading the signature after the load could hide such a change.
            if (signature == loadedSignature) {
                table = loadedTable;
                return true;
            }
        }
        // Loading runs without the lock, so other requests are not held up by it. Two requests may
        // both load; the later one's table is then the one kept.
        if (!loadSearchTable(connection.db(), table, &error)) {
            *failure = text(500, "database: " + error.toUtf8());
            return false;
        }
        QMutexLocker locker(&lock);
        loadedSignature = signature;
        loadedTable = table;
        return true;
    }

    // The table and the rows that match the tree of the request's body.
    bool evaluate(const StandInRequest& request, SearchTable& table, QVector<int>& hits, StandInReply* failure) const
    {
        // The common part of create() and plain(). The table and the hits are expected to be
        // empty, as rows and indexes are appended to them.
        const QVariant body = jsonToVariant(request.body);
        if (body.userType() != QMetaType::QVariantMap) {
            *failure = text(400, "the body is no search tree");
            return false;
        }
        if (!currentTable(table, failure))
            return false;
        const StandInProjectStore* store = nullptr;
        {
            // The lock covers reading the pointer, not the use of the store that follows.
            QMutexLocker locker(&lock);
            store = projectStore;
        }
        // The sequences are added to this request's copy and not to the shared table. They are
        // thus read afresh for each search, and a change in the store needs no part in the
        // signature.
        if (store)
            addSequenceRows(table, *store);
        const SearchTree tree = compileSearchTree(body.toMap(), table);
        // Sequences answer only a search for a sequence field: a clip search keeps finding clips alone.
        const bool sequences = store && searchTreeTests(tree, table.columns.value(QStringLiteral("SEQUENCE_NAME")));
        // Collects row indexes in table order: clips, then images, then sequences when they take
        // part.
        for (int i = 0; i < table.rows.size(); ++i) {
            const SearchTable::Row& row = table.rows.at(i);
            if ((row.sequenceId <= 0 || sequences) && testSearchTree(tree, table, row))
                hits.append(i);
        }
        return true;
    }

    // Keeps the evaluated set for later reads. The answer gives its full count, even when the
    // first reads are going to show a part of it.
    StandInReply create(const StandInRequest& request)
    {
        CachedSet set;
        StandInReply failure;
        if (!evaluate(request, set.table, set.hits, &failure))
            return failure;
        // The id is made before the lock is taken. The set stays until a DELETE names it.
        const QUuid id = QUuid::createUuid();
        const int count = set.hits.size();
        {
            QMutexLocker locker(&lock);
            sets.insert(id, set);
        }
        return reply(request, 200,
                     QVariantMap{{QStringLiteral("cache_id"), id.toString(QUuid::WithoutBraces)},
                                 {QStringLiteral("results"), count}});
    }

    StandInReply range(const StandInRequest& request)
    {
        const QUuid id = setId(request);
        const QUrlQuery query = request.query();
        CachedSet set;
        int readsNeeded;
        {
            QMutexLocker locker(&lock);
            if (id.isNull() || !sets.contains(id))
                return text(404, "no such cached search");
            CachedSet& held = sets[id];
            // Counted before the copy is taken, so the first read sees 1. The rest works on the
            // copy, which lets another request delete the set in the meantime.
            ++held.reads;
            set = held;
            readsNeeded = readsToComplete;
        }
        // Until enough reads have been made, a share of the hits is shown, as if the search were
        // still running. With 10 hits and 4 reads needed, the reads show 2, 5, 7 and then 10. The
        // product is formed in 64 bits so that large sets cannot overflow it.
        const bool complete = set.reads >= readsNeeded;
        QVector<int> hits = set.hits;
        if (!complete)
            hits.resize(int(qint64(hits.size()) * set.reads / readsNeeded));

        const QString sortBy = query.queryItemValue(QStringLiteral("sort_by"), QUrl::FullyDecoded);
        const bool descending = query.queryItemValue(QStringLiteral("sort_order")) == QLatin1String("descending");
        // A custom column can be named by its bare key, and the fixed names go first. A name that
        // is neither leaves -1, which sorts by id.
        int column = set.table.columns.value(sortBy, -1);
        if (column < 0 && !sortBy.isEmpty())
            column = set.table.columns.value(QStringLiteral("CUSTOM_") + sortBy, -1);
        const SearchTable& table = set.table;
        // Sorting comes after the cut, so an incomplete read shows the first hits in table order,
        // sorted among themselves, and not the head of the final order.
        sortSearchHits(table, column, descending, hits);

        // A missing, malformed or negative start counts as 0. One past the end gives an empty
        // page, since the loop below does not run.
        const int start = qMax(0, query.queryItemValue(QStringLiteral("start")).toInt());
        const int wanted = query.queryItemValue(QStringLiteral("max_results")).toInt();
        // Without a positive limit the page runs to the end. With 25 hits, start 20 and a limit of
        // 10, end is 25 and the page holds 5. The sum is made in 64 bits, as both numbers come
        // from the request.
        const int end = wanted > 0 ? int(qMin<qint64>(hits.size(), qint64(start) + wanted)) : hits.size();
        QVariantList results;
        for (int i = start; i < end; ++i)
            results.append(searchHit(table, table.rows.at(hits.at(i))));
        // The total counts the hits shown so far, so it grows from read to read until "complete"
        // is true; "range" is the size of this page.
        return reply(request, 200,
                     QVariantMap{{QStringLiteral("cache_id"), id.toString(QUuid::WithoutBraces)},
                                 {QStringLiteral("complete"), complete},
                                 {QStringLiteral("total"), hits.size()},
                                 {QStringLiteral("start"), start},
                                 {QStringLiteral("range"), results.size()},
                                 {QStringLiteral("results"), results}});
    }

    StandInReply remove(const StandInRequest& request)
    {
        const QUuid id = setId(request);
        QMutexLocker locker(&lock);
        // The removal itself tells whether the set was there, so a second DELETE of the same id
        // gets a 404.
        if (id.isNull() || sets.remove(id) == 0)
            return text(404, "no such cached search");
        return StandInReply{200, "true", "application/json"};
    }

    // The search without a cached set: the tree comes in the body of the GET, and the answer is a
    // bare list of the hits in table order, neither sorted nor paged.
    StandInReply plain(const StandInRequest& request)
    {
        SearchTable table;
        QVector<int> hits;
        StandInReply failure;
        if (!evaluate(request, table, hits, &failure))
            return failure;
        QVariantList results;
        for (int index : qAsConst(hits))
            results.append(searchHit(table, table.rows.at(index)));
        return reply(request, 200, results);
    }

    // Fixed at construction, so it is read without the lock.
    const PeerAddress database;
    // Guards the fields below. Mutable, like the loaded table and its signature, because the const
    // methods lock it and refresh that table.
    mutable QMutex lock;
    mutable QString loadedSignature;
    mutable SearchTable loadedTable;
    QHash<QUuid, CachedSet> sets;
    // With 1, the first read of a set is already complete.
    int readsToComplete = 1;
    // Not owned; null leaves sequences out of the searches.
    const StandInProjectStore* projectStore = nullptr;
};

StandInSearchService::StandInSearchService(const PeerAddress& database, quint16 port)
    : d(std::make_shared<StandInSearchServicePrivate>(database))
    , m_service(port)
{
    // Installs the routes; without this call the service would have none of them.
    setDelay(0);
}

StandInSearchService::~StandInSearchService() = default;

QHostAddress StandInSearchService::address() const
{
    return QHostAddress(QHostAddress::LocalHost);
}

quint16 StandInSearchService::port() const
{
    return m_service.port();
}

StandInService& StandInSearchService::service()
{
    return m_service;
}

QList<StandInRequest> StandInSearchService::requests() const
{
    return m_service.requests();
}

// Counts below 1 are taken as 1. The number is looked up at each read, so it also applies to sets
// that were made earlier.
void StandInSearchService::setReadsToComplete(int reads)
{
    QMutexLocker locker(&d->lock);
    d->readsToComplete = qMax(1, reads);
}

void StandInSearchService::setDelay(int delayMs)
{
    // New routes: the newest route for a path answers. The gateway's paths lead to the same service.
    std::shared_ptr<StandInSearchServicePrivate> shared = d;
    // The handlers capture the shared state and not this object, so the state stays alive as long
    // as a route still refers to it.
    for (const QString& base : {QStringLiteral("/search"), QStringLiteral("/api/v2/search")}) {
        m_service.route("POST", base + QStringLiteral("/cached"))
            .delay(delayMs)
            .handle([shared](const StandInRequest& r) { return shared->create(r); });
        // A prefix route, since the set's id follows in the path; setId() takes it from there.
        m_service.routePrefix("GET", base + QStringLiteral("/cached/"))
            .delay(delayMs)
            .handle([shared](const StandInRequest& r) { return shared->range(r); });
        m_service.routePrefix("DELETE", base + QStringLiteral("/cached/"))
            .delay(delayMs)
            .handle([shared](const StandInRequest& r) { return shared->remove(r); });
        m_service.route("GET", base).delay(delayMs).handle([shared](const StandInRequest& r) {
            return shared->plain(r);
        });
        // The one setting the client reads before a search; the server's default keeps virtual subclips in
        // the results.
        m_service.route("GET", base + QStringLiteral("/settings/search/exclude-virtual-subclips"))
            .delay(delayMs)
            .handle([](const StandInRequest&) {
                return StandInReply{200, "false", "application/json"};
            });
    }
}

// Null takes sequences out of later searches. A request under way may have fetched the former
// pointer already, so that store has to stay alive until such requests are done.
void StandInSearchService::setProjectStore(const StandInProjectStore* store)
{
    QMutexLocker locker(&d->lock);
    d->projectStore = store;
}

// The ids of the sets not yet deleted, in no particular order.
QList<QUuid> StandInSearchService::cachedSets() const
{
    QMutexLocker locker(&d->lock);
    return d->sets.keys();
}

PeerAddress StandInSearchService::databaseFromEnvironment()
{
    // A variable that is not set leaves its text empty, or the port at 0.
    PeerAddress database;
    database.host = qEnvironmentVariable("RIZIVE_TEST_MYSQL_HOST");
    database.port = quint16(qEnvironmentVariableIntValue("RIZIVE_TEST_MYSQL_PORT"));
    database.user = qEnvironmentVariable("RIZIVE_TEST_MYSQL_USER");
    database.password = qEnvironmentVariable("RIZIVE_TEST_MYSQL_PASSWORD");
    return database;
}

// Inserts the clips one by one and returns their ids in the order given. The first failure ends
// the work and gives an empty list, with the reason in error when that is not null.
QList<int> StandInSearchService::addClips(const PeerAddress& database, const QList<Clip>& clips, QString* error)
{
    PeerDatabase connection(database);
    QString failure = connection.error();
    QList<int> ids;
    QSqlQuery query(connection.db());
    // Once something has failed, a failed connection included, further calls do nothing and return
    // -1. The steps below can therefore follow one another without a check after each, and the
    // first error is the one kept.
    const auto run = [&](const QString& sql, const QVariantList& values) {
        if (!failure.isEmpty())
            return -1;
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec()) {
            failure = query.lastError().text();
            return -1;
        }
        return query.lastInsertId().toInt();
    };
    for (const Clip& clip : clips) {
        const int asset = run(QStringLiteral("INSERT INTO corvanel.assets (comments, uuid) VALUES (?, ?)"),
                              {clip.comments, QUuid::createUuid().toString(QUuid::WithoutBraces)});
        // The moment is stored as UTC clock text, which the loader reads back as UTC. An invalid
        // one is bound as a null string, and so becomes NULL instead of an empty text.
        const int metadata = run(
            QStringLiteral("INSERT INTO corvanel.clip_meta_data (clipname, scene, take, captured) VALUES (?, ?, ?, ?)"),
            {clip.clipName, clip.scene, clip.take,
             clip.captured.isValid() ? QVariant(clip.captured.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                     : QVariant(QVariant::String)});
        const int clipId = run(QStringLiteral("INSERT INTO corvanel.clips (asset_id, clip_meta_id) VALUES (?, ?)"),
                               {asset, metadata});
        // Builds the path chain, chunk group, clip that the loader's joins follow. A clip with
        // neither project nor tape gets no chain, and so has no capture id in the results.
        if (!clip.project.isEmpty() || !clip.tape.isEmpty()) {
            const int chain = run(QStringLiteral("INSERT INTO corvanel.chains (project, tape) VALUES (?, ?)"),
                                  {clip.project, clip.tape});
            const int group
                = run(QStringLiteral("INSERT INTO corvanel.chunk_groups (source) VALUES (?)"), {QStringLiteral("A")});
            run(QStringLiteral("INSERT INTO corvanel.link_chains_groups (chain_id, chunk_group_id) VALUES (?, ?)"),
                {chain, group});
            run(QStringLiteral("INSERT INTO corvanel.link_chunk_groups_files (chunk_group_id, clip_id, chunk_index) "
                               "VALUES (?, ?, 0)"),
                {group, clipId});
        }
        if (!clip.custom.isEmpty()) {
            // Names and values grow in step, starting with the asset's id, so that each value
            // meets its own column in the statement below.
            QStringList columns{QStringLiteral("asset_id")};
            QVariantList values{asset};
            for (auto it = clip.custom.constBegin(); it != clip.custom.constEnd(); ++it) {
                // Test support: the keys come from the tests themselves, still checked as identifiers.
                if (!QRegularExpression(QStringLiteral("^[A-Za-z0-9_]+$")).match(it.key()).hasMatch()) {
                    // The break leaves just the loop over the keys. As the failure is now set, the
                    // run() further down does nothing, and the check at the end of the clip stops
                    // the rest.
                    failure = QStringLiteral("bad custom column %1").arg(it.key());
                    break;
                }
                columns.append(QStringLiteral("`%1`").arg(it.key()));
                values.append(it.value());
            }
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks.append(QStringLiteral("?"));
            run(QStringLiteral("INSERT INTO quarn_custom.link_custom_asset_meta_data (%1) VALUES (%2)")
                    .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
        }
        if (!failure.isEmpty())
            break;
        // Reached when every statement for the clip went through, so no -1 gets into the list.
        ids.append(clipId);
    }
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return {};
    }
    return ids;
}

// Adds many synthetic clips with few statements: assets and metadata go in as multi-row inserts,
// and one INSERT ... SELECT then makes the clips. They get no capture time, chain or custom
// values. A count of 0 inserts nothing and succeeds if the connection does.
bool StandInSearchService::seedClips(const PeerAddress& database, int count, const QString& prefix, QString* error)
{
    PeerDatabase connection(database);
    QString failure = connection.error();
    QSqlQuery query(connection.db());
    const auto exec = [&](const QString& sql, const QVariantList& values) {
        if (!failure.isEmpty())
            return false;
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec())
            failure = query.lastError().text();
        return failure.isEmpty();
    };
    // Bounds the size of a statement: a full batch binds 2000 values for the assets and 4000 for
    // the metadata. A count of 2500 runs as 1000, 1000 and 500.
    constexpr int batch = 1000;
    for (int done = 0; done < count && failure.isEmpty(); done += batch) {
        const int size = qMin(batch, count - done);
        // The highest metadata id before this batch. The join at the end looks just above it, and
        // so leaves out the rows of earlier batches, which already have their clips.
        if (!exec(QStringLiteral("SELECT COALESCE(MAX(clip_meta_id), 0) FROM corvanel.clip_meta_data"), {}))
            break;
        // The id has to be read here, because the next exec() prepares the same query object anew
        // and drops this result.
        query.next();
        const int lastMetadata = query.value(0).toInt();
        QStringList assetRows;
        QStringList metadataRows;
        QVariantList assetValues;
        QVariantList metadataValues;
        for (int i = 0; i < size; ++i) {
            // Counts from 1 and goes on across batches: the first clip of the second batch has n
            // 1001 and is named "<prefix> 1001", with scene "scene 1" and take "1".
            const int n = done + i + 1;
            // The same uuid goes to the asset and to the metadata. It is the link between the two,
            // since a multi-row insert does not hand back the id of each row.
            const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            assetRows.append(QStringLiteral("(?, ?)"));
            assetValues << QStringLiteral("synthetic clip %1").arg(n) << uuid;
            metadataRows.append(QStringLiteral("(?, ?, ?, ?)"));
            metadataValues << QStringLiteral("%1 %2").arg(prefix).arg(n) << QStringLiteral("scene %1").arg(n % 100)
                           << QString::number(n % 10) << uuid;
        }
        exec(QStringLiteral("INSERT INTO corvanel.assets (comments, uuid) VALUES ") + assetRows.join(QLatin1Char(',')),
             assetValues);
        exec(QStringLiteral("INSERT INTO corvanel.clip_meta_data (clipname, scene, take, clip_meta_data_uuid) VALUES ")
                 + metadataRows.join(QLatin1Char(',')),
             metadataValues);
        // Each clip joins its asset and metadata by the uuid they were given.
        exec(QStringLiteral("INSERT INTO corvanel.clips (asset_id, clip_meta_id) SELECT a.asset_id, m.clip_meta_id "
                            "FROM corvanel.clip_meta_data m JOIN corvanel.assets a ON a.uuid = m.clip_meta_data_uuid "
                            "WHERE m.clip_meta_id > ?"),
             {lastMetadata});
    }
    if (!failure.isEmpty() && error)
        *error = failure;
    // True when no step failed. Batches finished before a failure are not counted in the result.
    return failure.isEmpty();
}

} // namespace Testing
