#include "interchange/files/RefusedDocuments.h"

#include <QtCore/QMetaObject>

namespace Interchange {

RefusedDocuments* RefusedDocuments::instance()
{
    static RefusedDocuments* const hub = new RefusedDocuments;
    return hub;
}

void RefusedDocuments::report(const QString& reason)
{
    RefusedDocuments* hub = instance();
    // Queued: a drag asks for its files while it builds its data, and a window opened then would
    // come up under the drag's own handling of the mouse.
    QMetaObject::invokeMethod(
        hub, [hub, reason] { emit hub->refused(reason); }, Qt::QueuedConnection);
}

} // namespace Interchange
