#pragma once

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "assets/sequence/SequenceEntry.h"
#include "logentries/list/LogListEntry.h"
#include "media/time/Timecode.h"

#include <QtCore/QObject>

#include <memory>

class AbstractRestoreJobInterface;
class AbstractTimelineInterface;
class AbstractTrimInterface;
class PreviewInterface;
class TimelineEditCommands;

namespace Logging {
class LogList;
}
namespace Markers {
class MarkerList;
}

// The controller behind the timeline slider: it shows the panel's item (a clip, a sequence, one of
// its entries or a restore entry) with its period, trims, entries and online and archived ranges,
// writes trims dragged or set on it back to the item, and keeps the slider's marks on the log and
// marker lists, turning edits of marks into undoable commands.
class Timeline : public QObject
{
    Q_OBJECT

public:
    class TimelinePrivate;

    explicit Timeline(AbstractTimelineInterface* timeline, QObject* parent = nullptr);
    ~Timeline() override;

    void setPreviewInterface(PreviewInterface* preview);
    void setTrimInterface(AbstractTrimInterface* target);
    void setReadOnly(bool readOnly);
    // The factory of the log and marker edit commands (not owned); without one no edit is pushed.
    void setEditCommands(TimelineEditCommands* commands);

    void setClip(const Quarn::ClipPtr& clip);
    void setSequence(const Quarn::SequencePtr& sequence, const Quarn::SequenceEntry& entry = Quarn::SequenceEntry());
    void setRestoreJobEntry(AbstractRestoreJobInterface* job, int entryId);
    void clear();

    void setLogList(Logging::LogList* list);
    void setMarkerList(Markers::MarkerList* list);
    // Lists the log entries and markers on the slider again, as a change of template does.
    void reloadMarks();

signals:
    void inChanged(Media::Timecode timecode);
    void outChanged(Media::Timecode timecode);
    void trimInChanged(Media::Timecode timecode);
    void trimOutChanged(Media::Timecode timecode);
    void currentChanged(Media::Timecode timecode);
    // A poster frame or trim asked of a sequence its lock keeps read-only: nothing changed, and the
    // window says why.
    void sequenceEditRefused(Quarn::SequencePtr sequence);

public slots:
    void setInPoint(const Media::Timecode& timecode);
    void setOutPoint(const Media::Timecode& timecode);
    void createInPoint();
    void setInPoint();
    void setOutPoint();
    void clearInPoint();
    void clearOutPoint();
    void clearInOutPoints();
    // Sets the item's thumbnail to the preview's picture; nothing without a picture.
    void setPosterFrame();
    void setTrimInPoint();
    void setTrimInPoint(const Media::Timecode& timecode);
    void setTrimOutPoint();
    void setTrimOutPoint(const Media::Timecode& timecode);
    void clearTrimInPoint();
    void clearTrimOutPoint();
    Media::Timecode trimInPoint() const;
    Media::Timecode trimOutPoint() const;
    void addMarker();
    void addMarker(const Logging::LogListEntry& entry);
    void clearMarker();
    void goToNextMarker();
    void goToPreviousMarker();

private:
    std::unique_ptr<TimelinePrivate> d;
};
