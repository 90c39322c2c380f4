#pragma once

#include <QtGui/QPixmap>
#include <QtWidgets/QSlider>

// The vertical volume slider of the sound channel strip: 0 to 100 in steps of 10, full at the
// start, drawn as a tick scale with a knob.
class LevelSlider : public QSlider
{
    Q_OBJECT

public:
    explicit LevelSlider(QWidget* parent = nullptr);

    // The tick scale's size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_ticks;
    QPixmap m_knob;
};
