#pragma once

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "media/time/Timecode.h"
#include "media/time/TimecodePeriod.h"

#include <memory>

class AbstractTrimInterface;

namespace Channel {
class Configuration;
}

namespace Ingest {
class CaptureConfiguration;
class FileConfiguration;
} // namespace Ingest

// What the player panel and the tray ask of the live-capture and file-ingest channel configurations.
// The ingest channels answer by default; a test may install answers of its own.
class PlayoutIngest
{
public:
    // What a file-ingest channel plays: a device clip, a sequence, or nothing, and its trim period.
    struct FileSource
    {
        bool isDeviceFile = false;
        Quarn::ClipPtr clip;
        bool isSequence = false;
        Quarn::SequencePtr sequence;
        Media::TimecodePeriod trimPeriod;
    };

    virtual ~PlayoutIngest() = default;

    // The configuration whose configurationChanged the panel follows; null for a null argument.
    virtual Channel::Configuration* channelOf(Ingest::CaptureConfiguration* configuration) = 0;
    virtual Channel::Configuration* channelOf(Ingest::FileConfiguration* configuration) = 0;
    // The followed configuration as a live-capture or file-ingest one; null when it is not.
    virtual Ingest::CaptureConfiguration* asCapture(Channel::Configuration* configuration) = 0;
    virtual Ingest::FileConfiguration* asFile(Channel::Configuration* configuration) = 0;

    virtual bool hasDeckControl(Ingest::CaptureConfiguration* configuration) = 0;
    virtual bool hasJob(Ingest::CaptureConfiguration* configuration) = 0;
    // Null without a job.
    virtual Media::Timecode jobStartTimecode(Ingest::CaptureConfiguration* configuration) = 0;

    virtual FileSource source(Ingest::FileConfiguration* configuration) = 0;
    virtual AbstractTrimInterface* trimInterface(Ingest::FileConfiguration* configuration) = 0;

    // Never null.
    static PlayoutIngest* installed();
    // Null puts back the ingest channels' own answers.
    static void install(std::unique_ptr<PlayoutIngest> ingest);
};
