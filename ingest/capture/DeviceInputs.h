#pragma once

#include "core/settings/SettingsKey.h"
#include "services/devicecontrol/DeviceInput.h"

#include <QtCore/QList>

namespace Ingest {

// The router inputs of a capture channel: entry i feeds the channel's source i. Kept under the
// channel's settings group ("device-inputs"); nothing is stored while the group is invalid.
class DeviceInputs
{
public:
    void setSettingsGroup(Key group) { m_settingsGroup = group; }

    // An entry with the same id and name.
    bool hasDeviceInput(const DeviceControl::DeviceInput& input) const;
    // Takes the list as given and stores it.
    void setDeviceInputs(const QList<DeviceControl::DeviceInput>& inputs);
    void storeDeviceInputs() const;
    // The stored entries that read as device inputs, in order; not stored again.
    void restoreDeviceInputs();

    QList<DeviceControl::DeviceInput> deviceInputs() const { return m_inputs; }

private:
    Key m_settingsGroup;
    QList<DeviceControl::DeviceInput> m_inputs;
};

} // namespace Ingest
