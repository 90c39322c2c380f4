#pragma once

#include <QtCore/QDataStream>
#include <QtCore/QFlags>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QStringList>

class QDebug;

// The small enumerations with which the ingest servers describe their jobs, sources and channels.
namespace Ingest {

enum JobType : int { JobTypeNone = 0, JobTypeUser = 1, JobTypeFileIngest = 2, JobTypeScheduled = 4, JobTypeAny = 7 };
Q_DECLARE_FLAGS(JobTypes, JobType)

enum TimecodeSource : int {
    TimecodeSourceNone = 0,
    TimecodeVitc = 1,
    TimecodeLtc = 2,
    TimecodeRs422 = 4,
    TimecodeExternal = 8,
    TimecodeTimeOfDay = 16
};
Q_DECLARE_FLAGS(TimecodeSources, TimecodeSource)

enum AudioSource : int { AudioSourceNone = 0, AudioEmbedded = 1, AudioAesEbu = 2 };
Q_DECLARE_FLAGS(AudioSources, AudioSource)

enum FrameSyncMode : int { FrameSyncNone = 0, FrameSyncDisabled = 1, FrameSyncRepeat = 2, FrameSyncResample = 4 };
Q_DECLARE_FLAGS(FrameSyncModes, FrameSyncMode)

enum Rs422Port : int {
    Rs422None = 0,
    Rs422Port1 = 1,
    Rs422Port2 = 2,
    Rs422Port3 = 4,
    Rs422Port4 = 8,
    Rs422Port5 = 16,
    Rs422Port6 = 32,
    Rs422Port7 = 64,
    Rs422Port8 = 128
};
Q_DECLARE_FLAGS(Rs422Ports, Rs422Port)

enum InputCheck : int {
    InputCheckNone = 0,
    InputCheckTimecodeBreak = 1,
    InputCheckTimecodeRepeat = 2,
    InputCheckSignalLoss = 4,
    InputCheckCrossingMidnight = 8,
    InputCheckFramerateChange = 16
};
Q_DECLARE_FLAGS(InputChecks, InputCheck)

// Who uses an acquired source: a client, the server, or both.
enum SourceUse : int { SourceUseNone = 0, SourceUseClient = 1, SourceUseServer = 2 };
using SourceUseList = QList<SourceUse>;

// The capture hardware family of a source; the values are the ingest servers'.
enum DeviceType : int { DeviceTypeNone = 0, DeviceTypeIeee1394 = 1, DeviceTypeDvs = 2, DeviceTypeMatrox = 4 };
Q_DECLARE_FLAGS(DeviceTypes, DeviceType)

enum AudioLevelStandard : int { AudioLevelStandardNone = 0 };
Q_DECLARE_FLAGS(AudioLevelStandards, AudioLevelStandard)

} // namespace Ingest

Q_DECLARE_OPERATORS_FOR_FLAGS(Ingest::JobTypes)
Q_DECLARE_OPERATORS_FOR_FLAGS(Ingest::TimecodeSources)

// "none", "user", "file ingest", "scheduled", "any type"; empty for any other value.
QString jobTypeToString(Ingest::JobType type);
// Exact comparison; 0 for any other text.
Ingest::JobType jobTypeFromString(const QString& text);
// "vitc", "ltc", "rs422", "external", "timeofday"; empty for any other value.
QString timecodeSourceToString(Ingest::TimecodeSource source);
// Compared without regard to case; 0 with a warning for any other text.
Ingest::TimecodeSource timecodeSourceFromString(const QString& text);
// One display text per group of set bits: embedded (either VITC bit), RS-422, external, time of day.
QStringList timecodeSourceDisplayTexts(Ingest::TimecodeSources sources);
QString audioSourceDisplayText(Ingest::AudioSource source);
QString frameSyncModeDisplayText(Ingest::FrameSyncMode mode);
// The display text of a device type named by text; a text outside the table is shown as it is.
QString deviceTypeDisplayText(const QString& deviceType);
// "none", "port1" ... "port8"; "unknown" for any other value.
QString rs422PortToString(Ingest::Rs422Port port);
// Compared without regard to case; 0 with a warning for any other text.
Ingest::InputCheck inputCheckFromString(const QString& text);

QDebug operator<<(QDebug debug, Ingest::JobType type);
QDebug operator<<(QDebug debug, Ingest::TimecodeSource source);
QDebug operator<<(QDebug debug, Ingest::AudioSource source);
QDebug operator<<(QDebug debug, Ingest::FrameSyncMode mode);
QDebug operator<<(QDebug debug, Ingest::Rs422Port port);

Q_DECLARE_METATYPE(Ingest::JobType)
Q_DECLARE_METATYPE(Ingest::JobTypes)
Q_DECLARE_METATYPE(Ingest::TimecodeSource)
Q_DECLARE_METATYPE(Ingest::TimecodeSources)
Q_DECLARE_METATYPE(Ingest::AudioSource)
Q_DECLARE_METATYPE(Ingest::AudioSources)
Q_DECLARE_METATYPE(Ingest::FrameSyncMode)
Q_DECLARE_METATYPE(Ingest::FrameSyncModes)
Q_DECLARE_METATYPE(Ingest::DeviceType)
Q_DECLARE_METATYPE(Ingest::DeviceTypes)
Q_DECLARE_METATYPE(Ingest::Rs422Port)
Q_DECLARE_METATYPE(Ingest::Rs422Ports)
Q_DECLARE_METATYPE(Ingest::InputCheck)
Q_DECLARE_METATYPE(Ingest::InputChecks)
Q_DECLARE_METATYPE(Ingest::AudioLevelStandard)
Q_DECLARE_METATYPE(Ingest::AudioLevelStandards)
Q_DECLARE_METATYPE(Ingest::SourceUse)
Q_DECLARE_METATYPE(Ingest::SourceUseList)
