#pragma once

#include <QtGui/QImage>

namespace Assets {

// The thumbnail of that name from the metadata service, on the calling thread; a 404 gives a black
// 177 x 100 placeholder, so that a missing picture is not asked for again.
QImage fetchThumbnail(const QString& name);

} // namespace Assets
