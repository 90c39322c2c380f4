#pragma once

#include "media/time/Timecode.h"

#include <QtWidgets/QFrame>

#include <memory>

namespace Ingest {

class CaptureConfiguration;
class Control;

// The "Schedule" page of the main window's side panel for live channels. Until the schedule editor
// lands it is an empty page that keeps what the main window hands it: the channel's player control,
// its capture configuration and the trim points taken from the player. Main thread only.
class Scheduling : public QFrame
{
    Q_OBJECT

public:
    explicit Scheduling(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Scheduling() override;

    // Neither is owned; null clears.
    void setControl(Control* control);
    Control* control() const;
    void setConfiguration(CaptureConfiguration* configuration);
    CaptureConfiguration* configuration() const;

    // The schedule's trim points; a null timecode is ignored.
    void setTrimIn(const Media::Timecode& timecode);
    void setTrimOut(const Media::Timecode& timecode);
    Media::Timecode trimIn() const;
    Media::Timecode trimOut() const;

private:
    class SchedulingPrivate;
    std::unique_ptr<SchedulingPrivate> d;
};

} // namespace Ingest
