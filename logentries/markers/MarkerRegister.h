#pragma once

#include <QtCore/QObject>

namespace Markers {

// Where marker and log-entry changes are announced, for the marker table and the log list. local
// tells whether this client made the change; the message handler passes false.
class MarkerRegister : public QObject
{
    Q_OBJECT

public:
    // The one register of the run, made on first use.
    static MarkerRegister* instance();
    ~MarkerRegister() override;

signals:
    void sequenceMarkerAdded(int sequence_id, int sequence_marker_id, bool local);
    void sequenceMarkerUpdated(int sequence_marker_id, bool local);
    void sequenceMarkerDeleted(int sequence_marker_id, bool local);
    void clipMarkerAdded(int capture_id, bool local);
    void clipMarkerUpdated(int capture_marker_id, bool local);
    void clipMarkerDeleted(int capture_marker_id, bool local);
    void clipLogEntryAdded(int capture_id, int log_id);
    void clipLogEntryUpdated(int capture_id, int log_id);
    void clipLogEntryDeleted(int capture_id, int log_id);

private:
    MarkerRegister();
};

} // namespace Markers
