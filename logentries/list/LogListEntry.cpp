/*
 * Holds a log row as a list of per-capture records and picks the record each call works on. The
 * field getters choose it with selectedIndex(), which falls back to the first record; the field
 * setters go through changeRecords(), which has no such fallback. Every constructor puts in at
 * least one record and no method takes one out, so first() and index 0 are used without a check.
 * thumbnail() is a getter that also changes the row, as it keeps the picture it fetched.
 */
#include "logentries/list/LogListEntry.h"

#include "core/image/Thumbnails.h"
#include "services/json/JSONClient.h"
#include "services/metadata/FailedFetches.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QDebug>

namespace {

// Local ids and order keys of log list rows; main thread only, never reset.
int logListEntryCounter = 0;

int nextLogListEntryNumber()
{
    return ++logListEntryCounter;
}

} // namespace

namespace Logging {

LogListEntry::LogListEntry()
    : m_records{Quarn::LogEntryData()}
{}

LogListEntry::LogListEntry(const Quarn::LogEntryData& record)
    : m_records{record}
{
    // One number gives both values: number 3 makes id 3 and order 300, which leaves 99 free
    // positions before the next new row.
    const int number = nextLogListEntryNumber();
    m_id = number;
    m_order = 100 * number;
}

LogListEntry::LogListEntry(const QList<int>& captureIDs, const QImage& thumbnail, const QString& name,
                           const Media::Timecode& in, const Media::Timecode& out, const QString& comment, int rating,
                           int id)
{
    const int number = nextLogListEntryNumber();
    // A given id, 0 included, replaces the number only here: id 7 with number 3 gives id 7 and
    // order 300. The number is used up either way, so later entries still sort after this one.
    m_id = id >= 0 ? id : number;
    m_order = 100 * number;
    // An empty list becomes {-1}, so the loop runs once and the row is not left without a record.
    // A capture listed twice gets two records.
    const QList<int> captures = captureIDs.isEmpty() ? QList<int>{-1} : captureIDs;
    for (int capture : captures) {
        Quarn::LogEntryData record(thumbnail, name, in, out, comment, rating);
        record.setCaptureID(capture);
        m_records.append(record);
    }
}

// With captures 4 and 9, asking for 9 gives index 1, while 5 and -1 find no match and give 0. The
// result is therefore a valid index for any argument.
int LogListEntry::selectedIndex(int captureID) const
{
    for (int i = 0; i < m_records.size(); ++i)
        if (m_records.at(i).captureID() == captureID)
            return i;
    return 0;
}

// Changes the stored records in place. An id the row lacks matches nothing, so with captures 4 and
// 9 a write to 5 is dropped, although a read of 5 answers from the record of 4.
template <typename Change> void LogListEntry::changeRecords(int captureID, Change change)
{
    for (Quarn::LogEntryData& record : m_records)
        if (captureID == -1 || record.captureID() == captureID)
            change(record);
}

int LogListEntry::captureID() const
{
    return m_records.first().captureID();
}

int LogListEntry::logEntryID() const
{
    return m_records.first().logEntryID();
}

int LogListEntry::logEntryID(int captureID) const
{
    return selected(captureID).logEntryID();
}

QList<int> LogListEntry::captureIDs() const
{
    QList<int> ids;
    for (const Quarn::LogEntryData& record : m_records)
        ids.append(record.captureID());
    return ids;
}

bool LogListEntry::hasCaptureIDs() const
{
    for (const Quarn::LogEntryData& record : m_records)
        if (record.captureID() == -1)
            return false;
    return true;
}

// One record without an id is enough for false. setLogEntryID() fills in the first record alone,
// so a row over two captures does not count as stored until the second has its id too.
bool LogListEntry::isStored() const
{
    for (const Quarn::LogEntryData& record : m_records)
        if (record.logEntryID() == -1)
            return false;
    return true;
}

bool LogListEntry::isModified() const
{
    for (const Quarn::LogEntryData& record : m_records)
        if (record.hasSetFields())
            return true;
    return false;
}

// Marks on later records do not show here: after a write to the second capture alone, isModified()
// can be true while this set is empty.
QSet<int> LogListEntry::modifiedFields() const
{
    return m_records.first().setFields();
}

void LogListEntry::clearModified()
{
    for (Quarn::LogEntryData& record : m_records)
        record.clearSetFields();
}

QString LogListEntry::name(int captureID) const
{
    return selected(captureID).name();
}

QString LogListEntry::comment(int captureID) const
{
    return selected(captureID).comment();
}

QString LogListEntry::event(int captureID) const
{
    return selected(captureID).event();
}

QString LogListEntry::user(int captureID) const
{
    return selected(captureID).user();
}

QColor LogListEntry::color(int captureID) const
{
    return selected(captureID).color();
}

int LogListEntry::rating(int captureID) const
{
    return selected(captureID).rating();
}

Media::Timecode LogListEntry::inTime(int captureID) const
{
    return selected(captureID).inTime();
}

Media::Timecode LogListEntry::outTime(int captureID) const
{
    return selected(captureID).outTime();
}

Media::Timecode LogListEntry::markTime(int captureID) const
{
    return selected(captureID).markTime();
}

QString LogListEntry::thumbnailName(int captureID) const
{
    return selected(captureID).thumbnailName();
}

QVariantMap LogListEntry::customValues(int captureID) const
{
    return selected(captureID).custom();
}

QImage LogListEntry::thumbnail(int captureID)
{
    Quarn::LogEntryData& record = m_records[selectedIndex(captureID)];
    const QString name = record.thumbnailName();
    Services::FailedFetches& failures = Services::FailedFetches::pictures();
    // Asks the service only when there is a name, no picture yet and no recent failure that holds
    // the name back; otherwise the record's present picture is returned, null or not.
    if (!name.isEmpty() && record.thumbnailImage().isNull() && failures.mayFetch(name)) {
        QImage image = QuarnAPI::client()->getThumbnail(name);
        // A 404 is a definite answer, not an outage, so the placeholder takes the image's place
        // before the null test below decides between failure and success. The status belongs to
        // the latest request and has to be read before another one is made.
        if (image.isNull() && Util::JSONClient::lastHttpStatus() == 404)
            image = blankThumbnailImage();
        // A refusing or dead service is asked again only after a while, not on every repaint.
        if (image.isNull())
            failures.noteFailure(name);
        else
            failures.noteSuccess(name);
        // Read before the setter, which can mark the field itself. A mark that was there before
        // the fetch has to stay, or a pending change would no longer be written back.
        const bool wasMarked = record.isFieldSet(Quarn::LogEntryData::FieldThumbnail);
        record.setThumbnailImage(image);
        // A loaded picture is no change to be written back.
        if (!wasMarked)
            record.unmarkFieldSet(Quarn::LogEntryData::FieldThumbnail);
    }
    return record.thumbnailImage();
}

Quarn::LogEntryData& LogListEntry::data(int captureID)
{
    for (Quarn::LogEntryData& record : m_records)
        if (record.captureID() == captureID)
            return record;
    if (captureID == -1)
        return m_records.first();
    // There is one scratch record per entry, so a reference kept from an earlier call for a
    // lacking capture refers to this same record and loses its values here.
    m_scratch = Quarn::LogEntryData();
    return m_scratch;
}

const Quarn::LogEntryData& LogListEntry::data(int captureID) const
{
    for (const Quarn::LogEntryData& record : m_records)
        if (record.captureID() == captureID)
            return record;
    if (captureID == -1)
        return m_records.first();
    // Static because the returned reference must outlive the call; being const, one record can
    // serve all entries.
    static const Quarn::LogEntryData emptyRecord;
    return emptyRecord;
}

void LogListEntry::setName(const QString& name, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setName(name, true); });
}

void LogListEntry::setComment(const QString& comment, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setComment(comment); });
}

void LogListEntry::setEvent(const QString& event, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setEvent(event); });
}

void LogListEntry::setUser(const QString& user, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setUser(user); });
}

void LogListEntry::setColor(const QColor& color, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setColor(color); });
}

void LogListEntry::setRating(int rating, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setRating(rating); });
}

void LogListEntry::setInTime(const Media::Timecode& time, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setInTime(time); });
}

void LogListEntry::setOutTime(const Media::Timecode& time, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setOutTime(time); });
}

void LogListEntry::setMarkTime(const Media::Timecode& time, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setMarkTime(time); });
}

void LogListEntry::setThumbnail(const QImage& image, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setThumbnailImage(image); });
}

void LogListEntry::setThumbnailName(const QString& name, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setThumbnailName(name); });
}

void LogListEntry::setCustomValues(const QVariantMap& values, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setCustom(values); });
}

void LogListEntry::setCustomValue(const QString& key, const QVariant& value, int captureID)
{
    changeRecords(captureID, [&](Quarn::LogEntryData& record) { record.setCustomValue(key, value); });
}

void LogListEntry::setLogEntryID(int id)
{
    m_records.first().setLogEntryID(id);
}

} // namespace Logging

QDebug operator<<(QDebug debug, const Logging::LogListEntry& entry)
{
    const Quarn::LogEntryData& record = entry.data();
    debug << "LogListEntry @" << static_cast<const void*>(&entry) << ":" << record.inTime() << record.outTime()
          << record.comment() << record.rating();
    return debug;
}
