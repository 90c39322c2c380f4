#pragma once

// The stand-in of the kit's MPEG-2 program and transport stream demultiplexer and of its import
// probe. A real kit's headers replace this file; the record sizes and the offsets of the fields the
// program uses are the kit's own, every other byte of a record is reserved.

#include "media/reader/decoding/mainconcept/standin/bufstream.h"

#include <cstddef>
#include <cstdint>

extern "C" {

#pragma pack(push, 1)

// The file access the demultiplexer goes through; every callback takes the context first.
struct mp2demux_io_tt
{
    // Opens the file; 0 and the handle on success.
    int32_t (*open)(void* context, const char* path, void** handle);
    int32_t (*open_w)(void* context, const char* path, void** handle);
    // 0 on success.
    int32_t (*seek)(void* context, void* handle, int64_t position);
    // The bytes read, 0 at the end, below 0 on an error.
    int32_t (*read)(void* context, void* handle, uint8_t* buffer, uint32_t length);
    void (*close)(void* context, void* handle);
    int64_t file_size;
    void* context;
};

struct mp2demux_settings_tt
{
    uint8_t reserved0[8];
    uint32_t one; // 1
    uint8_t reserved1[72 - 12];
    uint16_t one16; // 1
    uint8_t reserved2[91 - 74];
    mp2demux_io_tt* io;
    uint8_t reserved3[163 - 99];
};
static_assert(sizeof(mp2demux_settings_tt) == 163, "demultiplexer settings are 163 bytes");
static_assert(offsetof(mp2demux_settings_tt, io) == 91, "demultiplexer settings layout");

struct mp2demux_file_info_tt
{
    uint32_t program_count;
    uint8_t reserved[92 - 4];
};
static_assert(sizeof(mp2demux_file_info_tt) == 92, "file information is 92 bytes");

struct mp2demux_program_info_tt
{
    uint8_t reserved0[12];
    uint32_t stream_count;
    uint8_t reserved1[110 - 16];
};
static_assert(sizeof(mp2demux_program_info_tt) == 110, "program information is 110 bytes");

struct mp2demux_parser_settings_tt
{
    uint8_t reserved[94];
};

// Type-specific records the stream format points to.
struct mp2demux_audio_format_tt
{
    uint16_t layer;
    uint16_t channels;
    uint32_t frequency;
    uint8_t reserved0[4];
    uint32_t bits_per_sample;
    uint8_t reserved1[16];
};
static_assert(offsetof(mp2demux_audio_format_tt, bits_per_sample) == 12, "audio format layout");

struct mp2demux_video_format_tt
{
    uint8_t reserved0[8];
    // 100 ns units.
    int64_t frame_time;
    uint32_t width;
    uint32_t height;
    uint8_t reserved1[40];
};
static_assert(offsetof(mp2demux_video_format_tt, width) == 16, "video format layout");

struct mp2demux_stream_format_tt
{
    uint8_t reserved0[25];
    uint32_t stream_type;
    // An mp2demux_audio_format_tt or mp2demux_video_format_tt the demultiplexer keeps.
    void* format;
    uint8_t reserved1[85 - 37];
    // Both in 27 MHz ticks.
    int64_t first_pts;
    int64_t duration;
    uint8_t reserved2[165 - 101];
};
static_assert(sizeof(mp2demux_stream_format_tt) == 165, "stream format is 165 bytes");
static_assert(offsetof(mp2demux_stream_format_tt, first_pts) == 85, "stream format layout");

struct mp2demux_add_stream_tt
{
    uint32_t program;
    uint32_t stream;
    bufstream_tt* bufstream;
    uint8_t zero;
    uint8_t reserved[81 - 17];
};
static_assert(sizeof(mp2demux_add_stream_tt) == 81, "add-stream record is 81 bytes");

struct mp2demux_seek_tt
{
    uint32_t parser;
    uint32_t program;
    uint32_t stream;
    // 27 MHz ticks: the time asked for, replaced by the time sought.
    int64_t target_pts;
    // The time of the first video sample the demultiplexer delivers from there.
    int64_t reached_pts;
    uint32_t flags;
    uint8_t reserved[95 - 32];
};
static_assert(sizeof(mp2demux_seek_tt) == 95, "seek record is 95 bytes");
static_assert(offsetof(mp2demux_seek_tt, flags) == 28, "seek record layout");

// The import probe's object. The caller sets the path, the I/O callbacks and the switches, opens it
// and reads the picture size and scan.
struct mfimport_tt
{
    const char* path;
    uint8_t reserved0[52 - 8];
    int32_t width;
    int32_t height;
    uint8_t reserved1[400 - 60];
    int32_t import_mode;
    uint8_t reserved2[560 - 404];
    int32_t progressive;
    uint8_t reserved3[19724 - 564];
    int64_t file_size;
    uint8_t reserved4[20860 - 19732];
    int32_t reopen;
    uint8_t reserved5[20980 - 20864];
    // A handle number above 0 on success.
    int32_t (*open)(void* context, const char* path);
    int32_t (*seek)(void* context, int32_t handle, int64_t position);
    int32_t (*read)(void* context, int32_t handle, uint8_t* buffer, int32_t length);
    void (*close)(void* context, int32_t handle);
    int32_t external_io;
    void* context;
    uint8_t reserved6[8];
};
static_assert(offsetof(mfimport_tt, width) == 52, "import object layout");
static_assert(offsetof(mfimport_tt, import_mode) == 400, "import object layout");
static_assert(offsetof(mfimport_tt, progressive) == 560, "import object layout");
static_assert(offsetof(mfimport_tt, file_size) == 19724, "import object layout");
static_assert(offsetof(mfimport_tt, reopen) == 20860, "import object layout");
static_assert(offsetof(mfimport_tt, open) == 20980, "import object layout");
static_assert(offsetof(mfimport_tt, close) == 21004, "import object layout");
static_assert(offsetof(mfimport_tt, external_io) == 21012, "import object layout");
static_assert(offsetof(mfimport_tt, context) == 21016, "import object layout");

#pragma pack(pop)

// Stream types of the stream format. The stand-in gives a picture or sound coding of no type of
// its own the least type of its kind, so that the caller learns of the stream.
enum : uint32_t {
    MP2DEMUX_MIN_VIDEO = 1,
    MP2DEMUX_MPEG1V = 2,
    MP2DEMUX_MPEG2V = 3,
    MP2DEMUX_MPEG4V = 4,
    MP2DEMUX_H264 = 10,
    MP2DEMUX_VC1 = 15,
    MP2DEMUX_HEVC = 16,
    MP2DEMUX_DV = 20,
    MP2DEMUX_J2K = 25,
    MP2DEMUX_VC3 = 30,
    MP2DEMUX_MIN_AUDIO = 130,
    MP2DEMUX_MPEG1A = 131,
    MP2DEMUX_MPEG2A = 132,
    MP2DEMUX_AAC_LATM = 142,
    MP2DEMUX_AAC_ADTS = 143,
    MP2DEMUX_AC3 = 150,
    MP2DEMUX_AC3_DDPLUS = 151,
    MP2DEMUX_DTS = 172,
    MP2DEMUX_DVD_LPCM = 202,
    MP2DEMUX_HDMV_LPCM = 203,
    MP2DEMUX_AES3_302M = 210,
    MP2DEMUX_DVB_TELETEXT = 269,
    MP2DEMUX_PRIVATE_BINARY = 270,
    MP2DEMUX_DVD_SUBTITLES = 280,
};

// The demultiplexer's seek flag the program passes.
enum : uint32_t { MP2DEMUX_SEEK_PTS = 0x10000 };

// Bit 3 of the sample information flags: the sample starts a group of pictures.
enum : uint32_t { MP2DEMUX_SAMPLE_GOP_START = 0x8 };

struct mp2demux_tt;

// The demultiplexer's entries. Unless said otherwise 0 is success.
mp2demux_tt* mp2DemuxCreate(void** callbacks, long reserved, mp2demux_settings_tt* settings);
int32_t mp2DemuxOpen(mp2demux_tt* demux, long reserved, const char* url);
int32_t mp2DemuxFileInfo(mp2demux_tt* demux, mp2demux_file_info_tt* info);
int32_t mp2DemuxProgramInfo(mp2demux_tt* demux, mp2demux_program_info_tt* info, int32_t program);
// 0 means failure.
uint32_t mp2DemuxCreateParser(mp2demux_tt* demux, mp2demux_parser_settings_tt* settings);
int32_t mp2DemuxStreamFormat(mp2demux_tt* demux, mp2demux_stream_format_tt* format, int32_t program, int32_t stream);
int32_t mp2DemuxAddStream(mp2demux_tt* demux, uint32_t parser, mp2demux_add_stream_tt* stream);
// Above 0 while it delivered data; 0 at the end, below 0 on an error.
int32_t mp2DemuxStep(mp2demux_tt* demux, uint32_t parser);
int32_t mp2DemuxSeek(mp2demux_tt* demux, mp2demux_seek_tt* seek);
void mp2DemuxFreeParser(mp2demux_tt* demux, uint32_t parser);
void mp2DemuxClose(mp2demux_tt* demux);
void mp2DemuxFree(mp2demux_tt* demux);

// The import probe's entries.
mfimport_tt* mfImportCreate(void** callbacks, long reserved);
int32_t mfImportOpen(mfimport_tt* object);
void mfImportClose(mfimport_tt* object);

} // extern "C"
