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

template <typename Value> void read(QDataStream& stream)
{
    Value value;
    Fuzz::readAndRewrite(stream, value);
}

// The backup details of deleteBackups: a counted list, read as the stand-in archive server reads it.
void readBackupDetails(QDataStream& stream)
{
    QList<Vaulk::BackupDetail> details;
    Records::StreamLists::read(stream, details);
    if (stream.status() != QDataStream::Ok)
        return;
    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    Records::StreamLists::write(out, details);
    QDataStream back(written);
    QList<Vaulk::BackupDetail> again;
    Records::StreamLists::read(back, again);
}

// Streams that only arrive.
template <typename Value> void readOnly(QDataStream& stream)
{
    Value value;
    stream >> value;
}

using Reader = void (*)(QDataStream&);

const Reader readers[] = {
    read<TimeInterval>,
    read<Util::NetworkInterface>,
    read<Util::ServerInfo>,
    read<Ingest::JobDescription>,
    read<Ingest::JobDescriptionList>,
    read<Ingest::AcquiredSource>,
    read<Ingest::AcquiredSourceList>,
    read<CaptureDescription>,
    read<AutomationMessage>,
    readOnly<ProxyManagementConfig>,
    read<Ingest::OutputFormat>,
    read<SpaceScanData>,
    read<ScanMode>,
    read<ScanRepeat>,
    read<WorkJobState>,
    read<Util::MountPoint>,
    read<PreviewDescription>,
    read<Vaulk::RestoreTarget>,
    read<Vaulk::Backup>,
    read<Vaulk::BackupLocationOnVaulkServer>,
    read<Vaulk::BackupTapeServer>,
    read<Vaulk::BackupRaid>,
    read<Vaulk::FileDetail>,
    read<Vaulk::BackupDetail>,
    read<Vaulk::RestoreItem>,
    read<Vaulk::RestoreJob>,
    readBackupDetails,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The media values travel inside QVariants of these streams, as in the program.
    static const bool registered = (Media::registerValueMetaTypes(), true);
    Q_UNUSED(registered)
    Fuzz::Input input(data, size);
    const int kind = input.choice(int(std::size(readers)));
    QDataStream stream(input.rest());
    readers[kind](stream);
    return 0;
}
