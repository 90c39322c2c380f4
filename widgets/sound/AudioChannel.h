#pragma once

#include <QtWidgets/QWidget>

#include <memory>

// The vertical level meter of one audio channel: the lit bar drawn over the unlit one up to the
// channel's level times its gain on a decibel scale from -40 dB (empty) to 0 dB (full). A muted
// channel shows its lit part darkened.
class AudioChannel : public QWidget
{
    Q_OBJECT

public:
    explicit AudioChannel(QWidget* parent = nullptr);
    ~AudioChannel() override;

    // Both held within 0 ... 1; a change repaints.
    void setLevel(double level);
    double level() const;
    void setGain(double gain);
    double gain() const;
    // Takes effect at the next repaint.
    void setMuted(bool muted);
    bool isMuted() const;
    // The lit share of the meter's height for a level and gain, 0 ... 1.
    static double litFraction(double level, double gain);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class AudioChannelPrivate;
    std::unique_ptr<AudioChannelPrivate> d;
};
