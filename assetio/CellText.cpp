/*
 * Turns custom values and timecodes into the text of cells and elements, without any state between
 * calls.
 */
#include "assetio/CellText.h"

#include <QtCore/QStringList>

namespace AssetIO {

QString customValueText(const QVariant& value, const QString& separator)
{
    if (value.userType() == QMetaType::QStringList || value.userType() == QMetaType::QVariantList)
        return value.toStringList().join(separator);
    return value.toString();
}

QString timecodeText(const Media::Timecode& timecode, bool withRate)
{
    // Tested first, so that a null timecode gets the placeholder of the form asked for.
    if (timecode.isNull())
        return withRate ? Media::Timecode::placeholderWithRate() : Media::Timecode::placeholder();
    return timecode.toString(withRate ? Media::Timecode::FormatWithRate : Media::Timecode::FormatPlain);
}

} // namespace AssetIO
