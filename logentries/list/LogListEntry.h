#pragma once

#include "media/time/Timecode.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtGui/QImage>

class QDebug;

namespace Logging {

// One row of a log list. The same log entry is stored once per capture the current sequence
// covers, so a row holds one record per capture and every read and write names its capture:
// a read uses the first record of that capture, else the first record; a write with AllCaptures
// changes every record, with another capture id only that capture's records. A call that names no
// capture means AllCaptures, the common case.
class LogListEntry
{
public:
    // The capture id that names no one capture: a read takes the first record, a write changes all.
    static constexpr int AllCaptures = -1;

    // An empty entry: id -1, order -1, one default record; takes no number from the counter.
    LogListEntry();
    // One record, a copy of the given one; a new id and order.
    explicit LogListEntry(const Quarn::LogEntryData& record);
    // One record per capture id (an empty list gives one record without capture), each built
    // from the given values. The id is the given one when it is 0 or more, else the new number.
    LogListEntry(const QList<int>& captureIDs, const QImage& thumbnail, const QString& name, const Media::Timecode& in,
                 const Media::Timecode& out, const QString& comment, int rating, int id = -1);

    // Local identity inside this process; -1 for an empty entry.
    int id() const { return m_id; }
    // Sort position; every new entry takes 100 times its number from the process-wide counter.
    int order() const { return m_order; }
    void setOrder(int order) { m_order = order; }
    bool isValid() const { return m_id != -1; }

    // Of the first record.
    int captureID() const;
    int logEntryID() const;
    int logEntryID(int captureID) const;
    QList<int> captureIDs() const;
    // No record lacks a capture.
    bool hasCaptureIDs() const;
    // No record lacks a log entry id.
    bool isStored() const;

    // Some record has a field or a custom key marked as set.
    bool isModified() const;
    // The field ids marked in the first record.
    QSet<int> modifiedFields() const;
    void clearModified();

    QString name(int captureID = AllCaptures) const;
    QString comment(int captureID = AllCaptures) const;
    QString event(int captureID = AllCaptures) const;
    QString user(int captureID = AllCaptures) const;
    QColor color(int captureID = AllCaptures) const;
    int rating(int captureID = AllCaptures) const;
    Media::Timecode inTime(int captureID = AllCaptures) const;
    Media::Timecode outTime(int captureID = AllCaptures) const;
    Media::Timecode markTime(int captureID = AllCaptures) const;
    QString thumbnailName(int captureID = AllCaptures) const;
    QVariantMap customValues(int captureID = AllCaptures) const;
    // The record's picture, fetched from the metadata service on first use when only its name is
    // known; a missing (404) picture reads as the blank placeholder, which does not count as a
    // change. After another failure it stays null; the name is asked for again once the process-wide
    // limit of failed picture fetches allows (30 s).
    QImage thumbnail(int captureID = AllCaptures);

    // The record of a capture, for writing. -1 without such a record gives the first record; a
    // capture the entry lacks gives a scratch record of this entry, emptied on each such call,
    // so a careless write reaches no other reader.
    Quarn::LogEntryData& data(int captureID = AllCaptures);
    // The same choice for reading; a capture the entry lacks reads as a default record.
    const Quarn::LogEntryData& data(int captureID = AllCaptures) const;

    void setName(const QString& name, int captureID = AllCaptures);
    void setComment(const QString& comment, int captureID = AllCaptures);
    void setEvent(const QString& event, int captureID = AllCaptures);
    void setUser(const QString& user, int captureID = AllCaptures);
    void setColor(const QColor& color, int captureID = AllCaptures);
    // The record keeps ratings within 1 to 5.
    void setRating(int rating, int captureID = AllCaptures);
    void setInTime(const Media::Timecode& time, int captureID = AllCaptures);
    void setOutTime(const Media::Timecode& time, int captureID = AllCaptures);
    void setMarkTime(const Media::Timecode& time, int captureID = AllCaptures);
    void setThumbnail(const QImage& image, int captureID = AllCaptures);
    // Names the stored picture without marking the thumbnail as changed.
    void setThumbnailName(const QString& name, int captureID = AllCaptures);
    // Replaces the whole map.
    void setCustomValues(const QVariantMap& values, int captureID = AllCaptures);
    void setCustomValue(const QString& key, const QVariant& value, int captureID = AllCaptures);
    // Into the first record, unmarked.
    void setLogEntryID(int id);

    const QList<Quarn::LogEntryData>& records() const { return m_records; }

private:
    int selectedIndex(int captureID) const;
    const Quarn::LogEntryData& selected(int captureID) const { return m_records.at(selectedIndex(captureID)); }
    template <typename Change> void changeRecords(int captureID, Change change);

    int m_id = -1;
    int m_order = -1;
    QList<Quarn::LogEntryData> m_records;
    Quarn::LogEntryData m_scratch;
};

using LogListEntryList = QList<LogListEntry>;

} // namespace Logging

// "LogListEntry @<address>:" then the in and out times, comment and rating of the record without capture.
QDebug operator<<(QDebug debug, const Logging::LogListEntry& entry);

Q_DECLARE_METATYPE(Logging::LogListEntry)
Q_DECLARE_METATYPE(Logging::LogListEntryList)
