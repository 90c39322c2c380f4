#pragma once

#include "media/format/AudioInfo.h"
#include "media/format/FrameFormat.h"
#include "media/time/Timecode.h"
#include "records/ingest/IngestEnums.h"
#include "records/ingest/IngestWireTypes.h"
#include "records/ingest/SourceProperty.h"

#include <QtCore/QBitArray>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class QDataStream;
class QDebug;

namespace Ingest {

// One input an ingest server can record from: a numbered input of a capture device with its names,
// picture format, audio and timecode sources, frame sync, deck and router control, and the server
// that offers it. The type, timecode, aux record and properties are carried but not streamed.
class Source
{
public:
    enum ControlKind { VtrControl = 1, RouterControl = 2 };

    Source() = default;
    Source(const QUuid& uuid, const QString& deviceName, const QString& name, int number);

    // The custom name, else the name, else "<device> <number>", else empty.
    QString displayName() const;
    // A device name and a uuid.
    bool isValid() const;
    // VtrControl or RouterControl; false for any other kind.
    bool hasControl(int kind) const;
    // 32 bits, from the audio info's channel mask.
    QBitArray audioChannels() const;

    int type() const { return m_type; }
    QUuid uuid() const { return m_uuid; }
    void setUuid(const QUuid& uuid) { m_uuid = uuid; }
    int number() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& name) { m_deviceName = name; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString customName() const { return m_customName; }
    void setCustomName(const QString& name) { m_customName = name; }
    bool vtrControl() const { return m_vtrControl; }
    void setVtrControl(bool control) { m_vtrControl = control; }
    // Handed on unchanged.
    bool sourceFlag() const { return m_sourceFlag; }
    void setSourceFlag(bool flag) { m_sourceFlag = flag; }
    TimecodeSource timecodeSource() const { return m_timecodeSource; }
    void setTimecodeSource(TimecodeSource source) { m_timecodeSource = source; }
    Media::Timecode timecode() const { return m_timecode; }
    void setTimecode(const Media::Timecode& timecode) { m_timecode = timecode; }
    AudioSource audioSource() const { return m_audioSource; }
    void setAudioSource(AudioSource source) { m_audioSource = source; }
    Media::FrameFormat format() const { return m_format; }
    void setFormat(const Media::FrameFormat& format) { m_format = format; }
    const SourceAuxRecord& auxRecord() const { return m_auxRecord; }
    void setAuxRecord(const SourceAuxRecord& record) { m_auxRecord = record; }
    Media::AudioInfo audioInfo() const { return m_audioInfo; }
    void setAudioInfo(const Media::AudioInfo& info) { m_audioInfo = info; }
    QUuid serverId() const { return m_serverId; }
    void setServerId(const QUuid& id) { m_serverId = id; }
    FrameSyncMode frameSyncMode() const { return m_frameSyncMode; }
    void setFrameSyncMode(FrameSyncMode mode) { m_frameSyncMode = mode; }
    Rs422Port rs422Port() const { return m_rs422Port; }
    void setRs422Port(Rs422Port port) { m_rs422Port = port; }
    bool routerControl() const { return m_routerControl; }
    void setRouterControl(bool control) { m_routerControl = control; }
    // -1: no router output feeds the input.
    int routerOutput() const { return m_routerOutput; }
    void setRouterOutput(int output) { m_routerOutput = output; }
    // Unset until somebody gives the source its properties.
    const std::optional<QList<SourceProperty>>& properties() const { return m_properties; }
    void setProperties(const QList<SourceProperty>& properties) { m_properties = properties; }

    // In place: by device name (case-sensitive), then number.
    static void sortSources(QList<Source>& sources);
    // The candidate with the source's uuid; when there is none, or it has no device name or uuid, the
    // first with the same device name and number (and, with sameServer, server), if any. A default
    // source when nothing matches.
    static Source matchingSource(const QList<Source>& candidates, const Source& source, bool sameServer);
    // The valid matches of the stored sources among the candidates, in the stored order.
    static QList<Source> matchSources(const QList<Source>& sources, const QList<Source>& candidates);

private:
    friend QDataStream& operator>>(QDataStream& stream, Source& source);

    int m_type = 0;
    QUuid m_uuid;
    int m_number = 0;
    QString m_deviceName;
    QString m_name;
    QString m_customName;
    bool m_vtrControl = false;
    bool m_sourceFlag = false;
    TimecodeSource m_timecodeSource = TimecodeVitc;
    Media::Timecode m_timecode;
    AudioSource m_audioSource = AudioEmbedded;
    Media::FrameFormat m_format;
    SourceAuxRecord m_auxRecord;
    Media::AudioInfo m_audioInfo;
    QUuid m_serverId;
    FrameSyncMode m_frameSyncMode = FrameSyncNone;
    Rs422Port m_rs422Port = Rs422None;
    bool m_routerControl = false;
    int m_routerOutput = -1;
    std::optional<QList<SourceProperty>> m_properties;
};

// The binary RPC form: server, device name, uuid, name, number, custom name, format, audio info,
// audio source, timecode source, source flag, VTR control, frame sync, RS-422 port, router control
// and router output. Reading gives a default source with those fields; on a failed read the source
// is left as it was.
QDataStream& operator<<(QDataStream& stream, const Source& source);
QDataStream& operator>>(QDataStream& stream, Source& source);
// A 32-bit count, then the sources; a count the stream cannot hold is not trusted.
QDataStream& operator<<(QDataStream& stream, const QList<Source>& sources);
QDataStream& operator>>(QDataStream& stream, QList<Source>& sources);
QDebug operator<<(QDebug debug, const Source& source);

} // namespace Ingest

Q_DECLARE_METATYPE(Ingest::Source)
