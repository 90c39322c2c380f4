/*
 * Joins a media player and a timeline slider in one window, keeping the two in step. Times
 * reported by the preview move the slider and the label, while changes made on the slider stop
 * playback and seek the preview. An item is shown by loading it into the preview first, then
 * passing the resulting interface to the timeline, then giving the timeline the item itself.
 */
#include "testing/timeline/TimelineWindow.h"

#include "playback/MediaPlayerWidget.h"
#include "playback/Preview.h"
#include "playback/PreviewInterface.h"
#include "records/clip/ClipMetaData.h"
#include "widgets/timeline/Timeline.h"
#include "widgets/timeline/TimelineSlider.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace Testing {

TimelineWindow::TimelineWindow(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_player = new MediaPlayerWidget(this);
    column->addWidget(m_player, 1);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("description"));
    column->addWidget(m_description);
    // The view takes no room of its own (Ignored both ways): the frame around it has the height.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("timelineFrame"));
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    frame->setFixedHeight(55);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_scene = new QGraphicsScene(this);
    m_scene->setBackgroundBrush(Qt::black);
    m_view = new QGraphicsView(m_scene, frame);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view centres a scene smaller than itself by default; this pins the scene to the top left
    // corner instead.
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy ignored(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ignored.setHorizontalStretch(1);
    ignored.setVerticalStretch(1);
    m_view->setSizePolicy(ignored);
    row->addWidget(m_view);
    column->addWidget(frame);
    m_slider = new TimelineSlider(m_scene);
    m_scene->addItem(m_slider);
    m_timeline = new Timeline(m_slider, this);
    m_preview = new Preview(m_player, this);

    connect(m_preview, &Preview::currentTimeChanged, this, &TimelineWindow::onCurrentTimeChanged);
    connect(m_slider, &AbstractTimelineInterface::currentChanged, this, &TimelineWindow::onSliderCurrentChanged);
    connect(m_slider, &AbstractTimelineInterface::userInteractionInProgress, this,
            &TimelineWindow::onSliderInteraction);
}

// The timeline was built on the slider and goes before it. The slider goes last, so a time
// reported during clearPreview() still finds it, and deleting it here also removes it from the
// scene, which would otherwise delete it later.
TimelineWindow::~TimelineWindow()
{
    // The controller writes a pending trim to its item before the item goes.
    delete m_timeline;
    m_timeline = nullptr;
    m_preview->clearPreview();
    delete m_slider;
}

void TimelineWindow::showClip(const Quarn::ClipPtr& clip)
{
    // Has to come before attachPreview(), which reads the preview's current interface. A null clip
    // is passed on as well, with an empty title.
    m_preview->setPlaybackClip(clip);
    attachPreview(clip ? clip->metaData().clipName() : QString());
    m_timeline->setClip(clip);
}

void TimelineWindow::showSequence(const Quarn::SequencePtr& sequence)
{
    m_preview->setPlaybackSequence(sequence);
    attachPreview(sequence ? sequence->displayName() : QString());
    m_timeline->setSequence(sequence, Quarn::SequenceEntry());
}

// Clearing m_wasPlaying keeps an interaction begun on the previous item from starting playback of
// the new one.
void TimelineWindow::attachPreview(const QString& title)
{
    m_title = title;
    m_wasPlaying = false;
    m_timeline->setPreviewInterface(m_preview->currentInterface());
    m_description->setText(title);
}

PreviewInterface* TimelineWindow::currentInterface() const
{
    return m_preview->currentInterface();
}

Preview* TimelineWindow::preview() const
{
    return m_preview;
}

Timeline* TimelineWindow::timeline() const
{
    return m_timeline;
}

TimelineSlider* TimelineWindow::slider() const
{
    return m_slider;
}

QGraphicsView* TimelineWindow::timelineView() const
{
    return m_view;
}

void TimelineWindow::onCurrentTimeChanged(const Media::Timecode& time)
{
    // A hidden slider is not moved, but the label still follows the time.
    if (m_slider->isVisible())
        m_slider->setCurrentTimecode(time);
    m_description->setText(m_title + QStringLiteral("  ") + time.toString());
}

void TimelineWindow::onSliderCurrentChanged(const Media::Timecode& time)
{
    PreviewInterface* current = currentInterface();
    if (!current)
        return;
    current->stop();
    current->seek(time);
    // Choosing a new position cancels the resume in onSliderInteraction(): if playback was stopped
    // at the start of a drag and the drag changes the time, it stays stopped at the end.
    m_wasPlaying = false;
}

void TimelineWindow::onSliderInteraction(bool busy)
{
    PreviewInterface* current = currentInterface();
    if (!current)
        return;
    // Playback pauses while the user is busy with the slider and resumes afterwards only if it was
    // running and no new position was chosen.
    if (busy) {
        m_wasPlaying = current->isPlaying();
        if (m_wasPlaying)
            current->stop();
    } else if (m_wasPlaying) {
        current->play();
    }
}

} // namespace Testing

#include "moc_TimelineWindow.cpp"
