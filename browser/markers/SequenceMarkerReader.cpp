#include "browser/markers/SequenceMarkerReader.h"

#include "browser/markers/SequenceMarkers.h"

namespace Markers {

QList<DragOut::SequenceMarkerItem> sequenceMarkerItems(const Quarn::SequencePtr& sequence)
{
    QList<DragOut::SequenceMarkerItem> items;
    if (!sequence)
        return items;
    const SequenceMarkers markers(sequence);
    for (const SequenceMarkers::Marker* marker : markers.markers())
        items.append({marker->time(), marker->color(), marker->comment()});
    return items;
}

void installSequenceMarkerReader()
{
    DragOut::setSequenceMarkerReader(&sequenceMarkerItems);
}

} // namespace Markers
