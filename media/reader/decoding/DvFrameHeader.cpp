#include "media/reader/decoding/DvFrameHeader.h"

extern "C" {
#include <libavcodec/dv_profile.h>
#include <libavutil/pixfmt.h>
}

namespace Dv {

namespace {

// The video source control pack: in the first video auxiliary block, after the header, subcode
// and its own block header.
constexpr int videoControlPackOffset = 80 * 5 + 48 + 5;
constexpr uchar videoControlPack = 0x61;

// Interlaced unless the video control pack says otherwise: a frame without one is read as the
// decoders read it.
bool progressiveFrame(const uchar* data, int length)
{
    if (length <= videoControlPackOffset + 3 || data[videoControlPackOffset] != videoControlPack)
        return false;
    return (data[videoControlPackOffset + 3] & 0x10) == 0;
}

} // namespace

Media::Encoding encodingOfFrame(const Mem::Section& frame)
{
    const Mem::ReadAccess bytes = frame.read();
    // A DV frame opens with the header block of its first DIF sequence: section type 0, sequence 0,
    // block 0, then the system bit over 3F. libavcodec's profile lookup reads only two bits of a
    // frame and finds a profile in most bytes.
    if (!bytes || bytes.length() < DV_PROFILE_BYTES)
        return {};
    const uchar* data = bytes.constData();
    if (data[0] != 0x1F || data[1] != 0x07 || data[2] != 0x00 || (data[3] & 0x7F) != 0x3F)
        return {};
    const AVDVProfile* profile = av_dv_frame_profile(nullptr, data, unsigned(bytes.length()));
    if (!profile)
        return {};
    const bool pal = profile->dsf != 0;
    if (profile->height >= 1080) {
        if (progressiveFrame(data, bytes.length()))
            return pal ? Media::Encoding::dv100Pal1080p() : Media::Encoding::dv100Ntsc1080p();
        return pal ? Media::Encoding::dv100Pal1080i() : Media::Encoding::dv100Ntsc1080i();
    }
    if (profile->height == 720)
        return pal ? Media::Encoding::dv100Pal720p() : Media::Encoding::dv100Ntsc720p();
    if (profile->pix_fmt == AV_PIX_FMT_YUV422P)
        return pal ? Media::Encoding::dv50Pal() : Media::Encoding::dv50Ntsc();
    if (!pal)
        return Media::Encoding::dv25Ntsc();
    return profile->pix_fmt == AV_PIX_FMT_YUV420P ? Media::Encoding::dv25PalConsumer() : Media::Encoding::dv25PalPro();
}

} // namespace Dv
