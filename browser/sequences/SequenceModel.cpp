/*
 * Shows a sequence as a table with one row per entry, and turns edits, drags and drops into calls
 * on that sequence. The model holds no copy of the entries: data() asks the sequence each time.
 * Dragged rows leave as DropPayloads bytes and come back through dropMimeData, which checks the
 * clips and then inserts or moves. Changes made here are announced with begin and end calls while
 * the updating flag is set; changes made elsewhere arrive as signals from the sequence and are
 * answered with a row update or a full reset.
 */
#include "browser/sequences/SequenceModel.h"

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/sequences/DropPayloads.h"
#include "browser/sequences/EntryMoves.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "interchange/dragout/DragOut.h"
#include "interchange/files/DragGesture.h"
#include "media/time/TimecodePeriod.h"
#include "records/essence/VideoEssenceData.h"
#include "widgets/delegates/MediaMetaDataRoles.h"
#include "widgets/export/RowExport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>

namespace {

// Lets a sequence take clips of mixed containers; it counts as false until set and is handed to
// canAddClip for each dropped entry.
const Key sequenceMixedContainersKey = registerSettingsKey("mediabrowser/sequence-allow-mixed-containers");

// A live clip for a dropped id; ids that no server gives are refused.
Quarn::ClipPtr droppedSequenceClip(int clipId)
{
    // A refused id gives a null pointer, so callers test the result and skip that record.
    if (clipId <= 0) {
        qCWarning(Browser::lcSequences) << "SequenceModel::dropMimeData: ignoring the clip id" << clipId;
        return Quarn::ClipPtr();
    }
    return Quarn::Clip::clipForId(clipId, Quarn::Load::Queued);
}

// An entry's in and out points as the list shows them: in the entry's own rate, except for sound alone,
// whose hundredths are no frames of its source and show in the frames of the sequence it plays in, as
// long as the sequence plays it (null times stay null).
QPair<Media::Timecode, Media::Timecode> shownEntryTimes(const Quarn::SequenceEntry& entry,
                                                        const Media::FrameRate& sequenceRate)
{
    const Media::Timecode in = entry.inTime();
    const Media::Timecode out = entry.outTime();
    const Quarn::ClipPtr clip = entry.clip();
    if (in.isNull() || out.isNull() || !clip || clip->hasVideo() || !clip->hasAudio() || sequenceRate.isNull()
        || in.frameRate() == sequenceRate)
        return qMakePair(in, out);
    // The out point belongs to the entry, hence the added one. In 1000 and out 1199 at 100 a
    // second are 200 units; in a sequence of 25 frames a second they show as 50 frames, from 250
    // to 299.
    const qint64 own = Media::TimecodePeriod(in, out).frameCount() + 1;
    const qint64 first = Quarn::Sequence::framesInRate(in.toFrameCount(), in.frameRate(), sequenceRate);
    // Sound shorter than one frame still counts as one; a length of 0 would put the out point
    // before the in point.
    const qint64 length = qMax<qint64>(1, Quarn::Sequence::framesInRate(own, in.frameRate(), sequenceRate));
    return qMakePair(Media::Timecode::fromFrameCount(first, sequenceRate),
                     Media::Timecode::fromFrameCount(first + length - 1, sequenceRate));
}

} // namespace

// Holds the sequence and the slots that answer its signals. It is a QObject of its own so that
// those slots can be connected and disconnected; as Q_OBJECT stands in a .cpp file, the moc output
// has to be included at the end.
class SequenceModel::SequenceModelPrivate : public QObject
{
    Q_OBJECT

public:
    explicit SequenceModelPrivate(SequenceModel* owner)
        : QObject(owner)
        , model(owner)
    {}

    Quarn::SequencePtr sequence;
    // True while the model itself changes the sequence between a begin call and its end call. The
    // slots that reset the model return at once then, because a reset inside a begun insert, move
    // or removal would upset the views.
    bool updating = false;
    // The validity last taken over, by which onValidChanged tells a real change from a repeated
    // signal.
    bool lastValidity = false;
    SequenceModel* model;

    // Without a sequence, callers get an empty entry here and a null rate below, which makes
    // shownEntryTimes leave times as they are.
    Quarn::SequenceEntry entryAt(int row) const { return sequence ? sequence->entryAt(row) : Quarn::SequenceEntry(); }
    Media::FrameRate sequenceRate() const { return sequence ? sequence->frameRate() : Media::FrameRate(); }

    // Reports the whole row, since a new in or out point also changes the duration and the status
    // flags. A negative row, for an entry that was not found, is ignored.
    void emitRowChanged(int row)
    {
        if (row >= 0)
            emit model->dataChanged(model->index(row, 0), model->index(row, ColumnCount - 1));
    }

    // Inserts the entry after the row (-1: at the end), or moves the sequence's own entry there unless
    // Control is held.
    void insertOrMoveEntry(const Quarn::SequenceEntry& entry, int after)
    {
        // dropMimeData makes the same test on key and Control to decide whether canAddClip can be
        // left out. If the two ever differed, a clip could be inserted unchecked. The sequence
        // must be set before this is called.
        const bool copy = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
        const int current = entry.key() != -1 ? sequence->indexOf(entry) : -1;
        if (current < 0 || copy) {
            // An entry dropped after row 2 is inserted at row 3, and the rows from 3 on move down.
            const int position = after == -1 ? model->rowCount() : after + 1;
            model->beginInsertRows(QModelIndex(), position, position);
            updating = true;
            sequence->addEntry(entry, position);
            updating = false;
            model->endInsertRows();
            return;
        }
        qCDebug(Browser::lcSequences) << "Moving item from" << current << "to" << after;
        // A drop that changes nothing has to return before beginMoveRows, which refuses to move a
        // row onto its own place.
        const Browser::EntryMoves::Move move = Browser::EntryMoves::moveAfter(current, after, sequence->entryCount());
        if (move.target < 0)
            return;
        // Announced as a move before it happens, so that views keep their selection and indexes.
        model->beginMoveRows(QModelIndex(), current, current, QModelIndex(), move.destination);
        updating = true;
        // The sequence wants the final row, while beginMoveRows was given the row counted before
        // the move.
        sequence->moveEntry(entry, move.target);
        updating = false;
        model->endMoveRows();
    }

public slots:
    void onEntryChanged(Quarn::SequenceEntry entry)
    {
        if (sequence)
            emitRowChanged(sequence->indexOf(entry));
    }

    // The signal does not say what changed, so every row is read again.
    void onEntriesChanged()
    {
        if (updating || !sequence)
            return;
        model->beginResetModel();
        model->endResetModel();
    }

    // The signal's own value is not used; the sequence is asked, and the model resets only if the
    // answer differs from the last one.
    void onValidChanged(bool)
    {
        if (updating || !sequence)
            return;
        const bool valid = sequence->isValid();
        if (valid == lastValidity)
            return;
        model->beginResetModel();
        lastValidity = valid;
        model->endResetModel();
    }
};

SequenceModel::SequenceModel(QObject* parent)
    : QAbstractTableModel(parent)
    , d(std::make_unique<SequenceModelPrivate>(this))
{}

SequenceModel::~SequenceModel()
{
    // The private object is a Qt child of the model and is also held by a smart pointer. Leaving
    // the parent makes that pointer its only owner.
    d->setParent(nullptr);
}

void SequenceModel::setSequence(const Quarn::SequencePtr& sequence)
{
    beginResetModel();
    // The old sequence may live on elsewhere. Left connected, it would keep resetting this model,
    // and setting the same sequence twice would deliver each signal twice.
    if (d->sequence) {
        d->sequence->disconnect(this);
        d->sequence->disconnect(d.get());
    }
    d->sequence = sequence;
    if (sequence) {
        // Stored before the signals are connected, so that the first validChanged has something to
        // be compared with.
        d->lastValidity = sequence->isValid();
        Quarn::Sequence* live = sequence.data();
        connect(live, &Quarn::Sequence::validChanged, d.get(), &SequenceModelPrivate::onValidChanged);
        connect(live, &Quarn::Sequence::entryChanged, d.get(), &SequenceModelPrivate::onEntryChanged);
        connect(live, &Quarn::Sequence::entriesChanged, d.get(), &SequenceModelPrivate::onEntriesChanged);
        connect(live, &Quarn::Sequence::entryAdded, this, &SequenceModel::onEntryAdded);
        connect(live, &Quarn::Sequence::entryRemoved, this, &SequenceModel::onEntryRemoved);
    }
    endResetModel();
}

Quarn::SequencePtr SequenceModel::sequence() const
{
    return d->sequence;
}

bool SequenceModel::isReadOnly() const
{
    // Without a sequence the answer is false, so setData, dropMimeData and removeRows test for the
    // sequence themselves.
    return d->sequence && d->sequence->isReadOnly();
}

void SequenceModel::explainReadOnly()
{
    if (!isReadOnly())
        return;
    // Ownership 1: another user holds the lock; 0: no one does, and taking it makes the sequence editable.
    const int ownership = d->sequence->ownership();
    const QString owner = d->sequence->owner();
    // The holder is named only if there is a name to show; otherwise the plain message at the end
    // is used.
    if (ownership == 1 && !owner.isEmpty())
        emit error(tr("Sequence is Read Only. %1 holds its lock: ask them to release it.").arg(owner));
    else if (ownership == 0)
        emit error(tr("Sequence is Read Only. Lock the sequence to change it."));
    else
        emit error(tr("Sequence is Read Only"));
}

// Rows have no children: a table that answered for any parent would look like an endless tree.
int SequenceModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return d->sequence ? d->sequence->entryCount() : 0;
}

int SequenceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SequenceModel::data(const QModelIndex& index, int role) const
{
    // A view may still ask with an index from before the sequence shrank, so the row is checked
    // against the present count.
    if (!index.isValid() || index.row() < 0 || index.column() >= ColumnCount || index.row() >= rowCount())
        return QVariant();
    Quarn::SequenceEntry entry = d->entryAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::UserRole:
        switch (column) {
        case NumberColumn:
            // Rows count from 1 with at least three digits: row 0 shows 001 and row 999 shows
            // 1000.
            return QStringLiteral("%1").arg(index.row() + 1, 3, 10, QLatin1Char('0'));
        case NameColumn:
            return entry.name();
        case InColumn:
            return shownEntryTimes(entry, d->sequenceRate()).first.toString(Media::Timecode::FormatDisplay);
        case OutColumn:
            return shownEntryTimes(entry, d->sequenceRate()).second.toString(Media::Timecode::FormatDisplay);
        // Works on the shown times, so that the duration agrees with the in and out columns beside
        // it.
        case DurationColumn: {
            const QPair<Media::Timecode, Media::Timecode> shown = shownEntryTimes(entry, d->sequenceRate());
            const Media::Timecode in = shown.first;
            const Media::Timecode out = shown.second;
            if (in.isNull() || out.isNull())
                return QStringLiteral("--:--:--:--");
            // Both end points belong to the entry: in at frame 10 and out at frame 34 make 25
            // frames.
            return Media::Timecode::fromFrameCount(Media::TimecodePeriod(in, out).frameCount() + 1, in.frameRate())
                .toString(Media::Timecode::FormatDisplay);
        }
        case CommentColumn:
            return entry.comment();
        default:
            return QVariant();
        }
    case Qt::DecorationRole:
        if (column == ThumbColumn)
            return QPixmap::fromImage(entry.thumbnail());
        return QVariant();
    // Editors get the entry's own times, not the converted ones on display, because setData hands
    // the edited value straight to the sequence.
    case Qt::EditRole:
        switch (column) {
        case NameColumn:
            return entry.name();
        case InColumn:
            return QVariant::fromValue(entry.inTime());
        case OutColumn:
            return QVariant::fromValue(entry.outTime());
        case CommentColumn:
            return entry.comment();
        default:
            return QVariant();
        }
    // The text gives rate and picture size, so a clip of sound alone has no tooltip.
    case Qt::ToolTipRole: {
        const Quarn::ClipPtr clip = entry.clip();
        if ((column != ThumbColumn && column != NameColumn) || !clip || !clip->isValid() || !clip->hasVideo())
            return QVariant();
        const Quarn::VideoEssenceData& video = clip->videoEssenceData();
        return QStringLiteral("%1 - %2 - %3x%4")
            .arg(clip->displayName(), video.frameRate().toFpsString())
            .arg(video.width())
            .arg(video.height());
    }
    case Qt::TextAlignmentRole:
        if (column == NameColumn || column == CommentColumn)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    case StatusFlagsRole: {
        if (column != ThumbColumn)
            return QVariant();
        // Tested first because the clip is used below without a null check.
        if (!entry.hasValidClip())
            return 0;
        const Quarn::ClipPtr clip = entry.clip();
        int flags = clip->statusFlags();
        // 0x1 is added only if the clip covers the entry's whole period, and 0x100 only if 0x80 is
        // set as well. A clip status of 0x80 thus becomes 0x181 when covered and stays 0x80 when
        // not.
        if (clip->containsPeriod(entry.period())) {
            flags |= 0x1;
            if (flags & 0x80)
                flags |= 0x100;
        }
        return flags;
    }
    default:
        return QVariant();
    }
}

bool SequenceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !d->sequence || index.row() >= rowCount())
        return false;
    // This is a local entry that tells the sequence which one is meant; the change itself has to
    // go through the sequence's setters.
    const Quarn::SequenceEntry entry = d->entryAt(index.row());
    switch (index.column()) {
    case NameColumn:
        d->sequence->setEntryName(entry, value.toString());
        break;
    // A time the sequence refuses (outside the clip, past the other point) is not reported as taken.
    case InColumn:
        if (!d->sequence->setEntryIn(entry, value.value<Media::Timecode>(), false))
            return false;
        break;
    case OutColumn:
        if (!d->sequence->setEntryOut(entry, value.value<Media::Timecode>(), false))
            return false;
        break;
    case CommentColumn:
        d->sequence->setEntryComment(entry, value.toString());
        break;
    default:
        return false;
    }
    // Reached only when the sequence was given the value; the refusals above leave the view with
    // the old one.
    emit dataChanged(index, index);
    return true;
}

QVariant SequenceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case NumberColumn:
        return tr("No.");
    case ThumbColumn:
        return tr("Thumb");
    case NameColumn:
        return tr("Name");
    case InColumn:
        return tr("In");
    case OutColumn:
        return tr("Out");
    case DurationColumn:
        return tr("Duration");
    case CommentColumn:
        return tr("Comment");
    default:
        return QVariant();
    }
}

Qt::ItemFlags SequenceModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // The invalid index stands for the empty area around the rows. Allowing drops there lets an
    // empty sequence take its first clip.
    if (!index.isValid())
        return isReadOnly() ? result : result | Qt::ItemIsDropEnabled;
    // Dragging out changes nothing in the sequence, so a read-only one allows it too, but neither
    // drops nor editing.
    result |= Qt::ItemIsDragEnabled;
    if (isReadOnly())
        return result;
    result |= Qt::ItemIsDropEnabled;
    const int column = index.column();
    if (column == NameColumn || column == InColumn || column == OutColumn || column == CommentColumn)
        result |= Qt::ItemIsEditable;
    return result;
}

QStringList SequenceModel::mimeTypes() const
{
    // The first type is for the files that mimeData adds; dropMimeData reads only the other four.
    return {QStringLiteral("text/uri-list"), Browser::DropPayloads::clipIdListFormat,
            Browser::DropPayloads::clipMarkFormat, Browser::DropPayloads::logEntryListFormat,
            Browser::DropPayloads::sequenceEntryListFormat};
}

namespace {

// The key is a parameter because it decides what a later drop does: mimeData passes the entry's
// own so that the entry can move, clipboardMimeData passes -1 so that a paste inserts. An entry
// without a clip gets the id -1, which droppedSequenceClip refuses.
Browser::DropPayloads::EntryRecord sequenceEntryRecord(Quarn::SequenceEntry entry, int key)
{
    Browser::DropPayloads::EntryRecord record;
    const Quarn::ClipPtr clip = entry.clip();
    record.clipId = clip ? clip->clipId() : -1;
    record.in = entry.inTime();
    record.out = entry.outTime();
    record.name = entry.name();
    record.key = key;
    record.thumbnail = entry.thumbnail();
    record.comment = entry.comment();
    return record;
}

} // namespace

// Gives the dragged rows in two forms: records for this program's own lists, and files for others.
// The files are one subclip per entry or, with Alt held, a single HTML table. The caller owns the
// result, which is null if there is nothing to drag.
QMimeData* SequenceModel::mimeData(const QModelIndexList& indexes) const
{
    const bool table = QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    QList<Browser::DropPayloads::EntryRecord> records;
    QList<QUrl> urls;
    const Interchange::DragGesture gesture;
    for (const QModelIndex& index : indexes) {
        // A selected row comes with an index for each of its columns; taking only column 0 gives
        // one record per row.
        if (index.column() != 0 || index.row() >= rowCount())
            continue;
        Quarn::SequenceEntry entry = d->entryAt(index.row());
        records.append(sequenceEntryRecord(entry, entry.key()));
        if (table)
            continue;
        const QFileInfo file
            = createSubClipFile(entry.clip(), entry.inTime(), entry.outTime(), entry.name(), entry.comment());
        // If no file could be made, the record stays in the list, so the entry can still be
        // dropped on a sequence.
        if (file.exists()) {
            qCDebug(Browser::lcSequences) << "Created a subclip file:" << file.absoluteFilePath();
            urls.append(QUrl::fromLocalFile(file.absoluteFilePath()));
        } else {
            qCDebug(Browser::lcSequences) << "Failed to create a subclip file for:" << entry.name();
        }
    }
    QMimeData* mime = nullptr;
    if (!records.isEmpty()) {
        mime = new QMimeData;
        mime->setData(Browser::DropPayloads::sequenceEntryListFormat,
                      Browser::DropPayloads::writeSequenceEntryList(records));
    }
    if (table) {
        const QString path = exportToHTMLFile(this, indexes, d->sequence ? d->sequence->baseName() : QString(), true);
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            qCDebug(Browser::lcSequences) << "Created a html file:" << path;
            urls.append(QUrl::fromLocalFile(path));
        }
    }
    if (!urls.isEmpty()) {
        if (!mime)
            mime = new QMimeData;
        mime->setUrls(urls);
    }
    return mime;
}

// Unlike mimeData, this creates no files and writes records only, so copying leaves nothing on
// disk.
QMimeData* SequenceModel::clipboardMimeData(const QModelIndexList& indexes) const
{
    QList<Browser::DropPayloads::EntryRecord> records;
    for (const QModelIndex& index : indexes)
        if (index.column() == 0 && index.row() < rowCount())
            records.append(sequenceEntryRecord(d->entryAt(index.row()), -1));
    if (records.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setData(Browser::DropPayloads::sequenceEntryListFormat,
                  Browser::DropPayloads::writeSequenceEntryList(records));
    return mime;
}

// Reads the clips out of the data, then adds or moves them one by one. Of the position only the
// parent counts: a drop on a row goes after that row, any other goes to the end. The drop action
// is ignored, as the entry's key and the Control key decide between move and copy.
bool SequenceModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent)
{
    namespace P = Browser::DropPayloads;
    if (isReadOnly()) {
        qCWarning(Browser::lcSequences) << "SequenceModel::dropMimeData on a read-only model - check itemFlags!";
        return false;
    }
    if (!data)
        return false;
    // Each format adds to the same list, so data that carries several gives the entries of all of
    // them, in the order read below.
    QList<Quarn::SequenceEntry> entries;
    if (data->hasFormat(P::clipMarkFormat)) {
        if (const std::optional<P::ClipMark> mark = P::readClipMark(data->data(P::clipMarkFormat))) {
            qCDebug(Browser::lcSequences) << "Timecodes:" << mark->in.toString() << mark->out.toString();
            if (const Quarn::ClipPtr clip = droppedSequenceClip(mark->clipId))
                entries.append(
                    Quarn::SequenceEntry(clip, mark->in, mark->out, clip->displayName(), mark->thumbnail, QString()));
        }
    }
    if (data->hasFormat(P::clipIdListFormat)) {
        const QList<int> ids = P::readIntList(data->data(P::clipIdListFormat), P::clipIdListFormat);
        qCDebug(Browser::lcSequences) << "Clip ids:" << ids;
        // An id alone has no marked range, so the entry covers the clip from its start to its end.
        for (int id : ids)
            if (const Quarn::ClipPtr clip = droppedSequenceClip(id))
                entries.append(Quarn::SequenceEntry(clip, clip->startTimecode(), clip->endTimecode(),
                                                    clip->displayName(), QImage(), QString()));
    }
    if (data->hasFormat(P::sequenceEntryListFormat)) {
        for (const P::EntryRecord& record : P::readSequenceEntryList(data->data(P::sequenceEntryListFormat))) {
            const Quarn::ClipPtr clip = droppedSequenceClip(record.clipId);
            if (!clip)
                continue;
            Quarn::SequenceEntry entry(clip, record.in, record.out, record.name, record.thumbnail, record.comment);
            // The key lets the sequence recognise its own entry. One that indexOf does not find,
            // such as an entry from another sequence, is checked and inserted like a new clip.
            entry.setKey(record.key);
            qCDebug(Browser::lcSequences) << "Sequence entry:" << record.name;
            entries.append(entry);
        }
    }
    if (data->hasFormat(P::logEntryListFormat)) {
        for (const P::EntryRecord& record : P::readLogEntryList(data->data(P::logEntryListFormat))) {
            const Quarn::ClipPtr clip = droppedSequenceClip(record.clipId);
            if (!clip)
                continue;
            qCDebug(Browser::lcSequences) << "Log entry:" << record.name;
            entries.append(
                Quarn::SequenceEntry(clip, record.in, record.out, record.name, record.thumbnail, record.comment));
        }
    }
    int accepted = 0;
    for (const Quarn::SequenceEntry& entry : entries) {
        if (!d->sequence)
            continue;
        const bool mixed = Settings::instance()->value(sequenceMixedContainersKey, false).toBool();
        // An entry of this sequence that moves is no clip added to it: the rate and container checks of a
        // new clip would refuse every move in a sequence that mixes them.
        const bool moves = entry.key() != -1 && d->sequence->indexOf(entry) >= 0
            && !QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
        QString reason;
        // A refused clip is skipped and the rest of the drop goes on; the reason is shown only if
        // there is one.
        if (!moves && !d->sequence->canAddClip(entry.clip(), mixed, &reason)) {
            if (!reason.isEmpty())
                emit error(reason);
            continue;
        }
        // Counting the accepted entries keeps new clips in order: three dropped on row 2 land in
        // rows 3, 4 and 5, and a refused one leaves no gap.
        const int after = parent.isValid() ? parent.row() + accepted : rowCount() - 1;
        d->insertOrMoveEntry(entry, after);
        if (entry.key() != -1)
            d->emitRowChanged(d->sequence->indexOf(entry));
        ++accepted;
    }
    if (entries.isEmpty())
        return false;
    beginResetModel();
    endResetModel();
    return true;
}

Qt::DropActions SequenceModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

bool SequenceModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (count != 1) {
        qCDebug(Browser::lcSequences) << "SequenceModel::removeRows: multi row removal not currently supported";
        return false;
    }
    // All refusals come before beginRemoveRows, because a removal once announced has to take place
    // and be ended.
    if (!d->sequence || row < 0 || row >= rowCount())
        return false;
    const Quarn::SequenceEntry entry = d->entryAt(row);
    if (!entry.hasValidClip())
        return false;
    beginRemoveRows(parent, row, row);
    // Keeps onEntryRemoved from resetting the model in the middle of the announced removal.
    d->updating = true;
    d->sequence->removeEntry(entry);
    d->updating = false;
    endRemoveRows();
    return true;
}

// A row cannot exist without an entry, so blank rows are refused; new ones come in through
// dropMimeData or from the sequence itself.
bool SequenceModel::insertRows(int, int, const QModelIndex&)
{
    return false;
}

// Handles entries added by someone other than this model. The position is not used: a reset makes
// the views read all rows again.
void SequenceModel::onEntryAdded(Quarn::SequenceEntry, int)
{
    if (d->updating || !d->sequence)
        return;
    beginResetModel();
    endResetModel();
}

void SequenceModel::onEntryRemoved(Quarn::SequenceEntry, int)
{
    // removeRows announces its own removal, so only those made elsewhere get past this test.
    if (d->updating || !d->sequence)
        return;
    beginResetModel();
    endResetModel();
}

#include "SequenceModel.moc"
