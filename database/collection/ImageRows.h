#pragma once

#include "records/essence/ImageEssenceData.h"

#include <QtCore/QSet>

// Image rows (corvanel.images) and the frame files of image-sequence video essences
// (corvanel.link_video_essence_frames).
namespace SQL::Image {

// Deletes the image's asset row, then the image row; the result is the image row's.
bool deleteImage(const Quarn::ImageEssenceData& image);
// -1 when the asset has no image.
int imageOfAsset(int assetID);

} // namespace SQL::Image

namespace SQL::ImageSequenceSQL {

// The file ids of the frames of an image-sequence essence; empty for an essence that is not one.
QSet<int> imageFilesForVideoEssence(int videoEssenceID);

} // namespace SQL::ImageSequenceSQL
