#include "media/reader/mxf/Parser.h"

#include "media/MediaLogging.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/packet/PooledPacket.h"

#include <QtCore/QFileDevice>
#include <QtCore/QIODevice>
#include <QtCore/QTimeZone>
#include <QtCore/QtEndian>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace Mxf {

namespace ParserLimits {

// Resynchronising gives up after this many tested positions.
constexpr qint64 keySearchLimit = 10 * 1024 * 1024;
constexpr qint64 keySearchBlock = 4096;
// Keys, lengths, sets and small values are read through a cache of this many bytes.
constexpr qint64 readCacheBytes = 65536;
// A fill away from what the cache held reads less: a partition pack, and mostly its index segment
// too, lie in the first few KiB at a jump; Partition reads on as far as the pack's byte counts say.
constexpr qint64 jumpCacheBytes = 4096;
// Larger reads (essence) go to the device straight into their own array, without a second copy.
constexpr qint64 directReadBytes = 4096;

quint64 bigEndianAt(const QByteArray& bytes, int offset, int width)
{
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// The two 17-byte prefixes of an indirectly typed UTF-16 value, little- and big-endian.
const QByteArray littleEndianStringPrefix = QByteArray::fromHex("4c000210010000000006 0e2b34010401 01");
const QByteArray bigEndianStringPrefix = QByteArray::fromHex("42011002000000000006 0e2b34010401 01");

QString utf16FromBytes(const QByteArray& bytes, bool littleEndian)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        const quint8 a = quint8(bytes.at(i));
        const quint8 b = quint8(bytes.at(i + 1));
        const ushort unit = littleEndian ? ushort(a + 256 * b) : ushort(256 * a + b);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

} // namespace ParserLimits

using namespace ParserLimits;

Parser::Parser(QIODevice* device)
    : m_device(device)
    , m_size(device ? device->size() : 0)
{}

Parser::~Parser() = default;

QString Parser::deviceName(const QIODevice* device)
{
    if (const auto* file = qobject_cast<const QFileDevice*>(device))
        return file->fileName();
    return device ? QString::fromLatin1(device->metaObject()->className()) : QStringLiteral("no device");
}

qint64 Parser::readFromDevice(qint64 position, char* to, qint64 length)
{
    // A local file is read at its position in one call, past the device's own buffer: it spares a
    // seek per read, and the device's buffering only copies what the cache or packet copies again.
    auto* file = qobject_cast<QFileDevice*>(m_device);
    const int descriptor = file && file->isOpen() ? file->handle() : -1;
    if (descriptor >= 0) {
        qint64 done = 0;
        while (done < length) {
            const ssize_t read = ::pread(descriptor, to + done, size_t(length - done), off_t(position + done));
            if (read > 0)
                done += read;
            else if (read == 0)
                return done;
            else if (errno == ESPIPE && done == 0)
                break; // not a file that has positions: read through the device below
            else if (errno != EINTR)
                return done > 0 ? done : -1;
        }
        if (done == length)
            return done;
    }
    if (!m_device->seek(position))
        return -1;
    return qMax<qint64>(m_device->read(to, length), 0);
}

bool Parser::readAt(qint64 position, qint64 length, QByteArray* bytes)
{
    bytes->clear();
    if (!m_device || position < 0)
        return false;
    if (length > directReadBytes) {
        bytes->resize(int(qMin<qint64>(length, qMax<qint64>(m_size - position, 0))));
        const qint64 read = readFromDevice(position, bytes->data(), bytes->size());
        if (read < 0) {
            bytes->clear();
            return false;
        }
        bytes->resize(int(read));
        return true;
    }
    if (!cacheAt(position, length))
        return false;
    const qint64 at = position - m_cacheStart;
    bytes->append(reinterpret_cast<const char*>(m_cacheBlock->data()) + at, int(qMin(length, m_cacheLength - at)));
    return true;
}

const uchar* Parser::cachedBytes(const FileRange& range)
{
    const qint64 start = range.start();
    const qint64 length = range.length();
    if (!m_device || start < 0 || length < 0 || length > readCacheBytes || start > m_size || length > m_size - start)
        return nullptr;
    if (!cacheAt(start, length) || !inCache(start, length))
        return nullptr;
    return m_cacheBlock->data() + (start - m_cacheStart);
}

bool Parser::inCache(qint64 position, qint64 length) const
{
    return m_cacheStart >= 0 && position >= m_cacheStart && position + length <= m_cacheStart + m_cacheLength;
}

bool Parser::cacheAt(qint64 position, qint64 length)
{
    if (inCache(position, length))
        return true;
    // Reading on from the cache, or from just past it (after essence read around it), fills it
    // whole; a jump elsewhere reads less, and what the request needs in any case.
    const qint64 end = m_cacheStart + m_cacheLength;
    const bool onward = m_cacheStart >= 0 && position >= m_cacheStart && position - end <= readCacheBytes;
    // Onward within the block's room, the room past what it holds is filled and what it holds
    // stays: a step back (the index looking at the first edit unit again) reads nothing, and bytes
    // lent out lie before the room.
    if (onward && m_cacheBlock && position < m_size && position + length <= m_cacheStart + m_cacheBlock->size()) {
        const qint64 want = qMin<qint64>(m_cacheStart + m_cacheBlock->size(), m_size) - end;
        const qint64 read
            = want > 0 ? readFromDevice(end, reinterpret_cast<char*>(m_cacheBlock->data()) + m_cacheLength, want) : 0;
        if (read > 0)
            m_cacheLength += read;
        if (position < m_cacheStart + m_cacheLength)
            return true;
    }
    const qint64 fill = qMax(length, onward ? readCacheBytes : jumpCacheBytes);
    // Filled in place while no packet holds a part of it; otherwise the next block comes from the
    // packet pool, whose memory is warm: fresh memory per fill costs more in page faults than the
    // read itself.
    if (!m_cacheBlock || m_cacheLent || m_cacheBlock->size() < fill) {
        m_cacheBlock.reset();
        m_cacheBlock = Mem::Block::create(qMax(fill, readCacheBytes), Media::PooledPacket::memoryPool());
        m_cacheLent = false;
    }
    m_cacheStart = -1;
    m_cacheLength = 0;
    if (!m_cacheBlock)
        return false;
    // Not past the end of the file: a short read there would cost a second call that reads nothing.
    const qint64 want = qMin(fill, qMax<qint64>(m_size - position, 0));
    const qint64 read = want > 0 ? readFromDevice(position, reinterpret_cast<char*>(m_cacheBlock->data()), want) : 0;
    if (read < 0)
        return false;
    m_cacheLength = read;
    m_cacheStart = position;
    return true;
}

void Parser::readAhead(qint64 position, qint64 length)
{
    if (!m_device || position < 0 || position >= m_size)
        return;
    length = qMin(qMin(length, readCacheBytes), m_size - position);
    if (length <= 0 || inCache(position, length))
        return;
    // What the cache holds from before the position is kept and only the missing tail is read, into
    // the block's room past it: bytes lent out lie before that room and stay as they are.
    const qint64 end = m_cacheStart + m_cacheLength;
    if (m_cacheBlock && m_cacheStart >= 0 && position >= m_cacheStart && position <= end
        && position + length - m_cacheStart <= m_cacheBlock->size()) {
        const qint64 read = readFromDevice(end, reinterpret_cast<char*>(m_cacheBlock->data()) + m_cacheLength,
                                           position + length - end);
        if (read > 0)
            m_cacheLength += read;
        return;
    }
    cacheAt(position, length);
}

Klv Parser::readKlvHere(qint64 keyOffset, qint64* resumeAt)
{
    // The key and the longest length field a file can hold, read in place in the cache: no copy
    // per key.
    int available = 0;
    // Near the end of the file only what it has is asked for, so that a cache holding it serves.
    const qint64 look = qMin<qint64>(Key::size + 1 + 127, m_size - keyOffset);
    if (m_device && keyOffset >= 0 && look > 0 && cacheAt(keyOffset, look))
        available = int(qMin<qint64>(look, m_cacheLength - (keyOffset - m_cacheStart)));
    const auto* head = available > 0 ? m_cacheBlock->data() + (keyOffset - m_cacheStart) : nullptr;
    *resumeAt = keyOffset + qMin(available, Key::size);
    if (available < Key::size) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readKlvHere: no 16 bytes of a key in" << sourceName() << "at"
                                   << keyOffset;
        return Klv();
    }
    const QByteArray keyBytes = QByteArray::fromRawData(reinterpret_cast<const char*>(head), Key::size);
    if (!Key::looksLikeKey(keyBytes)) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readKlvHere: doesn't look like a key:" << keyBytes.toHex() << "in"
                                   << sourceName() << "at" << keyOffset;
        return Klv();
    }
    int at = Key::size;
    if (at >= available)
        return Klv();
    quint64 length = head[at++];
    if (length & 0x80) {
        const int count = int(length & 0x7f);
        if (at + count > available) {
            *resumeAt = keyOffset + available;
            return Klv();
        }
        // With more than eight length bytes only the last eight count.
        length = 0;
        for (int i = 0; i < count; ++i)
            length = (length << 8) | head[at++];
    }
    const qint64 valueStart = keyOffset + at;
    *resumeAt = valueStart;
    if (length == ~quint64(0))
        return Klv();
    // A value that runs past the end of the file is refused here, before anyone sizes a buffer by it.
    if (length > quint64(m_size) || valueStart > m_size - qint64(length)) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readKlvHere: KLV length past end of file in" << sourceName() << "at"
                                   << keyOffset << "length" << length << "file size" << m_size;
        return Klv();
    }
    return Klv(this, keyOffset, Key::fromSixteenBytes(reinterpret_cast<const char*>(head)),
               FileRange(valueStart, qint64(length)));
}

Klv Parser::readAtCursor(bool skipFill)
{
    if (!m_device || m_cursor < 0) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readAtCursor: no device or a negative position in" << sourceName()
                                   << "at" << m_cursor;
        return Klv();
    }
    qint64 position = m_cursor;
    while (position < m_size) {
        qint64 resumeAt = position;
        const Klv klv = readKlvHere(position, &resumeAt);
        if (!klv.isNull() && (!skipFill || klv.key() != Key::klvFill())) {
            m_cursor = klv.value().end();
            return klv;
        }
        if (!klv.isNull())
            qCDebug(Media::lcMxf) << "Mxf::Parser::readAtCursor: skipping fill at" << position;
        // Fill is passed over by searching from the start of its value, not by its length.
        position = findKey(resumeAt);
        if (position < 0)
            return Klv();
    }
    return Klv();
}

qint64 Parser::findKey(qint64 start)
{
    QByteArray buffer;
    qint64 tested = 0;
    qint64 next = start;
    while (true) {
        if (next >= m_size || tested >= keySearchLimit) {
            qCWarning(Media::lcReader) << "Mxf::Parser::findKey: no key found before the end or the search limit in"
                                       << sourceName() << "from" << start;
            return -1;
        }
        // Searched through the cache: the key found is read from there next.
        const qint64 want = qMin(keySearchBlock, m_size - next);
        if (!m_device || !cacheAt(next, want) || next - m_cacheStart >= m_cacheLength) {
            qCWarning(Media::lcReader) << "Mxf::Parser::findKey: failed to read" << sourceName() << "at" << next;
            return -1;
        }
        const qint64 at = next - m_cacheStart;
        const int available = int(qMin<qint64>(want, m_cacheLength - at));
        next += available;
        buffer.append(reinterpret_cast<const char*>(m_cacheBlock->data()) + at, available);
        int i = 0;
        for (; i + Key::size <= buffer.size(); ++i) {
            if (Key::looksLikeKey(QByteArray::fromRawData(buffer.constData() + i, Key::size)))
                return start + tested;
            ++tested;
        }
        buffer.remove(0, i);
    }
}

Klv Parser::firstKlv()
{
    if (m_firstKeyOffset == -1)
        m_firstKeyOffset = findKey(0);
    m_cursor = m_firstKeyOffset == -1 ? 0 : m_firstKeyOffset;
    return readAtCursor(false);
}

Klv Parser::klvAt(qint64 offset)
{
    m_cursor = offset;
    return readAtCursor(false);
}

Klv Parser::klvAtSkippingFill(qint64 offset)
{
    m_cursor = offset;
    return readAtCursor(true);
}

Klv Parser::nextKlv()
{
    return readAtCursor(false);
}

Klv Parser::randomIndexPack()
{
    if (m_size < 4)
        return Klv();
    const qint64 length = quint32(int32FromSection(FileRange(m_size - 4, 4)));
    if (length > m_size) {
        qCWarning(Media::lcReader) << "Mxf::Parser::randomIndexPack: bad size" << length << "in" << sourceName() << "at"
                                   << m_size - 4;
        return Klv();
    }
    m_cursor = m_size - length;
    return readAtCursor(false);
}

QByteArray Parser::readBytes(const FileRange& range)
{
    QByteArray bytes;
    const bool read = readInto(range, roomIn(&bytes));
    return read ? bytes : QByteArray();
}

bool Parser::readInto(const FileRange& range, const ReadRoom& room)
{
    const qint64 start = range.start();
    const qint64 length = range.length();
    // Never allocate more than the file can give.
    if (start < 0 || length < 0 || start > m_size || length > m_size - start
        || length > std::numeric_limits<int>::max()) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readInto: no" << length << "bytes in" << sourceName() << "at"
                                   << start;
        return false;
    }
    // Essence that the cache holds already (the key was just read there) is copied from it.
    const bool direct = length > directReadBytes && !inCache(start, length);
    if (!m_device || (!direct && !cacheAt(start, length))) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readInto: failed to seek in" << sourceName() << "to" << start;
        return false;
    }
    char* to = room(int(length));
    if (!to)
        return false;
    bool whole = true;
    if (direct) {
        whole = readFromDevice(start, to, length) == length;
    } else {
        const qint64 at = start - m_cacheStart;
        whole = at + length <= m_cacheLength;
        if (whole)
            memcpy(to, m_cacheBlock->data() + at, size_t(length));
    }
    if (!whole)
        qCWarning(Media::lcReader) << "Mxf::Parser::readInto: failed to read" << length << "bytes of" << sourceName()
                                   << "at" << start;
    return whole;
}

qint64 Parser::sharedReadLimit()
{
    return readCacheBytes;
}

bool Parser::readShared(const FileRange& range, Mem::BlockPtr* block, int* offset)
{
    const qint64 start = range.start();
    const qint64 length = range.length();
    if (start < 0 || length < 0 || start > m_size || length > m_size - start || length > readCacheBytes) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readShared: no" << length << "bytes to share in" << sourceName()
                                   << "at" << start;
        return false;
    }
    if (!m_device || !cacheAt(start, length) || !inCache(start, length)) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readShared: failed to read" << length << "bytes of" << sourceName()
                                   << "at" << start;
        return false;
    }
    // From here the block is the packets' too: the next fill takes another.
    m_cacheLent = true;
    *block = m_cacheBlock;
    *offset = int(start - m_cacheStart);
    return true;
}

qint64 Parser::integerFromSection(const FileRange& range, int width, const char* tooLong)
{
    qint64 start = range.start();
    qint64 length = range.length();
    if (length > width) {
        qCWarning(Media::lcReader) << "Mxf::Parser::integerFromSection:" << tooLong << "in" << sourceName() << "at"
                                   << start;
        start += length - width;
        length = width;
    }
    if (length <= 0)
        return 0;
    if (const uchar* cached = cachedBytes(FileRange(start, length))) {
        quint64 value = 0;
        for (qint64 i = 0; i < length; ++i)
            value = (value << 8) | cached[i];
        return qint64(value);
    }
    QByteArray bytes;
    if (!readAt(start, length, &bytes)) {
        qCWarning(Media::lcReader) << "Mxf::Parser::integerFromSection: failed to seek in" << sourceName() << "to"
                                   << start;
        return 0;
    }
    if (bytes.size() < length) {
        qCWarning(Media::lcReader) << "Mxf::Parser::integerFromSection: the file ends inside a" << length
                                   << "byte integer in" << sourceName() << "at" << start;
        bytes.append(QByteArray(int(length) - bytes.size(), '\0'));
    }
    return qint64(bigEndianAt(bytes, 0, int(length)));
}

bool Parser::boolFromSection(const FileRange& range)
{
    return int8FromSection(range) != 0;
}

qint8 Parser::int8FromSection(const FileRange& range)
{
    return qint8(integerFromSection(range, 1, "int8FromSection - longer than 1 byte"));
}

int Parser::uint16FromSection(const FileRange& range)
{
    return int(quint16(integerFromSection(range, 2, "uint16FromSection - longer than 2 bytes")));
}

qint32 Parser::int32FromSection(const FileRange& range)
{
    return qint32(quint32(integerFromSection(range, 4, "int32FromSection - longer than 4 bytes")));
}

qint64 Parser::int64FromSection(const FileRange& range)
{
    return integerFromSection(range, 8, "int64FromSection - longer than 8 bytes");
}

bool Parser::readBatch(const FileRange& range, const char* name, QByteArray* bytes, qint32* count, qint32* size)
{
    if (range.length() < 8) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readBatch:"
                                   << qPrintable(QString::fromLatin1("%1: section too small").arg(QLatin1String(name)))
                                   << "in" << sourceName() << "at" << range.start();
        return false;
    }
    *bytes = readBytes(range);
    if (bytes->isEmpty())
        return false;
    *count = qint32(bigEndianAt(*bytes, 0, 4));
    *size = qint32(bigEndianAt(*bytes, 4, 4));
    if (QLatin1String(name) == QLatin1String("parseInt32Array") && *size != 4) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readBatch: parseInt32Array: bad entry size" << *size << 4 << "in"
                                   << sourceName() << "at" << range.start();
        return false;
    }
    // The product is formed in 64 bits and negative counts and sizes are refused, so that no
    // element range can fall outside the value.
    const qint64 available = range.length() - 8;
    const qint64 needed = qint64(*count) * qint64(*size);
    if (*count < 0 || (*count > 0 && *size <= 0) || needed > available) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readBatch:"
                                   << qPrintable(
                                          QString::fromLatin1("%1: bad entry count/size").arg(QLatin1String(name)))
                                   << *count << *size << available << "in" << sourceName() << "at" << range.start();
        return false;
    }
    if (needed < available) {
        qCWarning(Media::lcReader) << "Mxf::Parser::readBatch:"
                                   << qPrintable(
                                          QString::fromLatin1("%1: excess space past entries").arg(QLatin1String(name)))
                                   << *count << *size << available << "in" << sourceName() << "at" << range.start();
    }
    return true;
}

QVector<IndexEntry> Parser::parseIndexEntryArray(const FileRange& range, int sliceCount, QVector<qint32>* sliceOffsets)
{
    QByteArray bytes;
    qint32 count = 0;
    qint32 size = 0;
    if (!readBatch(range, "parseIndexEntryArray", &bytes, &count, &size))
        return {};
    const qint64 minimum = 11 + 4 * qint64(qMax(sliceCount, 1) - 1);
    if (count > 0 && size < minimum)
        return {};
    // readBatch checked that count entries of `size` bytes, each at least `minimum`, lie in the bytes.
    QVector<IndexEntry> entries(count);
    const int slices = qMax(sliceCount, 1) - 1;
    qint32* slice = nullptr;
    if (sliceOffsets) {
        sliceOffsets->resize(slices > 0 ? count * slices : 0);
        slice = sliceOffsets->data();
    }
    const auto* from = reinterpret_cast<const uchar*>(bytes.constData()) + 8;
    IndexEntry* to = entries.data();
    for (qint32 i = 0; i < count; ++i, from += size) {
        IndexEntry& entry = to[i];
        entry.temporalOffset = qint8(from[0]);
        entry.keyFrameOffset = qint8(from[1]);
        entry.flags = from[2];
        const qint64 streamOffset = qFromBigEndian<qint64>(from + 3);
        entry.streamOffset = streamOffset >= 0 && streamOffset <= MaximumByteOffset
            ? streamOffset
            : checkedFileValue(streamOffset, MaximumByteOffset, "StreamOffset",
                               range.start() + 8 + qint64(i) * size + 3);
        if (slice) {
            for (int s = 0; s < slices; ++s)
                *slice++ = qFromBigEndian<qint32>(from + 11 + 4 * s);
        }
    }
    return entries;
}

QList<DeltaEntry> Parser::parseDeltaEntryArray(const FileRange& range)
{
    QByteArray bytes;
    qint32 count = 0;
    qint32 size = 0;
    if (!readBatch(range, "parseDeltaEntryArray", &bytes, &count, &size))
        return {};
    if (count > 0 && size < 6)
        return {};
    QList<DeltaEntry> entries;
    for (qint32 i = 0; i < count; ++i) {
        const int at = 8 + i * size;
        DeltaEntry entry;
        entry.posTableIndex = qint8(bytes.at(at));
        entry.slice = qint8(bytes.at(at + 1));
        entry.elementDelta = qint32(bigEndianAt(bytes, at + 2, 4));
        entries.append(entry);
    }
    return entries;
}

QList<int> Parser::parseInt32Array(const FileRange& range)
{
    QByteArray bytes;
    qint32 count = 0;
    qint32 size = 0;
    if (!readBatch(range, "parseInt32Array", &bytes, &count, &size))
        return {};
    QList<int> values;
    for (qint32 i = 0; i < count; ++i)
        values.append(qint32(bigEndianAt(bytes, 8 + 4 * i, 4)));
    return values;
}

QList<QUuid> Parser::parseUuidArray(const FileRange& range)
{
    QByteArray bytes;
    qint32 count = 0;
    qint32 size = 0;
    if (!readBatch(range, "parseUuidArray", &bytes, &count, &size))
        return {};
    QList<QUuid> values;
    for (qint32 i = 0; i < count; ++i) {
        if (size != 16) {
            qCWarning(Media::lcReader) << "Mxf::Parser::parseUuidArray: unexpected size of uuid value" << size << "in"
                                       << sourceName() << "at" << range.start();
            values.append(QUuid());
            continue;
        }
        values.append(QUuid::fromRfc4122(bytes.mid(8 + 16 * i, 16)));
    }
    return values;
}

LocalSet Parser::parseLocalSet(const FileRange& range)
{
    // A set is read in place in the cache when it fits there, as nearly every one does.
    QByteArray copy;
    const uchar* bytes = cachedBytes(range);
    if (!bytes) {
        copy = readBytes(range);
        if (copy.size() != range.length())
            return LocalSet();
        bytes = reinterpret_cast<const uchar*>(copy.constData());
    }
    QVector<LocalSet::Item> items;
    // Items are at least four bytes; most sets have tens of them.
    items.reserve(int(qMin<qint64>(range.length() / 4, 64)));
    qint64 offset = 0;
    while (offset < range.length()) {
        if (offset + 4 > range.length())
            return LocalSet();
        const quint16 tag = qFromBigEndian<quint16>(bytes + offset);
        qint64 itemLength = qFromBigEndian<quint16>(bytes + offset + 2);
        offset += 4;
        if (itemLength == 0xffff)
            itemLength = range.length() - offset;
        // An item reaching past its set would read the next set's bytes as its own.
        if (itemLength > range.length() - offset) {
            qCWarning(Media::lcReader) << "Mxf::Parser::parseLocalSet: item past the end of its set, tag"
                                       << localTagText(tag) << "in" << sourceName() << "at" << range.start() + offset;
            break;
        }
        items.append(LocalSet::Item{tag, FileRange(range.start() + offset, itemLength)});
        offset += itemLength;
    }
    return LocalSet::fromItems(this, std::move(items));
}

PartitionPack Parser::parsePartitionPack(const FileRange& range, qint32 packSize)
{
    PartitionPack pack;
    const qint64 s = range.start();
    pack.majorVersion = quint16(uint16FromSection(FileRange(s, 2)));
    pack.minorVersion = quint16(uint16FromSection(FileRange(s + 2, 2)));
    pack.kagSize = int32FromSection(FileRange(s + 4, 4));
    // Positions and byte counts beyond any file would overflow the sums made of them.
    const auto position = [this, s](int offset, const char* field) {
        return checkedFileValue(int64FromSection(FileRange(s + offset, 8)), MaximumByteOffset, field, s + offset);
    };
    pack.thisPartition = position(8, "ThisPartition");
    pack.previousPartition = position(16, "PreviousPartition");
    pack.footerPartition = position(24, "FooterPartition");
    pack.headerByteCount = position(32, "HeaderByteCount");
    pack.indexByteCount = position(40, "IndexByteCount");
    pack.indexSid = int32FromSection(FileRange(s + 48, 4));
    pack.bodyOffset = position(52, "BodyOffset");
    pack.bodySid = int32FromSection(FileRange(s + 60, 4));
    pack.packSize = packSize;
    // The batch: a count and an item size (16), then the labels; a count beyond the pack is cut to it.
    constexpr qint64 batchAt = 80;
    constexpr int maxEssenceContainers = 64;
    const QByteArray batch = range.length() >= batchAt + 8 ? readBytes(FileRange(s + batchAt, 8)) : QByteArray();
    if (batch.size() == 8 && qFromBigEndian<quint32>(batch.constData() + 4) == quint32(Key::size)) {
        const qint64 room = (range.length() - batchAt - 8) / Key::size;
        const qint64 count
            = qMin<qint64>(qMin<qint64>(qFromBigEndian<quint32>(batch.constData()), room), maxEssenceContainers);
        const QByteArray labels = count > 0 ? readBytes(FileRange(s + batchAt + 8, count * Key::size)) : QByteArray();
        for (int i = 0; i + Key::size <= labels.size(); i += Key::size)
            pack.essenceContainers.append(Key::fromSixteenByteArray(labels.mid(i, Key::size)));
    }
    return pack;
}

RandomIndexEntries Parser::parseRandomIndexPack(const FileRange& range)
{
    if (range.length() % 12 != 4) {
        qCWarning(Media::lcReader) << "Mxf::Parser::parseRandomIndexPack: unexpected size of random index pack"
                                   << range.length() << "in" << sourceName() << "at" << range.start();
        return {};
    }
    const QByteArray bytes = readBytes(range);
    if (bytes.isEmpty())
        return {};
    RandomIndexEntries entries;
    for (qint64 i = 0; i < range.length() / 12; ++i) {
        const int at = int(12 * i);
        entries.append(qMakePair(qint32(bigEndianAt(bytes, at, 4)),
                                 checkedFileValue(qint64(bigEndianAt(bytes, at + 4, 8)), MaximumByteOffset,
                                                  "ByteOffset", range.start() + at + 4)));
    }
    return entries;
}

QString Parser::utf16String(const FileRange& range)
{
    const QByteArray bytes = readBytes(range);
    if (bytes.size() > 16 && bytes.startsWith(littleEndianStringPrefix)) {
        const QByteArray text = bytes.mid(17);
        if (text.size() % 2 != 0) {
            qCWarning(Media::lcReader) << "Mxf::Parser::utf16String: odd number of bytes in UTF16 string in"
                                       << sourceName() << "at" << range.start();
            return QString();
        }
        return utf16FromBytes(text, true);
    }
    const QByteArray text = bytes.size() > 16 && bytes.startsWith(bigEndianStringPrefix) ? bytes.mid(17) : bytes;
    if (text.size() % 2 != 0)
        return QString();
    return utf16FromBytes(text, false);
}

QDateTime Parser::timestamp(const FileRange& range)
{
    if (range.length() != 8) {
        qCWarning(Media::lcReader) << "Mxf::Parser::timestamp: unexpected size of timestamp value" << range.length()
                                   << "in" << sourceName() << "at" << range.start();
        return QDateTime();
    }
    const QByteArray bytes = readBytes(range);
    if (bytes.size() != 8)
        return QDateTime();
    if (bytes.count('\0') == 8)
        return QDateTime();
    const QDate date(int(bigEndianAt(bytes, 0, 2)), quint8(bytes.at(2)), quint8(bytes.at(3)));
    const QTime time(quint8(bytes.at(4)), quint8(bytes.at(5)), quint8(bytes.at(6)), 4 * quint8(bytes.at(7)));
    return QDateTime(date, time, Qt::UTC);
}

QByteArray Parser::umid(const FileRange& range)
{
    if (range.length() != 32) {
        qCWarning(Media::lcReader) << "Mxf::Parser::umid: unexpected size of umid value" << range.length() << "in"
                                   << sourceName() << "at" << range.start();
        return QByteArray();
    }
    return readBytes(range);
}

QUuid Parser::uuid(const FileRange& range)
{
    if (range.length() != 16) {
        qCWarning(Media::lcReader) << "Mxf::Parser::uuid: unexpected size of uuid value" << range.length() << "in"
                                   << sourceName() << "at" << range.start();
        return QUuid();
    }
    const QByteArray bytes = readBytes(range);
    if (bytes.size() != 16)
        return QUuid();
    return QUuid::fromRfc4122(bytes);
}

} // namespace Mxf
