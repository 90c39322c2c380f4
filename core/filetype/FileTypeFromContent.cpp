#include "core/filetype/FileType.h"
#include "core/logging/CoreLogging.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

#include <cstring>

namespace {

// Shorter files hold no media worth a look.
constexpr qint64 MinimumSize = 16;
// An MXF file may begin with a run-in of up to 64 KiB before its header partition.
constexpr int MxfRunInLimit = 65536;
constexpr int HeadSize = MxfRunInLimit + 256;

class Head
{
public:
    explicit Head(const QByteArray& bytes)
        : m_bytes(bytes)
    {}

    int size() const { return m_bytes.size(); }
    bool has(int offset, const char* text, int length) const
    {
        return holds(offset, length) && std::memcmp(m_bytes.constData() + offset, text, size_t(length)) == 0;
    }
    template <int N> bool has(int offset, const char (&text)[N]) const { return has(offset, text, N - 1); }
    bool holds(int offset, int length) const { return offset >= 0 && length >= 0 && offset + length <= m_bytes.size(); }
    quint8 byte(int offset) const { return holds(offset, 1) ? quint8(m_bytes.at(offset)) : 0; }
    quint32 be32(int offset) const { return qFromBigEndian<quint32>(m_bytes.constData() + offset); }
    quint64 be64(int offset) const { return qFromBigEndian<quint64>(m_bytes.constData() + offset); }
    quint32 le32(int offset) const { return qFromLittleEndian<quint32>(m_bytes.constData() + offset); }
    int indexOf(const char* text, int length, int from) const
    {
        return m_bytes.indexOf(QByteArray::fromRawData(text, length), from);
    }

private:
    const QByteArray& m_bytes;
};

// Still images and formats with a magic number at the start.
const char* fromMagic(const Head& head)
{
    if (head.has(0, "\x89PNG\r\n\x1a\n"))
        return "png";
    if (head.has(0, "\xff\xd8\xff"))
        return "jpeg";
    if (head.has(0, "II*\0", 4) || head.has(0, "MM\0*", 4) || head.has(0, "II+\0", 4) || head.has(0, "MM\0+", 4))
        return "tiff";
    if (head.has(0, "GIF87a") || head.has(0, "GIF89a"))
        return "gif";
    if (head.has(0, "\0\0\0\x0cjP  \r\n\x87\n", 12) || head.has(0, "\xff\x4f\xff\x51"))
        return "jp2";
    if (head.has(0, "SDPX") || head.has(0, "XPDS"))
        return "dpx";
    if (head.has(0, "\x80\x2a\x5f\xd7") || head.has(0, "\xd7\x5f\x2a\x80"))
        return "cin";
    if (head.has(0, "\x76\x2f\x31\x01"))
        return "exr";
    if (head.has(0, "8BPS"))
        return "psd";
    if (head.has(0, "ARRI\x12\x34\x56\x78"))
        return "ari";
    if (head.has(0, "%PDF-"))
        return "pdf";
    if (head.has(0, "BM") && head.size() >= 18) {
        // The size of the header that follows the file header names one of the known versions.
        switch (head.le32(14)) {
        case 12:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124:
            return "bmp";
        default:
            break;
        }
    }
    if (head.has(4, "RED1") || head.has(4, "RED2"))
        return "r3d";
    if (head.has(0, "\x30\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c", 16))
        return "wmv";
    if (head.has(0, "FLV\x01"))
        return "flv";
    return nullptr;
}

const char* fromChunks(const Head& head)
{
    if (head.has(0, "RIFF") || head.has(0, "RF64") || head.has(0, "BW64")) {
        if (head.has(8, "WAVE"))
            return "wav";
        if (head.has(0, "RIFF") && head.has(8, "AVI "))
            return "avi";
    }
    if (head.has(0, "FORM") && (head.has(8, "AIFF") || head.has(8, "AIFC")))
        return "aiff";
    return nullptr;
}

// QuickTime and ISO media files are a series of atoms; the first tells which.
const char* fromAtoms(const Head& head)
{
    if (head.size() < 12)
        return nullptr;
    const quint32 size = head.be32(0);
    // 0: the atom reaches to the end; 1: a 64-bit size follows.
    if (size != 0 && size != 1 && size < 8)
        return nullptr;
    if (head.has(4, "ftyp")) {
        // The major brand follows the header, which a 64-bit size makes 16 bytes long.
        const int brand = size == 1 ? 16 : 8;
        if (!head.holds(brand, 4))
            return nullptr;
        if (size == 1 && head.be64(8) < quint64(brand + 4))
            return nullptr;
        if (size > 1 && size < quint32(brand + 4))
            return nullptr;
        return head.has(brand, "qt  ") ? "mov" : "mp4";
    }
    for (const char* type : {"moov", "mdat", "wide", "free", "skip", "pnot"}) {
        if (head.has(4, type, 4))
            return "mov";
    }
    return nullptr;
}

const char* fromMpeg(const Head& head, qint64 fileSize)
{
    if (head.has(0, "\0\0\x01\xba", 4))
        return "mp2ps";
    if (head.has(0, "\0\0\x01\xb3", 4))
        return "mp2raw";
    // Transport packets of 188 bytes, or of 192 with a 4-byte time stamp first (M2TS): the sync byte
    // starts each of the first packets, at least three of them.
    for (const int packet : {188, 192}) {
        const int first = packet == 188 ? 0 : 4;
        const qint64 whole = qMin<qint64>(5, (fileSize - first) / packet);
        if (whole < 3 || first + (whole - 1) * packet >= head.size())
            continue;
        bool synced = true;
        for (int i = 0; i < whole && synced; ++i)
            synced = head.byte(first + i * packet) == 0x47;
        if (synced)
            return "mp2ts";
    }
    // DV: the header block of the first DIF sequence.
    if (head.has(0, "\x1f\x07\x00", 3) && (head.byte(3) & 0x7f) == 0x3f)
        return "dv";
    return nullptr;
}

// An MXF header partition pack, and the operational pattern it names.
const char* fromMxf(const Head& head)
{
    static const char partitionKey[] = "\x06\x0e\x2b\x34\x02\x05\x01\x01\x0d\x01\x02\x01\x01\x02";
    const int keyLength = sizeof(partitionKey) - 1;
    const int key = head.has(0, partitionKey, keyLength) ? 0 : head.indexOf(partitionKey, keyLength, 1);
    if (key < 0 || key > MxfRunInLimit)
        return nullptr;
    int at = key + 16;
    if (at >= head.size())
        return "mxf";
    // A BER length: short form, or 0x80 + the count of length bytes that follow.
    const quint8 first = head.byte(at);
    at += 1 + (first & 0x80 ? first & 0x7f : 0);
    // Versions, KAG size, three partition offsets, header and index byte counts, index SID, body
    // offset and body SID come before the pattern label.
    const int label = at + 2 + 2 + 4 + 8 * 3 + 8 + 8 + 4 + 8 + 4;
    static const char labelPrefix[] = "\x06\x0e\x2b\x34\x04\x01\x01";
    // A header cut short before the two complexity bytes names no pattern.
    if (!head.has(label, labelPrefix) || !head.has(label + 8, "\x0d\x01\x02\x01", 4) || !head.holds(label + 12, 2))
        return "mxf";
    const quint8 itemComplexity = head.byte(label + 12);
    const quint8 packageComplexity = head.byte(label + 13);
    if (itemComplexity == 0x10)
        return "mxfopatom";
    if (itemComplexity == 1 && packageComplexity == 1)
        return "mxfop1a";
    if (itemComplexity == 1 && packageComplexity == 2)
        return "mxfop1b";
    return "mxf";
}

} // namespace

FileType fileTypeFromContent(const QFileInfo& file)
{
    QFile device(file.absoluteFilePath());
    if (!device.open(QIODevice::ReadOnly)) {
        qCWarning(Core::lcFileType) << "fileTypeFromContent: failed to open" << file.absoluteFilePath()
                                    << device.errorString();
        return {};
    }
    const qint64 fileSize = device.size();
    if (fileSize < MinimumSize) {
        qCWarning(Core::lcFileType) << "fileTypeFromContent: file is too small to be media:" << file.absoluteFilePath()
                                    << fileSize;
        return {};
    }
    const QByteArray bytes = device.read(HeadSize);
    const Head head(bytes);
    const char* name = fromMagic(head);
    if (!name)
        name = fromChunks(head);
    if (!name)
        name = fromAtoms(head);
    if (!name)
        name = fromMpeg(head, fileSize);
    if (!name)
        name = fromMxf(head);
    return name ? FileType::fromName(name) : FileType();
}
