#pragma once

#include "media/audio/AudioLevels.h"
#include "media/time/Timecode.h"
#include "playback/Player.h"
#include "playback/PreviewInterface.h"

#include <QtWidgets/QFrame>

#include <memory>

class ControlInterface;
class MediaPlayerThread;

// The picture area of the player panel: a Player that forwards to an OpenGL or a plain display made
// on demand, owns the frame clock, turns transport requests into clock commands, colours the
// picture's border by the recording state, takes drops of clips, log entries, markers and media
// files, and reports the start of a drag out of the picture. Main thread only, but setFrame, which
// the clock calls from its own thread.
class MediaPlayerWidget : public QFrame, public Player
{
    Q_OBJECT
    Q_INTERFACES(Player)

public:
    // Display kinds.
    enum DisplayKind { Plain = 0, OpenGl = 1, NoDisplay = 2 };

    explicit MediaPlayerWidget(QWidget* parent);
    ~MediaPlayerWidget() override;

    // Hands the control to the clock (which parks, swaps and resets the display) and follows its
    // state and duration. The widget does not own it.
    void setControlInterface(ControlInterface* control);
    double speed() const;
    // Plain gives way to OpenGL (when allowed) and OpenGL to plain.
    void toggleDisplay();

    void setImage(const QImage& image) override;
    void setFrame(const Media::Picture& picture) override;
    void reset() override;
    void setAspectRatio(const Media::AspectRatio& ratio) override;
    QImage grabImage() override;
    void setScaleToFit(bool on) override;
    void setBorderColor(const QColor& colour) override;

    MediaPlayerThread* clock() const;
    DisplayKind currentDisplayKind() const;
    // The display of the current kind; null before one exists.
    Player* currentDisplay() const;
    bool openGlAllowed() const;
    // On (the default), the OpenGL display is a native window of its own (GLWindowPlayer): no compose of
    // the window's backing store per picture, and nothing drawn over the picture. Off, a widget
    // (GLPlayer). A display of the other kind goes at once; the next picture makes the new one.
    void setOpenGlWindow(bool on);
    bool openGlWindow() const;

public slots:
    void setCurrentTimecode(const Media::Timecode& time);
    void setPlaybackSuspended(bool suspended);
    void setMuted(bool muted);
    void setLevels(const Media::AudioLevels& levels);
    void stopLoop();
    void startLoop();
    void setSpeed(double speed);

signals:
    void fileDropped(const QString& path);
    void clipDropped(int clip_db_id);
    void sequenceDropped(int sequence_db_id);
    void logEntryDropped(int clip_id, int entry_db_id);
    void markerDropped(int clip_id, int marker_db_id);
    void dragStarted(const QPointF& position);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    class MediaPlayerWidgetPrivate;
    std::unique_ptr<MediaPlayerWidgetPrivate> d;
};
