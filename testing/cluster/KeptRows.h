#pragma once

#include "testing/peers/PeerDatabase.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Testing {

// The rows the demo's users added to the cluster's media tables (the corvanel and quarn_custom schemas),
// kept between starts of the local cluster: a camera card's clip that the program wrote, with its asset,
// files, essences, capture and custom values, comes back on the freshly installed demo under the same ids.
// A table's rows are those whose key is past its mark, the largest key the table held once the demo was
// installed; the demo installs the same rows every time, so that the same marks tell the same rows. The
// demo's own rows that were removed since (a deleted demo clip's) are kept too, by their keys (a link
// table's by all their values), and removed again. The text is one JSON object a line: the marks first,
// then each row with its table ({"table", "row"}), then each removed row ({"table", "removed"}), bytes in
// base64.
namespace KeptRows {

struct TableMark
{
    // "schema.table", its key column and the largest key it held.
    QString table;
    QString key;
    qint64 mark = 0;
    // A table without a key of its own that links rows of keyed tables (a file's places in the media
    // spaces): no key and no mark, but the columns named as the key of a table whose keys the database
    // counts out, each with that table's mark. Its rows past the marks are those naming an added row.
    QList<QPair<QString, qint64>> links;
    // The demo's own rows: a keyed table's keys up to its mark, a link table's rows (each as its compact
    // JSON text), as marks() found them.
    QSet<qint64> demoKeys;
    QStringList demoRows;
};
using Marks = QList<TableMark>;

// The schemas the cluster keeps the added rows of: its media tables.
QStringList keptSchemas();
// The marks of every table of the schemas with a single integer key, as the tables are now, and the link
// tables among the tables without a key; empty with the reason in `error` when the database cannot say.
// Only the keyed tables' marks are written with the rows (a link table has none of its own).
Marks marks(const PeerAddress& database, const QStringList& schemas, QString* error);
// The text of the rows past the marks, the marks first; empty with the reason when a read failed.
QByteArray rowsPast(const PeerAddress& database, const Marks& marks, QString* error);
// Writes the text (atomically); false with the reason when it could not.
bool write(const QString& path, const QByteArray& rows, QString* error);
// How load meets a row whose key the table holds already: it keeps the table's, or it takes the kept row's
// values over it. The kept rows are the tables' last state; a replay of older requests after they are
// added (the metadata journal) may have changed them, and a second load that overwrites sets them back.
enum class Mode { Add, Overwrite };
// Whether the file was kept over these marks (the same make of the demo), or there is no file; rows kept
// over other marks would not fit.
bool fits(const QString& path, const Marks& marks);
// Adds the kept rows of the file to the tables, all or none (a link table's rows only when adding: they
// have no key to meet again by); when overwriting, the removed demo rows go again, as the last state had
// them. A missing file keeps nothing; a file kept over
// other marks (another make of the demo) is passed over, with a warning when adding, its rows would not
// fit; a line that is no row, or names a table or column the tables do not have, is skipped with a
// warning. False with the reason when the rows could not be written.
bool load(const QString& path, const PeerAddress& database, const Marks& marks, QString* error, Mode mode = Mode::Add);

} // namespace KeptRows

} // namespace Testing
