#pragma once

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "media/time/Timecode.h"

#include <QtWidgets/QWidget>

class MediaPlayerWidget;
class Preview;
class PreviewInterface;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class Timeline;
class TimelineSlider;

namespace Testing {

// The picture and the timeline strip as the player panel holds them: a player widget with its preview
// switch above a 55 pixel high frame that holds the slider's view, and the timeline controller between
// the slider, the preview and the item shown. The slider follows the preview's current time; a click or
// drag on it seeks, and playback stopped for a drag plays on after it.
class TimelineWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TimelineWindow(QWidget* parent = nullptr);
    ~TimelineWindow() override;

    // Plays the clip (or the whole sequence) and shows it on the timeline.
    void showClip(const Quarn::ClipPtr& clip);
    void showSequence(const Quarn::SequencePtr& sequence);

    // What plays now; null when nothing does.
    PreviewInterface* currentInterface() const;
    Preview* preview() const;
    Timeline* timeline() const;
    TimelineSlider* slider() const;
    QGraphicsView* timelineView() const;

private:
    void onCurrentTimeChanged(const Media::Timecode& time);
    void onSliderCurrentChanged(const Media::Timecode& time);
    void onSliderInteraction(bool busy);
    void attachPreview(const QString& title);

    MediaPlayerWidget* m_player = nullptr;
    Preview* m_preview = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    TimelineSlider* m_slider = nullptr;
    Timeline* m_timeline = nullptr;
    QLabel* m_description = nullptr;
    QString m_title;
    bool m_wasPlaying = false;
};

} // namespace Testing
