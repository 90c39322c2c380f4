#pragma once

#include "ingest/config/IngestConfiguration.h"
#include "media/time/Timecode.h"
#include "records/ingest/JobRecord.h"
#include "services/devicecontrol/DeviceInput.h"

#include <QtCore/QList>
#include <QtCore/QUuid>

namespace Ingest {

class CaptureConfigurationPrivate;

// The configuration of an ingest channel used for live capture: the sources of its ingest server the
// channel records from (those the admin server lets this user use on the channel), the router input
// that feeds each of them, and the output formats those sources allow. Taking the channel acquires its
// sources on the server; letting it go releases them unless a recording of the channel runs. It records
// by creating, linking and starting a job on its ingest server, and after a restart or a reconnect its
// restore timer links to this user's capture of the channel again. Main thread; router, service and
// server calls block it for their duration.
class CaptureConfiguration : public Configuration
{
    Q_OBJECT

public:
    CaptureConfiguration(int channelId, int channelNumber, QObject* parent = nullptr);
    ~CaptureConfiguration() override;

    void setActive(bool active) override;

    // The current source's audio channels (32 bits).
    QBitArray audioChannels() override;
    // 1 when the current source carries data channels.
    int dataChannelCount() override;
    // The formats the server offers for all the sources together (the channel's own for an empty list)
    // whose codec the admin server allows on the channel and the template admits; never withheld or
    // follows-source formats. Wrapper and codec are not used here.
    QList<OutputFormat> availableOutputFormats(const QList<Source>& sources, int wrapper,
                                               const QString& codec) override;
    bool hasSource() override;
    bool supportsChunking() override { return true; }
    bool supportsCropping() override { return true; }
    // Each source's frame format, in source order, repeats kept.
    QList<Media::FrameFormat> frameFormats() override;

    Source source() const;
    QUuid sourceId() const;
    // INGEST_SOURCE when the uuid differs from the current one.
    void setSource(const Source& source);
    QList<Source> sources() const;
    // Refused while recording.
    void setSources(const QList<Source>& sources);
    // The server's sources this user may use on the channel, one per matching user input (named by
    // it), sorted by device name and number; empty without a server.
    QList<Source> availableSources();
    bool hasVtrControl() const;

    QList<DeviceControl::DeviceInput> deviceInputs() const;
    // Refused while recording.
    void setDeviceInputs(const QList<DeviceControl::DeviceInput>& inputs);
    // The router's inputs; empty when the router cannot be asked.
    QList<DeviceControl::DeviceInput> enabledDevicesInputs();
    // The router input routed to the output; -1 when none or unknown.
    int routerInputId(int output);
    // Routes device input `index` to the router output of source `index`; false when either is missing
    // or the router refused.
    bool setCrosspoint(int index);
    // Takes the device inputs from the router's current routes, when there is one per source.
    void syncDeviceInputs();
    void setStopOnRelease(bool stop);

    // Creates a job from captureJobRecord on the channel's server, links the recording job to it and
    // starts it, each request off the window's thread: isRecording turns true once the server answered.
    // Nothing while recording or while the requests of an earlier press wait. A failure is told by
    // recordingFailed() with the server's reason.
    void startRecording();
    // Asks the server's capture job to stop; its state changes arrive later. Nothing unless recording.
    void stopRecording();
    // Asks the ingest service to close the current chunk at that time; false when not recording or
    // when the request failed.
    bool chunkNow(const Media::Timecode& at);
    // While recording, where the take recording now began: the start the server reported for the file
    // it writes, after a chunk the chunk's; before any, the recording job's actual start. Otherwise null.
    Media::Timecode recordingStartTimecode() const;
    // The job description of the channel as configured now: one channel, one source per source of the
    // channel, one output per output with a container.
    JobRecord captureJobRecord();
    // POST of the record to the channel's server; null without a server or on failure, with the
    // service's reason in error.
    QUuid createJob(const JobRecord& record, QString* error);
    // The same request sent off the window's thread: done comes on this thread with the new job's id (null
    // when none was made or it is not known to be) and how the request ended.
    void requestCreateJob(const JobRecord& record, const std::function<void(const QUuid&, const JobCallEnd&)>& done);
    // Starts the job the record names; false without a server or on failure.
    bool startJob(const JobRecord& record);
    // The same request sent off the window's thread; done, when given, comes on this thread.
    void requestStartJob(const JobRecord& record, const std::function<void(const JobCallEnd&)>& done = {});
    // Recomputes the clip name from output 0's own tokens for the first source and this channel; the
    // tokens given are used only while output 0 has none. Refused while recording.
    void updateClipName(const QList<StringToken>& tokens) override;
    // The tokens with the channel and source tokens, times, counters and defaults filled in.
    static QList<StringToken> clipNameTokens(const QList<StringToken>& tokens, const QString& sourceName,
                                             const QString& channelName);

private:
    CaptureConfigurationPrivate* capturePart() const;
};

} // namespace Ingest
