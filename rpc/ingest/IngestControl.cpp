/*
 * Drives one ingest input by remote calls and reports its signals. Each method is a single
 * request, numbered by the enum in the header, and its argument types decide the bytes sent.
 * Signal packets are decoded in handleSignalPacket and emitted as Qt signals.
 */
#include "rpc/ingest/IngestControl.h"

#include <QtCore/QDataStream>

namespace iingest {

IngestControl::IngestControl(QObject* parent)
    : QRPC::ClientObject(parent)
{
    // Makes an exception named in a reply arrive as its ingest class, which callers can catch by
    // type.
    setExceptionFactory(&throwException);
}

IngestControl::~IngestControl() = default;

QString IngestControl::interfaceName() const
{
    return QStringLiteral("IngestControl");
}

void IngestControl::pingServer()
{
    invokeVoid(Method::PingServer);
}

void IngestControl::linkToModule(const QUuid& uid)
{
    invokeVoid(Method::LinkToModule, uid);
}

void IngestControl::unlinkFromModule()
{
    invokeVoid(Method::UnlinkFromModule);
}

bool IngestControl::hasDeviceControl(Ingest::DeviceType t)
{
    // Cast so that 32 bits go out whatever the enum's underlying type is.
    return invoke<bool>(Method::HasDeviceControl, qint32(t));
}

QStringList IngestControl::getSourceFormats()
{
    return invoke<QStringList>(Method::GetSourceFormats);
}

QVariant IngestControl::getValue(const QString& key)
{
    // The variant in the reply is read as a JSON value, so other Qt types don't come back this
    // way.
    return invoke<QVariant>(Method::GetValue, key);
}

bool IngestControl::setValue(const QString& key, const QVariant& value)
{
    return invoke<bool>(Method::SetValue, key, value);
}

Media::FrameFormat IngestControl::getFrameFormat()
{
    return invoke<Media::FrameFormat>(Method::GetFrameFormat);
}

Media::Timecode IngestControl::getFrameTime()
{
    return invoke<Media::Timecode>(Method::GetFrameTime);
}

void IngestControl::play()
{
    invokeVoid(Method::Play);
}

void IngestControl::stop()
{
    invokeVoid(Method::Stop);
}

void IngestControl::pause()
{
    invokeVoid(Method::Pause);
}

void IngestControl::rew()
{
    invokeVoid(Method::Rew);
}

void IngestControl::ffwd()
{
    invokeVoid(Method::Ffwd);
}

void IngestControl::start()
{
    invokeVoid(Method::Start);
}

void IngestControl::end()
{
    invokeVoid(Method::End);
}

void IngestControl::seek(const Media::Timecode& time)
{
    invokeVoid(Method::Seek, time);
}

void IngestControl::shuttle(double speed)
{
    // Speed goes out as a double, while jog and step send a qint32; changing a parameter's type
    // here would change the request's bytes.
    invokeVoid(Method::Shuttle, speed);
}

void IngestControl::jog(int framerate)
{
    invokeVoid(Method::Jog, qint32(framerate));
}

void IngestControl::step(int frames)
{
    invokeVoid(Method::Step, qint32(frames));
}

double IngestControl::speed()
{
    return invoke<double>(Method::Speed);
}

void IngestControl::handleSignalPacket(const QByteArray& payload)
{
    QDataStream in(payload);
    qint32 number = -1;
    // Without a readable number there is nothing to dispatch on, so the packet is dropped.
    if (!readSignalNumber(in, number))
        return;
    switch (Signal(number)) {
    case Signal::PingClient:
        emit pingClient();
        break;
    // The braces give speed its own scope; without them the later labels would jump past its
    // initialisation, which C++ rejects.
    case Signal::SpeedChanged: {
        double speed = 0;
        if (readSignalArguments(in, number, speed))
            emit speedChanged(speed);
        break;
    }
    case Signal::SourceChanged:
        emit sourceChanged();
        break;
    default:
        break;
    }
}

} // namespace iingest
