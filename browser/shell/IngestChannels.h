#pragma once

#include <QtWidgets/QWidget>

namespace Channel {
class Configuration;
}

namespace Ingest {

// The ingest channel bar above the player's picture, as the player panel and the main window drive
// it. The channel bar of the ingest subsystem takes this place; until then the bar is empty, agrees to
// every mode switch and has no configuration.
class Channels : public QWidget
{
    Q_OBJECT

public:
    explicit Channels(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~Channels() override;

    // Code 0 preview, 1 device, 2 SDI ingest; false when the bar's channels stay in use.
    bool switchMode(int code);
    void shutdown();
    void selectChannel(int channel);
    // May be null.
    Channel::Configuration* currentConfiguration() const;

signals:
    void currentConfigurationChanged(Channel::Configuration* configuration);
};

} // namespace Ingest
