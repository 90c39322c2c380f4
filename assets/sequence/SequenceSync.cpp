/*
 * Brings a stored sequence and the metadata service into step, one step per call of
 * SequenceImpl::sync(). A pending reload takes the whole step and replaces record and entries with
 * the server's. Otherwise the step creates the sequence if it has no id, then sends the marked
 * record, the entries in list order and the removals. A fatal status leaves a reload for the next
 * step, while a record refused for good is reloaded within the same one. Where both locks are
 * needed, the entry lock is taken before the state lock, and signals are emitted with neither
 * held.
 */
#include "assets/AssetsLogging.h"
#include "assets/asset/EditedFields.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "assets/sequence/SequenceImpl.h"
#include "records/sequence/SequenceEntryData.h"
#include "services/json/FailureWords.h"
#include "services/json/JSONClient.h"
#include "services/json/RefusedSaves.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QWriteLocker>

namespace Quarn {

namespace SequenceSync {

// 401, 403 and 500 end a step and make the next one reload.
bool isFatalStatus(int status)
{
    return status == 401 || status == 403 || status == 500;
}

// What the user is told of a sequence's edits the server refused for good.
Services::RefusedSave refusedSequenceEdit(const QString& item, const QStringList& fields, const QSet<QString>& keys)
{
    Services::RefusedSave save;
    save.item = item;
    save.fields = fields;
    save.customKeys = QStringList(keys.cbegin(), keys.cend());
    // A set has no fixed order; sorting gives the user the same text each time.
    save.customKeys.sort();
    Services::RefusedSaves::fillLastFailure(save);
    return save;
}

// The sequence's name, read under its state lock.
QString sequenceNameLocked(QMutex& stateLock, const SequenceData& data)
{
    QMutexLocker locker(&stateLock);
    return data.name();
}

} // namespace SequenceSync

// The caller holds the write lock on the entries, as the list is replaced here; the state lock is
// taken only for short reads and writes between the requests. On false neither record nor entries
// have changed, and both names are the old one.
bool SequenceImpl::syncSequenceFromDatabase(QString* oldName, QString* newName)
{
    int id = -1;
    {
        QMutexLocker locker(&stateLock);
        *oldName = data.name();
        id = data.sequenceID();
    }
    SequenceData fetched = QuarnAPI::client()->getSequence(id);
    if (fetched.sequenceID() != id || id <= 0) {
        // A failed read answers an empty record: taking it would create a new, empty sequence on the
        // server. The sequence stays as it is and the next step tries the reload again.
        qCWarning(Assets::lcSequence) << "Sequence::syncSequenceFromDatabase: failed to load sequence" << id;
        *newName = *oldName;
        return false;
    }
    // The live entries are kept in their own list, so they are taken out of the record. The marks
    // are cleared after that, so that nothing fetched counts as a local edit.
    const QList<SequenceEntryData> records = fetched.entries();
    fetched.setEntries({});
    fetched.clearSetFields();
    // Asked before the state lock is taken, because that lock is not held during a request.
    const SequenceOwner holder = QuarnAPI::client()->getSequenceOwner(id);
    QList<SequenceEntry> loaded;
    for (const SequenceEntryData& record : records) {
        SequenceEntry entry(record);
        // Each reload gives new keys, even to entries the server already had: copies held
        // elsewhere from before the reload no longer match an entry in the list.
        entry.setKey(SequenceEntry::nextKey());
        qCDebug(Assets::lcSequence) << "syncSequenceFromDatabase entry:" << entry.name() << record.sequenceID();
        loaded.append(entry);
    }
    // Replaces the list as a whole, so unsent edits and entries not yet created on the server are
    // dropped.
    entries = loaded;
    {
        QMutexLocker locker(&stateLock);
        data = fetched;
        // The server's own record again: later edits of it are sent.
        recordRefused = false;
        applyOwnerLocked(holder.name);
        *newName = data.name();
    }
    for (const SequenceEntry& entry : qAsConst(loaded)) {
        if (const ClipPtr clip = entry.clip()) {
            // Disconnecting first keeps one connection per clip: a clip used by two entries, or
            // connected by an earlier load, would otherwise call the slot more than once for one
            // change.
            clip->disconnectValueChanged(this, SLOT(onMetaDataChanged(Quarn::Field)));
            clip->connectValueChanged(this, SLOT(onMetaDataChanged(Quarn::Field)));
        }
    }
    // Reached only after a complete load; the early return above leaves the flag set.
    resyncNeeded = false;
    return true;
}

// True means that something was created, sent or reloaded; false means that there was nothing to
// do or that the step failed.
bool SequenceImpl::sync()
{
    // A reload comes before any sending, since the local state is about to be replaced by the
    // server's.
    if (resyncNeeded) {
        QString oldName;
        QString newName;
        bool loaded = false;
        {
            // The inner scope releases the lock before the signals: a slot on this thread that
            // reads the entries would otherwise block on it.
            QWriteLocker locker(&lock);
            loaded = syncSequenceFromDatabase(&oldName, &newName);
        }
        if (!loaded)
            return false;
        if (oldName != newName)
            emit owner->nameChanged(newName);
        emit owner->entriesChanged();
        return true;
    }

    bool created = false;
    bool changed = false;
    bool failed = false;
    bool refused = false;
    bool pictureRefused = false;
    Services::RefusedSave refusal;
    int currentOwnership = 0;
    int id = -1;
    {
        QMutexLocker locker(&stateLock);
        currentOwnership = ownership;
        id = data.sequenceID();
    }

    // Not on the server yet. The record is copied so that the request runs without the state lock;
    // if it fails, the id stays -1 and the next step tries again.
    if (id == -1) {
        SequenceData record;
        {
            QMutexLocker locker(&stateLock);
            record = data;
        }
        const Core::Result<SequenceData> stored = QuarnAPI::client()->createSequence(record, -1);
        if (!stored)
            return false;
        {
            QMutexLocker locker(&stateLock);
            data = stored.value();
            id = data.sequenceID();
        }
        created = true;
        // The register knew the sequence under the id -1 and has to learn the new one.
        if (owner->isRegistered())
            if (AssetRegister* assetRegister = AssetRegister::instance())
                assetRegister->sequenceKeysChanged(owner, -1);
    }

    // With ownership 1 nothing below is sent: neither the record nor entries nor removals.
    if (currentOwnership != 1) {
        SequenceData sent;
        bool marked = false;
        {
            // Copying the record and clearing its marks happen under one lock. An edit made while
            // the request runs sets a new mark and goes out with the next step.
            QMutexLocker locker(&stateLock);
            marked = data.hasSetFields() || data.assetData().hasSetFields();
            if (marked) {
                sent = data;
                data.clearSetFields();
            }
            // Refused for good once: sent again, its edits would be refused again on every step.
            marked = marked && !recordRefused;
        }
        if (marked) {
            if (!QuarnAPI::client()->updateSequence(sent)) {
                const int status = Util::JSONClient::lastHttpStatus();
                // Even after a fatal status the entries and removals below are still tried; the
                // reload is arranged at the end.
                failed = SequenceSync::isFatalStatus(status);
                QMutexLocker locker(&stateLock);
                if (Services::isPermanentRefusal(status)) {
                    qCWarning(Assets::lcSequence) << "Sequence sync: the server refused sequence" << id << "with status"
                                                  << status << "- its changes are not stored";
                    recordRefused = true;
                    refused = true;
                    // Told once the reload below has brought back the name the user knows it by.
                    refusal = SequenceSync::refusedSequenceEdit(data.name(), Assets::editedFieldNames(sent),
                                                                sent.assetData().setCustomKeys());
                    pictureRefused = sent.assetData().isFieldSet(AssetData::FieldThumbnail);
                } else {
                    // The edits stay marked for the next step.
                    for (int field : sent.setFields())
                        data.markFieldSet(field);
                    for (int field : sent.assetData().setFields())
                        data.assetData().markFieldSet(field);
                    for (const QString& key : sent.assetData().setCustomKeys())
                        data.assetData().markCustomKeySet(key);
                }
            } else {
                QMutexLocker locker(&stateLock);
                // The request worked on a copy, so the thumbnail value it holds afterwards is
                // carried over to the live record. Its mark is then removed, or it would count as
                // a new edit.
                if (!sent.assetData().thumbnail().isEmpty())
                    data.assetData().setThumbnail(sent.assetData().thumbnail());
                data.assetData().unmarkFieldSet(AssetData::FieldThumbnail);
            }
            changed = true;
        }

        // Held over all the requests below, so the list cannot change under the loop; readers wait
        // until it is done.
        QWriteLocker locker(&lock);
        int index = 0;
        for (SequenceEntry& entry : entries) {
            SequenceEntryData& record = entry.record();
            if (record.sequenceIndex() != index)
                qCDebug(Assets::lcSequence) << "changing index from" << record.sequenceIndex() << index;
            // The position in the list decides the index: after the first of three entries is
            // removed, the other two go from 1 and 2 to 0 and 1.
            record.setSequence(id, index);
            bool wasCreated = false;
            if (record.entryID() == -1) {
                // The request gets a copy, so a failed creation leaves the entry's record as it
                // was. Success also needs a server id, a clip id and a uuid in the answer.
                SequenceEntryData stored = record;
                if (!QuarnAPI::client()->createSequenceEntry(stored) || stored.entryID() <= 0 || stored.clipID() <= 0
                    || stored.uuid().isNull()) {
                    // The reload that follows drops the entry: a refusal for good is told.
                    if (Services::isPermanentRefusal(Util::JSONClient::lastHttpStatus()))
                        Services::RefusedSaves::report(SequenceSync::refusedSequenceEdit(
                            QCoreApplication::translate("Quarn::Sequence", "the new entry %1 (%2) of %3")
                                .arg(index + 1)
                                .arg(entry.name(), SequenceSync::sequenceNameLocked(stateLock, data)),
                            {}, {}));
                    failed = true;
                    break;
                }
                // The creation has already sent these fields; without this, the check below would
                // send them a second time as an update.
                stored.clearSetFields();
                record = stored;
                wasCreated = true;
            }
            // Nothing to send, or refused for good earlier: the entry still takes its place in the
            // count.
            if (!record.hasSetFields() || !entry.isStored()) {
                ++index;
                changed = changed || wasCreated;
                continue;
            }
            if (entry.update()) {
                ++index;
                changed = true;
                continue;
            }
            const int status = Util::JSONClient::lastHttpStatus();
            // Tested before the permanent refusal, so a status that is both leads to the reload.
            if (SequenceSync::isFatalStatus(status)) {
                failed = true;
                break;
            }
            if (Services::isPermanentRefusal(status)) {
                // Sent again, it would be refused again on every pass.
                qCWarning(Assets::lcSequence)
                    << "Sequence sync: the server refused sequence entry" << record.entryID() << "of sequence" << id
                    << "with status" << status << "- its changes are not stored";
                // Built before markNotStored(), which clears the marks that the field names are
                // read from.
                Services::RefusedSaves::report(SequenceSync::refusedSequenceEdit(
                    QCoreApplication::translate("Quarn::Sequence", "entry %1 (%2) of %3")
                        .arg(index + 1)
                        .arg(entry.name(), SequenceSync::sequenceNameLocked(stateLock, data)),
                    Assets::editedFieldNames(record), record.setCustomKeys()));
                entry.markNotStored();
            }
            ++index;
        }
        // Also reached when the loop above broke off. The ids not settled here are gathered in a
        // new set, which then replaces the old one.
        if (!removedEntryIds.isEmpty()) {
            QSet<int> kept;
            for (int removedId : qAsConst(removedEntryIds)) {
                SequenceEntryData gone;
                gone.setEntryID(removedId);
                // 404 means that the entry is already gone, which is the result wanted.
                if (QuarnAPI::client()->deleteSequenceEntry(gone) || Util::JSONClient::lastHttpStatus() == 404)
                    continue;
                // Refused for good, it would be asked again on every step.
                if (Services::isPermanentRefusal(Util::JSONClient::lastHttpStatus())) {
                    Services::RefusedSaves::report(SequenceSync::refusedSequenceEdit(
                        QCoreApplication::translate("Quarn::Sequence", "the removal of an entry of %1")
                            .arg(SequenceSync::sequenceNameLocked(stateLock, data)),
                        {}, {}));
                    continue;
                }
                // Kept for the next step: a forgotten id would leave the entry on the server.
                qCWarning(Assets::lcSequence)
                    << "Sequence sync: failed to delete sequence entry" << removedId << "- will retry";
                kept.insert(removedId);
            }
            removedEntryIds = kept;
            changed = true;
        }
    }

    if (failed) {
        QString name;
        {
            QMutexLocker locker(&stateLock);
            name = data.name();
        }
        // A reload takes the place of further sending: the next step discards the local state and
        // starts from the server's.
        qCWarning(Assets::lcSequence) << "Sequence update failed - going for resync. id:" << id << "Name:" << name;
        resyncNeeded = true;
        return false;
    }
    if (refused) {
        // What the user sees is what the server holds again, and later edits of it are sent.
        resyncNeeded = true;
        QString oldName;
        QString newName;
        bool loaded = false;
        {
            // The write lock of the sending part has been released by now; it is not recursive and
            // could not be taken twice.
            QWriteLocker locker(&lock);
            loaded = syncSequenceFromDatabase(&oldName, &newName);
        }
        if (loaded) {
            // Only a successful reload allows saying that the stored state is shown. Without one,
            // the report keeps the name read at the time of the refusal.
            refusal.item = newName;
            refusal.shownAsStored = true;
            if (oldName != newName)
                emit owner->nameChanged(newName);
            emit owner->entriesChanged();
            // The picture shown is the one the server keeps again, not the poster frame it refused.
            if (pictureRefused)
                emit owner->thumbnailChanged(owner->thumbnail());
        }
        Services::RefusedSaves::report(refusal);
    }
    if (created)
        emit owner->validChanged(true);
    if (changed) {
        if (id > 0)
            if (AssetRegister* assetRegister = AssetRegister::instance())
                assetRegister->notifySequenceChanged(id);
        return true;
    }
    return created;
}

bool Sequence::sync()
{
    // Only kind 2 has a counterpart on the server to synchronise with; a removed sequence must not
    // be created there again.
    if (!d || d->removed || d->kind != StoredSequence)
        return false;
    return d->sync();
}

bool Sequence::update()
{
    if (!d || d->removed)
        return false;
    // The other kinds have nothing to send, which counts as success.
    if (d->kind != StoredSequence)
        return true;
    QString before;
    {
        QMutexLocker locker(&d->stateLock);
        // Compared with the name after the step, because the answer to a creation replaces the
        // whole record, name included.
        before = d->data.name();
    }
    if (d->sync()) {
        incrementChangeCount();
        QString after;
        {
            QMutexLocker locker(&d->stateLock);
            after = d->data.name();
        }
        if (after != before)
            emit nameChanged(after);
    }
    // True even when the step changed nothing or failed; false is kept for a sequence that is
    // removed or has no implementation.
    return true;
}

bool Sequence::removeFromDatabase()
{
    if (!d || d->removed || d->kind != StoredSequence)
        return false;
    const int id = sequenceId();
    // The server comes first: if it refuses, the local sequence is left untouched and stays
    // usable.
    if (!QuarnAPI::client()->deleteSequence(id)) {
        qCWarning(Assets::lcSequence) << "Sequence::removeFromDatabase: failed to remove sequence from database";
        return false;
    }
    // The implementation stays (other threads may be reading it); being removed makes it invalid for good.
    d->removed = true;
    {
        QWriteLocker locker(&d->lock);
        d->entries.clear();
        d->removedEntryIds.clear();
    }
    // Emitted after the lock's scope has ended, so that slots can read the sequence.
    emit validChanged(false);
    return true;
}

} // namespace Quarn
