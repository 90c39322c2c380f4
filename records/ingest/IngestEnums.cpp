#include "records/ingest/IngestEnums.h"

#include "records/RecordsLogging.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QHash>

namespace Records::IngestEnumTables {

template <typename T> void registerStreamed(const char* name)
{
    qRegisterMetaType<T>(name);
    qRegisterMetaTypeStreamOperators<T>(name);
}

struct Registration
{
    Registration()
    {
        registerStreamed<Ingest::JobType>("Ingest::JobType");
        registerStreamed<Ingest::JobTypes>("Ingest::JobTypes");
        registerStreamed<Ingest::TimecodeSource>("Ingest::TimecodeSource");
        registerStreamed<Ingest::TimecodeSources>("Ingest::TimecodeSources");
        registerStreamed<Ingest::AudioSource>("Ingest::AudioSource");
        registerStreamed<Ingest::AudioSources>("Ingest::AudioSources");
        registerStreamed<Ingest::FrameSyncMode>("Ingest::FrameSyncMode");
        registerStreamed<Ingest::FrameSyncModes>("Ingest::FrameSyncModes");
        registerStreamed<Ingest::DeviceType>("Ingest::DeviceType");
        registerStreamed<Ingest::DeviceTypes>("Ingest::DeviceTypes");
        registerStreamed<Ingest::Rs422Port>("Ingest::Rs422Port");
        registerStreamed<Ingest::Rs422Ports>("Ingest::Rs422Ports");
        registerStreamed<Ingest::InputCheck>("Ingest::InputCheck");
        registerStreamed<Ingest::InputChecks>("Ingest::InputChecks");
        registerStreamed<Ingest::AudioLevelStandard>("Ingest::AudioLevelStandard");
        registerStreamed<Ingest::AudioLevelStandards>("Ingest::AudioLevelStandards");
        qRegisterMetaType<Ingest::SourceUse>("Ingest::SourceUse");
        qRegisterMetaType<Ingest::SourceUseList>("Ingest::SourceUseList");
    }
};
const Registration registration;

struct TextRow
{
    int value;
    const char* text;
};

const TextRow jobTypes[] = {{Ingest::JobTypeNone, "none"},
                            {Ingest::JobTypeUser, "user"},
                            {Ingest::JobTypeFileIngest, "file ingest"},
                            {Ingest::JobTypeScheduled, "scheduled"},
                            {Ingest::JobTypeAny, "any type"}};

// In the order in which texts are tried when reading.
const TextRow timecodeSources[] = {{Ingest::TimecodeVitc, "vitc"},
                                   {Ingest::TimecodeLtc, "ltc"},
                                   {Ingest::TimecodeRs422, "rs422"},
                                   {Ingest::TimecodeTimeOfDay, "timeofday"},
                                   {Ingest::TimecodeExternal, "external"}};

const TextRow inputChecks[] = {{Ingest::InputCheckNone, "none"},
                               {Ingest::InputCheckTimecodeBreak, "timecode-break"},
                               {Ingest::InputCheckTimecodeRepeat, "timecode-repeat"},
                               {Ingest::InputCheckSignalLoss, "signal-loss"},
                               {Ingest::InputCheckCrossingMidnight, "crossing-midnight"},
                               {Ingest::InputCheckFramerateChange, "framerate-change"}};

const char* audioSourceDebugText(Ingest::AudioSource source)
{
    switch (source) {
    case Ingest::AudioSourceNone:
        return "nosource";
    case Ingest::AudioEmbedded:
        return "AIV";
    case Ingest::AudioAesEbu:
        return "AES/EBU";
    }
    return "unknown";
}

const char* frameSyncDebugText(Ingest::FrameSyncMode mode)
{
    switch (mode) {
    case Ingest::FrameSyncNone:
        return "frame-sync-none";
    case Ingest::FrameSyncDisabled:
        return "frame-sync-disabled";
    case Ingest::FrameSyncRepeat:
        return "frame-sync-repeat";
    case Ingest::FrameSyncResample:
        return "frame-sync-resample";
    }
    return "unknown";
}

} // namespace Records::IngestEnumTables

QString jobTypeToString(Ingest::JobType type)
{
    for (const auto& row : Records::IngestEnumTables::jobTypes) {
        if (row.value == type)
            return QLatin1String(row.text);
    }
    return QString();
}

Ingest::JobType jobTypeFromString(const QString& text)
{
    for (const auto& row : Records::IngestEnumTables::jobTypes) {
        if (text == QLatin1String(row.text))
            return Ingest::JobType(row.value);
    }
    return Ingest::JobTypeNone;
}

QString timecodeSourceToString(Ingest::TimecodeSource source)
{
    for (const auto& row : Records::IngestEnumTables::timecodeSources) {
        if (row.value == source)
            return QLatin1String(row.text);
    }
    return QString();
}

Ingest::TimecodeSource timecodeSourceFromString(const QString& text)
{
    for (const auto& row : Records::IngestEnumTables::timecodeSources) {
        if (text.compare(QLatin1String(row.text), Qt::CaseInsensitive) == 0)
            return Ingest::TimecodeSource(row.value);
    }
    qCWarning(Records::lcIngest) << "unknown timecode source:" << Records::quoted(text);
    return Ingest::TimecodeSourceNone;
}

QStringList timecodeSourceDisplayTexts(Ingest::TimecodeSources sources)
{
    QStringList texts;
    if (sources & (Ingest::TimecodeVitc | Ingest::TimecodeLtc))
        texts << QStringLiteral("Embedded VITC");
    if (sources & Ingest::TimecodeRs422)
        texts << QStringLiteral("RS-422");
    if (sources & Ingest::TimecodeExternal)
        texts << QStringLiteral("External \"House\" Timecode");
    if (sources & Ingest::TimecodeTimeOfDay)
        texts << QStringLiteral("Server's \"Time of Day\"");
    return texts;
}

QString audioSourceDisplayText(Ingest::AudioSource source)
{
    switch (source) {
    case Ingest::AudioSourceNone:
        return QStringLiteral("Unknown");
    case Ingest::AudioEmbedded:
        return QStringLiteral("Embedded");
    case Ingest::AudioAesEbu:
        return QStringLiteral("AES/EBU");
    }
    return QStringLiteral("unknown");
}

QString frameSyncModeDisplayText(Ingest::FrameSyncMode mode)
{
    switch (mode) {
    case Ingest::FrameSyncNone:
        return QStringLiteral("None");
    case Ingest::FrameSyncDisabled:
        return QStringLiteral("Disabled");
    case Ingest::FrameSyncRepeat:
        return QStringLiteral("Drop/repeat video & audio");
    case Ingest::FrameSyncResample:
        return QStringLiteral("Drop/repeat video, resample audio");
    }
    return QStringLiteral("unknown");
}

QString deviceTypeDisplayText(const QString& deviceType)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("ieee1394"), QCoreApplication::translate("Format,ieee1394", "FireWire")},
        {QStringLiteral("dvs"), QCoreApplication::translate("Format,dvs", "SDI")},
        {QStringLiteral("matrox"), QCoreApplication::translate("Format,matrox", "SDI")},
    };
    return table.value(deviceType, deviceType);
}

QString rs422PortToString(Ingest::Rs422Port port)
{
    if (port == Ingest::Rs422None)
        return QStringLiteral("none");
    for (int number = 1; number <= 8; ++number) {
        if (port == (1 << (number - 1)))
            return QStringLiteral("port%1").arg(number);
    }
    return QStringLiteral("unknown");
}

Ingest::InputCheck inputCheckFromString(const QString& text)
{
    for (const auto& row : Records::IngestEnumTables::inputChecks) {
        if (text.compare(QLatin1String(row.text), Qt::CaseInsensitive) == 0)
            return Ingest::InputCheck(row.value);
    }
    qCWarning(Records::lcIngest) << "inputCheckFromString: unknown input check:" << Records::quoted(text);
    return Ingest::InputCheckNone;
}

QDebug operator<<(QDebug debug, Ingest::JobType type)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << "Job type:" << jobTypeToString(type);
    return debug;
}

QDebug operator<<(QDebug debug, Ingest::TimecodeSource source)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << "Timecode Source:" << timecodeSourceToString(source);
    return debug;
}

QDebug operator<<(QDebug debug, Ingest::AudioSource source)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << "Audio Source:" << Records::IngestEnumTables::audioSourceDebugText(source);
    return debug;
}

QDebug operator<<(QDebug debug, Ingest::FrameSyncMode mode)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << "Frame sync mode:" << Records::IngestEnumTables::frameSyncDebugText(mode);
    return debug;
}

QDebug operator<<(QDebug debug, Ingest::Rs422Port port)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << "RS-422 port:" << rs422PortToString(port);
    return debug;
}
