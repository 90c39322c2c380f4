#include "ingest/panels/PanelPictures.h"

#include <QtCore/QDir>

static void initPanelPicturesResource()
{
    Q_INIT_RESOURCE(panels);
}

namespace Ingest {

void initPanelPictures()
{
    static const bool done = (initPanelPicturesResource(), true);
    Q_UNUSED(done);
}

} // namespace Ingest
