/*
 * Shows log entries as table rows, takes edits locally and sends them to a provider in flushes. A
 * timer starts a flush, or the change itself for a provider that wants it at once; it writes on
 * the window's thread or hands copies to a pool thread. onFlushed merges the answers into the live
 * entries by local id, so rows may change or go meanwhile. The rows, pending deletes and flush
 * state belong to the window's thread. Remote changes are merged field by field, so that edits not
 * yet written survive them.
 */
#include "browser/logging/LoggingModel.h"

#include "assets/clip/Clip.h"
#include "assets/custom/CustomConfiguration.h"
#include "assets/custom/CustomUI.h"
#include "assets/sequence/Sequence.h"
#include "assets/sequence/SequenceEntry.h"
#include "assets/user/CurrentUser.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/LogDataProviderInterface.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/dragout/DragOut.h"
#include "interchange/files/DragGesture.h"
#include "logentries/markers/MarkerDefaults.h"
#include "logentries/markers/MarkerRegister.h"
#include "logentries/undo/QuarnSignals.h"
#include "media/time/TimecodePeriod.h"
#include "playback/PreviewInterface.h"
#include "services/json/JSONClient.h"
#include "services/json/ServiceAnswers.h"
#include "widgets/export/RowExport.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>

namespace Logging {

namespace {

const QString clipMarkFormat = QStringLiteral("application/clip.mark.in.out");
// mimeData writes this type and dropMimeData looks for it, so a drag that began in a log table is
// not taken for dropped files although it can carry file URLs too.
const QString entryListFormat = QStringLiteral("application/log.entry.list");
const QString previewLogIdFormat = QStringLiteral("application/preview/log.id");
const QString uriListFormat = QStringLiteral("text/uri-list");
constexpr int boolCustomType = 1;
constexpr int logSequenceType = 3;
constexpr int storedSequenceKind = 2;

// Rating 3 has no case of its own: it shares the default colour with 0 and with values outside 1
// to 5.
QColor ratingColour(int rating)
{
    switch (rating) {
    case 1:
        return QColor(255, 0, 0);
    case 2:
        return QColor(255, 105, 0);
    case 4:
        return QColor(226, 255, 0);
    case 5:
        return QColor(78, 255, 0);
    default:
        return QColor(255, 170, 0);
    }
}

// The columns a user may type in. flags treats Rating separately; Thumb, Mark, User and Event can
// still be written by code through setData, which does not ask this function.
bool isEditableColumn(int column)
{
    return column == LoggingModel::ColorColumn || column == LoggingModel::NameColumn || column == LoggingModel::InColumn
        || column == LoggingModel::OutColumn || column == LoggingModel::CommentColumn
        || column >= LoggingModel::FirstCustomColumn;
}

// An entry missing either time is no range: it cannot be dragged, has no status flags, and its
// number is drawn in a colour of its own.
bool hasRange(const LogListEntry& entry)
{
    return !entry.inTime().isNull() && !entry.outTime().isNull();
}

// A timecode read from a drag stream; the stream's status tells whether it was whole.
Media::Timecode readDroppedTimecode(QDataStream& stream)
{
    // Takes 25 bytes: six 32-bit numbers and one byte for drop frame. The rate is tested before it
    // reaches FrameRate, since a foreign stream may hold zero or a negative number. Failure gives
    // a null timecode, which dropMimeData refuses.
    qint32 hours = 0, minutes = 0, seconds = 0, frames = 0, numerator = 0, denominator = 0;
    quint8 drop = 0;
    stream >> hours >> minutes >> seconds >> frames >> numerator >> denominator >> drop;
    if (stream.status() != QDataStream::Ok || numerator <= 0 || denominator <= 0)
        return Media::Timecode();
    const Media::Timecode time(hours, minutes, seconds, frames, Media::FrameRate(numerator, denominator, drop != 0));
    return time.isValid() ? time : Media::Timecode();
}

// One piece of a stored log entry of a drag (its range inside one clip), for the editing applications'
// files.
struct DraggedLogEntry
{
    Quarn::ClipPtr clip;
    int id = -1;
    Media::Timecode in;
    Media::Timecode out;
    QString name;
    QString comment;
};

// The interchange files of the dragged log entries as local-file URLs: one project of them for Final
// Cut Pro, a file per piece for the other applications.
void addLogEntryFiles(QMimeData* mime, const QList<DraggedLogEntry>& entries)
{
    // Starts from the URLs already there because setUrls replaces the whole list. It is called at
    // the end only if a file was added, so a drag without files does not get an empty URL list.
    QList<QUrl> urls = mime->urls();
    const int known = urls.size();
    const Interchange::DragGesture gesture;
    if (preferredNle() == 2) {
        ExportFolder folder;
        for (const DraggedLogEntry& entry : entries) {
            ExportFolderItem item;
            item.name = entry.name;
            item.clip = entry.clip;
            item.in = entry.in;
            item.out = entry.out;
            item.comment = entry.comment;
            folder.items.append(item);
        }
        // With nothing to put in the project no file is made, and the default QFileInfo fails the
        // exists() test below.
        const QFileInfo file = folder.items.isEmpty() ? QFileInfo() : createProjectFile(folder);
        if (file.exists())
            urls.append(QUrl::fromLocalFile(file.absoluteFilePath()));
    } else {
        for (const DraggedLogEntry& entry : entries) {
            // A piece whose file could not be made is left out; the drag goes on with the others.
            const QFileInfo file
                = createLogClipFile(entry.clip, entry.id, entry.in, entry.out, entry.name, entry.comment);
            if (file.exists())
                urls.append(QUrl::fromLocalFile(file.absoluteFilePath()));
        }
    }
    if (urls.size() > known)
        mime->setUrls(urls);
}

void writeDragTimecode(QDataStream& stream, const Media::Timecode& time)
{
    stream << time;
}

// The picture of a drop, read from the stream only when its size is sane: a PNG stream header is
// checked before Qt's reader allocates anything.
QImage readDroppedPicture(QDataStream& stream, bool* ok)
{
    *ok = true;
    // A stream that ends after the timecodes is a valid drop without a picture: ok stays true, and
    // the caller may take the preview's picture instead.
    if (stream.atEnd())
        return QImage();
    // QImage's stream form: a 32-bit flag, 0 for a null image, else 1 followed by the PNG bytes.
    QIODevice* device = stream.device();
    // 28 bytes reach to the end of the PNG size: 4 for the flag, 8 for the signature, 8 for the
    // header chunk's length and type, and 4 each for width and height. peek leaves them in the
    // stream for the real read below.
    const QByteArray head = device->peek(4 + 24);
    if (head.size() >= 4 && head.startsWith(QByteArray(4, '\0'))) {
        qint32 flag = 0;
        stream >> flag;
        return QImage();
    }
    if (head.size() < 28 || head.left(4) != QByteArray::fromHex("00000001")
        || head.mid(4, 8) != QByteArray::fromHex("89504e470d0a1a0a")) {
        *ok = false;
        return QImage();
    }
    // The size starts at byte 4 + 16 = 20. PNG stores it big-endian, which is also QDataStream's
    // default, so the bytes 00 00 01 2c are read as 300.
    QDataStream size(head.mid(4 + 16, 8));
    quint32 width = 0, height = 0;
    size >> width >> height;
    // Has to come before the stream read below, where Qt would allocate a picture as large as the
    // header claims.
    if (width == 0 || height == 0 || width > quint32(LoggingModel::maxDroppedPictureSide)
        || height > quint32(LoggingModel::maxDroppedPictureSide)) {
        *ok = false;
        return QImage();
    }
    // A good header may still be followed by data that is cut short, so the status is tested again
    // after the read.
    QImage image;
    stream >> image;
    if (stream.status() != QDataStream::Ok) {
        *ok = false;
        return QImage();
    }
    return image;
}

// How long a flush may wait on its service before the window says that the service is not answering.
constexpr int unansweredAfterMs = 3000;

} // namespace

// The flush off the window's thread; named, as the model's private part holds its work.
namespace LoggingModelFlush {

// One entry of a flush off the window's thread: as it was sent, and as the writes left it.
struct FlushItem
{
    // The entry's local id, by which onFlushed finds the live entry. A pointer would not do: the
    // entry may be deleted while the thread writes.
    int id = -1;
    // The thread leaves this copy alone, so that takeWritten can tell whether the live record was
    // changed after it was sent.
    LogListEntry sent;
    LogListEntry written;
};

// Goes to the thread by value and comes back as the future's result, so the thread works on copies
// and not on the model's entries.
struct FlushWork
{
    QList<FlushItem> items;
    QList<LogListEntry> deletes;
    // A write got no answer (it timed out, the connection failed, the service was unavailable).
    bool unanswered = false;
};

// Whether the last call on this thread failed without an answer of its service.
bool lastCallUnanswered()
{
    // A failure that is no request failure counts as answered, and so does a status such as 404 or
    // 500: the service replied, if only to refuse. 502, 503 and 504 count as no answer, because
    // they say that the service behind the address is unavailable.
    if (!Util::JSONClient::hasLastError() || !Util::JSONClient::lastErrorIsRequestFailure())
        return false;
    const int status = Util::JSONClient::lastHttpStatus();
    return Util::JSONClient::lastTimedOut() || status == 0 || status == 502 || status == 503 || status == 504;
}

// The flush's writes, on a thread of the service calls' pool.
FlushWork writeFlush(const std::shared_ptr<LogWriter>& writer, FlushWork work)
{
    Services::ServiceAnswers::cutPausesAtEnd();
    // The last error is cleared before each write, or one failure would be counted again for the
    // calls after it. Once set, unanswered stays set for the whole flush, even when later writes
    // succeed.
    const auto call = [&work](const std::function<void()>& write) {
        Util::JSONClient::clearLastError();
        write();
        work.unanswered = work.unanswered || lastCallUnanswered();
    };
    // A new entry is created first; if it then is stored and still carries marks, its update
    // follows in the same flush. One whose create failed is still not stored, so it skips the
    // update and is tried again by a later flush.
    for (FlushItem& item : work.items) {
        LogListEntry& entry = item.written;
        if (!entry.isStored())
            call([&] { writer->createEntry(entry); });
        if (entry.isModified() && entry.isStored())
            call([&] { writer->updateEntry(entry); });
    }
    for (const LogListEntry& entry : qAsConst(work.deletes))
        call([&] { writer->deleteEntry(entry); });
    return work;
}

// Whether two records hold the same values and marks, whatever their ids.
bool sameLogRecord(const Quarn::LogEntryData& one, const Quarn::LogEntryData& other)
{
    // The id is left out because the service's announcement may set it on the live record during a
    // flush, which is no edit by the user. Pictures are compared by cache key, which copies of a
    // QImage share until one is changed. Equal pictures loaded separately therefore count as
    // different, and takeWritten then keeps the live record's values.
    QVariantMap first = one.toJSON(0).toMap();
    QVariantMap second = other.toJSON(0).toMap();
    first.remove(QStringLiteral("log_entry_id"));
    second.remove(QStringLiteral("log_entry_id"));
    return first == second && one.setFields() == other.setFields() && one.setCustomKeys() == other.setCustomKeys()
        && one.thumbnailImage().cacheKey() == other.thumbnailImage().cacheKey();
}

} // namespace LoggingModelFlush

using LoggingModelFlush::FlushItem;
using LoggingModelFlush::FlushWork;

// Holds the rows, the pending deletes and the one running flush. A listed entry is owned by
// entries, one that left the list unwritten by departed; whoever takes a pointer out of either
// must delete it or pass it on.
class LoggingModel::LoggingModelPrivate : public QObject
{
public:
    // Being a child of the model, it is deleted after the model's destructor body has run, so that
    // destructor can still use it.
    explicit LoggingModelPrivate(LoggingModel* owner)
        : QObject(owner)
        , model(owner)
    {}

    // In row order: the position here is the table row. The lookups by id below search it from the
    // start.
    QList<LogListEntry*> entries;
    // Entries removed locally whose stored records are still to be deleted.
    QList<LogListEntry> removed;
    QPointer<PreviewInterface> preview;
    // Turns null by itself when the provider is destroyed, so it is tested again wherever a timer
    // or signal may come later than that.
    QPointer<LogDataProviderInterface> provider;
    Quarn::SequencePtrList sequences;
    bool readOnly = false;
    // In milliseconds; the constructor and setFlushInterval pass it to flushTimer.
    int flushInterval = 2000;
    QList<CustomColumn> customColumns;
    LoggingModel* model;
    QTimer flushTimer;
    // The flush that writes off the window's thread: one at a time, so one entry's changes go in order and
    // nothing goes twice. The entries that left the list while unsent wait here for it.
    QFutureWatcher<FlushWork> flushing;
    // From the flush's start until its answers are taken (the watcher's own state ends earlier, before
    // its signal comes).
    bool flightOpen = false;
    // Local ids of the entries in the running flush. removeEntry reads it to see whether a create
    // is on its way, and keepDeparted to tell entries that were tried from those still waiting.
    QSet<int> inFlight;
    // Owned here. The entries are kept alive rather than copied, so that a running flush can still
    // put its answers into them.
    QList<LogListEntry*> departed;
    // The service is told as not answering when a flush waits on it this long.
    QTimer unansweredTimer;
    // Kept apart from the writer because the timer and onFlushed must name the service after the
    // writer has gone to the thread.
    QString writerService;
    // The program's end kept what was not written.
    bool ended = false;
    // A flush asked for while one ran: it follows at once.
    bool flushAgain = false;

    // The living models, for the static writesPending and keepUnwritten. The constructor adds each
    // one and the destructor takes it out.
    static QSet<LoggingModelPrivate*>& all()
    {
        static QSet<LoggingModelPrivate*> models;
        return models;
    }

    // By local id, which an entry has before anything is stored; -1 when no row has it.
    int rowOfId(int id) const
    {
        for (int row = 0; row < entries.size(); ++row)
            if (entries.at(row)->id() == id)
                return row;
        return -1;
    }

    // By stored id. Entries not yet stored have -1 there, so a search for -1 finds the first of
    // them and not a particular one.
    int rowOfDbId(int dbId) const
    {
        for (int row = 0; row < entries.size(); ++row)
            if (entries.at(row)->logEntryID() == dbId)
                return row;
        return -1;
    }

    // The record, not yet known to be stored, that a record of the service is: the same uuid on the same
    // capture (a create whose answer was lost). Null when there is none.
    Quarn::LogEntryData* unstoredRecordOf(const Quarn::LogEntryData& remote)
    {
        // Two null uuids are equal, so without this test a remote record without a uuid would
        // match any local one without a uuid on its capture.
        if (remote.uuid().isNull())
            return nullptr;
        for (LogListEntry* entry : qAsConst(entries))
            for (int capture : entry->captureIDs()) {
                // Looks at each capture's record and not just at the entry, since the service
                // announces one record at a time.
                Quarn::LogEntryData& record = entry->data(capture);
                if (record.logEntryID() <= 0 && capture == remote.captureID() && record.uuid() == remote.uuid())
                    return &record;
            }
        return nullptr;
    }

    // The first valid sequence showing that capture.
    QList<Quarn::SequencePtr> sequencesOfCapture(int captureId) const
    {
        // Gathers every match in shown order, because several shown sequences can hold the same
        // capture. Null and invalid sequences are left out, so callers need not test for them.
        QList<Quarn::SequencePtr> found;
        for (const Quarn::SequencePtr& sequence : sequences)
            if (sequence && sequence->isValid() && sequence->logID() == captureId)
                found.append(sequence);
        return found;
    }

    // Picks the id that goes with the sequence's type when the provider is asked for entries or
    // told of a new one: the sequence id for a stored sequence, otherwise the capture id.
    static int sequenceIdForFetch(const Quarn::SequencePtr& sequence)
    {
        return sequence->type() == storedSequenceKind ? sequence->sequenceId() : sequence->logID();
    }

    // The first sequence of the capture with a valid start decides. When there is none the period
    // comes back empty; setData tests for that and then accepts any time.
    Media::TimecodePeriod rangeOfCapture(int captureId) const
    {
        for (const Quarn::SequencePtr& sequence : sequences) {
            if (!sequence || sequence->logID() != captureId)
                continue;
            const Media::Timecode start = sequence->startTimecode();
            if (!start.isValid())
                continue;
            Media::Timecode end = sequence->endTimecode();
            // A sequence without an end gets the frame before its start as its end. At 25 frames
            // per second a start of 10:00:00:00 is frame 900000, so the end is frame 899999, or
            // 09:59:59:24.
            if (!end.isValid())
                end = Media::Timecode::fromFrameCount(start.toFrameCount() - 1, start.frameRate());
            return Media::TimecodePeriod(start, end);
        }
        return Media::TimecodePeriod();
    }

    // The In alone picks the clip: the first, in sequence order, whose period contains it. An
    // entry whose In falls in a gap between clips has none, wherever its Out lies.
    Quarn::ClipPtr clipOf(const LogListEntry& entry) const
    {
        const Media::Timecode in = entry.inTime();
        for (const Quarn::SequencePtr& sequence : sequencesOfCapture(entry.captureID())) {
            for (const Quarn::SequenceEntry& item : sequence->entries()) {
                const Quarn::ClipPtr clip = item.clip();
                if (!clip || !clip->isValid() || clip->startTimecode().isNull() || clip->endTimecode().isNull())
                    continue;
                if (Media::TimecodePeriod(clip->startTimecode(), clip->endTimecode()).contains(in))
                    return clip;
            }
        }
        return Quarn::ClipPtr();
    }

    // Takes the clip's flags and adds how the entry fits the clip. With clip flags of 128, an
    // entry wholly inside gives 128 + 1 + 256 = 385, while one running past the clip's end keeps
    // 128. Over no clip the result is 1 if a valid log sequence is shown, otherwise 0.
    int statusFlags(const LogListEntry& entry) const
    {
        if (!hasRange(entry))
            return 0;
        const Quarn::ClipPtr clip = clipOf(entry);
        if (!clip) {
            for (const Quarn::SequencePtr& sequence : sequences)
                if (sequence && sequence->isValid() && sequence->type() == logSequenceType)
                    return 1;
            return 0;
        }
        int flags = clip->statusFlags();
        if (clip->containsPeriod(Media::TimecodePeriod(entry.inTime(), entry.outTime()))) {
            flags |= 1;
            if (flags & 128)
                flags |= 256;
        }
        return flags;
    }

    // clipOf finds the clip by the In, so an entry turns italic when its Out lies outside that
    // clip: the Out cell and the other cells apart from In. Without a clip there is nothing to
    // compare with, and the view's own font stays.
    QVariant fontFor(const LogListEntry& entry, int column) const
    {
        const Quarn::ClipPtr clip = clipOf(entry);
        if (!clip)
            return QVariant();
        const Media::TimecodePeriod period(clip->startTimecode(), clip->endTimecode());
        const bool inOutside = !period.contains(entry.inTime());
        const bool outOutside = !period.contains(entry.outTime());
        const bool italic = column == InColumn ? inOutside : column == OutColumn ? outOutside : inOutside || outOutside;
        if (!italic)
            return QVariant();
        QFont font;
        font.setStyle(QFont::StyleItalic);
        return font;
    }

    // setSequences calls this before it fetches rows, so that the provider knows the columns by
    // then. Without a valid configuration the list is empty, and the provider is told that as
    // well.
    void rebuildCustomColumns()
    {
        customColumns.clear();
        const Quarn::CustomConfiguration& configuration = CustomUI::instance()->currentConfiguration();
        if (configuration.isValid()) {
            qCDebug(Browser::lcLogging) << "LoggingModel: using template:" << configuration.name();
            for (const Quarn::CustomMetaDataFieldData& field : configuration.fields(1)) {
                customColumns.append(CustomColumn(field));
                qCDebug(Browser::lcLogging)
                    << "Adding custom column:" << customColumns.last().name << customColumns.last().type;
            }
        }
        if (provider)
            provider->setCustomColumns(customColumns);
    }

    // Called after local changes. With a provider that does not ask for it, the change waits for
    // the timer.
    void immediateFlush()
    {
        if (provider && provider->flushesImmediately())
            onTimeout();
    }

    void onTimeout()
    {
        if (!provider)
            return;
        // Set again for each flush, because sync leaves the provider with the rate of the last
        // sequence it fetched, while writing goes by the first one shown.
        provider->setFrameRate(sequences.isEmpty() || !sequences.first() ? Media::FrameRate()
                                                                         : sequences.first()->frameRate());
        const std::shared_ptr<LogWriter> writer = provider->offThreadWriter();
        if (writer)
            startFlush(writer);
        else
            writeHere();
    }

    // The flush of a provider that writes on the window's thread.
    void writeHere()
    {
        // Walks a copy and looks each entry up again, because the list may change while the
        // provider works. An entry that is no longer listed has been deleted, so its pointer must
        // not be followed.
        const QList<LogListEntry*> copy = entries;
        for (LogListEntry* entry : copy) {
            if (!entries.contains(entry))
                continue;
            if (!entry->hasCaptureIDs()) {
                qCWarning(Browser::lcLogging) << "No chain id or sequence id in entry - can't insert/update";
                continue;
            }
            if (!entry->isStored()) {
                if (!provider->canCreate(*entry))
                    continue;
                provider->createEntry(*entry);
                if (entry->isStored()) {
                    // Looked up after the create, as the row may have moved meanwhile. The Id cell
                    // changes here from a dash to the new number.
                    const int row = entries.indexOf(entry);
                    if (row >= 0)
                        emit model->dataChanged(model->index(row, 0), model->index(row, ThumbColumn));
                }
            }
            if (entry->isModified() && entry->isStored())
                provider->updateEntry(*entry);
        }
        // The list is emptied before the provider is called, so that an entry removed during these
        // deletes stays in it for the next flush instead of being cleared unwritten.
        const QList<LogListEntry> toDelete = removed;
        removed.clear();
        for (const LogListEntry& entry : toDelete)
            provider->deleteEntry(entry);
        emit model->flushed();
    }

    // Sends copies of what is to write to the writer on a thread of its own; the window goes on, and the
    // answers come back in onFlushed. A flush that finds one running leaves its work to the next.
    void startFlush(const std::shared_ptr<LogWriter>& writer)
    {
        // Nothing is lost by returning: marks, departed and removed stay as they are, and the
        // timer or flushAgain brings the next flush.
        if (flightOpen)
            return;
        FlushWork work;
        const auto take = [&](LogListEntry* entry) {
            if (!entry->hasCaptureIDs()) {
                qCWarning(Browser::lcLogging) << "No chain id or sequence id in entry - can't insert/update";
                return;
            }
            // A stored entry goes only when it has changes, a new one only when the provider can
            // create it now.
            if (entry->isStored() ? !entry->isModified() : !provider->canCreate(*entry))
                return;
            // Its identity before it goes: the service's announcement of the new entry may come before the
            // flush's answer, and finds the entry by it.
            for (int capture : entry->captureIDs()) {
                Quarn::LogEntryData& record = entry->data(capture);
                if (record.logEntryID() <= 0 && record.uuid().isNull())
                    record.setUuid(QUuid::createUuid());
            }
            // Copied after the uuids were set, so that the live record, the sent copy and the
            // written copy carry the same one.
            work.items.append(FlushItem{entry->id(), *entry, *entry});
        };
        for (LogListEntry* entry : qAsConst(entries))
            take(entry);
        // Entries that left the list get their try together with the listed ones; keepDeparted
        // settles them once the answers are in.
        for (LogListEntry* entry : qAsConst(departed))
            take(entry);
        // Moved out of removed, so that whatever is removed while this flush runs starts a fresh
        // list for the next.
        work.deletes = removed;
        removed.clear();
        // With nothing to send no thread is started, but departed entries that need no writing are
        // still freed and flushed is still emitted.
        if (work.items.isEmpty() && work.deletes.isEmpty()) {
            keepDeparted();
            emit model->flushed();
            return;
        }
        inFlight.clear();
        for (const FlushItem& item : qAsConst(work.items))
            inFlight.insert(item.id);
        writerService = writer->serviceName();
        unansweredTimer.start();
        flightOpen = true;
        // The task has its own copies and a share in the writer, so it can run on after the model
        // and the provider are gone.
        flushing.setFuture(
            QtConcurrent::run(Services::ServiceAnswers::pool(), LoggingModelFlush::writeFlush, writer, work));
    }

    // The live entry a flush wrote a copy of: listed, or gone from the list and still waiting.
    LogListEntry* flushedEntry(int id) const
    {
        const int row = rowOfId(id);
        if (row >= 0)
            return entries.at(row);
        // setSequences may have moved the entry here since it was sent. Null in the end means that
        // it was removed and deleted meanwhile.
        for (LogListEntry* entry : departed)
            if (entry->id() == id)
                return entry;
        return nullptr;
    }

    // What the writes gave back goes into the live entry. A record the user left alone meanwhile takes the
    // written one whole; one changed meanwhile keeps its values and marks (the next flush writes them) and
    // takes only the id and uuid the service gave it.
    static void takeWritten(LogListEntry& live, const FlushItem& item)
    {
        // Decided for each capture's record by itself: in one entry, one record may take the
        // written values while another keeps an edit made during the flush.
        for (int capture : live.captureIDs()) {
            Quarn::LogEntryData& now = live.data(capture);
            const Quarn::LogEntryData& after = qAsConst(item.written).data(capture);
            if (LoggingModelFlush::sameLogRecord(now, qAsConst(item.sent).data(capture))) {
                const int id = now.logEntryID();
                now = after;
                // The service's announcement came first and named it.
                if (after.logEntryID() <= 0 && id > 0)
                    now.setLogEntryID(id);
                continue;
            }
            // Say the name was edited while the create ran and the service gave id 57. The record
            // keeps the new name and its mark but takes 57, so the next flush updates 57 instead
            // of creating the entry a second time.
            if (now.logEntryID() <= 0 && after.logEntryID() > 0)
                now.setLogEntryID(after.logEntryID());
            if (now.uuid().isNull())
                now.setUuid(after.uuid());
        }
    }

    // Runs on the window's thread when the pool thread is done. Live entries take their answers
    // first, then the departed ones are settled, and only then may the next flush start.
    void onFlushed()
    {
        // Lowered before anything else, as no flush can start while it is up, neither from the end
        // of this method nor from a slot of flushed.
        flightOpen = false;
        unansweredTimer.stop();
        const FlushWork work = flushing.result();
        // Also takes back the message of the unanswered timer when a slow flush did get its
        // answers in the end.
        Services::ServiceAnswers::setAnswering(writerService, !work.unanswered);
        for (const FlushItem& item : work.items) {
            if (LogListEntry* live = flushedEntry(item.id)) {
                // Read before the merge, so that the row is announced only when it turned from
                // unstored to stored.
                const bool wasStored = live->isStored();
                takeWritten(*live, item);
                const int row = entries.indexOf(live);
                if (row >= 0 && live->isStored() && !wasStored)
                    emit model->dataChanged(model->index(row, 0), model->index(row, ThumbColumn));
                continue;
            }
            // Removed while it was being created: its delete takes the ids the create gave it.
            for (LogListEntry& gone : removed)
                if (gone.id() == item.id)
                    takeWritten(gone, item);
        }
        // Must run before inFlight is cleared, or an entry this flush failed to write would look
        // like one not tried yet and be sent again and again.
        keepDeparted();
        inFlight.clear();
        emit model->flushed();
        // Entries that left the list while this flush ran go now, and a flush asked for meanwhile.
        if (!departed.isEmpty() || flushAgain) {
            // Lowered before the call, so that one request brings one more flush and not an
            // endless chain.
            flushAgain = false;
            onTimeout();
        }
    }

    // The entries that left the list: done with once written; those the last flush tried and could not
    // write go to the provider to keep; the others wait for the next flush.
    void keepDeparted()
    {
        QList<const LogListEntry*> unsent;
        QList<LogListEntry*> waiting;
        for (LogListEntry* entry : qAsConst(departed)) {
            const bool pending = entry->hasCaptureIDs() && (!entry->isStored() || entry->isModified()) && provider
                && provider->canCreate(*entry);
            if (!pending)
                delete entry;
            else if (inFlight.contains(entry->id()))
                unsent.append(entry);
            else
                waiting.append(entry);
        }
        // The provider gets bare pointers that are deleted just below, so it has to take what it
        // wants to keep within this call.
        if (provider && !unsent.isEmpty())
            provider->keepUnsent(unsent);
        qDeleteAll(unsent);
        departed = waiting;
    }

    // Everything not written is kept now, without waiting on the flush: the program ends.
    void keepAllUnsent()
    {
        // Handles the listed entries first, which stay in the table, then the departed ones, which
        // are freed here, and last the deletes.
        keepUnsent();
        QList<const LogListEntry*> unsent;
        for (const LogListEntry* entry : qAsConst(departed))
            if (entry->hasCaptureIDs() && (!entry->isStored() || entry->isModified()))
                unsent.append(entry);
        if (provider && !unsent.isEmpty())
            provider->keepUnsent(unsent);
        qDeleteAll(departed);
        departed.clear();
        // Their deletes wait in the kept edits too.
        if (provider && !removed.isEmpty())
            provider->keepDeletes(removed);
        removed.clear();
        // What the flush gives back now has nowhere to go, and nothing more is written.
        flushing.disconnect(this);
        // The flush timer would otherwise send entries that the provider has just kept, and they
        // would be written twice.
        flushTimer.stop();
        // Tells the destructor that all is done, so that it neither writes nor keeps the entries
        // again, and takes this model out of writesPending.
        ended = true;
    }

    // Builds an entry for the last sequence shown and tells the provider about it, but does not
    // list it: the caller must pass it to append, which takes ownership. Ratings are held to 0 to
    // 5, so 7 becomes 5, and any negative id becomes -1.
    LogListEntry* newEntry(const QImage& thumbnail, const QString& name, const Media::Timecode& in,
                           const Media::Timecode& out, const QString& comment, int rating, const QColor& colour,
                           const QVariantMap& custom, int id)
    {
        QList<int> captures;
        int sequenceType = 0;
        int sequenceId = -1;
        if (!sequences.isEmpty() && sequences.last()) {
            const Quarn::SequencePtr& last = sequences.last();
            // The entry is made for all captures the sequence lists, or for its logID when it
            // lists none. Without a sequence the captures stay empty, and flushes pass over
            // entries without captures.
            captures = last->logIds();
            if (captures.isEmpty())
                captures = {last->logID()};
            sequenceType = last->type();
            sequenceId = sequenceIdForFetch(last);
        }
        auto* entry
            = new LogListEntry(captures, thumbnail, name, in, out, comment, qBound(0, rating, 5), id < 0 ? -1 : id);
        entry->setColor(colour, -1);
        entry->setCustomValues(custom, -1);
        model->initializeValues(entry);
        // Has to come before append, whose immediate flush may already create the entry.
        if (provider)
            provider->adoptEntry(*entry, sequenceType, sequenceId);
        return entry;
    }

    // Takes ownership of the entry. The flush waits until endInsertRows, so that its dataChanged
    // signals name a row that the views already know.
    void append(LogListEntry* entry)
    {
        model->beginInsertRows(QModelIndex(), entries.size(), entries.size());
        entries.append(entry);
        model->endInsertRows();
        immediateFlush();
    }

    // Adds no row itself: it selects the entry, redraws its row if it is listed, and tells the
    // rest of the program its local id.
    void onEntryAdded(LogListEntry* entry)
    {
        emit model->selectEntryUI(entry);
        const int row = entries.indexOf(entry);
        if (row >= 0)
            emit model->dataChanged(model->index(row, 0), model->index(row, ColorColumn));
        QuarnSignals::instance()->emitLogAdded(entry->id());
    }

    void onEntryFetched(LogListEntry* entry)
    {
        // The signal hands the entry over, so one whose capture is not shown must be deleted here;
        // otherwise append takes it.
        if (sequencesOfCapture(entry->captureID()).isEmpty()) {
            delete entry;
            return;
        }
        append(entry);
    }

    // Takes just the thumbnail from the signalled entry, into the row with the same stored id. The
    // signalled entry itself is neither listed nor deleted here.
    void onEntryEdited(LogListEntry* entry)
    {
        const int row = rowOfDbId(entry->logEntryID());
        if (row < 0) {
            qCWarning(Browser::lcLogging)
                << "LoggingModelPrivate::onEntryEdited: no model entry with id" << entry->logEntryID();
            return;
        }
        entries.at(row)->setThumbnail(entry->thumbnail(), -1);
        emit model->selectEntryUI(entries.at(row));
        emit model->dataChanged(model->index(row, 0), model->index(row, ColorColumn));
        emit model->loadEntry();
    }

    void onRemoteLogEntryAdded(int captureId, int dbId)
    {
        if (!provider) {
            qCWarning(Browser::lcLogging) << "LoggingModel::onRemoteLogEntryAdded - no log provider, can't add";
            return;
        }
        if (sequences.isEmpty())
            return;
        // The end signal below follows on each way out of the loop; the two returns above emit
        // neither signal, so the pair stays balanced.
        emit model->remoteLogEntryChangeStart();
        for (const Quarn::SequencePtr& sequence : sequencesOfCapture(captureId)) {
            // The entry may be here already, because its create was answered before the
            // announcement came or an earlier round of this loop added it. A second row must not
            // appear.
            if (rowOfDbId(dbId) >= 0)
                break;
            std::unique_ptr<LogListEntry> fetched = provider->fetchEntry(sequence->type(), dbId, false);
            if (!fetched)
                continue;
            // Our own entry, whose create was carried out though its answer never came: it takes its id,
            // and is not listed twice.
            if (Quarn::LogEntryData* own = unstoredRecordOf(fetched->records().first())) {
                own->setLogEntryID(dbId);
                // rowOfDbId asks for the entry's own stored id, which need not be the id of the
                // record just named. The row is then -1, the index invalid, and no change is
                // announced.
                const QModelIndex first = model->index(rowOfDbId(dbId), 0);
                if (first.isValid())
                    emit model->dataChanged(first, first.siblingAtColumn(ThumbColumn));
                break;
            }
            LogListEntry* entry = fetched.release();
            append(entry);
            QuarnSignals::instance()->emitLogAdded(entry->id());
        }
        emit model->remoteLogEntryChangeEnd();
    }

    // The stored record is already gone, so the entry is not put on removed and no delete is sent.
    // Local changes not yet written go with the row.
    void onRemoteLogEntryDeleted(int, int dbId)
    {
        if (!provider) {
            qCWarning(Browser::lcLogging) << "LoggingModel::onRemoteLogEntryDeleted - no log provider, can't delete";
            return;
        }
        if (sequences.isEmpty())
            return;
        const int row = rowOfDbId(dbId);
        if (row < 0)
            return;
        model->beginRemoveRows(QModelIndex(), row, row);
        LogListEntry* entry = entries.takeAt(row);
        model->endRemoveRows();
        // Needs the entry's local id, so the entry is deleted only after it.
        QuarnSignals::instance()->emitLogRemoved(entry->id());
        delete entry;
    }

    // A remote change takes every field the user has not changed; a field changed here and not yet
    // written keeps its value and its mark, so the next flush still writes it.
    static void takeRemoteRecord(Quarn::LogEntryData& local, const Quarn::LogEntryData& remote)
    {
        // Starts from the remote record and puts the local parts back. The stored id, capture and
        // uuid must stay, as each capture's record has its own.
        Quarn::LogEntryData merged = remote;
        merged.setLogEntryID(local.logEntryID());
        merged.setCaptureID(local.captureID());
        merged.setUuid(local.uuid());
        // The remote record may name the picture without carrying it. If the name is unchanged,
        // the picture already loaded is kept instead of being blanked.
        if (remote.thumbnailImage().isNull() && remote.thumbnailName() == local.thumbnailName())
            merged.setThumbnailImage(local.thumbnailImage());
        // Comes after the setters for identity and picture, so that their marks do not count as
        // edits, and before those for kept fields, whose marks must stay. If the name was edited
        // here and the rating elsewhere, the result has the local name, marked, and the remote
        // rating, unmarked.
        merged.clearSetFields();
        using F = Quarn::LogEntryData;
        const auto keep = [&local](int field) { return local.isFieldSet(field); };
        if (keep(F::FieldInTime))
            merged.setInTime(local.inTime());
        if (keep(F::FieldOutTime))
            merged.setOutTime(local.outTime());
        if (keep(F::FieldMarkTime))
            merged.setMarkTime(local.markTime());
        if (keep(F::FieldName))
            merged.setName(local.name(), true);
        if (keep(F::FieldComment))
            merged.setComment(local.comment());
        if (keep(F::FieldEvent))
            merged.setEvent(local.event());
        if (keep(F::FieldRating))
            merged.setRating(local.rating());
        if (keep(F::FieldColor))
            merged.setColor(local.color());
        if (keep(F::FieldUser))
            merged.setUser(local.user());
        if (keep(F::FieldThumbnail))
            merged.setThumbnailImage(local.thumbnailImage());
        // Custom values are marked key by key, so a remote change to one key comes in although
        // another key of the same entry was edited here.
        for (const QString& key : local.setCustomKeys())
            merged.setCustomValue(key, local.customValue(key));
        // A kept field equal to the remote one has nothing left to write; the setters above mark only
        // real differences, so marks that stay are exactly the pending changes.
        local = merged;
    }

    void onRemoteLogEntryUpdated(int captureId, int dbId)
    {
        if (!provider || sequences.isEmpty())
            return;
        const int row = rowOfDbId(dbId);
        if (row < 0)
            return;
        std::unique_ptr<LogListEntry> fresh;
        for (const Quarn::SequencePtr& sequence : sequencesOfCapture(captureId)) {
            // Asks for the custom values too, because the merge replaces the local ones that were
            // not edited with whatever was fetched.
            std::unique_ptr<LogListEntry> candidate = provider->fetchEntry(sequence->type(), dbId, true);
            if (!candidate)
                return;
            if (candidate->logEntryID() == dbId) {
                fresh = std::move(candidate);
                break;
            }
        }
        if (!fresh)
            return;
        LogListEntry* entry = entries.at(row);
        const Quarn::LogEntryData remote = fresh->records().first();
        // The one fetched record is merged into each capture's record of the entry, so their
        // shared fields stay alike.
        for (int capture : entry->captureIDs())
            takeRemoteRecord(entry->data(capture), remote);
        emit model->dataChanged(model->index(row, 0), model->index(row, model->columnCount() - 1));
        QuarnSignals::instance()->emitLogUpdated(entry->id());
    }

    // Invalid sequences are skipped when the clip under an entry is looked up, so a change of
    // validity can change the clip named in the Thumb cell's tooltip.
    void onSequenceValidChanged(bool)
    {
        if (!entries.isEmpty())
            emit model->dataChanged(model->index(0, ThumbColumn), model->index(entries.size() - 1, ThumbColumn));
    }

    // The entries about to go that the flush could not write go to the provider to keep.
    void keepUnsent()
    {
        // The pointers are lent: the entries still belong to the model, which deletes them later.
        QList<const LogListEntry*> unsent;
        for (const LogListEntry* entry : qAsConst(entries))
            if (entry->hasCaptureIDs() && (!entry->isStored() || entry->isModified()))
                unsent.append(entry);
        if (provider && !unsent.isEmpty())
            provider->keepUnsent(unsent);
    }

    // Runs inside the model reset of setSequences, so rows are exchanged without row signals. The
    // order counts: unwritten entries are secured, the old ones freed, the new sequences given to
    // the provider, and only then are their entries fetched.
    void sync(const Quarn::SequencePtrList& list)
    {
        if (provider && provider->offThreadWriter() && !ended) {
            // The unwritten entries wait for the flush, which keeps those it cannot write.
            for (LogListEntry* entry : qAsConst(entries)) {
                // Each pointer goes either to departed or is deleted, so clearing the list below
                // leaks nothing and frees nothing twice.
                if (entry->hasCaptureIDs() && (!entry->isStored() || entry->isModified()))
                    departed.append(entry);
                else
                    delete entry;
            }
            entries.clear();
            // The old sequences are still set here, so this flush goes by their frame rate. If one
            // is already running, onFlushed sends the departed entries after it.
            if (!flightOpen)
                onTimeout();
        } else {
            keepUnsent();
        }
        qDeleteAll(entries);
        entries.clear();
        // A sequence can be in the old list and in the new one; without this it would be connected
        // twice and each change handled twice.
        for (const Quarn::SequencePtr& sequence : qAsConst(sequences))
            if (sequence)
                disconnect(sequence.data(), &Quarn::Sequence::validChanged, this, nullptr);
        sequences = list;
        if (provider)
            provider->setSequences(list);
        if (list.isEmpty())
            return;
        if (!provider) {
            qCWarning(Browser::lcLogging) << "LoggingModel::sync - no log provider, can't sync";
            return;
        }
        for (const Quarn::SequencePtr& sequence : list) {
            if (!sequence)
                continue;
            connect(sequence.data(), &Quarn::Sequence::validChanged, this,
                    [this](bool valid) { onSequenceValidChanged(valid); });
            // Set for each sequence before its entries are read, as the shown sequences may differ
            // in frame rate.
            provider->setFrameRate(sequence->frameRate());
            // The model's list owns its entries from here.
            for (std::unique_ptr<LogListEntry>& fetched : provider->fetchEntries(
                     static_cast<Quarn::Sequence::Kind>(sequence->type()), sequenceIdForFetch(sequence)))
                entries.append(fetched.release());
        }
    }
};

LoggingModel::LoggingModel(QObject* parent)
    : QAbstractTableModel(parent)
    , d(new LoggingModelPrivate(this))
{
    // The register also announces entries that this model created itself; onRemoteLogEntryAdded
    // knows them by stored id or uuid. With d as the context, these connections end when it is
    // deleted.
    Markers::MarkerRegister* markers = Markers::MarkerRegister::instance();
    connect(markers, &Markers::MarkerRegister::clipLogEntryAdded, d,
            [this](int capture, int id) { d->onRemoteLogEntryAdded(capture, id); });
    connect(markers, &Markers::MarkerRegister::clipLogEntryUpdated, d,
            [this](int capture, int id) { d->onRemoteLogEntryUpdated(capture, id); });
    connect(markers, &Markers::MarkerRegister::clipLogEntryDeleted, d,
            [this](int capture, int id) { d->onRemoteLogEntryDeleted(capture, id); });
    // There is no provider yet, so this only fills the list; setDataProvider passes the columns
    // on.
    d->rebuildCustomColumns();
    d->flushTimer.setInterval(d->flushInterval);
    connect(&d->flushTimer, &QTimer::timeout, d, [this] { d->onTimeout(); });
    d->flushTimer.start();
    connect(&d->flushing, &QFutureWatcher<FlushWork>::finished, d, [this] { d->onFlushed(); });
    // Speaks at most once per flush: startFlush starts it and onFlushed stops it. A flush of four
    // seconds has its service reported as not answering after three, and onFlushed corrects that
    // at four.
    d->unansweredTimer.setSingleShot(true);
    d->unansweredTimer.setInterval(unansweredAfterMs);
    connect(&d->unansweredTimer, &QTimer::timeout, d,
            [this] { Services::ServiceAnswers::setAnswering(d->writerService, false); });
    LoggingModelPrivate::all().insert(d);
    qCDebug(Browser::lcLogging) << "LoggingModel CTOR impl:" << d;
}

// With no flush running, the rest is written now on this thread, even if the provider has an
// off-thread writer, and what fails is kept. With a flush running or departed entries waiting,
// whatever is unwritten goes to the provider to keep. After keepUnwritten the entries are merely
// freed.
LoggingModel::~LoggingModel()
{
    // Taken out first, so that the static functions cannot reach a model that is being torn down.
    LoggingModelPrivate::all().remove(d);
    d->flushTimer.stop();
    // A flush waiting on its service is not waited for: what it has not written is kept.
    if (!d->ended && !d->flightOpen && d->provider)
        d->writeHere();
    if (!d->ended && (d->flightOpen || !d->departed.isEmpty()))
        d->keepAllUnsent();
    else if (!d->ended)
        d->keepUnsent();
    for (const LogListEntry* entry : qAsConst(d->entries))
        if (!entry->isStored() || entry->isModified())
            qCWarning(Browser::lcLogging) << "Entry was still to be updated:" << entry->inTime();
    qDeleteAll(d->entries);
    d->entries.clear();
    qDeleteAll(d->departed);
    d->departed.clear();
}

// True while a flush runs or departed entries wait in some model. Edits in the table that still
// wait for the timer do not count, nor do models that keepUnwritten has dealt with.
bool LoggingModel::writesPending()
{
    for (const LoggingModelPrivate* model : qAsConst(LoggingModelPrivate::all()))
        if (!model->ended && (model->flightOpen || !model->departed.isEmpty()))
            return true;
    return false;
}

// Skips models already dealt with, so a second call does not hand the same entries to the provider
// again.
void LoggingModel::keepUnwritten()
{
    for (LoggingModelPrivate* model : qAsConst(LoggingModelPrivate::all()))
        if (!model->ended)
            model->keepAllUnsent();
}

// Rows have no children, so a valid parent gets 0, as Qt expects of a table model.
int LoggingModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : d->entries.size();
}

int LoggingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FirstCustomColumn + d->customColumns.size();
}

QVariant LoggingModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(index.column() == CommentColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                                   : Qt::AlignHCenter | Qt::AlignVCenter);
    if (!index.isValid() || index.row() >= d->entries.size())
        return QVariant();
    // Roles that concern the whole entry are answered first in any column; the column matters only
    // for the font and for the roles that fall through the switch.
    LogListEntry& entry = *d->entries.at(index.row());
    switch (role) {
    case LocalIdRole:
        return entry.id();
    case OrderKeyRole:
        return entry.order();
    case RatingColorRole:
        return ratingColour(entry.rating());
    case RatingRole:
        return entry.rating();
    case StatusFlagsRole:
        return d->statusFlags(entry);
    case Qt::FontRole:
        return d->fontFor(entry, index.column());
    default:
        break;
    }
    const int column = index.column();
    const bool display = role == Qt::DisplayRole || role == Qt::UserRole;
    if (column >= FirstCustomColumn) {
        const int custom = column - FirstCustomColumn;
        if (custom >= d->customColumns.size()) {
            qCWarning(Browser::lcLogging) << "LoggingModel::data: no data for custom section" << custom;
            return QVariant();
        }
        const CustomColumn& field = d->customColumns.at(custom);
        // An entry without a value for this key gives an invalid QVariant: an empty cell, or an
        // unchecked box in a bool column.
        const QVariant value = entry.customValues().value(field.dbKey);
        if (field.type == boolCustomType) {
            if (role == Qt::CheckStateRole)
                return value.toBool() ? Qt::Checked : Qt::Unchecked;
            // A bool column answers the check state alone, so that no text such as "true" stands
            // beside the box.
            return QVariant();
        }
        // For display a list becomes one text, so the values a and b show as "a,b"; the edit role
        // below gets the list as it is.
        if (display)
            return value.type() == QVariant::List || value.type() == QVariant::StringList
                ? QVariant(value.toStringList().join(QLatin1Char(',')))
                : value;
        if (role == Qt::EditRole)
            return value;
        return QVariant();
    }
    const auto timeValue = [&](const Media::Timecode& time) -> QVariant {
        if (display)
            return time.toString(Media::Timecode::FormatDisplay);
        if (role != Qt::EditRole)
            return QVariant();
        if (!time.isNull())
            return QVariant::fromValue(time);
        if (d->sequences.isEmpty() || !d->sequences.first())
            return QVariant::fromValue(Media::Timecode());
        // An editor opened on a missing time gets zero at the first sequence's frame rate, because
        // a null timecode would leave it without a rate to work with.
        return QVariant::fromValue(Media::Timecode(0, 0, 0, 0, d->sequences.first()->frameRate()));
    };
    switch (column) {
    case NumberColumn:
        if (role == Qt::ForegroundRole && !hasRange(entry))
            return QColor(255, 128, 20);
        // The position in the table and not an id, so it changes when an earlier row goes. Row 0
        // shows 001, row 41 shows 042 and row 999 shows 1000.
        return display ? QVariant(QStringLiteral("%1").arg(index.row() + 1, 3, 10, QLatin1Char('0'))) : QVariant();
    case IdColumn:
        if (!display)
            return QVariant();
        // Id 57 shows as 0057, and longer ids are not cut. The dash stands until the entry is
        // stored.
        return entry.isStored() ? QStringLiteral("%1").arg(entry.logEntryID()).rightJustified(4, QLatin1Char('0'))
                                : QStringLiteral("-");
    case ThumbColumn:
        if (role == Qt::DecorationRole)
            return entry.thumbnail();
        if (role == Qt::ToolTipRole) {
            const Quarn::ClipPtr clip = d->clipOf(entry);
            return clip ? QVariant(clip->name()) : QVariant();
        }
        return QVariant();
    case ColorColumn:
        return display || role == Qt::EditRole ? QVariant(entry.color()) : QVariant();
    case NameColumn:
        return display || role == Qt::EditRole ? QVariant(entry.name()) : QVariant();
    case InColumn:
        return timeValue(entry.inTime());
    case OutColumn:
        return timeValue(entry.outTime());
    case MarkColumn:
        return display ? QVariant(entry.markTime().toString(Media::Timecode::FormatDisplay)) : QVariant();
    case CommentColumn:
        if (role == Qt::ToolTipRole) {
            const QString comment = entry.comment();
            // The comment is the user's text, never markup: escaped before it enters rich text.
            return comment.isEmpty() ? QVariant()
                                     : QVariant(QStringLiteral("<qt>%1</qt>").arg(comment.toHtmlEscaped()));
        }
        return display || role == Qt::EditRole ? QVariant(entry.comment()) : QVariant();
    case RatingColumn:
        return display || role == Qt::EditRole ? QVariant(entry.rating()) : QVariant();
    case UserColumn:
        return display ? QVariant(entry.user()) : QVariant();
    case EventColumn:
        return display ? QVariant(entry.event()) : QVariant();
    default:
        return QVariant();
    }
}

// Tests the value, puts it into the entry for the next flush and announces the changed cells. It
// returns false, with the entry untouched, for a read-only model, another role, a refused time or
// a column that cannot be written.
bool LoggingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= d->entries.size() || d->readOnly
        || (role != Qt::EditRole && role != Qt::CheckStateRole))
        return false;
    LogListEntry& entry = *d->entries.at(index.row());
    const int column = index.column();
    const auto plain = [](const Media::Timecode& time) { return time.toString(Media::Timecode::FormatPlain); };
    const QString entryName = entry.name();
    // A time the entry cannot take leaves it as it was, and the user is told why.
    const auto inRange = [&](const Media::Timecode& time, const char* what) {
        const Media::TimecodePeriod range = d->rangeOfCapture(entry.captureID());
        // When the capture has no known range, any time is accepted.
        if (range.isValid() && !range.contains(time)) {
            qCDebug(Browser::lcLogging) << "LoggingModel::setData: invalid" << what << plain(time) << "is not in"
                                        << range.toString();
            // The word for the time arrives untranslated: QT_TR_NOOP at the calls offers it to the
            // translators, and tr looks it up here.
            emit editRefused(tr("The %1 %2 of \"%3\" is outside the clip, which runs from %4 to %5: the entry keeps "
                                "its time. Type a time within the clip.")
                                 .arg(tr(what), plain(time), entryName, plain(range.start()), plain(range.end())));
            return false;
        }
        return true;
    };
    const auto before = [&](const Media::Timecode& first, const Media::Timecode& second) {
        const Media::TimecodePeriod range = d->rangeOfCapture(entry.captureID());
        // A missing time on either side passes, so an In can be set while there is no Out yet.
        if (!range.isValid() || !first.isValid() || !second.isValid() || range.compare(first, second))
            return true;
        emit editRefused(tr("The In %1 of \"%2\" is not before its Out %3: the entry keeps its times. Type an In "
                            "before the Out, or an Out after the In.")
                             .arg(plain(first), entryName, plain(second)));
        return false;
    };
    switch (column) {
    case ThumbColumn:
        entry.setThumbnail(value.value<QImage>());
        break;
    case ColorColumn:
        entry.setColor(value.value<QColor>());
        break;
    case NameColumn:
        entry.setName(value.toString());
        break;
    case CommentColumn:
        entry.setComment(value.toString());
        break;
    case UserColumn:
        entry.setUser(value.toString());
        break;
    case EventColumn:
        entry.setEvent(value.toString());
        break;
    case RatingColumn:
        entry.setRating(value.toInt());
        break;
    case InColumn: {
        const Media::Timecode time = value.value<Media::Timecode>();
        // Each time is tested against the other as it stands now. To move an entry from 10-20 s to
        // 30-40 s, set the Out first: an In of 30 is refused while the Out is still 20.
        if (!inRange(time, QT_TR_NOOP("In")) || !before(time, entry.outTime()))
            return false;
        entry.setInTime(time);
        break;
    }
    case OutColumn: {
        const Media::Timecode time = value.value<Media::Timecode>();
        // No out point makes the entry a mark again (an out point cleared or undone).
        if (!time.isNull() && (!inRange(time, QT_TR_NOOP("Out")) || !before(entry.inTime(), time)))
            return false;
        entry.setOutTime(time);
        break;
    }
    case MarkColumn: {
        const Media::Timecode time = value.value<Media::Timecode>();
        // A mark has to lie in the capture's range, but it is not compared with the entry's In and
        // Out.
        if (!time.isNull() && !inRange(time, QT_TR_NOOP("mark")))
            return false;
        entry.setMarkTime(time);
        break;
    }
    case NumberColumn:
    case IdColumn:
        qCWarning(Browser::lcLogging) << "Can't update this field " << column;
        return false;
    default: {
        const int custom = column - FirstCustomColumn;
        if (custom >= d->customColumns.size()) {
            qCWarning(Browser::lcLogging) << "LoggingModel::setData: no header for custom section" << custom;
            return false;
        }
        const CustomColumn& field = d->customColumns.at(custom);
        // A check box sends a Qt::CheckState and an editor a plain bool; both are stored as a
        // bool. A partly checked box becomes false, since only Qt::Checked counts as true.
        const QVariant stored = field.type == boolCustomType
            ? QVariant(role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toBool())
            : value;
        entry.setCustomValue(field.dbKey, stored);
        break;
    }
    }
    d->immediateFlush();
    // A new In or Out is announced from the Thumb column on, because the clip under the entry, and
    // with it the Thumb cell's tooltip, may have changed too.
    const int first = column == InColumn || column == OutColumn ? ThumbColumn : column;
    emit dataChanged(this->index(index.row(), qMin(first, column)), this->index(index.row(), column));
    return true;
}

QVariant LoggingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // Read by column number, so the order here must follow the column constants. The Id column
    // shows no title.
    static const char* const titles[]
        = {"No.", "", "Thumb", "Color", "Name", "In", "Out", "Mark", "Comment", "Rating", "User", "Event"};
    if (section >= 0 && section < FirstCustomColumn)
        return section == IdColumn ? QVariant() : QVariant(tr(titles[section]));
    const int custom = section - FirstCustomColumn;
    if (custom < 0 || custom >= d->customColumns.size()) {
        qCWarning(Browser::lcLogging) << "LoggingModel::headerData: no header for custom section" << custom;
        return QVariant();
    }
    return d->customColumns.at(custom).name;
}

// The types a drop may have to reach dropMimeData, which still decides by its content whether to
// take it.
QStringList LoggingModel::mimeTypes() const
{
    return {clipMarkFormat, entryListFormat, uriListFormat};
}

QMimeData* LoggingModel::mimeData(const QModelIndexList& indexes) const
{
    qCDebug(Browser::lcLogging) << "mime data:";
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        // Only the cells of the Number and Id columns count, so a selection of whole rows gives
        // each row, while dragged cells further right give none.
        if (!index.isValid() || index.row() >= d->entries.size() || index.column() > IdColumn)
            continue;
        if (hasRange(*d->entries.at(index.row())) && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // A null result tells the view that there is nothing to drag.
    if (d->sequences.isEmpty())
        return nullptr;
    const bool html = QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    qCDebug(Browser::lcLogging) << "rows:" << rows;
    QByteArray records;
    QDataStream stream(&records, QIODevice::WriteOnly);
    qint32 count = 0;
    QList<int> clipIds;
    QList<int> logIds;
    QList<DraggedLogEntry> dragged;
    QByteArray body;
    // The pieces are written to a buffer of their own because their count, which comes first in
    // the data, is known only after the loop.
    QDataStream bodyStream(&body, QIODevice::WriteOnly);
    for (int row : qAsConst(rows)) {
        LogListEntry& entry = *d->entries.at(row);
        const Quarn::ClipPtr clip = d->clipOf(entry);
        if (!clip)
            continue;
        // Collected once per entry and not per piece, so that an entry spread over two clips still
        // counts as one below.
        if (entry.isStored()) {
            clipIds.append(clip->clipId());
            logIds.append(entry.logEntryID());
        }
        // The part of the range in each clip of the sequence, walked in order.
        Media::Timecode start = entry.inTime();
        const Media::Timecode end = entry.outTime();
        if (!Media::TimecodePeriod(start, end).isValid())
            continue;
        for (const Quarn::SequencePtr& sequence : d->sequencesOfCapture(entry.captureID())) {
            for (const Quarn::SequenceEntry& item : sequence->entries()) {
                const Quarn::ClipPtr pieceClip = item.clip();
                if (!pieceClip || !pieceClip->isValid() || pieceClip->startTimecode().isNull()
                    || pieceClip->endTimecode().isNull())
                    continue;
                const Media::TimecodePeriod period(pieceClip->startTimecode(), pieceClip->endTimecode());
                // At 25 frames per second, take clips of 10:00:00:00 to 10:00:59:24 and
                // 10:01:00:00 to 10:01:59:24 and an entry from 10:00:50:00 to 10:01:10:00. The
                // first piece ends at 10:00:59:24, start moves to 10:01:00:00, and the second
                // piece ends with the entry.
                if (!period.contains(start))
                    continue;
                const bool last = period.contains(end);
                const Media::Timecode pieceEnd = last ? end : pieceClip->endTimecode();
                const QString name = entry.name().isEmpty() ? pieceClip->name() : entry.name();
                QImage picture = entry.thumbnail();
                if (picture.isNull())
                    picture = Quarn::SequenceEntry(item).thumbnail();
                // The order of the fields is the format: clip id, start, end, name, comment,
                // stored id or -1, picture. Whoever reads the drag has to take them in this order.
                bodyStream << qint32(pieceClip->clipId());
                writeDragTimecode(bodyStream, start);
                writeDragTimecode(bodyStream, pieceEnd);
                bodyStream << name << entry.comment() << qint32(entry.isStored() ? entry.logEntryID() : -1) << picture;
                ++count;
                // A file per piece: a subclip never runs past the end of its clip.
                if (entry.isStored())
                    dragged.append({pieceClip, entry.logEntryID(), start, pieceEnd, entry.name(), entry.comment()});
                qCDebug(Browser::lcLogging) << "piece:" << pieceClip->name() << start.toString() << pieceEnd.toString();
                if (last)
                    break;
                // A clip's end belongs to the clip, so the next piece starts one frame later. If
                // no further clip contains that frame, the walk finds no more pieces.
                start = pieceClip->endTimecode().addFrames(1);
            }
        }
    }
    QMimeData* mime = nullptr;
    if (count > 0) {
        stream << count;
        records.append(body);
        mime = new QMimeData;
        mime->setData(entryListFormat, records);
        // Given only when the drag holds exactly one stored entry, as this type has room for a
        // single pair of ids.
        if (clipIds.size() == 1 && logIds.size() == 1) {
            QByteArray ids;
            QDataStream idStream(&ids, QIODevice::WriteOnly);
            idStream << qint32(clipIds.first()) << qint32(logIds.first());
            mime->setData(previewLogIdFormat, ids);
        }
        if (!html)
            addLogEntryFiles(mime, dragged);
    }
    // With Alt held the drag carries the rows as an HTML table instead of the editing applications' files.
    if (html) {
        // Works from the selected cells and not from the pieces, so rows without a range can be
        // exported too, and the drag may carry nothing but this file.
        const QString path = exportToHTMLFile(this, indexes, QString(), true);
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            qCDebug(Browser::lcLogging) << "Created a html file:" << path;
            if (!mime)
                mime = new QMimeData;
            mime->setUrls(mime->urls() << QUrl::fromLocalFile(path));
        } else {
            qCWarning(Browser::lcLogging) << "Failed to create a html file:" << path;
        }
    }
    return mime;
}

bool LoggingModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex&)
{
    qCDebug(Browser::lcLogging) << "LoggingModel::dropMimeData:" << data << row;
    if (d->readOnly || !data)
        return false;
    // Files dropped from elsewhere are passed on as a signal and add no row here. A drag that also
    // carries one of the two log types is not treated as files.
    if (data->hasUrls() && !data->hasFormat(clipMarkFormat) && !data->hasFormat(entryListFormat)) {
        emit filesDropped(data->urls());
        return true;
    }
    if (!data->hasFormat(clipMarkFormat))
        return false;
    // Another program may put anything under this type: every part is checked as it is read.
    const QByteArray bytes = data->data(clipMarkFormat);
    QDataStream stream(bytes);
    qint32 clipId = 0;
    stream >> clipId;
    const Media::Timecode in = readDroppedTimecode(stream);
    const Media::Timecode out = readDroppedTimecode(stream);
    bool pictureOk = true;
    QImage picture = stream.status() == QDataStream::Ok ? readDroppedPicture(stream, &pictureOk) : QImage();
    // Tests both results, because a picture may be refused while the stream itself is still in
    // order.
    if (stream.status() != QDataStream::Ok || !pictureOk) {
        qCWarning(Browser::lcLogging) << "LoggingModel::dropMimeData: malformed clip mark of" << bytes.size()
                                      << "bytes refused";
        return false;
    }
    qCDebug(Browser::lcLogging) << "Timecodes:" << in << out;
    if (d->sequences.isEmpty()) {
        qCDebug(Browser::lcLogging) << " - no sequence we can add to";
        return false;
    }
    // Also catches timecodes with an impossible frame rate, which readDroppedTimecode turns into
    // null without any stream error.
    if (in.isNull() || out.isNull())
        return false;
    // A mark dropped without a picture gets the preview's current one, scaled to a width of 300
    // pixels.
    if (picture.isNull() && d->preview) {
        const QImage current = d->preview->getImage();
        if (!current.isNull())
            picture = current.scaledToWidth(300, Qt::SmoothTransformation);
    }
    // Dropping the same In and Out again renews the picture of the row that has them instead of
    // adding a second row.
    const QModelIndex existing = indexForRange(in, out);
    if (existing.isValid()) {
        d->entries.at(existing.row())->setThumbnail(picture, -1);
        emit dataChanged(index(existing.row(), ThumbColumn), index(existing.row(), ThumbColumn));
        d->immediateFlush();
        return true;
    }
    LogListEntry* entry = d->newEntry(picture, QString(), in, out, Markers::defaultMarkerText(), 3,
                                      Markers::defaultMarkerColour(), QVariantMap(), -1);
    // The row must be in the list before it is announced, since onEntryAdded looks it up to redraw
    // it.
    d->append(entry);
    d->onEntryAdded(entry);
    return true;
}

// An invalid index stands for the empty space of the table, which takes drops unless the model is
// read-only. Dragging is allowed per row, and only for entries with both times.
Qt::ItemFlags LoggingModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return d->readOnly ? Qt::NoItemFlags : Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (index.row() >= d->entries.size())
        return result;
    const int column = index.column();
    if (isEditableColumn(column)) {
        if (!d->readOnly)
            result |= Qt::ItemIsEditable;
        // Negative for the fixed columns, so the test below lets only custom bool columns have a
        // check box.
        const int custom = column - FirstCustomColumn;
        if (custom >= 0 && custom < d->customColumns.size() && d->customColumns.at(custom).type == boolCustomType)
            result |= Qt::ItemIsUserCheckable;
    } else if (column == RatingColumn) {
        result |= Qt::ItemIsEditable;
    }
    if (hasRange(*d->entries.at(index.row())))
        result |= Qt::ItemIsDragEnabled;
    return result;
}

// Adds the entry at the end and returns its local id, or -1 when the model is read-only. Only the
// values are taken from the given entry: the captures come from the last shown sequence.
int LoggingModel::insertRows(const LogListEntry& entry, int id)
{
    qCDebug(Browser::lcLogging) << "LoggingModel[" << this << "]::insertRows";
    if (d->readOnly)
        return -1;
    const QColor colour = entry.color().isValid() ? entry.color() : Markers::defaultMarkerColour();
    // Only a null comment gets the default text. An empty one that is not null counts as the
    // caller's choice and stays empty.
    const QString comment = entry.comment().isNull() ? Markers::defaultMarkerText() : entry.comment();
    LogListEntry* created = d->newEntry(QImage(), entry.name(), entry.inTime(), entry.outTime(), comment,
                                        entry.rating(), colour, entry.customValues(), id);
    d->append(created);
    return created->id();
}

// The row goes at once, while the stored record is deleted by the next flush from the copy put on
// removed. An entry that was never stored needs no delete, unless its create is running: then
// onFlushed gives the copy its new id first.
bool LoggingModel::removeEntry(int id)
{
    qCDebug(Browser::lcLogging) << "LoggingModel[" << this << "]::removeEntry" << id;
    if (d->readOnly)
        return false;
    const int row = d->rowOfId(id);
    if (row < 0) {
        qCWarning(Browser::lcLogging) << "can't remove entry - no entry with id: " << id;
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row);
    LogListEntry* entry = d->entries.takeAt(row);
    endRemoveRows();
    // One whose create is on its way is deleted once it has its id.
    if (entry->logEntryID() == -1 && !d->inFlight.contains(entry->id()))
        qCWarning(Browser::lcLogging) << "No entry id - don't need to delete from the database";
    else
        d->removed.append(*entry);
    // Deleted only after its copy was made, and before the flush, which works from the copy.
    delete entry;
    d->immediateFlush();
    return true;
}

// The old provider's signals are cut before the new one is connected. Rows already shown stay as
// they are: entries are fetched from the new provider by setSequences, not here.
void LoggingModel::setDataProvider(LogDataProviderInterface* provider)
{
    if (d->provider)
        disconnect(d->provider, nullptr, d, nullptr);
    d->provider = provider;
    if (!provider)
        return;
    provider->setCustomColumns(d->customColumns);
    provider->setSequences(d->sequences);
    connect(provider, &LogDataProviderInterface::entryAdded, d, [this](LogListEntry* e) { d->onEntryAdded(e); });
    connect(provider, &LogDataProviderInterface::entryFetched, d, [this](LogListEntry* e) { d->onEntryFetched(e); });
    connect(provider, &LogDataProviderInterface::entryEdited, d, [this](LogListEntry* e) { d->onEntryEdited(e); });
}

void LoggingModel::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

bool LoggingModel::isReadOnly() const
{
    return d->readOnly;
}

// Setting the interval of a running QTimer starts it afresh, so the next flush comes a full
// interval from now.
void LoggingModel::setFlushInterval(int intervalMs)
{
    d->flushInterval = intervalMs;
    d->flushTimer.setInterval(intervalMs);
}

// A flush that is running may have been sent before the latest edits, so the request is remembered
// and onFlushed starts another one straight after it.
void LoggingModel::flush()
{
    if (d->flightOpen)
        d->flushAgain = true;
    else
        d->onTimeout();
}

// The pointer stays the model's own and is good until the entry is removed or the sequences are
// set anew. Null for an invalid or outdated index.
LogListEntry* LoggingModel::entryAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= d->entries.size())
        return nullptr;
    return d->entries.at(index.row());
}

LogListEntry* LoggingModel::entryById(int id) const
{
    const int row = d->rowOfId(id);
    return row < 0 ? nullptr : d->entries.at(row);
}

QModelIndex LoggingModel::indexForId(int id, int column) const
{
    const int row = d->rowOfId(id);
    return row < 0 ? QModelIndex() : index(row, column);
}

QModelIndex LoggingModel::indexForDbId(int dbId, int column) const
{
    const int row = d->rowOfDbId(dbId);
    return row < 0 ? QModelIndex() : index(row, column);
}

// Both times must match exactly; the first such row wins, and an invalid index means that there is
// none.
QModelIndex LoggingModel::indexForRange(const Media::Timecode& in, const Media::Timecode& out) const
{
    for (int row = 0; row < d->entries.size(); ++row)
        if (d->entries.at(row)->inTime() == in && d->entries.at(row)->outTime() == out)
            return index(row, ThumbColumn);
    return QModelIndex();
}

// One record per row, in row order, including entries with changes not written yet.
QList<Quarn::LogEntryData> LoggingModel::logEntryRecords(int captureId) const
{
    QList<Quarn::LogEntryData> records;
    for (const LogListEntry* entry : qAsConst(d->entries))
        records.append(entry->data(captureId));
    return records;
}

int LoggingModel::columnForCustomKey(const QString& key) const
{
    for (int i = 0; i < d->customColumns.size(); ++i)
        if (d->customColumns.at(i).dbKey == key)
            return FirstCustomColumn + i;
    return -1;
}

// Redraws the fixed cells from the first to the Color column; an unknown id is ignored.
void LoggingModel::refreshEntry(int id)
{
    const int row = d->rowOfId(id);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, ColorColumn));
}

// A fixed column quietly gives an empty description; a custom one past the end is logged as well,
// as it points to an outdated index.
CustomColumn LoggingModel::customData(const QModelIndex& index) const
{
    const int custom = index.column() - FirstCustomColumn;
    if (!index.isValid() || custom < 0 || custom >= d->customColumns.size()) {
        if (index.isValid() && custom >= 0)
            qCWarning(Browser::lcLogging) << "LoggingModel::customData: no header for custom section" << custom;
        return CustomColumn(Quarn::CustomMetaDataFieldData());
    }
    return d->customColumns.at(custom);
}

void LoggingModel::initializeValues(LogListEntry* entry) const
{
    entry->setUser(Quarn::emptyUserData().username(), -1);
}

Quarn::SequencePtrList LoggingModel::sequences() const
{
    return d->sequences;
}

// Edits are flushed first, while the old sequences and columns are still in place. The columns are
// rebuilt before sync, which fetches the new rows with them, and both happen within one reset, so
// views see no state in between.
void LoggingModel::setSequences(const Quarn::SequencePtrList& sequences)
{
    d->onTimeout();
    beginResetModel();
    d->rebuildCustomColumns();
    d->sync(sequences);
    endResetModel();
}

void LoggingModel::setPreviewInterface(PreviewInterface* preview)
{
    d->preview = preview;
}

} // namespace Logging
