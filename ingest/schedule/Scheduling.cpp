#include "ingest/schedule/Scheduling.h"

namespace Ingest {

class Scheduling::SchedulingPrivate
{
public:
    Control* control = nullptr;
    CaptureConfiguration* configuration = nullptr;
    Media::Timecode trimIn;
    Media::Timecode trimOut;
};

Scheduling::Scheduling(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , d(std::make_unique<SchedulingPrivate>())
{
    setObjectName(QStringLiteral("Scheduling"));
}

Scheduling::~Scheduling() = default;

void Scheduling::setControl(Control* control)
{
    d->control = control;
}

Control* Scheduling::control() const
{
    return d->control;
}

void Scheduling::setConfiguration(CaptureConfiguration* configuration)
{
    d->configuration = configuration;
}

CaptureConfiguration* Scheduling::configuration() const
{
    return d->configuration;
}

void Scheduling::setTrimIn(const Media::Timecode& timecode)
{
    if (!timecode.isNull())
        d->trimIn = timecode;
}

void Scheduling::setTrimOut(const Media::Timecode& timecode)
{
    if (!timecode.isNull())
        d->trimOut = timecode;
}

Media::Timecode Scheduling::trimIn() const
{
    return d->trimIn;
}

Media::Timecode Scheduling::trimOut() const
{
    return d->trimOut;
}

} // namespace Ingest
