#pragma once

#include <QtCore/QSize>
#include <QtGui/QPixmap>
#include <QtWidgets/QPushButton>

#include <memory>

// A push button drawn entirely from pixmaps: one per visual state, an optional background behind
// them and an optional strip of animation frames that plays while the owner marks the button
// active. The button fixes its size to its pixmaps times its scale; pressing, checking and clicking
// are QPushButton's own. A null pixmap counts as not set.
class ImageButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QPixmap pressedImage READ pressedImage WRITE setPressedImage)
    Q_PROPERTY(QPixmap image READ image WRITE setImage)
    Q_PROPERTY(QPixmap backgroundImage READ backgroundImage WRITE setBackgroundImage)
    Q_PROPERTY(QPixmap pressedBackgroundImage READ pressedBackgroundImage WRITE setPressedBackgroundImage)
    Q_PROPERTY(QPixmap hoverImage READ hoverImage WRITE setHoverImage)
    Q_PROPERTY(QPixmap pressedHoverImage READ pressedHoverImage WRITE setPressedHoverImage)
    Q_PROPERTY(QPixmap animateImage READ animateImage WRITE setAnimateImage)
    Q_PROPERTY(QPixmap animateHoverImage READ animateHoverImage WRITE setAnimateHoverImage)
    Q_PROPERTY(QPixmap overlayImage READ overlayImage WRITE setOverlayImage)
    Q_PROPERTY(QPixmap disabledImage READ disabledImage WRITE setDisabledImage)
    Q_PROPERTY(double scale READ scale WRITE setScale)

public:
    explicit ImageButton(QWidget* parent = nullptr);
    ~ImageButton() override;

    QPixmap pressedImage() const;
    QPixmap image() const;
    QPixmap backgroundImage() const;
    QPixmap pressedBackgroundImage() const;
    QPixmap hoverImage() const;
    QPixmap pressedHoverImage() const;
    QPixmap animateImage() const;
    QPixmap animateHoverImage() const;
    // Stored and returned only: painting does not use it.
    QPixmap overlayImage() const;
    QPixmap disabledImage() const;
    double scale() const;

    // The four setters below fix the button's size again.
    void setPressedImage(const QPixmap& pixmap);
    void setImage(const QPixmap& pixmap);
    void setBackgroundImage(const QPixmap& pixmap);
    void setPressedBackgroundImage(const QPixmap& pixmap);
    // Mouse tracking is on exactly while a hover pixmap is set.
    void setHoverImage(const QPixmap& pixmap);
    void setPressedHoverImage(const QPixmap& pixmap);
    // A horizontal strip of frames as wide as `image` each; one pass through it lasts about a second.
    // Setting a strip starts again at its first frame.
    void setAnimateImage(const QPixmap& pixmap);
    // The strip shown while the button is active and hovered.
    void setAnimateHoverImage(const QPixmap& pixmap);
    void setOverlayImage(const QPixmap& pixmap);
    void setDisabledImage(const QPixmap& pixmap);
    // Scales the pixmaps and the fixed size; an equal value does nothing.
    void setScale(double scale);

    // Marked by the owner while what the button stands for is going on: the pressed pixmap shows and
    // the animation advances. Frames only advance while active; inactive, the index stays where it is.
    void setActive(bool active);
    bool isActive() const;
    // The frame of the animation strip shown while active.
    int frameIndex() const;
    int frameCount() const;
    // Milliseconds between animation frames; 0 when the animation timer is stopped.
    int frameIntervalMs() const;

    // The fixed size; invalid until a pixmap that sizes the button is set.
    QSize sizeHint() const override;

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class ImageButtonPrivate;
    std::unique_ptr<ImageButtonPrivate> d;
};
