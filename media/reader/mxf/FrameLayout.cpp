/*
 * Turns raw descriptor values into a frame layout and checks and formats UMIDs, without shared
 * state.
 */
#include "media/reader/mxf/FrameLayout.h"

#include "media/reader/ReaderLogging.h"

namespace Mxf {

FrameLayout frameLayoutFromValue(quint32 value)
{
    if (value > 4) {
        qCWarning(Media::lcReader) << "Mxf::frameLayoutFromValue: FrameLayout out of range:" << value;
        return FrameLayout::FullFrame;
    }
    // The range check above leaves 0 to 4, each of which has an enumerator.
    return FrameLayout(value);
}

bool isProgressive(FrameLayout layout)
{
    return layout == FrameLayout::FullFrame || layout == FrameLayout::OneField;
}

bool isUmid(const QByteArray& bytes)
{
    return bytes.size() == 32;
}

QString umidText(const QByteArray& bytes)
{
    if (!isUmid(bytes))
        return QString();
    const auto hex = [&bytes](int from, int count) { return QString::fromLatin1(bytes.mid(from, count).toHex()); };
    // The byte counts 13 + 3 + 8 + 6 + 2 add up to the 32 checked above.
    return QStringList{hex(0, 13), hex(13, 3), hex(16, 8), hex(24, 6), hex(30, 2)}.join(QLatin1Char('-'));
}

} // namespace Mxf
