#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QList>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

// The entry points libFuzzer calls; the replay program calls them the same way.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace Fuzz {

// Reads an input front to back: leading bytes choose what to do, the rest is the text or stream
// under test. Every read succeeds; past the end it gives zeros and empty texts.
class Input
{
public:
    Input(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {}

    quint8 byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // A choice among count, from one byte.
    int choice(int count) { return byte() % count; }
    bool flag() { return byte() & 1; }
    // Up to the next NUL byte (which is dropped), else the rest.
    QByteArray field();
    // The bytes not yet read, not copied: they are valid while the input is.
    QByteArray rest();
    // Packets for a decoder: one byte counts them (1 to maxCount), pairs of bytes give their sizes;
    // the rest is cut into them in order, the last taking what remains.
    QList<QByteArray> packets(int maxCount);
    bool atEnd() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Reads a value from the stream; when that succeeds, writes it and reads the written form again, as a
// value that arrives and is passed on would be. Gives whether the first reading succeeded.
template <typename Value> bool readAndRewrite(QDataStream& stream, Value& value)
{
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return false;
    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    out << value;
    QDataStream back(written);
    Value again;
    back >> again;
    return true;
}

} // namespace Fuzz
