#pragma once

#include <QtCore/QDebug>
#include <QtCore/QtGlobal>

namespace Binary {

// A byte range of a device or buffer: an absolute start and a length, both 64-bit. The null range
// has start -1 and length 0.
class Section
{
public:
    Section() = default;
    Section(qint64 start, qint64 length)
        : m_start(start)
        , m_length(length)
    {}

    qint64 start() const { return m_start; }
    qint64 length() const { return m_length; }
    qint64 end() const { return m_start + m_length; }
    bool isNull() const { return m_start < 0; }
    bool contains(qint64 position) const { return position >= m_start && position < end(); }

    // The length as an int; 0, with a warning, when it does not fit.
    int intSize() const;

    bool operator==(const Section& other) const { return m_start == other.m_start && m_length == other.m_length; }
    bool operator!=(const Section& other) const { return !(*this == other); }

private:
    qint64 m_start = -1;
    qint64 m_length = 0;
};

} // namespace Binary

// "@ 0x<start in hexadecimal> bytes <length>"
QDebug operator<<(QDebug debug, const Binary::Section& section);
