#pragma once

#include "media/time/Timecode.h"

#include <QtWidgets/QWidget>

#include <memory>

namespace Ingest {

class CaptureConfiguration;
class Control;

// The strip at the top of the scheduling page in which one timed recording of the channel is composed:
// a start date, start and stop times and a duration in the source's timecode, and an optional repeat.
// "Add to Schedule" creates the job on the channel's ingest server and starts it at once for a source
// without VTR control. While the server is connected and the source time is not available it polls the
// source time, every second, backing off after calls that ran out of time. Main thread only; server
// calls block it.
class SchedulingControls : public QWidget
{
    Q_OBJECT

public:
    explicit SchedulingControls(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SchedulingControls() override;

    // Neither is owned; null clears. A new configuration forgets the source rate, so its next source
    // time proposes a start again.
    void setConfiguration(CaptureConfiguration* configuration);
    void setControl(Control* control);

    // The player's position as the new start (while the server is connected) or stop; the duration
    // follows.
    void setTrimIn(const Media::Timecode& timecode);
    void setTrimOut(const Media::Timecode& timecode);

    // The source-time poll's interval now, and whether it runs.
    int pollIntervalMs() const;
    bool isPolling() const;

    // The shortest poll interval, and the longest one reached by backing off.
    static constexpr int pollIntervalMinMs = 1000;
    static constexpr int pollIntervalMaxMs = 30000;

private:
    class SchedulingControlsPrivate;
    SchedulingControlsPrivate* d; // a child QObject
};

} // namespace Ingest
