/*
 * Pairs a directory with the card structure detected in it and passes clip questions on to that
 * structure. Each call first takes its own reference through structure(), so a structure replaced
 * meanwhile by combineWith() or separateFrom() lives until the call ends. The device information
 * is a copy, read again whenever the structure changes.
 */
#include "devices/monitor/Device.h"

#include "devices/DevicesLogging.h"
#include "devices/types/DeviceType.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>

// Detection runs in the initialiser list because the body already asks the structure for its
// information.
Device::Device(const QDir& root)
    : m_root(root)
    , m_name(QCoreApplication::translate("Device", "[unknown]"))
    , m_structure(detectStructure(root))
{
    m_info = m_structure->deviceInfo();
    m_fullPass = !m_info.slow;
    qCDebug(Devices::lcMonitor) << "Created Device:" << m_root.absolutePath();
}

Device::~Device() = default;

StructurePtr Device::structure() const
{
    std::lock_guard<std::mutex> locker(m_structureLock);
    return m_structure;
}

// The lock covers only the pointer swap; deviceInfo() may read from the card and would hold up
// other threads. The full-pass setting is left as it was.
void Device::setStructure(const StructurePtr& structure)
{
    {
        std::lock_guard<std::mutex> locker(m_structureLock);
        m_structure = structure;
    }
    m_info = structure->deviceInfo();
}

QList<StructureAssetPtr> Device::assets() const
{
    return structure()->assets();
}

Media::FileMetadata Device::clipMetaData(const QString& path) const
{
    return structure()->clipMetaData(path);
}

QString Device::clipTitle(const QString& path) const
{
    return structure()->clipTitle(path);
}

QString Device::clipNotice(const QString& path) const
{
    return structure()->clipNotice(path);
}

QString Device::proxyFile(const QString& path) const
{
    return structure()->proxyFile(path);
}

QString Device::metaDataFile(const QString& path) const
{
    return structure()->metaDataFile(path);
}

QPair<bool, int> Device::formatCode() const
{
    return structure()->formatCode();
}

// A null result or the same pointer means nothing was combined.
bool Device::combineWith(Device* other)
{
    const StructurePtr current = structure();
    const StructurePtr combined = current->combineWith(other->structure());
    if (!combined || combined.data() == current.data())
        return false;
    setStructure(combined);
    return true;
}

bool Device::separateFrom(Device* other)
{
    const StructurePtr current = structure();
    // When nothing is left after the removal, the device falls back to its first leaf, or keeps
    // its structure if it has none.
    StructurePtr remaining = current->without(other->structure());
    if (!remaining) {
        const QList<StructurePtr> leaves = current->leaves();
        remaining = leaves.isEmpty() ? current : leaves.constFirst();
    }
    if (remaining.data() == current.data())
        return false;
    setStructure(remaining);
    return true;
}

bool Device::isValid() const
{
    const StructurePtr current = structure();
    return current && current->validate();
}
