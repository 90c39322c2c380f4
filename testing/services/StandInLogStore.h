#pragma once

#include "testing/peers/PeerDatabase.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>

class SystemMessageHandler;

namespace Testing {

// The log entries of captures and the markers of stored sequences, kept as state on the stand-in
// metadata service and served as the server does: GET, POST, PUT and DELETE of "/log_entries" and
// "/sequence_markers". Lists answer in the body form the request accepts (JSON or a serialised QVariant).
// A create gets the next id of its table and a uuid and answers the id; an update stores the fields sent
// (a null value clears one); unknown ids answer 404 and malformed bodies 400. Every stored change is
// announced as "capture:logging:added|updated|deleted" or "sequence:marker:added|updated|deleted" when a
// poster is set. Both tables count their ids from 1, as two tables of a database do, so a log entry and a
// marker may share a number. A picture uploaded to "/thumbnail/<kind>/<id>" gets a name of its own, which the
// log entry or marker of that id then names, and is kept in the files folder; a body that is no picture gets
// 400. Any thread.
class StandInLogStore
{
public:
    // Installs the routes on the service, which must outlive this.
    explicit StandInLogStore(StandInMetadataService& service);
    ~StandInLogStore();
    StandInLogStore(const StandInLogStore&) = delete;
    StandInLogStore& operator=(const StandInLogStore&) = delete;

    // The dispatcher that posts the change messages on the broker; none (the default) posts nothing.
    void setPoster(SystemMessageHandler* poster);
    // Thumbnails uploaded from now on ("/thumbnail/<kind>/<id>", of log entries, markers and assets alike)
    // are also kept as pictures below the folder, where a files service serves them under the name the
    // upload answered; without one (the default) only their names are kept.
    void setFilesFolder(const QString& folder);
    // An asset's thumbnail uploaded from now on ("/thumbnail/asset/<id>") is also named in that asset's row of
    // the database (corvanel.assets), as the service keeps it, so that searches and loads give it; without
    // one (the default) only the picture is kept.
    void setAssetRows(const PeerAddress& database);
    // The next count creates of log entries are carried out, but the connection breaks before their answer
    // is sent, as when a stalled service answers after its client gave up: the client cannot know that the
    // entry is stored.
    void loseCreateAnswers(int count);
    // The next count creates of log entries break off before the service reads them: nothing is stored, and
    // the client gets no answer. A later loseCreateAnswers comes before these.
    void breakCreates(int count);
    // While `refusing` answers true, every thumbnail upload is refused (413, the picture too large) and
    // nothing is kept. Any thread asks it.
    void refuseThumbnailsWhile(const std::function<bool()>& refusing);

    // A log entry or marker in the service's JSON form, from a time in the rate form and frames.
    static QVariantMap logEntry(int captureId, const QString& name, const QString& in, const QString& out,
                                const QString& comment = QString());
    static QVariantMap sequenceMarker(int sequenceId, int sequenceEntryId, const QString& timeInEntry,
                                      const QString& comment = QString());

    // Stores a record silently (no message) and returns its id: the record's own when it has one,
    // else the next of its table.
    int addLogEntry(const QVariantMap& entry);
    int addSequenceMarker(const QVariantMap& marker);
    // The stored record with that id; empty when there is none.
    QVariantMap storedLogEntry(int id) const;
    QVariantMap storedSequenceMarker(int id) const;
    // All stored records, by id.
    QList<QVariantMap> storedLogEntries() const;
    QList<QVariantMap> storedSequenceMarkers() const;
    // Changes a stored log entry as another client would, and announces it.
    void updateLogEntry(int id, const QVariantMap& fields);
    void removeLogEntry(int id);

    // Log entries of the demo clips (captures 1 to 3).
    void installDemo();
    // A marker on each of the sequence's entries given (its id and its in time in the rate form), a second
    // and some frames into it: the marker's time in its entry is a time of the entry's source.
    void installDemoMarkers(int sequenceId, const QList<QPair<int, QString>>& entries);

    // The tables, shared with the routes; defined beside them.
    class State;

private:
    std::shared_ptr<State> m_state;
    StandInService* m_routes = nullptr;
    StandInHandler m_logCreate;
};

} // namespace Testing
