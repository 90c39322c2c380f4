#pragma once

#include "media/time/Timecode.h"
#include "records/base/CustomSystemData.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>
#include <QtGui/QColor>

namespace Quarn {

// A marker: one point in time with a comment, a colour and custom values.
class BaseMarker : public CustomSystemData
{
public:
    enum Field { FieldTime = 1, FieldComment = 2, FieldColor = 3 };

    BaseMarker();
    // Sets no marks.
    BaseMarker(const Media::Timecode& time, const QString& comment, const QColor& color);
    BaseMarker(const BaseMarker& other);
    BaseMarker& operator=(const BaseMarker& other);
    ~BaseMarker() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;
    // An id greater than 0 and a uuid.
    virtual bool isValid() const;

    // Ids and uuid are stored without marking.
    int markerID() const;
    void setMarkerID(int id);
    int captureID() const;
    void setCaptureID(int id);
    QUuid uuid() const;
    void setUuid(const QUuid& uuid);
    Media::Timecode time() const;
    void setTime(const Media::Timecode& time);
    QString comment() const;
    void setComment(const QString& comment);
    // Invalid when the marker has no colour.
    QColor color() const;
    void setColor(const QColor& color);

private:
    class BaseMarkerPrivate;
    QSharedDataPointer<BaseMarkerPrivate> d;
};

// A marker placed on a capture.
class OldCaptureMarker : public BaseMarker
{
public:
    OldCaptureMarker() = default;
    OldCaptureMarker(const Media::Timecode& time, const QString& comment, const QColor& color)
        : BaseMarker(time, comment, color)
    {}
    OldCaptureMarker(const OldCaptureMarker& other) = default;
    OldCaptureMarker& operator=(const OldCaptureMarker& other) = default;
    ~OldCaptureMarker() override;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::OldCaptureMarker)
Q_DECLARE_METATYPE(Quarn::BaseMarker)
