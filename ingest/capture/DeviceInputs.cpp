/*
 * Keeps an ordered list of device inputs in memory and mirrors it to the settings as one list
 * value. Setting the list replaces it and writes it at once, while restoring reads it back without
 * writing.
 */
#include "ingest/capture/DeviceInputs.h"

#include "core/settings/Settings.h"
#include "ingest/IngestLogging.h"

#include <QtCore/QVariantList>

namespace Ingest {

namespace {

Key deviceInputsKey(Key group)
{
    return Key::join(group, registerSettingsKey("device-inputs"));
}

} // namespace

bool DeviceInputs::hasDeviceInput(const DeviceControl::DeviceInput& input) const
{
    for (const DeviceControl::DeviceInput& listed : m_inputs)
        if (listed.id == input.id && listed.name == input.name)
            return true;
    return false;
}

void DeviceInputs::setDeviceInputs(const QList<DeviceControl::DeviceInput>& inputs)
{
    for (const DeviceControl::DeviceInput& input : inputs)
        qCDebug(lcConfig) << "DeviceInputs::setDeviceInputs" << input.name;
    m_inputs = inputs;
    storeDeviceInputs();
}

void DeviceInputs::storeDeviceInputs() const
{
    for (const DeviceControl::DeviceInput& input : m_inputs)
        qCDebug(lcConfig) << "DeviceInputs::storeDeviceInputs" << input.id << input.name;
    if (!m_settingsGroup.isValid())
        return;
    QVariantList list;
    // Each entry is wrapped on its own, which lets restoreDeviceInputs test them one by one.
    for (const DeviceControl::DeviceInput& input : m_inputs)
        list.append(QVariant::fromValue(input));
    Settings::instance()->setValue(deviceInputsKey(m_settingsGroup), list);
}

void DeviceInputs::restoreDeviceInputs()
{
    if (!m_settingsGroup.isValid())
        return;
    QList<DeviceControl::DeviceInput> restored;
    for (const QVariant& value : Settings::instance()->value(deviceInputsKey(m_settingsGroup)).toList()) {
        // An entry that does not convert is skipped: of three stored with an unreadable second,
        // two come back, the third at index 1.
        if (!value.canConvert<DeviceControl::DeviceInput>())
            continue;
        restored.append(value.value<DeviceControl::DeviceInput>());
        qCDebug(lcConfig) << "DeviceInputs::restoreDeviceInputs" << restored.last().name;
    }
    // A value that is no list reads as an empty one, so the inputs are then emptied; with an
    // invalid group they stay untouched.
    m_inputs = restored;
}

} // namespace Ingest
