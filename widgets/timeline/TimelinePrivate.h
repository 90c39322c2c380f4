/*
 * Keeps the timeline controller's state in one QObject, together with the slots that listen to the
 * slider, the lists and the item on show. A clip, a sequence with its entry, and a restore job
 * with its entry id have fields side by side, and mode() tells which kind of item counts. The
 * slots fall into three groups: selections and changes in the log and marker lists, edits made on
 * the slider, and changes of the item itself.
 */
#pragma once

#include "assets/asset/Field.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "logentries/list/LogListEntry.h"
#include "logentries/markers/MarkerListEntry.h"
#include "media/time/TimecodePeriod.h"
#include "playback/PreviewInterface.h"
#include "widgets/timeline/AbstractRestoreJobInterface.h"
#include "widgets/timeline/Timeline.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QColor>

class QUndoCommand;

// The controller's state and the slots it listens with.
class Timeline::TimelinePrivate : public QObject
{
    Q_OBJECT

public:
    // Scoped, so that Clip, Entry and Sequence stay clear of the types with similar names; None is
    // the state with no item.
    enum class Mode {
        None,
        Clip,
        Entry,
        Sequence,
        Restore,
    };

    explicit TimelinePrivate(Timeline* owner, AbstractTimelineInterface* timeline);

    Timeline* q;
    // A raw pointer, like trimTarget and commands: none of them turns null by itself, so the
    // objects must outlive their use here or be replaced first.
    AbstractTimelineInterface* timeline;
    bool readOnly = false;
    // A QPointer turns null when its QObject is destroyed, so the preview, the two lists and the
    // restore job may go before the controller does. Test them before use.
    QPointer<PreviewInterface> preview;
    QPointer<Logging::LogList> logList;
    QPointer<Markers::MarkerList> markerList;
    AbstractTrimInterface* trimTarget = nullptr;
    TimelineEditCommands* commands = nullptr;
    Media::TimecodePeriod period;
    Quarn::ClipPtr clip;
    Quarn::SequencePtr sequence;
    Quarn::SequenceEntry entry;
    QPointer<AbstractRestoreJobInterface> restoreJob;
    int restoreEntry = -1;
    // The log entry whose in and out the player's display shows; -1 for none.
    int shownLogId = -1;
    // Held by value: it is destroyed with this object, so no timeout can arrive afterwards.
    QTimer writeTimer;

    // No field stores a Mode, so the answer has to be worked out from the other state at the call;
    // a result kept across a change of item goes stale.
    Mode mode() const;
    bool sequenceValid() const;
    int sequenceKind() const;
    Media::Timecode currentTime() const;
    QImage thumbnailNow() const;
    void push(QUndoCommand* command);

    void setPeriod(const Media::TimecodePeriod& period);
    void refreshLock();
    // Sends a dragged clip trim still waiting for its write to its own clip.
    void flushPendingClipWrite();
    void resetItem();
    void refreshEntries(bool update);
    void refreshRanges();
    void hideAll();
    void resetTrims();
    void dragTrim(const Media::Timecode& time, bool in);
    // Sets the trim in or out point from the panel or the transport and writes it to the item.
    void setTrimPoint(const Media::Timecode& time, bool in);
    void writeTrim(const Media::Timecode& time, bool in);

    Logging::LogListEntry selectedLogEntry() const;
    void showLogEntry(const Logging::LogListEntry& entry);

public slots:
    void onLogEntriesSelected(const Logging::LogListEntryList& entries);
    void onMarkersSelected(const Markers::MarkerListEntryList& markers);
    void onLogChanged(int id);
    void onMarkerChanged(int id);
    void onLogAdded(int id);
    void onMarkerAdded(int id);
    void onLogRemoved(int id);
    void onMarkerRemoved(int id);
    void onSequenceReadOnlyChanged(bool readOnly);
    void onSequenceValidChanged(bool valid);
    void onSequenceSelectionChanged(const QList<int>& ids);
    void onTimelineSetInTime(const Media::Timecode& time, int id);
    void onTimelineSetOutTime(const Media::Timecode& time, int id);
    void onTimelineSetMarkerTime(const Media::Timecode& time, int id);
    void onTimelineSetMarkerColor(const QColor& color, int id);
    void onTimelineSetMarkerComment(const QString& comment, int id);
    void onTimelineDeletedMarker(int id);
    void onTimelineSelectedMarker(int id);
    void onTimelineSelectedLog(int id);
    void onTimelineSetTrimInTime(const Media::Timecode& in);
    void onTimelineSetTrimOutTime(const Media::Timecode& out);
    void onTimelineSetBreak(int deltaHead, int deltaTail, int id, bool showFrame);
    void onTimeout();
    void onEntriesChanged();
    void onEntryChanged(const Quarn::SequenceEntry& entry);
    void onRestoreEntryChanged(int entryId);
    void onEntryAdded(const Quarn::SequenceEntry& entry, int position);
    void onEntryRemoved(const Quarn::SequenceEntry& entry, int position);
    void onEntryMoved(const Quarn::SequenceEntry& entry, int from, int to);
    void onDurationChanged();
    void onClipChanged(Quarn::Field field);
    void onTemplateChanged();
};
