#include "rpc/ingest/CaptureJob.h"

#include <QtCore/QDataStream>

namespace iingest {

CaptureJob::CaptureJob(QObject* parent)
    : QRPC::ClientObject(parent)
{
    static const bool registered = [] {
        qRegisterMetaType<JobState>("JobState");
        qRegisterMetaType<Media::Timecode>("Media::Timecode");
        return true;
    }();
    Q_UNUSED(registered)
    setExceptionFactory(&throwException);
}

CaptureJob::~CaptureJob() = default;

QString CaptureJob::interfaceName() const
{
    return QStringLiteral("CaptureJob");
}

void CaptureJob::pingServer()
{
    invokeVoid(0);
}

void CaptureJob::linkToModule(const QUuid& uid)
{
    invokeVoid(1, uid);
}

void CaptureJob::unlinkFromModule()
{
    invokeVoid(2);
}

void CaptureJob::start()
{
    invokeVoid(3);
}

void CaptureJob::stop()
{
    invokeVoid(4);
}

int CaptureJob::getCaptureID()
{
    return invoke<qint32>(5);
}

Media::Timecode CaptureJob::getCurrentTime()
{
    return invoke<Media::Timecode>(6);
}

bool CaptureJob::chunkNow(const Media::Timecode& at)
{
    return invoke<bool>(7, at);
}

void CaptureJob::handleSignalPacket(const QByteArray& payload)
{
    QDataStream in(payload);
    qint32 number = -1;
    if (!readSignalNumber(in, number))
        return;
    QString text;
    QString secondText;
    Media::Timecode time;
    qint32 value = 0;
    switch (number) {
    case 0:
        emit pingClient();
        break;
    case 1:
        if (readSignalArguments(in, number, text, time))
            emit recordingStarted(text, time);
        break;
    case 2:
        if (readSignalArguments(in, number, text, time))
            emit recordingFinalized(text, time);
        break;
    case 3:
        if (readSignalArguments(in, number, text, secondText))
            emit recordingFailed(text, secondText);
        break;
    case 4:
        if (readSignalArguments(in, number, text, value))
            emit diskFillingUp(text, value);
        break;
    case 5:
        if (readSignalArguments(in, number, text, time))
            emit diskFilledUp(text, time);
        break;
    case 6:
        if (readSignalArguments(in, number, value, text))
            emit recordingTerminated(value, text);
        break;
    case 7:
        emit jobChanged();
        break;
    case 8:
        if (readSignalArguments(in, number, value))
            emit stateChanged(JobState(value));
        break;
    case 9:
        if (readSignalArguments(in, number, value))
            emit progressChanged(value);
        break;
    default:
        break;
    }
}

} // namespace iingest
