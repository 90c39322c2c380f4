/*
 * Runs at most one picture request at a time and reports its end through one signal. fetch() drops
 * the running request, builds the address and starts the next; the reply's finished signal then
 * leads to onFinished(), which decodes the bytes and emits `fetched`. Errors, timeouts and
 * oversized pictures take the same path and bring a null picture.
 */
#include "browser/shell/UserPictureFetch.h"

#include "browser/BrowserLogging.h"
#include "records/base/ResourceLocation.h"
#include "services/metadata/MetadataJSONClient.h"

#include <QtCore/QPointer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {

// A user's picture is a thumbnail: anything larger is no picture of one.
constexpr qint64 userPictureMaxBytes = 16 * 1024 * 1024;

} // namespace

class UserPictureFetch::UserPictureFetchPrivate : public QObject
{
public:
    explicit UserPictureFetchPrivate(UserPictureFetch* q)
        : QObject(q)
        , q(q)
    {}

    ~UserPictureFetchPrivate() override { drop(); }

    void drop()
    {
        if (!reply)
            return;
        // abort() makes the reply emit finished(), so the connections go first; otherwise a
        // dropped request would still be reported through onFinished().
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        reply = nullptr;
    }

    void onFinished()
    {
        QNetworkReply* done = reply;
        // Cleared before the signal is emitted, so a receiver finds isFetching() false and can
        // call fetch() again from its slot.
        reply = nullptr;
        done->deleteLater();
        QImage picture;
        if (done->error() == QNetworkReply::NoError)
            picture = Metadata::JSONClient::thumbnailFromBytes(done->readAll(), name);
        else
            qCWarning(Browser::lcShellPanels).noquote() << "UserPictureFetch: no picture" << name << "from"
                                                        << done->url().toString() << "-" << done->errorString();
        emit q->fetched(picture);
    }

    UserPictureFetch* const q;
    QNetworkAccessManager network;
    QPointer<QNetworkReply> reply;
    QString name;
};

UserPictureFetch::UserPictureFetch(QObject* parent)
    : QObject(parent)
    , d(new UserPictureFetchPrivate(this))
{}

UserPictureFetch::~UserPictureFetch() = default;

bool UserPictureFetch::fetch(const QString& thumbnailName)
{
    // Comes before the checks: a call that returns false also cancels the running fetch, whose
    // signal then never comes.
    d->drop();
    if (thumbnailName.isEmpty())
        return false;
    const QUrl url = Metadata::JSONClient::resourceUrl(ResourceLocation::Images, thumbnailName);
    if (url.isEmpty())
        return false;
    d->name = thumbnailName;
    QNetworkRequest request(url);
    request.setTransferTimeout(fetchTimeoutMs);
    d->reply = d->network.get(request);
    QNetworkReply* reply = d->reply;
    // Checked while data arrives, so an oversized picture is not read to its end. Exactly 16 *
    // 1024 * 1024 = 16777216 bytes still pass.
    connect(reply, &QNetworkReply::downloadProgress, d, [this, reply](qint64 received, qint64) {
        if (received > userPictureMaxBytes) {
            qCWarning(Browser::lcShellPanels).noquote()
                << "UserPictureFetch: the picture" << d->name << "from" << reply->url().toString() << "is larger than"
                << userPictureMaxBytes << "bytes";
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, d, &UserPictureFetchPrivate::onFinished);
    return true;
}

bool UserPictureFetch::isFetching() const
{
    return d->reply;
}
