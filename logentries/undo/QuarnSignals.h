#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

// The hub on which edits of markers, log entries, the sequence selection and the current template
// are announced to everything that shows them. Marker and log ids are the panels' list ids, not
// server ids.
class QuarnSignals : public QObject
{
    Q_OBJECT

public:
    // The process-wide hub, made on first use and never freed.
    static QuarnSignals* instance();

    // Each emits the signal of the same name with its argument, for code outside the hub.
    void emitMarkerAdded(int id);
    void emitMarkerRemoved(int id);
    void emitMarkerUpdated(int id);
    void emitMarkerInProximity(int id);
    void emitLogAdded(int id);
    void emitLogRemoved(int id);
    void emitLogUpdated(int id);
    void emitSequenceSelectionChanged(const QList<int>& keys);
    void emitTemplateChanged(int templateId);

signals:
    // A marker of the shown sequence or clip appeared.
    void signalMarkerAdded(int id);
    // A marker disappeared.
    void signalMarkerRemoved(int id);
    // A marker's time, colour, comment or custom values changed.
    void signalMarkerUpdated(int id);
    // Playback came near a marker.
    void signalMarkerInProximity(int id);
    // A log entry appeared.
    void signalLogAdded(int id);
    // A log entry disappeared.
    void signalLogRemoved(int id);
    // A log entry changed.
    void signalLogUpdated(int id);
    // The keys of the selected entries of the shown sequence.
    void signalSequenceSelectionChanged(QList<int> keys);
    // The current custom-metadata template changed (0: none).
    void signalTemplateChanged(int templateId);

private:
    QuarnSignals();
};
