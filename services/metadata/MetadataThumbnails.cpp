/*
 * Uploads thumbnails to the metadata service and fetches stored pictures from the files server
 * over plain HTTP. An upload posts the bytes under a kind and an id and returns the name the
 * server gave the picture; the download calls take such a name. A download builds the address,
 * fetches the bytes and then decodes them, and an empty result stands for failure at whichever
 * step it happened.
 */
#include "core/http/SyncHttp.h"
#include "core/image/PngImages.h"
#include "core/logging/Timer.h"
#include "records/base/ResourceLocation.h"
#include "records/json/JsonText.h"
#include "services/ServicesLogging.h"
#include "services/discovery/ServiceLocations.h"
#include "services/metadata/MetadataJSONClient.h"

#include <QtCore/QVariantMap>

namespace Metadata {

namespace {

constexpr int filesHttpPort = 12010;
constexpr int resourceTimerThresholdMs = 20;

} // namespace

QString JSONClient::thumbnailKindName(int kind)
{
    // The position in the table is the kind's number, so the order must match ThumbnailKind: 5
    // gives "project" and 6 "project_clip_entry". A word inserted in the middle would send later
    // kinds to the wrong path.
    static const char* const words[]
        = {"asset", "sequence",  "sequence_entry", "log_entry", "custom_field", "project", "project_clip_entry",
           "user",  "usergroup", "image",          "timeline"};
    // The limit follows the table's size: with 11 words, 0 to 10 are accepted, while -1 and 11
    // give a null string.
    if (kind < 0 || kind >= int(sizeof(words) / sizeof(words[0])))
        return QString();
    return QString::fromLatin1(words[kind]);
}

QString JSONClient::setThumbnail(int kind, int id, const QByteArray& data, const QString& contentType)
{
    Util::JSONClientLastError lastError(this);
    const QString path = QStringLiteral("/thumbnail/%1/%2").arg(thumbnailKindName(kind)).arg(id);
    QByteArray reply;
    if (!doPost(path, &lastError, data, reply, contentType, QString()))
        return QString();
    const QVariant value = jsonToVariant(reply);
    QString name;
    // Two reply forms are accepted: the bare name as a JSON string, or an object that holds it
    // under "thumbnail". Anything else leaves the name empty, which callers take as a failed
    // upload.
    if (value.type() == QVariant::String)
        name = value.toString();
    else if (value.type() == QVariant::Map)
        name = value.toMap().value(QStringLiteral("thumbnail")).toString();
    if (name.isEmpty()) {
        qCWarning(lcServicesMetadata) << "thumbnail id was empty!";
        qCWarning(lcServicesMetadata) << "output:" << Util::JSONClient::maskedBody(reply.left(256));
    }
    return name;
}

QString JSONClient::setThumbnail(int kind, int id, const QImage& image)
{
    return setThumbnail(kind, id, imageToPng(image), QStringLiteral("image/png"));
}

QUrl JSONClient::resourceUrl(int resourceType, const QString& name)
{
    const Services::ServiceLocation server = Services::ServiceLocations::find(Quarn::Service::FilesHttp);
    if (server.isNull()) {
        qCWarning(lcServicesMetadata) << "no files http server could be found";
        return QUrl();
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(server.address.toString());
    // A hand-set location names the port of a stand-in; a discovered file server always serves on 12010.
    url.setPort(server.port > 0 ? server.port : filesHttpPort);
    // QUrl needs an absolute path once a host is set, hence the slash in front.
    url.setPath(QLatin1Char('/') + ResourceLocation::filePath(resourceType, name));
    return url;
}

QByteArray JSONClient::getResource(int resourceType, const QString& name)
{
    Util::JSONClientLastError lastError(this);
    if (name.isEmpty())
        return QByteArray();
    const QUrl url = resourceUrl(resourceType, name);
    if (url.isEmpty())
        return QByteArray();
    const QString path = url.path();
    Timer timer(path, resourceTimerThresholdMs);
    SyncHttp http(url.host(), SyncHttp::Scheme::Http, url.port());
    QByteArray reply;
    if (http.syncGet(path, reply))
        return reply;
    qCWarning(lcServicesMetadata) << "get resource:" << path << "failed" << http.errorText();
    // This request does not run through the client's own get, so its failure must be recorded by
    // hand for callers that look at the last error.
    lastError.recordFailure(QStringLiteral("get resource failed '%1'").arg(prefixedPath(path)), http.errorText(),
                            http.httpStatus(), http.timedOut(), QByteArray());
    return QByteArray();
}

QImage JSONClient::getThumbnail(const QString& name)
{
    return thumbnailFromBytes(getResource(ResourceLocation::Images, name), name);
}

QImage JSONClient::thumbnailFromBytes(const QByteArray& bytes, const QString& name)
{
    if (bytes.isEmpty())
        return QImage();
    // Servers store PNG and JPEG thumbnails alike; only PNG goes through the size-checked reader,
    // so a JPEG is not first reported as a broken PNG.
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.startsWith(pngSignature))
        return imageFromPng(bytes);
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        qCWarning(lcServicesMetadata) << "thumbnail" << name << "holds no picture";
    return image;
}

QPixmap JSONClient::getThumbnailPixmap(const QString& name)
{
    const QByteArray bytes = getResource(ResourceLocation::Images, name);
    QPixmap pixmap;
    if (bytes.isEmpty())
        return pixmap;
    // PNG is tried first; the second call names no format, so Qt detects it from the data. Qt ties
    // QPixmap to the GUI thread, so other threads should use getThumbnail, which gives a QImage.
    if (!pixmap.loadFromData(bytes, "PNG"))
        pixmap.loadFromData(bytes);
    return pixmap;
}

} // namespace Metadata
