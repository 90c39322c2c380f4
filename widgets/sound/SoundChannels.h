#pragma once

#include <QtWidgets/QWidget>

#include <memory>

// A strip for one pair of audio channels: for each a level meter, its number, a level slider and an
// on/off button. It works out the gain chosen for each channel (0 while switched off) and tells its
// host when that changes; the host sets the meters' levels.
class SoundChannels : public QWidget
{
    Q_OBJECT

public:
    explicit SoundChannels(QWidget* parent = nullptr);
    ~SoundChannels() override;

    // A negative number marks the strip as the mix: one centred "M".
    void setChannelNumbers(int first, int second);
    void setLevelSlidersVisible(bool visible);
    void setToggleButtonsVisible(bool visible);
    // Nothing when the sliders already are so; else each slider's enabled state and each button's
    // enabled and checked states follow.
    void setChannelsEnabled(bool first, bool second);
    void channelsEnabled(bool& first, bool& second) const;
    // For each enabled button; an unchecked channel's meter shows muted.
    void setChannelsChecked(bool first, bool second);
    void channelsChecked(bool& first, bool& second) const;
    // Disables both channels (unchecked) and puts both sliders back to full.
    void disableChannels();
    // Slider value / slider maximum for a checked channel, else 0.
    void levels(double& first, double& second) const;
    void setMeterLevels(double first, double second);

signals:
    void levelsChanged();

private:
    class SoundChannelsPrivate;
    std::unique_ptr<SoundChannelsPrivate> d;
};
