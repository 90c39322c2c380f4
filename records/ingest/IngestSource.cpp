/*
 * Implements the ingest source record: its display name, its ordering, the matching of stored
 * sources against currently offered ones, and its binary and debug output. Matching goes by uuid
 * first and falls back to device name and number, so matchSources can find a source again under a
 * different uuid. The stream operators define a fixed field order that writer and reader must
 * share. A static object registers the type with Qt's meta-type system during static
 * initialization, before streaming through QVariant can work.
 */
#include "records/ingest/IngestSource.h"

#include "records/RecordsLogging.h"
#include "records/stream/StreamLists.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

#include <algorithm>

namespace Records::IngestSourceRegistration {
struct Registration
{
    Registration()
    {
        // This call gives the type its name for queued signals and lookups by name; the next lets
        // a QVariant that holds a Source be written to and read from a QDataStream.
        qRegisterMetaType<Ingest::Source>("Ingest::Source");
        qRegisterMetaTypeStreamOperators<Ingest::Source>("Ingest::Source");
    }
};
// Constructing this object does the registering; nothing reads it afterwards.
const Registration registration;
} // namespace Records::IngestSourceRegistration

namespace Ingest {

// The server id stays null here. Set it before a matchingSource call with sameServer, which
// compares it.
Source::Source(const QUuid& uuid, const QString& deviceName, const QString& name, int number)
    : m_uuid(uuid)
    , m_number(number)
    , m_deviceName(deviceName)
    , m_name(name)
{}

QString Source::displayName() const
{
    if (!m_customName.isEmpty())
        return m_customName;
    if (!m_name.isEmpty())
        return m_name;
    // Device "Card" with number 2 gives "Card 2". A number without a device name is not shown.
    if (!m_deviceName.isEmpty())
        return QStringLiteral("%1 %2").arg(m_deviceName).arg(m_number);
    return QString();
}

bool Source::isValid() const
{
    return !m_deviceName.isEmpty() && !m_uuid.isNull();
}

bool Source::hasControl(int kind) const
{
    // The kinds are compared as single values, not as a mask: VtrControl and RouterControl
    // combined, 3, gives false.
    switch (kind) {
    case VtrControl:
        return m_vtrControl;
    case RouterControl:
        return m_routerControl;
    default:
        return false;
    }
}

QBitArray Source::audioChannels() const
{
    return m_audioInfo.channelBits();
}

void Source::sortSources(QList<Source>& sources)
{
    // Numbers compare as integers, so input 2 of a device comes before input 10. Names compare as
    // text, so "Card 10" comes before "Card 2". std::sort is not stable: sources equal in both may
    // end up in either order.
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) {
        const int byDevice = QString::compare(a.m_deviceName, b.m_deviceName, Qt::CaseSensitive);
        return byDevice != 0 ? byDevice < 0 : a.m_number < b.m_number;
    });
}

Source Source::matchingSource(const QList<Source>& candidates, const Source& source, bool sameServer)
{
    qCDebug(Records::lcIngest) << "matchingSource for" << source;
    // Points into candidates, which is not changed here, so the pointer stays valid until the copy
    // below.
    const Source* found = nullptr;
    for (const Source& candidate : candidates) {
        if (candidate.m_uuid == source.m_uuid) {
            found = &candidate;
            break;
        }
    }
    // The second pass also runs when the uuid matched a candidate that is itself incomplete. If
    // that pass finds nothing, found still points to the incomplete candidate and it is returned,
    // so callers should test isValid on the result.
    if (!found || found->m_deviceName.isEmpty() || found->m_uuid.isNull()) {
        for (const Source& candidate : candidates) {
            // sameServer matters only in this pass; a uuid match is accepted from any server. For
            // a source "Card" 2 with uuid A, a candidate "Card" 2 with uuid B is found here.
            if (candidate.m_deviceName == source.m_deviceName && candidate.m_number == source.m_number
                && (!sameServer || candidate.m_serverId == source.m_serverId)) {
                found = &candidate;
                break;
            }
        }
    }
    const Source result = found ? *found : Source();
    qCDebug(Records::lcIngest) << "matched:" << result;
    return result;
}

// Sources without a valid match are skipped, so positions in the result need not line up with
// those in sources. Two stored sources may match the same candidate, which then appears twice.
QList<Source> Source::matchSources(const QList<Source>& sources, const QList<Source>& candidates)
{
    QList<Source> matched;
    for (const Source& source : sources) {
        const Source match = matchingSource(candidates, source, false);
        if (match.isValid())
            matched.append(match);
    }
    return matched;
}

QDataStream& operator<<(QDataStream& stream, const Source& source)
{
    // Integers and enumerations are widened to qint32 to fix their size in the stream. Any change
    // of order or type here needs the same change in the reading operator.
    return stream << source.serverId() << source.deviceName() << source.uuid() << source.name()
                  << qint32(source.number()) << source.customName() << source.format() << source.audioInfo()
                  << qint32(source.audioSource()) << qint32(source.timecodeSource()) << source.sourceFlag()
                  << source.vtrControl() << qint32(source.frameSyncMode()) << qint32(source.rs422Port())
                  << source.routerControl() << qint32(source.routerOutput());
}

QDataStream& operator>>(QDataStream& stream, Source& source)
{
    using Records::StreamLists::readText;
    // Everything is read into a local source, which keeps the caller's object untouched until the
    // whole record has arrived.
    Source read;
    qint32 number = 0;
    qint32 audioSource = 0;
    qint32 timecodeSource = 0;
    qint32 frameSyncMode = 0;
    qint32 rs422Port = 0;
    qint32 routerOutput = -1;
    stream >> read.m_serverId;
    readText(stream, read.m_deviceName, "Ingest::Source device name");
    stream >> read.m_uuid;
    readText(stream, read.m_name, "Ingest::Source name");
    stream >> number;
    readText(stream, read.m_customName, "Ingest::Source custom name");
    stream >> read.m_format >> read.m_audioInfo >> audioSource >> timecodeSource >> read.m_sourceFlag
        >> read.m_vtrControl >> frameSyncMode >> rs422Port >> read.m_routerControl >> routerOutput;
    // QDataStream keeps its first error status, so this one check covers all reads above.
    if (stream.status() != QDataStream::Ok)
        return stream;
    // The enumerations are bit values the server may extend; they are carried as given.
    read.m_number = number;
    read.m_audioSource = AudioSource(audioSource);
    read.m_timecodeSource = TimecodeSource(timecodeSource);
    read.m_frameSyncMode = FrameSyncMode(frameSyncMode);
    read.m_rs422Port = Rs422Port(rs422Port);
    read.m_routerOutput = routerOutput;
    // Replaces the whole object: fields that are not streamed, such as the timecode and the
    // properties, return to their defaults.
    source = read;
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const QList<Source>& sources)
{
    Records::StreamLists::write(stream, sources);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, QList<Source>& sources)
{
    Records::StreamLists::read(stream, sources);
    return stream;
}

QDebug operator<<(QDebug debug, const Source& source)
{
    // Restores the caller's spacing and quoting settings on return. The output contains neither
    // the uuid nor the server id, so sources that differ only there look the same in the log.
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "Source:\n"
                              << source.deviceName() << ' ' << source.name() << " on " << source.number() << " ("
                              << source.customName() << ")\n"
                              << "VtrControl: " << source.vtrControl() << '\n'
                              << "Format: " << source.format() << '\n'
                              << "Audio: " << source.audioSource() << " Channels: " << source.audioInfo().channelCount()
                              << '\n'
                              << "Timecode: " << source.timecodeSource() << '\n'
                              << "FrameSync: " << source.frameSyncMode() << '\n'
                              << "Rs422Port: " << source.rs422Port() << " RouterControl: " << source.routerControl()
                              << '\n'
                              << "RouterOutput: " << source.routerOutput();
    return debug;
}

} // namespace Ingest
