// The stream forms of records, as binary RPC frames carry them.
#include "FuzzSupport.h"
#include "media/MediaMetaTypes.h"
#include "records/archive/VaulkTypes.h"
#include "records/ingest/IngestWireTypes.h"
#include "records/ingest/OutputFormat.h"
#include "records/mediaspace/MountPoint.h"
#include "records/scan/SpaceScanData.h"
#include "records/session/ServerInfo.h"
#include "records/session/TimeInterval.h"
#include "records/stream/StreamLists.h"

#include <QtCore/QDataStream>

namespace {

// The outcome of readAndRewrite is dropped, as nothing more is asked of these records. A type that
// can be read but not written belongs in readOnly below.
template <typename Value> void readStreamRecord(QDataStream& stream)
{
    Value value;
    Fuzz::readAndRewrite(stream, value);
}

// The backup details of deleteBackups: a counted list, read as the stand-in archive server reads it.
void readBackupDetails(QDataStream& stream)
{
    QList<Vaulk::BackupDetail> details;
    Records::StreamLists::read(stream, details);
    // A stream that ended early or was malformed leaves a status other than Ok. Stopping here
    // means only a list that was read whole is written out again.
    if (stream.status() != QDataStream::Ok)
        return;
    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    Records::StreamLists::write(out, details);
    // QDataStream writes straight into the byte array, so the bytes are complete here without a
    // flush or closing the first stream.
    QDataStream back(written);
    QList<Vaulk::BackupDetail> again;
    Records::StreamLists::read(back, again);
}

// Streams that only arrive.
template <typename Value> void readOnly(QDataStream& stream)
{
    // Only operator>> is needed, so a type without a writing operator can still have a place in
    // the table.
    Value value;
    stream >> value;
}

using StreamRecordReader = void (*)(QDataStream&);

// The position is the number drawn in the target, so reordering sends the same input to another
// reader. BackupDetail is covered twice: as a single value through its own stream form, and as a
// counted list through StreamLists in the last entry.
const StreamRecordReader streamRecordReaders[] = {
    readStreamRecord<TimeInterval>,
    readStreamRecord<Util::NetworkInterface>,
    readStreamRecord<Util::ServerInfo>,
    readStreamRecord<Ingest::JobDescription>,
    readStreamRecord<Ingest::JobDescriptionList>,
    readStreamRecord<Ingest::AcquiredSource>,
    readStreamRecord<Ingest::AcquiredSourceList>,
    readStreamRecord<CaptureDescription>,
    readStreamRecord<AutomationMessage>,
    readOnly<ProxyManagementConfig>,
    readStreamRecord<Ingest::OutputFormat>,
    readStreamRecord<SpaceScanData>,
    readStreamRecord<ScanMode>,
    readStreamRecord<ScanRepeat>,
    readStreamRecord<WorkJobState>,
    readStreamRecord<Util::MountPoint>,
    readStreamRecord<PreviewDescription>,
    readStreamRecord<Vaulk::RestoreTarget>,
    readStreamRecord<Vaulk::Backup>,
    readStreamRecord<Vaulk::BackupLocationOnVaulkServer>,
    readStreamRecord<Vaulk::BackupTapeServer>,
    readStreamRecord<Vaulk::BackupRaid>,
    readStreamRecord<Vaulk::FileDetail>,
    readStreamRecord<Vaulk::BackupDetail>,
    readStreamRecord<Vaulk::RestoreItem>,
    readStreamRecord<Vaulk::RestoreJob>,
    readBackupDetails,
};

} // namespace

FUZZ_TARGET(recordstream)(const uint8_t* data, size_t size)
{
    // The media values travel inside QVariants of these streams, as in the program.
    static const bool registered = (Media::registerValueMetaTypes(), true);
    // The variable exists for its initializer: a function-local static runs it once per process,
    // on the first input, and the comma operator supplies the value true. It has to come before
    // any stream is read, because QVariant can only load a custom type that is already registered.
    Q_UNUSED(registered)
    Fuzz::Input input(data, size);
    const int kind = input.choice(int(std::size(streamRecordReaders)));
    // The stream keeps its own implicitly shared copy of the byte array, so the temporary from
    // rest() may end with this statement.
    QDataStream stream(input.rest());
    streamRecordReaders[kind](stream);
    return 0;
}
