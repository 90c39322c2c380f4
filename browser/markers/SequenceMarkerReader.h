#pragma once

#include "assets/asset/AssetPtr.h"
#include "interchange/dragout/DragHelpers.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QList>

namespace Markers {

// The markers of a sequence as the marker panel loads them (its in times, colours and comments), in
// the panel's order. Blocks the main thread while the markers are fetched.
QList<DragOut::SequenceMarkerItem> sequenceMarkerItems(const Quarn::SequencePtr& sequence);

// The marker record with that id at the metadata service, as a log entry record whose in time is the
// marker's time in its clip; invalid when the service has none. Blocks the calling thread (the stores'
// update threads call it).
Quarn::LogEntryData storedMarker(int markerId);

// Makes dragged-out sequences carry these markers, and the stores complete their marker rows from the
// metadata service: neither library has a marker panel of its own. Start-up calls it once.
void installSequenceMarkerReader();

} // namespace Markers
