#pragma once

#include <QtCore/QVariant>

// The JSON forms of typed values that JSON has no type for. Values of other types are left as they
// are; both always return true.

// Date-times as UTC ISO 8601 text, dates and times as ISO 8601 text (an invalid one becomes null),
// URLs as text, rectangles as "left, top, width, height", colours as their names.
bool convertToJSONValue(int typeId, QVariant& value);

// Text back into the typed value of typeId: ISO 8601 date-times, dates and times, URLs, rectangles
// from four comma-separated integers (any other count of parts gives an empty rectangle), colours
// from their names. Values not held as text are left as they are.
bool convertFromJSONValue(int typeId, QVariant& value);
