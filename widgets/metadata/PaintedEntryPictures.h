#pragma once

#include "assets/entry/EntryPictures.h"

namespace Widgets {

// The asset entry's pictures drawn by the thumbnail painters: status column, badges, padlocks and
// handles. Start-up installs it as the process-wide Assets::EntryPictures.
class PaintedEntryPictures : public Assets::EntryPictures
{
public:
    QPixmap fileTypeIcon(const FileType& type) override;
    QPixmap smallThumbnailIcon(const QPixmap& picture) override;
    QPixmap decoratedThumbnail(const QPixmap& thumbnail, int statusFlags, const QColor& color, bool marked,
                               bool isSequence, int ownership) override;
};

} // namespace Widgets
