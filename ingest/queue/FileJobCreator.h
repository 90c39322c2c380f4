#pragma once

#include "assets/asset/AssetPtr.h"
#include "core/util/Result.h"
#include "ingest/config/JobCreation.h"

namespace Ingest {

// What the file-ingest queue needs of its channel's configuration to turn dropped items into server
// jobs; the file channel's configuration provides it beside its Configuration base.
class FileJobCreator
{
public:
    virtual ~FileJobCreator();

    // Whether every output of the channel takes the asset's frame rate and dimensions.
    virtual bool canCreateJobFromFile(const Quarn::AssetPtr& asset) = 0;
    // A file-ingest job for the clip on the channel's ingest server, or why it was not made.
    virtual Core::Result<void> createJobFromFile(const Quarn::ClipPtr& clip) = 0;
    virtual Core::Result<void> createJobFromSequence(const Quarn::SequencePtr& sequence) = 0;
    // The same, with done told once the service answered (or did not in time), on the window's thread; a
    // creator whose requests wait elsewhere returns at once. By default the job is made before returning.
    virtual void startJobFromFile(const Quarn::ClipPtr& clip, const JobCreationDone& done);
    virtual void startJobFromSequence(const Quarn::SequencePtr& sequence, const JobCreationDone& done);
};

} // namespace Ingest
