#pragma once

#include "core/files/DiskInfo.h"
#include "media/format/FrameFormat.h"
#include "records/ingest/IngestWireTypes.h"
#include "records/ingest/OutputFormat.h"
#include "rpc/ingest/IngestSource.h"
#include "rpc/session/ManagedServer.h"

#include <QtCore/QList>
#include <QtCore/QUuid>

namespace Quarn {
class MediaSpaceData;
}

namespace Ingest {

// The client's proxy of one ingest server: connects through the ManagedServer base, refuses a server
// whose interface is not 3.3.3, logs the current user in after every connect, caches what the server
// reports (emptied at every disconnection) and relays the server's signals. No call throws: a remote
// failure is logged and gives the empty value. Main thread only; every server call blocks it for at
// most "qrpc-timeout".
class Server : public ManagedServer
{
    Q_OBJECT

public:
    // Follows nothing until monitoring is first enabled.
    Server(const QHostAddress& address, const QUuid& id, QObject* parent = nullptr);
    ~Server() override;

    // The constructor's id until the server reported its own; kept over disconnections.
    QUuid id() const;

    // Unmounts what this client mounted, logs out and closes; a second call does nothing.
    void shutdown() override;
    // The constructor's address until monitoring was first enabled; null after shutdown.
    QHostAddress address() const override;
    // The setting "ingest-qrpc-port" (default 12110), read anew at every call.
    quint16 rpcPort() const override;
    QRPC::ClientObject* createClientObject() const override;
    QRPC::ClientObject* clientObject() const override;
    Version serverInterfaceVersion() const override;
    Version serverReleaseVersion() const override;
    // The first enabling hands the address to the base; enabling hooks the server's signals and reads
    // the capture jobs, disabling unhooks them and drops the jobs. The connection stays as it is.
    void setActive(bool active) override;
    int serviceType() const override;

    // Sources and their use. The sources are asked once per connection and after a change signal.
    QList<Ingest::Source> sources();
    bool acquireSource(const Ingest::Source& source, int channel);
    void releaseSource(const Ingest::Source& source, int channel);

    // Output formats: all of them (asked again after an empty answer), those suitable for a frame
    // format (an empty answer is not kept) or for a source (every answer kept), and those common to
    // several sources (matched by first name, codec name and wrapper).
    QList<Ingest::OutputFormat> allOutputFormats();
    QList<Ingest::OutputFormat> outputFormats(const Media::FrameFormat& frameFormat);
    QList<Ingest::OutputFormat> outputFormats(const QUuid& source);
    QList<Ingest::OutputFormat> outputFormats(const QList<QUuid>& sources);
    // The router that feeds the server's inputs, asked anew at every call; null when none or unknown.
    QUuid routerID();
    // The server's streaming port, asked once per connection; 0 when unknown.
    quint16 getFreeRawport();

    // Mounts of the current user's media spaces on the server, by mount id ("account@name").
    void mount(const Quarn::MediaSpaceData& space);
    // Does nothing: this client's mounts stay until shutdown.
    void unmount(const Quarn::MediaSpaceData& space);
    bool mounted(const Quarn::MediaSpaceData& space);
    // The stored disk space of a mounted space; fetched when never fetched, or with force 1 when the
    // last fetch is older than the refresh interval. Empty for a space that is not mounted.
    DiskInfo getMountDiskInfo(const Quarn::MediaSpaceData& space, int force);
    // How old a fetched disk space must be before a forced ask fetches it again (10000 ms).
    void setDiskInfoRefreshMs(int refreshMs);

    // Capture jobs as the server answers them (any state).
    QList<QUuid> getCaptureJobIds(bool currentUserOnly, Ingest::JobTypes types, int channel);
    // The current user's job on the channel; the first one (with a warning) when there are several.
    QUuid getUserCaptureJob(int channel);
    // From the recording jobs last received: pending or in progress.
    QList<QUuid> activeCaptureJobIds() const;
    bool isChannelRecording(int channel) const;
    bool isChannelRecordingByCurrentUser(int channel) const;
    bool isSourceRecording(const QUuid& source) const;
    // A pending or running job of the type (7: any) that uses the source; userMode 0 any user, 1 the
    // current user, 2 another user.
    QUuid jobUsingSource(const QUuid& source, Ingest::JobTypes type, int userMode) const;

signals:
    void sourcesInUseChanged();
    void sourceChanged(QUuid id);
    void jobCreated(QUuid job_id);
    void jobDestroyed(QUuid job_id);
    void sourceAdded(QUuid id);
    void sourceRemoved(QUuid id);
    void recordingJobsChanged();
    void mediaSpacesChanged();

protected:
    void handleConnectionChanged(bool connected) override;

private:
    class ServerImpl;
    // A child of this object; null after shutdown.
    ServerImpl* p;
};

} // namespace Ingest
