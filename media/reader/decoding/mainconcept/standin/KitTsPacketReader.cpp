/*
 * Reads a transport stream through the caller's read and seek callbacks and cuts it into packets
 * for the streams added with addStream. next drives it: it hands out what is queued in `ready`,
 * and only when that is used up takes one more TS packet, which handleTsPacket routes by PID. PAT
 * and PMT payload goes through sections that mark streams as listed; PES payload gathers in its
 * stream until completePes queues it, whole or cut into audio frames. Streams must be added before
 * the tables are read, as a PID already taken by a table is refused. Packets handed out point into
 * the streams' own buffers.
 */
#include "media/reader/decoding/mainconcept/standin/KitTsPacketReader.h"

extern "C" {
#include <libavutil/crc.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace Media::Kit {

namespace TsPacketReading {

constexpr int tsPacketBytes = 188;
constexpr uint8_t tsSyncByte = 0x47;
// A PID has 13 bits, so a value masked to them always fits tables of this size and needs no range
// check.
constexpr int pidCount = 8192;
constexpr int nullPid = 0x1fff;
// About 64 KiB of whole packets per read.
constexpr int readChunkBytes = 348 * tsPacketBytes;
// A PES packet without a length ends only at the next one: one that never does cannot fill memory.
constexpr size_t maxPesBytes = 64 * 1024 * 1024;
// A PSI section is at most 1024 bytes after its length field.
constexpr int maxSectionLength = 1021;
constexpr int noSlot = -1;
// The count runs for the life of the reader: warn passes on 19 texts, replaces the 20th with a
// closing line and drops the rest.
constexpr int maxWarnings = 20;

// The parameters are long long, so each number in a format must be written as %lld, whatever the
// type the caller passes. Arguments the format does not use are ignored.
std::string formatText(const char* format, long long a, long long b = 0, long long c = 0)
{
    // snprintf stops at the array's size and still ends the text with a zero, so a longer message
    // is cut, not overrun.
    char text[200];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// The 33-bit time of a PES header at `bytes`.
int64_t pesTime(const uint8_t* bytes)
{
    // The time lies in three pieces of 3, 15 and 15 bits, each followed by a marker bit that the
    // mask or the shift by one drops. The bytes 21 00 05 bf 21 give 0, then 5 >> 1 = 2 shifted by
    // 15 = 65536, then 0xbf21 >> 1 = 24464: together 90000, one second.
    return int64_t(bytes[0] & 0x0e) << 29 | int64_t((bytes[1] << 8 | bytes[2]) >> 1) << 15
        | int64_t((bytes[3] << 8 | bytes[4]) >> 1);
}

// Stream ids whose PES packets have no optional header (and so no times).
bool pesHasNoOptionalHeader(uint8_t streamId)
{
    // For these ids readPesHeader takes the payload to start right after the first six bytes.
    // Reading flags and a header length from them would interpret payload bytes as a header.
    switch (streamId) {
    case 0xbc: // program stream map
    case 0xbe: // padding
    case 0xbf: // private stream 2
    case 0xf0: // ECM
    case 0xf1: // EMM
    case 0xf2: // DSM-CC
    case 0xf8: // H.222.1 type E
    case 0xff: // program stream directory
        return true;
    default:
        return false;
    }
}

// A frame header at `bytes` (`available` of them): its size in bytes and duration in samples at
// `sampleRate`; false when no header of the framing starts there (or too few bytes to tell).
struct FrameHeader
{
    int sizeBytes = 0;
    int samples = 0;
    // A header left at its zeros means that no frame header was found: emitFrame then gives the
    // packet no duration and predicts no time for the next one.
    int sampleRate = 0;
};

// Sizes an MPEG audio frame from its four header bytes. For ff fd a4 00: version 3 (MPEG-1), layer
// 2, bitrate index 10 = 192 kbit/s, rate index 1 = 48000 Hz, no padding, so 144 * 192000 / 48000 =
// 576 bytes and 1152 samples.
bool mpegAudioHeader(const uint8_t* bytes, size_t available, FrameHeader* header)
{
    if (available < 4 || bytes[0] != 0xff || (bytes[1] & 0xe0) != 0xe0)
        return false;
    const int version = (bytes[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    // The layer bits count downwards: 3 is layer 1, 1 is layer 3. The reserved value 0 becomes 4,
    // which the test below refuses before it could index past the bitrate table.
    const int layer = 4 - ((bytes[1] >> 1) & 3);
    const int bitrateIndex = bytes[2] >> 4;
    const int rateIndex = (bytes[2] >> 2) & 3;
    const int padding = (bytes[2] >> 1) & 1;
    // Free-format frames (bitrate index 0) cannot be sized from their header.
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    static const int kbps[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                       {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int rates[3] = {44100, 48000, 32000};
    const bool lowSampling = version != 3;
    // MPEG-2 halves the MPEG-1 rates and MPEG-2.5 quarters them: 44100 becomes 22050 or 11025.
    const int rate = rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int bitrate = kbps[lowSampling ? 1 : 0][layer - 1][bitrateIndex] * 1000;
    if (layer == 1) {
        // Layer 1 counts in slots of four bytes, so the division rounds down to whole slots before
        // the multiplication, and padding adds a slot, not a byte. 384 kbit/s at 44100 Hz gives
        // 104 slots, 105 with padding: 420 bytes.
        header->sizeBytes = (12 * bitrate / rate + padding) * 4;
        header->samples = 384;
    } else if (layer == 2 || !lowSampling) {
        header->sizeBytes = 144 * bitrate / rate + padding;
        header->samples = 1152;
    } else {
        // Layer 3 at the lower sampling rates has half the samples of an MPEG-1 frame, hence 72 in
        // place of 144.
        header->sizeBytes = 72 * bitrate / rate + padding;
        header->samples = 576;
    }
    header->sampleRate = rate;
    return header->sizeBytes > 4;
}

// The header gives a size code and not a length. A frame has 1536 samples, so its count of 16-bit
// words is the bitrate in kbit/s times 96000 / sample rate: 2 at 48 kHz, 3 at 32 kHz, 320 / 147 at
// 44.1 kHz.
bool ac3Header(const uint8_t* bytes, size_t available, FrameHeader* header)
{
    if (available < 6 || bytes[0] != 0x0b || bytes[1] != 0x77)
        return false;
    const int rateCode = bytes[4] >> 6;
    const int sizeCode = bytes[4] & 0x3f;
    const int bsid = bytes[5] >> 3;
    // E-AC-3 (bsid 11–16) goes through libavformat.
    if (rateCode == 3 || sizeCode > 37 || bsid > 10)
        return false;
    static const int kbps[19]
        = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};
    // Two size codes share each bitrate, so codes up to 37 stay inside the 19 entries. Code 28 is
    // entry 14, 384 kbit/s: 768 words or 1536 bytes at 48 kHz.
    const int rate = kbps[sizeCode >> 1];
    int words = 0;
    switch (rateCode) {
    case 0: // 48 kHz
        words = rate * 2;
        header->sampleRate = 48000;
        break;
    case 1: // 44.1 kHz: the odd size codes carry one more word
        // At 384 kbit/s the division gives 835 words for code 28, and code 29 makes it 836. Frames
        // of both sizes alternate to keep the average rate.
        words = rate * 320 / 147 + (sizeCode & 1);
        header->sampleRate = 44100;
        break;
    default: // 32 kHz
        words = rate * 3;
        header->sampleRate = 32000;
        break;
    }
    header->sizeBytes = words * 2;
    header->samples = 1536;
    return true;
}

bool adtsHeader(const uint8_t* bytes, size_t available, FrameHeader* header)
{
    // The mask covers the sync bits and the two layer bits, which are 0 in ADTS. Bits for the MPEG
    // version and for the missing CRC are left out, so f0, f1, f8 and f9 all pass, while MPEG
    // audio layers 1 to 3 do not.
    if (available < 7 || bytes[0] != 0xff || (bytes[1] & 0xf6) != 0xf0)
        return false;
    static const int rates[13]
        = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    const int rateIndex = (bytes[2] >> 2) & 0x0f;
    // A 13-bit length that includes the header. With the low bits of bytes[3] at 0, bytes[4] =
    // 0x2e and bytes[5] = 0x7f it is 46 * 8 + 3 = 371 bytes.
    const int size = (bytes[3] & 3) << 11 | bytes[4] << 3 | bytes[5] >> 5;
    const int headerSize = (bytes[1] & 1) ? 7 : 9;
    // A length below the header's own (7 bytes, 9 with a CRC) cannot be a frame. Refusing it also
    // keeps splitFrames from getting a size of 0, on which it would never move forward.
    if (rateIndex >= 13 || size < headerSize)
        return false;
    header->sizeBytes = size;
    // The two bits hold the number of raw data blocks less one, each of 1024 samples.
    header->samples = ((bytes[6] & 3) + 1) * 1024;
    header->sampleRate = rates[rateIndex];
    return true;
}

bool frameHeader(TsPacketReader::Framing framing, const uint8_t* bytes, size_t available, FrameHeader* header)
{
    switch (framing) {
    case TsPacketReader::Framing::MpegAudio:
        return mpegAudioHeader(bytes, available, header);
    case TsPacketReader::Framing::Ac3:
        return ac3Header(bytes, available, header);
    case TsPacketReader::Framing::Adts:
        return adtsHeader(bytes, available, header);
    default:
        return false;
    }
}

// Whether MPEG-1/2 video `bytes` hold an I picture: the coding type of its picture header.
bool holdsIntraPicture(const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i + 5 < size; ++i) {
        // A third byte above 1 can belong to no 00 00 01 start at i, i + 1 or i + 2, so the scan
        // moves on by three: two here and one in the loop.
        if (bytes[i + 2] > 1) {
            i += 2;
            continue;
        }
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0)
            return ((bytes[i + 5] >> 3) & 7) == 1;
    }
    return false;
}

} // namespace TsPacketReading

class TsPacketReader::TsPacketReaderPrivate
{
public:
    // What has come of the PSI sections on one table PID. While `collecting` is set, `bytes`
    // begins at the start of a section; once it is cleared they are stale, and payload is ignored
    // until a packet with the unit start flag.
    struct Section
    {
        std::vector<uint8_t> bytes;
        bool collecting = false;
    };

    // The times and file position of one PES packet. `offset` counts from pending[0] and not from
    // pendingStart, so it has to move whenever bytes are erased from the front of `pending`.
    struct Stamp
    {
        size_t offset;
        int64_t pts;
        int64_t dts;
        int64_t position;
    };

    // One elementary stream. Payload goes from `raw`, the PES packet being gathered, either to
    // `done` by a swap or, for framings that are split, on to the end of `pending`, because audio
    // frames may run across PES packets.
    struct PesStream
    {
        int pid = 0;
        int streamIndex = -1;
        Framing framing = Framing::Whole;
        // A PMT listed it; before that its packets are skipped.
        bool listed = false;
        // -1 means that no packet came yet, or none since a restart, so that the next counter is
        // taken without a check.
        int lastCc = -1;
        bool ccWarned = false;
        // The PES packet under way, from its start code on.
        bool collecting = false;
        std::vector<uint8_t> raw;
        int64_t rawPosition = -1;
        // Its header size once known, and its whole size when the header gives one.
        int headerBytes = -1;
        // Counts the whole PES packet, header included. 0 means that it gave no length: it then
        // ends at the next unit start, at the size limit or at the end of the file.
        size_t totalBytes = 0;
        int64_t pts = noTime;
        int64_t dts = noTime;
        // The PES packet whose payload the packets handed out point into.
        std::vector<uint8_t> done;
        // Split framings: payload bytes not yet cut into frames, from `pendingStart` on, and where
        // each PES packet's payload began in them.
        std::vector<uint8_t> pending;
        size_t pendingStart = 0;
        std::vector<Stamp> stamps;
        // The time predicted for a frame that no stamp applies to: the end of the frame before it,
        // or noTime when that frame had no time or no duration.
        int64_t nextPts = noTime;
    };

    // Says which list a PID's entry in pidSlots indexes: `sections` for Pat and Pmt, `streams` for
    // Pes. The two tables must change together.
    enum class PidKind : uint8_t { None, Pat, Pmt, Pes };

    Read read;
    Seek seek;
    Warn warnCallback;
    int warnings = 0;
    // Every repeat of a PMT would say it again.
    bool tableAsStreamWarned = false;
    std::vector<PidKind> pidKinds = std::vector<PidKind>(TsPacketReading::pidCount, PidKind::None);
    std::vector<int> pidSlots = std::vector<int>(TsPacketReading::pidCount, TsPacketReading::noSlot);
    std::vector<PesStream> streams;
    // A deque: a PAT parsed while its own section is open adds PMT sections.
    std::deque<Section> sections;
    std::vector<uint8_t> buffer;
    size_t bufferAt = 0;
    size_t bufferEnd = 0;
    // The file position of buffer[0].
    int64_t bufferPosition = 0;
    bool inputEnded = false;
    // Whether the input stands at bufferPosition + bufferEnd.
    bool positioned = false;
    bool ended = false;
    bool syncLost = false;
    // Packets queued but not yet handed out. One TS packet can complete several frames, so next
    // empties this before it reads further.
    std::vector<Packet> ready;
    size_t readyAt = 0;
    const AVCRC* crcTable = av_crc_get_table(AV_CRC_32_IEEE);

    TsPacketReaderPrivate(Read r, Seek s, Warn w)
        : read(std::move(r))
        , seek(std::move(s))
        , warnCallback(std::move(w))
    {
        // refill keeps at most one TS packet, so with this extra room each read can ask for at
        // least 348 * 188 = 65424 bytes and never for 0, whose answer would pass for the end of
        // the input.
        buffer.resize(TsPacketReading::readChunkBytes + TsPacketReading::tsPacketBytes);
        // The PAT's PID is fixed at 0, so it is known from the start; PMT PIDs are added as
        // parseSection finds them.
        pidKinds[0] = PidKind::Pat;
        pidSlots[0] = 0;
        sections.emplace_back();
    }

    // A damaged file repeats its faults (a PMT comes again every few packets): the first few tell.
    void warn(const std::string& text)
    {
        ++warnings;
        if (warnings < TsPacketReading::maxWarnings)
            warnCallback(text);
        else if (warnings == TsPacketReading::maxWarnings)
            warnCallback("TsPacketReader: further warnings about this file left out");
    }

    // Reads on after the bytes kept from bufferAt; false at the end of the input or on an error
    // (`failed`).
    bool refill(bool* failed)
    {
        if (inputEnded)
            return false;
        const size_t kept = bufferEnd - bufferAt;
        std::memmove(buffer.data(), buffer.data() + bufferAt, kept);
        // The position moves with the bytes dropped. If packets start 10 bytes into a buffer of
        // 65424, 347 of them fit, bufferAt is 65246 and 178 bytes are kept: buffer[0] then stands
        // for a place 65246 bytes further on, and the read appends after those 178.
        bufferPosition += int64_t(bufferAt);
        bufferAt = 0;
        bufferEnd = kept;
        // Reading goes on from where the input stands, unless it starts afresh.
        if (!positioned) {
            // The seek waits until bytes are needed, so restart itself cannot fail; a failed seek
            // is reported by the next call of next and tried again by the one after.
            if (!seek(bufferPosition + int64_t(kept))) {
                *failed = true;
                return false;
            }
            positioned = true;
        }
        const int got = read(buffer.data() + kept, int(buffer.size() - kept));
        if (got < 0) {
            *failed = true;
            return false;
        }
        if (got == 0) {
            inputEnded = true;
            return false;
        }
        bufferEnd += size_t(got);
        return true;
    }

    // The next whole TS packet and its file position; null at the end or on an error. After a
    // lost sync byte, a packet counts only when the next one starts with one too (or the file ends).
    const uint8_t* nextTsPacket(int64_t* position, bool* failed)
    {
        for (;;) {
            const size_t available = bufferEnd - bufferAt;
            if (available >= size_t(TsPacketReading::tsPacketBytes)) {
                bool advance = true;
                if (buffer[bufferAt] == TsPacketReading::tsSyncByte) {
                    // 0x47 also turns up inside payload, so while sync is lost one such byte
                    // proves little: a second one 188 bytes on must back it. In sync the first
                    // byte alone is enough.
                    const bool confirmed = !syncLost
                        || (available > size_t(TsPacketReading::tsPacketBytes)
                                ? buffer[bufferAt + TsPacketReading::tsPacketBytes] == TsPacketReading::tsSyncByte
                                : inputEnded);
                    if (confirmed) {
                        if (syncLost)
                            warn(TsPacketReading::formatText("TsPacketReader: sync found again at offset %lld",
                                                             bufferPosition + int64_t(bufferAt)));
                        syncLost = false;
                        // This points into the read buffer, which the next refill shifts and
                        // overwrites. The packet must be dealt with before another is asked for,
                        // as next does.
                        const uint8_t* packet = buffer.data() + bufferAt;
                        *position = bufferPosition + int64_t(bufferAt);
                        bufferAt += TsPacketReading::tsPacketBytes;
                        return packet;
                    }
                    // Unconfirmed: with only this packet there, the next read tells.
                    advance = available > size_t(TsPacketReading::tsPacketBytes);
                } else if (!syncLost) {
                    warn(TsPacketReading::formatText("TsPacketReader: no sync byte at offset %lld",
                                                     bufferPosition + int64_t(bufferAt)));
                    syncLost = true;
                }
                if (advance) {
                    // Stepping past the refused byte first keeps memchr from finding the same 0x47
                    // again for ever. What follows the next candidate stays in the buffer for
                    // refill to complete.
                    ++bufferAt;
                    const void* found
                        = std::memchr(buffer.data() + bufferAt, TsPacketReading::tsSyncByte, bufferEnd - bufferAt);
                    bufferAt = found ? size_t(static_cast<const uint8_t*>(found) - buffer.data()) : bufferEnd;
                    if (bufferEnd - bufferAt >= size_t(TsPacketReading::tsPacketBytes))
                        continue;
                }
            }
            if (!refill(failed)) {
                const size_t left = bufferEnd - bufferAt;
                if (*failed)
                    return nullptr;
                // An unconfirmed packet may be the very last one. With inputEnded now set, the
                // next turn of the loop accepts it without a following sync byte.
                if (left >= size_t(TsPacketReading::tsPacketBytes))
                    continue;
                if (left > 0)
                    warn(TsPacketReading::formatText(
                        "TsPacketReader: the file ends inside a packet: %lld bytes at offset %lld", (long long)left,
                        bufferPosition + int64_t(bufferAt)));
                bufferAt = bufferEnd;
                return nullptr;
            }
        }
    }

    void handleTsPacket(const uint8_t* packet, int64_t position)
    {
        // The bytes 41 00 after the sync byte give PID 0x100 = 256 with the unit start flag set.
        const int pid = (packet[1] & 0x1f) << 8 | packet[2];
        if (pid == TsPacketReading::nullPid || pidKinds[size_t(pid)] == PidKind::None)
            return;
        const bool unitStart = (packet[1] & 0x40) != 0;
        const int control = (packet[3] >> 4) & 3;
        const int cc = packet[3] & 0x0f;
        // The value 0 is reserved: such a packet has neither an adaptation field nor payload that
        // could be used.
        if (control == 0)
            return;
        int offset = 4;
        bool discontinuity = false;
        if (control & 2) {
            const int length = packet[4];
            // The field's length byte and its content must end within the packet. A length of 183
            // just fits: the offset becomes 188 and no payload is left.
            if (5 + length > TsPacketReading::tsPacketBytes) {
                warn(TsPacketReading::formatText(
                    "TsPacketReader: adaptation field of %lld bytes past the packet at offset %lld", length, position));
                return;
            }
            discontinuity = length > 0 && (packet[5] & 0x80) != 0;
            offset += 1 + length;
        }
        const bool payload = (control & 1) != 0 && offset < TsPacketReading::tsPacketBytes;
        const PidKind kind = pidKinds[size_t(pid)];
        const int slot = pidSlots[size_t(pid)];
        if (kind == PidKind::Pes) {
            PesStream& stream = streams[size_t(slot)];
            if (!stream.listed)
                return;
            if ((control & 1) != 0) {
                // The counter has four bits, so 0 follows 15, and it advances only in packets with
                // payload, hence the test around this. An announced discontinuity may jump. A jump
                // is reported once per stream, and the payload is used all the same.
                if (stream.lastCc >= 0 && !discontinuity && cc != ((stream.lastCc + 1) & 0x0f) && !stream.ccWarned) {
                    warn(TsPacketReading::formatText(
                        "TsPacketReader: continuity counter of PID %lld jumps at offset %lld", pid, position));
                    stream.ccWarned = true;
                }
                stream.lastCc = cc;
            }
            if (payload)
                pesPayload(stream, unitStart, packet + offset, size_t(TsPacketReading::tsPacketBytes - offset),
                           position);
            return;
        }
        if (payload)
            sectionPayload(slot, unitStart, packet + offset, size_t(TsPacketReading::tsPacketBytes - offset), position);
    }

    // PSI: the PAT and the PMTs it names.
    void sectionPayload(int slot, bool unitStart, const uint8_t* bytes, size_t size, int64_t position)
    {
        Section& section = sections[size_t(slot)];
        if (unitStart) {
            // The first byte tells how many of the following ones still belong to the section
            // before. With 3, bytes 1 to 3 complete the old section and a new one starts at byte
            // 4.
            const size_t pointer = bytes[0];
            if (1 + pointer > size) {
                warn(TsPacketReading::formatText("TsPacketReader: section pointer past the packet at offset %lld",
                                                 position));
                section.collecting = false;
                return;
            }
            // The old section's tail must be parsed before `assign` replaces the bytes. When
            // nothing was being collected, the tail has no start to belong to and is skipped.
            if (section.collecting) {
                section.bytes.insert(section.bytes.end(), bytes + 1, bytes + 1 + pointer);
                parseSections(section, position);
            }
            section.bytes.assign(bytes + 1 + pointer, bytes + size);
            section.collecting = true;
        } else if (section.collecting) {
            section.bytes.insert(section.bytes.end(), bytes, bytes + size);
        } else {
            return;
        }
        parseSections(section, position);
    }

    // Parses the whole sections at the start of `section`'s bytes; keeps collecting while the last
    // one is incomplete.
    void parseSections(Section& section, int64_t position)
    {
        size_t at = 0;
        const std::vector<uint8_t>& bytes = section.bytes;
        while (section.collecting) {
            if (bytes.size() - at < 3 || bytes[at] == 0xff) {
                // Goes on collecting only when one or two real bytes are left, too few to show a
                // section's length. Bytes used up exactly, or the 0xff stuffing after the last
                // section, end it until the next unit start.
                section.collecting = at < bytes.size() && bytes.size() - at < 3 && bytes[at] != 0xff;
                break;
            }
            const int length = (bytes[at + 1] & 0x0f) << 8 | bytes[at + 2];
            if (length > TsPacketReading::maxSectionLength) {
                warn(TsPacketReading::formatText("TsPacketReader: section of %lld bytes at offset %lld", length,
                                                 position));
                section.collecting = false;
                break;
            }
            // The length counts what follows its own field, so the section takes 3 bytes more. An
            // incomplete one leaves the loop with `collecting` still set, and later packets append
            // to it.
            if (bytes.size() - at < size_t(3 + length))
                break;
            parseSection(bytes.data() + at, size_t(3 + length), position);
            at += size_t(3 + length);
        }
        // Erasing the parsed sections puts the incomplete one at the front again, where the next
        // call begins to read.
        if (section.collecting && at > 0)
            section.bytes.erase(section.bytes.begin(), section.bytes.begin() + std::ptrdiff_t(at));
    }

    void parseSection(const uint8_t* bytes, size_t size, int64_t position)
    {
        // Long form only, current, with its CRC.
        if (size < 12 || !(bytes[1] & 0x80) || !(bytes[5] & 1))
            return;
        // Running the CRC over the section and its own four CRC bytes gives 0 when nothing is
        // damaged, so no stored value has to be picked out and compared.
        if (av_crc(crcTable, UINT32_MAX, bytes, size) != 0) {
            warn(TsPacketReading::formatText("TsPacketReader: section with a wrong CRC at offset %lld", position));
            return;
        }
        const size_t end = size - 4;
        if (bytes[0] == 0x00) {
            // Entries of four bytes follow the 8-byte section header: 00 01 e1 00 is program 1
            // with its PMT on PID 0x100.
            for (size_t at = 8; at + 4 <= end; at += 4) {
                const int program = bytes[at] << 8 | bytes[at + 1];
                const int pid = (bytes[at + 2] & 0x1f) << 8 | bytes[at + 3];
                if (program == 0)
                    continue; // the network PID
                if (pid == 0 || pid == TsPacketReading::nullPid || pidKinds[size_t(pid)] == PidKind::Pes) {
                    warn(TsPacketReading::formatText(
                        "TsPacketReader: the PAT gives program %lld the PID %lld of another table or "
                        "stream",
                        program, pid));
                    continue;
                }
                // A PAT is repeated all through a file, so a PID known as a PMT keeps its slot and
                // the section being collected there.
                if (pidKinds[size_t(pid)] == PidKind::None) {
                    pidKinds[size_t(pid)] = PidKind::Pmt;
                    pidSlots[size_t(pid)] = int(sections.size());
                    sections.emplace_back();
                }
            }
        } else if (bytes[0] == 0x02) {
            // The program's descriptors come before the stream entries and vary in length, so the
            // first entry starts at 12 plus that length.
            const size_t infoLength = size_t((bytes[10] & 0x0f) << 8 | bytes[11]);
            for (size_t at = 12 + infoLength; at + 5 <= end;) {
                const int pid = (bytes[at + 1] & 0x1f) << 8 | bytes[at + 2];
                const size_t esInfoLength = size_t((bytes[at + 3] & 0x0f) << 8 | bytes[at + 4]);
                const PidKind kind = pidKinds[size_t(pid)];
                if ((kind == PidKind::Pat || kind == PidKind::Pmt) && !tableAsStreamWarned) {
                    tableAsStreamWarned = true;
                    warn(TsPacketReading::formatText("TsPacketReader: a PMT lists the PID %lld of a table as a stream",
                                                     pid));
                } else if (kind == PidKind::Pes) {
                    // From here on handleTsPacket lets the stream's packets through. Nothing
                    // clears the mark again, not even a later PMT without the PID or a restart.
                    streams[size_t(pidSlots[size_t(pid)])].listed = true;
                }
                // An entry is five bytes and its descriptors: with 6 bytes of those, the next one
                // starts 11 bytes on.
                at += 5 + esInfoLength;
            }
        }
    }

    void pesPayload(PesStream& stream, bool unitStart, const uint8_t* bytes, size_t size, int64_t position)
    {
        if (unitStart) {
            // For a PES packet without a length this is its normal end. One with a length would
            // have been completed already had all its bytes come, so it is short; what there is of
            // it is still handed on.
            if (stream.collecting) {
                if (stream.totalBytes > 0)
                    warn(TsPacketReading::formatText(
                        "TsPacketReader: PES packet of PID %lld at offset %lld ends %lld bytes short of its length",
                        stream.pid, stream.rawPosition, (long long)(stream.totalBytes - stream.raw.size())));
                completePes(stream);
            }
            stream.collecting = true;
            stream.raw.clear();
            stream.rawPosition = position;
            stream.headerBytes = -1;
            stream.totalBytes = 0;
            stream.pts = noTime;
            stream.dts = noTime;
        } else if (!stream.collecting) {
            return;
        }
        if (stream.raw.size() + size > TsPacketReading::maxPesBytes) {
            warn(TsPacketReading::formatText(
                "TsPacketReader: PES packet of PID %lld longer than %lld bytes at offset %lld", stream.pid,
                (long long)TsPacketReading::maxPesBytes, stream.rawPosition));
            // Hands on the bytes gathered so far and stops collecting; the rest of this PES packet
            // is ignored until the next unit start.
            completePes(stream);
            return;
        }
        stream.raw.insert(stream.raw.end(), bytes, bytes + size);
        // False means either that the header needs more bytes, with `collecting` left set, or that
        // the packet was dropped, with it cleared. Both leave nothing more to do here.
        if (stream.headerBytes < 0 && !readPesHeader(stream))
            return;
        if (stream.totalBytes > 0 && stream.raw.size() >= stream.totalBytes) {
            if (stream.raw.size() > stream.totalBytes) {
                warn(TsPacketReading::formatText(
                    "TsPacketReader: PES packet of PID %lld at offset %lld runs %lld bytes past its "
                    "length",
                    stream.pid, stream.rawPosition, (long long)(stream.raw.size() - stream.totalBytes)));
                stream.raw.resize(stream.totalBytes);
            }
            completePes(stream);
        }
    }

    // Reads the PES header once enough of it is there; false while it is not, or when it is
    // unusable (the PES packet is dropped).
    bool readPesHeader(PesStream& stream)
    {
        const std::vector<uint8_t>& raw = stream.raw;
        if (raw.size() < 6)
            return false;
        if (raw[0] != 0 || raw[1] != 0 || raw[2] != 1) {
            warn(TsPacketReading::formatText(
                "TsPacketReader: PES packet of PID %lld without a start code at offset %lld", stream.pid,
                stream.rawPosition));
            stream.collecting = false;
            return false;
        }
        // Counts the bytes after these first six, so 6 is added for the whole. With a length of
        // 2000 and raw[8] = 5, the header takes 14 bytes, the packet 2006 and the payload 1992.
        const size_t length = size_t(raw[4] << 8 | raw[5]);
        int headerBytes = 6;
        if (!TsPacketReading::pesHasNoOptionalHeader(raw[3])) {
            if (raw.size() < 9)
                return false;
            headerBytes = 9 + raw[8];
            if (raw.size() < size_t(headerBytes))
                return false;
            const int timeFlags = raw[7] >> 6;
            // Each time takes five bytes after the nine fixed ones: 14 are needed for the first
            // and 19 for both. With the first alone, dts equals pts.
            if (timeFlags >= 2 && headerBytes >= 14) {
                stream.pts = TsPacketReading::pesTime(raw.data() + 9);
                stream.dts = stream.pts;
                if (timeFlags == 3 && headerBytes >= 19)
                    stream.dts = TsPacketReading::pesTime(raw.data() + 14);
            } else if (timeFlags >= 2) {
                warn(TsPacketReading::formatText(
                    "TsPacketReader: PES header of PID %lld at offset %lld too short for its times", stream.pid,
                    stream.rawPosition));
            }
        }
        // A payload start beyond the packet's stated end shows a damaged header, and completePes
        // could not find any payload in it.
        if (length > 0 && size_t(headerBytes) > length + 6) {
            warn(TsPacketReading::formatText(
                "TsPacketReader: PES header of PID %lld at offset %lld longer than its packet", stream.pid,
                stream.rawPosition));
            stream.collecting = false;
            return false;
        }
        stream.headerBytes = headerBytes;
        stream.totalBytes = length > 0 ? length + 6 : 0;
        return true;
    }

    void completePes(PesStream& stream)
    {
        stream.collecting = false;
        // Drops a PES packet whose header never became complete or that has no payload, so an
        // empty packet is never queued.
        if (stream.headerBytes < 0 || stream.raw.size() <= size_t(stream.headerBytes))
            return;
        const size_t size = stream.raw.size() - size_t(stream.headerBytes);
        if (stream.framing == Framing::Whole || stream.framing == Framing::MpegVideo) {
            // The swap hands the bytes over without a copy and gives `raw` the older buffer to
            // fill, so clearing `raw` for the next PES packet does not touch the payload queued
            // here.
            std::swap(stream.raw, stream.done);
            Packet packet;
            packet.streamIndex = stream.streamIndex;
            packet.data = stream.done.data() + stream.headerBytes;
            packet.size = int(size);
            packet.pts = stream.pts;
            packet.dts = stream.dts;
            // Whole payloads count as keys throughout; for MPEG video the picture header has to
            // tell.
            packet.key = stream.framing == Framing::Whole || TsPacketReading::holdsIntraPicture(packet.data, size);
            packet.position = stream.rawPosition;
            ready.push_back(packet);
            return;
        }
        if (stream.pendingStart > 0) {
            // Stamps move with the bytes. A stamp at or before pendingStart becomes 0: after a
            // frame of 576 bytes, a PES packet that began at 500 inside it still gives its time to
            // the next frame, the first one to start in it.
            stream.pending.erase(stream.pending.begin(), stream.pending.begin() + std::ptrdiff_t(stream.pendingStart));
            for (Stamp& stamp : stream.stamps)
                stamp.offset = stamp.offset > stream.pendingStart ? stamp.offset - stream.pendingStart : 0;
            stream.pendingStart = 0;
        }
        // The offset is taken before the payload is appended, so it marks where this payload
        // begins. A PES packet without a time leaves no stamp, and its frames get predicted times.
        if (stream.pts != noTime)
            stream.stamps.push_back(Stamp{stream.pending.size(), stream.pts, stream.dts, stream.rawPosition});
        const uint8_t* payload = stream.raw.data() + stream.headerBytes;
        stream.pending.insert(stream.pending.end(), payload, payload + size);
        splitFrames(stream, false);
    }

    // Cuts the pending bytes into frames; `flushing` at the end of the file hands out what is left
    // as a last packet, as libavformat's parsers do.
    void splitFrames(PesStream& stream, bool flushing)
    {
        for (;;) {
            const size_t available = stream.pending.size() - stream.pendingStart;
            if (available == 0)
                return;
            const uint8_t* bytes = stream.pending.data() + stream.pendingStart;
            TsPacketReading::FrameHeader header;
            size_t skip = 0;
            // Tests each byte until a frame header fits. In step with the stream, it matches at
            // once and skip stays 0.
            while (skip < available
                   && !TsPacketReading::frameHeader(stream.framing, bytes + skip, available - skip, &header))
                ++skip;
            if (skip > 0 && !flushing) {
                // Bytes that start no frame are dropped, but the last few may start one that
                // the next PES packet completes.
                const size_t drop = skip < available ? skip : available > 8 ? available - 8 : 0;
                // Either a header was found and all before it goes, or none was and the last 8
                // bytes stay, enough for the longest header test, which needs 7. Of 100 useless
                // bytes 92 are dropped; with 8 or fewer none are, and the loop waits for more.
                stream.pendingStart += drop;
                if (drop < skip)
                    return;
                continue;
            }
            size_t frameBytes = skip == 0 ? size_t(header.sizeBytes) : available;
            // A frame that runs on into the next PES packet stays pending. At the end of the file
            // no more can come, so it is handed out cut short.
            if (frameBytes > available) {
                if (!flushing)
                    return;
                frameBytes = available;
            }
            emitFrame(stream, frameBytes, skip == 0 ? header : TsPacketReading::FrameHeader());
        }
    }

    void emitFrame(PesStream& stream, size_t frameBytes, const TsPacketReading::FrameHeader& header)
    {
        const size_t start = stream.pendingStart;
        Packet packet;
        packet.streamIndex = stream.streamIndex;
        packet.data = stream.pending.data() + start;
        packet.size = int(frameBytes);
        packet.key = true;
        packet.pts = stream.nextPts;
        // The time of the PES packet the frame starts in, unless an earlier frame started there.
        auto stamp = stream.stamps.begin();
        // Passes all stamps up to the frame's start; the last of them is the nearest PES packet
        // and gives the time.
        while (stamp != stream.stamps.end() && stamp->offset <= start)
            ++stamp;
        if (stamp != stream.stamps.begin()) {
            const Stamp& used = *(stamp - 1);
            packet.pts = used.pts;
            packet.position = used.position;
            // A used stamp goes, together with the older ones, so a second frame from the same PES
            // packet takes the predicted time instead of repeating this one.
            stream.stamps.erase(stream.stamps.begin(), stamp);
        }
        packet.dts = packet.pts;
        // In units of 1/90000 s, rounded down: 1152 samples at 48000 Hz give 2160. At 44100 Hz the
        // result is 2351 and loses a fraction, which the next stamp makes good.
        packet.duration = header.sampleRate > 0 ? int64_t(header.samples) * 90000 / header.sampleRate : 0;
        stream.nextPts = packet.pts != noTime && packet.duration > 0 ? packet.pts + packet.duration : noTime;
        // Only the index moves. Erasing here would shift the bytes under packets that the same run
        // of splitFrames has queued.
        stream.pendingStart += frameBytes;
        ready.push_back(packet);
    }

    // At the end of the input, completes the PES packets still open, then forces out the remaining
    // audio bytes. It goes by PID, so the last packets come in that order and not in file order.
    void flush()
    {
        for (int pid = 0; pid < TsPacketReading::pidCount; ++pid) {
            if (pidKinds[size_t(pid)] != PidKind::Pes)
                continue;
            PesStream& stream = streams[size_t(pidSlots[size_t(pid)])];
            if (stream.collecting)
                completePes(stream);
            if (stream.framing != Framing::Whole && stream.framing != Framing::MpegVideo)
                splitFrames(stream, true);
        }
    }
};

// Gives the framing for a codec, or false with `framing` untouched for one that this reader does
// not cut.
bool TsPacketReader::framingOf(AVCodecID id, Framing* framing)
{
    switch (id) {
    case AV_CODEC_ID_MPEG1VIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
        *framing = Framing::MpegVideo;
        return true;
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
        *framing = Framing::MpegAudio;
        return true;
    case AV_CODEC_ID_AC3:
        *framing = Framing::Ac3;
        return true;
    case AV_CODEC_ID_AAC:
        *framing = Framing::Adts;
        return true;
    case AV_CODEC_ID_S302M:
        *framing = Framing::Whole;
        return true;
    default:
        return false;
    }
}

TsPacketReader::TsPacketReader(Read read, Seek seek, Warn warn)
    : d(std::make_unique<TsPacketReaderPrivate>(std::move(read), std::move(seek), std::move(warn)))
{}

TsPacketReader::~TsPacketReader() = default;

void TsPacketReader::addStream(int pid, int streamIndex, Framing framing)
{
    // A PID that is out of range or already taken is left out without a sign to the caller. The
    // first stream added for a PID keeps it.
    if (pid <= 0 || pid >= TsPacketReading::nullPid || d->pidKinds[size_t(pid)] != TsPacketReaderPrivate::PidKind::None)
        return;
    d->pidKinds[size_t(pid)] = TsPacketReaderPrivate::PidKind::Pes;
    d->pidSlots[size_t(pid)] = int(d->streams.size());
    TsPacketReaderPrivate::PesStream stream;
    stream.pid = pid;
    stream.streamIndex = streamIndex;
    stream.framing = framing;
    d->streams.push_back(std::move(stream));
}

void TsPacketReader::restart(int64_t position)
{
    // Drops what was gathered before the jump, so bytes from both sides are never joined. The PID
    // tables and the `listed` marks stay, so streams go on without waiting for another PMT.
    for (TsPacketReaderPrivate::PesStream& stream : d->streams) {
        stream.collecting = false;
        stream.lastCc = -1;
        stream.pending.clear();
        stream.pendingStart = 0;
        stream.stamps.clear();
        // A time predicted from before the jump would be wrong after it; frames have none until a
        // PES packet brings one.
        stream.nextPts = noTime;
    }
    for (TsPacketReaderPrivate::Section& section : d->sections)
        section.collecting = false;
    d->ready.clear();
    d->readyAt = 0;
    d->bufferAt = 0;
    d->bufferEnd = 0;
    d->bufferPosition = position;
    d->inputEnded = false;
    d->positioned = false;
    d->ended = false;
    d->syncLost = false;
}

// Answers 1 with a packet, 0 at the end and -1 on a failed read or seek. It loops because most TS
// packets complete nothing.
int TsPacketReader::next(Packet* packet)
{
    for (;;) {
        if (d->readyAt < d->ready.size()) {
            *packet = d->ready[d->readyAt++];
            return 1;
        }
        d->ready.clear();
        d->readyAt = 0;
        if (d->ended)
            return 0;
        int64_t position = 0;
        bool failed = false;
        const uint8_t* tsPacket = d->nextTsPacket(&position, &failed);
        // A failure is not the end: nothing is flushed, so half-gathered packets are not handed
        // out as if the file stopped there.
        if (failed)
            return -1;
        if (!tsPacket) {
            d->flush();
            // Set after the flush and tested only once `ready` is empty, so the flushed packets go
            // out first and every later call gives 0 until a restart.
            d->ended = true;
            continue;
        }
        d->handleTsPacket(tsPacket, position);
    }
}

} // namespace Media::Kit
