/*
 * Holds a marker's values in one implicitly shared block and carries them to and from a variant
 * map ready for JSON. The setters for time, comment and colour record a change through the field
 * marks inherited from the base class, and toJSON asks writesField about those fields; ids and
 * uuid bypass the marks and go out whenever they are set. Both toJSON and fromJSON end in the base
 * class, which handles the custom values in the same map.
 */
#include "records/log/BaseMarker.h"

#include "records/base/JsonRead.h"
#include "records/base/MediaJson.h"
#include "records/base/RecordSetters.h"

namespace Quarn {

class BaseMarker::BaseMarkerPrivate : public QSharedData
{
public:
    // -1 stands for an id that was never set, and toJSON leaves it out. A marker id of 0 is
    // written, although isValid refuses it.
    int markerID = -1;
    int captureID = -1;
    QUuid uuid;
    Media::Timecode time;
    QString comment;
    QColor color;
};

BaseMarker::BaseMarker()
    : d(new BaseMarkerPrivate)
{}
BaseMarker::BaseMarker(const Media::Timecode& time, const QString& comment, const QColor& color)
    : d(new BaseMarkerPrivate)
{
    // Stored directly instead of through the setters, which would mark these fields.
    d->time = time;
    d->comment = comment;
    d->color = color;
}
// Defaulted here because the shared pointer needs the complete private class, which the header
// only declares. A copy shares the block until one of the two is written to.
BaseMarker::BaseMarker(const BaseMarker& other) = default;
BaseMarker& BaseMarker::operator=(const BaseMarker& other) = default;
BaseMarker::~BaseMarker() = default;
OldCaptureMarker::~OldCaptureMarker() = default;

bool BaseMarker::isValid() const
{
    return d->markerID > 0 && !d->uuid.isNull();
}

int BaseMarker::markerID() const
{
    return d->markerID;
}
void BaseMarker::setMarkerID(int value)
{
    Records::assignField(d, &BaseMarkerPrivate::markerID, value);
}
int BaseMarker::captureID() const
{
    return d->captureID;
}
void BaseMarker::setCaptureID(int value)
{
    Records::assignField(d, &BaseMarkerPrivate::captureID, value);
}
QUuid BaseMarker::uuid() const
{
    return d->uuid;
}
void BaseMarker::setUuid(const QUuid& value)
{
    Records::assignField(d, &BaseMarkerPrivate::uuid, value);
}
Media::Timecode BaseMarker::time() const
{
    return d->time;
}
void BaseMarker::setTime(const Media::Timecode& value)
{
    if (Records::assignField(d, &BaseMarkerPrivate::time, value))
        markFieldSet(FieldTime);
}
QString BaseMarker::comment() const
{
    return d->comment;
}
void BaseMarker::setComment(const QString& value)
{
    if (Records::assignField(d, &BaseMarkerPrivate::comment, value))
        markFieldSet(FieldComment);
}
QColor BaseMarker::color() const
{
    return d->color;
}
void BaseMarker::setColor(const QColor& value)
{
    if (Records::assignField(d, &BaseMarkerPrivate::color, value))
        markFieldSet(FieldColor);
}

QVariant BaseMarker::toJSON(int flags) const
{
    const BaseMarkerPrivate& p = *d;
    QVariantMap map;
    if (p.markerID != -1)
        map.insert(QStringLiteral("marker_id"), p.markerID);
    if (p.captureID != -1)
        map.insert(QStringLiteral("capture_id"), p.captureID);
    if (!p.uuid.isNull())
        map.insert(QStringLiteral("marker_uuid"), JsonWrite::uuid(p.uuid));
    if (writesField(flags, FieldTime))
        map.insert(QStringLiteral("time"), timecodeToJSON(p.time, Media::Timecode::FormatWithRate));
    if (writesField(flags, FieldComment))
        map.insert(QStringLiteral("comment"), p.comment);
    if (writesField(flags, FieldColor))
        map.insert(QStringLiteral("color"), JsonWrite::color(p.color));
    return customToJSON(map, flags);
}

bool BaseMarker::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "BaseMarker"))
        return false;
    // Non-const access detaches the shared block here, so copies of this marker keep their values
    // while the reads below write straight into the fields.
    BaseMarkerPrivate& p = *d;
    const char* const record = "BaseMarker";
    JsonRead::read(map, QStringLiteral("marker_id"), p.markerID, record);
    JsonRead::read(map, QStringLiteral("capture_id"), p.captureID, record);
    JsonRead::read(map, QStringLiteral("marker_uuid"), p.uuid, record);
    // The result of read decides the mark; the ids and uuid above are taken without one, as in
    // their setters.
    if (JsonRead::read(map, QStringLiteral("time"), p.time, record))
        markFieldSet(FieldTime);
    if (JsonRead::read(map, QStringLiteral("comment"), p.comment, record))
        markFieldSet(FieldComment);
    if (JsonRead::read(map, QStringLiteral("color"), p.color, record))
        markFieldSet(FieldColor);
    return customFromJSON(map);
}

} // namespace Quarn
