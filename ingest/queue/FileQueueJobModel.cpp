/*
 * Turns what is dropped on the job table into clips and sequences and passes them on by signal; it
 * creates no jobs itself. dropMimeData tries its known formats one after the other, since one drop
 * may carry several. Clips from the marks, id and path formats are gathered into one list and sent
 * once, while each sequence format sends its own signal. The read helpers treat the bytes as
 * untrusted input: loose values are kept up to the first bad one, whereas a damaged list of lists
 * is refused whole.
 */
#include "ingest/queue/FileQueueJobModel.h"

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "ingest/IngestLogging.h"
#include "media/time/Timecode.h"

#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QSet>
#include <QtGui/QImage>

namespace Ingest {

namespace {

const QString fileQueueFilePaths = QStringLiteral("application/file.path.list");
const QString fileQueueClipIds = QStringLiteral("application/clip.id.list");
const QString fileQueueClipMarks = QStringLiteral("application/clip.mark.in.out");
const QString fileQueueSequenceIds = QStringLiteral("application/sequence.id.list");
const QString fileQueueSequenceClipIds = QStringLiteral("application/sequence.clip.id.lists");
const QString fileQueueSequencePaths = QStringLiteral("application/sequence.local.path.lists");

// Drops come from other programs: a count is believed only as far as the bytes left can hold it, so a
// forged count allocates nothing.
bool readDropCount(QDataStream& in, qint64 smallestItemBytes, quint32* count)
{
    in >> *count;
    if (in.status() != QDataStream::Ok)
        return false;
    // Each item needs at least smallestItemBytes, so the count has an upper limit: with 8 bytes
    // left and 4 per item, a count of 2 passes and 3 is refused. Widening to qint64 before
    // multiplying keeps a huge count from wrapping round to a small product.
    const qint64 left = in.device()->bytesAvailable();
    return *count != 0xffffffffu && qint64(*count) * smallestItemBytes <= left;
}

QList<int> readDropInts(const QByteArray& bytes)
{
    QDataStream in(bytes);
    QList<int> values;
    // The values follow one another without a count, so the end of the data ends the list. A
    // cut-off last value is dropped and the ones before it stay: 10 bytes give two ints.
    while (!in.atEnd()) {
        qint32 value = 0;
        in >> value;
        if (in.status() != QDataStream::Ok)
            break;
        values.append(value);
    }
    return values;
}

QStringList readDropStrings(const QByteArray& bytes)
{
    QDataStream in(bytes);
    QStringList values;
    while (!in.atEnd()) {
        QString value;
        in >> value;
        if (in.status() != QDataStream::Ok)
            break;
        values.append(value);
    }
    return values;
}

// A list of lists (ints or strings); false when the stream is short or a count is forged.
template <typename Value> bool readDropLists(const QByteArray& bytes, QList<QList<Value>>* lists)
{
    // The layout is an outer count, then for each list its own count and values: the lists 5, 9
    // and 7 arrive as 2, 2, 5, 9, 1, 7. Four bytes is the least an inner list, an int or a string
    // can take, as lists and strings start with a 4-byte length.
    QDataStream in(bytes);
    quint32 outer = 0;
    if (!readDropCount(in, 4, &outer))
        return false;
    for (quint32 i = 0; i < outer; ++i) {
        quint32 inner = 0;
        if (!readDropCount(in, 4, &inner))
            return false;
        QList<Value> list;
        for (quint32 j = 0; j < inner && in.status() == QDataStream::Ok; ++j) {
            Value value{};
            in >> value;
            list.append(value);
        }
        // Lists read before the failure are still in the output, so a caller must not use it after
        // false.
        if (in.status() != QDataStream::Ok)
            return false;
        lists->append(list);
    }
    return true;
}

void appendDroppedClip(Quarn::ClipPtrList& clips, const Quarn::ClipPtr& clip)
{
    if (clip && !clips.contains(clip))
        clips.append(clip);
}

Quarn::ClipPtr droppedClipForId(int id)
{
    // Ids of zero or below give a null clip without a look-up; callers skip it.
    return id > 0 ? Quarn::Clip::clipForId(id, Quarn::Load::Queued) : Quarn::ClipPtr();
}

Quarn::ClipPtr droppedClipForPath(const QString& path)
{
    if (path.isEmpty())
        return Quarn::ClipPtr();
    return Quarn::Clip::createClip(QFileInfo(path));
}

// Made even without clips, so that the queue tells the user about the list instead of losing it.
Quarn::SequencePtr droppedSequence(const Quarn::ClipPtrList& clips)
{
    return Quarn::SequencePtr(new Quarn::Sequence(clips, Quarn::Sequence::StoredSequence));
}

} // namespace

// Unlike loose clips, the entries of a sequence keep their order and repeats, so a clip used twice
// stays in twice. Values that yield no clip are left out. makeClip decides how a value becomes a
// clip: by id for ints, by path for strings.
template <typename Value, typename MakeClip>
bool FileQueueJobModel::dropSequenceLists(const QMimeData* data, const QString& format, MakeClip makeClip)
{
    if (!data->hasFormat(format))
        return false;
    QList<QList<Value>> lists;
    if (!readDropLists(data->data(format), &lists)) {
        qCWarning(lcQueue) << "FileQueueJobModel::dropMimeData: unreadable" << format;
        return false;
    }
    Quarn::SequencePtrList sequences;
    for (const QList<Value>& values : lists) {
        Quarn::ClipPtrList entries;
        for (const Value& value : values) {
            if (const Quarn::ClipPtr clip = makeClip(value))
                entries.append(clip);
        }
        sequences.append(droppedSequence(entries));
    }
    if (sequences.isEmpty())
        return false;
    emit sequencesDropped(sequences);
    return true;
}

FileQueueJobModel::FileQueueJobModel(QObject* parent)
    : JobModel(parent)
{}

FileQueueJobModel::~FileQueueJobModel() = default;

QStringList FileQueueJobModel::mimeTypes() const
{
    // Qt's views ask this list whether a drag may be dropped here, so a format decoded in
    // dropMimeData must also be named here.
    return {fileQueueFilePaths,   fileQueueClipIds,         fileQueueClipMarks,
            fileQueueSequenceIds, fileQueueSequenceClipIds, fileQueueSequencePaths};
}

bool FileQueueJobModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&)
{
    qCDebug(lcQueue) << "FileQueueProxyModel::dropMimeData";
    if (!data)
        return false;
    bool emitted = false;

    // Row and column are ignored: a drop means the same wherever it lands.
    Quarn::ClipPtrList clips;
    if (data->hasFormat(fileQueueClipMarks)) {
        QDataStream in(data->data(fileQueueClipMarks));
        qint32 id = 0;
        Media::Timecode in_point;
        Media::Timecode out_point;
        // The fields must be read in the order they were written, and the status after the last
        // one covers them all. Only the id is used further; a record cut short anywhere gives no
        // clip.
        QImage image;
        in >> id >> in_point >> out_point >> image;
        if (in.status() == QDataStream::Ok) {
            qCDebug(lcQueue) << "Timecodes:" << in_point << out_point;
            appendDroppedClip(clips, droppedClipForId(id));
        } else {
            qCWarning(lcQueue) << "FileQueueJobModel::dropMimeData: short" << fileQueueClipMarks;
        }
    }
    if (data->hasFormat(fileQueueClipIds)) {
        const QList<int> ids = readDropInts(data->data(fileQueueClipIds));
        qCDebug(lcQueue) << "Clip ids:" << ids;
        for (int id : ids)
            appendDroppedClip(clips, droppedClipForId(id));
    }
    if (data->hasFormat(fileQueueFilePaths)) {
        const QStringList paths = readDropStrings(data->data(fileQueueFilePaths));
        qCDebug(lcQueue) << "Files:" << paths;
        // Without a register each call makes a new clip: a path dropped twice is one clip all the same.
        QSet<QString> seen;
        for (const QString& path : paths) {
            if (!seen.contains(path))
                appendDroppedClip(clips, droppedClipForPath(path));
            // Noted even when no clip came of it, so a path that failed is not tried again.
            seen.insert(path);
        }
    }
    if (!clips.isEmpty()) {
        emit clipsDropped(clips);
        emitted = true;
    }

    if (data->hasFormat(fileQueueSequenceIds)) {
        Quarn::SequencePtrList sequences;
        for (int id : readDropInts(data->data(fileQueueSequenceIds))) {
            const Quarn::SequencePtr sequence = id > 0 ? Quarn::Sequence::sequenceForId(id, 0) : Quarn::SequencePtr();
            if (sequence && !sequences.contains(sequence))
                sequences.append(sequence);
        }
        if (!sequences.isEmpty()) {
            emit sequencesDropped(sequences);
            emitted = true;
        }
    }
    // The operator does not short-circuit, so both formats are decoded even when something was
    // already sent.
    emitted |= dropSequenceLists<qint32>(data, fileQueueSequenceClipIds, droppedClipForId);
    emitted |= dropSequenceLists<QString>(data, fileQueueSequencePaths, droppedClipForPath);
    return emitted;
}

} // namespace Ingest
