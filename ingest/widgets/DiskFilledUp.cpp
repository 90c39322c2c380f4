/*
 * Collects the names of media spaces that have run out of space in one shared box and words its
 * texts afresh from that list at each arrival.
 */
#include "ingest/widgets/DiskFilledUp.h"

namespace Ingest {
namespace Dialogs {

DiskFilledUp::DiskFilledUp()
    : RecordingNotice(tr("Media Space Filled Up"))
{}

DiskFilledUp* DiskFilledUp::instance()
{
    return processBox<DiskFilledUp>();
}

void DiskFilledUp::filledUp(QString ms)
{
    gather(ms);
}

bool DiskFilledUp::onlyProxyStorage() const
{
    // The list must be exactly this one name: once another media space joins it, the general
    // wording names both.
    return entries() == QStringList{QStringLiteral("Proxy Storage")};
}

QString DiskFilledUp::mainText() const
{
    if (onlyProxyStorage())
        return tr("The Proxy Storage has filled up");
    // With A, B and C gathered, %1 becomes A', 'B and %2 becomes C, so the quotes in the text
    // close around each name.
    return entriesText(tr("The Media Space '%1' ran out of disk space."),
                       tr("The Media Spaces '%1' and '%2' ran out of disk space."), QStringLiteral("', '"));
}

QString DiskFilledUp::detailText() const
{
    if (onlyProxyStorage())
        return tr("Capture will continue but proxies will be unavailable.  Please free up some space for proxies.");
    return tr("Recording stops automatically if a Media Space gets too low on disk space.");
}

} // namespace Dialogs
} // namespace Ingest
