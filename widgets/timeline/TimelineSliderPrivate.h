#pragma once

#include "media/time/Timecode.h"
#include "media/time/TimecodePeriod.h"
#include "widgets/timeline/TimelineSlider.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsTransform>

class Mark;
class MarkLayer;
class ScrollBar;
class TimecodeLabel;
class QGraphicsRectItem;
class QGraphicsView;

// The slider's state, shared with its marks, scroll bar and labels.
class TimelineSlider::TimelineSliderPrivate : public QObject
{
    Q_OBJECT

public:
    explicit TimelineSliderPrivate(TimelineSlider* owner);
    ~TimelineSliderPrivate() override;

    TimelineSlider* owner;
    QPixmap trimInImage;
    QPixmap trimOutImage;
    QPixmap logInImage;
    QPixmap logOutImage;
    QPixmap markerImage;
    QPixmap selectedMarkerImage;
    QPixmap blackMarkerImage;
    QPixmap selectedBlackMarkerImage;
    QList<Mark*> marks;
    Media::TimecodePeriod period;
    Media::Timecode trimInTime;
    Media::Timecode trimOutTime;
    int trackHeight = 0;
    double margin = 0.0;
    int handleHeight = 9;
    int handleWidth = 9;
    int baseline = 27;
    Mark* playhead = nullptr;
    Mark* trimInMark = nullptr;
    Mark* trimOutMark = nullptr;
    bool marksVisible = true;
    bool marksEnabled = true;
    bool trimMarksVisible = false;
    bool rangesVisible = false;
    QHash<uint, QPixmap> markerCache;
    QHash<uint, QPixmap> inHandleCache;
    QHash<uint, QPixmap> outHandleCache;
    bool locked = false;
    int frameStep = 0;
    int secondStep = 0;
    int minuteStep = 0;
    TimecodeLabel* startLabel = nullptr;
    TimecodeLabel* endLabel = nullptr;
    QGraphicsRectItem* rubberBand = nullptr;
    QGraphicsScale zoom;
    ScrollBar* scrollBar = nullptr;
    Mark* pendingMark = nullptr;
    QTimer interactionTimer;
    bool toggleSelection = false;
    QList<int> selectedEntries;
    bool entryDrag = false;
    bool autoExtend = false;
    int proximityMarkId = -1;
    // A press on the track or a mark holds the position until its release: the panel pauses playback
    // meanwhile.
    bool interacting = false;
    // The layers painting the marks whose items do not; a change of such a mark counts up.
    MarkLayer* backLayer = nullptr;
    MarkLayer* frontLayer = nullptr;
    quint64 marksGeneration = 0;

    QGraphicsView* view() const;
    void marksChanged() { ++marksGeneration; }
    // The frames the track is long: the period's frame count, 2000 without a valid period.
    double trackFrames() const;
    // The period's inclusive frame count; 0 without a valid period.
    int inclusiveFrames() const;
    // The frame of a timecode counted from the period's start; -1 when either is null.
    int frameOf(const Media::Timecode& timecode) const;
    // The timecode `frame` frames after the period's start (logged when outside the period).
    Media::Timecode timecodeAt(int frame) const;
    double sceneX(double frame) const;
    double frameAt(double sceneX) const;
    // The frame snapped to the tick grid, for a drag of `mark`.
    int snap(int frame, const Mark* mark) const;
    // Rounds a timecode down to the grid step.
    Media::Timecode roundToStep(const Media::Timecode& timecode) const;

    void layout(const QSizeF& size);
    void layoutWithView();
    // The zoom capped so that a frame is at most 20 pixels wide and never below 1.
    double limitedZoom(double requested) const;
    void setScrollRange(double first, double last);
    // Visible frames at scene x 0 and at the view's right edge, as the scroll bar takes them.
    void updateScrollRangeFromView();
    void placeScrollBar(const QSizeF& size);

    QPixmap markerPixmap(const QColor& colour, bool selected);
    QPixmap inHandlePixmap(const QColor& colour, bool selected);
    QPixmap outHandlePixmap(const QColor& colour, bool selected);

    Mark* markById(int id, int kind) const;
    Mark* firstSelectedMark() const;
    void deleteMark(Mark* mark);
    // Moves a mark by n frames (keys, wheel).
    void moveMarkBy(Mark* mark, int frames);
    // Emits the report of a finished drag of `mark`.
    void reportDrag(Mark* mark, bool endDrag);
    void updateProximity(int frame);
    // Emits userInteractionInProgress when the state changes.
    void setInteracting(bool busy);

public slots:
    void openMarkerEditor();
    void onMarkerEditorClosed();
    void cycleMarkerColour(Mark* mark);
    void onResizeAnimValueChanged(const QVariant& scale);
};
