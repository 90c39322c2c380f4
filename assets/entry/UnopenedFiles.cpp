/*
 * Queues each text on one hub object that lives until the process ends; the hub's event loop then
 * emits the signal.
 */
#include "assets/entry/UnopenedFiles.h"

#include <QtCore/QMetaObject>

namespace Assets {

UnopenedFiles* UnopenedFiles::instance()
{
    static UnopenedFiles* const hub = new UnopenedFiles;
    return hub;
}

void UnopenedFiles::report(const QString& text)
{
    UnopenedFiles* hub = instance();
    QMetaObject::invokeMethod(
        hub, [hub, text] { emit hub->unopened(text); }, Qt::QueuedConnection);
}

} // namespace Assets
