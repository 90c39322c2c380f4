#pragma once

// The stand-in of the codec kit's audio decoders: their stream creators, the auxinfo codes they
// answer beyond the buffer stream's own and the records they exchange. A real kit's headers
// replace this file; the record layouts and sizes are the kit's own.

#include "media/reader/decoding/mainconcept/standin/bufstream.h"

#include <cstddef>
#include <cstdint>

extern "C" {

// Codes of the auxinfo entry used by the audio decoders.
enum : uint32_t {
    // The kit stores the address of its audio (or Dolby frame) header record in the pointer given.
    GET_AUDIO_HEADER = 0x10006,
    // Parse an audio header from the next data.
    PARSE_AUD_HDR = 0x10FFF,
    // Prepare frame parsing; the AAC decoder passes its frame-parser record.
    INIT_FRAME_PARSER = 0x10202,
    // The Dolby decoder's settings record: read, write.
    GET_DDP_SETTINGS = 0x10011,
    SET_DDP_SETTINGS = 0x10012,
    // The Dolby decoder's production information record.
    GET_DDP_PRODUCTION_INFO = 0x20004,
};

// Bits of the audio status words (FLUSH_STATE for AAC, MPEG audio and WMA; CLEAN_PARSE_STATE for
// the Dolby decoder).
enum : uint32_t {
    AUDIO_DECODED_FLAG = 0x1,
    AUDIO_PARSE_ERR_FLAG = 0x2,
};

// Dolby output word sizes of the settings record.
enum : uint8_t {
    DDP_OPT_SI_PCM_SAMPLES = 0,
    DDP_OPT_SI_SWAP_PCM_SAMPLES = 1,
    DDP_OPT_FP_PCM_SAMPLES = 2,
    DDP_OPT_DFP_PCM_SAMPLES = 4,
    DDP_OPT_24B_PCM_SAMPLES = 8,
    DDP_OPT_32B_PCM_SAMPLES = 16,
};

enum : int32_t {
    DDP_AUDIOMODE_AUTO = -2,
    DDP_AUDIOMODE_2_0 = 2,
    DDP_LFE_AUTO = -1,
    DDP_LFE_DISABLE = 0,
};

#pragma pack(push, 1)

// The buffer the decoder writes decoded samples into: the kit leaves the bytes written in
// bfr_size.
struct aud_output_tt
{
    uint8_t* bfr;
    uint32_t bfr_size;
};
static_assert(sizeof(aud_output_tt) == 12, "the kit's output record is 12 bytes");

// The audio header record of GET_AUDIO_HEADER (AAC, MPEG audio, WMA).
struct aud_header_tt
{
    uint8_t reserved0[52];
    int32_t sample_rate;
    int32_t bits_per_sample;
    uint8_t reserved1[72 - 60];
    int32_t channels;
    uint8_t reserved2[8];
};
static_assert(offsetof(aud_header_tt, bits_per_sample) == 56, "audio header layout");
static_assert(offsetof(aud_header_tt, channels) == 72, "audio header layout");

// The Dolby decoder's frame header record of GET_AUDIO_HEADER.
struct ddp_frame_header_tt
{
    uint8_t reserved0[7];
    int32_t sample_rate_code;
    int32_t frame_size_code;
    int32_t channel_mode;
    int32_t lfe_channel;
    int32_t sample_rate;
    int32_t sample_size;
    int32_t bit_rate;
    int32_t bytes_per_sample;
    int32_t channels;
    int32_t samples_per_frame;
    int32_t bytes_per_frame;
};
static_assert(offsetof(ddp_frame_header_tt, bytes_per_frame) == 47, "Dolby frame header layout");

// The Dolby decoder's settings record (673 bytes).
struct ddp_settings_tt
{
    uint8_t output_word_size;
    int32_t output_mode;
    int32_t output_lfe;
    uint8_t output_num_channels;
    int32_t compression_mode;
    uint8_t stereo_output_mode;
    uint8_t dual_mono_mode;
    int32_t dynamic_range_scale_low;
    int32_t dynamic_range_scale_hi;
    int32_t pcm_scale_factor;
    uint8_t error_conceal_flag;
    int8_t error_conceal_block_repeats;
    uint32_t use_channel_table;
    uint8_t reserved0[66 - 34];
    uint8_t use_downmix_table;
    uint8_t reserved1[579 - 67];
    uint8_t evo_hash_flag;
    uint32_t decorrelator_mode;
    uint8_t reserved2[673 - 584];
};
static_assert(sizeof(ddp_settings_tt) == 673, "the Dolby settings record is 673 bytes");
static_assert(offsetof(ddp_settings_tt, compression_mode) == 10, "Dolby settings layout");
static_assert(offsetof(ddp_settings_tt, error_conceal_block_repeats) == 29, "Dolby settings layout");
static_assert(offsetof(ddp_settings_tt, decorrelator_mode) == 580, "Dolby settings layout");

// The Dolby decoder's production information record (130 bytes).
struct ddp_production_info_tt
{
    int16_t bitstream_mode;
    int16_t copyright_bit;
    int16_t origin_bitstream;
    int16_t dolby_surround_mode;
    int16_t dolby_surround_ex_mode;
    int16_t dolby_headphone_mode;
    int16_t language_code[2];
    int16_t audio_production_info_exists;
    int16_t room_type;
    int16_t mixing_level;
    int16_t ad_converter_type;
    uint8_t reserved0[96 - 24];
    int16_t source_sample_rate_code;
    uint8_t reserved1[130 - 98];
};
static_assert(sizeof(ddp_production_info_tt) == 130, "the Dolby production record is 130 bytes");

#pragma pack(pop)

// Stream creators: (callback table, 0, 0); null when the decoder cannot be made. The Dolby
// decoder finds its output record directly after the 28 entries of the callback table until one
// is registered with PARSE_FRAMES.
bufstream_tt* createDecoderAAC(void** callbacks, long reserved1, long reserved2);
bufstream_tt* createDecoderMPA(void** callbacks, long reserved1, long reserved2);
bufstream_tt* createDecoderWMA(void** callbacks, long reserved1, long reserved2);
bufstream_tt* createDecoderDDP(void** callbacks, long reserved1, long reserved2);

} // extern "C"
