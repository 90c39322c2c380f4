#pragma once

#include <QtWidgets/QSlider>

#include <memory>

// The spring-loaded shuttle of the transport bar: pulled left or right of the centre, it asks for a
// speed that grows with the deflection along an ease-in curve (deflection k of the curve gives
// k x scale frames per tick, negative to the left); let go, or left with the focus, it glides back
// to the centre and asks for 0 at once. Only dragging moves the knob: steps, pages, keys, clicks on
// the groove and the wheel leave it where it is.
class JogSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE setScale)

public:
    // Horizontal, -100 to 100, centred.
    explicit JogSlider(QWidget* parent = nullptr);
    ~JogSlider() override;

    // Speed per step of the curve; 0 until set.
    double scale() const;
    void setScale(double scale);
    // Whether the knob is gliding back to the centre.
    bool isSpringingBack() const;

signals:
    // The speed, while the user holds the knob and it changes; 0 on release.
    void shuttleChanged(double speed);
    // On release, after shuttleChanged(0).
    void shuttleComplete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class JogSliderImpl;
    std::unique_ptr<JogSliderImpl> d;
};
