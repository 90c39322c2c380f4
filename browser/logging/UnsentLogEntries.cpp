/*
 * Keeps unsent edits of log entries as one JSON array in a file and replays them to the metadata
 * service. The keep functions turn a record or an id into an object with a kind and append it
 * under the file lock. send() copies the array, offers each edit to the service without the lock,
 * then takes the finished ones out of the file as it stands by then. readEdits() and writeEdits()
 * take no lock themselves: their callers hold it.
 */
#include "browser/logging/UnsentLogEntries.h"

#include "browser/BrowserLogging.h"
#include "records/log/LogEntryData.h"
#include "services/json/JSONClient.h"
#include "services/json/RefusedSaves.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

#include <algorithm>

namespace Logging::UnsentLogEntries {

namespace {

// These names are part of the stored file. If the kind key were renamed, edits kept by an earlier
// run would show no known kind, and sendEdit would count them as done.
const QString kindKey = QStringLiteral("kind");
const QString recordKey = QStringLiteral("record");
const QString pictureKey = QStringLiteral("thumbnail_png");
const QString idKey = QStringLiteral("log_entry_id");

// The file is read and written whole: one reader or writer at a time, whatever its thread.
QMutex& fileLock()
{
    static QMutex lock;
    return lock;
}

QJsonArray readEdits()
{
    QFile file(path());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(Browser::lcLogging) << "UnsentLogEntries: cannot read" << file.fileName() << file.errorString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(Browser::lcLogging) << "UnsentLogEntries:" << file.fileName()
                                      << "does not read:" << error.errorString();
        return {};
    }
    return document.array();
}

void writeEdits(const QJsonArray& edits)
{
    const QString file = path();
    if (edits.isEmpty()) {
        QFile::remove(file);
        return;
    }
    QDir().mkpath(QFileInfo(file).path());
    // QSaveFile writes beside the file and replaces it at commit(), so a write that breaks off
    // leaves the edits kept before.
    QSaveFile save(file);
    if (!save.open(QIODevice::WriteOnly) || save.write(QJsonDocument(edits).toJson(QJsonDocument::Compact)) < 0
        || !save.commit()) {
        qCWarning(Browser::lcLogging) << "UnsentLogEntries: cannot write" << file << save.errorString();
        return;
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void append(const QJsonObject& edit)
{
    // One lock spans the read and the write; otherwise two threads could read the same array, and
    // the later write would lose the other's edit.
    QMutexLocker locker(&fileLock());
    QJsonArray edits = readEdits();
    edits.append(edit);
    writeEdits(edits);
}

QJsonObject recordEdit(const QString& kind, const Quarn::LogEntryData& record, int flags)
{
    QJsonObject edit{{kindKey, kind}, {recordKey, QJsonObject::fromVariantMap(record.toJSON(flags).toMap())}};
    // The picture lives in memory only until it is uploaded.
    if (record.isFieldSet(Quarn::LogEntryData::FieldThumbnail) && !record.thumbnailImage().isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        record.thumbnailImage().save(&buffer, "PNG");
        edit.insert(pictureKey, QString::fromLatin1(png.toBase64()));
    }
    return edit;
}

Quarn::LogEntryData recordOf(const QJsonObject& edit)
{
    Quarn::LogEntryData record;
    record.fromJSON(edit.value(recordKey).toObject().toVariantMap());
    const QByteArray png = QByteArray::fromBase64(edit.value(pictureKey).toString().toLatin1());
    // A create without a picture takes back the thumbnail mark, while an update keeps whatever
    // mark fromJSON() left.
    if (!png.isEmpty())
        record.setThumbnailImage(QImage::fromData(png, "PNG"));
    else if (edit.value(kindKey).toString() == QLatin1String("create"))
        record.unmarkFieldSet(Quarn::LogEntryData::FieldThumbnail);
    return record;
}

// Whether the failed edit is refused for good (told, and dropped) rather than failed in passing.
bool refusedForGood(const Quarn::LogEntryData& record)
{
    Services::RefusedSave save;
    save.item = QCoreApplication::translate("Logging::UnsentLogEntries", "the kept log entry at %1")
                    .arg(record.inTime().toString(Media::Timecode::FormatDisplay));
    return Services::RefusedSaves::reportIfPermanent(save);
}

// Sends one edit; true when it is done with (sent, or refused for good).
bool sendEdit(const QJsonObject& edit)
{
    const QString kind = edit.value(kindKey).toString();
    if (kind == QLatin1String("delete")) {
        // An id that names no stored entry has nothing to delete, and a 404 means the entry is
        // gone already; both count as done.
        const int id = edit.value(idKey).toInt();
        return id <= 0 || QuarnAPI::client()->deleteLogEntry(id) || Util::JSONClient::lastHttpStatus() == 404;
    }
    Quarn::LogEntryData record = recordOf(edit);
    if (kind == QLatin1String("create")) {
        if (record.uuid().isNull() || record.captureID() <= 0)
            return true;
        // A create may have been stored although its answer was lost. If the entry is found under
        // id 812, the kept record is sent as an update of 812; 0 leads to a create, and -1 leaves
        // the edit for the next send().
        const int stored = storedIdOf(record);
        if (stored < 0)
            return false;
        if (stored > 0) {
            record.setLogEntryID(stored);
            return QuarnAPI::client()->updateLogEntry(record) || refusedForGood(record);
        }
        return QuarnAPI::client()->createLogEntry(record) || refusedForGood(record);
    }
    if (kind == QLatin1String("update"))
        return record.logEntryID() <= 0 || QuarnAPI::client()->updateLogEntry(record) || refusedForGood(record);
    // An edit of unknown kind could never be sent, so it is dropped rather than kept for ever.
    return true;
}

} // namespace

QString path()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("unsent-log-entries.json"));
}

void keepCreate(const Quarn::LogEntryData& record)
{
    append(recordEdit(QStringLiteral("create"), record, 0));
}

void keepUpdate(const Quarn::LogEntryData& record)
{
    append(recordEdit(QStringLiteral("update"), record, Quarn::SystemData::ChangesOnly));
}

void keepDelete(int id)
{
    append(QJsonObject{{kindKey, QStringLiteral("delete")}, {idKey, id}});
}

int count()
{
    QMutexLocker locker(&fileLock());
    return readEdits().size();
}

int send()
{
    QJsonArray edits;
    {
        QMutexLocker locker(&fileLock());
        edits = readEdits();
    }
    if (edits.isEmpty())
        return 0;
    // No lock while the service is asked: edits kept meanwhile are appended, and stay.
    QJsonArray done;
    for (const QJsonValue& edit : edits)
        if (sendEdit(edit.toObject()))
            done.append(edit);
    QMutexLocker locker(&fileLock());
    // The file is read again since it may have changed during the sending. With three edits
    // copied, two of them done and one appended meanwhile, four are read here, two are taken out
    // and 2 is the answer. Each done edit removes one equal edit only, so a twin that failed
    // stays.
    QJsonArray kept = readEdits();
    for (const QJsonValue& edit : done) {
        const auto sent = std::find(kept.begin(), kept.end(), edit);
        if (sent != kept.end())
            kept.erase(sent);
    }
    if (!done.isEmpty()) {
        qCInfo(Browser::lcLogging) << "UnsentLogEntries: sent" << done.size() << "kept edits of log"
                                   << "entries," << kept.size() << "kept still";
        writeEdits(kept);
    }
    return kept.size();
}

int storedIdOf(const Quarn::LogEntryData& record)
{
    const QList<Quarn::LogEntryData> stored = QuarnAPI::client()->getLogEntriesForCapture(record.captureID(), 0);
    // The error is checked before the list is searched: a failed request taken for 0 would let
    // sendEdit create an entry that is stored already.
    if (Util::JSONClient::hasLastError())
        return -1;
    for (const Quarn::LogEntryData& candidate : stored)
        if (candidate.uuid() == record.uuid() && candidate.logEntryID() > 0)
            return candidate.logEntryID();
    return 0;
}

} // namespace Logging::UnsentLogEntries
