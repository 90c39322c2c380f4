#pragma once

#include "media/time/Timecode.h"
#include "records/base/CustomSystemData.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace Quarn {

// One log entry of a capture as the metadata service stores it: a named, rated span of time codes
// with a comment, a colour and custom values.
class LogEntryData : public CustomSystemData
{
public:
    // Where an entry came from; the flags travel as their names in queries.
    enum Source {
        SourceUser = 1,
        SourceQc = 2,
        SourceIngest = 4,
        SourceImport = 8,
        SourceAudioMetadata = 16,
        SourceVideoMetadata = 32,
        SourceReviewApprove = 64
    };
    enum Field {
        FieldThumbnail = 2,
        FieldInTime = 3,
        FieldMarkTime = 4,
        FieldOutTime = 5,
        FieldCreatedDate = 6,
        FieldComment = 7,
        FieldRating = 8,
        FieldName = 9,
        FieldUser = 10,
        FieldColor = 11,
        FieldSource = 12,
        FieldSourceMetadata = 13,
        FieldEvent = 14,
        FieldApproved = 17
    };

    // Null times, empty texts, rating 3, no colour, source user, ids -1.
    LogEntryData();
    LogEntryData(const QImage& thumbnail, const QString& name, const Media::Timecode& in, const Media::Timecode& out,
                 const QString& comment, int rating);
    LogEntryData(const Media::Timecode& in, const Media::Timecode& out, const QString& name, const QString& comment,
                 const QColor& color);
    // A marker-like entry: one time, no out time.
    LogEntryData(const Media::Timecode& in, const QString& comment, const QColor& color);
    LogEntryData(const LogEntryData& other);
    LogEntryData& operator=(const LogEntryData& other);
    ~LogEntryData() override;

    QVariant toJSON(int flags = 0) const override;
    // False only when the value is no map or a custom value does not convert.
    bool fromJSON(const QVariant& value) override;
    // An id and a capture id greater than 0 and a uuid.
    virtual bool isValid() const;

    // The texts of the source flags whose bits are all in the mask, in ascending order; "unknown"
    // names any other value.
    static QStringList sourceTexts(int mask);
    static QString sourceText(int source);
    // 0 for a text that names no source.
    static int sourceFromText(const QString& text);

    // Ids, uuid and thumbnail name are stored without marking.
    int logEntryID() const;
    void setLogEntryID(int id);
    int captureID() const;
    void setCaptureID(int id);
    QUuid uuid() const;
    void setUuid(const QUuid& uuid);
    QString thumbnailName() const;
    void setThumbnailName(const QString& name);
    // In memory only; storing one marks the thumbnail.
    QImage thumbnailImage() const;
    void setThumbnailImage(const QImage& image);

    Media::Timecode inTime() const;
    void setInTime(const Media::Timecode& time);
    Media::Timecode markTime() const;
    void setMarkTime(const Media::Timecode& time);
    Media::Timecode outTime() const;
    void setOutTime(const Media::Timecode& time);
    QDateTime createdDate() const;
    void setCreatedDate(const QDateTime& date);
    QString comment() const;
    void setComment(const QString& comment);
    int rating() const;
    // Kept within 1..5.
    void setRating(int rating);
    QString name() const;
    // Marks the name only when asked to.
    void setName(const QString& name, bool mark = false);
    QString user() const;
    void setUser(const QString& user);
    QString event() const;
    void setEvent(const QString& event);
    // Invalid when the entry has no colour.
    QColor color() const;
    void setColor(const QColor& color);
    int source() const;
    void setSource(int source);
    QVariant sourceMetadata() const;
    void setSourceMetadata(const QVariant& metadata);
    bool isApproved() const;
    void setApproved(bool approved);

private:
    class LogEntryDataPrivate;
    QSharedDataPointer<LogEntryDataPrivate> d;
};

// Each valid in, mark and out time of each entry in the other rate: hours, minutes and seconds
// kept, the frame number scaled and truncated. A changed time is stored and marked.
void convertLogEntryTimesToRate(QList<LogEntryData>& entries, const Media::FrameRate& rate);
// Adds the offset's frame count to each valid in, mark and out time; nothing for a zero offset.
void offsetLogEntryTimes(QList<LogEntryData>& entries, const Media::Timecode& offset);
// The value under the key as an int; -1 when missing or not an integer.
int readIdFromMap(const QVariantMap& map, const QString& key);

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::LogEntryData)
