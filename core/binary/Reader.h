#pragma once

#include "core/binary/Section.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>

namespace Binary {

enum class ByteOrder { BigEndian, LittleEndian };

// A cursor over one byte range of a device. Copies are cheap and independent; they share the device,
// which the reader does not own. Every read first moves the device to the reader's position, so
// several readers may take turns on one device. Nothing is read outside the range.
class Reader
{
public:
    // A reader over nothing: every read fails.
    Reader() = default;
    // The whole device (0 to its size), positioned at 0.
    explicit Reader(QIODevice* device, ByteOrder order = ByteOrder::BigEndian);

    ByteOrder byteOrder() const { return m_order; }
    void setByteOrder(ByteOrder order) { m_order = order; }
    QIODevice* device() const { return m_device; }
    Section section() const { return m_section; }

    // Unsigned integers in the reader's byte order; absent at the end of the range or when the device
    // fails. The position advances by the bytes actually read.
    std::optional<quint8> readUInt8();
    std::optional<quint16> readUInt16();
    std::optional<quint32> readUInt32();
    std::optional<quint64> readUInt64();
    // An IEEE 754 double in the reader's byte order.
    std::optional<double> readDouble64();

    // The next n bytes; empty, without moving, when fewer remain in the range.
    QByteArray readBytes(int n);
    // Moves by n bytes, backwards for a negative n; refused when that leaves the range.
    bool skipBytes(qint32 n);

    // A reader of the same device and byte order over the absolute range start..start+length, cut to
    // this reader's range.
    Reader createSubReader(qint64 start, qint64 length) const;
    // A reader from the current position to the end of the range.
    Reader subReaderToEnd() const;

    // Positions the reader at an offset from the start of its range.
    bool seek(qint64 offset);

    qint64 size() const { return m_section.length(); }
    qint64 offset() const { return m_position - m_section.start(); }
    qint64 position() const { return m_position; }
    qint64 bytesLeft() const { return m_section.end() - m_position; }
    bool atEnd() const { return m_position >= m_section.end(); }

    // The device's file name, or its class where it has none: the source that warnings name.
    QString sourceName() const;

private:
    Reader(QIODevice* device, ByteOrder order, const Section& section);
    // Reads up to `count` bytes (at most 8) into `buffer`; true when all arrived.
    bool readRaw(uchar* buffer, int count);
    template <typename T> std::optional<T> readUnsigned();
    bool positionDevice();

    QPointer<QIODevice> m_device;
    ByteOrder m_order = ByteOrder::BigEndian;
    Section m_section = Section(0, 0);
    qint64 m_position = 0;
};

} // namespace Binary
