/*
 * Turns calls on one capture job into numbered requests, and the job's signal packets into Qt
 * signals. Requests leave through the base class's invoke and invokeVoid, with the arguments in
 * wire order. Packets come in through handleSignalPacket, which reads the signal's number, then
 * its arguments, and emits a signal with arguments only if they could be read.
 */
#include "rpc/ingest/CaptureJob.h"

#include <QtCore/QDataStream>

namespace iingest {

CaptureJob::CaptureJob(QObject* parent)
    : QRPC::ClientObject(parent)
{
    // The local static runs the registration once, on the first construction, however many jobs
    // follow. Qt looks up a queued signal's argument types by name, so the names are spelled as in
    // the signal declarations.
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
    invokeVoid(Method::PingServer);
}

void CaptureJob::linkToModule(const QUuid& uid)
{
    invokeVoid(Method::LinkToModule, uid);
}

void CaptureJob::unlinkFromModule()
{
    invokeVoid(Method::UnlinkFromModule);
}

void CaptureJob::start()
{
    invokeVoid(Method::Start);
}

void CaptureJob::stop()
{
    invokeVoid(Method::Stop);
}

int CaptureJob::getCaptureID()
{
    // Asks for qint32 because the stream form is fixed at 32 bits, whatever the width of int.
    return invoke<qint32>(Method::GetCaptureID);
}

Media::Timecode CaptureJob::getCurrentTime()
{
    return invoke<Media::Timecode>(Method::GetCurrentTime);
}

bool CaptureJob::chunkNow(const Media::Timecode& at)
{
    return invoke<bool>(Method::ChunkNow, at);
}

void CaptureJob::handleSignalPacket(const QByteArray& payload)
{
    QDataStream in(payload);
    qint32 number = -1;
    if (!readSignalNumber(in, number))
        return;
    // Shared by the cases below; each fills just the ones its signal carries, in the order they
    // stand in the packet.
    QString text;
    QString secondText;
    Media::Timecode time;
    qint32 value = 0;
    switch (Signal(number)) {
    case Signal::PingClient:
        emit pingClient();
        break;
    case Signal::RecordingStarted:
        if (readSignalArguments(in, number, text, time))
            emit recordingStarted(text, time);
        break;
    case Signal::RecordingFinalized:
        if (readSignalArguments(in, number, text, time))
            emit recordingFinalized(text, time);
        break;
    case Signal::RecordingFailed:
        if (readSignalArguments(in, number, text, secondText))
            emit recordingFailed(text, secondText);
        break;
    case Signal::DiskFillingUp:
        if (readSignalArguments(in, number, text, value))
            emit diskFillingUp(text, value);
        break;
    case Signal::DiskFilledUp:
        if (readSignalArguments(in, number, text, time))
            emit diskFilledUp(text, time);
        break;
    case Signal::RecordingTerminated:
        // The number comes before the text here, the reverse of DiskFillingUp; swapping the two
        // would misread the packet.
        if (readSignalArguments(in, number, value, text))
            emit recordingTerminated(value, text);
        break;
    case Signal::JobChanged:
        emit jobChanged();
        break;
    case Signal::StateChanged:
        // The state travels as a plain qint32 and becomes the enum only at the emit.
        if (readSignalArguments(in, number, value))
            emit stateChanged(JobState(value));
        break;
    case Signal::ProgressChanged:
        if (readSignalArguments(in, number, value))
            emit progressChanged(value);
        break;
    // A number this stub doesn't know is dropped without a signal.
    default:
        break;
    }
}

} // namespace iingest
