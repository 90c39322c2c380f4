/*
 * Offers plain functions that read markers, one for a whole sequence and one for a single record,
 * and registers both as callbacks with the code that needs them.
 */
#include "browser/markers/SequenceMarkerReader.h"

#include "assets/store/AssetDataStoreEntryUpdateThreadImpl.h"
#include "browser/markers/SequenceMarkers.h"
#include "records/sequence/SequenceMarkerData.h"
#include "services/metadata/QuarnAPI.h"

namespace Markers {

QList<DragOut::SequenceMarkerItem> sequenceMarkerItems(const Quarn::SequencePtr& sequence)
{
    QList<DragOut::SequenceMarkerItem> items;
    if (!sequence)
        return items;
    // Building this object fetches the markers, and it deletes them when it goes out of scope, so
    // the loop copies plain values instead of keeping pointers.
    const SequenceMarkers markers(sequence);
    for (const SequenceMarkers::Marker* marker : markers.markers())
        items.append({marker->time(), marker->color(), marker->comment()});
    return items;
}

Quarn::LogEntryData storedMarker(int markerId)
{
    const Quarn::SequenceMarkerData marker = QuarnAPI::client()->getSequenceMarker(markerId, false);
    // Only the log entry part goes on to the caller, so the time in the entry is read from the
    // marker below.
    Quarn::LogEntryData record = marker;
    // A search row shows the marker on its clip: the time inside the sequence entry is the clip's time.
    if (!marker.timeInSequenceEntry().isNull())
        record.setInTime(marker.timeInSequenceEntry());
    return record;
}

void installSequenceMarkerReader()
{
    DragOut::setSequenceMarkerReader(&sequenceMarkerItems);
    AssetDataStoreEntryUpdateThreadImpl::setMarkerReader(&storedMarker);
}

} // namespace Markers
