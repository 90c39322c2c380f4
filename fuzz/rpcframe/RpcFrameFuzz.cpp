// The binary RPC client's reading of what a server sends: the byte stream cut into frames however it
// arrives, each reply payload decoded as the result of one method, each signal packet as one
// interface's signal.
#include "FuzzSupport.h"
#include "media/MediaMetaTypes.h"
#include "rpc/admin/AdminServer.h"
#include "rpc/archive/VaulkServer.h"
#include "rpc/client/FrameReader.h"
#include "rpc/client/ReplyDecoder.h"
#include "rpc/ingest/CaptureJob.h"
#include "rpc/ingest/IngestControl.h"
#include "rpc/ingest/IngestServer.h"

#include <iterator>

namespace {

// Decodes one payload as Result with the given interface's exception factory. A QRPC::Exception is
// an accepted outcome and ends here; anything else thrown passes through to the fuzz target's
// caller.
template <typename Result> void decodeAs(const QByteArray& payload, QRPC::ExceptionFactory factory)
{
    try {
        const Result result = QRPC::decodeReply<Result>(payload, factory, 1, QStringLiteral("Fuzz"));
        Q_UNUSED(result)
    } catch (const QRPC::Exception& e) {
        Q_UNUSED(e.message())
    }
}

using Decoder = void (*)(const QByteArray&);

// Each entry fixes a result type and its interface's exception factory, so different
// instantiations of decodeAs share one function pointer type. The fuzz target picks by index (1
// decodes as bool with the iadmin factory), so inserting or reordering entries changes what an
// existing input exercises.
const Decoder decoders[] = {
    [](const QByteArray& p) { decodeAs<Version>(p, &iadmin::throwException); },
    [](const QByteArray& p) { decodeAs<bool>(p, &iadmin::throwException); },
    [](const QByteArray& p) { decodeAs<QList<iadmin::ChannelStatus>>(p, &iadmin::throwException); },
    [](const QByteArray& p) { decodeAs<QList<iadmin::Source>>(p, &iadmin::throwException); },
    [](const QByteArray& p) { decodeAs<QList<iadmin::LoggedInUser>>(p, &iadmin::throwException); },
    [](const QByteArray& p) { decodeAs<ProxyManagementConfig>(p, &iadmin::throwException); },
    [](const QByteArray& p) { decodeAs<QList<ServiceDetails>>(p, &iadmin::throwException); },
    [](const QByteArray& p) { decodeAs<QList<Ingest::Source>>(p, &iingest::throwException); },
    [](const QByteArray& p) { decodeAs<QList<Ingest::OutputFormat>>(p, &iingest::throwException); },
    [](const QByteArray& p) { decodeAs<QList<iingest::Directory>>(p, &iingest::throwException); },
    [](const QByteArray& p) { decodeAs<DiskInfo>(p, &iingest::throwException); },
    [](const QByteArray& p) { decodeAs<Ingest::AcquiredSourceList>(p, &iingest::throwException); },
    [](const QByteArray& p) { decodeAs<Ingest::JobDescriptionList>(p, &iingest::throwException); },
    [](const QByteArray& p) { decodeAs<QVariant>(p, &iingest::throwException); },
    [](const QByteArray& p) { decodeAs<QStringList>(p, &iingest::throwException); },
    [](const QByteArray& p) { decodeAs<Media::FrameFormat>(p, &iingest::throwException); },
    [](const QByteArray& p) { decodeAs<Media::Timecode>(p, &iingest::throwException); },
    [](const QByteArray& p) { decodeAs<double>(p, &iingest::throwException); },
    [](const QByteArray& p) { decodeAs<QList<Vaulk::RestoreJob>>(p, &ivaulk::throwException); },
    [](const QByteArray& p) { decodeAs<QList<Vaulk::RestoreTarget>>(p, &ivaulk::throwException); },
    [](const QByteArray& p) { decodeAs<QList<Vaulk::BackupRaid>>(p, &ivaulk::throwException); },
    [](const QByteArray& p) { decodeAs<Vaulk::BackupLocationOnVaulkServer>(p, &ivaulk::throwException); },
};

// The interfaces with their signal decoding in reach.
struct FuzzAdmin : iadmin::AdminServer
{
    using AdminServer::handleSignalPacket;
};
struct FuzzIngest : iingest::IngestServer
{
    using IngestServer::handleSignalPacket;
};
struct FuzzControl : iingest::IngestControl
{
    using IngestControl::handleSignalPacket;
};
struct FuzzCapture : iingest::CaptureJob
{
    using CaptureJob::handleSignalPacket;
};
struct FuzzVaulk : ivaulk::VaulkServer
{
    using VaulkServer::handleSignalPacket;
};

// Hands a signal payload to the interface chosen by index. 0 to 3 pick admin, ingest, control and
// capture; everything else, which covers 4 from the fuzz target, goes to vaulk.
void decodeSignal(int interface, const QByteArray& payload)
{
    // All five objects are built on the first call, whichever interface it asks for, and live on.
    // State that a handler leaves in them carries over to later inputs.
    static FuzzAdmin admin;
    static FuzzIngest ingest;
    static FuzzControl control;
    static FuzzCapture capture;
    static FuzzVaulk vaulk;
    switch (interface) {
    case 0:
        admin.handleSignalPacket(payload);
        break;
    case 1:
        ingest.handleSignalPacket(payload);
        break;
    case 2:
        control.handleSignalPacket(payload);
        break;
    case 3:
        capture.handleSignalPacket(payload);
        break;
    default:
        vaulk.handleSignalPacket(payload);
    }
}

} // namespace

FUZZ_TARGET(rpcframe)(const uint8_t* data, size_t size)
{
    // The comma expression runs the registration once, when the first input initialises the
    // static, and before anything is decoded; later inputs skip it.
    static const bool registered = (Media::registerValueMetaTypes(), true);
    Q_UNUSED(registered)
    Fuzz::Input input(data, size);
    // How the bytes arrive (0: at once), which method's result the replies are, which interface signals.
    const int pieceBytes = input.byte() % 17;
    // The order of these reads is the layout of an input: piece size, decoder, interface, then the
    // stream, which takes the rest.
    const int decoder = input.choice(int(std::size(decoders)));
    const int interface = input.choice(5);
    const QByteArray stream = input.rest();

    QRPC::FrameReader reader;
    // A first byte of 20 gives 20 % 17 = 3, so a 10-byte stream arrives as pieces of 3, 3, 3 and
    // 1; a first byte of 17 gives 0 and a single append. qMax keeps the step above zero for an
    // empty stream.
    const int piece = pieceBytes == 0 ? qMax(1, stream.size()) : pieceBytes;
    for (int at = 0; at < stream.size(); at += piece) {
        reader.append(stream.mid(at, piece));
        QRPC::FrameReader::Frame frame;
        QRPC::FrameReader::Result result;
        // One piece can complete several frames or none, so the reader is drained before the next
        // piece is appended.
        while ((result = reader.next(frame)) == QRPC::FrameReader::Result::Frame) {
            // Packet ID 0 is taken as a signal, any other ID as a reply; all replies of one input
            // go to the same decoder.
            if (frame.packetID == 0)
                decodeSignal(interface, frame.payload);
            else
                decoders[decoder](frame.payload);
        }
        // After a bad length no more bytes are appended. Any other result that ends the inner loop
        // goes on to the next piece.
        if (result == QRPC::FrameReader::Result::BadLength)
            break;
    }
    return 0;
}
