#pragma once

#include <QtWidgets/QWidget>

class ChannelButton;

namespace Channel {
class Configuration;
}

namespace Ingest {

// The strip of channel buttons in the main window. It makes the configurations of the channels the
// admin server allows (a capture and a file configuration each, on the first login seen while active,
// kept for the process), shows one button per allowed channel with its state, lets the user take
// and switch channels, asks before letting go of a recording channel, and follows the main window's
// mode: 0 preview (no channel), 1 file ingest, 2 live capture.
class Channels : public QWidget
{
    Q_OBJECT

public:
    explicit Channels(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~Channels() override;

    // The current channel's configuration for the mode; null without a current channel.
    Channel::Configuration* currentConfiguration();
    // False only when the user kept a recording channel while switching to mode 0.
    bool switchMode(int mode);
    // By the 1-based number of the channel's button.
    void switchToChannel(int number);
    // Shuts every configuration down; the last call the bar gets.
    void shutdown();

    // The current channel's id; -1 for none.
    int currentChannel() const;
    bool isActive() const;
    QList<ChannelButton*> buttons() const;
    // The tool tip of a button, made afresh as when Qt asks for it.
    QString toolTip(ChannelButton* button);

    class ChannelsPrivate;
    struct ChannelEntry;

signals:
    void currentConfigurationChanged(Channel::Configuration* configuration);

private:
    ChannelsPrivate* d;
};

} // namespace Ingest
