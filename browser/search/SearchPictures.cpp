#include "browser/search/SearchPictures.h"

#include <QtCore/QtGlobal>

// Outside any namespace: the resource initialiser is declared where the macro is used.
static void initSearchPictureResources()
{
    Q_INIT_RESOURCE(search);
}

namespace Browser {

void initSearchPictures()
{
    static const bool initialised = (initSearchPictureResources(), true);
    Q_UNUSED(initialised)
}

} // namespace Browser
