/*
 * Presents the markers of one sequence as an editable table: a few fixed columns, followed by the
 * custom fields of the current configuration. SequenceMarkers holds the marker data, while the
 * model keeps only a list of local ids, one per row, and looks the marker up on each access. News
 * from MarkerRegister is filtered and handed to the markers object, whose own signals then change
 * the rows and are passed on through QuarnSignals. Until setSequence() is called there is no
 * markers object and the table has no rows. A valid sequence that is read-only or not a stored one
 * can be viewed and dragged from, but not edited.
 */
#include "browser/markers/MarkersModel.h"

#include "assets/clip/Clip.h"
#include "assets/custom/CustomConfiguration.h"
#include "assets/custom/CustomUI.h"
#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/markers/SequenceMarkers.h"
#include "logentries/markers/MarkerDefaults.h"
#include "logentries/markers/MarkerRegister.h"
#include "logentries/undo/QuarnSignals.h"
#include "widgets/export/RowExport.h"

#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>

namespace Markers {

namespace {

// The payload is two qint32 values, the clip id and then the marker's database id, as written in
// mimeData().
const QString markerIdMimeType = QStringLiteral("application/preview/marker.id");
// Drags of a clip's marked range and of log entries are not marker files.
const QString clipMarkMimeType = QStringLiteral("application/clip.mark.in.out");
const QString logEntryListMimeType = QStringLiteral("application/log.entry.list");
// Cells of custom fields of this type answer to Qt::CheckStateRole instead of showing text, and
// setData() stores them as bool.
constexpr int checkBoxFieldType = 1;

} // namespace

// Holds the model's state and receives its signals. The onLocal slots hear MarkerRegister and pass
// the change to the markers object without touching the rows; the onRemote slots hear that markers
// object and bring rows and views into line. Three kinds of number meet here: a row, a marker's
// local id (what the rows hold) and its database id (what the register sends for updates and
// deletions).
class MarkersModel::MarkersModelPrivate : public QObject
{
    Q_OBJECT

public:
    explicit MarkersModelPrivate(MarkersModel* model)
        : q(model)
    {}

    // Emits nothing itself, so once views are attached it has to run inside a model reset, as in
    // setSequence().
    void loadCustomColumns();
    // Null for a row out of range, before the first setSequence(), or when the markers object
    // finds no marker for the id; callers test for it.
    const SequenceMarkers::Marker* markerAt(int row) const
    {
        return markers && row >= 0 && row < rows.size() ? markers->marker(rows.at(row)) : nullptr;
    }
    // False also when there is no markers object or no sequence. Its negation therefore does not
    // prove that a clip is shown, which is why the clip slots check both pointers first.
    bool followsStoredSequence() const
    {
        return markers && markers->sequence() && markers->sequence()->type() == Quarn::Sequence::StoredSequence;
    }
    // The number column counts rows: those after a removed row show new numbers.
    void renumberFrom(int row)
    {
        // After the last row is removed, row equals rows.size() and nothing is left to renumber;
        // without the test the range would end before it starts. Removing row 2 of 5 leaves 4
        // rows, and rows 2 to 3 are announced.
        if (row < rows.size())
            emit q->dataChanged(q->index(row, 0), q->index(rows.size() - 1, 0));
    }
    // The custom column's index in the list; -1 for the fixed columns.
    static int customIndex(int column) { return column - MarkersModel::FixedColumns; }

public slots:
    void onLocalSequenceMarkerAdded(int sequence_id, int sequence_marker_id, bool local);
    void onLocalClipMarkerAdded(int capture_id, bool local);
    void onLocalSequenceMarkerUpdated(int sequence_marker_id, bool local);
    void onLocalClipMarkerUpdated(int capture_marker_id, bool local);
    void onLocalSequenceMarkerDeleted(int sequence_marker_id, bool local);
    void onLocalClipMarkerDeleted(int capture_marker_id, bool local);
    void onRemoteTimesChanged();
    void onRemoteMarkerChanged(int marker_id);
    void onRemoteMarkerRemovedOrInvalidated(int marker_id);
    void onRemoteMarkerAdded(int marker_id);

public:
    MarkersModel* q;
    // Null until the first setSequence(), then replaced as a whole for each new sequence.
    std::unique_ptr<SequenceMarkers> markers;
    // The local ids of the rows. The markers object drops a marker right after announcing it, so the
    // rows follow its announcements rather than its list.
    QList<int> rows;
    // Entry i is shown in column FixedColumns + i.
    QList<Quarn::CustomMetaDataFieldData> customColumns;
};

void MarkersModel::MarkersModelPrivate::loadCustomColumns()
{
    // Cleared before the configuration is checked, so an invalid one leaves just the fixed
    // columns.
    customColumns.clear();
    const Quarn::CustomConfiguration& configuration = CustomUI::instance()->currentConfiguration();
    if (!configuration.isValid())
        return;
    qCDebug(Browser::lcMarkers) << "LoggingModel: using template:" << configuration.name();
    for (const Quarn::CustomMetaDataFieldData& field :
         configuration.fields(Quarn::CustomMetaDataFieldData::ExtendsMarkers)) {
        qCDebug(Browser::lcMarkers) << "Adding custom column:" << field.name() << field.type();
        customColumns.append(field);
    }
}

void MarkersModel::MarkersModelPrivate::onLocalSequenceMarkerAdded(int sequence_id, int sequence_marker_id, bool local)
{
    Q_UNUSED(sequence_marker_id)
    qCDebug(Browser::lcMarkers) << "MarkersModel::onLocalSequenceMarkersChanged" << sequence_id << local;
    // Changes flagged local are ignored here. For others a reload is needed only if the sequence
    // on show is the one that gained the marker; any new rows then come from the markers object's
    // signals.
    if (!local && followsStoredSequence() && markers->sequence()->sequenceId() == sequence_id)
        markers->reload();
}

void MarkersModel::MarkersModelPrivate::onLocalClipMarkerAdded(int capture_id, bool local)
{
    qCDebug(Browser::lcMarkers) << "MarkersModel::onLocalClipMarkerAdded" << capture_id << local;
    // Clip markers are matched by the sequence's logID(), not its sequenceId(), and only when the
    // sequence is not a stored one, since the two kinds of id could have equal numbers.
    if (!local && markers && markers->sequence() && !followsStoredSequence()
        && markers->sequence()->logID() == capture_id)
        markers->reload();
}

void MarkersModel::MarkersModelPrivate::onLocalSequenceMarkerUpdated(int sequence_marker_id, bool local)
{
    qCDebug(Browser::lcMarkers) << "MarkersModel::onLocalSequenceMarkersChanged" << sequence_marker_id << local;
    // The signal names only the marker's database id, not its sequence, so it is passed on for
    // whichever stored sequence is shown.
    if (!local && followsStoredSequence())
        markers->updateMarkerFromDatabase(sequence_marker_id);
}

void MarkersModel::MarkersModelPrivate::onLocalClipMarkerUpdated(int capture_marker_id, bool local)
{
    qCDebug(Browser::lcMarkers) << "MarkersModel::onLocalClipMarkersChanged" << capture_marker_id << local;
    if (!local && markers && markers->sequence() && !followsStoredSequence())
        markers->updateMarkerFromDatabase(capture_marker_id);
}

void MarkersModel::MarkersModelPrivate::onLocalSequenceMarkerDeleted(int sequence_marker_id, bool local)
{
    qCDebug(Browser::lcMarkers) << "MarkersModel::onLocalSequenceMarkerDeleted" << sequence_marker_id << local;
    // Takes a database id; the row goes when the markers object announces the removal with the
    // local id.
    if (!local && followsStoredSequence())
        markers->removeDatabaseMarker(sequence_marker_id);
}

void MarkersModel::MarkersModelPrivate::onLocalClipMarkerDeleted(int capture_marker_id, bool local)
{
    qCDebug(Browser::lcMarkers) << "MarkersModel::onLocalClipMarkerDeleted" << capture_marker_id << local;
    if (!local && markers && markers->sequence() && !followsStoredSequence())
        markers->removeDatabaseMarker(capture_marker_id);
}

void MarkersModel::MarkersModelPrivate::onRemoteTimesChanged()
{
    // An empty table has no last row to name, so the view update is skipped.
    if (!rows.isEmpty())
        emit q->dataChanged(q->index(0, 0), q->index(rows.size() - 1, q->columnCount() - 1));
    // Listeners outside the model learn of the new times marker by marker. qAsConst keeps the loop
    // from detaching the shared list.
    for (int id : qAsConst(rows))
        QuarnSignals::instance()->emitMarkerUpdated(id);
}

void MarkersModel::MarkersModelPrivate::onRemoteMarkerChanged(int marker_id)
{
    const int row = rows.indexOf(marker_id);
    if (row >= 0)
        emit q->dataChanged(q->index(row, 0), q->index(row, q->columnCount() - 1));
    // Sent even if no row shows the marker; only the view update depends on the row.
    QuarnSignals::instance()->emitMarkerUpdated(marker_id);
}

// Serves both markerInvalidated and markerRemoved. If both arrive for one marker, the second finds
// no row and leaves the table alone, but the removal is still passed on to QuarnSignals.
void MarkersModel::MarkersModelPrivate::onRemoteMarkerRemovedOrInvalidated(int marker_id)
{
    const int row = rows.indexOf(marker_id);
    if (row >= 0) {
        q->beginRemoveRows(QModelIndex(), row, row);
        rows.removeAt(row);
        q->endRemoveRows();
        // Runs after endRemoveRows(), when the row now holds the id that followed the removed one.
        renumberFrom(row);
    }
    QuarnSignals::instance()->emitMarkerRemoved(marker_id);
}

void MarkersModel::MarkersModelPrivate::onRemoteMarkerAdded(int marker_id)
{
    // addEntry() appends its new marker as well, so the id may already have a row; the check keeps
    // it from appearing twice.
    if (markers && markers->marker(marker_id) && !rows.contains(marker_id)) {
        // New markers go to the end: rows stand in order of arrival, not of time.
        q->beginInsertRows(QModelIndex(), rows.size(), rows.size());
        rows.append(marker_id);
        q->endInsertRows();
    }
    QuarnSignals::instance()->emitMarkerAdded(marker_id);
}

MarkersModel::MarkersModel(QObject* parent)
    : QAbstractTableModel(parent)
    , d(new MarkersModelPrivate(this))
{
    // These connections are made once and outlast any change of sequence, because each slot looks
    // at the current markers object when it is called. Those to the markers object itself are made
    // anew in setSequence().
    MarkerRegister* markerRegister = MarkerRegister::instance();
    connect(markerRegister, &MarkerRegister::sequenceMarkerAdded, d.get(),
            &MarkersModelPrivate::onLocalSequenceMarkerAdded);
    connect(markerRegister, &MarkerRegister::clipMarkerAdded, d.get(), &MarkersModelPrivate::onLocalClipMarkerAdded);
    connect(markerRegister, &MarkerRegister::sequenceMarkerUpdated, d.get(),
            &MarkersModelPrivate::onLocalSequenceMarkerUpdated);
    connect(markerRegister, &MarkerRegister::clipMarkerUpdated, d.get(),
            &MarkersModelPrivate::onLocalClipMarkerUpdated);
    connect(markerRegister, &MarkerRegister::sequenceMarkerDeleted, d.get(),
            &MarkersModelPrivate::onLocalSequenceMarkerDeleted);
    connect(markerRegister, &MarkerRegister::clipMarkerDeleted, d.get(),
            &MarkersModelPrivate::onLocalClipMarkerDeleted);
    // Gives the table its custom columns even before a sequence is set.
    d->loadCustomColumns();
}

MarkersModel::~MarkersModel()
{
    // The markers object writes its pending changes as it goes; its signals must not reach the rows.
    if (d->markers)
        d->markers->disconnect(d.get());
}

int MarkersModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so any valid parent reports none; columnCount() does the same.
    return parent.isValid() ? 0 : d->rows.size();
}

int MarkersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FixedColumns + d->customColumns.size();
}

QVariant MarkersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const SequenceMarkers::Marker* marker = d->markerAt(index.row());
    if (!marker)
        return QVariant();
    const int column = index.column();
    // Answered before the column is examined, so custom columns are centred too.
    if (role == Qt::TextAlignmentRole)
        return column == ColumnComment ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    if (role == Qt::ToolTipRole) {
        // The comment is the user's text, not markup.
        if (column == ColumnComment && !marker->comment().isEmpty())
            return QStringLiteral("<qt>%1</qt>").arg(marker->comment().toHtmlEscaped());
        return QVariant();
    }
    // Qt::UserRole returns the same values as the display role.
    const bool display = role == Qt::DisplayRole || role == Qt::UserRole;
    const bool edit = role == Qt::EditRole;
    switch (column) {
    case ColumnNumber:
        // Derived from the row, padded to at least three digits: row 0 gives "001", row 11 gives
        // "012" and row 999 gives "1000".
        return display ? QVariant(QStringLiteral("%1").arg(index.row() + 1, 3, 10, QLatin1Char('0'))) : QVariant();
    case ColumnTime:
        if (display)
            return marker->time().toString(Media::Timecode::FormatDisplay);
        // An editor gets the Timecode itself rather than its text, the same type that setData()
        // looks for on the way back.
        return edit ? QVariant::fromValue(marker->time()) : QVariant();
    case ColumnColour:
        return display || edit ? QVariant(marker->color()) : QVariant();
    case ColumnComment:
        return display || edit ? QVariant(marker->comment()) : QVariant();
    default:
        break;
    }
    const int custom = MarkersModelPrivate::customIndex(column);
    if (custom >= d->customColumns.size())
        return QVariant();
    const Quarn::CustomMetaDataFieldData& field = d->customColumns.at(custom);
    const QVariant value = marker->customValues().value(field.dbKey());
    // The display and edit roles stay empty so that no "true" or "false" appears beside the box. A
    // marker without a value for the field counts as unchecked.
    if (field.type() == checkBoxFieldType)
        return role == Qt::CheckStateRole ? QVariant(value.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
    return display || edit ? value : QVariant();
}

bool MarkersModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || isReadOnly() || (role != Qt::EditRole && role != Qt::CheckStateRole))
        return false;
    const SequenceMarkers::Marker* marker = d->markerAt(index.row());
    if (!marker)
        return false;
    const int id = marker->id();
    const int column = index.column();
    switch (column) {
    case ColumnTime: {
        // A value of another type becomes a default Timecode. setTime() decides whether a time is
        // acceptable, and its refusal ends the edit with no change announced.
        const Media::Timecode time
            = value.canConvert<Media::Timecode>() ? value.value<Media::Timecode>() : Media::Timecode();
        if (!d->markers->setTime(id, time))
            return false;
        break;
    }
    case ColumnColour:
        // A value that is not a colour is passed on as an invalid QColor.
        d->markers->setColor(id, value.canConvert<QColor>() ? value.value<QColor>() : QColor());
        break;
    case ColumnComment:
        d->markers->setComment(id, value.toString());
        break;
    // The number follows from the row position, so there is nothing to store.
    case ColumnNumber:
        qCWarning(Browser::lcMarkers) << "Can't update this field " << column;
        return false;
    default: {
        const int custom = MarkersModelPrivate::customIndex(column);
        if (custom >= d->customColumns.size()) {
            qCWarning(Browser::lcMarkers) << "MarkersModel::setData: no header for custom section" << custom;
            return false;
        }
        const Quarn::CustomMetaDataFieldData& field = d->customColumns.at(custom);
        // markerAt() returns a const marker, so the same one is fetched again by id for writing.
        // Custom values are set on the marker itself, whereas the fixed columns go through setters
        // of the markers object.
        SequenceMarkers::Marker* writable = d->markers->marker(id);
        if (field.type() == checkBoxFieldType) {
            // A view sends a Qt::CheckState number, an editor a plain bool. Qt::Checked is 2, so 2
            // stores true while 0 and the partial state 1 store false; toBool() alone would turn 1
            // into true.
            const bool checked = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toBool();
            writable->setCustomValue(field.dbKey(), checked);
        } else {
            writable->setCustomValue(field.dbKey(), value);
        }
        break;
    }
    }
    // Reached only after a successful change, as each refusal returns earlier.
    emit dataChanged(index, index);
    return true;
}

QVariant MarkersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    switch (section) {
    case ColumnNumber:
        return tr("No.");
    case ColumnTime:
        return tr("Time");
    case ColumnColour:
        return tr("Colour");
    case ColumnComment:
        return tr("Comment");
    default:
        break;
    }
    const int custom = MarkersModelPrivate::customIndex(section);
    // Sections outside the known columns are logged and get no title.
    if (custom < 0 || custom >= d->customColumns.size()) {
        qCWarning(Browser::lcMarkers) << "MarkersModel::headerData: no header for custom section" << custom;
        return QVariant();
    }
    return d->customColumns.at(custom).name();
}

Qt::ItemFlags MarkersModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the table as a whole. Only it accepts drops, so a file lands on
    // the list and not in a cell, and a read-only list takes none.
    if (!index.isValid())
        return isReadOnly() ? Qt::NoItemFlags : Qt::ItemIsDropEnabled;
    // Dragging stays possible while read-only, since it changes nothing here.
    const Qt::ItemFlags base = QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
    if (isReadOnly() || index.column() == ColumnNumber)
        return base;
    Qt::ItemFlags result = base | Qt::ItemIsEditable;
    if (isCheckBoxColumn(index))
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QStringList MarkersModel::mimeTypes() const
{
    // Only file URLs are offered to Qt's default drop check. The marker format that mimeData()
    // writes is meant for other targets and is not listed.
    return {QStringLiteral("text/uri-list")};
}

// Returns a new object for the caller to own, or null if there is nothing to carry, in which case
// Qt's item views start no drag.
QMimeData* MarkersModel::mimeData(const QModelIndexList& indexes) const
{
    qCDebug(Browser::lcMarkers) << "mime data:";
    QSet<int> seenRows;
    QList<int> clipIds;
    QList<int> markerIds;
    for (const QModelIndex& index : indexes) {
        // A selection holds one index per cell. Cells beyond ColumnTime are skipped and the first
        // of the others stands for its row, so a fully selected row is counted once.
        if (index.column() > ColumnTime || seenRows.contains(index.row()))
            continue;
        seenRows.insert(index.row());
        const SequenceMarkers::Marker* marker = d->markerAt(index.row());
        if (!marker)
            continue;
        const Quarn::ClipPtr clip = d->markers->clipAt(marker->id());
        // The payload consists of ids, so a marker counts only with a valid clip at its place and
        // a database id above 0.
        if (clip && clip->isValid() && marker->databaseID() > 0) {
            clipIds.append(clip->clipId());
            markerIds.append(marker->databaseID());
        }
    }
    QMimeData* mime = nullptr;
    // Exactly one usable marker is needed. With three rows selected of which one has a database id
    // and a clip, that one is carried; with two such rows, none is.
    if (clipIds.size() == 1 && markerIds.size() == 1) {
        mime = new QMimeData;
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // Whoever reads the format must take the two numbers in this order, clip first, and with
        // the same width.
        stream << qint32(clipIds.first()) << qint32(markerIds.first());
        mime->setData(markerIdMimeType, bytes);
    }
    // With Alt held the drag also carries the rows as an HTML table.
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier)) {
        const QString path = exportToHTMLFile(this, indexes, QString(), true);
        // The export may yield no file; the drag then carries only what was gathered above,
        // perhaps nothing.
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            qCDebug(Browser::lcMarkers) << "Created a html file:" << path;
            if (!mime)
                mime = new QMimeData;
            mime->setUrls({QUrl::fromLocalFile(path)});
        }
    }
    return mime;
}

bool MarkersModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                const QModelIndex& parent)
{
    Q_UNUSED(action)
    Q_UNUSED(column)
    Q_UNUSED(parent)
    qCDebug(Browser::lcMarkers) << "MarkersModel::dropMimeData:" << data << row;
    // Drags with the two foreign formats are refused even if they also carry URLs, so these tests
    // matter alongside hasUrls().
    if (!data || data->hasFormat(clipMarkMimeType) || data->hasFormat(logEntryListMimeType) || !data->hasUrls())
        return false;
    // No rows are inserted here: the URLs are handed to whoever listens to the signal, and true
    // means only that the drop was taken.
    emit filesDropped(data->urls());
    return true;
}

Qt::DropActions MarkersModel::supportedDropActions() const
{
    // Qt also uses this as the default for drags out of the model, and with copy only a view does
    // not remove the dragged rows afterwards.
    return Qt::CopyAction;
}

// Returns the new marker's local id, or -1 when the list is read-only or no sequence was ever set.
// The missing markers object needs its own test because isReadOnly() is false in that case.
int MarkersModel::addEntry(const MarkerListEntry& entry, int id)
{
    if (isReadOnly() || !d->markers)
        return -1;
    // Only a null comment gets the default text; one that is empty but not null is kept as a
    // deliberate blank.
    const QString comment = entry.comment.isNull() ? defaultMarkerText() : entry.comment;
    const QColor colour = entry.colour.isValid() ? entry.colour : defaultMarkerColour();
    const int added = d->markers->addMarker(entry.time, colour, comment, entry.customValues, id);
    // If addMarker() announced the marker while running, onRemoteMarkerAdded() has already made
    // the row; otherwise it is made here. A negative result adds none.
    if (added >= 0 && !d->rows.contains(added)) {
        beginInsertRows(QModelIndex(), d->rows.size(), d->rows.size());
        d->rows.append(added);
        endInsertRows();
    }
    return added;
}

bool MarkersModel::removeEntry(int id)
{
    qCDebug(Browser::lcMarkers) << "MarkersModel[" << this << "]::removeEntry" << id << d->rows.size();
    if (isReadOnly())
        return false;
    // Before the first setSequence() the list is empty, so the lookup fails here and the missing
    // markers object is not reached.
    const int row = d->rows.indexOf(id);
    if (row < 0) {
        qCWarning(Browser::lcMarkers) << "can't remove entry - no entry with id: " << id;
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row);
    d->markers->removeMarker(id);
    d->rows.removeAt(row);
    endRemoveRows();
    d->renumberFrom(row);
    return true;
}

// The entry is a snapshot: later changes to the marker do not show in it. Without a marker it is
// an empty entry.
MarkerListEntry MarkersModel::entryAt(const QModelIndex& index) const
{
    const SequenceMarkers::Marker* marker = index.isValid() ? d->markerAt(index.row()) : nullptr;
    if (!marker)
        return MarkerListEntry();
    MarkerListEntry entry(marker->id());
    entry.databaseId = marker->databaseID();
    entry.time = marker->time();
    entry.comment = marker->comment();
    entry.colour = marker->color();
    entry.customValues = marker->customValues();
    return entry;
}

QModelIndex MarkersModel::indexOfId(int id, int column) const
{
    const int row = d->rows.indexOf(id);
    return row >= 0 ? index(row, column) : QModelIndex();
}

// The rows hold local ids only, so each marker is looked up in turn and the first match wins.
QModelIndex MarkersModel::indexOfDatabaseId(int databaseId, int column) const
{
    for (int row = 0; row < d->rows.size(); ++row)
        if (const SequenceMarkers::Marker* marker = d->markerAt(row))
            if (marker->databaseID() == databaseId)
                return index(row, column);
    return QModelIndex();
}

// Needs an exactly equal time; of several markers at one time the topmost row is returned.
QModelIndex MarkersModel::indexOfTime(const Media::Timecode& time) const
{
    for (int row = 0; row < d->rows.size(); ++row)
        if (const SequenceMarkers::Marker* marker = d->markerAt(row))
            if (marker->time() == time)
                return index(row, ColumnTime);
    return QModelIndex();
}

Quarn::CustomMetaDataFieldData MarkersModel::customField(const QModelIndex& index) const
{
    const int custom = MarkersModelPrivate::customIndex(index.column());
    // Fixed columns give a negative index, a normal case that returns an empty field without a
    // warning; a column past the end is logged.
    if (!index.isValid() || custom < 0)
        return Quarn::CustomMetaDataFieldData();
    if (custom >= d->customColumns.size()) {
        qCWarning(Browser::lcMarkers) << "MarkersModel::customData: no header for custom section" << custom;
        return Quarn::CustomMetaDataFieldData();
    }
    return d->customColumns.at(custom);
}

// Unlike customField() it logs nothing for an unknown column, and flags() calls it for each
// editable cell it is asked about.
bool MarkersModel::isCheckBoxColumn(const QModelIndex& index) const
{
    const int custom = MarkersModelPrivate::customIndex(index.column());
    return index.isValid() && custom >= 0 && custom < d->customColumns.size()
        && d->customColumns.at(custom).type() == checkBoxFieldType;
}

// Copies the markers in row order with time, comment, colour and custom values; their local and
// database ids are left out.
QList<Quarn::OldCaptureMarker> MarkersModel::markerRecords() const
{
    QList<Quarn::OldCaptureMarker> records;
    for (int row = 0; row < d->rows.size(); ++row) {
        const SequenceMarkers::Marker* marker = d->markerAt(row);
        if (!marker)
            continue;
        Quarn::OldCaptureMarker record(marker->time(), marker->comment(), marker->color());
        record.setCustom(marker->customValues());
        records.append(record);
    }
    return records;
}

// False without a markers object or a valid sequence, so callers that go on to use the markers
// check for them separately. A clip or log sequence is read-only whatever its own flag says.
bool MarkersModel::isReadOnly() const
{
    if (!d->markers)
        return false;
    const Quarn::SequencePtr sequence = d->markers->sequence();
    return sequence && sequence->isValid()
        && (sequence->isReadOnly() || sequence->type() != Quarn::Sequence::StoredSequence);
}

QString MarkersModel::readOnlyReason() const
{
    if (!isReadOnly())
        return QString();
    // A read-only result implies a valid sequence, so it can be used without a test. The type is
    // asked first: a clip that is also flagged read-only gets the reason that applies to its kind.
    if (d->markers->sequence()->type() != Quarn::Sequence::StoredSequence)
        return tr("Markers of clips and log sequences cannot be stored: they are shown read-only.");
    return tr("The sequence is held by another user: its markers are shown read-only.");
}

Quarn::SequencePtr MarkersModel::sequence() const
{
    // May be null even after setSequence(), if it was given a null sequence.
    return d->markers ? d->markers->sequence() : Quarn::SequencePtr();
}

SequenceMarkers* MarkersModel::sequenceMarkers() const
{
    return d->markers.get();
}

void MarkersModel::setSequence(const Quarn::SequencePtr& sequence)
{
    // Rows and custom columns can both change, so views are told to start afresh; persistent
    // indexes and selections do not survive this.
    beginResetModel();
    d->markers.reset();
    d->rows.clear();
    // A configuration changed in the meantime takes effect here, with the next sequence, and not
    // before.
    d->loadCustomColumns();
    // Created even for a null or invalid sequence, so from here on the markers pointer is set.
    d->markers.reset(new SequenceMarkers(sequence));
    SequenceMarkers* markers = d->markers.get();
    connect(markers, &SequenceMarkers::timesChanged, d.get(), &MarkersModelPrivate::onRemoteTimesChanged);
    connect(markers, &SequenceMarkers::markerChanged, d.get(), &MarkersModelPrivate::onRemoteMarkerChanged);
    connect(markers, &SequenceMarkers::markerInvalidated, d.get(),
            &MarkersModelPrivate::onRemoteMarkerRemovedOrInvalidated);
    connect(markers, &SequenceMarkers::markerRemoved, d.get(),
            &MarkersModelPrivate::onRemoteMarkerRemovedOrInvalidated);
    connect(markers, &SequenceMarkers::markerAdded, d.get(), &MarkersModelPrivate::onRemoteMarkerAdded);
    // The markers present at the start are listed here, inside the reset and without insert
    // signals; later ones come through onRemoteMarkerAdded() or addEntry().
    for (const SequenceMarkers::Marker* marker : markers->markers())
        d->rows.append(marker->id());
    endResetModel();
    qCDebug(Browser::lcMarkers) << "MarkersModel - there were " << d->rows.size() << " entries for "
                                << (sequence && sequence->isValid() ? sequence->baseName()
                                                                    : QStringLiteral("[invalid]"));
}

} // namespace Markers

#include "MarkersModel.moc"
