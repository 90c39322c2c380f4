#include "media/reader/decoding/Mpeg2PictureInfo.h"

#include "core/binary/BitReader.h"
#include "media/reader/decoding/DecoderLogging.h"

namespace Mpeg2 {

PictureInfo frameType(const Mem::Section& packet)
{
    PictureInfo info;
    Binary::BitReader reader(packet);
    // A packet of headers alone (the end of a cut stream, a sequence end) has no frame type, which
    // callers answer: nothing wrong with the file.
    if (!reader.findPattern(QByteArray::fromRawData("\x00\x00\x01\x00", 4))) {
        qCDebug(Media::lcDecoder) << "Mpeg2: no picture header found";
        return info;
    }
    reader.readBits(10); // temporal_reference
    const std::optional<quint64> codingType = reader.readBits(3);
    if (!codingType) {
        qCWarning(Media::lcDecoder) << "Mpeg2: failed to parse picture header";
        return info;
    }
    switch (*codingType) {
    case 1:
        info.frameType = 1;
        break;
    case 2:
        info.frameType = 3;
        break;
    case 3:
        info.frameType = 2;
        break;
    default:
        qCWarning(Media::lcDecoder) << "Mpeg2::frameType: unhandled coding type" << *codingType;
        break;
    }
    const QByteArray extensionStart = QByteArray::fromRawData("\x00\x00\x01\xB5", 4);
    while (reader.findPattern(extensionStart)) {
        const std::optional<quint64> identifier = reader.readBits(4);
        if (!identifier)
            break;
        if (*identifier != 8)
            continue;
        // f_codes, intra_dc_precision, picture_structure and eight flags up to chroma_420_type.
        if (!reader.skipBits(16 + 2 + 2 + 8))
            break;
        const std::optional<quint64> progressive = reader.readBits(1);
        if (!progressive)
            break;
        info.progressive = *progressive != 0;
        info.valid = true;
        return info;
    }
    qCWarning(Media::lcDecoder) << "Mpeg2: no picture coding extension found";
    return info;
}

} // namespace Mpeg2
