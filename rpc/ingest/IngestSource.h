#pragma once

#include "media/format/AudioInfo.h"
#include "media/format/FrameFormat.h"
#include "media/time/Timecode.h"
#include "records/ingest/IngestEnums.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>

class QDataStream;
class QDebug;

namespace Ingest {

// One input of an ingest server. The type, time code and properties are the client's own; the rest
// travels in the binary RPC.
struct Source
{
    int type = 0;
    QUuid serverID;
    QString deviceName;
    QUuid uuid;
    QString name;
    int number = 0;
    QString label;
    Media::FrameFormat frameFormat;
    Media::AudioInfo audioInfo;
    AudioSource audioSource = AudioEmbedded;
    TimecodeSource timecodeSource = TimecodeVitc;
    // The server's; carried, not read.
    bool firstFlag = false;
    bool vtrControl = false;
    FrameSyncMode frameSyncMode = FrameSyncNone;
    Rs422Port rs422Port = Rs422None;
    bool routerControl = false;
    int routerOutput = -1;
    Media::Timecode timecode;
    QVariantMap properties;
};

} // namespace Ingest

QDataStream& operator<<(QDataStream& stream, const Ingest::Source& source);
// All sixteen fields are read first and assigned together; the client's own members keep their values.
QDataStream& operator>>(QDataStream& stream, Ingest::Source& source);
QDebug operator<<(QDebug debug, const Ingest::Source& source);

Q_DECLARE_METATYPE(Ingest::Source)
