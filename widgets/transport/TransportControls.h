#pragma once

#include <QtWidgets/QFrame>

#include <memory>

class PreviewInterface;

// The row of transport buttons under the player: go to start, rewind, frame back, stop, play, frame
// forward, fast forward, go to end and record. Clicks become calls on the bound preview; the
// preview's state decides which buttons are enabled and lit, whether the shuttle (jog) may be used
// and whether seeking is possible (seekEnabled). The slots press their buttons visibly, for the
// keyboard shortcuts.
class TransportControls : public QFrame
{
    Q_OBJECT

public:
    explicit TransportControls(QWidget* parent = nullptr);
    ~TransportControls() override;

    // Not owned; null shows nothing. The record button shows for live previews only.
    void setPreviewInterface(PreviewInterface* preview);
    PreviewInterface* previewInterface() const;
    // The panel's jog slider (a widget with the signal shuttleChanged(double) and the property
    // "scale"); not owned.
    void setShuttleWidget(QWidget* shuttle);

signals:
    void toStartClicked();
    void rewindClicked();
    void frameBackClicked();
    void playClicked();
    void stopClicked();
    void frameForwardClicked();
    void forwardClicked();
    void toEndClicked();
    void recordClicked();
    void seekEnabled(bool enable);

public slots:
    void toStart();
    void rewind();
    // Steps n frames through one click of the frame button; the next click steps one again.
    void framesBack(int n);
    void play();
    void stop();
    void framesForward(int n);
    void forward();
    void toEnd();
    void record();

private:
    class TransportControlsPrivate;
    std::unique_ptr<TransportControlsPrivate> d;
};
