#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDebug>
#include <QtCore/QString>

namespace Mxf {

// The frame layout of a picture descriptor.
enum class FrameLayout {
    FullFrame = 0,
    SeparateFields = 1,
    OneField = 2,
    MixedFields = 3,
    SegmentedFrame = 4,
};

// A stored value above 4 is full frame, with a warning.
FrameLayout frameLayoutFromValue(quint32 value);
// Full frame and one field are progressive; every other layout interlaced.
bool isProgressive(FrameLayout layout);

// A UMID is exactly 32 bytes.
bool isUmid(const QByteArray& bytes);
// The text form of a UMID: 26, 6, 16, 12 and 4 hexadecimal digits joined by "-"; empty for
// anything that is not a UMID.
QString umidText(const QByteArray& bytes);

} // namespace Mxf
