#pragma once

#include "playback/Player.h"
#include "playback/display/GLDisplay.h"

#include <QtWidgets/QWidget>

#include <memory>

class QWindow;

// The OpenGL display as a native window of its own inside the widget (QWidget::createWindowContainer):
// it draws and swaps straight to the screen, so a picture costs no compose of the window's backing
// store. It draws as GLPlayer does. The window takes no key focus; the mouse, wheel and drag-and-drop
// events it receives reach this widget and its parents at the same place as over a plain widget
// (a right press also asks for a context menu), so a player widget handles them as before.
// Nothing can be drawn over the picture: a native window stacks above its non-native siblings.
class GLWindowPlayer : public QWidget, public Player, public GLDisplay
{
    Q_OBJECT
    Q_INTERFACES(Player)

public:
    explicit GLWindowPlayer(QWidget* parent);
    ~GLWindowPlayer() override;

    void setFrame(const Media::Picture& picture) override;
    void setAspectRatio(const Media::AspectRatio& ratio) override;
    QImage grabImage() override;
    void setScaleToFit(bool on) override;
    QPointF relativePosition(const QPoint& point) override;
    void setBorderColor(const QColor& colour) override;

    // The display's area of the screen, read from the window system.
    QImage shownImage() override;

    // The window the pictures are drawn in (for tests that deliver events to it).
    QWindow* pictureWindow() const;

protected:
    GLPictureRenderer& pictureRenderer() const override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class GLWindowPlayerPrivate;
    std::unique_ptr<GLWindowPlayerPrivate> d;
};
