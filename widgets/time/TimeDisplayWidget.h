#pragma once

#include "media/time/Timecode.h"

#include <QtWidgets/QWidget>

#include <memory>

// The strip of timecodes above the transport bar: in, duration, out and current time, each under a
// small label and joined by arrows, in the widget's font on a dark gradient; or, reduced, the
// current time alone on the parent's background. Clicking the current time opens an inline editor
// while that is enabled, the whole time chosen so that what is typed replaces it; an entered time is
// reported for the panel to seek. The decoration is drawn
// once per size and the times from the process-wide glyph cache, so repaints at the frame rate cost
// little.
class TimeDisplayWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(Mode mode READ mode WRITE setMode)

public:
    enum Mode {
        CurrentOnly = 0,
        DurationToCurrent = 1, // a recording: the duration runs from in to the current time
        DurationToOut = 2 // playback: the duration runs from in to out
    };
    Q_ENUM(Mode)

    TimeDisplayWidget(QWidget* parent, int mode);
    ~TimeDisplayWidget() override;

    Mode mode() const;
    void setMode(int mode);
    Media::Timecode inTime() const;
    Media::Timecode outTime() const;
    Media::Timecode duration() const;
    Media::Timecode currentTimecode() const;
    // Where the current time is drawn (and clicked).
    QRect currentRect() const;

    QSize sizeHint() const override;
    // The four times whole, without the arrows between them: a narrow player squeezes those first.
    QSize minimumSizeHint() const override;

signals:
    void currentTimecodeEdited(const Media::Timecode& timecode);
    // The user ended an entry with Return or Escape: the editor closes and the panel takes the keys back (with
    // nobody taking them, the window has them).
    void entryEnded();

public slots:
    void setInTime(const Media::Timecode& time);
    void setOutTime(const Media::Timecode& time);
    void setCurrentTimecode(const Media::Timecode& time);
    void setCurrentTimecodeEditorEnabled(bool enable);
    // Refuses the time being entered, as whoever hears of currentTimecodeEdited may (a time the item does
    // not have): the hint shows under the editor, which stays open with the typed time chosen whole.
    void refuseEntry(const QString& hint);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class TimeDisplayWidgetPrivate;
    std::unique_ptr<TimeDisplayWidgetPrivate> d;
};
