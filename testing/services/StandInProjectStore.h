#pragma once

#include "records/clip/ClipData.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>

class SystemMessageHandler;

namespace Testing {

// The records of projects kept as state on the stand-in metadata service, as the server keeps them:
// projects, project folders, sequences, sequence entries, project clip entries, project entries and
// shared resources. Projects answer their lists (by user, or their names) and contents; folders,
// entries, project clips, projects and shared resources are changed by PUT and removed by DELETE (a
// folder only while empty); sequences are locked and released for a user (409 while another holds
// the lock), copied, removed by DELETE, and list the project entries that file them. Every change is posted as the
// server posts it ("project:*", "sequence:lock", "sequence:release") when a poster is set. POST makes
// a record with the next id of its table and a uuid (a sequence answers its whole record, the others
// their id); GET "/<table>/<id>" reads it back, unknown ids answer 404 and malformed bodies 400. A
// sequence's AAF bytes are kept by PUT "/sequences/<id>/aaf" and named in its record's "aaf". A
// sequence's record carries its asset part ("asset": its asset id, type and thumbnail), whose thumbnail a
// PUT of the holder of its lock changes, as the server's sequences are assets of the library. The AAF
// parser answers GET "/aaf/" with the parse result registered for the body's SHA-256 digest (400 for
// an unknown body), posting "aaf:import" progress meanwhile when a poster is set. Any thread.
class StandInProjectStore
{
public:
    // Installs the routes on the service, which must outlive this.
    explicit StandInProjectStore(StandInMetadataService& service);
    ~StandInProjectStore();
    StandInProjectStore(const StandInProjectStore&) = delete;
    StandInProjectStore& operator=(const StandInProjectStore&) = delete;

    // The files service's folder: a sequence's AAF bytes are also written there, where the files server
    // keeps the resource named in the sequence's "aaf", so the files service serves them. None (the
    // default) keeps them here only.
    void setFilesFolder(const QString& folder);
    // The dispatcher that posts the parser's progress; none (the default) posts nothing.
    void setPoster(SystemMessageHandler* poster);
    // The parser answers this reply (JSON bytes as they are) for a body of these bytes, posting these
    // progress payloads ("45:Reading mobs") first.
    void addParseResult(const QByteArray& aafBytes, const QByteArray& replyJson,
                        const QStringList& progress = {QStringLiteral("45:Reading mobs")});

    // Writes "<folder>/demo-import.aaf" (bytes of its own, not AAF) and answers its parse with the demo
    // clips, a clip the system does not hold and a sequence of them. Returns the file's path.
    QString installDemo(const QString& folder);

    // The stored records of a table ("project_folders", "sequences", "sequence_entries",
    // "project_clips", "project_entries"), by id.
    QList<QVariantMap> records(const QString& table) const;
    // The AAF bytes stored for a sequence; empty when none.
    QByteArray sequenceAaf(int sequenceId) const;

    // The demo project of the cluster, "Demo Project" (public, owned by "demo"): folders "Rushes" (a clip
    // entry per clip) and "Edits" (the sequence "Demo cut" of the clips, free; "Demo cut (mine)", locked
    // by "demo"; "Demo cut (bob)", locked by "bob"), and at its top the log entry and the file given (each
    // when above 0). Returns the project's id.
    int installDemoProject(const QList<Quarn::ClipData>& clips, int logEntryId, int fileId);
    // Takes the clips' entries (and their clip rows) out of the projects' bins, without a message: clips
    // that are gone, as a kept deletion leaves them.
    void forgetClips(const QSet<int>& clipIds);
    // The id of the first stored sequence of that name; -1 for none.
    int sequenceId(const QString& name) const;
    // The ids of a sequence's stored entries, in its order.
    QList<int> sequenceEntryIds(int sequenceId) const;

    // Stores a record as it stands in a table (with its id and uuid), without a message; returns its id.
    int addRecord(const QString& table, QVariantMap record);
    // The user ids of the admin schema's test rows, by name.
    static const QMap<QString, int>& projectStoreUserIds();

    class State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace Testing
