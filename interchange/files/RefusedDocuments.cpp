#include "interchange/files/RefusedDocuments.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QMetaObject>

namespace Interchange {

RefusedDocuments* RefusedDocuments::instance()
{
    static RefusedDocuments* const hub = new RefusedDocuments;
    return hub;
}

QString RefusedDocuments::sentence(const QString& reason, const QString& advice)
{
    QString text = reason;
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    if (!advice.isEmpty())
        text += QLatin1Char(' ') + advice;
    return text;
}

void RefusedDocuments::report(const QString& reason, const QString& advice)
{
    RefusedDocuments* hub = instance();
    const QString text = sentence(reason, advice);
    // Queued: a drag asks for its files while it builds its data, and a window opened then would
    // come up under the drag's own handling of the mouse.
    QMetaObject::invokeMethod(
        hub, [hub, text] { emit hub->refused(text); }, Qt::QueuedConnection);
}

} // namespace Interchange
