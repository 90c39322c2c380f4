#pragma once

#include "core/mem/Block.h"
#include "media/reader/io/FileRange.h"
#include "media/reader/mxf/Klv.h"
#include "media/reader/mxf/LocalSet.h"
#include "media/reader/mxf/ParserValues.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVector>

#include <functional>

class QIODevice;

namespace Mxf {

// Gives room for `size` bytes that a read fills; null refuses the read.
using ReadRoom = std::function<char*(int size)>;

// Room in `bytes`, resized to each read's size.
inline ReadRoom roomIn(QByteArray* bytes)
{
    return [bytes](int size) {
        bytes->resize(size);
        return bytes->data();
    };
}

// Reads the KLV coding of an MXF file from a random-access device and decodes the value types
// MXF uses. The file is read-only while the parser reads it: small reads come from a cache. Never writes and never
// throws: a failure is a warning and a neutral value. Lengths read from the file are checked against the device's size
// before anything is read or allocated.
class Parser
{
public:
    // The device stays the caller's and must stay open.
    explicit Parser(QIODevice* device);
    virtual ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // The KLV at the first key of the file (run-in passed over), without fill skipping.
    Klv firstKlv();
    Klv klvAt(qint64 offset);
    Klv klvAtSkippingFill(qint64 offset);
    // The KLV at the cursor; a returned KLV moves the cursor to the end of its value.
    Klv nextKlv();
    void setCursor(qint64 offset) { m_cursor = offset; }
    qint64 cursor() const { return m_cursor; }
    // The KLV that the last four bytes of the file point at.
    Klv randomIndexPack();
    // Makes the cache hold [position, position + length) where the file has it, up to the cache's
    // size, so that what follows is read in one call: a hint, never a failure.
    void readAhead(qint64 position, qint64 length);
    // The device's size when the parser was made.
    qint64 size() const { return m_size; }
    // The file's name for warnings: the path of a file device, else the device's class.
    QString sourceName() const { return deviceName(m_device); }
    static QString deviceName(const QIODevice* device);

    QByteArray readBytes(const FileRange& range);
    // Reads the range whole into the room `room` gives for its length, asked only once the range is
    // known to lie inside the file; false, with the warning of readBytes, when it cannot.
    bool readInto(const FileRange& range, const ReadRoom& room);
    // The range's bytes without a copy, as a part of the block the parser read them into: the block
    // and where in it they start. The block stays the caller's to hold; the parser reads on into
    // another. False, with the warning of readBytes, when they cannot be read or the range is
    // longer than sharedReadLimit().
    bool readShared(const FileRange& range, Mem::BlockPtr* block, int* offset);
    static qint64 sharedReadLimit();
    bool boolFromSection(const FileRange& range);
    qint8 int8FromSection(const FileRange& range);
    int uint16FromSection(const FileRange& range);
    qint32 int32FromSection(const FileRange& range);
    qint64 int64FromSection(const FileRange& range);
    // The entries, and in `sliceOffsets` (when given) the slice offsets of slices 1 and on of each,
    // entry after entry: sliceCount - 1 of them per entry.
    QVector<IndexEntry> parseIndexEntryArray(const FileRange& range, int sliceCount,
                                             QVector<qint32>* sliceOffsets = nullptr);
    QList<DeltaEntry> parseDeltaEntryArray(const FileRange& range);
    QList<int> parseInt32Array(const FileRange& range);
    QList<QUuid> parseUuidArray(const FileRange& range);
    LocalSet parseLocalSet(const FileRange& range);
    PartitionPack parsePartitionPack(const FileRange& range, qint32 packSize);
    RandomIndexEntries parseRandomIndexPack(const FileRange& range);
    QString utf16String(const FileRange& range);
    QDateTime timestamp(const FileRange& range);
    QByteArray umid(const FileRange& range);
    QUuid uuid(const FileRange& range);

private:
    // Reads up to `length` bytes at a position into `to`: the count read (fewer at the end of the
    // file), -1 when the device cannot seek there.
    qint64 readFromDevice(qint64 position, char* to, qint64 length);
    // Up to `length` bytes at a position (fewer at the end of the file); false when the device
    // cannot seek there.
    bool readAt(qint64 position, qint64 length, QByteArray* bytes);
    // Makes the cache hold what of [position, position + length) the file has; false when the
    // device cannot seek there.
    bool cacheAt(qint64 position, qint64 length);
    bool inCache(qint64 position, qint64 length) const;
    // The range's bytes in place in the cache, read there first when need be; valid until the
    // next read. Null for a range past the file's end or longer than the cache.
    const uchar* cachedBytes(const FileRange& range);
    // The KLV at a position; `resumeAt` is where a key search goes on when it is not one.
    Klv readKlvHere(qint64 keyOffset, qint64* resumeAt);
    Klv readAtCursor(bool skipFill);
    // The position of the next key from `start`, or -1.
    qint64 findKey(qint64 start);
    qint64 integerFromSection(const FileRange& range, int width, const char* tooLong);
    // The batch's elements as (element bytes) after the count and size checks; false when refused.
    bool readBatch(const FileRange& range, const char* name, QByteArray* bytes, qint32* count, qint32* size);

    QIODevice* m_device;
    qint64 m_size = 0;
    qint64 m_cursor = 0;
    qint64 m_firstKeyOffset = -1;
    // What the cache holds is [m_cacheStart, m_cacheStart + m_cacheLength) in the block.
    Mem::BlockPtr m_cacheBlock;
    qint64 m_cacheStart = -1;
    qint64 m_cacheLength = 0;
    // Parts of the block were handed out by readShared(), so it is not filled again.
    bool m_cacheLent = false;
};

} // namespace Mxf
