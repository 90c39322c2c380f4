/*
 * Keeps the values of a log entry in an implicitly shared block, converts them to and from a
 * variant map, and shifts or converts the times of whole lists of entries. Most setters mark their
 * field when the value changes, fromJSON marks what it reads, and toJSON uses those marks to
 * decide what a changes-only map holds. Ids and uuid carry no marks and are written whenever they
 * are set, so a partial map still tells which entry it belongs to. Custom values are added and
 * read last, by the base class. The list functions work through the ordinary setters, so a shifted
 * or converted time counts as a change too.
 */
#include "records/log/LogEntryData.h"

#include "core/util/Uuid.h"
#include "records/base/JsonRead.h"
#include "records/base/MediaJson.h"
#include "records/base/RecordSetters.h"
#include "records/base/ResourceLocation.h"

#include <QtCore/QStringList>

namespace Quarn {

class LogEntryData::LogEntryDataPrivate : public QSharedData
{
public:
    // -1 means not set and keeps the id out of the JSON; isValid asks for more, so 0 is written
    // but does not make a valid entry.
    int logEntryID = -1;
    int captureID = -1;
    QString thumbnail;
    QImage thumbnailImage;
    Media::Timecode inTime;
    Media::Timecode markTime;
    Media::Timecode outTime;
    QDateTime createdDate;
    QString comment;
    int rating = 3;
    QString name;
    QString user;
    QString event;
    QColor color;
    int source = SourceUser;
    QVariant sourceMetadata;
    bool approved = false;
    QUuid uuid;
};

LogEntryData::LogEntryData()
    : d(new LogEntryDataPrivate)
{}

LogEntryData::LogEntryData(const QImage& thumbnail, const QString& name, const Media::Timecode& in,
                           const Media::Timecode& out, const QString& comment, int rating)
    : d(new LogEntryDataPrivate)
{
    // Only the image is stored; the thumbnail name stays empty, so toJSON has no path to give.
    // Direct writes like these set no field marks, in all three constructors.
    d->thumbnailImage = thumbnail;
    d->name = name;
    d->inTime = in;
    d->outTime = out;
    d->comment = comment;
    d->rating = rating;
}

LogEntryData::LogEntryData(const Media::Timecode& in, const Media::Timecode& out, const QString& name,
                           const QString& comment, const QColor& color)
    : d(new LogEntryDataPrivate)
{
    d->inTime = in;
    d->outTime = out;
    d->name = name;
    d->comment = comment;
    d->color = color;
}

LogEntryData::LogEntryData(const Media::Timecode& in, const QString& comment, const QColor& color)
    : d(new LogEntryDataPrivate)
{
    // The mark and out times stay null, so the full JSON form of such an entry has in_time but
    // neither mark_time nor out_time.
    d->inTime = in;
    d->comment = comment;
    d->color = color;
}

// Defaulted where the private class is complete, as the shared pointer requires. Copies are cheap:
// they share one block until a non-const access through either of them detaches it.
LogEntryData::LogEntryData(const LogEntryData& other) = default;
LogEntryData& LogEntryData::operator=(const LogEntryData& other) = default;
LogEntryData::~LogEntryData() = default;

bool LogEntryData::isValid() const
{
    return d->logEntryID > 0 && d->captureID > 0 && !d->uuid.isNull();
}

namespace LogEntrySources {
// The index is the bit number of the flag, so the order must follow the Source enum: "import" at
// index 3 belongs to 1 << 3 = 8, SourceImport. A new source needs its name at the end here and a
// higher bound in the three loops below, which stop at 7.
const char* const names[] = {"user", "qc", "ingest", "import", "audio_metadata", "video_metadata", "review_approve"};
}

// Matches exactly one flag: 4 gives "ingest", while a combination such as 3 or a value of 0 equals
// no single bit and gives "unknown". Use sourceTexts for masks.
QString LogEntryData::sourceText(int source)
{
    for (int bit = 0; bit < 7; ++bit) {
        if (source == 1 << bit)
            return QLatin1String(LogEntrySources::names[bit]);
    }
    return QStringLiteral("unknown");
}

// The inverse of sourceText for the seven names, compared with case: "qc" is found at index 1 and
// gives 2. "unknown" does not come back as a flag but as 0.
int LogEntryData::sourceFromText(const QString& text)
{
    for (int bit = 0; bit < 7; ++bit) {
        if (text == QLatin1String(LogEntrySources::names[bit]))
            return 1 << bit;
    }
    return 0;
}

QStringList LogEntryData::sourceTexts(int mask)
{
    QStringList texts;
    for (int bit = 0; bit < 7; ++bit) {
        // Tests each bit separately, so a mask of 5 gives "user" and "ingest". Bits above the
        // seventh are ignored, and a mask of 0 gives an empty list.
        if (mask & (1 << bit))
            texts.append(QLatin1String(LogEntrySources::names[bit]));
    }
    return texts;
}

int LogEntryData::logEntryID() const
{
    return d->logEntryID;
}
void LogEntryData::setLogEntryID(int value)
{
    Records::assignField(d, &LogEntryDataPrivate::logEntryID, value);
}
int LogEntryData::captureID() const
{
    return d->captureID;
}
void LogEntryData::setCaptureID(int value)
{
    Records::assignField(d, &LogEntryDataPrivate::captureID, value);
}
QUuid LogEntryData::uuid() const
{
    return d->uuid;
}
void LogEntryData::setUuid(const QUuid& value)
{
    Records::assignField(d, &LogEntryDataPrivate::uuid, value);
}
QString LogEntryData::thumbnailName() const
{
    return d->thumbnail;
}
// Leaves the thumbnail unmarked even when the name changes. A name that arrives through fromJSON
// does mark it, and so does storing an image.
void LogEntryData::setThumbnailName(const QString& value)
{
    Records::assignField(d, &LogEntryDataPrivate::thumbnail, value);
}
QImage LogEntryData::thumbnailImage() const
{
    return d->thumbnailImage;
}
void LogEntryData::setThumbnailImage(const QImage& image)
{
    // Stored and marked without comparing, so setting the same image again still marks the
    // thumbnail. The mark concerns the name in the JSON, since toJSON never writes the image
    // itself.
    d->thumbnailImage = image;
    markFieldSet(FieldThumbnail);
}
Media::Timecode LogEntryData::inTime() const
{
    return d->inTime;
}
void LogEntryData::setInTime(const Media::Timecode& value)
{
    if (Records::assignField(d, &LogEntryDataPrivate::inTime, value))
        markFieldSet(FieldInTime);
}
Media::Timecode LogEntryData::markTime() const
{
    return d->markTime;
}
void LogEntryData::setMarkTime(const Media::Timecode& value)
{
    if (Records::assignField(d, &LogEntryDataPrivate::markTime, value))
        markFieldSet(FieldMarkTime);
}
Media::Timecode LogEntryData::outTime() const
{
    return d->outTime;
}
void LogEntryData::setOutTime(const Media::Timecode& value)
{
    if (Records::assignField(d, &LogEntryDataPrivate::outTime, value))
        markFieldSet(FieldOutTime);
}
QDateTime LogEntryData::createdDate() const
{
    return d->createdDate;
}
void LogEntryData::setCreatedDate(const QDateTime& value)
{
    if (Records::assignField(d, &LogEntryDataPrivate::createdDate, value))
        markFieldSet(FieldCreatedDate);
}
QString LogEntryData::comment() const
{
    return d->comment;
}
void LogEntryData::setComment(const QString& value)
{
    if (Records::assignField(d, &LogEntryDataPrivate::comment, value))
        markFieldSet(FieldComment);
}
int LogEntryData::rating() const
{
    return d->rating;
}
void LogEntryData::setRating(int rating)
{
    // Anything below 2 becomes 1 and anything above 5 becomes 5: 0 and -4 give 1, 9 gives 5, and 2
    // to 5 pass unchanged.
    const int bounded = rating > 5 ? 5 : rating < 2 ? 1 : rating;
    // Compares the bounded value, so 9 on an entry rated 5 is no change. constData reads without
    // detaching, which keeps the block shared with copies when nothing is stored.
    if (d.constData()->rating == bounded)
        return;
    d->rating = bounded;
    markFieldSet(FieldRating);
}
QString LogEntryData::name() const
{
    return d->name;
}
void LogEntryData::setName(const QString& name, bool mark)
{
    // An equal name returns before the mark is considered. A name first stored without a mark is
    // therefore not marked by setting the same name again with mark true; the request has to come
    // with the change itself.
    if (d.constData()->name == name)
        return;
    d->name = name;
    if (mark)
        markFieldSet(FieldName);
}
QString LogEntryData::user() const
{
    return d->user;
}
void LogEntryData::setUser(const QString& value)
{
    if (Records::assignField(d, &LogEntryDataPrivate::user, value))
        markFieldSet(FieldUser);
}
QString LogEntryData::event() const
{
    return d->event;
}
void LogEntryData::setEvent(const QString& value)
{
    if (Records::assignField(d, &LogEntryDataPrivate::event, value))
        markFieldSet(FieldEvent);
}
QColor LogEntryData::color() const
{
    return d->color;
}
void LogEntryData::setColor(const QColor& value)
{
    if (Records::assignField(d, &LogEntryDataPrivate::color, value))
        markFieldSet(FieldColor);
}
int LogEntryData::source() const
{
    return d->source;
}
void LogEntryData::setSource(int value)
{
    if (Records::assignField(d, &LogEntryDataPrivate::source, value))
        markFieldSet(FieldSource);
}
QVariant LogEntryData::sourceMetadata() const
{
    return d->sourceMetadata;
}
void LogEntryData::setSourceMetadata(const QVariant& value)
{
    if (Records::assignField(d, &LogEntryDataPrivate::sourceMetadata, value))
        markFieldSet(FieldSourceMetadata);
}
bool LogEntryData::isApproved() const
{
    return d->approved;
}
void LogEntryData::setApproved(bool value)
{
    if (Records::assignField(d, &LogEntryDataPrivate::approved, value))
        markFieldSet(FieldApproved);
}

QVariant LogEntryData::toJSON(int flags) const
{
    const LogEntryDataPrivate& p = *d;
    const bool all = !(flags & ChangesOnly);
    QVariantMap map;
    if (p.logEntryID != -1)
        map.insert(QStringLiteral("log_entry_id"), p.logEntryID);
    if (p.captureID != -1)
        map.insert(QStringLiteral("capture_id"), p.captureID);
    if (writesField(flags, FieldThumbnail)) {
        map.insert(QStringLiteral("thumbnail"), p.thumbnail);
        // The path is derived from the name for the reader's use. fromJSON takes the name alone,
        // so the path does not have to survive a round trip.
        if (!p.thumbnail.isEmpty())
            map.insert(QStringLiteral("thumbnail_path"),
                       ResourceLocation::filePath(ResourceLocation::Images, p.thumbnail));
    }
    // The full form leaves out what is not set; a change sends null to clear it.
    const auto time = [&](const QString& key, const Media::Timecode& timecode, int field) {
        // Tests the mark directly because the two forms follow different rules. A null out time is
        // absent from the full form, but if setOutTime has just replaced a real time with it, the
        // field is marked and out_time is in the changes.
        if (all ? !timecode.isNull() : isFieldSet(field))
            map.insert(key, timecodeToJSON(timecode, Media::Timecode::FormatWithRate));
    };
    time(QStringLiteral("in_time"), p.inTime, FieldInTime);
    time(QStringLiteral("mark_time"), p.markTime, FieldMarkTime);
    time(QStringLiteral("out_time"), p.outTime, FieldOutTime);
    // The same rule as for the times, with an invalid date as the unset value.
    if (all ? p.createdDate.isValid() : isFieldSet(FieldCreatedDate))
        map.insert(QStringLiteral("created_date"), dateTimeToJSON(p.createdDate));
    if (writesField(flags, FieldComment))
        map.insert(QStringLiteral("comment"), p.comment);
    if (writesField(flags, FieldRating))
        map.insert(QStringLiteral("rating"), p.rating);
    if (writesField(flags, FieldName))
        map.insert(QStringLiteral("name"), p.name);
    if (writesField(flags, FieldUser))
        map.insert(QStringLiteral("user"), p.user);
    if (writesField(flags, FieldEvent))
        map.insert(QStringLiteral("event"), p.event);
    if (writesField(flags, FieldColor))
        map.insert(QStringLiteral("color"), JsonWrite::color(p.color));
    if (writesField(flags, FieldSource))
        map.insert(QStringLiteral("source"), p.source);
    if (writesField(flags, FieldSourceMetadata))
        map.insert(QStringLiteral("source_metadata"), p.sourceMetadata);
    if (writesField(flags, FieldApproved))
        map.insert(QStringLiteral("approved"), p.approved);
    if (!p.uuid.isNull())
        map.insert(QStringLiteral("log_entry_uuid"), uuidToString(p.uuid));
    return customToJSON(map, flags);
}

bool LogEntryData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "LogEntryData"))
        return false;
    // Detaches from any copies before the first read, so they keep their values. The reads then
    // write into the fields directly and not through the setters, which is why each mark is set by
    // hand below.
    LogEntryDataPrivate& p = *d;
    const char* const record = "LogEntryData";
    JsonRead::read(map, QStringLiteral("log_entry_id"), p.logEntryID, record);
    JsonRead::read(map, QStringLiteral("capture_id"), p.captureID, record);
    if (JsonRead::read(map, QStringLiteral("thumbnail"), p.thumbnail, record))
        markFieldSet(FieldThumbnail);
    if (JsonRead::read(map, QStringLiteral("in_time"), p.inTime, record))
        markFieldSet(FieldInTime);
    if (JsonRead::read(map, QStringLiteral("mark_time"), p.markTime, record))
        markFieldSet(FieldMarkTime);
    if (JsonRead::read(map, QStringLiteral("out_time"), p.outTime, record))
        markFieldSet(FieldOutTime);
    if (JsonRead::read(map, QStringLiteral("created_date"), p.createdDate, record))
        markFieldSet(FieldCreatedDate);
    if (JsonRead::read(map, QStringLiteral("comment"), p.comment, record))
        markFieldSet(FieldComment);
    if (JsonRead::read(map, QStringLiteral("rating"), p.rating, record))
        markFieldSet(FieldRating);
    if (JsonRead::read(map, QStringLiteral("name"), p.name, record))
        markFieldSet(FieldName);
    if (JsonRead::read(map, QStringLiteral("user"), p.user, record))
        markFieldSet(FieldUser);
    if (JsonRead::read(map, QStringLiteral("event"), p.event, record))
        markFieldSet(FieldEvent);
    if (JsonRead::read(map, QStringLiteral("color"), p.color, record))
        markFieldSet(FieldColor);
    // Looked up first because the value may come in two forms, a flag or its name, and only the
    // name needs translating.
    const auto source = map.constFind(QStringLiteral("source"));
    if (source != map.constEnd()) {
        // Stored as the flag; the flag's name means the same.
        const int named = source->userType() == QMetaType::QString ? sourceFromText(source->toString()) : 0;
        // The text "ingest" is stored as 4 and marked at once. A number, or a text that names no
        // source, leaves 0 here and goes to the ordinary integer read, which marks the field only
        // if it succeeds.
        if (named != 0) {
            p.source = named;
            markFieldSet(FieldSource);
        } else if (JsonRead::read(map, QStringLiteral("source"), p.source, record)) {
            markFieldSet(FieldSource);
        }
    }
    const auto metadata = map.constFind(QStringLiteral("source_metadata"));
    if (metadata != map.constEnd()) {
        // Metadata may be of any type, so it is copied as it stands, except that a null or a text
        // standing for null becomes an invalid variant. The field is marked in either case:
        // clearing the metadata is a change as well.
        const bool none
            = metadata->isNull() || (metadata->userType() == QMetaType::QString && isNullText(metadata->toString()));
        p.sourceMetadata = none ? QVariant() : *metadata;
        markFieldSet(FieldSourceMetadata);
    }
    if (JsonRead::read(map, QStringLiteral("approved"), p.approved, record))
        markFieldSet(FieldApproved);
    JsonRead::read(map, QStringLiteral("log_entry_uuid"), p.uuid, record);
    // The result is that of the custom values alone; a failed read of a single field above does
    // not make it false. When this call fails, the fields already read stay stored and marked.
    return customFromJSON(map);
}

void convertLogEntryTimesToRate(QList<LogEntryData>& entries, const Media::FrameRate& rate)
{
    for (LogEntryData& entry : entries) {
        const Media::Timecode in = entry.inTime();
        // Times that are not valid are left alone, so an entry without an out time does not gain
        // one and the field is not marked. The same holds for the mark and out times.
        if (in.isValid())
            entry.setInTime(in.convertedTo(rate));
        const Media::Timecode mark = entry.markTime();
        if (mark.isValid())
            entry.setMarkTime(mark.convertedTo(rate));
        const Media::Timecode out = entry.outTime();
        if (out.isValid())
            entry.setOutTime(out.convertedTo(rate));
    }
}

void offsetLogEntryTimes(QList<LogEntryData>& entries, const Media::Timecode& offset)
{
    // Taken once and added as a plain number of frames, without regard to the rate of each entry:
    // 250 frames move a time by 10 seconds at 25 frames a second and by 5 seconds at 50. Convert
    // the entries to the offset's rate first if equal durations matter.
    const qint64 frames = offset.toFrameCount();
    if (frames == 0)
        return;
    // Reached only for a real shift, so a zero offset neither detaches the list nor marks a field.
    // A negative count moves the times back.
    for (LogEntryData& entry : entries) {
        const Media::Timecode in = entry.inTime();
        if (in.isValid())
            entry.setInTime(in.addFrames(frames));
        const Media::Timecode mark = entry.markTime();
        if (mark.isValid())
            entry.setMarkTime(mark.addFrames(frames));
        const Media::Timecode out = entry.outTime();
        if (out.isValid())
            entry.setOutTime(out.addFrames(frames));
    }
}

int readIdFromMap(const QVariantMap& map, const QString& key)
{
    return SystemData::intFromJSON(map, key);
}

} // namespace Quarn
