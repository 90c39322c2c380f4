/*
 * Decodes long-GOP H.264 by leaving the stream work to the base and adding what concerns whole
 * packets: set-up, picture typing and the embedded timecode. initialize() comes first and ends in
 * a request for data; initializeWithData() then feeds packets until the base has applied a
 * sequence parameter set, looking for the timecode on the way. frameType() works from the packet's
 * bytes alone and changes no decoder state, so it can be asked about a packet that has not been
 * decoded.
 */
#include "media/reader/decoding/mainconcept/MainConceptH264Decoder.h"

#include "core/logging/HexDump.h"
#include "core/util/Exceptions.h"
#include "media/reader/decoding/mainconcept/H264NalReader.h"
#include "media/reader/decoding/mainconcept/H264RunUpPlan.h"
#include "media/reader/decoding/mainconcept/MainConceptLogging.h"
#include "media/time/FrameRate.h"

#include <cstring>

namespace Media {

namespace {

constexpr unsigned int maxH264InitializationAttempts = 240;
constexpr int mdpmSearchBytes = 1024;
constexpr int mdpmEntryBytes = 5;
constexpr uchar mdpmTimecodeTag = 0x13;

struct FrameTypePattern
{
    uchar bytes[6];
    int type;
};

// Packets whose slices cannot be read are typed by how the encoders that make them begin.
constexpr FrameTypePattern frameTypePatterns[] = {
    {{0, 0, 0, 1, 0x09, 0x30}, 3}, {{0, 0, 0, 1, 0x06, 0x01}, 3}, {{0, 0, 0, 1, 0x21, 0xE0}, 3},
    {{0, 0, 0, 1, 0x09, 0x50}, 2}, {{0, 0, 0, 1, 0x01, 0xA8}, 2}, {{0, 0, 0, 1, 0x09, 0x10}, 1},
    {{0, 0, 0, 1, 0x27, 0x64}, 1}, {{0, 0, 0, 1, 0x06, 0x05}, 1}, {{0, 0, 0, 1, 0x67, 0x4D}, 1},
    {{0, 0, 0, 1, 0x67, 0x7A}, 1},
};

// 0x23 gives 23: the high nibble holds the tens, the low one the units.
int bcdDigits(uchar byte)
{
    return (byte >> 4) * 10 + (byte & 0x0F);
}

} // namespace

MainConceptH264Decoder::MainConceptH264Decoder(const Encoding& encoding)
    : MainConceptH264DecoderBase(QStringLiteral("MainConceptH264Decoder"), encoding)
{}

MainConceptH264Decoder::~MainConceptH264Decoder() = default;

int MainConceptH264Decoder::initialize()
{
    // A base that is ready is not enough here: the frame size stays unknown until a sequence
    // parameter set arrives with the data.
    return MainConceptH264DecoderBase::initialize() == InitReady ? InitNeedsData : InitFailed;
}

int MainConceptH264Decoder::initializeWithData(const Mem::Section& packet, int& bytesUsed)
{
    if (!m_timecodeFound)
        findTimecode(packet);
    int dropped = 0;
    bytesUsed = 0;
    try {
        feed(packet, bytesUsed, dropped);
    } catch (const Exceptions::QuarnError& error) {
        qCWarning(lcDecoder).noquote() << "MainConceptH264Decoder::initializeWithData:" << error.message();
        return InitFailed;
    }
    if (parameterSetsSeen())
        return InitReady;
    ++m_initializationAttempts;
    return m_initializationAttempts <= maxH264InitializationAttempts ? InitNeedsData : InitFailed;
}

void MainConceptH264Decoder::findTimecode(const Mem::Section& packet)
{
    const QByteArray bytes = packet.toByteArray();
    if (bytes.size() < mdpmSearchBytes || !m_timecodeBytes.isEmpty())
        return;
    const QByteArray window = bytes.left(mdpmSearchBytes);
    const int found = window.indexOf("MDPM");
    if (found < 0 || found + 4 >= mdpmSearchBytes)
        return;
    // The byte after the tag counts the entries. It is read as signed, so 0x80 and above gives a
    // negative count and no entry is looked at.
    const int count = static_cast<signed char>(window.at(found + 4));
    int entry = found + 5;
    // An entry is a tag byte and four data bytes: with "MDPM" at 100 the count is at 104 and the
    // tags are at 105, 110, 115 and so on.
    for (int i = 0; i < count && entry < mdpmSearchBytes; ++i, entry += mdpmEntryBytes) {
        if (uchar(window.at(entry)) == mdpmTimecodeTag) {
            m_timecodeBytes = window.mid(entry + 1, 4);
            m_timecodeFound = true;
            return;
        }
    }
}

std::optional<Timecode> MainConceptH264Decoder::timecode()
{
    if (m_timecodeBytes.size() != 4)
        return std::nullopt;
    const auto digits = [this](int i) { return bcdDigits(uchar(m_timecodeBytes.at(i))); };
    // The stored bytes run from frames to hours: 0x05 0x30 0x15 0x10 gives 10:15:30:05.
    return Timecode(digits(3), digits(2), digits(1), digits(0), FrameRate(100, 1, false));
}

bool MainConceptH264Decoder::isDisposable(const Mem::Section& packet)
{
    return isDisposablePicture(packet);
}

bool MainConceptH264Decoder::isReference(const Mem::Section& packet)
{
    return isReferencePicture(packet);
}

bool MainConceptH264Decoder::plansRunUps() const
{
    return true;
}

RunUpPlan MainConceptH264Decoder::planRunUp(const std::vector<Mem::Section>& packets, int wanted)
{
    return planH264RunUp(packets, wanted);
}

int MainConceptH264Decoder::frameType(const Mem::Section& packet)
{
    const QByteArray bytes = packet.toByteArray();
    int nalRefIdc = 0;
    int nalUnitType = 0;
    int sliceType = 255;
    Mem::Section rest = packet;
    Mem::Section nal;
    for (;;) {
        const int before = rest.length();
        const int length = nextNalUnit(rest, nal);
        // nextNalUnit() shortens rest as it goes. When it no longer does, no further unit can
        // come, and without this test the loop would not end.
        if (rest.length() == before)
            break;
        if (length != 0 && readNalUnit(nal, nalRefIdc, nalUnitType, sliceType) == 0)
            break;
        if (sliceType != 255 || length < 0)
            break;
    }
    // H.264 numbers its slice types twice: 5 to 9 repeat 0 to 4 and add that the whole picture is
    // of that type. Types 3, 4, 8 and 9, like a packet without a readable slice, go on to the byte
    // patterns.
    switch (sliceType) {
    case 0:
    case 5:
        return PredictedFrame;
    case 1:
    case 6:
        return BidirectionalFrame;
    case 2:
    case 7:
        return IntraFrame;
    default:
        break;
    }
    int type = 0;
    for (const FrameTypePattern& pattern : frameTypePatterns) {
        if (bytes.size() >= 6 && std::memcmp(bytes.constData(), pattern.bytes, 6) == 0) {
            type = pattern.type;
            break;
        }
    }
    // Indexed by the pattern's type, so the order has to stay 1 intra, 2 bidirectional, 3
    // predicted.
    static const char* const typeLetters[] = {"", "I", "B", "P"};
    const QString typeText
        = type == 0 ? QStringLiteral("UNKNOWN") : QStringLiteral("assumed to be ") + QLatin1String(typeLetters[type]);
    if (lcDecoder().isDebugEnabled())
        hexDump(bytes.left(8), 0,
                QStringLiteral("MainConceptH264Decoder::frameType( %1 ) nal_unit_type = %2, slice_type = %3, data = ")
                    .arg(typeText)
                    .arg(nalUnitType)
                    .arg(sliceType));
    // A packet that matches no pattern counts as intra, although the log calls it UNKNOWN.
    return type == 0 ? IntraFrame : type;
}

} // namespace Media
