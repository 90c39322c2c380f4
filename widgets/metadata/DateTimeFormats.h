#pragma once

#include <QtCore/QVariant>

class QDateTimeEdit;

namespace Widgets {

// Widens a two-digit year of the edit's display format to four digits.
void showFourDigitYears(QDateTimeEdit* edit);
// An invalid or null value, or an empty text: a field that holds no value yet, which the date and time
// editors start at now. A value of another kind that converts to nothing is not this.
bool isNoValue(const QVariant& value);

} // namespace Widgets
