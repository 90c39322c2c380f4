#pragma once

#include <QtGui/QImage>

// The picture unchanged when both sides are below 177 pixels, else scaled smoothly to fit
// 177 x 177 keeping its proportions.
QImage scaleThumbnail(const QImage& image);

// For a picture whose pixels are not square: the target is 177 wide and
// 177 * denominator / numerator high (at least 1, at most 4 x 177); the picture unchanged when it
// is smaller than the target both ways, else scaled smoothly to exactly the target. A ratio that
// is not positive falls back to scaleThumbnail.
QImage scaleThumbnailToAspect(const QImage& image, int numerator, int denominator);

// The placeholder of an asset or log entry without a picture: 177 x 100, ARGB32, black.
QImage blankThumbnailImage();
