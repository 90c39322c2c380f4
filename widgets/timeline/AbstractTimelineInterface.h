#pragma once

#include "media/time/Timecode.h"
#include "media/time/TimecodePeriod.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QGraphicsObject>

// One sequence entry on the timeline: its key, its clip's whole period and the part the entry uses.
struct TimelineEntry
{
    int id = -1;
    Media::TimecodePeriod clipPeriod;
    Media::TimecodePeriod entryPeriod;
};

// What the timeline controller drives and hears of the timeline slider.
class AbstractTimelineInterface : public QGraphicsObject
{
    Q_OBJECT

public:
    using QGraphicsObject::QGraphicsObject;

    virtual double zoom() const = 0;
    virtual void setZoom(double zoom) = 0;
    virtual bool autoExtend() const = 0;
    virtual void setAutoExtend(bool on) = 0;
    virtual void setCurrentTimecode(const Media::Timecode& timecode) = 0;
    virtual void setPeriod(const Media::TimecodePeriod& period) = 0;
    virtual void addMark(int id, const Media::Timecode& in, const Media::Timecode& out, const QImage& thumbnail,
                         const QString& comment, const QColor& colour)
        = 0;
    virtual void removeMark(int id) = 0;
    virtual void setMarkComment(int id, const QString& comment, const QColor& colour) = 0;
    virtual void updateMark(int id, const Media::Timecode& in, const Media::Timecode& out, const QImage& thumbnail,
                            const QString& comment, const QColor& colour)
        = 0;
    virtual void setMarksVisible(bool visible) = 0;
    virtual bool marksEnabled() const = 0;
    virtual void setMarksEnabled(bool enabled) = 0;
    virtual void clearMarks() = 0;
    virtual void selectMark(int id) = 0;
    virtual int selectedMarkId() const = 0;
    virtual void setTrimIn(const Media::Timecode& timecode) = 0;
    virtual Media::Timecode trimIn() const = 0;
    virtual void setTrimOut(const Media::Timecode& timecode) = 0;
    virtual Media::Timecode trimOut() const = 0;
    virtual void setTrimInOut(const Media::Timecode& in, const Media::Timecode& out) = 0;
    virtual void setTrimMarksVisible(bool visible) = 0;
    virtual void setRangesVisible(bool visible) = 0;
    virtual void setEntries(const QList<TimelineEntry>& entries, const QList<QImage>& thumbnails, bool update) = 0;
    virtual void selectEntries(const QList<int>& ids) = 0;
    virtual QList<int> selectedEntryIds() const = 0;
    virtual void setRanges(const QList<Media::TimecodePeriod>& online, const QList<Media::TimecodePeriod>& archived)
        = 0;
    virtual void setLocked(bool locked) = 0;

signals:
    // A dragged or keyed marker's new in point, reported once the position has followed it.
    void inChanged(Media::Timecode timecode, int mark_id);
    void outChanged(Media::Timecode timecode, int mark_id);
    void trimInChanged(Media::Timecode timecode);
    // deltaHead is added to the entry's in point, deltaTail taken from its out point; showFrame says
    // which of two changed entries shows its frame.
    void breakChanged(int deltaHead, int deltaTail, int id, bool showFrame);
    void trimOutChanged(Media::Timecode timecode);
    void logSelected(int log_id);
    void markerChanged(Media::Timecode timecode, int mark_id);
    void markerCommentChanged(QString comment, int mark_id);
    void markerColorChanged(QColor colour, int mark_id);
    void markerDeleted(int mark_id);
    void markerSelected(int mark_id);
    // The user asks for a new position; the playhead moves when setCurrentTimecode follows.
    void currentChanged(Media::Timecode timecode);
    // True when a press on the track or a mark starts holding the position, false at its release.
    void userInteractionInProgress(bool busy);
};
