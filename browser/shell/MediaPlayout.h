#pragma once

#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/sequence/Sequence.h"
#include "media/time/Timecode.h"

#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

class PreviewInterface;
class SoundPanel;
class Timeline;

namespace Ingest {
class CaptureConfiguration;
class Channels;
class FileConfiguration;
} // namespace Ingest

// The central widget of the main window: the picture with a description line under it, the sound
// panel and its two toggles, the timeline strip, the transport row (mode and settings buttons,
// transport controls, jog slider, aspect-ratio button) and, above the picture, the time display and the
// ingest channel bar. It hands what it is told to show to one preview controller, shows the controls
// that fit the kind and announces the preview's interface with previewInterfaceChanged.
//
// The actions "rizive/switch_to_preview_mode", "rizive/switch_to_device_mode",
// "rizive/switch_to_ingest_mode", "settings" and "playback/toggle_aspect_ratio" must be registered in
// the shortcut registry before the panel is built. GUI thread only.
class MediaPlayout : public QWidget
{
    Q_OBJECT

public:
    explicit MediaPlayout(QWidget* parent = nullptr);
    ~MediaPlayout() override;

    // Hidden by the main window at start and driven in its modes.
    Ingest::Channels* channels() const;
    // The preview's current interface; null when nothing is shown.
    PreviewInterface* previewInterface() const;
    SoundPanel* soundPanel() const;
    Timeline* timeline() const;
    // With the timeline strip hidden, the time display's in and out; else the timeline's trim points.
    Media::Timecode inPoint() const;
    Media::Timecode outPoint() const;

public slots:
    void clear();
    // Null arguments are valid: nothing of that kind is shown.
    void setPlaybackClip(Quarn::ClipPtr clip);
    // The clip, shown at the time once it opens.
    void setPlaybackClipAt(Quarn::ClipPtr clip, const Media::Timecode& at);
    void setPlaybackSequence(Quarn::SequencePtr sequence);
    void setIngestConfiguration(Ingest::CaptureConfiguration* configuration);
    void setFileIngestConfiguration(Ingest::FileConfiguration* configuration);
    void setPreviewImage(Quarn::ImagePtr image);
    void setPreviewFile(Quarn::FilePtr file);
    // The picture switches between its plain and its OpenGL display.
    void switchPlayer();

signals:
    // Forwarded from the picture.
    void fileDropped(const QString& path);
    void clipDropped(int clipDbId);
    void sequenceDropped(int sequenceDbId);
    void logEntryDropped(int clipId, int entryDbId);
    void markerDropped(int clipId, int markerDbId);
    void dragStarted(const QPointF& position);
    // At the end of every slot that changes what is shown; may be null.
    void previewInterfaceChanged(PreviewInterface* ci);

private:
    class MediaPlayoutPrivate;
    MediaPlayoutPrivate* d; // a QObject child: the parent of the preview and timeline controllers
};
