#pragma once

#include "media/time/TimecodePeriod.h"

#include <QtCore/QObject>

// The in and out points of what a configuration ingests; found on a configuration by a cast to
// "AbstractTrimInterface".
class AbstractTrimInterface
{
public:
    virtual ~AbstractTrimInterface() = default;
    virtual void setTrims(const Media::TimecodePeriod& period) = 0;
    virtual Media::TimecodePeriod trims() = 0;
};

Q_DECLARE_INTERFACE(AbstractTrimInterface, "AbstractTrimInterface")
