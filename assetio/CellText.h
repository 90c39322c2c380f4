#pragma once

#include "media/time/Timecode.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace AssetIO {

// The text of a custom value in a table cell: list items joined by separator (an empty list gives
// an empty text), any other value its QVariant text.
QString customValueText(const QVariant& value, const QString& separator);
// "10:00:00:00:25/1" with rate, "10:00:00:00" without; the placeholders for a null timecode.
QString timecodeText(const Media::Timecode& timecode, bool withRate);

} // namespace AssetIO
