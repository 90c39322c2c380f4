#pragma once

#include <QtCore/QtGlobal>

// A stretch of bytes of a file or device. The null range has start -1 and length 0.
class FileRange
{
public:
    FileRange() = default;
    FileRange(qint64 start, qint64 length)
        : m_start(start)
        , m_length(length)
    {}

    qint64 start() const { return m_start; }
    qint64 length() const { return m_length; }
    // start + length, unchecked.
    qint64 end() const { return m_start + m_length; }
    bool isNull() const { return m_start == -1; }

private:
    qint64 m_start = -1;
    qint64 m_length = 0;
};
