#pragma once

#include "archive/restore/VaulkJob.h"
#include "archive/restore/VaulkJobEntry.h"
#include "assets/asset/AssetPtr.h"
#include "assets/asset/Field.h"
#include "assets/sequence/SequenceEntry.h"
#include "browser/shell/DozorodParts.h"
#include "media/time/Timecode.h"

#include <QtCore/QObject>

#include <memory>

namespace Ingest {
class FileConfiguration;
} // namespace Ingest

// What the main window's player panel plays (a clip, a file, an image, stored sequences or captures, a
// restore job's entry, a device file) and the roads that put it there: the player, the tray, the
// log-entry and marker panels and the timeline each get their part of it. Which road a user's choice
// takes is the routing's and the modes' matter. A QObject child of the window's private part. GUI
// thread only.
class DozorodPlayback : public QObject
{
    Q_OBJECT

public:
    DozorodPlayback(const DozorodParts& parts, QObject* parent);
    ~DozorodPlayback() override;

    // What is shown; null when nothing of the kind is.
    Quarn::ClipPtr clip() const;
    Quarn::SequencePtr sequence() const;
    Quarn::SequenceEntry sequenceEntry() const;
    Vaulk::VaulkJobPtr vaulkJob() const;

    // The clip in the player, at the time once it opens (its first frame when the time is not valid).
    void setPreviewClip(Quarn::ClipPtr clip, const Media::Timecode& at = Media::Timecode());
    void setPreviewFile(Quarn::FilePtr file);
    void setPreviewImage(Quarn::ImagePtr image);
    void setPlaybackSequence(Quarn::SequencePtr sequence);
    // One sequence plays as setPlaybackSequence; several open together, the first playing, the log-entry
    // panel listing the entries of all.
    void setPlaybackSequences(Quarn::SequencePtrList list);
    void setPlaybackSequenceEntry(Quarn::SequencePtr sequence, Quarn::SequenceEntry entry);
    void setPlaybackVaulkJobEntry(Vaulk::VaulkJobPtr job, Vaulk::VaulkJobEntry entry);
    void setVaulkJob(Vaulk::VaulkJobPtr job);
    // Device mode: the file or sequence goes to the file channel's configuration and the player.
    void setDeviceFile(Quarn::ClipPtr clip);
    void setDeviceSequence(Quarn::SequencePtr sequence);
    // The clip is forgotten without being taken from the player: the next preview clip loads even when it
    // is the same.
    void forgetClip();
    // Of the open sequences, the one whose capture is the id plays (the last such); false when none is.
    bool showOpenCapture(int captureId);
    // Shows the time within what is playing: a clip of the current clip's recording that holds it becomes
    // the preview clip, or the current capture or stored sequence holds it; false when neither does.
    bool showTimeInRecording(const Media::Timecode& time);
    // Forgets what is shown and stops following it.
    void disconnectFromCurrent();

signals:
    // The shown clip's media changed while it stayed valid.
    void clipMediaChanged();
    // The shown sequence is no longer valid.
    void sequenceInvalidated();

private slots:
    void onClipChanged(Quarn::Field field);
    void onSequenceValidChanged(bool valid);

private:
    void clearAllPreview();
    void setFileConfiguration(Ingest::FileConfiguration* fc);

    class DozorodPlaybackPrivate;
    std::unique_ptr<DozorodPlaybackPrivate> d;
};
