#pragma once

#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/sequence/Sequence.h"
#include "media/audio/AudioLevels.h"
#include "media/time/Timecode.h"
#include "records/mediaspace/MountPoint.h"

#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <functional>
#include <memory>

class AudioPreview;
class ControlInterface;
class FilePlayer;
class HttpFileStreamer;
class LocalFilePlayer;
class MediaPlayerWidget;
class PreviewInterface;
class QMessageBox;

namespace Ingest {
class CaptureConfiguration;
class Server;
} // namespace Ingest

// Decides what the player panel plays and from where: one source object per kind (file players,
// sequence player, audio preview, ingest sources), one of them attached to the panel's player widget
// at a time. For a clip it chooses between the proxy on the files server and the media on a mounted
// media space, falling back both ways, and says in a "File Playback" box why nothing plays.
class Preview : public QObject
{
    Q_OBJECT

public:
    // What plays now; the values are internal.
    enum class Kind {
        Nothing = 0,
        IngestChannel = 1,
        QuarnIngestSource = 2,
        TobrinIngestSource = 3,
        LocalFile = 4,
        ProxyStream = 5,
        AudioOnlyProxy = 6,
        Sequence = 7,
        StillImage = 8,
        PlainFile = 9
    };
    Q_ENUM(Kind)

    // Installs itself as event filter on the player widget, which it does not own.
    Preview(QObject* player, QObject* parent);
    ~Preview() override;

    // The source object that plays now, or the audio preview for an audio-only clip; null otherwise.
    PreviewInterface* currentInterface() const;
    Kind currentKind() const;
    // The clip last set through setPlaybackClip or setDeviceFile, until another kind forgets it.
    Quarn::ClipPtr currentClip() const;
    // The "File Playback" box shown last while it is open; null otherwise.
    // While a clip's proxy is being asked for off the window's thread; the choice of source ends after.
    bool isOpening() const;
    QMessageBox* messageBox() const;

    // Where the state of the Ctrl key comes from; by default the keyboard's.
    void setModifiersSource(std::function<Qt::KeyboardModifiers()> source);

public slots:
    void clearPreview();
    // One gain per channel, 1.0 unchanged.
    void setLevels(const Media::AudioLevels& levels);
    void setDeviceFile(Quarn::ClipPtr clip);
    void setPlaybackClip(Quarn::ClipPtr clip);
    // The clip, shown at the time once it opens (its first frame when the time is not valid).
    void setPlaybackClipAt(Quarn::ClipPtr clip, const Media::Timecode& at);
    void setPlaybackSequence(Quarn::SequencePtr sequence);
    void setQuarnIngestSource(Ingest::Server* server, QUuid source_id);
    void setTobrinIngestSource(PreviewDescription pd);
    void setIngestConfiguration(Ingest::CaptureConfiguration* configuration);
    void setPreviewImage(Quarn::ImagePtr image);
    void setPreviewFile(Quarn::FilePtr file);

signals:
    void currentTimeChanged(const Media::Timecode& time);
    void audioLevelsChanged(const Media::AudioLevels& levels);

private:
    class PreviewPrivate;
    PreviewPrivate* d; // a QObject child: the parent of every source object
};
