#include "ingest/widgets/DiskFillingUp.h"

namespace Ingest {
namespace Dialogs {

DiskFillingUp::DiskFillingUp()
    : RecordingNotice(tr("Media Space Filling Up"))
{}

DiskFillingUp* DiskFillingUp::instance()
{
    return processBox<DiskFillingUp>();
}

void DiskFillingUp::fillingUp(QString ms, int frames)
{
    Q_UNUSED(frames)
    gather(ms);
}

QString DiskFillingUp::mainText() const
{
    // The separator closes and reopens the quotes, so that each name stands in its own.
    return entriesText(tr("The Media Space '%1' is getting low on space."),
                       tr("The Media Spaces '%1' and '%2' are getting low on space."), QStringLiteral("', '"));
}

QString DiskFillingUp::detailText() const
{
    return tr("Recording will stop automatically if a Media Space fills up.");
}

} // namespace Dialogs
} // namespace Ingest
