#pragma once

#include "archive/restore/VaulkJobEntry.h"
#include "assets/asset/Field.h"
#include "records/archive/VaulkTypes.h"

#include <QtCore/QDateTime>
#include <QtCore/QExplicitlySharedDataPointer>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSharedData>
#include <QtCore/QStringList>

#include <memory>

namespace Vaulk {

class Server;

// A restore job of the archive server as the client edits and follows it: its record, its entries
// in display order, and the server's notices about it. Edits with update set are gathered by a
// one-second single-shot timer into one server update. Held by VaulkJobPtr; main thread only.
class VaulkJob : public QObject, public QSharedData
{
    Q_OBJECT

public:
    explicit VaulkJob(QObject* parent = nullptr);
    ~VaulkJob() override;

    int id() const;
    bool isReadOnly() const;
    // False while configured, pending or in progress.
    bool isEditable() const;
    JobState state() const;
    const QString& name() const;
    QString restoreTarget() const;
    QString restoreLocation() const;
    QDateTime restoreTime() const;
    bool linkToMaster() const;
    QList<Vaulk::RestoreItem> restoreItems() const;
    int itemCount() const;
    QStringList errorMessages() const;
    // The record as the proxy sends it (credentials are the proxy's to add).
    const Vaulk::RestoreJob& config() const;

    QList<Vaulk::VaulkJobEntry> entries() const;
    int entryCount() const;
    const Vaulk::VaulkJobEntry& entry(int index) const;
    // The entry of that id, else an empty entry.
    const Vaulk::VaulkJobEntry& entryForId(int id) const;
    int indexOfEntry(const Vaulk::VaulkJobEntry& entry) const;
    bool containsClip(const Quarn::ClipPtr& clip) const;
    // Percent over the entries weighted by length; 0 until the job runs.
    int progress() const;
    int completedCount() const;
    int failedCount() const;

    void setName(const QString& name, bool update);
    void setRestoreTarget(const QString& target, bool update);
    void setRestoreLocation(const QString& location, bool update);
    void setRestoreTime(const QDateTime& time, bool update);
    void setLinkToMaster(bool link, bool update);
    void setId(int id);

    // Each inserts at pos (-1 or past the end appends) and returns the new entry's id.
    int addEntry(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out, int pos);
    int addImage(const Quarn::ImagePtr& image, int pos);
    int addFile(const Quarn::FilePtr& file, int pos);
    // Inserts a copy under a new id.
    int insertEntry(const Vaulk::VaulkJobEntry& entry, int pos);
    bool removeEntry(const Vaulk::VaulkJobEntry& entry);
    bool moveEntry(const Vaulk::VaulkJobEntry& entry, int index);
    void setEntryName(const Vaulk::VaulkJobEntry& entry, const QString& name);
    // In-point strictly before the out-point, both inside the clip; refused with a warning otherwise.
    void setEntryStart(const Vaulk::VaulkJobEntry& entry, const Media::Timecode& tc);
    void setEntryEnd(const Vaulk::VaulkJobEntry& entry, const Media::Timecode& tc);
    void setEntryBackup(const Vaulk::VaulkJobEntry& entry, int backupId);
    void setEntryRestoreState(int entryId, JobState state);
    void setEntryProgress(int entryId, int percent);

    // Sends the job with new restore items, and so the edits still waiting to be sent; false when
    // refused, without an id, or with a location that is absolute or climbs out of the media space.
    bool update();
    // Updates, then starts; needs an id, a target and a location.
    bool start();
    bool remove();
    // Takes a record from the server's job list and rebuilds the entries from its items.
    void setJobConfig(const Vaulk::RestoreJob& record);

    // A location the archive server may be given: relative, without "." or ".." segments.
    static bool isSafeRestoreLocation(const QString& location);

signals:
    void stateChanged(JobState newState);
    void progressChanged();
    void validChanged(bool valid);
    void entryAdded(Vaulk::VaulkJobEntry entry, int pos);
    void entryRemoved(Vaulk::VaulkJobEntry entry, int pos);
    void entryMoved(Vaulk::VaulkJobEntry entry, int old_pos, int new_pos);
    void entryChanged(Vaulk::VaulkJobEntry entry);
    void backupChanged(Vaulk::VaulkJobEntry entry);
    void restoreStateChanged(Vaulk::VaulkJobEntry entry);
    void nameChanged(QString name);
    void readOnlyChanged(bool readOnly);

private:
    class VaulkJobPrivate;
    friend class VaulkJobPrivate;
    VaulkJobPrivate* d;
};

using VaulkJobPtr = QExplicitlySharedDataPointer<VaulkJob>;

// The archive proxy jobs and the restore page talk to: the process-wide one unless a test or tool
// set another. Set it before making jobs: they connect to its notices when made.
Vaulk::Server& restoreServer();
void setRestoreServer(Vaulk::Server* server);

} // namespace Vaulk

Q_DECLARE_METATYPE(Vaulk::VaulkJobPtr)
