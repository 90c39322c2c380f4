#pragma once

#include "playback/Player.h"

#include <QtWidgets/QWidget>

#include <memory>

// The plain display: paints a QImage with QPainter, centred, keeping its shape, with a one-pixel
// border in the colour the widget sets. Pictures come from the clock thread, which only copies them;
// they are converted when first needed, mostly by the repaint they ask for, queued to the main thread.
class SimplePlayer : public QWidget, public Player
{
    Q_OBJECT
    Q_INTERFACES(Player)

public:
    explicit SimplePlayer(QWidget* parent);
    ~SimplePlayer() override;

    void setImage(const QImage& image) override;
    void setFrame(const Media::Picture& picture) override;
    void setAspectRatio(const Media::AspectRatio& ratio) override;
    QImage grabImage() override;
    void setScaleToFit(bool on) override;
    QPointF relativePosition(const QPoint& point) override;
    void setBorderColor(const QColor& colour) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestRepaint();
    // The picture as an image at its own size, converted first if the clock's last is still pending.
    QImage convertedImage();

    class SimplePlayerPrivate;
    std::unique_ptr<SimplePlayerPrivate> d;
};
