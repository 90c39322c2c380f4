/*
 * Fetches one thumbnail and uses the HTTP status to tell a missing picture from another failure,
 * which gives a null image.
 */
#include "assets/asset/ThumbnailFetch.h"

#include "services/json/JSONClient.h"
#include "services/metadata/QuarnAPI.h"

namespace Assets {

QImage fetchThumbnail(const QString& name)
{
    QImage image = QuarnAPI::client()->getThumbnail(name);
    if (image.isNull() && Util::JSONClient::lastHttpStatus() == 404) {
        image = QImage(177, 100, QImage::Format_ARGB32);
        image.fill(Qt::black);
    }
    return image;
}

} // namespace Assets
