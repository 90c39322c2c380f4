#pragma once

#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/capture/DeviceInputs.h"
#include "ingest/capture/Input.h"
#include "ingest/config/ConfigurationPrivate.h"

namespace Ingest {

class CaptureConfigurationPrivate : public ConfigurationPrivate
{
    Q_OBJECT

public:
    CaptureConfigurationPrivate(CaptureConfiguration* q, int channelId);
    ~CaptureConfigurationPrivate() override;

    CaptureConfiguration* capture() const { return static_cast<CaptureConfiguration*>(configuration()); }

    QList<Source> availableSources();
    QList<DeviceControl::DeviceInput> enabledDevicesInputs();
    DeviceControl::DeviceInput getDeviceInputFromServer(int id);
    int routerInputId(int output);
    // Only those of the current inputs the router offers; an empty offer keeps them all.
    void keepEnabledDeviceInputs(const QList<DeviceControl::DeviceInput>& enabled);
    void syncDeviceInputs();
    // Cuts each output's audio and data channels back to what the current source has.
    void updateEnabledChannels();

    void restoreFromSettings() override;
    void setServer(Server* server) override;
    void shutdown() override;

    Input input;
    DeviceInputs deviceInputs;
    bool stopOnRelease = false;

public slots:
    void onManagedServerConnectionChanged(bool b) override;
    void onServerSourcesChanged(QUuid id);
    bool setCrosspoint(int index);
};

} // namespace Ingest
