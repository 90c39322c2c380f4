#include "database/collection/ImageRows.h"

#include "database/asset/AssetRows.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"

#include <QtCore/QDebug>

namespace ImageRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

} // namespace ImageRowsInternal

namespace SQL::Image {

bool deleteImage(const Quarn::ImageEssenceData& image)
{
    SQL::Asset::deleteAsset(image.assetData().assetID());
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.images WHERE( image_id='%1')").arg(image.imageID()),
                      ImageRowsInternal::connectionName)) {
        qWarning() << "SQL::Image::deleteImage - failed to remove image from corvanel database";
        return false;
    }
    return true;
}

int imageOfAsset(int assetID)
{
    return executeSingleIntResultQuery(QStringLiteral("SELECT image_id FROM corvanel.images WHERE asset_id=?"),
                                       ImageRowsInternal::connectionName, {assetID});
}

} // namespace SQL::Image

namespace SQL::ImageSequenceSQL {

QSet<int> imageFilesForVideoEssence(int videoEssenceID)
{
    if (!isPositiveID(videoEssenceID)) {
        qWarning() << "SQL::ImageSequenceSQL::imageFilesForVideoEssence: called with invalid essence id";
        return QSet<int>();
    }
    if (executeSingleIntResultQuery(
            QStringLiteral("SELECT is_image_sequence FROM corvanel.video_essence WHERE video_essence_id = '%1'")
                .arg(videoEssenceID),
            ImageRowsInternal::connectionName)
        == 0) {
        qWarning() << "SQL::ImageSequenceSQL::imageFilesForVideoEssence: called for non-image sequence essence";
        return QSet<int>();
    }
    const QList<int> files = executeIntListSelectQuery(
        QStringLiteral("SELECT file_id FROM corvanel.link_video_essence_frames WHERE video_essence_id = '%1'")
            .arg(videoEssenceID),
        ImageRowsInternal::connectionName);
    return QSet<int>(files.cbegin(), files.cend());
}

} // namespace SQL::ImageSequenceSQL
