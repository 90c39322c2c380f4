/*
 * Answers the panel's questions by asking the channel configurations directly, and holds the one
 * installed answerer. Callers reach it through installed(), and install swaps it for the whole
 * process. The default answerer keeps no state, so each answer reflects the configuration at the
 * time of the call, and a null configuration gets a null, false or empty answer.
 */
#include "browser/shell/PlayoutIngest.h"

#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/config/FileConfiguration.h"

namespace {

// The panel's questions answered by the ingest channels themselves.
class ChannelPlayoutIngest : public PlayoutIngest
{
public:
    // These conversions to the base class need the full class definitions, hence the two ingest
    // includes.
    Channel::Configuration* channelOf(Ingest::CaptureConfiguration* configuration) override { return configuration; }
    Channel::Configuration* channelOf(Ingest::FileConfiguration* configuration) override { return configuration; }
    Ingest::CaptureConfiguration* asCapture(Channel::Configuration* configuration) override
    {
        // Gives null for a channel of another kind as well as for null, so a caller can try
        // asCapture and asFile in turn.
        return qobject_cast<Ingest::CaptureConfiguration*>(configuration);
    }
    Ingest::FileConfiguration* asFile(Channel::Configuration* configuration) override
    {
        return qobject_cast<Ingest::FileConfiguration*>(configuration);
    }
    bool hasDeckControl(Ingest::CaptureConfiguration* configuration) override
    {
        return configuration && configuration->hasVtrControl();
    }
    bool hasJob(Ingest::CaptureConfiguration* configuration) override
    {
        return configuration && configuration->isRecording();
    }
    Media::Timecode jobStartTimecode(Ingest::CaptureConfiguration* configuration) override
    {
        return configuration ? configuration->recordingStartTimecode() : Media::Timecode();
    }
    FileSource source(Ingest::FileConfiguration* configuration) override
    {
        FileSource source;
        if (!configuration)
            return source;
        if (const Ingest::FileSourcePtr current = configuration->fileSource()) {
            // Each kind of source answers only for what it holds (and warns when asked for the other).
            source.isDeviceFile = current->isClip();
            source.isSequence = current->isSequence();
            if (source.isDeviceFile)
                source.clip = current->clip();
            if (source.isSequence)
                source.sequence = current->sequence();
        }
        source.trimPeriod = configuration->trims();
        return source;
    }
    AbstractTrimInterface* trimInterface(Ingest::FileConfiguration* configuration) override { return configuration; }
};

std::unique_ptr<PlayoutIngest>& installedPlayoutIngest()
{
    // Built on first use, so it is ready whatever the order in which other static objects start.
    static std::unique_ptr<PlayoutIngest> ingest = std::make_unique<ChannelPlayoutIngest>();
    return ingest;
}

} // namespace

PlayoutIngest* PlayoutIngest::installed()
{
    return installedPlayoutIngest().get();
}

void PlayoutIngest::install(std::unique_ptr<PlayoutIngest> ingest)
{
    // The previous answerer is destroyed here, so a pointer taken earlier from installed() must
    // not be used afterwards.
    installedPlayoutIngest() = ingest ? std::move(ingest) : std::make_unique<ChannelPlayoutIngest>();
}
