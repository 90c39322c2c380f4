/*
 * Saves what was changed in the demo database as lines of JSON and plays it back onto a fresh
 * install. marks() measures the tables and takes a snapshot of the demo's own rows, so it has to
 * run before rows are added; rowsPast() compares the current tables with that measure, and write()
 * stores the resulting text. load() goes on only if the file's first line equals the marks of the
 * database at hand, which fits() can tell beforehand. keptValue() and storedValue() are the two
 * directions of one conversion and have to be changed together.
 */
#include "testing/cluster/KeptRows.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>

namespace Testing::KeptRows {

namespace {

// Names that go into statements come from the database's own catalogue or are checked against it.
bool isKeptIdentifier(const QString& name)
{
    // Identifiers cannot be bound as values, so they are put between backquotes in the statement
    // text. A name with a hyphen, a dot or a backquote is refused.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]+$"));
    return identifier.match(name).hasMatch();
}

QString quotedTable(const QString& table)
{
    // Schema and table are quoted apart, "corvanel.clips" becoming `corvanel`.`clips`; one pair of
    // quotes around both would name a single table with a dot in it.
    const QStringList parts = table.split(QLatin1Char('.'));
    return QStringLiteral("`%1`.`%2`").arg(parts.value(0), parts.value(1));
}

QJsonValue keptValue(const QVariant& value)
{
    // This comes before the type switch because a NULL from the database still carries its
    // column's type and would otherwise turn into 0 or an empty text.
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.userType()) {
    case QMetaType::QByteArray:
        // The wrapping object is what lets storedValue() tell bytes from text: the two bytes 0 and
        // 1 become {"base64": "AAE="}.
        return QJsonObject{{QStringLiteral("base64"), QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // JSON numbers are doubles here, so whole numbers are exact up to 2^53, which bounds the
        // keys and marks that can be kept.
        return double(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return value.toString();
    }
}

QVariant storedValue(const QJsonValue& value)
{
    // An invalid QVariant is bound as NULL, so a kept null comes back as NULL and not as an empty
    // text.
    if (value.isNull() || value.isUndefined())
        return QVariant();
    if (value.isObject())
        return QByteArray::fromBase64(value.toObject().value(QStringLiteral("base64")).toString().toLatin1());
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The kept text does not say whether a number was whole in the database. 5.0 goes back as
        // the integer 5, so that large keys are not bound as floating point, while 2.5 stays a
        // double.
        if (number == double(qint64(number)))
            return qint64(number);
        return number;
    }
    return value.toString();
}

QJsonObject marksObject(const Marks& marks)
{
    // The same object is written as the first line and compared on reading, so both sides agree by
    // construction. It holds table names and marks only; a link table is left out, its mark being
    // a meaningless 0.
    QJsonObject object;
    for (const TableMark& table : marks) {
        if (!table.key.isEmpty())
            object.insert(table.table, double(table.mark));
    }
    return object;
}

// The row the query stands on, its values as the kept text holds them.
QJsonObject keptRow(const QSqlQuery& query)
{
    const QSqlRecord record = query.record();
    QJsonObject row;
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), keptValue(query.value(i)));
    return row;
}

QString rowText(const QJsonObject& row)
{
    // QJsonObject keeps its keys sorted, so rows with equal values give equal text whatever the
    // column order. rowsPast() relies on this when it counts link rows as strings.
    return QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
}

// The demo's own rows of the table as they are now: a keyed table's keys up to its mark, a link table's
// rows; false with the reason when they cannot be read.
bool readDemoRows(const QSqlDatabase& db, TableMark* table, QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!table->key.isEmpty()) {
        // The limit includes the mark, while rowsPast() asks for keys greater than it, so a row is
        // either the demo's own or an added one and not both.
        query.prepare(QStringLiteral("SELECT `%1` FROM %2 WHERE `%1` <= ?").arg(table->key, quotedTable(table->table)));
        query.addBindValue(table->mark);
    } else {
        query.prepare(QStringLiteral("SELECT * FROM %1").arg(quotedTable(table->table)));
    }
    if (!query.exec()) {
        *error = QStringLiteral("%1: %2").arg(table->table, query.lastError().text());
        return false;
    }
    // The caller may pass a mark that already holds a snapshot, as rowsPast() does with its copy;
    // without clearing, rows since removed would still seem present.
    table->demoKeys.clear();
    table->demoRows.clear();
    while (query.next()) {
        if (table->key.isEmpty())
            table->demoRows.append(rowText(keptRow(query)));
        else
            table->demoKeys.insert(query.value(0).toLongLong());
    }
    return true;
}

// The tables of the schemas without a primary or unique key whose columns name the key of a keyed
// table the database counts out (an auto-increment key), each such column with that table's mark.
bool addLinkTables(const QSqlDatabase& db, const QStringList& schemas, const QString& places, Marks* marks,
                   const QHash<QString, qint64>& counted, QString* error)
{
    // The rows come one per column, sorted by table, so the columns of one table arrive together.
    // The grouping in the loop below depends on that order.
    QSqlQuery tables(db);
    tables.prepare(
        QStringLiteral("SELECT c.table_schema, c.table_name, c.column_name FROM information_schema.columns c "
                       "JOIN information_schema.tables t ON t.table_schema = c.table_schema "
                       "AND t.table_name = c.table_name AND t.table_type = 'BASE TABLE' "
                       "WHERE c.table_schema IN (%1) AND NOT EXISTS (SELECT 1 FROM "
                       "information_schema.table_constraints k WHERE k.table_schema = c.table_schema "
                       "AND k.table_name = c.table_name AND k.constraint_type IN ('PRIMARY KEY', 'UNIQUE')) "
                       "ORDER BY c.table_schema, c.table_name, c.ordinal_position")
            .arg(places));
    for (const QString& schema : schemas)
        tables.addBindValue(schema);
    if (!tables.exec()) {
        *error = tables.lastError().text();
        return false;
    }
    while (tables.next()) {
        const QString schema = tables.value(0).toString();
        const QString name = tables.value(1).toString();
        const QString column = tables.value(2).toString();
        // A column counts as a link purely by its name being that of a counted key. A keyless
        // table with no such column gets no entry at all.
        if (!counted.contains(column) || !isKeptIdentifier(schema) || !isKeptIdentifier(name)
            || !isKeptIdentifier(column))
            continue;
        const QString table = schema + QLatin1Char('.') + name;
        // The first matching column of a table opens its entry and later ones join it: a table
        // with columns a_id and b_id, both counted keys, ends as one entry with two links. An
        // entry with a key is a keyed table's and takes no links.
        if (marks->isEmpty() || marks->last().table != table || !marks->last().key.isEmpty()) {
            TableMark link;
            link.table = table;
            marks->append(link);
        }
        marks->last().links.append({column, counted.value(column)});
    }
    return true;
}

// The columns of the marks' tables, to check the names a kept row gives.
QHash<QString, QSet<QString>> tableColumns(const QSqlDatabase& db, const Marks& marks, QString* error)
{
    // On a failed query the result is incomplete, so the caller has to look at the error before
    // using it.
    QHash<QString, QSet<QString>> columns;
    for (const TableMark& table : marks) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                     "WHERE table_schema = ? AND table_name = ?"));
        query.addBindValue(table.table.section(QLatin1Char('.'), 0, 0));
        query.addBindValue(table.table.section(QLatin1Char('.'), 1));
        if (!query.exec()) {
            *error = query.lastError().text();
            return columns;
        }
        while (query.next())
            columns[table.table].insert(query.value(0).toString());
    }
    return columns;
}

// Removes one row of the table that has all the values (null-safe); a row already gone, or a line naming
// what the tables do not have, is no failure. False with the reason when the statement fails.
bool removeRow(const QSqlDatabase& db, const QString& table, const QJsonObject& values, bool known,
               const QSet<QString>& columns, QString* error)
{
    QStringList matches;
    QVariantList bound;
    // The loop ends at the first unknown column, and with an unknown table it does not run at all.
    // The names come from a file, so they are compared with the catalogue before they reach a
    // statement.
    for (auto it = values.constBegin(); known && it != values.constEnd(); ++it) {
        known = columns.contains(it.key()) && isKeptIdentifier(it.key());
        // The operator <=> finds NULL equal to NULL; with a plain = a link row holding a NULL
        // would never match.
        matches.append(QStringLiteral("`%1` <=> ?").arg(it.key()));
        bound.append(storedValue(it.value()));
    }
    // An object without values would give a DELETE with no condition to pick the row, so it is
    // passed over like an unknown name.
    if (!known || matches.isEmpty()) {
        qWarning().noquote() << "KeptRows::load: skipping a removed row of" << table << "that the tables do not have";
        return true;
    }
    QSqlQuery remove(db);
    // The limit matters for link tables, which may hold the same row twice: each kept line stands
    // for one lost copy and must take away just one.
    remove.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1")
                       .arg(quotedTable(table), matches.join(QStringLiteral(" AND "))));
    for (const QVariant& value : qAsConst(bound))
        remove.addBindValue(value);
    if (!remove.exec()) {
        *error = remove.lastError().text();
        return false;
    }
    return true;
}

} // namespace

QStringList keptSchemas()
{
    return {QStringLiteral("corvanel"), QStringLiteral("quarn_custom")};
}

Marks marks(const PeerAddress& database, const QStringList& schemas, QString* error)
{
    PeerDatabase peer(database);
    if (!peer.error().isEmpty()) {
        *error = peer.error();
        return {};
    }
    // A list cannot be bound to a single placeholder, so IN gets one for each schema: two schemas
    // give "?, ?".
    QStringList places;
    for (int i = 0; i < schemas.size(); ++i)
        places.append(QStringLiteral("?"));
    // The query groups by table, so column name and extra have to be aggregated; with one row in
    // the group, MIN and MAX simply hand over that row's values.
    QSqlQuery keys(peer.db());
    // Tables whose key is one integer column; a table keyed otherwise has no rows to tell apart by a mark.
    keys.prepare(QStringLiteral("SELECT k.table_schema, k.table_name, MIN(k.column_name), MAX(c.extra) "
                                "FROM information_schema.key_column_usage k "
                                "JOIN information_schema.columns c ON c.table_schema = k.table_schema "
                                "AND c.table_name = k.table_name AND c.column_name = k.column_name "
                                "WHERE k.table_schema IN (%1) AND k.constraint_name = 'PRIMARY' "
                                "AND c.data_type IN ('int', 'bigint', 'smallint', 'mediumint', 'tinyint') "
                                "GROUP BY k.table_schema, k.table_name HAVING COUNT(*) = 1 "
                                "ORDER BY k.table_schema, k.table_name")
                     .arg(places.join(QStringLiteral(", "))));
    for (const QString& schema : schemas)
        keys.addBindValue(schema);
    // The empty list is tested first because "IN ()" is a syntax error, and the caller gets a
    // plain reason instead.
    if (schemas.isEmpty() || !keys.exec()) {
        *error = schemas.isEmpty() ? QStringLiteral("no schema") : keys.lastError().text();
        return {};
    }
    Marks found;
    QSet<QString> countedKeys;
    while (keys.next()) {
        TableMark table;
        table.table = keys.value(0).toString() + QLatin1Char('.') + keys.value(1).toString();
        table.key = keys.value(2).toString();
        if (isKeptIdentifier(keys.value(0).toString()) && isKeptIdentifier(keys.value(1).toString())
            && isKeptIdentifier(table.key)) {
            found.append(table);
            // Auto-increment tables are remembered apart, since only their keys may mark a column
            // of a keyless table as a link.
            if (keys.value(3).toString().contains(QLatin1String("auto_increment")))
                countedKeys.insert(table.table);
        }
    }
    for (TableMark& table : found) {
        QSqlQuery largest(peer.db());
        // An empty table gets mark 0, so a first row with key 1 later counts as added. With keys
        // up to 40 the mark is 40 and row 41 is the first one kept.
        if (!largest.exec(
                QStringLiteral("SELECT COALESCE(MAX(`%1`), 0) FROM %2").arg(table.key, quotedTable(table.table)))
            || !largest.next()) {
            *error = QStringLiteral("%1: %2").arg(table.table, largest.lastError().text());
            return {};
        }
        table.mark = largest.value(0).toLongLong();
    }
    QHash<QString, qint64> counted;
    for (const TableMark& table : qAsConst(found)) {
        // Two counted tables may share a key name; the first in schema and table order then
        // provides the mark for that name.
        if (countedKeys.contains(table.table) && !counted.contains(table.key))
            counted.insert(table.key, table.mark);
    }
    // Link tables are appended only now: the loop above would build a MAX over an empty column
    // name for them, and the marks they need are known only after it.
    if (!addLinkTables(peer.db(), schemas, places.join(QStringLiteral(", ")), &found, counted, error))
        return {};
    // The snapshot comes last so that it covers both kinds of table, and the keyed ones need their
    // marks for it.
    for (TableMark& table : found) {
        if (!readDemoRows(peer.db(), &table, error))
            return {};
    }
    return found;
}

QByteArray rowsPast(const PeerAddress& database, const Marks& marks, QString* error)
{
    PeerDatabase peer(database);
    if (!peer.error().isEmpty()) {
        *error = peer.error();
        return {};
    }
    // The marks line is written even when no row follows, since fits() and load() judge the file
    // by it. Compact JSON escapes line breaks inside texts, so one object stays on one line.
    QByteArray text
        = QJsonDocument(QJsonObject{{QStringLiteral("marks"), marksObject(marks)}}).toJson(QJsonDocument::Compact)
        + '\n';
    for (const TableMark& table : marks) {
        QSqlQuery query(peer.db());
        query.setForwardOnly(true);
        if (!table.key.isEmpty()) {
            // Sorting by the key makes the same rows give the same text each time.
            query.prepare(QStringLiteral("SELECT * FROM %1 WHERE `%2` > ? ORDER BY `%2`")
                              .arg(quotedTable(table.table), table.key));
            query.addBindValue(table.mark);
        } else {
            // A link table: the rows that name an added row of a keyed table.
            QStringList past;
            QStringList order;
            // One added row among those linked is enough. With marks a_id 40 and b_id 7, the row
            // (12, 8) is kept because 8 is past 7, while (12, 5) belongs to the demo. The values
            // are bound below in the same order as these placeholders.
            for (const auto& [column, mark] : table.links) {
                past.append(QStringLiteral("`%1` > ?").arg(column));
                order.append(QStringLiteral("`%1`").arg(column));
            }
            query.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3")
                              .arg(quotedTable(table.table), past.join(QStringLiteral(" OR ")),
                                   order.join(QStringLiteral(", "))));
            for (const auto& link : table.links)
                query.addBindValue(link.second);
        }
        if (!query.exec()) {
            *error = QStringLiteral("%1: %2").arg(table.table, query.lastError().text());
            return {};
        }
        while (query.next()) {
            text += QJsonDocument(
                        QJsonObject{{QStringLiteral("table"), table.table}, {QStringLiteral("row"), keptRow(query)}})
                        .toJson(QJsonDocument::Compact)
                + '\n';
        }
    }
    // The demo's rows that are gone: a keyed table's by their keys, a link table's by all their values, one
    // line for each that went (a link table may hold a row twice).
    for (const TableMark& table : marks) {
        // The copy keeps the table's name, key and mark while its snapshot is replaced by the
        // present state, leaving the original to compare with.
        TableMark now = table;
        if (!readDemoRows(peer.db(), &now, error))
            return {};
        QList<QJsonObject> removed;
        if (!table.key.isEmpty()) {
            // Demo keys 1, 2, 3 against 1, 3 now leave 2 as removed. A set has no fixed order,
            // hence the sort, which keeps the text stable.
            QList<qint64> keys = (table.demoKeys - now.demoKeys).values();
            std::sort(keys.begin(), keys.end());
            for (const qint64 key : qAsConst(keys))
                removed.append(QJsonObject{{table.key, double(key)}});
        } else {
            // Counts stand in for a set because equal rows may repeat. If the demo held A, A, B
            // and the table now holds A, B, the first A uses up the count, the second finds 0 and
            // is written as removed, and B is matched.
            QHash<QString, int> left;
            for (const QString& row : qAsConst(now.demoRows))
                ++left[row];
            for (const QString& row : table.demoRows) {
                if (left.value(row) > 0)
                    --left[row];
                else
                    removed.append(QJsonDocument::fromJson(row.toUtf8()).object());
            }
        }
        for (const QJsonObject& row : qAsConst(removed))
            text += QJsonDocument(QJsonObject{{QStringLiteral("table"), table.table}, {QStringLiteral("removed"), row}})
                        .toJson(QJsonDocument::Compact)
                + '\n';
    }
    return text;
}

bool write(const QString& path, const QByteArray& rows, QString* error)
{
    // QSaveFile writes to a temporary file and commit() puts it in place of the old one, so a
    // failed open or a short write leaves the earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(rows) != rows.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool fits(const QString& path, const Marks& marks)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A first line that does not parse gives an empty object, which differs from the marks as soon
    // as there is a keyed table. An unreadable file does not fit either, whereas a missing one
    // does.
    return QJsonDocument::fromJson(file.readLine().trimmed()).object().value(QStringLiteral("marks")).toObject()
        == marksObject(marks);
}

bool load(const QString& path, const PeerAddress& database, const Marks& marks, QString* error, Mode mode)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QJsonObject kept
        = QJsonDocument::fromJson(file.readLine().trimmed()).object().value(QStringLiteral("marks")).toObject();
    // This is decided before the database is opened, and it returns true so that a file from
    // another demo does not stop the start. The overwriting load stays silent about it.
    if (kept != marksObject(marks)) {
        if (mode == Mode::Add)
            qWarning().noquote() << "KeptRows::load: the rows of" << path
                                 << "were kept over another demo; they are not added";
        return true;
    }
    PeerDatabase peer(database);
    if (!peer.error().isEmpty()) {
        *error = peer.error();
        return false;
    }
    QString columnsError;
    // Read once ahead of the transaction, as the names in each line below are checked against it.
    const QHash<QString, QSet<QString>> columns = tableColumns(peer.db(), marks, &columnsError);
    if (!columnsError.isEmpty()) {
        *error = columnsError;
        return false;
    }
    QSet<QString> tables;
    QSet<QString> linkTables;
    // The two kinds are told apart by the empty key, because they are treated differently when
    // overwriting.
    for (const TableMark& table : marks)
        (table.key.isEmpty() ? linkTables : tables).insert(table.table);
    QSqlDatabase db = peer.db();
    // One transaction spans the whole file, so an error at a late line can also take back the
    // lines before it.
    db.transaction();
    int lineNumber = 1;
    while (!file.atEnd()) {
        const QByteArray text = file.readLine().trimmed();
        ++lineNumber;
        if (text.isEmpty())
            continue;
        // Text that is not a JSON object gives an empty one here; it then has neither table nor
        // row and is skipped below as unknown.
        const QJsonObject line = QJsonDocument::fromJson(text).object();
        const QString table = line.value(QStringLiteral("table")).toString();
        if (line.contains(QStringLiteral("removed"))) {
            // A removed demo row goes once the replayed requests have had the demo's rows to work on.
            if (mode == Mode::Overwrite
                && !removeRow(db, table, line.value(QStringLiteral("removed")).toObject(),
                              tables.contains(table) || linkTables.contains(table), columns.value(table), error)) {
                *error = QStringLiteral("line %1 of %2: %3").arg(lineNumber).arg(path, *error);
                db.rollback();
                return false;
            }
            continue;
        }
        const QJsonObject row = line.value(QStringLiteral("row")).toObject();
        // A link row has no key to meet again by: it is added once, with the rows it links.
        if (mode == Mode::Overwrite && linkTables.contains(table))
            continue;
        QStringList names;
        QStringList marksText;
        QVariantList values;
        // An empty row is refused as well, as it would insert a row made of defaults.
        bool known = (tables.contains(table) || linkTables.contains(table)) && !row.isEmpty();
        for (auto it = row.constBegin(); known && it != row.constEnd(); ++it) {
            // One unknown column drops the whole line; the names collected so far are not used for
            // a partial row.
            known = columns.value(table).contains(it.key()) && isKeptIdentifier(it.key());
            names.append(QStringLiteral("`%1`").arg(it.key()));
            marksText.append(QStringLiteral("?"));
            values.append(storedValue(it.value()));
        }
        if (!known) {
            if (mode == Mode::Add)
                qWarning().noquote() << "KeptRows::load: skipping line" << lineNumber << "of" << path
                                     << "that is no row of the tables";
            continue;
        }
        QStringList takeKept;
        // The names carry their backquotes already: `take` gives "`take` = VALUES(`take`)", which
        // takes the value offered by the insert over the one in the table.
        for (const QString& name : qAsConst(names))
            takeKept.append(QStringLiteral("%1 = VALUES(%1)").arg(name));
        // In Add mode a row whose key exists stays as the table has it; in Overwrite mode the kept
        // values replace it. Link tables have no unique key for IGNORE to meet, so adding the same
        // file twice to one database would repeat their rows.
        const QString statement = mode == Mode::Add
            ? QStringLiteral("INSERT IGNORE INTO %1 (%2) VALUES (%3)")
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON DUPLICATE KEY UPDATE %4");
        QSqlQuery insert(db);
        insert.prepare(statement.arg(quotedTable(table), names.join(QStringLiteral(", ")),
                                     marksText.join(QStringLiteral(", ")), takeKept.join(QStringLiteral(", "))));
        // The order is that of the names and placeholders, as the three lists were filled in the
        // same loop.
        for (const QVariant& value : qAsConst(values))
            insert.addBindValue(value);
        if (!insert.exec()) {
            *error = QStringLiteral("line %1 of %2: %3").arg(lineNumber).arg(path, insert.lastError().text());
            db.rollback();
            return false;
        }
    }
    // Nothing is kept until this succeeds, so its failure counts as a failed load even though each
    // statement went through.
    if (!db.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, db.lastError().text());
        return false;
    }
    return true;
}

} // namespace Testing::KeptRows
