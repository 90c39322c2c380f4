/*
 * Removes an image together with its asset inside one transaction, and looks up image and
 * frame-file ids with single read statements. The deletion reports failure through its result,
 * while the frame lookup answers bad input with a warning and an empty set.
 */
#include "database/collection/ImageRows.h"

#include "database/DatabaseLogging.h"
#include "database/asset/AssetRows.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"
#include "database/rows/RowStatements.h"

#include <QtCore/QDebug>

namespace Database::ImageRowsInternal {

// Selects no schema, as one connection per thread serves them all; hence every statement below
// spells out corvanel.
const QString connectionName = QStringLiteral("corvanel");

} // namespace Database::ImageRowsInternal

namespace SQL::Image {

bool deleteImage(const Quarn::ImageEssenceData& image)
{
    // The asset goes with its image row, or neither goes.
    Database::RowStatements::openForTransaction(Database::ImageRowsInternal::connectionName);
    // The connection must already be open here: once a transaction is active, Connection fails
    // statements rather than reopen a lost link.
    Database::Transaction transaction(Database::ImageRowsInternal::connectionName);
    if (!transaction.isActive())
        return false;
    SQL::Asset::deleteAsset(image.assetData().assetID());
    // The first check sees only this statement; the second also catches one that failed while the
    // asset was being deleted, whose result is not read above.
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.images WHERE image_id = ?"),
                      Database::ImageRowsInternal::connectionName, {image.imageID()})
        || !transaction.allStatementsSucceeded()) {
        qCWarning(Database::lcRows) << "SQL::Image::deleteImage - failed to remove image from corvanel database";
        return false;
    }
    return transaction.commit();
}

int imageOfAsset(int assetID)
{
    return executeSingleIntResultQuery(QStringLiteral("SELECT image_id FROM corvanel.images WHERE asset_id=?"),
                                       Database::ImageRowsInternal::connectionName, {assetID});
}

} // namespace SQL::Image

namespace SQL::ImageSequenceSQL {

QSet<int> imageFilesForVideoEssence(int videoEssenceID)
{
    if (!isPositiveID(videoEssenceID)) {
        qCWarning(Database::lcRows)
            << "SQL::ImageSequenceSQL::imageFilesForVideoEssence: called with invalid essence id";
        return QSet<int>();
    }
    // Only a stored 0 is refused. An unknown id yields -1, passes, and normally ends as an empty
    // set without a warning.
    if (executeSingleIntResultQuery(
            QStringLiteral("SELECT is_image_sequence FROM corvanel.video_essence WHERE video_essence_id = ?"),
            Database::ImageRowsInternal::connectionName, {videoEssenceID})
        == 0) {
        qCWarning(Database::lcRows)
            << "SQL::ImageSequenceSQL::imageFilesForVideoEssence: called for non-image sequence essence";
        return QSet<int>();
    }
    const QList<int> files = executeIntListSelectQuery(
        QStringLiteral("SELECT file_id FROM corvanel.link_video_essence_frames WHERE video_essence_id = ?"),
        Database::ImageRowsInternal::connectionName, {videoEssenceID});
    // The set drops row order and repeats: 7, 9, 7 becomes {7, 9}.
    return QSet<int>(files.cbegin(), files.cend());
}

} // namespace SQL::ImageSequenceSQL
