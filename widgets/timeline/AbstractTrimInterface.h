#pragma once

#include "media/time/TimecodePeriod.h"

// Something that holds a trim period of its own (the file-ingest configuration); while the panel
// previews it, trims go there instead of to the item shown.
class AbstractTrimInterface
{
public:
    virtual void setTrimPeriod(const Media::TimecodePeriod& period) = 0;
    virtual Media::TimecodePeriod trimPeriod() const = 0;

protected:
    ~AbstractTrimInterface() = default;
};
