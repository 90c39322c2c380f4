/*
 * Plain C entry points for probing DV frames and decoding them through a KitFrameDecoder held
 * behind an opaque handle. DVGetInfoEx needs no handle and works from the frame bytes alone.
 * DVNewDec makes the handle, DVDecompressBuffer uses it for one frame per call, and DVDoneDec
 * destroys it.
 */
#include "media/reader/decoding/mainconcept/standin/KitFrameDecoder.h"
#include "media/reader/decoding/mainconcept/standin/mcdvdec.h"

extern "C" {
#include <libavcodec/dv_profile.h>
}

#include <cstring>

namespace Media::Kit {

namespace {

// The video source control pack: in the first video auxiliary block of a DV frame, after the
// header, subcode and its own block header.
constexpr uint32_t dvControlPackOffset = 80 * 5 + 48 + 5;
constexpr uint8_t dvVideoControlPack = 0x61;
// The kit's decode result for a finished frame; other values are errors.
constexpr int32_t dvDecoded = 1;
constexpr int32_t dvNotDecoded = -1;

// The height tests come first, so video_stype only tells the standard-definition profiles apart.
int32_t dvFamilyCode(const AVDVProfile& profile)
{
    if (profile.height >= 1080)
        return 5;
    if (profile.height == 720)
        return 4;
    if (profile.video_stype == 0x4)
        return 3;
    // 4:1:1 at 25 frames is DVCPRO; NTSC consumer DV and DVCPRO share their 4:1:1 layout.
    return profile.dsf && profile.pix_fmt == AV_PIX_FMT_YUV411P ? 2 : 1;
}

int32_t dvFrameRateCode(const AVDVProfile& profile)
{
    if (profile.height == 720)
        return profile.dsf ? 80 : 96;
    return profile.dsf ? 37 : 48;
}

} // namespace

} // namespace Media::Kit

extern "C" {

void* DVNewDec(void*)
{
    return Media::Kit::KitFrameDecoder::create(AV_CODEC_ID_DVVIDEO);
}

int32_t DVGetInfoEx(const uint8_t* data, uint32_t size, dv_stream_info_tt* info, void* extra, int32_t*)
{
    int32_t extraSize = 0;
    // Copied bytewise because `extra` is untyped and may be unaligned; null leaves 0 for the check
    // below.
    if (extra)
        std::memcpy(&extraSize, extra, sizeof(extraSize));
    // The pack starts at offset 453 and is read up to pack[3]; the smallest size let through is
    // 458.
    if (!data || !info || info->size != int32_t(sizeof(dv_stream_info_tt)) || extraSize != dvExtraInfoBytes
        || size <= Media::Kit::dvControlPackOffset + 4)
        return 1;
    const AVDVProfile* profile = av_dv_frame_profile(nullptr, data, size);
    if (!profile)
        return 1;
    info->family_code = Media::Kit::dvFamilyCode(*profile);
    info->frame_rate_code = Media::Kit::dvFrameRateCode(*profile);
    const uint8_t* pack = data + Media::Kit::dvControlPackOffset;
    bool wide = false;
    info->progressive = 0;
    if (pack[0] == Media::Kit::dvVideoControlPack) {
        const int aspect = pack[2] & 0x07;
        // Code 7 is wide only when the low three bits of data[4] are zero: with data[4] = 1, a
        // 576-line frame stays 4:3.
        wide = aspect == 0x02 || ((data[4] & 0x07) == 0 && aspect == 0x07);
        info->progressive = (pack[3] & 0x10) ? 0 : 1;
    }
    if (profile->height > 576)
        wide = true;
    info->aspect_numerator = wide ? 16 : 4;
    info->aspect_denominator = wide ? 9 : 3;
    return 0;
}

int32_t DVDecompressBuffer(void* handle, const uint8_t* data, uint32_t size, uint8_t* output, int32_t stride,
                           int32_t width, int32_t height, int32_t, uint32_t fourCc, int32_t, int32_t)
{
    auto* decoder = static_cast<Media::Kit::KitFrameDecoder*>(handle);
    if (!decoder)
        return Media::Kit::dvNotDecoded;
    const int result = decoder->decode(data, size, output, stride, width, height, fourCc);
    // DVNewDec gives no frame height, so FieldAlone, which is also 1, can't come back here and
    // pass for a finished frame.
    return result == 0 ? Media::Kit::dvDecoded : result;
}

void DVDoneDec(void* handle)
{
    delete static_cast<Media::Kit::KitFrameDecoder*>(handle);
}

} // extern "C"
