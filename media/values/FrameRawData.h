#pragma once

#include "core/mem/Section.h"

namespace Media {

// The raw data of one decoded frame as the reader keeps it: the frame type of the encoded picture
// (1 intra, 2 bidirectional, 3 predicted), a second value, the display delta and the bytes.
class FrameRawData
{
public:
    FrameRawData() = default;
    FrameRawData(int displayDelta, int kind, int secondValue, const Mem::Section& bytes)
        : m_kind(kind)
        , m_secondValue(secondValue)
        , m_displayDelta(displayDelta)
        , m_bytes(bytes)
    {}

    int kind() const { return m_kind; }
    int secondValue() const { return m_secondValue; }
    int displayDelta() const { return m_displayDelta; }
    const Mem::Section& bytes() const { return m_bytes; }
    // True when there are no bytes behind it.
    bool isNull() const { return m_bytes.isNull(); }

private:
    int m_kind = 1;
    int m_secondValue = 0;
    int m_displayDelta = 0;
    Mem::Section m_bytes;
};

} // namespace Media
