#pragma once

#include "media/audio/AudioLevels.h"

#include <QtWidgets/QFrame>

#include <memory>

class SoundChannels;

// The audio strip beside the player's picture: twelve pairs of channel meters with on/off buttons
// for channels 1 to 24 and a mix pair "M" whose two buttons switch the even-indexed (left) and
// odd-indexed (right) channels as a whole. It shows as many pairs as the media has channels (four at
// least), remembers the channels the user switched off in "enabled-audio-channels" and tells the
// player which channels to play.
class SoundPanel : public QFrame
{
    Q_OBJECT

public:
    // Channel bits 0 to 23, then the left and right sides of the mix.
    static constexpr int channelBits = 26;
    static constexpr int pairCount = 12;

    explicit SoundPanel(QWidget* parent = nullptr);
    ~SoundPanel() override;

    // Shows measured levels: one entry per channel of the media.
    void setLevels(const Media::AudioLevels& levels);
    // The play mask: 24 entries, 1.0 for a channel switched on with its side of the mix, else 0.0.
    Media::AudioLevels levels() const;
    // Four pairs shown, every side unavailable and switched off.
    void reset();

    // Pair k (0 to 11) shows channels 2k+1 and 2k+2; pairCount gives the mix.
    SoundChannels* pair(int k) const;
    int visiblePairCount() const;

signals:
    // The user's channel choice changed; carries levels().
    void levelsChanged(const Media::AudioLevels& levels);

private:
    class SoundPanelPrivate;
    SoundPanelPrivate* d; // a QObject child
};
