#pragma once

#include "assets/asset/AssetPtr.h"
#include "media/time/Timecode.h"
#include "records/log/BaseMarker.h"
#include "records/sequence/SequenceMarkerData.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>

namespace Markers {

// The markers of one sequence for the marker views. On a stored sequence each marker is attached to
// one entry (its database id and live key) at a time inside that entry's source, so it moves with
// its material when the timeline is edited; changed markers are written to the metadata service
// once a second. Markers of captures and log sequences are plain capture markers that have no
// service call: they are never written from here. Ids in the signals and operations are local ids.
// Main thread; every request blocks it until the service answers.
class SequenceMarkers : public QObject
{
    Q_OBJECT

public:
    class MarkersImpl;

    // One marker; owned by its SequenceMarkers.
    class Marker
    {
    public:
        // The in time of a sequence marker (its time in the sequence), the time of a capture marker.
        Media::Timecode time() const;
        QString comment() const;
        QColor color() const;
        QVariantMap customValues() const;
        // The stored marker's id, -1 while not stored.
        int databaseID() const;
        int id() const;
        void setCustomValue(const QString& key, const QVariant& value);

        bool isSequenceMarker() const { return m_sequenceMarker; }
        // The key of the live entry the marker is attached to, -1 when not attached.
        int entryKey() const { return m_entryKey; }
        // The record of a sequence marker (entry id, time in entry, marks).
        const Quarn::SequenceMarkerData& sequenceRecord() const { return m_sequence; }
        // Whether a field or custom value waits to be written.
        bool hasPendingChanges() const;

    private:
        friend class SequenceMarkers;
        friend class SequenceMarkers::MarkersImpl;

        Quarn::OldCaptureMarker m_capture;
        Quarn::SequenceMarkerData m_sequence;
        int m_entryKey = -1;
        int m_id = -1;
        bool m_sequenceMarker = false;
        // The unstored-marker warning of the write timer is given once.
        bool m_warnedUnstored = false;
        // The server refused to create it for good: it is not asked again.
        bool m_createRefused = false;
    };

    // Loads the markers at once and starts the write timer.
    explicit SequenceMarkers(const Quarn::SequencePtr& sequence, QObject* parent = nullptr);
    // Writes pending changes once more, then deletes every marker.
    ~SequenceMarkers() override;

    // Adds and stores a marker; its local id, or -1 when refused (a stored sequence's time that no
    // entry covers). An id of 0 or more is used as the local id (undo and redo give it back).
    int addMarker(const Media::Timecode& time, const QColor& colour, const QString& comment,
                  const QVariantMap& customValues, int id);
    // Deletes the marker at the service and from the list; nothing for an unknown id.
    void removeMarker(int id);
    // The markers in list order; they stay owned here.
    QList<Marker*> markers() const;
    // Null for an unknown id.
    Marker* marker(int id) const;
    // The clip under a marker; null when none or for an unknown id.
    Quarn::ClipPtr clipAt(int id) const;
    // Reconciles the list with the service (markerAdded, markerRemoved, markerChanged).
    void reload();
    // Each marker with that database id takes the service's copy.
    void updateMarkerFromDatabase(int dbId);
    // Drops each marker with that database id without asking the service.
    void removeDatabaseMarker(int dbId);
    Quarn::SequencePtr sequence() const;
    // Whether markers of this sequence are stored at the service (a valid stored sequence).
    bool isStored() const;

    // Each sets the value when it differs; the next write sends it.
    void setColor(int id, const QColor& colour);
    void setComment(int id, const QString& comment);
    // A sequence marker moves to the entry under the new time; the in time itself is not written.
    // False, the marker left where it was, for an unknown id or a time that no entry covers.
    bool setTime(int id, const Media::Timecode& time);

    // Writes the pending changes now (the timer's work).
    void writePending();

signals:
    // The markers were placed again after a timeline or entry change of the sequence.
    void timesChanged();
    // A marker lost its place in the sequence; it leaves the list right after.
    void markerInvalidated(int marker_id);
    void markerAdded(int marker_id);
    // The service no longer has the marker; it leaves the list right after.
    void markerRemoved(int marker_id);
    void markerChanged(int marker_id);

private:
    MarkersImpl* d;
};

} // namespace Markers
