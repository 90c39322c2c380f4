/*
 * Defines how an ingest source is streamed to and from the wire and how it is printed for
 * debugging. The two stream operators mirror each other field by field, so a change to one needs
 * the same change in the other. The debug form is for people only and leaves out some fields.
 */
#include "rpc/ingest/IngestSource.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

QDataStream& operator<<(QDataStream& stream, const Ingest::Source& source)
{
    // The order of the fields is the format; nothing in the stream marks where one ends. Integers
    // and enums are cast to qint32 so that each takes 32 bits.
    return stream << source.serverID << source.deviceName << source.uuid << source.name << qint32(source.number)
                  << source.label << source.frameFormat << source.audioInfo << qint32(source.audioSource)
                  << qint32(source.timecodeSource) << source.firstFlag << source.vtrControl
                  << qint32(source.frameSyncMode) << qint32(source.rs422Port) << source.routerControl
                  << qint32(source.routerOutput);
}

QDataStream& operator>>(QDataStream& stream, Ingest::Source& source)
{
    // The values land in locals first, as the enums travel as qint32 and need a cast before they
    // fit their fields.
    QUuid serverID;
    QString deviceName;
    QUuid uuid;
    QString name;
    qint32 number = 0;
    QString label;
    Media::FrameFormat frameFormat;
    Media::AudioInfo audioInfo;
    qint32 audioSource = 0;
    qint32 timecodeSource = 0;
    bool firstFlag = false;
    bool vtrControl = false;
    qint32 frameSyncMode = 0;
    qint32 rs422Port = 0;
    bool routerControl = false;
    qint32 routerOutput = -1;
    stream >> serverID >> deviceName >> uuid >> name >> number >> label >> frameFormat >> audioInfo >> audioSource
        >> timecodeSource >> firstFlag >> vtrControl >> frameSyncMode >> rs422Port >> routerControl >> routerOutput;
    // The fields are assigned whatever the stream's status, so a caller must check the status
    // before using the source; for replies, checkReplyRead does that.
    source.serverID = serverID;
    source.deviceName = deviceName;
    source.uuid = uuid;
    source.name = name;
    source.number = number;
    source.label = label;
    source.frameFormat = frameFormat;
    source.audioInfo = audioInfo;
    // The numbers become enums without a range check, so a value unknown to this build passes
    // through as it came.
    source.audioSource = Ingest::AudioSource(audioSource);
    source.timecodeSource = Ingest::TimecodeSource(timecodeSource);
    source.firstFlag = firstFlag;
    source.vtrControl = vtrControl;
    source.frameSyncMode = Ingest::FrameSyncMode(frameSyncMode);
    source.rs422Port = Ingest::Rs422Port(rs422Port);
    source.routerControl = routerControl;
    source.routerOutput = routerOutput;
    return stream;
}

QDebug operator<<(QDebug debug, const Ingest::Source& source)
{
    // Puts the caller's spacing and quoting settings back on return, since the next statement
    // changes both.
    QDebugStateSaver saver(debug);
    // With device A, name B, number 2 and label C the second line reads "A B on 2 (C)". The server
    // id, uuid, audio source and first flag aren't printed.
    debug.nospace().noquote() << "Source:\n"
                              << source.deviceName << ' ' << source.name << " on " << source.number << " ("
                              << source.label << ")\n"
                              << "  VtrControl: " << source.vtrControl << '\n'
                              << "  Format: " << source.frameFormat << '\n'
                              << "  Audio: " << source.audioInfo << '\n'
                              << "  Timecode: " << source.timecodeSource << '\n'
                              << "  FrameSync: " << source.frameSyncMode << '\n'
                              << "  Rs422Port: " << source.rs422Port << '\n'
                              << "  RouterControl: " << source.routerControl << '\n'
                              << "  RouterOutput: " << source.routerOutput;
    return debug;
}
