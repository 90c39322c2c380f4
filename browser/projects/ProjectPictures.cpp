#include "browser/projects/ProjectPictures.h"

#include "widgets/metadata/MetadataArtwork.h"

#include <QtCore/QtGlobal>

// Outside any namespace: the resource initialiser is declared where the macro is used.
static void initProjectTreeResources()
{
    Q_INIT_RESOURCE(projects);
    Q_INIT_RESOURCE(logging);
}

namespace Browser {

void initProjectPictures()
{
    static const bool initialised = (initProjectTreeResources(), Widgets::initMetadataArtwork(), true);
    Q_UNUSED(initialised)
}

} // namespace Browser
