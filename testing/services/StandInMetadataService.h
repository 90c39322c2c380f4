#pragma once

#include "testing/peers/Peers.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>

#include <functional>
#include <memory>

namespace Testing {

// The metadata service as the client's tests need it, with the scan and device-control routes beside
// it, on a stand-in HTTP service of its own (served off the test's thread, since the clients block
// theirs). Each route answers what the test put into its table: a value as JSON or as a serialised
// QVariant ("application/x-qvariant"), or raw bytes; unknown routes answer 404. Every request is kept
// in the log.
class StandInMetadataService
{
public:
    enum class Body { Json, QVariant };

    StandInMetadataService();
    ~StandInMetadataService();
    StandInMetadataService(const StandInMetadataService&) = delete;
    StandInMetadataService& operator=(const StandInMetadataService&) = delete;

    QHostAddress address() const;
    quint16 port() const;
    // The route table and the request log.
    StandInService& service();

    // The route answers the value with the status, as the body form says. A path with a query is
    // matched with its query (as sent, percent-encoded); one without matches any query.
    StandInRoute answer(const QByteArray& method, const QString& path, const QVariant& value, Body body = Body::Json,
                        int status = 200);
    // The route answers these bytes as they are.
    StandInRoute answerBytes(const QByteArray& method, const QString& path, int status, const QByteArray& bytes,
                             const QByteArray& contentType = "application/json");

    // Serves the three deletion calls of the cluster: DELETE "/files/<id>?location_id=..&online=true"
    // moves the online file registered for that file and location into the trash folder (404 for one
    // not registered), DELETE "/clips/<id>?proxy=true&metadata=false" answers an empty object, and POST
    // "/assets/<id>/events" gives the event back with an id. Any thread.
    void serveDeletions(const QString& trashFolder);
    void setOnlineFile(int fileId, int locationId, const QString& path);
    // Online files not registered by setOnlineFile are found as the server finds them: the file's location
    // row in the database (corvanel.files_in_media_spaces) names its path inside the folder of its media
    // space. With "preserve=true" the file moves into the trash, else it is removed; its location becomes
    // one of the file's gone ones (corvanel.gone_file_locations), and the clip records served drop it. The
    // proxy deletion moves the clip's proxy (below `filesFolder`) into the trash and removes its rows.
    void serveDeletionsFrom(const PeerAddress& database, const QString& filesFolder);
    // The folder of the media space of that database id, for serveDeletionsFrom.
    void setMediaSpaceFolder(int mediaSpaceId, const QString& folder);
    // Serves thumbnail uploads: POST "/thumbnail/<kind>/<id>" with a picture keeps the bytes as sent in
    // the images folder below `filesFolder` (where a files service serves them) under a new name, and
    // answers {"thumbnail": name}; a body that is no picture gets 400, a path without an id 404.
    void serveThumbnails(const QString& filesFolder);
    // Answers GET "/clips/<clipId>" with the record (a serialised QVariant map) as the service would
    // after the deletion events of the asset (the route of serveDeletions): without its proxy once
    // one says "action:deleted_proxy", 404 once one says "action:deleted_metadata".
    void answerClip(int clipId, int assetId, const QVariant& record);
    // Changes the records answerClip serves of the clips of the asset, as an update of the asset changes
    // them; false when it serves none. Any thread.
    bool editServedClips(int assetId, const std::function<void(QVariantMap& record)>& edit);

    QList<StandInRequest> requests() const;
    int requestCount() const;
    // The last request received; an empty one when there is none.
    StandInRequest lastRequest() const;
    void clear();

    // The bytes of a value in a body form.
    static QByteArray encode(const QVariant& value, Body body);

private:
    struct Deletions;

    StandInService m_service;
    std::shared_ptr<Deletions> m_deletions;
};

} // namespace Testing
