#pragma once

#include "media/time/Timecode.h"

#include <QtWidgets/QTimeEdit>

#include <memory>

class QAbstractSpinBox;

// A one-line entry for a timecode: hours, minutes, seconds and frames, the frames held in the
// time's milliseconds (10:00:00:24 is the time 10:00:00.024). The edit knows the rate of the value
// it shows and keeps the frames within it, drop-frame numbers included. In DURATION mode it enters
// a length of up to 24 hours, the full day shown as "24:00:00:00".
class TimecodeEdit : public QTimeEdit
{
    Q_OBJECT

public:
    enum Mode { TIMECODE = 0, DURATION = 1 };
    Q_ENUM(Mode)

    explicit TimecodeEdit(QWidget* parent = nullptr);
    ~TimecodeEdit() override;

    // Null while the rate is.
    Media::Timecode timecode() const;
    // DURATION mode only: the last frame of a range that starts at 00:00:00:00 and lasts what the
    // edit shows; null for a shown 00:00:00:00.
    Media::Timecode duration() const;
    Mode mode() const;
    void setMode(Mode mode);
    Media::FrameRate frameRate() const;

    // For table delegates: the box's text field gets room for "00:00:00:00".
    static void setMinimumWidthForTimecode(QAbstractSpinBox* box);

    // Refuses the entry shown, for a reason the caller knows (a time outside the item): the hint shows
    // under the field as a refused frame's does, the typed text kept.
    void refuseEntry(const QString& hint);

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    void stepBy(int steps) override;

signals:
    // Any change of the value: typing, stepping, a setter.
    void timecodeChanged(const Media::Timecode& tc);
    // The user committed the entry with Return or Enter, or left the field with Tab.
    void timecodeEdited(const Media::Timecode& tc);
    // A typed or pasted time had frames the rate does not have; the hint says why (it also shows as a
    // tool tip under the field) and the field keeps the frames it had.
    void entryRefused(const QString& hint);

public slots:
    // The same hours, minutes, seconds and frames at `fr`; 00:00:00:00 when `fr` has no such frame.
    void setFrameRate(const Media::FrameRate& fr);
    // Stores the rate of `tc` too.
    void setTimecode(const Media::Timecode& tc);
    // DURATION mode only: shows the length of a range from 00:00:00:00 whose last frame is `tc`.
    void setDuration(const Media::Timecode& tc);
    void onTimeChanged(const QTime& time);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    StepEnabled stepEnabled() const override;

private:
    // The time with its frames brought within the rate (clamped, or wrapped when the edit wraps).
    QTime fixedTime(const QTime& time) const;
    bool showsFullDay() const;
    // Takes a time pasted whole; false (nothing changes) when the text holds none.
    bool pasteTime(const QString& text);
    // Whether the frames are past the rate's last frame in a field that does not wrap them round; then
    // the user is told so.
    bool refusesFrames(int frames);

    class TimecodeEditPrivate;
    std::unique_ptr<TimecodeEditPrivate> d;
};
