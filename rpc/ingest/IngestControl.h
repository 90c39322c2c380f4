/*
 * Declares the remote control of one ingest input as Qt slots for the calls and Qt signals for
 * what the server reports. The two private enums tie these to the protocol, and the source file
 * sends and dispatches by them.
 */
#pragma once

#include "media/format/FrameFormat.h"
#include "media/time/Timecode.h"
#include "records/ingest/IngestEnums.h"
#include "rpc/client/ClientObject.h"
#include "rpc/ingest/IngestExceptions.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

namespace iingest {

// The client stub of an ingest server's "IngestControl" object: the transport of one ingest input,
// bound by linkToModule.
class IngestControl : public QRPC::ClientObject
{
    Q_OBJECT

    // The methods by their numbers on the wire.
    enum class Method : qint32 {
        // The values are written out because they are the protocol: a new method needs a number
        // the server knows, and reordering the names must not change any value.
        PingServer = 0,
        LinkToModule = 1,
        UnlinkFromModule = 2,
        HasDeviceControl = 3,
        GetSourceFormats = 4,
        GetValue = 5,
        SetValue = 6,
        GetFrameFormat = 7,
        GetFrameTime = 8,
        Play = 9,
        Stop = 10,
        Pause = 11,
        Rew = 12,
        Ffwd = 13,
        Start = 14,
        End = 15,
        Seek = 16,
        Shuttle = 17,
        Jog = 18,
        Step = 19,
        Speed = 20,
    };

    // The signals by their numbers on the wire.
    enum class Signal : qint32 {
        // Signals are numbered apart from methods: 1 is SpeedChanged in a signal packet but
        // LinkToModule in a request.
        PingClient = 0,
        SpeedChanged = 1,
        SourceChanged = 2,
    };

public:
    explicit IngestControl(QObject* parent = nullptr);
    ~IngestControl() override;

    QString interfaceName() const override;

signals:
    void pingClient();
    void speedChanged(double speed);
    void sourceChanged();

public slots:
    void pingServer() override;
    void linkToModule(const QUuid& uid);
    void unlinkFromModule();
    bool hasDeviceControl(Ingest::DeviceType t);
    QStringList getSourceFormats();
    QVariant getValue(const QString& key);
    bool setValue(const QString& key, const QVariant& value);
    Media::FrameFormat getFrameFormat();
    Media::Timecode getFrameTime();
    // The transport commands return nothing, so a failure the server reports reaches the caller as
    // an exception.
    void play();
    void stop();
    void pause();
    void rew();
    void ffwd();
    void start();
    void end();
    void seek(const Media::Timecode& time);
    void shuttle(double speed);
    void jog(int framerate);
    void step(int frames);
    double speed();

protected:
    // Overrides the base class's hook for signal packets; the payload starts with the signal's
    // number, followed by its arguments.
    void handleSignalPacket(const QByteArray& payload) override;
};

} // namespace iingest
