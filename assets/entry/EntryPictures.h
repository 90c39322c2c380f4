#pragma once

#include "core/filetype/FileType.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <memory>

namespace Assets {

// The pictures of list rows that the asset details code draws: the asset entry asks for them
// through this interface so that the details code can bring its status icons and handles. The
// default makes the icon and the fitted thumbnail and leaves the decoration strip empty.
class EntryPictures
{
public:
    virtual ~EntryPictures();

    // A transparent 33 x 21 picture with the desktop's icon for the type fitted and centred; empty
    // and transparent for the null type.
    virtual QPixmap fileTypeIcon(const FileType& type);
    // A transparent 33 x 21 picture with the picture fitted and centred.
    virtual QPixmap smallThumbnailIcon(const QPixmap& picture);
    // A transparent picture 16 pixels wider than the thumbnail, with it at the top left and the
    // row's decorations in the strip.
    virtual QPixmap decoratedThumbnail(const QPixmap& thumbnail, int statusFlags, const QColor& color, bool marked,
                                       bool isSequence, int ownership);

    // The process-wide pictures; the main thread only.
    static EntryPictures& instance();
    // Replaces them; null restores the default.
    static void setInstance(std::unique_ptr<EntryPictures> pictures);
};

} // namespace Assets
