#include "records/log/BaseMarker.h"

#include "records/base/JsonRead.h"
#include "records/base/MediaJson.h"
#include "records/base/RecordSetters.h"

namespace Quarn {

class BaseMarker::Private : public QSharedData
{
public:
    int markerID = -1;
    int captureID = -1;
    QUuid uuid;
    Media::Timecode time;
    QString comment;
    QColor color;
};

BaseMarker::BaseMarker()
    : d(new Private)
{}
BaseMarker::BaseMarker(const Media::Timecode& time, const QString& comment, const QColor& color)
    : d(new Private)
{
    d->time = time;
    d->comment = comment;
    d->color = color;
}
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
QUARN_PLAIN_SETTER(BaseMarker, setMarkerID, markerID, int)
int BaseMarker::captureID() const
{
    return d->captureID;
}
QUARN_PLAIN_SETTER(BaseMarker, setCaptureID, captureID, int)
QUuid BaseMarker::uuid() const
{
    return d->uuid;
}
QUARN_PLAIN_SETTER(BaseMarker, setUuid, uuid, const QUuid&)
Media::Timecode BaseMarker::time() const
{
    return d->time;
}
QUARN_MARKING_SETTER(BaseMarker, setTime, time, const Media::Timecode&, FieldTime)
QString BaseMarker::comment() const
{
    return d->comment;
}
QUARN_MARKING_SETTER(BaseMarker, setComment, comment, const QString&, FieldComment)
QColor BaseMarker::color() const
{
    return d->color;
}
QUARN_MARKING_SETTER(BaseMarker, setColor, color, const QColor&, FieldColor)

QVariant BaseMarker::toJSON(int flags) const
{
    const Private& p = *d;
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
    Private& p = *d;
    const char* const record = "BaseMarker";
    JsonRead::read(map, QStringLiteral("marker_id"), p.markerID, record);
    JsonRead::read(map, QStringLiteral("capture_id"), p.captureID, record);
    JsonRead::read(map, QStringLiteral("marker_uuid"), p.uuid, record);
    if (JsonRead::read(map, QStringLiteral("time"), p.time, record))
        markFieldSet(FieldTime);
    if (JsonRead::read(map, QStringLiteral("comment"), p.comment, record))
        markFieldSet(FieldComment);
    if (JsonRead::read(map, QStringLiteral("color"), p.color, record))
        markFieldSet(FieldColor);
    return customFromJSON(map);
}

} // namespace Quarn
