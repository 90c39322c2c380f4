#include "media/reader/mxf/EssenceCodingLabel.h"

#include "media/reader/decoding/Mpeg2SequenceHeader.h"

#include <QtCore/QtEndian>

#include <cstring>
#include <optional>

extern "C" {
#include <libavcodec/dv_profile.h>
}

namespace Mxf::EssenceCodingLabel {

namespace {

// A label from the twelve bytes after the designator 06 0E 2B 34, as the registries write them.
Key labelOf(const char* dotted)
{
    const QByteArray tail = QByteArray::fromHex(QByteArray(dotted).replace('.', ""));
    return tail.size() == Key::size - 4 ? Key::smpte(reinterpret_cast<const quint8*>(tail.constData())) : Key();
}

const uchar* bytesOf(const QByteArray& picture)
{
    return reinterpret_cast<const uchar*>(picture.constData());
}

// The offset of the byte after each 00 00 01 start code, in order, while `visit` answers true.
template <typename Visit> void forEachStartCode(const QByteArray& picture, Visit visit)
{
    const uchar* data = bytesOf(picture);
    const int size = picture.size();
    for (int at = 0; at + 3 < size; ++at) {
        const void* found = std::memchr(data + at + 2, 1, size_t(size - at - 2));
        if (!found)
            return;
        at = int(static_cast<const uchar*>(found) - data) - 2;
        if (data[at] == 0 && data[at + 1] == 0 && !visit(at + 3))
            return;
    }
}

// MPEG-2: the sequence header's extension gives the profile, the level and the chroma format.
Key mpegLabel(const QByteArray& picture)
{
    const std::optional<Mpeg2::SequenceExtension> extension
        = Mpeg2::sequenceExtensionOf(Mpeg2::sequenceHeaderOf(picture.constData(), picture.size()));
    if (!extension)
        return {};
    const int level = extension->profileAndLevel & 0x0F;
    if (extension->chromaFormat == 2)
        return labelOf(extension->profileAndLevel == 0x82 ? "04.01.01.03.04.01.02.02.01.04.03.00"
                                                          : "04.01.01.03.04.01.02.02.01.02.03.00");
    if (extension->chromaFormat == 1)
        return labelOf(level == 4       ? "04.01.01.03.04.01.02.02.01.03.03.00"
                           : level == 6 ? "04.01.01.08.04.01.02.02.01.05.03.00"
                                        : "04.01.01.03.04.01.02.02.01.01.11.00");
    return {};
}

// A DV frame opens with the header block of its first DIF sequence: section type 0, sequence 0,
// block 0, then the DSF bit over 3F. libavcodec's profile lookup reads only two bits of a frame and
// finds a profile in most bytes (an H.264 picture among them).
const AVDVProfile* dvProfileOf(const QByteArray& picture)
{
    const uchar* data = bytesOf(picture);
    if (picture.size() < 4 || data[0] != 0x1F || data[1] != 0x07 || data[2] != 0x00 || (data[3] & 0x7F) != 0x3F)
        return nullptr;
    return av_dv_frame_profile(nullptr, data, unsigned(picture.size()));
}

// DV: libavcodec's table of DV profiles reads the DIF header.
Key dvLabel(const QByteArray& picture)
{
    const AVDVProfile* profile = dvProfileOf(picture);
    if (!profile)
        return {};
    const bool pal = profile->dsf != 0;
    if (profile->height >= 1080)
        return labelOf(pal ? "04.01.01.01.04.01.02.02.02.02.06.00" : "04.01.01.01.04.01.02.02.02.02.05.00");
    if (profile->height == 720)
        return labelOf(pal ? "04.01.01.01.04.01.02.02.02.02.08.00" : "04.01.01.01.04.01.02.02.02.02.07.00");
    if (profile->pix_fmt == AV_PIX_FMT_YUV422P)
        return labelOf(pal ? "04.01.01.01.04.01.02.02.02.02.04.00" : "04.01.01.01.04.01.02.02.02.02.03.00");
    if (!pal)
        return labelOf("04.01.01.01.04.01.02.02.02.01.01.00");
    // 625 lines: 4:2:0 is IEC 61834 DV, 4:1:1 DVCPRO.
    return labelOf(profile->pix_fmt == AV_PIX_FMT_YUV420P ? "04.01.01.01.04.01.02.02.02.01.02.00"
                                                          : "04.01.01.01.04.01.02.02.02.02.02.00");
}

bool isVc3Frame(const QByteArray& picture)
{
    const uchar* data = bytesOf(picture);
    return picture.size() >= 0x2C && data[0] == 0 && data[1] == 0 && data[2] == 0x02 && data[3] == 0x80 && data[4] >= 1
        && data[4] <= 3;
}

// VC-3 (DNxHD, DNxHR): the compression id of the frame header, in the label's compression byte.
Key vc3Label(const QByteArray& picture)
{
    if (!isVc3Frame(picture))
        return {};
    const quint32 compressionId = qFromBigEndian<quint32>(picture.constData() + 0x28);
    if (compressionId <= 1234 || compressionId > 1234 + 0xFF)
        return {};
    QByteArray tail = QByteArray::fromHex("0401010A0401020271000000");
    tail[9] = char(compressionId - 1234);
    return Key::smpte(reinterpret_cast<const quint8*>(tail.constData()));
}

// H.264 with a sequence parameter set: the generic H.264 label. Its profile would name an AVC-Intra
// or XAVC family, whose labels a writer gives for pictures made to that family's constraints; a
// file that names none is plain H.264, long groups of pictures and all.
Key avcLabel(const QByteArray& picture)
{
    const uchar* data = bytesOf(picture);
    bool parameterSet = false;
    forEachStartCode(picture, [&](int code) {
        parameterSet = code + 1 < picture.size() && (data[code] & 0x1F) == 7;
        return !parameterSet;
    });
    return parameterSet ? labelOf("04.01.01.03.0E.04.02.01.02.03.01.02") : Key();
}

bool isJpeg2000(const QByteArray& picture)
{
    return picture.startsWith(QByteArray::fromHex("FF4FFF51"))
        || picture.startsWith(QByteArray::fromHex("0000000C6A5020200D0A870A"));
}

} // namespace

Family familyOfContainers(const QList<Key>& containers)
{
    for (const Key& container : containers) {
        const QByteArray bytes = container.bytes();
        if (bytes.size() != Key::size)
            continue;
        // Avid's own DNxHD container.
        if (bytes.mid(8, 6) == QByteArray::fromHex("0E0403010206"))
            return Family::Vc3;
        if (bytes.mid(8, 5) != QByteArray::fromHex("0D01030102"))
            continue;
        switch (quint8(bytes.at(13))) {
        case 0x01: // D-10
        case 0x04:
            return Family::Mpeg;
        case 0x02:
            return Family::Dv;
        case 0x05:
            return Family::Uncompressed;
        case 0x0C:
            return Family::Jpeg2000;
        case 0x10:
            return Family::Avc;
        case 0x11:
            return Family::Vc3;
        default:
            break; // sound, data, several essences
        }
    }
    return Family::Unknown;
}

Family familyOfPicture(const QByteArray& picture)
{
    if (isJpeg2000(picture))
        return Family::Jpeg2000;
    if (isVc3Frame(picture))
        return Family::Vc3;
    if (picture.startsWith(QByteArray::fromHex("000001B3")))
        return Family::Mpeg;
    if (dvProfileOf(picture))
        return Family::Dv;
    if (!avcLabel(picture).isNull())
        return Family::Avc;
    return Family::Unknown;
}

Key fromPicture(const QByteArray& picture, const QList<Key>& containers)
{
    const Family shown = familyOfPicture(picture);
    const Family named = familyOfContainers(containers);
    if (shown == Family::Unknown || (named != Family::Unknown && named != shown))
        return {};
    switch (shown) {
    case Family::Mpeg:
        return mpegLabel(picture);
    case Family::Dv:
        return dvLabel(picture);
    case Family::Vc3:
        return vc3Label(picture);
    case Family::Avc:
        return avcLabel(picture);
    case Family::Jpeg2000:
        return labelOf("04.01.01.0A.04.01.02.02.03.01.01.7F");
    case Family::Uncompressed:
    case Family::Unknown:
        break;
    }
    return {};
}

std::optional<int> vc3ComponentDepth(const QByteArray& picture)
{
    if (!isVc3Frame(picture))
        return std::nullopt;
    switch (bytesOf(picture)[0x21] >> 5) {
    case 1:
        return 8;
    case 2:
        return 10;
    case 3:
        return 12;
    default:
        return std::nullopt;
    }
}

std::optional<QPair<int, int>> frameSizeOfPicture(const QByteArray& picture)
{
    const uchar* data = bytesOf(picture);
    int width = 0;
    int height = 0;
    if (isVc3Frame(picture)) {
        height = qFromBigEndian<quint16>(data + 0x18);
        width = qFromBigEndian<quint16>(data + 0x1A);
    } else if (const QByteArray header = Mpeg2::sequenceHeaderOf(picture.constData(), int(picture.size()));
               header.size() >= 7) {
        const auto* h = reinterpret_cast<const uchar*>(header.constData());
        width = h[4] << 4 | h[5] >> 4;
        height = (h[5] & 0x0F) << 8 | h[6];
    }
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return qMakePair(width, height);
}

} // namespace Mxf::EssenceCodingLabel
