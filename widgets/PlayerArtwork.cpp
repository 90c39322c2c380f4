#include "widgets/PlayerArtwork.h"

#include <QtCore/QtGlobal>

// Outside any namespace: the resource initialiser is declared where the macro is used.
static void initPlayerArtworkResources()
{
    Q_INIT_RESOURCE(player);
}

namespace Widgets {

void initPlayerArtwork()
{
    static const bool initialised = (initPlayerArtworkResources(), true);
    Q_UNUSED(initialised)
}

} // namespace Widgets
