#pragma once

#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/capture/DeviceInputs.h"
#include "ingest/capture/Input.h"
#include "ingest/config/ConfigurationPrivate.h"

#include <QtCore/QTimer>

namespace Ingest {

class CaptureConfigurationPrivate : public ConfigurationPrivate
{
    Q_OBJECT

public:
    CaptureConfigurationPrivate(CaptureConfiguration* q, int channelId);
    ~CaptureConfigurationPrivate() override;

    CaptureConfiguration* capture() const { return static_cast<CaptureConfiguration*>(configuration()); }

    QList<Source> availableSources();
    QList<DeviceControl::DeviceInput> enabledDevicesInputs();
    DeviceControl::DeviceInput getDeviceInputFromServer(int id);
    int routerInputId(int output);
    // Only those of the current inputs the router offers; an empty offer keeps them all.
    void keepEnabledDeviceInputs(const QList<DeviceControl::DeviceInput>& enabled);
    void syncDeviceInputs();
    // Cuts each output's audio and data channels back to what the current source has.
    void updateEnabledChannels();

    void restoreFromSettings() override;
    void setServer(Server* server) override;
    void shutdown() override;
    // The clip-name steps for the channel's first source; false when nothing changed.
    // Output 0's clip-name tokens, or the given ones while it has none, completed and stored on every output.
    bool applyClipName(const QList<StringToken>& firstTokens = {});
    // Releases every listed source on the server, also those a recording of an earlier client acquired
    // and this one found by re-linking.
    void releaseSources();
    // The stop request to the server's capture job, logged when it fails.
    void stopRecordingJob();
    // Sources and device inputs as the recording job names them, completed from the server and router.
    void rebuildFromJob();
    // The job created for REC: the recording job is linked to it and started, off the window's thread.
    void recordWithJob(const QUuid& id);
    // The start of the recording job REC linked.
    void startRecordingJob();
    // The running capture found for the channel, once its record was read (or could not be).
    void restoreFromJob(bool synced);
    // REC's requests ended without a recording: why, told as the recording's failure.
    void recordingNotStarted(const QString& reason);

    Input input;
    DeviceInputs deviceInputs;
    bool stopOnRelease = false;
    // Runs only while the server is connected: looks for this user's running capture of the channel.
    QTimer restoreJobTimer;
    // From REC until its job records or failed: a second press makes no second job.
    bool recordingRequested = false;
    // The name REC's job was posted with when the post got no answer: the job the server announces under
    // it is that recording's, never posted again.
    QString unconfirmedRecording;

    static constexpr int restoreJobIntervalMs = 500;

public slots:
    void onRestoreJobTimeout();
    void onOutputRecordingTerminated(QString msg) override;
    void onManagedServerConnectionChanged(bool b) override;
    void onServerSourcesChanged(QUuid id);
    void onJobChanged();
    // A job the server made: REC's, when it bears the name of its unanswered post.
    void onServerJobCreated(QUuid id);
    bool setCrosspoint(int index);
};

} // namespace Ingest
