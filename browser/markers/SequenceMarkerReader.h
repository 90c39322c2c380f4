#pragma once

#include "assets/asset/AssetPtr.h"
#include "interchange/dragout/DragHelpers.h"

#include <QtCore/QList>

namespace Markers {

// The markers of a sequence as the marker panel loads them (its in times, colours and comments), in
// the panel's order. Blocks the main thread while the markers are fetched.
QList<DragOut::SequenceMarkerItem> sequenceMarkerItems(const Quarn::SequencePtr& sequence);

// Makes dragged-out sequences carry these markers: the interchange library has no marker panel of its
// own. Start-up calls it once.
void installSequenceMarkerReader();

} // namespace Markers
