/*
 * Declares the server-wide ingest calls as Qt slots and the server's notices as Qt signals. It
 * builds on the server base class, which supplies the ping and the version, build and release
 * calls, so the numbering here continues after those. Sources, modules, mounts and jobs are
 * referred to by id in the calls and signals, and the private enums bind the names to the wire.
 */
#pragma once

#include "core/files/DiskInfo.h"
#include "records/ingest/IngestWireTypes.h"
#include "records/ingest/OutputFormat.h"
#include "records/mediaspace/MountPoint.h"
#include "rpc/client/ServerObject.h"
#include "rpc/ingest/Directory.h"
#include "rpc/ingest/IngestExceptions.h"
#include "rpc/ingest/IngestSource.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

namespace iingest {

// The client stub of an ingest server's server-wide "IngestServer" object.
class IngestServer : public QRPC::ServerObject
{
    Q_OBJECT

    // The methods by their numbers on the wire.
    enum class Method : qint32 {
        // Starts at 4 because 0 to 3 belong to ServerObject. This enum hides the base's private
        // one of the same name, so the inherited calls keep using their own.
        Id = 4,
        RouterID = 5,
        SetRouterID = 6,
        // Number 7 has no method here. Closing the gap would move Login and all after it to
        // numbers that mean other methods.
        Login = 8,
        Logout = 9,
        GetIngestSources = 10,
        GetOutputFormats = 11,
        // This and the next number serve the two overloads of getSuitableOutputFormats.
        GetSuitableOutputFormatsForSource = 12,
        GetSuitableOutputFormatsForFrameFormat = 13,
        GetIngestPlugins = 14,
        GetOutputPlugins = 15,
        CreateOutputModule = 16,
        DestroyOutputModule = 17,
        ConnectInputToOutput = 18,
        DisconnectOutput = 19,
        GetIngestModule = 20,
        GetDirectoryListing = 21,
        MakeDirectory = 22,
        Mount = 23,
        Unmount = 24,
        IsMounted = 25,
        Mounted = 26,
        GetMountDiskInfo = 27,
        AcquireSource = 28,
        ReleaseSource = 29,
        GetSourceUse = 30,
        GetCaptureJobs = 31,
        CheckIngestServerDetails = 32,
        StreamingPort = 33,
    };

    // The signals by their numbers on the wire.
    enum class Signal : qint32 {
        // A count of its own, separate from the methods: 4 is SourceAdded in a signal packet but
        // Id in a request.
        PingClient = 0,
        MountedChanged = 1,
        SourcesInUseChanged = 2,
        // Numbers 3 to 7 carry one id each and are decoded together in handleSignalPacket.
        SourceChanged = 3,
        SourceAdded = 4,
        SourceRemoved = 5,
        JobCreated = 6,
        JobDestroyed = 7,
        RecordingJobsChanged = 8,
    };

public:
    explicit IngestServer(QObject* parent = nullptr);
    ~IngestServer() override;

    QString interfaceName() const override;

signals:
    void pingClient();
    void mountedChanged(QStringList mounted_ids);
    // Carries the list itself, so a receiver needn't call getSourceUse to learn its contents.
    void sourcesInUseChanged(Ingest::AcquiredSourceList sources);
    void sourceChanged(QUuid source_id);
    void sourceAdded(QUuid source_id);
    void sourceRemoved(QUuid source_id);
    void jobCreated(QUuid job_id);
    void jobDestroyed(QUuid job_id);
    void recordingJobsChanged(Ingest::JobDescriptionList jobs);

public slots:
    QUuid id();
    QUuid routerID();
    void setRouterID(const QUuid& id);
    void login(const QString& username, const QString& password);
    void logout();
    QList<Ingest::Source> getIngestSources();
    QList<Ingest::OutputFormat> getOutputFormats();
    QList<Ingest::OutputFormat> getSuitableOutputFormats(const QUuid& uid, const QString& regionalFrameRate);
    // An overload for callers that have a frame format rather than a source's id; it takes no
    // regional frame rate.
    QList<Ingest::OutputFormat> getSuitableOutputFormats(const Media::FrameFormat& frameFormat);
    QStringList getIngestPlugins();
    QStringList getOutputPlugins();
    QUuid createOutputModule(const QString& pluginName, const QString& auth, const QVariant& config);
    void destroyOutputModule(const QUuid& id);
    void connectInputToOutput(const QUuid& input, const QUuid& output);
    void disconnectOutput(const QUuid& output);
    QUuid getIngestModule(const QString& pluginName, const QVariant& config);
    // The element type is written with its namespace because moc records type names as they are
    // spelled.
    QList<iingest::Directory> getDirectoryListing(const QString& path, const QString& mediaspace);
    bool makeDirectory(const QString& path, const QString& mediaspace);
    void mount(const Util::MountPoint& mountpoint);
    void unmount(const QString& id);
    bool isMounted(const QString& id);
    QStringList mounted();
    DiskInfo getMountDiskInfo(const QString& id);
    // Unlike releaseSource, this one returns the server's answer, so callers have to look at the
    // result as well as catch exceptions.
    bool acquireSource(int channel_db_id, const QUuid& source_id, int as);
    void releaseSource(int channel_db_id, const QUuid& source_id, int as);
    Ingest::AcquiredSourceList getSourceUse();
    Ingest::JobDescriptionList getCaptureJobs(const QString& user, int channel_db_id, Ingest::JobTypes jobTypes,
                                              JobStates jobStates);
    QVariant checkIngestServerDetails();
    int streamingPort();

protected:
    void handleSignalPacket(const QByteArray& payload) override;
};

} // namespace iingest
