#pragma once

#include "widgets/timeline/TimelineSlider.h"

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsObject>

// Everything on the timeline slider that can be seen, pressed or dragged: the playhead, the trim
// handles, log entries and markers, sequence entries and the availability ranges. The slider owns its
// marks; a mark reports only through the slider's signals. x is the start frame (-1: unplaced).
class Mark : public QGraphicsObject
{
    Q_OBJECT

public:
    enum Kind {
        Marker = 0,
        Playhead = 1,
        TrimIn = 2,
        TrimOut = 3,
        Entry = 4,
        OnlineRange = 5,
        ArchivedRange = 6,
    };

    Mark(TimelineSlider* slider, TimelineSlider::TimelineSliderPrivate* priv, int kind, int x, int end);
    ~Mark() override;

    int kind() const { return m_kind; }
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    int end() const { return m_end; }
    void setEnd(int end);
    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);
    QString comment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }
    QPixmap thumbnail() const { return m_thumbnail; }
    // Scaled to a width of 32 pixels; a null image clears it.
    void setThumbnail(const QImage& image);
    int headTrim() const { return m_headTrim; }
    int tailTrim() const { return m_tailTrim; }
    void setTrims(int head, int tail);
    // A marker with an out point after its in point.
    bool isLogEntry() const;
    // The start frame, truncated.
    int frame() const { return int(x()); }
    void setFrame(double frame);
    // The size depends on slider state (ranges shown, zoom): called when that changes.
    void refreshGeometry();
    // Markers, log entries, sequence entries and ranges come in thousands: the slider's mark layers
    // paint them, and their items only take presses and hovers.
    bool paintedBySlider() const;
    // Schedules a repaint of what this mark shows, in the slider's layer or in the item itself.
    void changed();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

public slots:
    void slotToolTipTimerTimeout();
    void slotInteractionTimerTimeout();
    void slotZoomViewTimerTimeout();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    bool sceneEvent(QEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // Scene width, in pixels, of the frames from x to `frame`.
    double pixelsTo(double frame) const;
    void dragBreak(double sceneDx);

    TimelineSlider* m_slider;
    TimelineSlider::TimelineSliderPrivate* m_priv;
    int m_end;
    int m_kind;
    QColor m_colour = Qt::green;
    QString m_comment;
    QPixmap m_image;
    QPixmap m_thumbnail;
    int m_id = -1;
    bool m_endDrag = false;
    double m_grabOffset = 0.0;
    int m_headTrim = 0;
    int m_tailTrim = 0;
    double m_dragX = 0.0;
    double m_dragY = 0.0;
    double m_lastSceneX = 0.0;
    int m_zoomRing[30] = {};
    int m_zoomRingIndex = 0;
};

Q_DECLARE_METATYPE(Mark*)
