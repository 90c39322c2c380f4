/*
 * Presents a restore job to Qt views as a table and turns drops, edits and removals into calls on
 * that job. No row is cached: reads fetch the entry from the job by row number, and writes hand
 * that entry back to the job. A drop is decoded into entries, which are checked for duplicates one
 * by one and then inserted or moved. While the model itself inserts, moves or removes, a flag
 * keeps the job's added, removed and valid signals from causing a reset; the same signals raised
 * from elsewhere do reset the model.
 */
#include "browser/sequences/VaulkJobModel.h"

#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "browser/BrowserLogging.h"
#include "browser/sequences/DropPayloads.h"
#include "browser/sequences/EntryMoves.h"
#include "interchange/dragout/DragOut.h"
#include "interchange/files/DragGesture.h"
#include "records/clip/ClipData.h"
#include "records/session/JobState.h"
#include "widgets/delegates/MediaMetaDataRoles.h"
#include "widgets/export/RowExport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>

namespace {

// Drop ids that no server gives are refused, with a line naming the format.
bool acceptedJobDropId(int id, const QString& format)
{
    // The lowest id that passes is 1; for 0 or a negative id the callers skip just that item and
    // go on with the rest of the payload.
    if (id > 0)
        return true;
    qCWarning(Browser::lcSequences).noquote() << "VaulkJobModel::dropMimeData: ignoring the id" << id << "of" << format;
    return false;
}

// The name is set separately, so that the name carried by a sequence or log record can differ from
// the clip's display name.
Vaulk::VaulkJobEntry namedClipEntry(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out,
                                    const QString& name)
{
    Vaulk::VaulkJobEntry entry(clip, in, out);
    entry.setName(name);
    return entry;
}

// The archive server's bits: 2 (configured) is a job waiting its turn, 4 (pending) one about to start.
QString restoreStateText(const Vaulk::VaulkJobEntry& entry)
{
    // A progress outside 0 to 100 is left out of the text: 42 gives "In Progress (42%)", while -1
    // or 101 gives plain "In progress". States not listed here fall to the default text.
    switch (entry.restoreState()) {
    case JobConfigured:
        return VaulkJobModel::tr("Pending");
    case JobPending:
        return VaulkJobModel::tr("About to start");
    case JobInProgress:
        if (entry.progress() >= 0 && entry.progress() <= 100)
            return VaulkJobModel::tr("In Progress (%1%)").arg(entry.progress());
        return VaulkJobModel::tr("In progress");
    case JobComplete:
        return VaulkJobModel::tr("Complete");
    case JobFailed:
        return VaulkJobModel::tr("Failed");
    default:
        return VaulkJobModel::tr("Configuring");
    }
}

// Lowercases a clip's extension, so "MXF" becomes "mxf"; for an entry without a clip the entry's
// own extension is passed on as it stands.
QString jobFileTypeText(const Vaulk::VaulkJobEntry& entry)
{
    return entry.clip() ? entry.clip()->fileExtension().toLower() : entry.fileExtension();
}

// Tests one bit among several: flags 0x6 count as archived, 0x5 do not. The status column's red
// colour and its tooltip both hang on this test.
bool isArchived(const Vaulk::VaulkJobEntry& entry)
{
    return entry.statusFlags() & 0x2;
}

} // namespace

// Holds the job and does the work behind drops. It is a QObject so that the job's change signals
// can be connected to its slots.
class VaulkJobModel::VaulkJobModelPrivate : public QObject
{
    Q_OBJECT

public:
    explicit VaulkJobModelPrivate(VaulkJobModel* owner)
        : QObject(owner)
        , model(owner)
    {}

    // Null until setJob() supplies one and again after setJob(null), so code that reaches through
    // it tests it first or relies on canAddEntry() or entryAt() having done so.
    Vaulk::VaulkJobPtr job;
    // True just while this model is changing the job between a begin and end call. The handlers
    // for added, removed and valid signals return early then, because a reset nested inside a row
    // insertion, move or removal would break Qt's model protocol.
    bool updating = false;
    VaulkJobModel* model;

    // Out-of-range rows and a missing job give a default-constructed entry, so callers can pass a
    // row without checking it and test the result instead.
    Vaulk::VaulkJobEntry entryAt(int row) const
    {
        if (!job || row < 0 || row >= job->entryCount())
            return Vaulk::VaulkJobEntry();
        return job->entry(row);
    }

    // Announces the whole row, since one entry feeds all its columns. A negative row, the answer
    // of a failed lookup, is ignored, so callers may pass indexOfEntry() straight in.
    void emitRowChanged(int row)
    {
        if (row >= 0)
            emit model->dataChanged(model->index(row, 0), model->index(row, ColumnCount - 1));
    }

    // A clip range, image or file that the job holds already is refused, with the reason.
    bool canAddEntry(const Vaulk::VaulkJobEntry& entry)
    {
        if (!job)
            return false;
        const QList<Vaulk::VaulkJobEntry> entries = job->entries();
        // The range is part of a clip's identity here: clip 7 from 00:00:10:00 to 00:00:20:00 and
        // clip 7 from 00:00:10:00 to 00:00:25:00 can both be in the job. Having a clip settles the
        // matter; the image and file checks below are then not reached.
        if (const Quarn::ClipPtr clip = entry.clip()) {
            for (const Vaulk::VaulkJobEntry& other : entries)
                if (other.clip() && other.clip()->clipId() == clip->clipId() && other.inPoint() == entry.inPoint()
                    && other.outPoint() == entry.outPoint()) {
                    emit model->error(VaulkJobModel::tr("Clip is already in Restore list"));
                    return false;
                }
            return true;
        }
        // Images are compared by essence id, not by the id they were dropped with.
        if (const Quarn::ImagePtr image = entry.image()) {
            for (const Vaulk::VaulkJobEntry& other : entries)
                if (other.image() && other.image()->essenceId() == image->essenceId()) {
                    emit model->error(VaulkJobModel::tr("Image is already in Restore list"));
                    return false;
                }
            return true;
        }
        if (const Quarn::FilePtr file = entry.file()) {
            for (const Vaulk::VaulkJobEntry& other : entries)
                if (other.file() && other.file()->fileId() == file->fileId()) {
                    emit model->error(VaulkJobModel::tr("File is already in Restore list"));
                    return false;
                }
            return true;
        }
        // An entry with no clip, image or file is refused without an error signal. This catches
        // entries whose asset lookup gave nothing.
        return false;
    }

    // Expects a job, which canAddEntry() has checked. With `after` at -1 a new entry goes to the
    // end; otherwise it lands one row below, so 4 means position 5.
    void insertOrMoveEntry(const Vaulk::VaulkJobEntry& entry, int after)
    {
        const bool copy = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
        // An id of -1 marks an entry that the job has not numbered, so it is not looked up and
        // takes the insert path.
        const int current = entry.id() != -1 ? job->indexOfEntry(entry) : -1;
        if (current < 0 || copy) {
            const int position = after == -1 ? model->rowCount() : after + 1;
            model->beginInsertRows(QModelIndex(), position, position);
            // The flag covers only the job call. Raised any longer, it would make the model miss
            // changes that come from elsewhere.
            updating = true;
            job->insertEntry(entry, position);
            updating = false;
            model->endInsertRows();
            return;
        }
        qCDebug(Browser::lcSequences) << "Moving item from" << current << "to" << after;
        // Two row numbers are needed: Qt counts the destination before the row is taken out, so
        // moving row 1 to just after row 3 is destination 4 for the views, while the job is given
        // its own target.
        const Browser::EntryMoves::Move move = Browser::EntryMoves::moveAfter(current, after, job->entryCount());
        // A negative target means there is nothing to move. This must be settled before
        // beginMoveRows(), which has to be paired with endMoveRows().
        if (move.target < 0)
            return;
        model->beginMoveRows(QModelIndex(), current, current, QModelIndex(), move.destination);
        updating = true;
        job->moveEntry(entry, move.target);
        updating = false;
        model->endMoveRows();
    }

    QList<Vaulk::VaulkJobEntry> droppedEntries(const QMimeData* data) const;

public slots:
    // Serves the entry, backup and restore state signals alike. The row is looked up when the
    // signal arrives, since rows may have shifted since the entry was read.
    void onEntryChanged(Vaulk::VaulkJobEntry entry)
    {
        if (job)
            emitRowChanged(job->indexOfEntry(entry));
    }

    // A change of validity can affect any row, so the views are told to reread everything rather
    // than one entry.
    void onValidChanged(bool)
    {
        if (updating || !job)
            return;
        model->beginResetModel();
        model->endResetModel();
    }
};

// Formats are not alternatives: a payload that carries several adds the entries of each, in the
// order of the blocks below, and that order becomes the row order. Entries are only built here;
// duplicates are left to canAddEntry().
QList<Vaulk::VaulkJobEntry> VaulkJobModel::VaulkJobModelPrivate::droppedEntries(const QMimeData* data) const
{
    namespace P = Browser::DropPayloads;
    QList<Vaulk::VaulkJobEntry> entries;
    if (data->hasFormat(P::clipMarkFormat)) {
        const std::optional<P::ClipMark> mark = P::readClipMark(data->data(P::clipMarkFormat));
        if (mark && acceptedJobDropId(mark->clipId, P::clipMarkFormat)) {
            qCDebug(Browser::lcSequences) << "Timecodes:" << mark->in.toString() << mark->out.toString();
            if (const Quarn::ClipPtr clip = Quarn::Clip::clipForId(mark->clipId, Quarn::Load::Queued))
                entries << namedClipEntry(clip, mark->in, mark->out, clip->displayName());
        }
    }
    if (data->hasFormat(P::clipIdListFormat)) {
        const QList<int> ids = P::readIntList(data->data(P::clipIdListFormat), P::clipIdListFormat);
        qCDebug(Browser::lcSequences) << "Clip ids:" << ids;
        for (int id : ids) {
            if (!acceptedJobDropId(id, P::clipIdListFormat))
                continue;
            // A bare clip id carries no range, so the entry spans the clip from its start to its
            // end timecode.
            if (const Quarn::ClipPtr clip = Quarn::Clip::clipForId(id, Quarn::Load::Queued))
                entries << namedClipEntry(clip, clip->startTimecode(), clip->endTimecode(), clip->displayName());
        }
    }
    if (data->hasFormat(P::imageIdListFormat)) {
        const QList<int> ids = P::readIntList(data->data(P::imageIdListFormat), P::imageIdListFormat);
        qCDebug(Browser::lcSequences) << "Image ids:" << ids;
        // The lookup result is not tested here; an entry left without any asset is dropped later
        // by canAddEntry().
        for (int id : ids)
            if (acceptedJobDropId(id, P::imageIdListFormat))
                entries << Vaulk::VaulkJobEntry(Quarn::Image::imageForId(id, Quarn::Load::Queued));
    }
    if (data->hasFormat(P::fileIdListFormat)) {
        const QList<int> ids = P::readIntList(data->data(P::fileIdListFormat), P::fileIdListFormat);
        qCDebug(Browser::lcSequences) << "File ids:" << ids;
        for (int id : ids)
            if (acceptedJobDropId(id, P::fileIdListFormat))
                entries << Vaulk::VaulkJobEntry(Quarn::File::fileForId(id, Quarn::Load::Queued));
    }
    // Entry keys of sequences are no job entry ids: every dropped entry is a new one.
    if (data->hasFormat(P::sequenceEntryListFormat)) {
        for (const P::EntryRecord& record : P::readSequenceEntryList(data->data(P::sequenceEntryListFormat))) {
            if (!acceptedJobDropId(record.clipId, P::sequenceEntryListFormat))
                continue;
            qCDebug(Browser::lcSequences) << "Sequence entry:" << record.name;
            // In and out points and the name come from the record, not from the clip, so a trimmed
            // and renamed sequence entry keeps both in the job.
            entries << namedClipEntry(Quarn::Clip::clipForId(record.clipId, Quarn::Load::Queued), record.in, record.out,
                                      record.name);
        }
    }
    if (data->hasFormat(P::logEntryListFormat)) {
        for (const P::EntryRecord& record : P::readLogEntryList(data->data(P::logEntryListFormat))) {
            if (!acceptedJobDropId(record.clipId, P::logEntryListFormat))
                continue;
            qCDebug(Browser::lcSequences) << "Log entry:" << record.name;
            entries << namedClipEntry(Quarn::Clip::clipForId(record.clipId, Quarn::Load::Queued), record.in, record.out,
                                      record.name);
        }
    }
    return entries;
}

VaulkJobModel::VaulkJobModel(QObject* parent)
    : QAbstractTableModel(parent)
    , d(std::make_unique<VaulkJobModelPrivate>(this))
{}

VaulkJobModel::~VaulkJobModel()
{
    // The private object has a QObject parent as well as the unique_ptr. Detaching it leaves the
    // unique_ptr as its one owner.
    d->setParent(nullptr);
}

// Accepts null, which leaves an empty table. The swap sits inside a model reset because row count
// and contents change together.
void VaulkJobModel::setJob(const Vaulk::VaulkJobPtr& job)
{
    beginResetModel();
    // Two receivers are connected below, so both must be disconnected. Otherwise a former job
    // would go on driving this model, and setting the same job twice would have each signal
    // handled twice.
    if (d->job) {
        d->job->disconnect(this);
        d->job->disconnect(d.get());
    }
    d->job = job;
    if (job) {
        // The raw pointer serves only for connecting; d->job is what holds the job.
        Vaulk::VaulkJob* live = job.data();
        connect(live, &Vaulk::VaulkJob::validChanged, d.get(), &VaulkJobModelPrivate::onValidChanged);
        connect(live, &Vaulk::VaulkJob::entryChanged, d.get(), &VaulkJobModelPrivate::onEntryChanged);
        connect(live, &Vaulk::VaulkJob::backupChanged, d.get(), &VaulkJobModelPrivate::onEntryChanged);
        connect(live, &Vaulk::VaulkJob::restoreStateChanged, d.get(), &VaulkJobModelPrivate::onEntryChanged);
        connect(live, &Vaulk::VaulkJob::entryAdded, this, &VaulkJobModel::onEntryAdded);
        connect(live, &Vaulk::VaulkJob::entryRemoved, this, &VaulkJobModel::onEntryRemoved);
    }
    endResetModel();
}

Vaulk::VaulkJobPtr VaulkJobModel::job() const
{
    return d->job;
}

bool VaulkJobModel::isReadOnly() const
{
    return d->job && d->job->isReadOnly();
}

QString VaulkJobModel::backupLocationText(const Quarn::BackupLocationData& location)
{
    if (location.id() == -1)
        return tr("N/A");
    QString kind = location.backupType() == 1 ? tr("Disk") : tr("Tape");
    const QStringList tapes = location.tapes();
    // Tape names, when there are any, replace the kind word whatever the backup type: tapes A1 and
    // A2 give "A1, A2" in front of the date.
    if (!tapes.isEmpty())
        kind = tapes.join(QStringLiteral(", "));
    // Both values go into one arg() call, so a "%2" inside a tape name is not taken for the date's
    // place.
    return QStringLiteral("%1 - %2").arg(
        kind, QLocale::system().toString(location.when().toLocalTime(), QLocale::LongFormat));
}

QString VaulkJobModel::backupLocationText(const Vaulk::VaulkJobEntry& entry)
{
    Quarn::BackupLocationData location = entry.backupLocation();
    // No backup chosen: the last one in the list stands in for display. With an empty list the id
    // stays -1 and the other overload answers "N/A".
    if (location.id() == -1) {
        const QList<Quarn::BackupLocationData> locations = entry.backupLocations();
        if (!locations.isEmpty())
            location = locations.last();
    }
    return backupLocationText(location);
}

// Rows have no children: a table that answered for any parent would look like an endless tree.
int VaulkJobModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return d->job ? d->job->entryCount() : 0;
}

int VaulkJobModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Display and user role share one switch and differ only in the progress column. The edit role
// gives typed values for the editors, in the forms that setData() takes back.
QVariant VaulkJobModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes that outlived a shrinking job, so the lookup below gets an existing row.
    if (!index.isValid() || index.row() < 0 || index.column() >= ColumnCount || index.row() >= rowCount())
        return QVariant();
    const Vaulk::VaulkJobEntry entry = d->entryAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::UserRole:
        switch (column) {
        case StatusColumn:
            return Quarn::ClipData::statusFlagsText(uint(entry.statusFlags()));
        case ProgressColumn:
            // Delegates get a bare number here, with -1 for any state other than in progress; the
            // text is for the display role.
            if (role == Qt::UserRole)
                return entry.restoreState() == JobInProgress ? entry.progress() : -1;
            return restoreStateText(entry);
        case NameColumn:
            return entry.name();
        case StartColumn:
            return entry.inPoint().toString(Media::Timecode::FormatDisplay);
        case EndColumn:
            return entry.outPoint().toString(Media::Timecode::FormatDisplay);
        case BackupColumn:
            return backupLocationText(entry);
        case MediaSpaceColumn: {
            const QString space = entry.locationName();
            return space.isEmpty() ? QStringLiteral("---") : space;
        }
        default:
            return QVariant();
        }
    case Qt::DecorationRole:
        // The pixmap is built anew on each request, and QPixmap belongs to the GUI thread.
        if (column == ThumbColumn)
            return QPixmap::fromImage(entry.thumbnail());
        return QVariant();
    case Qt::EditRole:
        switch (column) {
        case NameColumn:
            return entry.name();
        case StartColumn:
            return QVariant::fromValue(entry.inPoint());
        case EndColumn:
            return QVariant::fromValue(entry.outPoint());
        case BackupColumn:
            // The id, not the text: setData() reads this column back as an int.
            return entry.backupId();
        default:
            return QVariant();
        }
    case Qt::ToolTipRole:
        if (column == StatusColumn && !isArchived(entry))
            return tr("Clip has not been archived");
        return QVariant();
    case Qt::ForegroundRole:
        if (column == StatusColumn && !isArchived(entry))
            return QColor(Qt::red);
        return QVariant();
    case Qt::TextAlignmentRole:
        if (column == NameColumn || column == MediaSpaceColumn)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        // Alignment is passed as an int because a flags type is not what views expect to find in
        // the variant.
        return int(Qt::AlignCenter);
    case StatusFlagsRole: {
        if (column != ThumbColumn)
            return QVariant();
        // Works on a copy, so the added bits never reach the entry. When the clip covers the
        // entry's period, 0x1 is added, and 0x100 too if 0x80 is set: 0x2 becomes 0x3, and 0x80
        // becomes 0x181. Otherwise the flags pass through unchanged.
        int flags = entry.statusFlags();
        if (entry.clip() && entry.clip()->containsPeriod(entry.period())) {
            flags |= 0x1;
            if (flags & 0x80)
                flags |= 0x100;
        }
        return flags;
    }
    case FileTypeRole:
        if (column == ThumbColumn)
            return jobFileTypeText(entry);
        return QVariant();
    case BackupLocationIdsRole:
    case BackupLocationTextsRole: {
        if (column != BackupColumn)
            return QVariant();
        // Both roles walk the same list in the same order, so the text at position 2 belongs to
        // the id at position 2. An editor can show the texts and commit the matching id.
        QVariantList values;
        for (const Quarn::BackupLocationData& location : entry.backupLocations())
            values << (role == BackupLocationIdsRole ? QVariant(location.id())
                                                     : QVariant(backupLocationText(location)));
        return values;
    }
    default:
        return QVariant();
    }
}

// Writes go to the job, which is handed the entry as read now from that row. Views are kept from
// editing a read-only job by flags(), which withholds the editable flag.
bool VaulkJobModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !d->job || index.row() >= rowCount())
        return false;
    const Vaulk::VaulkJobEntry entry = d->entryAt(index.row());
    switch (index.column()) {
    case NameColumn:
        d->job->setEntryName(entry, value.toString());
        break;
    case StartColumn:
        d->job->setEntryStart(entry, value.value<Media::Timecode>());
        break;
    case EndColumn:
        d->job->setEntryEnd(entry, value.value<Media::Timecode>());
        break;
    case BackupColumn:
        d->job->setEntryBackup(entry, value.toInt());
        break;
    default:
        return false;
    }
    // Covers just the edited cell; if the job also signals a changed entry, onEntryChanged()
    // refreshes the whole row.
    emit dataChanged(index, index);
    return true;
}

QVariant VaulkJobModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case StatusColumn:
        return tr("Status");
    case ProgressColumn:
        return tr("Progress");
    case ThumbColumn:
        return tr("Thumb");
    case NameColumn:
        return tr("Name");
    case StartColumn:
        return tr("Start");
    case EndColumn:
        return tr("End");
    case BackupColumn:
        return tr("Backup");
    case MediaSpaceColumn:
        return tr("Original Media Space");
    default:
        return QVariant();
    }
}

Qt::ItemFlags VaulkJobModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // The invalid index stands for the empty area of the view. Enabling drops there is what lets
    // entries be appended, and lets an empty table take its first one.
    if (!index.isValid())
        return isReadOnly() ? result : result | Qt::ItemIsDropEnabled;
    // Set before the read-only test, so rows of a read-only job can still be dragged out.
    result |= Qt::ItemIsDragEnabled;
    if (isReadOnly())
        return result;
    result |= Qt::ItemIsDropEnabled;
    const Vaulk::VaulkJobEntry entry = d->entryAt(index.row());
    const bool clipValid = entry.clip() && entry.clip()->isValid();
    const int column = index.column();
    if ((column == NameColumn || column == StartColumn || column == EndColumn) && clipValid)
        result |= Qt::ItemIsEditable;
    // Backups can also be chosen for entries without a valid clip, such as images and files, as
    // long as they have some.
    if (column == BackupColumn && (clipValid || entry.hasBackups()))
        result |= Qt::ItemIsEditable;
    return result;
}

// The list serves both directions. The URL type is what mimeData() produces; droppedEntries()
// reads the other six, so a payload with URLs alone yields no entries and the drop returns false.
QStringList VaulkJobModel::mimeTypes() const
{
    namespace P = Browser::DropPayloads;
    return {QStringLiteral("text/uri-list"),
            P::clipIdListFormat,
            P::imageIdListFormat,
            P::fileIdListFormat,
            P::clipMarkFormat,
            P::logEntryListFormat,
            P::sequenceEntryListFormat};
}

// The result belongs to the caller. The Alt key is read when the view asks for the data, that is,
// as the drag starts.
QMimeData* VaulkJobModel::mimeData(const QModelIndexList& indexes) const
{
    const bool table = QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    QList<QUrl> urls;
    if (!table) {
        const Interchange::DragGesture gesture;
        for (const QModelIndex& index : indexes) {
            // A selected row brings one index for each of its columns; taking column 0 alone makes
            // one file per row instead of eight.
            if (index.column() != 0)
                continue;
            const Vaulk::VaulkJobEntry entry = d->entryAt(index.row());
            if (!entry.clip())
                continue;
            // The file's existence is the test of success, so one failed range is left out while
            // the others still go along.
            const QFileInfo file
                = createSubClipFile(entry.clip(), entry.inPoint(), entry.outPoint(), entry.name(), QString());
            if (file.exists()) {
                qCDebug(Browser::lcSequences) << "Created a subclip file:" << file.absoluteFilePath();
                urls.append(QUrl::fromLocalFile(file.absoluteFilePath()));
            } else {
                qCDebug(Browser::lcSequences) << "Failed to create a subclip file for:" << entry.name();
            }
        }
    } else {
        // Gets the full index list, not just column 0.
        const QString path = exportToHTMLFile(this, indexes, d->job ? d->job->name() : QString(), true);
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            qCDebug(Browser::lcSequences) << "Created a html file:" << path;
            urls.append(QUrl::fromLocalFile(path));
        }
    }
    // With null the view starts no drag, where an empty payload would start a useless one.
    if (urls.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

// The action, row and column are ignored: Control decides between copy and move, and the parent
// decides the place. A drop between two rows has no parent row and therefore goes to the end.
bool VaulkJobModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent)
{
    if (isReadOnly()) {
        qCWarning(Browser::lcSequences) << "VaulkJobModel::dropMimeData on a read-only model - check itemFlags!";
        return false;
    }
    if (!data)
        return false;
    const QList<Vaulk::VaulkJobEntry> entries = d->droppedEntries(data);
    // Counts the accepted entries alone, so refused ones leave no gap. For three entries dropped
    // on row 4 with the second refused, the first goes to position 5 and the third to 6.
    int accepted = 0;
    for (const Vaulk::VaulkJobEntry& entry : entries) {
        if (!d->canAddEntry(entry))
            continue;
        // The parent's row number does not follow the insertions, hence the offset. Without a
        // parent the row count is read again for each entry; an empty table gives -1, which means
        // the end.
        const int after = parent.isValid() ? parent.row() + accepted : rowCount() - 1;
        d->insertOrMoveEntry(entry, after);
        // New entries keep the id -1 in this local copy and are skipped; the rows of those have
        // just been announced by the insertion.
        if (entry.id() != -1)
            d->emitRowChanged(d->job->indexOfEntry(entry));
        ++accepted;
    }
    // True means that the payload gave entries, even if canAddEntry() then refused them.
    if (entries.isEmpty())
        return false;
    // The reset invalidates persistent indexes and clears selections, so nothing may hold on to a
    // row across a drop.
    beginResetModel();
    endResetModel();
    return true;
}

Qt::DropActions VaulkJobModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

// Takes one row per call; removeSelectedRows() in the entry panes works that way. Larger counts
// change nothing and return false.
bool VaulkJobModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (count != 1) {
        qCDebug(Browser::lcSequences) << "VaulkJobModel::removeRows: multi row removal not currently supported";
        return false;
    }
    // Read before anything is announced, since the job removes by entry, not by row, and a row
    // without a valid entry must not reach beginRemoveRows().
    const Vaulk::VaulkJobEntry entry = d->entryAt(row);
    if (!entry.isValid())
        return false;
    beginRemoveRows(parent, row, row);
    d->updating = true;
    d->job->removeEntry(entry);
    d->updating = false;
    endRemoveRows();
    return true;
}

// Blank rows cannot be created: a row needs an entry, and those come from drops or from the job
// itself.
bool VaulkJobModel::insertRows(int, int, const QModelIndex&)
{
    return false;
}

// Handles additions made outside this model. A reset needs no position, so both arguments go
// unused.
void VaulkJobModel::onEntryAdded(Vaulk::VaulkJobEntry, int)
{
    if (d->updating || !d->job)
        return;
    beginResetModel();
    endResetModel();
}

// Counterpart for removals; those made through removeRows() have been announced there and are
// skipped by the flag.
void VaulkJobModel::onEntryRemoved(Vaulk::VaulkJobEntry, int)
{
    if (d->updating || !d->job)
        return;
    beginResetModel();
    endResetModel();
}

#include "VaulkJobModel.moc"
