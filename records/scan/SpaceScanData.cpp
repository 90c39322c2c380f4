#include "records/scan/SpaceScanData.h"

#include "core/util/Uuid.h"
#include "records/RecordsLogging.h"
#include "records/stream/StreamLists.h"

#include <QtCore/QDebug>

namespace Records::SpaceScanRegistration {

template <typename T> void registerStreamed(const char* name)
{
    qRegisterMetaType<T>(name);
    qRegisterMetaTypeStreamOperators<T>(name);
}

struct Registration
{
    Registration()
    {
        registerStreamed<SpaceScanData>("SpaceScanData");
        registerStreamed<WorkJobState>("WorkJobState");
        registerStreamed<ScanMode>("ScanMode");
        registerStreamed<ScanType>("ScanType");
        registerStreamed<ScanRepeat>("ScanRepeat");
        qRegisterMetaType<ScanProgress>("ScanProgress");
        qRegisterMetaType<SpaceScanProgress>("SpaceScanProgress");
    }
};
const Registration registration;

} // namespace Records::SpaceScanRegistration

ScanMode ScanMode::fromDatabaseValue(const QString& text)
{
    if (text == QLatin1String("full"))
        return Full;
    if (text == QLatin1String("normal"))
        return Normal;
    if (text == QLatin1String("quick"))
        return Quick;
    qCWarning(Records::lcMediaSpace) << "ScanMode::fromDatabaseValue bad value" << Records::quoted(text);
    return Normal;
}

QString ScanMode::toDatabaseValue(ScanMode mode)
{
    switch (mode.value()) {
    case Normal:
        return QStringLiteral("normal");
    case Quick:
        return QStringLiteral("quick");
    case Full:
        return QStringLiteral("full");
    default:
        qCWarning(Records::lcMediaSpace) << "ScanMode: bad value" << mode.value();
        return QStringLiteral("normal");
    }
}

WorkJobState::~WorkJobState() = default;
SpaceScanData::~SpaceScanData() = default;

QVariant SpaceScanData::toJSON() const
{
    QVariantMap map{{QStringLiteral("mediaspaces"), m_mediaSpaces},
                    {QStringLiteral("create_proxies"), m_createProxies},
                    {QStringLiteral("create_editing_proxies"), m_createEditingProxies},
                    {QStringLiteral("auto_delete"), m_autoDelete},
                    {QStringLiteral("scan_type"), ScanMode::toDatabaseValue(m_scanMode)},
                    {QStringLiteral("recursive"), m_recursive}};
    if (!m_startPath.isEmpty())
        map.insert(QStringLiteral("start_path"), m_startPath);
    if (m_alwaysCreate)
        map.insert(QStringLiteral("always_create"), true);
    if (!m_id.isNull())
        map.insert(QStringLiteral("id"), uuidToString(m_id));
    if (!m_user.isEmpty())
        map.insert(QStringLiteral("user"), m_user);
    return map;
}

bool SpaceScanData::fromJSON(const QVariant& value, QString& error)
{
    const QVariantMap map = value.toMap();
    if (map.isEmpty()) {
        error = QStringLiteral("JSON was not a valid map");
        return false;
    }
    const QStringList spaces = map.value(QStringLiteral("mediaspaces")).toStringList();
    if (spaces.isEmpty())
        error = QStringLiteral(" no 'mediaspaces' specified");
    m_user = map.value(QStringLiteral("user")).toString();
    m_leadingNumber = 1;
    m_mediaSpaces = spaces;
    // The older hyphenated spelling wins when both are present.
    const auto pick = [&](const char* hyphenated, const char* underscored) -> QVariant {
        const auto it = map.constFind(QLatin1String(hyphenated));
        if (it != map.constEnd())
            return *it;
        return map.value(QLatin1String(underscored));
    };
    const auto flag = [&](const char* hyphenated, const char* underscored, bool fallback) {
        const QVariant found = pick(hyphenated, underscored);
        return found.isValid() ? found.toBool() : fallback;
    };
    m_autoDelete = flag("auto-delete", "auto_delete", false);
    m_alwaysCreate = flag("always-create", "always_create", false);
    m_createProxies = flag("create-proxies", "create_proxies", true);
    m_createEditingProxies = flag("create-editing-proxies", "create_editing_proxies", false);
    m_scanMode = ScanMode::Normal;
    const QVariant mode = pick("scan-type", "scan_type");
    if (mode.isValid())
        m_scanMode = ScanMode::fromDatabaseValue(mode.toString().toLower().trimmed());
    m_startPath = pick("start-path", "start_path").toString();
    m_recursive = true;
    if (map.contains(QStringLiteral("recursive")))
        m_recursive = map.value(QStringLiteral("recursive")).toBool();
    m_id = QUuid();
    if (map.contains(QStringLiteral("id"))) {
        m_id = QUuid(map.value(QStringLiteral("id")).toString());
        if (m_id.isNull()) {
            qCWarning(Records::lcMediaSpace) << "SpaceScanData: Bad UUID 'id' in JSON";
            return false;
        }
    }
    return true;
}

QDataStream& operator<<(QDataStream& stream, const SpaceScanData& scan)
{
    stream << qint32(scan.m_leadingNumber);
    Records::StreamLists::write(stream, scan.m_mediaSpaces);
    return stream << scan.m_autoDelete << scan.m_createProxies << scan.m_createEditingProxies << scan.m_scanMode
                  << scan.m_user << scan.m_id << scan.m_startPath << scan.m_recursive;
}

QDataStream& operator>>(QDataStream& stream, SpaceScanData& scan)
{
    qint32 leading = 0;
    stream >> leading;
    scan.m_leadingNumber = leading;
    Records::StreamLists::read(stream, scan.m_mediaSpaces, "SpaceScanData >>");
    stream >> scan.m_autoDelete >> scan.m_createProxies >> scan.m_createEditingProxies >> scan.m_scanMode;
    Records::StreamLists::readText(stream, scan.m_user, "SpaceScanData >>");
    stream >> scan.m_id;
    Records::StreamLists::readText(stream, scan.m_startPath, "SpaceScanData >>");
    return stream >> scan.m_recursive;
}

QDataStream& operator<<(QDataStream& stream, const ScanMode& mode)
{
    return stream << qint32(mode.value());
}

QDataStream& operator>>(QDataStream& stream, ScanMode& mode)
{
    qint32 value = 0;
    stream >> value;
    mode = ScanMode(int(value));
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const ScanRepeat& repeat)
{
    return stream << qint32(repeat.value());
}

QDataStream& operator>>(QDataStream& stream, ScanRepeat& repeat)
{
    qint32 value = 0;
    stream >> value;
    if (value > 4) {
        qCWarning(Records::lcMediaSpace) << "bad value for ScanRepeat from int";
        value = 0;
    }
    repeat = ScanRepeat(value);
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const WorkJobState& state)
{
    return stream << qint32(state.code());
}

QDataStream& operator>>(QDataStream& stream, WorkJobState& state)
{
    qint32 code = 0;
    stream >> code;
    state = WorkJobState(code);
    return stream;
}
