#pragma once

#include "records/search/SearchFields.h"

namespace Search {

// The variant type number of a standard field's values (QMetaType ids, the media types by their
// registered ids); 0, with a warning, for fields whose values have no one type.
int fieldValueType(Search::Field field);

} // namespace Search
