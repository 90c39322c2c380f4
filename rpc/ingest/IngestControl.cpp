#include "rpc/ingest/IngestControl.h"

#include <QtCore/QDataStream>

namespace iingest {

IngestControl::IngestControl(QObject* parent)
    : QRPC::ClientObject(parent)
{
    setExceptionFactory(&throwException);
}

IngestControl::~IngestControl() = default;

QString IngestControl::interfaceName() const
{
    return QStringLiteral("IngestControl");
}

void IngestControl::pingServer()
{
    invokeVoid(0);
}

void IngestControl::linkToModule(const QUuid& uid)
{
    invokeVoid(1, uid);
}

void IngestControl::unlinkFromModule()
{
    invokeVoid(2);
}

bool IngestControl::hasDeviceControl(Ingest::DeviceType t)
{
    return invoke<bool>(3, qint32(t));
}

QStringList IngestControl::getSourceFormats()
{
    return invoke<QStringList>(4);
}

QVariant IngestControl::getValue(const QString& key)
{
    return invoke<QVariant>(5, key);
}

bool IngestControl::setValue(const QString& key, const QVariant& value)
{
    return invoke<bool>(6, key, value);
}

Media::FrameFormat IngestControl::getFrameFormat()
{
    return invoke<Media::FrameFormat>(7);
}

Media::Timecode IngestControl::getFrameTime()
{
    return invoke<Media::Timecode>(8);
}

void IngestControl::play()
{
    invokeVoid(9);
}

void IngestControl::stop()
{
    invokeVoid(10);
}

void IngestControl::pause()
{
    invokeVoid(11);
}

void IngestControl::rew()
{
    invokeVoid(12);
}

void IngestControl::ffwd()
{
    invokeVoid(13);
}

void IngestControl::start()
{
    invokeVoid(14);
}

void IngestControl::end()
{
    invokeVoid(15);
}

void IngestControl::seek(const Media::Timecode& time)
{
    invokeVoid(16, time);
}

void IngestControl::shuttle(double speed)
{
    invokeVoid(17, speed);
}

void IngestControl::jog(int framerate)
{
    invokeVoid(18, qint32(framerate));
}

void IngestControl::step(int frames)
{
    invokeVoid(19, qint32(frames));
}

double IngestControl::speed()
{
    return invoke<double>(20);
}

void IngestControl::handleSignalPacket(const QByteArray& payload)
{
    QDataStream in(payload);
    qint32 number = -1;
    if (!readSignalNumber(in, number))
        return;
    switch (number) {
    case 0:
        emit pingClient();
        break;
    case 1: {
        double speed = 0;
        if (readSignalArguments(in, number, speed))
            emit speedChanged(speed);
        break;
    }
    case 2:
        emit sourceChanged();
        break;
    default:
        break;
    }
}

} // namespace iingest
