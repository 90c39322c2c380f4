#include "media/reader/mxf/EssencePicture.h"

#include "core/mem/Block.h"
#include "media/reader/decoding/Mpeg2SequenceHeader.h"
#include "media/reader/decoding/mainconcept/H264NalReader.h"

namespace Mxf::EssencePicture {

namespace {

// MPEG-1 and MPEG-2: the headers before the picture's first slice, up to its picture header.
Kind mpegKind(const uchar* data, int size)
{
    for (int at = 0; at + 5 < size; ++at) {
        if (data[at] != 0 || data[at + 1] != 0 || data[at + 2] != 1)
            continue;
        const uchar code = data[at + 3];
        if (code == Mpeg2::pictureStartCode) {
            switch ((data[at + 5] >> 3) & 7) {
            case 1:
                return Kind::Intra;
            case 2:
            case 3:
                return Kind::Predicted;
            default:
                return Kind::Unknown;
            }
        }
        if (code != Mpeg2::sequenceHeaderStartCode && code != Mpeg2::groupStartCode && code != Mpeg2::extensionStartCode
            && code != Mpeg2::userDataStartCode)
            return Kind::Unknown;
        at += 3;
    }
    return Kind::Unknown;
}

// H.264 byte stream: the first slice of the access unit.
Kind avcKind(QByteArray start)
{
    const Mem::BlockPtr block = Mem::Block::fromData(start.data(), start.size());
    Mem::Section rest{Mem::Section(block)};
    Mem::Section nal;
    for (;;) {
        const int before = rest.length();
        const int length = Media::nextNalUnit(rest, nal);
        if (rest.length() == before)
            return Kind::Unknown;
        if (length != 0) {
            int refIdc = 0;
            int type = 0;
            int sliceType = -1;
            Media::readNalUnit(nal, refIdc, type, sliceType);
            if (type == 5)
                return Kind::Intra;
            if (type == 1 && sliceType >= 0)
                return sliceType % 5 == 2 || sliceType % 5 == 4 ? Kind::Intra : Kind::Predicted;
            if (type == 1 || (type >= 2 && type <= 4) || type == 19 || type == 20)
                return Kind::Unknown;
        }
        if (length < 0)
            return Kind::Unknown;
    }
}

} // namespace

Kind kindOf(const QByteArray& start)
{
    const auto* data = reinterpret_cast<const uchar*>(start.constData());
    const int size = start.size();
    if (size < 5 || data[0] != 0 || data[1] != 0)
        return Kind::Unknown;
    const int code = data[2] == 1 ? 3 : data[2] == 0 && data[3] == 1 ? 4 : -1;
    if (code < 0)
        return Kind::Unknown;
    // MPEG video opens with a sequence, group or picture header; H.264 with a NAL unit header, whose
    // forbidden bit is clear and whose type is never one of those codes' low bits but 0.
    const uchar first = data[code];
    if (code == 3
        && (first == Mpeg2::sequenceHeaderStartCode || first == Mpeg2::groupStartCode
            || first == Mpeg2::pictureStartCode))
        return mpegKind(data, size);
    if ((first & 0x80) == 0 && (first & 0x1F) != 0)
        return avcKind(start);
    return Kind::Unknown;
}

} // namespace Mxf::EssencePicture
