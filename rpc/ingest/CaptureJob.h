#pragma once

#include "media/time/Timecode.h"
#include "records/session/JobState.h"
#include "rpc/client/ClientObject.h"
#include "rpc/ingest/IngestExceptions.h"

#include <QtCore/QUuid>

namespace iingest {

// The client stub of an ingest server's "CaptureJob" object: one capture job, bound by linkToModule,
// with the signals of its recording.
class CaptureJob : public QRPC::ClientObject
{
    Q_OBJECT

    // The methods by their numbers on the wire.
    enum class Method : qint32 {
        PingServer = 0,
        LinkToModule = 1,
        UnlinkFromModule = 2,
        Start = 3,
        Stop = 4,
        GetCaptureID = 5,
        GetCurrentTime = 6,
        ChunkNow = 7,
    };

    // The signals by their numbers on the wire.
    enum class Signal : qint32 {
        PingClient = 0,
        RecordingStarted = 1,
        RecordingFinalized = 2,
        RecordingFailed = 3,
        DiskFillingUp = 4,
        DiskFilledUp = 5,
        RecordingTerminated = 6,
        JobChanged = 7,
        StateChanged = 8,
        ProgressChanged = 9,
    };

public:
    explicit CaptureJob(QObject* parent = nullptr);
    ~CaptureJob() override;

    QString interfaceName() const override;

signals:
    void pingClient();
    void recordingStarted(QString path, Media::Timecode start);
    void recordingFinalized(QString path, Media::Timecode end);
    void recordingFailed(QString path, QString msg);
    void diskFillingUp(QString spaceName, int frames);
    void diskFilledUp(QString spaceName, Media::Timecode time);
    void recordingTerminated(int capture_id, QString msg);
    void jobChanged();
    void stateChanged(JobState state);
    void progressChanged(int percent);

public slots:
    void pingServer() override;
    void linkToModule(const QUuid& uid);
    void unlinkFromModule();
    void start();
    void stop();
    int getCaptureID();
    Media::Timecode getCurrentTime();
    bool chunkNow(const Media::Timecode& at);

protected:
    void handleSignalPacket(const QByteArray& payload) override;
};

} // namespace iingest
