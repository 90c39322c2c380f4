#include "media/reader/decoding/Mpeg2SequenceHeader.h"

#include <cstring>

namespace Mpeg2 {

namespace {

// A sequence header with both quantiser matrices and its extensions takes some 200 bytes.
constexpr int maxSequenceHeaderBytes = 1024;

// Calls `visit` with the offset of each 00 00 01 start code's code byte, in order, while it answers
// true.
template <typename Visit> void forEachStartCode(const uchar* data, int size, Visit visit)
{
    for (int at = 0; at + 3 < size; ++at) {
        const void* found = std::memchr(data + at + 2, 1, size_t(size - at - 3));
        if (!found)
            return;
        at = int(static_cast<const uchar*>(found) - data) - 2;
        if (data[at] == 0 && data[at + 1] == 0 && !visit(at + 3))
            return;
    }
}

} // namespace

QByteArray sequenceHeaderOf(const char* bytes, int size)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes);
    int headerStart = -1;
    QByteArray header;
    forEachStartCode(data, size, [&](int code) {
        if (headerStart >= 0 && data[code] != extensionStartCode && data[code] != userDataStartCode) {
            const int length = code - 3 - headerStart;
            if (length <= maxSequenceHeaderBytes)
                header = QByteArray(bytes + headerStart, length);
            return false;
        }
        if (data[code] == sequenceHeaderStartCode)
            headerStart = code - 3;
        return headerStart >= 0 || data[code] != pictureStartCode;
    });
    return header;
}

std::optional<SequenceExtension> sequenceExtensionOf(const QByteArray& header)
{
    const auto* data = reinterpret_cast<const uchar*>(header.constData());
    std::optional<SequenceExtension> extension;
    forEachStartCode(data, header.size(), [&](int code) {
        // extension_start_code_identifier 1, then profile_and_level_indication (8 bits),
        // progressive_sequence (1) and chroma_format (2).
        if (data[code] == extensionStartCode && code + 2 < header.size() && (data[code + 1] >> 4) == 1) {
            extension
                = SequenceExtension{((data[code + 1] & 0x0F) << 4) | (data[code + 2] >> 4), (data[code + 2] >> 1) & 3};
            return false;
        }
        return true;
    });
    return extension;
}

} // namespace Mpeg2
