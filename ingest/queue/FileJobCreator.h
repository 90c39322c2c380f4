#pragma once

#include "assets/asset/AssetPtr.h"
#include "ingest/config/JobCreation.h"

#include <QtCore/QString>

namespace Ingest {

// What the file-ingest queue needs of its channel's configuration to turn dropped items into server
// jobs; the file channel's configuration provides it beside its Configuration base.
class FileJobCreator
{
public:
    virtual ~FileJobCreator();

    // Whether every output of the channel takes the asset's frame rate and dimensions.
    virtual bool canCreateJobFromFile(const Quarn::AssetPtr& asset) = 0;
    // A file-ingest job for the clip on the channel's ingest server; false, with the reason, when it
    // was not made.
    virtual bool createJobFromFile(const Quarn::ClipPtr& clip, QString* error) = 0;
    virtual bool createJobFromSequence(const Quarn::SequencePtr& sequence, QString* error) = 0;
    // The same, with done told once the service answered (or did not in time), on the window's thread; a
    // creator whose requests wait elsewhere returns at once. By default the job is made before returning.
    virtual void startJobFromFile(const Quarn::ClipPtr& clip, const JobCreationDone& done);
    virtual void startJobFromSequence(const Quarn::SequencePtr& sequence, const JobCreationDone& done);
};

} // namespace Ingest
