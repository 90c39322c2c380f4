#pragma once

#include <QtWidgets/QSlider>

#include <memory>

// The asset browser's thumbnail-size slider: a plain horizontal QSlider drawn as a thin dark groove
// with five tick pairs and a pixmap thumb.
class ThumbnailSlider : public QSlider
{
    Q_OBJECT

public:
    explicit ThumbnailSlider(QWidget* parent = nullptr);
    ~ThumbnailSlider() override;

    // Where the thumb is drawn for the current value: left at 0 for the minimum (and for an empty
    // range), right edge at the widget's right edge for the maximum.
    QRect thumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class ThumbnailSliderImpl;
    std::unique_ptr<ThumbnailSliderImpl> d;
};
