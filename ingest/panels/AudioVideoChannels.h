#pragma once

#include "ingest/channel/ChannelConfiguration.h"
#include "media/audio/AudioLevels.h"

#include <QtWidgets/QFrame>

#include <memory>

namespace Ingest {

class Configuration;

// The toggles with which the user picks, for one output of a channel, which audio channels (1 to 24)
// and whether the data channel are recorded. Shows what the channel's source carries (at least eight
// audio toggles), writes the choice to the configuration, follows its changes and obeys the current
// template's audio-channel filter. The configuration is not owned.
class AudioVideoChannels : public QFrame
{
    Q_OBJECT

public:
    explicit AudioVideoChannels(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AudioVideoChannels() override;

    void setConfiguration(Ingest::Configuration* configuration, int output);

signals:
    // One level per audio toggle: 1.0 checked, 0.0 not.
    void audioLevelsChanged(Media::AudioLevels levels);

private:
    class AudioVideoChannelsPrivate;
    AudioVideoChannelsPrivate* d; // a child QObject
};

} // namespace Ingest
