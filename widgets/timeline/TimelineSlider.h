#pragma once

#include "widgets/timeline/AbstractTimelineInterface.h"

#include <QtGui/QPixmap>

#include <memory>

class QGraphicsScene;
class QGraphicsView;

// The time bar under the player: a graphics item in a scene with exactly one view, whose x axis counts
// frames from the period's start. It shows the playhead, trim handles, log entries, markers, sequence
// entries and the online and archived ranges, and zooms and scrolls along the period. It takes its size
// from the view.
class TimelineSlider : public AbstractTimelineInterface
{
    Q_OBJECT
    Q_PROPERTY(QPixmap inHandle READ inHandle WRITE setInHandle)
    Q_PROPERTY(QPixmap outHandle READ outHandle WRITE setOutHandle)
    Q_PROPERTY(QPixmap markerHandle READ markerHandle WRITE setMarkerHandle)

public:
    class TimelineSliderPrivate;

    explicit TimelineSlider(QGraphicsScene* scene, QGraphicsItem* parent = nullptr);
    ~TimelineSlider() override;

    QPixmap inHandle() const;
    void setInHandle(const QPixmap& pixmap);
    QPixmap outHandle() const;
    void setOutHandle(const QPixmap& pixmap);
    QPixmap markerHandle() const;
    void setMarkerHandle(const QPixmap& pixmap);

    double zoom() const override;
    void setZoom(double zoom) override;
    bool autoExtend() const override;
    void setAutoExtend(bool on) override;
    void setCurrentTimecode(const Media::Timecode& timecode) override;
    void setPeriod(const Media::TimecodePeriod& period) override;
    void addMark(int id, const Media::Timecode& in, const Media::Timecode& out, const QImage& thumbnail,
                 const QString& comment, const QColor& colour) override;
    void removeMark(int id) override;
    void setMarkComment(int id, const QString& comment, const QColor& colour) override;
    void updateMark(int id, const Media::Timecode& in, const Media::Timecode& out, const QImage& thumbnail,
                    const QString& comment, const QColor& colour) override;
    void setMarksVisible(bool visible) override;
    bool marksEnabled() const override;
    void setMarksEnabled(bool enabled) override;
    void clearMarks() override;
    void selectMark(int id) override;
    int selectedMarkId() const override;
    void setTrimIn(const Media::Timecode& timecode) override;
    Media::Timecode trimIn() const override;
    void setTrimOut(const Media::Timecode& timecode) override;
    Media::Timecode trimOut() const override;
    void setTrimInOut(const Media::Timecode& in, const Media::Timecode& out) override;
    void setTrimMarksVisible(bool visible) override;
    void setRangesVisible(bool visible) override;
    void setEntries(const QList<TimelineEntry>& entries, const QList<QImage>& thumbnails, bool update) override;
    void selectEntries(const QList<int>& ids) override;
    QList<int> selectedEntryIds() const override;
    void setRanges(const QList<Media::TimecodePeriod>& online, const QList<Media::TimecodePeriod>& archived) override;
    void setLocked(bool locked) override;

    // Read-outs for the panel, tests and the marks.
    Media::TimecodePeriod period() const;
    bool isLocked() const;
    // The playhead's frame; -1 when unplaced.
    int playheadFrame() const;
    // Frames per tick of the grid: at most one of the three is non-zero.
    int frameStep() const;
    int secondStep() const;
    int minuteStep() const;
    // The mark id within half a second of the playhead, or -1.
    int proximityMarkId() const;
    // The scene x of a frame, and the frame (fractional) at a scene x.
    double sceneXOfFrame(double frame) const;
    double frameAtSceneX(double x) const;
    // The first and last visible frames as the scroll bar shows them.
    double visibleStart() const;
    double visibleEnd() const;
    bool isScrollBarVisible() const;
    // Zooms keeping the anchor frame in place on screen (the scroll bar's wheel, the zoom animation).
    void zoomAround(double anchorFrame, double zoom);
    // Runs the 250 ms zoom animation towards `zoom`, ending with the frames [first, last] in view.
    void animateZoom(double zoom, int firstFrame, int lastFrame);
    TimelineSliderPrivate* d_func() const { return d; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool sceneEvent(QEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    // Owned through the QObject tree: it is the slider's child.
    TimelineSliderPrivate* d;
};
