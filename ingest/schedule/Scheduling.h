#pragma once

#include "media/time/Timecode.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtWidgets/QFrame>

#include <memory>

namespace Ingest {

class CaptureConfiguration;
class Control;

// The "Schedule" page of the main window for live channels: the scheduling controls above a table of
// the channel's scheduled jobs of every user, as its ingest server lists them, kept current from the
// server's job notices. The user removes or stops their own jobs and starts their configuring ones
// ("Record"). CSV schedules dropped on the page are read, and each job is checked against the channel
// and created, one every 100 ms, failures listed in a dialog without stopping the rest. Main thread
// only; server calls block it.
class Scheduling : public QFrame, public AbstractTextZoomInterface
{
    Q_OBJECT

public:
    explicit Scheduling(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Scheduling() override;

    // Neither is owned; null clears. The main window hands the control first, then the configuration.
    void setControl(Control* control);
    Control* control() const;
    void setConfiguration(CaptureConfiguration* configuration);
    CaptureConfiguration* configuration() const;

    // The player's position as the selected own configuring job's new requested start (or end); with
    // no job selected, as the controls' start (or stop). A null timecode is ignored.
    void setTrimIn(const Media::Timecode& timecode);
    void setTrimOut(const Media::Timecode& timecode);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class SchedulingPrivate;
    SchedulingPrivate* d; // a child QObject
};

} // namespace Ingest
