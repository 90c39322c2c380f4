#pragma once

#include "media/time/TimecodePeriod.h"

#include <QtCore/QObject>

// Something that holds a trim period of its own (the file-ingest configuration); while the panel
// previews it, trims go there instead of to the item shown. Found on a configuration by a cast to
// "AbstractTrimInterface".
class AbstractTrimInterface
{
public:
    virtual void setTrimPeriod(const Media::TimecodePeriod& period) = 0;
    virtual Media::TimecodePeriod trimPeriod() const = 0;

protected:
    ~AbstractTrimInterface() = default;
};

Q_DECLARE_INTERFACE(AbstractTrimInterface, "AbstractTrimInterface")
