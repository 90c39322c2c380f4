#pragma once

#include <QtCore/QObject>

#include <memory>

class PreviewInterface;
class QWidget;

// Binds the named playback commands of the shortcut registry to whatever the player panel shows:
// each trigger becomes a call on the current preview interface, and nothing while there is none.
class PlayerActionHandler : public QObject
{
    Q_OBJECT

public:
    PlayerActionHandler();
    ~PlayerActionHandler() override;

    // Looks every playback action up and, with a widget, adds it there (its keys then work in the
    // widget's window) and connects it. Meant to be called once.
    void setWidget(QWidget* widget);
    PreviewInterface* interface() const;

public slots:
    virtual void stop();
    virtual void togglePlayStop();
    virtual void rewind();
    virtual void forward();
    virtual void step_forward();
    virtual void step_rewind();
    virtual void step_forward_12();
    virtual void step_rewind_12();
    // 1, 2, 4, then 1 again; -1, -2, -4 backwards.
    virtual void jog_rewind();
    virtual void jog_forward();
    virtual void setInterface(PreviewInterface* interface);
    // Native, 16:9, 4:3, native: written to "playback/display-aspect-ratio", which the displays follow.
    virtual void toggle_aspect_ratio();
    virtual void start_record();
    virtual void stop_record();

private:
    class PlayerActionHandlerPrivate;
    PlayerActionHandlerPrivate* d; // a QObject child
};
