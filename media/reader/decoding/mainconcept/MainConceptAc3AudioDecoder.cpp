/*
 * Decodes AC-3 packets to interleaved PCM through the kit's DDP decoder and queues the result in a
 * FIFO for the reader. initialize() must succeed first: it fills the callback table, opens the
 * stream and settles the kit's settings, after which each packet goes through decodeData(). The
 * kit writes into a window of one fixed output block, and when it reports decoded audio the bytes
 * gathered so far are pushed to the FIFO and the window starts over. The first decoded audio also
 * lets the stream's header correct the expected packing, frequency and channel count. A failure at
 * any of these stages moves the shared state to Failed, which reset() does not undo.
 */
#include "media/reader/decoding/mainconcept/MainConceptAc3AudioDecoder.h"

#include "core/settings/Settings.h"
#include "media/reader/decoding/mainconcept/AudioFifo.h"
#include "media/reader/decoding/mainconcept/MainConceptCallbacks.h"
#include "media/reader/decoding/mainconcept/MainConceptDolbyAudioConfig.h"
#include "media/reader/decoding/mainconcept/MainConceptKitAudio.h"
#include "media/reader/decoding/mainconcept/MainConceptLogging.h"

#include <QtCore/QStringList>

#include <cstdarg>
#include <cstdio>

namespace Media {

namespace MainConceptAc3AudioDecoderText {

// Waiting is the state before the first packet and after a reset; the next decodeData() turns it
// into Decoding if no header has been seen yet, else into Restarted. In Restarted, feed() has to
// hand the output record to the kit with PARSE_FRAMES on each pass. Failed is final: decodeData()
// then takes nothing, and no code here leaves it.
enum class Ac3State { Waiting = 0, Decoding = 1, Restarted = 2, Failed = 3 };

// Size of the one block the kit decodes into, and so the upper limit on what can gather there
// before the kit reports decoded audio.
constexpr int outputBlockBytes = 49152;
// A kit that takes no bytes and reports nothing is asked again this often before the packet is
// given up.
constexpr int maxFeedPasses = 8;

// Keeps the low 32 bits of the pointer, so 0x7f12a4b6c8d0 is logged as 0xa4b6c8d0. The step
// through uint32_t makes the result the same where unsigned long has 32 bits and where it has 64.
unsigned long printedAc3User(void* user)
{
    return static_cast<unsigned long>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)));
}

// Formats at most size - 1 bytes, and never more than the local buffer holds; longer text is cut
// and still ends in a zero. A null format gives an empty string. simplified() folds line breaks
// and runs of spaces into single spaces, so each kit message stays on one log line. The caller
// starts and ends `args`.
QString kitText(size_t size, const char* format, va_list args)
{
    char text[2048] = {};
    if (format)
        std::vsnprintf(text, qMin(size, sizeof(text)), format, args);
    return QString::fromUtf8(text).simplified();
}

// The kit calls this through an untyped table entry, so the signature has to match what the kit
// expects: the compiler cannot check it. The same holds for the other print functions. The text is
// built before va_end, as the argument list cannot be read after it.
void ac3ErrorPrint(void* user, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = kitText(256, format, args);
    va_end(args);
    qCCritical(lcMainConcept).noquote() << QString::asprintf("MainConceptAc3AudioDecoder(0x%lu) : ",
                                                             printedAc3User(user))
            + text;
}

// Unlike the other print functions this one gets a message code ahead of the format, and logs it
// before the text. Kit information goes to the debug level.
void ac3InfoPrint(void* user, unsigned int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = kitText(256, format, args);
    va_end(args);
    qCDebug(lcMainConcept).noquote() << QString::asprintf("MainConceptAc3AudioDecoder(0x%lu) : %u - ",
                                                          printedAc3User(user), code)
            + text;
}

// Warnings may use the whole 2048-byte buffer of kitText(), where errors and information are cut
// at 256.
void ac3WarningPrint(void* user, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = kitText(2048, format, args);
    va_end(args);
    qCWarning(lcMainConcept).noquote() << QString::asprintf("MainConceptAc3AudioDecoder(0x%lu) : ",
                                                            printedAc3User(user))
            + text;
}

void ac3DebugPrint(void* user, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = kitText(1024, format, args);
    va_end(args);
    qCDebug(lcMainConcept).noquote() << QString::asprintf("MainConceptAc3AudioDecoder(0x%lu) : ", printedAc3User(user))
            + text;
}

// Drops what the kit would print to a file, while still giving that table entry a function to
// call.
void ac3FilePrint(void*, const char*, ...)
{}

// A function pointer does not convert to void* by itself, and the kit's table holds void*. The
// cast relies on a platform where both have the same size, as on Windows and POSIX systems.
template <typename Function> void* ac3Entry(Function function)
{
    return reinterpret_cast<void*>(function);
}

// One row of the table below. Rows are found by `value`, not by position, because the values start
// at -2 and leave out 8.
struct AudioMode
{
    int value;
    const char* name;
    const char* description;
};

// clang-format off
const AudioMode audioModes[] = {
    {-2, "DDP_AUDIOMODE_AUTO", "Auto audio channel mode"},
    {-1, "DDP_AUDIOMODE_INVALID", "Invalid audio channel mode"},
    {0, "DDP_AUDIOMODE_DSC", "(Lt,Rt) Dolby Surround compatible"},
    {1, "DDP_AUDIOMODE_1_0", "(C) 1 channel total"},
    {2, "DDP_AUDIOMODE_2_0", "(L,R) 2 channels total"},
    {3, "DDP_AUDIOMODE_3_0", "(L,C,R) 3 channels total"},
    {4, "DDP_AUDIOMODE_2_1", "(L,R,l) 3 channels total"},
    {5, "DDP_AUDIOMODE_3_1", "(L,C,R,l) 4 channels total"},
    {6, "DDP_AUDIOMODE_2_2", "(L,R,l,r) 4 channels total"},
    {7, "DDP_AUDIOMODE_3_2", " (L,C,R,l,r) 5 channels total"},
    {9, "DDP_AUDIOMODE_2_2_1_TS", "(L,R,l,r,Ts) 5 channels total"},
    {10, "DDP_AUDIOMODE_3_2_1_TS", "(L,C,R,l,r,Ts) 6 channels total"},
    {11, "DDP_AUDIOMODE_3_2_1_CVH", "(L,C,R,l,r,Cvh) 6 channels total"},
    {12, "DDP_AUDIOMODE_3_0_2", "(L,C,R,Lc,Rc) 5 channels total"},
    {13, "DDP_AUDIOMODE_2_2_2_LW_RW", "(L,R,l,r,Lw,Rw) 6 channels total"},
    {14, "DDP_AUDIOMODE_2_2_2_LVH_RVH", "(L,R,l,r,Lvh,Rvh) 6 channels total"},
    {15, "DDP_AUDIOMODE_2_2_2_LSD_RSD", "(L,R,l,r,Lsd,Rsd) 6 channels total"},
    {16, "DDP_AUDIOMODE_2_2_2_LRS_RRS", "(L,R,l,r,Lrs,Rrs) 6 channels total"},
    {17, "DDP_AUDIOMODE_3_2_2_LC_RC", "(L,C,R,l,r,Lc,Rc) 7 channels total"},
    {18, "DDP_AUDIOMODE_3_2_2_LW_RW", "(L,C,R,l,r,Lw,Rw) 7 channels total"},
    {19, "DDP_AUDIOMODE_3_2_2_LVH_RVH", "(L,C,R,l,r,Lvh,Rvh) 7 channels total"},
    {20, "DDP_AUDIOMODE_3_2_2_LSD_RSD", "(L,C,R,l,r,Lsd,Rsd) 7 channels total"},
    {21, "DDP_AUDIOMODE_3_2_2_LRS_RRS", "(L,C,R,l,r,Lrs,Rrs) 7 channels total"},
    {22, "DDP_AUDIOMODE_3_2_2_TS_CVH", "(L,C,R,l,r,Ts,Cvh)  7 channels total"},
    {23, "DDP_AUDIOMODE_2_2_1_CS", "(L,R,l,r,Cs) 5 channels total (unsupported)"},
    {24, "DDP_AUDIOMODE_3_2_1_CS", "(L,R,C,l,r,Cs) 6 channels total"},
    {25, "DDP_AUDIOMODE_2_2_2_CS_TS", "(L,R,l,r,CS,TS) 6 channels total (unsupported)"},
    {26, "DDP_AUDIOMODE_3_2_2_CS_CVH", "(L,C,R,l,r,Cs,Cvh) 7 channels total  (unsupported)"},
    {27, "DDP_AUDIOMODE_3_2_2_CS_TS", "(L,C,R,l,r,Cs,Ts)  7 channels total (unsupported)"},
};
// clang-format on

QString audioModeText(int value)
{
    // For 2 this gives "DDP_AUDIOMODE_2_0 { (L,R) 2 channels total } (2)". A value without a row,
    // such as 8, falls through to the "unknown" text and still shows its number.
    for (const AudioMode& mode : audioModes) {
        if (mode.value == value)
            return QStringLiteral("%1 { %2 } (%3)")
                .arg(QLatin1String(mode.name), QLatin1String(mode.description))
                .arg(value);
    }
    return QStringLiteral("unknown { unknown } (%1)").arg(value);
}

// "%1 (%2)": the table's text for the value, else `unknown`.
QString namedValue(int value, const QList<QPair<int, const char*>>& names, const char* unknown = "unknown")
{
    for (const auto& name : names) {
        if (name.first == value)
            return QStringLiteral("%1 (%2)").arg(QLatin1String(name.second)).arg(value);
    }
    return QStringLiteral("%1 (%2)").arg(QLatin1String(unknown)).arg(value);
}

// These values are the kit's output word sizes as parseInit() sets them through
// outputWordSizeFor(). They are separate codes and not bit counts: 8 names 24-bit and 16 names
// 32-bit integers.
QString wordSizeText(int value)
{
    return namedValue(value,
                      {{0, "DDP_OPT_SI_PCM_SAMPLES { 16-bit platform endianess }"},
                       {1, "DDP_OPT_SI_SWAP_PCM_SAMPLES { 16-bit platform reverse endianess }"},
                       {2, "DDP_OPT_FP_PCM_SAMPLES { 32-bit float }"},
                       {4, "DDP_OPT_DFP_PCM_SAMPLES { 64-bit float }"},
                       {8, "DDP_OPT_24B_PCM_SAMPLES { 24-bit int }"},
                       {16, "DDP_OPT_32B_PCM_SAMPLES { 32-bit int }"}});
}

// Builds the text that parseInit() logs just before the settings are sent, so the log shows the
// values after the configuration has been merged in. It only reads the settings.
QString settingsSummary(const ddp_settings_tt& s)
{
    const auto line = [](const char* label, const QString& value) {
        return QStringLiteral("\n\t%1 %2").arg(QLatin1String(label), value);
    };
    // A scale factor from 0 up is a plain number; only negative values need a name, and any below
    // -1 reads "Unknown".
    QString pcmScale = s.pcm_scale_factor >= 0
        ? QString::number(s.pcm_scale_factor)
        : namedValue(s.pcm_scale_factor, {{-1, "Auto select scale factor"}}, "Unknown");
    // Here 0 has a meaning of its own, so only counts above it are printed as numbers: 3 gives
    // "3", 0 gives "Mute (0)" and -1 gives "Repeat (-1)".
    QString repeats = s.error_conceal_block_repeats > 0
        ? QString::number(s.error_conceal_block_repeats)
        : namedValue(s.error_conceal_block_repeats, {{-1, "Repeat"}, {0, "Mute"}}, "Unknown");
    QString text = QStringLiteral("MainConceptAc3AudioDecoder:: PARSE_SETTINGS:");
    text += line("output_word_size =", wordSizeText(s.output_word_size));
    text += line("output_mode =", audioModeText(s.output_mode));
    text += line("output_lfe =",
                 namedValue(s.output_lfe, {{-1, "DDP_LFE_AUTO"}, {0, "DDP_LFE_DISABLE"}, {1, "DDP_LFE_ENABLE"}}));
    text += line("output_num_channels =", QString::number(s.output_num_channels));
    text += line("compression_mode",
                 namedValue(s.compression_mode,
                            {{-1, "Auto compression mode"},
                             {0, "Custom mode, analog dialnorm (dialog normalization disabled)"},
                             {1, "Custom mode, digital dialnorm (digital dialog normalization)"},
                             {2, "Line out mode"},
                             {3, "RF mode"}},
                            "Unknown"));
    text += line(
        "stereo_output_mode =",
        namedValue(
            s.stereo_output_mode,
            {{0, "Automatically detect"}, {1, "2/0 Dolby Surround compatible (Lt, Rt)"}, {2, "2/0 Stereo (Lo, Ro)"}}));
    text += line("dual_mono_mode =",
                 namedValue(s.dual_mono_mode,
                            {{0, "Reproduce as stereo"},
                             {1, "Reproduce channel 1 as mono"},
                             {2, "Reproduce channel 2 as mono"},
                             {3, "Mix channel 1 and channel 2 as mono"}}));
    text += line("dynamic_range_scale_low =", QString::number(s.dynamic_range_scale_low));
    text += line("dynamic_range_scale_hi =", QString::number(s.dynamic_range_scale_hi));
    text += line("pcm_scale_factor =", pcmScale);
    text += line("error_conceal_flag =", QString::number(s.error_conceal_flag));
    text += line("error_conceal_block_repeats =", repeats);
    text += line("use_channel_table =", QString::number(s.use_channel_table));
    text += line("use_downmix_table =", QString::number(s.use_downmix_table));
    text += line("evo_hash_flag =", QString::number(s.evo_hash_flag));
    text += line("decorrelator_mode =",
                 namedValue(int(s.decorrelator_mode),
                            {{0, "Decorrelation off"},
                             {1, "Guided (feed-forward) decorrelation (unsupported)"},
                             {2, "Nonguided (feed-back) decorrelation"}}));
    return text;
}

} // namespace MainConceptAc3AudioDecoderText

namespace Ac3Text = MainConceptAc3AudioDecoderText;

// Holds the kit's stream together with the memory the kit works on. The stream is given the
// address of `link.table`, so this object has to stay where it is for as long as the stream is
// open.
class MainConceptAc3AudioDecoder::MainConceptAc3AudioDecoderPrivate
{
public:
    // The kit finds the output record directly after its callback table.
    struct KitLink
    {
        // Nothing may come between the table and `output`, and their order must stay. In the
        // Decoding state feed() only writes to `output` and sends no request for it, so the kit
        // has no other way to find the buffer.
        void* table[MainConceptCallbacks::EntryCount];
        aud_output_tt output;
    };

    // What one feed() came to: the bytes the kit took from the packet, and the parse flags of the
    // last pass made.
    struct FeedResult
    {
        int taken = 0;
        uint32_t status = 0;
    };

    // Makes the whole block free again. Bytes gathered in it must have been pushed to the FIFO
    // before this, since the next pass writes from the start.
    void resetWindow()
    {
        windowStart = 0;
        windowLength = Ac3Text::outputBlockBytes;
    }

    FeedResult feed(const Mem::Section& packet);
    void logHeaderAndAdapt();

    QVariantMap options;
    Ac3Text::Ac3State state = Ac3Text::Ac3State::Waiting;
    Mem::BlockPtr outputBlock = Mem::Block::create(Ac3Text::outputBlockBytes);
    Mem::Section outputSection{outputBlock};
    // Free part of the output block. Start and length add up to outputBlockBytes at all times,
    // which is how decodeData() works out the bytes written from the length alone.
    int windowStart = 0;
    int windowLength = Ac3Text::outputBlockBytes;
    AudioFifo fifo;
    // Set once the first decoded audio has been handled. It decides how decodeData() leaves
    // Waiting and when initializeWithData() reports ready.
    bool headerSeen = false;
    // The format of the decoded audio: first what the caller asked for, then corrected from the
    // stream's header by logHeaderAndAdapt().
    AudioPacking packing;
    int frequency = 0;
    int channels = 0;
    KitLink link{};
    // Declared after `link` and `outputBlock`, so it is destroyed before them: the kit closes its
    // stream while the callback table and the output memory still exist. Keep this order.
    MainConceptKitAudio::StreamPtr stream{nullptr, MainConceptKitAudio::StreamCloser{1}};
    // Points to a header record that the kit supplies through GET_AUDIO_HEADER. It is only read
    // here and never freed.
    ddp_frame_header_tt* header = nullptr;
    ddp_settings_tt settings{};
};

// Offers the packet to the kit until it takes bytes, reports decoded audio or reports an error. It
// may take only part of the packet; the count goes back to the caller through decodeData(). Output
// from all passes gathers in the window, which this method moves on but never resets.
MainConceptAc3AudioDecoder::MainConceptAc3AudioDecoderPrivate::FeedResult
MainConceptAc3AudioDecoder::MainConceptAc3AudioDecoderPrivate::feed(const Mem::Section& packet)
{
    FeedResult result;
    for (int pass = 0; pass < Ac3Text::maxFeedPasses; ++pass) {
        // Set anew on each pass, because bfr_size goes in as the free room and is read afterwards
        // as the number of bytes written.
        link.output.bfr = outputSection.data() + windowStart;
        link.output.bfr_size = uint32_t(windowLength);
        // After a restart the frame parser has been set up again, and the output record is passed
        // with PARSE_FRAMES ahead of the data. Should that fail, the result still says no bytes
        // taken unless an earlier pass changed it.
        if (state == Ac3Text::Ac3State::Restarted
            && MainConceptKitAudio::request(stream.get(), PARSE_FRAMES, &link.output, sizeof(link.output)) != 0) {
            qCWarning(lcDecoder) << "MainConceptAc3AudioDecoder: PARSE_FRAMES failed";
            state = Ac3Text::Ac3State::Failed;
            return result;
        }
        result.taken = MainConceptKitAudio::feed(stream.get(), packet);
        result.status = MainConceptKitAudio::request(stream.get(), CLEAN_PARSE_STATE);
        // Bytes from a pass with a parse error are not counted, so the next write would go over
        // them. The qMin keeps the window from going negative. With a full window, 18432 bytes
        // written move the start to 18432 and leave a length of 30720.
        if (!(result.status & AUDIO_PARSE_ERR_FLAG) && link.output.bfr_size != 0) {
            const int written = int(qMin<uint32_t>(link.output.bfr_size, uint32_t(windowLength)));
            windowStart += written;
            windowLength -= written;
        }
        // Decoded audio ends the loop even when no bytes were taken, so that decodeData() can
        // empty the window before the kit writes more.
        if (result.taken != 0 || (result.status & (AUDIO_DECODED_FLAG | AUDIO_PARSE_ERR_FLAG)))
            return result;
    }
    qCWarning(lcDecoder) << "MainConceptAc3AudioDecoder: the kit took none of a packet of" << packet.length()
                         << "bytes";
    return result;
}

// Logs what the kit knows about the stream, then brings `packing`, `frequency` and `channels` into
// line with the header. decodeData() calls it once, on the first decoded audio and before those
// bytes are given a format.
void MainConceptAc3AudioDecoder::MainConceptAc3AudioDecoderPrivate::logHeaderAndAdapt()
{
    ddp_production_info_tt production{};
    // Production info is for the log only, so a failed request is passed over.
    if (MainConceptKitAudio::request(stream.get(), GET_DDP_PRODUCTION_INFO, &production, sizeof(production)) == 0) {
        qCDebug(lcDecoder).noquote() << QStringLiteral(
                                            "MainConceptAc3AudioDecoder: production info:\n\tbitstream mode: %1\n\t"
                                            "copyright bit: %2\n\torigin bitstream: %3\n\tDolby Surround mode: %4\n\t"
                                            "Dolby Surround EX mode: %5\n\tDolby Headphone encoded flag: %6\n\t"
                                            "language code: %7,%8\n\t\taudio production info: \n\t\t"
                                            "audio production info exists: %9\n\t\troom type: %10\n\t\t"
                                            "mixing level: %11\n\t\tA/D converter type: %12\n\t"
                                            "Source sample rate code: %13")
                                            .arg(production.bitstream_mode)
                                            .arg(production.copyright_bit)
                                            .arg(production.origin_bitstream)
                                            .arg(production.dolby_surround_mode)
                                            .arg(production.dolby_surround_ex_mode)
                                            .arg(production.dolby_headphone_mode)
                                            .arg(production.language_code[0])
                                            .arg(production.language_code[1])
                                            .arg(production.audio_production_info_exists)
                                            .arg(production.room_type)
                                            .arg(production.mixing_level)
                                            .arg(production.ad_converter_type)
                                            .arg(production.source_sample_rate_code);
    }
    if (!header)
        return;
    qCDebug(lcDecoder).noquote() << QStringLiteral(
                                        "MainConceptAc3AudioDecoder: AC3 header:\n\tsample rate code: %1\n\t"
                                        "audio rate: %2\n\tchannel mode: %3\n\tLFE channel: %4\n\tsample size: %5\n\t"
                                        "frame size code: %6\n\taudio bitrate: %7\n\tbytes per sample: %8\n\t"
                                        "channels: %9\n\tsamples in frame: %10\n\tbytes in frame: %11")
                                        .arg(Ac3Text::namedValue(
                                            header->sample_rate_code,
                                            {{0, "48 kHz"}, {1, "44.1 kHz"}, {2, "32 kHz"}, {3, "reserved"}}))
                                        .arg(header->sample_rate)
                                        .arg(Ac3Text::audioModeText(header->channel_mode))
                                        .arg(header->lfe_channel)
                                        .arg(header->sample_size)
                                        .arg(header->frame_size_code)
                                        .arg(header->bit_rate)
                                        .arg(header->bytes_per_sample)
                                        .arg(header->channels)
                                        .arg(header->samples_per_frame)
                                        .arg(header->bytes_per_frame);
    // The header's sample size becomes a packing so that it can be compared with the expected one
    // as a whole. Where the two specs differ, the tests below decide which parts are adopted.
    const AudioPacking headerPacking(header->sample_size, 0);
    const AudioSpec found(headerPacking, header->sample_rate, header->channels);
    const AudioSpec expected(packing, frequency, channels);
    if (found == expected)
        return;
    // The settings are read back to learn whether a channel count was asked for. With
    // output_num_channels at 0 none was, so a difference is expected and goes without a warning.
    // The header's count is adopted in both cases, because it sets the size of a frame in the
    // FIFO.
    if (found.channels() != channels) {
        MainConceptKitAudio::request(stream.get(), GET_DDP_SETTINGS, &settings, sizeof(settings));
        if (settings.output_num_channels != 0)
            qCWarning(lcDecoder) << "MainConceptAc3AudioDecoder: audio spec found in header doesn't match the "
                                    "expected spec:"
                                 << "found:" << found << "expected:" << expected;
        channels = header->channels;
    }
    // The header gives only the sample size: a float or byte-swapped output of that size is what
    // the kit was asked for and stays.
    if (headerPacking.bits() != packing.bits()) {
        qCWarning(lcDecoder) << "MainConceptAc3AudioDecoder: audio packing found in header doesn't match the "
                                "expected packing:"
                             << "found:" << headerPacking << "expected:" << packing;
        packing = headerPacking;
    }
    if (found.frequency() != frequency) {
        qCWarning(lcDecoder) << "MainConceptAc3AudioDecoder: audio frequency found in header doesn't match the "
                                "expected frequency:"
                             << "found:" << found.frequency() << "expected:" << frequency;
        frequency = header->sample_rate;
    }
}

// Only stores the request; the kit is not opened until initialize(). Options that do not hold a
// map become an empty one, and parseInit() then uses the application's settings alone.
MainConceptAc3AudioDecoder::MainConceptAc3AudioDecoder(const AudioSpec& outputSpec, const QVariant& options)
    : AudioDecoder(outputSpec.frequency(), outputSpec.channels())
    , d(std::make_unique<MainConceptAc3AudioDecoderPrivate>())
{
    d->options = options.toMap();
    d->packing = outputSpec.packing();
    d->frequency = outputSpec.frequency();
    d->channels = outputSpec.channels();
}

// Defined here because the unique_ptr needs the complete private class to destroy it, and the
// class is complete only in this file.
MainConceptAc3AudioDecoder::~MainConceptAc3AudioDecoder() = default;

// Maps a packing to the kit's word-size code, or gives -1 where there is none, as for big-endian
// 24-bit integers. Big-endian 16-bit maps to the kit's reversed order, which takes the platform
// itself to be little-endian.
int MainConceptAc3AudioDecoder::outputWordSizeFor(const AudioPacking& packing)
{
    if (packing.isFloat() == 0) {
        if (packing.bits() == 16)
            return packing.bigEndian() == 0 ? DDP_OPT_SI_PCM_SAMPLES : DDP_OPT_SI_SWAP_PCM_SAMPLES;
        if (packing.bits() == 24 && packing.bigEndian() == 0)
            return DDP_OPT_24B_PCM_SAMPLES;
        if (packing.bits() == 32 && packing.bigEndian() == 0)
            return DDP_OPT_32B_PCM_SAMPLES;
    } else if (packing.isFloat() == 1) {
        if (packing.bits() == 32)
            return DDP_OPT_FP_PCM_SAMPLES;
        if (packing.bits() == 64)
            return DDP_OPT_DFP_PCM_SAMPLES;
    }
    return -1;
}

bufstream_tt* MainConceptAc3AudioDecoder::createKitStream()
{
    return createDecoderDDP(d->link.table, 0, 0);
}

// Starts from the kit's current settings, lays the application's settings and then the decoder's
// options over them, and sends the result back. A value out of range is logged and, in most cases,
// leaves the kit's own in place. The return value is that of SET_DDP_SETTINGS, where 0 means
// success to initialize().
int MainConceptAc3AudioDecoder::parseInit(bufstream_tt* stream)
{
    ddp_settings_tt& s = d->settings;
    MainConceptKitAudio::request(stream, GET_DDP_SETTINGS, &s, sizeof(s));
    MainConceptDolbyAudioConfig config(Settings::instance());
    // The options go on top of the application's settings, so they must be applied before any
    // value is compared below.
    if (!d->options.isEmpty())
        config.override(d->options);

    if (config.outputChannelCount != s.output_num_channels) {
        if (config.outputChannelCount >= 0 && config.outputChannelCount <= 8) {
            s.output_num_channels = uint8_t(config.outputChannelCount);
        } else {
            qCWarning(lcDecoder).nospace()
                << "MainConceptAc3AudioDecoder::parseInit: the setting 'output-num-channels' is invalid ("
                << config.outputChannelCount << "); must be between 0 and 8; a proper default value will be used";
            // Unlike the other settings, a bad channel count does not keep the kit's value but
            // becomes 0. Asking for 9 channels therefore ends up the same as asking for 0.
            s.output_num_channels = 0;
        }
    }
    if (config.compressionMode != s.compression_mode) {
        if (config.compressionMode >= -1 && config.compressionMode <= 3)
            s.compression_mode = config.compressionMode;
        else
            qCWarning(lcDecoder).nospace()
                << "MainConceptAc3AudioDecoder::parseInit: the setting 'compression-mode' is invalid ("
                << config.compressionMode
                << "); must be either -1 (auto), 0 (analog dialnorm), 1 (digital dialnorm), 2 (line out mode) or 3 "
                   "(RF mode); a default value will be used";
    }
    // Shared by both dynamic range settings. The field is passed by reference and changes only for
    // -1 to 100: 50 is stored, while 150 is logged and leaves the field alone.
    const auto scale = [](qint32 value, int32_t& field, const char* name) {
        if (value == field)
            return;
        if (value >= -1 && value <= 100)
            field = value;
        else
            qCWarning(lcDecoder).nospace()
                << "MainConceptAc3AudioDecoder::parseInit: the setting '" << name << "' is invalid (" << value
                << "); must be either -1 (auto), or between 0 and 100; a default value will be used";
    };
    scale(config.dynamicRangeScaleLow, s.dynamic_range_scale_low, "dynamic-range-scale-low");
    scale(config.dynamicRangeScaleHigh, s.dynamic_range_scale_hi, "dynamic-range-scale-hi");
    if (uint8_t(config.errorConceal) != s.error_conceal_flag)
        s.error_conceal_flag = uint8_t(config.errorConceal);
    if (config.errorConcealBlockRepeats != s.error_conceal_block_repeats) {
        if (config.errorConcealBlockRepeats >= -1)
            s.error_conceal_block_repeats = config.errorConcealBlockRepeats;
        else
            qCWarning(lcDecoder).nospace()
                << "MainConceptAc3AudioDecoder::parseInit: the setting 'error-conceal-block-repeats' is invalid ("
                << config.errorConcealBlockRepeats
                << "); must be either -1 (repeat as many times as required), 0 (mute) or the specific num ber of "
                   "blocks that will be repeated; a default value will be used";
    }
    if (config.stereoOutputMode != s.stereo_output_mode) {
        if (config.stereoOutputMode >= 0 && config.stereoOutputMode <= 2)
            s.stereo_output_mode = uint8_t(config.stereoOutputMode);
        else
            qCWarning(lcDecoder).nospace()
                << "MainConceptAc3AudioDecoder::parseInit: the setting 'stereo-output-mode' is invalid ("
                << config.stereoOutputMode
                << "); must be either 0 (auto detect), 1 (2/0 Lt, Rt) or 2 (Lt, Rt); a default value will be used";
    }
    // Tests the settled count, whether it came from the configuration or from the kit. Two
    // channels means plain left and right, so the mode is fixed to 2/0 and the LFE channel is
    // turned off; for other counts the kit's mode and LFE settings stay.
    if (s.output_num_channels == 2) {
        s.output_mode = DDP_AUDIOMODE_2_0;
        s.output_lfe = DDP_LFE_DISABLE;
    }
    const AudioPacking& packing = d->packing;
    // A packing that is neither integer nor float leaves the kit's word size as it is, without a
    // warning.
    if (packing.isFloat() == 0 || packing.isFloat() == 1) {
        const int wordSize = outputWordSizeFor(packing);
        if (wordSize >= 0)
            s.output_word_size = uint8_t(wordSize);
        else
            qCWarning(lcDecoder) << "MainConceptDolbyAudioDecoder: outSpec audio packing" << packing
                                 << "is not supported by the decoder";
    }
    qCDebug(lcDecoder).noquote() << Ac3Text::settingsSummary(s);
    // The result is kept before PARSE_OPTIONS is sent, so the caller learns whether the settings
    // were accepted and not how the second request went.
    const int written = int(MainConceptKitAudio::request(stream, SET_DDP_SETTINGS, &s, sizeof(s)));
    MainConceptKitAudio::request(stream, PARSE_OPTIONS);
    return written;
}

// Fills the callback table before the stream is created, since createKitStream() hands that table
// to the kit. Success returns InitNeedsData, not InitReady, because the real format is known only
// after the first decoded audio.
int MainConceptAc3AudioDecoder::initialize()
{
    void** table = d->link.table;
    // Entries not filled below stay null.
    std::fill(std::begin(d->link.table), std::end(d->link.table), nullptr);
    table[MainConceptCallbacks::UserEntry] = this;
    // The memory entries are every binding's; the print entries name this decoder.
    MainConceptCallbacks common(QStringLiteral("MainConceptAc3AudioDecoder"), MainConceptCallbacks::idFor(this));
    // Only the three pointers are copied; `common` itself is gone when this method returns.
    for (const auto entry :
         {MainConceptCallbacks::MallocEntry, MainConceptCallbacks::FreeEntry, MainConceptCallbacks::ReallocEntry})
        table[entry] = common.callbacks()[entry];
    table[MainConceptCallbacks::ErrorPrintEntry] = Ac3Text::ac3Entry(&Ac3Text::ac3ErrorPrint);
    table[MainConceptCallbacks::InfoPrintEntry] = Ac3Text::ac3Entry(&Ac3Text::ac3InfoPrint);
    table[MainConceptCallbacks::WarningPrintEntry] = Ac3Text::ac3Entry(&Ac3Text::ac3WarningPrint);
    table[MainConceptCallbacks::DebugPrintEntry] = Ac3Text::ac3Entry(&Ac3Text::ac3DebugPrint);
    table[MainConceptCallbacks::FilePrintEntry] = Ac3Text::ac3Entry(&Ac3Text::ac3FilePrint);
    d->resetWindow();
    d->stream.reset(createKitStream());
    if (!d->stream) {
        qCWarning(lcDecoder) << "MainConceptAc3AudioDecoder: failed to open stream";
        d->state = Ac3Text::Ac3State::Failed;
        return InitFailed;
    }
    if (parseInit(d->stream.get()) != 0) {
        qCWarning(lcDecoder) << "MainConceptAc3AudioDecoder: PARSE_INIT failed";
        d->state = Ac3Text::Ac3State::Failed;
        return InitFailed;
    }
    // Reached only when both steps worked. decodeData() refuses packets until this is set.
    setInitialised(true);
    return InitNeedsData;
}

// Runs packets through the normal decoding path, so audio decoded while starting up is already in
// the FIFO and is not lost. More than one packet may be needed: the result stays InitNeedsData
// until audio has come out, and a packet of which nothing was taken counts as failure.
int MainConceptAc3AudioDecoder::initializeWithData(const Mem::Section& packet, int& bytesUsed)
{
    bytesUsed = decodeData(packet);
    if (bytesUsed == 0)
        return InitFailed;
    return d->headerSeen ? InitReady : InitNeedsData;
}

// Drops the queued audio and has the next decodeData() set the kit's parser up again. The stream,
// its settings and the adopted format are kept. A failed decoder stays failed.
void MainConceptAc3AudioDecoder::reset()
{
    d->fifo.clear();
    if (d->state != Ac3Text::Ac3State::Failed)
        d->state = Ac3Text::Ac3State::Waiting;
}

// Gives the caller's requested format until the first decoded audio, and after that the one
// corrected from the header, so a value read before InitReady may be out of date.
AudioSpec MainConceptAc3AudioDecoder::outputSpec()
{
    return AudioSpec(d->packing, d->frequency, d->channels);
}

AudioSpec MainConceptAc3AudioDecoder::inputSpec()
{
    return outputSpec();
}

// Takes one packet and returns how many of its bytes the kit used; 0 also stands for a decoder
// that is not initialised or has failed. Decoded audio does not come back from here but goes to
// the FIFO.
int MainConceptAc3AudioDecoder::decodeData(const Mem::Section& packet)
{
    if (!isInitialised() || d->state == Ac3Text::Ac3State::Failed)
        return 0;
    bufstream_tt* stream = d->stream.get();
    if (d->state == Ac3Text::Ac3State::Waiting) {
        // The header pointer is fetched only until the first audio has been decoded. It has to be
        // there before parsing starts, as logHeaderAndAdapt() reads the format through it.
        if (!d->headerSeen
            && (MainConceptKitAudio::request(stream, GET_AUDIO_HEADER, &d->header, sizeof(d->header)) != 0
                || !d->header)) {
            qCWarning(lcDecoder) << "MainConceptAc3AudioDecoder: didn't get AC3 frame header";
            d->state = Ac3Text::Ac3State::Failed;
            return 0;
        }
        // A first start asks the kit to parse the audio header; a restart, with the header known,
        // only sets up the frame parser again.
        if (MainConceptKitAudio::request(stream, d->headerSeen ? INIT_FRAME_PARSER : PARSE_AUD_HDR) != 0) {
            qCWarning(lcDecoder) << "MainConceptAc3AudioDecoder: initFrameParser failed";
            d->state = Ac3Text::Ac3State::Failed;
            return 0;
        }
        d->state = d->headerSeen ? Ac3Text::Ac3State::Restarted : Ac3Text::Ac3State::Decoding;
    }
    const MainConceptAc3AudioDecoderPrivate::FeedResult fed = d->feed(packet);
    if (fed.status & AUDIO_DECODED_FLAG) {
        // Counts everything gathered since the last window reset, which may span several packets
        // if earlier ones were taken without decoded audio being reported.
        const int written = Ac3Text::outputBlockBytes - d->windowLength;
        // Must come before outputSpec() is read below, so that even the first samples are queued
        // with the header's format.
        if (!d->headerSeen) {
            d->logHeaderAndAdapt();
            d->headerSeen = true;
        }
        const AudioSpec spec = outputSpec();
        // Bytes of one sample across all channels. With 16-bit audio in 6 channels that is 12, so
        // 18432 bytes written make 1536 frames. A size of 0 gives 0 frames instead of a division
        // by zero, and a remainder smaller than a frame is left out.
        const qint64 frameBytes = spec.storageByteCount(1);
        const int frames = frameBytes > 0 ? int(written / frameBytes) : 0;
        d->fifo.push(InterleavedAudio(spec, frames, d->outputSection.left(int(frames * frameBytes))));
        d->resetWindow();
    }
    // Checked after the push, so audio reported together with an error is still queued. The state
    // then stops further packets, but samples already in the FIFO can still be read.
    if (fed.status & AUDIO_PARSE_ERR_FLAG) {
        qCWarning(lcDecoder) << "MainConceptAc3AudioDecoder: parse frame failed";
        d->state = Ac3Text::Ac3State::Failed;
    }
    return fed.taken;
}

int MainConceptAc3AudioDecoder::samplesAvailableCount()
{
    return d->fifo.count();
}

// Serves from the FIFO only and never calls the kit; the second argument is not used.
void MainConceptAc3AudioDecoder::read(const InterleavedAudio& decoded, const InterleavedAudio&)
{
    d->fifo.takeSamples(decoded);
}

} // namespace Media
