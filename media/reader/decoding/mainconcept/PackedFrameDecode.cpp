/*
 * Opens the packet for reading and the plane for writing, and makes one decode call while both
 * accesses are held.
 */
#include "media/reader/decoding/mainconcept/PackedFrameDecode.h"

namespace Media {

int32_t decodeIntoPackedPicture(const Mem::Section& packet, const OwnedPicture& picture, const FrameSize& size,
                                const PackedFrameDecodeCall& decode)
{
    if (picture.isNull())
        return -1;
    const Mem::ReadAccess bytes = packet.read();
    const Plane plane = picture.picture().plane(0);
    Mem::Section target = plane.section();
    const Mem::WriteAccess output = target.write();
    if (!bytes || !output)
        return -1;
    const FrameSize pictureSize = picture.picture().frameSize();
    // The smaller value counts in each direction: a size of 1920x1088 on a 1920x1080 picture
    // decodes 1080 lines.
    return decode(bytes.constData(), uint32_t(bytes.length()), output.data(), plane.fullBytesPerLine(),
                  qMin(size.width(), pictureSize.width()), qMin(size.height(), pictureSize.height()));
}

} // namespace Media
