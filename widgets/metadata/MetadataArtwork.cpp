#include "widgets/metadata/MetadataArtwork.h"

#include <QtCore/QtGlobal>

// Outside any namespace: the resource initialiser is declared where the macro is used.
static void initMetadataArtworkResources()
{
    Q_INIT_RESOURCE(thumbnails);
}

namespace Widgets {

void initMetadataArtwork()
{
    static const bool initialised = (initMetadataArtworkResources(), true);
    Q_UNUSED(initialised)
}

} // namespace Widgets
