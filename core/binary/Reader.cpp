#include "core/binary/Reader.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QFileDevice>
#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include <cstring>

namespace Binary {

Reader::Reader(QIODevice* device, ByteOrder order)
    : m_device(device)
    , m_order(order)
    , m_section(0, device ? qMax<qint64>(device->size(), 0) : 0)
{}

Reader::Reader(QIODevice* device, ByteOrder order, const Section& section)
    : m_device(device)
    , m_order(order)
    , m_section(section)
    , m_position(section.start())
{}

QString Reader::sourceName() const
{
    if (const auto* file = qobject_cast<const QFileDevice*>(m_device.data()))
        return file->fileName();
    return m_device ? QString::fromLatin1(m_device->metaObject()->className()) : QStringLiteral("no device");
}

bool Reader::positionDevice()
{
    if (!m_device || !m_device->isReadable())
        return false;
    return m_device->pos() == m_position || m_device->seek(m_position);
}

bool Reader::readRaw(uchar* buffer, int count)
{
    const qint64 wanted = qMin<qint64>(count, qMax<qint64>(bytesLeft(), 0));
    qint64 got = 0;
    if (wanted > 0 && positionDevice())
        got = qMax<qint64>(m_device->read(reinterpret_cast<char*>(buffer), wanted), 0);
    m_position += got;
    if (got == count)
        return true;
    if (got == wanted && wanted < count)
        qCWarning(Core::lcBinary) << "Reader: at end of section" << sourceName() << "at" << m_position;
    else
        qCWarning(Core::lcBinary) << "Reader: failed to read byte" << sourceName() << "at" << m_position;
    return false;
}

template <typename T> std::optional<T> Reader::readUnsigned()
{
    uchar buffer[sizeof(T)];
    if (!readRaw(buffer, int(sizeof(T))))
        return std::nullopt;
    return m_order == ByteOrder::BigEndian ? qFromBigEndian<T>(buffer) : qFromLittleEndian<T>(buffer);
}

std::optional<quint8> Reader::readUInt8()
{
    return readUnsigned<quint8>();
}

std::optional<quint16> Reader::readUInt16()
{
    return readUnsigned<quint16>();
}

std::optional<quint32> Reader::readUInt32()
{
    return readUnsigned<quint32>();
}

std::optional<quint64> Reader::readUInt64()
{
    return readUnsigned<quint64>();
}

std::optional<double> Reader::readDouble64()
{
    const std::optional<quint64> bits = readUInt64();
    if (!bits)
        return std::nullopt;
    double value;
    static_assert(sizeof(value) == sizeof(*bits), "IEEE 754 double expected");
    std::memcpy(&value, &*bits, sizeof(value));
    return value;
}

QByteArray Reader::readBytes(int n)
{
    if (n < 0 || n > bytesLeft()) {
        qCWarning(Core::lcBinary) << "Reader::readBytes - not enough bytes in section" << sourceName() << "want" << n
                                  << "at" << m_position << "end" << m_section.end();
        return {};
    }
    if (n == 0)
        return {};
    if (!positionDevice()) {
        qCWarning(Core::lcBinary) << "Reader: failed to read" << n << "bytes" << sourceName() << "at" << m_position;
        return {};
    }
    QByteArray bytes = m_device->read(n);
    if (bytes.size() != n) {
        qCWarning(Core::lcBinary) << "Reader: failed to read" << n << "bytes" << sourceName() << "at" << m_position;
        return {};
    }
    m_position += n;
    return bytes;
}

bool Reader::skipBytes(qint32 n)
{
    const qint64 target = m_position + n;
    if (target < m_section.start() || target > m_section.end()) {
        qCWarning(Core::lcBinary) << "Reader::skipBytes - not enough bytes in section" << sourceName() << "want" << n
                                  << "at" << m_position << "end" << m_section.end();
        return false;
    }
    m_position = target;
    return true;
}

Reader Reader::createSubReader(qint64 start, qint64 length) const
{
    if (start < m_section.start()) {
        qCWarning(Core::lcBinary) << "Binary::Reader::createSubReader: start is before parent start" << start
                                  << m_section.start();
        // The requested end stays where it was; unsigned, as start may be far below zero.
        const quint64 cut = quint64(m_section.start()) - quint64(start);
        length = length < 0 || cut >= quint64(length) ? 0 : length - qint64(cut);
        start = m_section.start();
    } else if (start > m_section.end()) {
        qCWarning(Core::lcBinary) << "Binary::Reader::createSubReader: start is after parent end" << start
                                  << m_section.end();
        start = m_section.end();
        length = 0;
    }
    if (length < 0) {
        qCWarning(Core::lcBinary) << "Binary::Reader::createSubReader: end is before start" << length;
        length = 0;
    }
    // Compared as a difference: start + length may pass what 64 bits hold.
    if (length > m_section.end() - start) {
        qCWarning(Core::lcBinary) << "Binary::Reader::createSubReader: end is after parent end" << start << length
                                  << m_section.end();
        length = m_section.end() - start;
    }
    return Reader(m_device, m_order, Section(start, length));
}

Reader Reader::subReaderToEnd() const
{
    return createSubReader(m_position, bytesLeft());
}

bool Reader::seek(qint64 offset)
{
    if (offset < 0) {
        qCWarning(Core::lcBinary) << "attempt to seek outside section (less than zero)" << offset << sourceName();
        return false;
    }
    if (offset > m_section.length()) {
        qCWarning(Core::lcBinary) << "attempt to seek outside section (off the end)" << offset << m_section.length()
                                  << sourceName();
        return false;
    }
    m_position = m_section.start() + offset;
    return true;
}

} // namespace Binary
