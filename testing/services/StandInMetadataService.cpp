/*
 * Answers metadata requests from a route table and plays the server's part in deletions, thumbnail
 * uploads and clip records. A plain route holds bytes encoded when it was registered, so a changed
 * record shows only once its route is registered again. The handlers of deletions and events share
 * one `Deletions` state with the public methods, and its lock guards every use of it. A deletion
 * looks first among the files registered by hand, then in the database when one is set. Deletion
 * events and edits change the kept clip records and replace the routes that serve them.
 */
#include "testing/services/StandInMetadataService.h"

#include "records/base/ResourceLocation.h"
#include "records/clip/ClipData.h"
#include "testing/peers/PeerDatabase.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <QtSql/QSqlQuery>

namespace Testing {

// The state is made once and not replaced later, so the copies of the pointer held by the handlers
// and the methods here work on the same object.
StandInMetadataService::StandInMetadataService()
    : m_deletions(std::make_shared<Deletions>())
{}

StandInMetadataService::~StandInMetadataService() = default;

QHostAddress StandInMetadataService::address() const
{
    return QHostAddress(QHostAddress::LocalHost);
}

quint16 StandInMetadataService::port() const
{
    return m_service.port();
}

StandInService& StandInMetadataService::service()
{
    return m_service;
}

// A QVariant body goes through QDataStream, a JSON one through QJsonDocument, which takes only an
// object or an array at its top level; other values need the detour at the end.
QByteArray StandInMetadataService::encode(const QVariant& value, Body body)
{
    if (body == Body::QVariant) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // The format follows the Qt version this is compiled with, so a reader has to decode with
        // the same stream version.
        stream.setVersion(QDataStream::Qt_DefaultCompiledVersion);
        stream << value;
        return bytes;
    }
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
    if (json.isArray())
        return QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
    // A bare value: wrap it in an array and take the brackets off.
    QByteArray text = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
    // For example 7 becomes "[7]", three bytes, and mid(1, 1) leaves "7"; a string keeps its
    // quotes.
    return text.mid(1, text.size() - 2);
}

StandInRoute StandInMetadataService::answer(const QByteArray& method, const QString& path, const QVariant& value,
                                            Body body, int status)
{
    // The content type has to match the form encode() gives the value, since both follow from
    // `body`.
    const QByteArray type
        = body == Body::QVariant ? QByteArray("application/x-qvariant") : QByteArray("application/json");
    return answerBytes(method, path, status, encode(value, body), type);
}

StandInRoute StandInMetadataService::answerBytes(const QByteArray& method, const QString& path, int status,
                                                 const QByteArray& bytes, const QByteArray& contentType)
{
    return m_service.route(method, path).reply(status, bytes, contentType);
}

// What the deletion handlers and the public methods share. The lock is not recursive, so the
// methods below expect it held and do not take it themselves.
struct StandInMetadataService::Deletions
{
    QMutex lock;
    QString trashFolder;
    // Keyed by file id and location id. A deletion takes its entry out, so each registration
    // serves one request.
    QHash<QPair<int, int>, QString> onlineFiles;
    // The clips answerClip serves, by asset, and their records as served now.
    QMultiHash<int, int> clipsOfAssets;
    // Kept beside the routes because a route holds only encoded bytes, which cannot be edited. A
    // clip whose metadata was deleted loses its record here but stays in `clipsOfAssets`.
    QHash<int, QVariantMap> clipRecords;
    int nextEventId = 1;
    // The database the files are found in, when set, with the media spaces' folders by id.
    PeerAddress database;
    // The root that proxy paths are relative to; while it is empty, proxy deletions change
    // nothing.
    QString filesFolder;
    QHash<int, QString> spaceFolders;

    // A new name in the trash for the file: the trash keeps every file under a name of its own.
    QString trashPath(const QString& prefix, const QString& path) const
    {
        // Prefix "12-3" and "/a/b/clip.mov" give "12-3-clip.mov" in the trash folder.
        return QDir(trashFolder).filePath(prefix + QLatin1Char('-') + QFileInfo(path).fileName());
    }

    // The served records of the clips of the file without its online location; under the lock.
    void dropServedLocation(StandInMetadataService* service, int fileId, int locationId)
    {
        for (auto it = clipRecords.begin(); it != clipRecords.end(); ++it) {
            Quarn::ClipData clip;
            clip.fromJSON(*it);
            bool changed = false;
            // A location goes only when both ids match: dropping file 12 at location 3 keeps the
            // same file's location 4 and other files at location 3.
            const auto drop = [&](Quarn::FileLocationData& file) {
                QList<Quarn::LocationData> kept;
                for (const Quarn::LocationData& location : file.locations())
                    if (location.fileID() != fileId || location.mediaSpaceLocationID() != locationId)
                        kept.append(location);
                // The sizes have to be compared before setLocations(), after which they would be
                // equal. The flag adds up over all essences of the clip.
                changed = changed || kept.size() != file.locations().size();
                file.setLocations(kept);
            };
            for (Quarn::VideoEssenceData& video : clip.videoEssences())
                drop(video.fileLocation());
            for (Quarn::AudioEssenceData& audio : clip.audioEssences())
                drop(audio.fileLocation());
            for (Quarn::DataEssenceData& data : clip.dataEssences())
                drop(data.fileLocation());
            if (!changed)
                continue;
            *it = clip.toJSON().toMap();
            // The key is the clip id. answer() does not take this lock, so calling it with the
            // lock held cannot deadlock.
            service->answer("GET", QStringLiteral("/clips/%1").arg(it.key()), *it, Body::QVariant);
        }
    }

    // DELETE "/files/<id>?location_id=.." of a file the database holds at that location: the online file
    // leaves its folder, the location becomes a gone one. Under the lock.
    StandInReply deleteStoredFile(StandInMetadataService* service, int fileId, int locationId, bool preserve)
    {
        // A connection of its own for each call: Qt lets an SQL connection be used only in the
        // thread that opened it, and requests are handled off the test's thread.
        PeerDatabase connection(database);
        QSqlQuery query(connection.db());
        query.prepare(
            QStringLiteral("SELECT l.media_space_id, l.path FROM corvanel.files_in_media_spaces f "
                           "JOIN corvanel.media_space_locations l ON l.media_space_location_id = "
                           "f.media_space_location_id WHERE f.file_id = ? AND f.media_space_location_id = ?"));
        query.addBindValue(fileId);
        query.addBindValue(locationId);
        if (!query.exec())
            return StandInReply(500, "\"the database cannot be read\"", "application/json");
        if (!query.next())
            return StandInReply(404, "\"no such online file\"", "application/json");
        // An unknown media space gives an empty folder, which is answered with 404 below.
        const QString folder = spaceFolders.value(query.value(0).toInt());
        const QString relative = query.value(1).toString();
        // filePath() returns an absolute path as it is and leaves ".." in place, hence the check
        // on the cleaned path. In folder "/spaces/a", "x/../../b/f.mov" cleans to
        // "/spaces/b/f.mov" and is refused; the added slash also refuses "/spaces/ab/f.mov".
        const QString path = QDir(folder).filePath(relative);
        // A path from the database that leaves its space's folder is no file of the space.
        if (folder.isEmpty() || QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + QLatin1Char('/')) == false)
            return StandInReply(404, "\"no such online file\"", "application/json");
        // A file already missing from the disk is no error: the rows and the served records are
        // still brought up to date.
        if (QFileInfo::exists(path)) {
            const bool moved = preserve
                ? QFile::rename(path, trashPath(QStringLiteral("%1-%2").arg(fileId).arg(locationId), path))
                : QFile::remove(path);
            if (!moved)
                return StandInReply(500, "\"the file cannot be moved\"", "application/json");
        }
        // Both statements take the file id and the location id in the same order, so one binding
        // fits both.
        for (const QString& sql :
             {QStringLiteral(
                  "INSERT INTO corvanel.gone_file_locations (file_id, media_space_location_id) VALUES (?, ?)"),
              QStringLiteral(
                  "DELETE FROM corvanel.files_in_media_spaces WHERE file_id = ? AND media_space_location_id = ?")}) {
            query.prepare(sql);
            query.addBindValue(fileId);
            query.addBindValue(locationId);
            if (!query.exec())
                return StandInReply(500, "\"the database cannot be written\"", "application/json");
        }
        // Reached only when both statements succeeded, so the served records do not drop a
        // location the database still lists.
        dropServedLocation(service, fileId, locationId);
        return StandInReply(200, "{}", "application/json");
    }

    // The proxy of the clip into the trash and its rows gone; under the lock.
    void deleteStoredProxy(int clipId)
    {
        if (!database.isValid() || filesFolder.isEmpty())
            return;
        PeerDatabase connection(database);
        QSqlQuery query(connection.db());
        query.prepare(
            QStringLiteral("SELECT p.proxy_file_id, p.filename FROM corvanel.link_clips_proxies l JOIN "
                           "corvanel.proxy_files p ON p.proxy_file_id = l.proxy_file_id WHERE l.clip_id = ?"));
        query.addBindValue(clipId);
        if (!query.exec())
            return;
        // The ids are collected first because `query` is prepared anew below, which ends the
        // result being read.
        QList<int> proxies;
        while (query.next()) {
            proxies.append(query.value(0).toInt());
            const QString path
                = QDir(filesFolder)
                      .filePath(ResourceLocation::filePath(ResourceLocation::Proxy, query.value(1).toString()));
            if (QFileInfo::exists(path))
                QFile::rename(path, trashPath(QStringLiteral("proxy-%1").arg(clipId), path));
        }
        // The link rows refer to the proxy files, so they go first; the files follow by the ids
        // collected above.
        query.prepare(QStringLiteral("DELETE FROM corvanel.link_clips_proxies WHERE clip_id = ?"));
        query.addBindValue(clipId);
        query.exec();
        for (int proxy : proxies) {
            query.prepare(QStringLiteral("DELETE FROM corvanel.proxy_files WHERE proxy_file_id = ?"));
            query.addBindValue(proxy);
            query.exec();
        }
    }
};

// Fills the shared state, then registers one prefix route for each kind of call. The handlers read
// the state at each request, so the database and the folders may be set before or after this.
void StandInMetadataService::serveDeletions(const QString& trashFolder)
{
    {
        QMutexLocker locker(&m_deletions->lock);
        m_deletions->trashFolder = trashFolder;
        // Files registered earlier are forgotten, so setOnlineFile() has to follow this call.
        m_deletions->onlineFiles.clear();
    }
    QDir().mkpath(trashFolder);
    const std::shared_ptr<Deletions> state = m_deletions;
    StandInService* const service = &m_service;
    m_service.routePrefix("DELETE", QStringLiteral("/files/")).handle([state, this](const StandInRequest& request) {
        StandInMetadataService* const service = this;
        bool ok = false;
        // Cuts off the seven characters of "/files/": "/files/12" gives 12, while "/files/x"
        // clears `ok` and is answered with 404.
        const int fileId = QString::fromLatin1(request.path().mid(int(qstrlen("/files/")))).toInt(&ok);
        const QUrlQuery query = request.query();
        const int locationId = query.queryItemValue(QStringLiteral("location_id")).toInt();
        if (!ok)
            return StandInReply(404);
        // Without "online=true" nothing is deleted, yet the request counts as done.
        if (query.queryItemValue(QStringLiteral("online")) != QLatin1String("true"))
            return StandInReply(200, "{}", "application/json");
        QMutexLocker locker(&state->lock);
        // take() removes the entry, so a second request for the same pair goes on to the database,
        // or gets 404 without one.
        const QString path = state->onlineFiles.take({fileId, locationId});
        if (path.isEmpty() && state->database.isValid())
            return state->deleteStoredFile(service, fileId, locationId,
                                           query.queryItemValue(QStringLiteral("preserve")) == QLatin1String("true"));
        if (path.isEmpty() || !QFileInfo::exists(path))
            return StandInReply(404);
        // The trash keeps every file under a name of its own.
        const QString trashed
            = QDir(state->trashFolder)
                  .filePath(QStringLiteral("%1-%2-%3").arg(fileId).arg(locationId).arg(QFileInfo(path).fileName()));
        // QFile::rename() does not overwrite, so a name already in the trash ends in a 500 and the
        // file stays where it is.
        if (!QFile::rename(path, trashed))
            return StandInReply(500);
        return StandInReply(200, "{}", "application/json");
    });
    m_service.routePrefix("DELETE", QStringLiteral("/clips/")).handle([state](const StandInRequest& request) {
        const QUrlQuery query = request.query();
        if (query.queryItemValue(QStringLiteral("proxy")) != QLatin1String("true"))
            return StandInReply(404);
        QMutexLocker locker(&state->lock);
        // The answer is the same whether or not the clip had a proxy; a text that is no number
        // reads as clip 0.
        state->deleteStoredProxy(QString::fromLatin1(request.path().mid(int(qstrlen("/clips/")))).toInt());
        return StandInReply(200, "{}", "application/json");
    });
    m_service.routePrefix("POST", QStringLiteral("/assets/")).handle([state, service](const StandInRequest& request) {
        if (!request.path().endsWith("/events"))
            return StandInReply(404);
        // Malformed JSON, a body that is no object and "{}" all give an empty object here, and so
        // a 400.
        QJsonObject event = QJsonDocument::fromJson(request.body).object();
        if (event.isEmpty())
            return StandInReply(400);
        QMutexLocker locker(&state->lock);
        // The parts are compared whole and untrimmed:
        // "action:deleted_proxy,action:deleted_metadata" holds both actions, and the metadata one
        // then decides.
        const QStringList actions = event.value(QStringLiteral("comment")).toString().split(QLatin1Char(','));
        if (event.value(QStringLiteral("event_type")).toString() == QLatin1String("deleted")) {
            // The newest route wins: the clip's former answer is passed over from now on.
            for (const int clipId : state->clipsOfAssets.values(event.value(QStringLiteral("asset_id")).toInt())) {
                const QString path = QStringLiteral("/clips/%1").arg(clipId);
                if (actions.contains(QStringLiteral("action:deleted_metadata"))) {
                    service->route("GET", path).reply(404, "no such clip\n", "text/plain");
                    // With the record gone, a later proxy event or edit cannot bring the clip
                    // back.
                    state->clipRecords.remove(clipId);
                } else if (actions.contains(QStringLiteral("action:deleted_proxy"))
                           && state->clipRecords.contains(clipId)) {
                    // A reference, so the proxy keys also leave the kept record and stay away when
                    // an edit serves it again.
                    QVariantMap& record = state->clipRecords[clipId];
                    record.remove(QStringLiteral("proxy_id"));
                    record.remove(QStringLiteral("proxy_filename"));
                    service->route("GET", path).reply(200, encode(record, Body::QVariant), "application/x-qvariant");
                }
            }
        }
        // Replaces an "event_id" sent by the client; ids count up from 1 over all assets.
        event.insert(QStringLiteral("event_id"), state->nextEventId++);
        return StandInReply(200, QJsonDocument(event).toJson(QJsonDocument::Compact), "application/json");
    });
}

void StandInMetadataService::serveThumbnails(const QString& filesFolder)
{
    m_service.routePrefix("POST", QStringLiteral("/thumbnail/")).handle([filesFolder](const StandInRequest& request) {
        // "/thumbnail/<kind>/<id>" with a picture as the body.
        const QList<QByteArray> parts = request.path().split('/');
        bool ok = false;
        // "/thumbnail/clip/5" splits into "", "thumbnail", "clip" and "5". With any other number
        // of parts `ok` stays false, which leads to the 404.
        const int id = parts.size() == 4 ? parts.at(3).toInt(&ok) : 0;
        if (!ok || id <= 0 || parts.at(2).isEmpty())
            return StandInReply(404);
        // Decoded only to tell whether the body is a picture; what gets stored is the body itself.
        const QImage image = QImage::fromData(request.body);
        if (image.isNull())
            return StandInReply(400, R"({"message":"not a picture"})", "application/json");
        const QString name = QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".png");
        const QString path
            = filesFolder + QLatin1Char('/') + ResourceLocation::filePath(ResourceLocation::Images, name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A short write counts as a failure too, so a name is answered only when write() took all
        // the bytes.
        if (!file.open(QIODevice::WriteOnly) || file.write(request.body) != request.body.size())
            return StandInReply(500);
        return StandInReply(200, QJsonDocument(QJsonObject{{QStringLiteral("thumbnail"), name}}).toJson(),
                            "application/json");
    });
}

void StandInMetadataService::answerClip(int clipId, int assetId, const QVariant& record)
{
    answer("GET", QStringLiteral("/clips/%1").arg(clipId), record, Body::QVariant);
    QMutexLocker locker(&m_deletions->lock);
    m_deletions->clipsOfAssets.insert(assetId, clipId);
    m_deletions->clipRecords.insert(clipId, record.toMap());
}

bool StandInMetadataService::editServedClips(int assetId, const std::function<void(QVariantMap& record)>& edit)
{
    QMutexLocker locker(&m_deletions->lock);
    bool served = false;
    for (const int clipId : m_deletions->clipsOfAssets.values(assetId)) {
        if (!m_deletions->clipRecords.contains(clipId))
            continue;
        QVariantMap& record = m_deletions->clipRecords[clipId];
        // Runs with the lock held, so the callback must not call a method of this object that
        // takes it, such as setOnlineFile() or answerClip().
        edit(record);
        answer("GET", QStringLiteral("/clips/%1").arg(clipId), record, Body::QVariant);
        served = true;
    }
    return served;
}

void StandInMetadataService::serveDeletionsFrom(const PeerAddress& database, const QString& filesFolder)
{
    QMutexLocker locker(&m_deletions->lock);
    m_deletions->database = database;
    m_deletions->filesFolder = filesFolder;
}

void StandInMetadataService::setMediaSpaceFolder(int mediaSpaceId, const QString& folder)
{
    QMutexLocker locker(&m_deletions->lock);
    m_deletions->spaceFolders.insert(mediaSpaceId, folder);
}

// Goes after serveDeletions(), which empties this table. A registered file takes precedence over
// the database, and a second call for the same pair replaces the path.
void StandInMetadataService::setOnlineFile(int fileId, int locationId, const QString& path)
{
    QMutexLocker locker(&m_deletions->lock);
    m_deletions->onlineFiles.insert({fileId, locationId}, path);
}

QList<StandInRequest> StandInMetadataService::requests() const
{
    return m_service.requests();
}

int StandInMetadataService::requestCount() const
{
    return m_service.requestCount();
}

// Takes one copy of the log, so the test for emptiness and last() see the same list even if a
// request arrives in between.
StandInRequest StandInMetadataService::lastRequest() const
{
    const QList<StandInRequest> all = m_service.requests();
    return all.isEmpty() ? StandInRequest() : all.last();
}

// The handlers of deletions and thumbnails go with the routes and have to be installed again; the
// shared deletion state is kept.
void StandInMetadataService::clear()
{
    m_service.clearRoutes();
    m_service.clearRequests();
}

} // namespace Testing
