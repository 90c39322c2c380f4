#include "media/reader/RunUpReadAhead.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/decoding/VideoDecoder.h"

#include <cstring>
#include <deque>
#include <vector>

namespace Media {

namespace RunUpReadAheadLimits {

// A run-up longer than any group of pictures we meet, or of pictures this large, is not worth
// holding whole: it goes to the decoder as read.
constexpr size_t packetLimit = 1024;
// Where the pictures are read with the sound: 120 pictures last at most 5 s at 24 frames a second
// and up, and the sound of 5 s, eight channels of 24 bits at 48 kHz, fits the sound's queue
// (AvFormatAudioStream).
constexpr size_t interleavedPacketLimit = 120;
constexpr qint64 byteLimit = qint64(512) << 20;

} // namespace RunUpReadAheadLimits

Mem::BlockPtr RunUpReadAhead::copyOfPacket(const Mem::Section& packet)
{
    const Mem::ReadAccess bytes = packet.read();
    if (!bytes)
        return {};
    Mem::BlockPtr block = Mem::Block::create(bytes.length());
    if (block && bytes.length() > 0)
        std::memcpy(block->data(), bytes.constData(), size_t(bytes.length()));
    return block;
}

class RunUpReadAhead::RunUpReadAheadPrivate
{
public:
    struct HeldPacket
    {
        Mem::BlockPtr stored;
        Mem::BlockPtr standIn;
        std::optional<qint64> shows;
        // Bytes of the stand-in, else of the stored bytes, the decoder has used.
        int used = 0;
    };

    const Mem::BlockPtr& sent(const HeldPacket& packet) const
    {
        return packet.standIn ? packet.standIn : packet.stored;
    }

    std::deque<HeldPacket> packets;
    // Fillers the last plan put among them.
    int fillers = 0;
};

RunUpReadAhead::RunUpReadAhead()
    : d(std::make_unique<RunUpReadAheadPrivate>())
{}

RunUpReadAhead::~RunUpReadAhead() = default;

void RunUpReadAhead::read(VideoStream& stream, VideoDecoder& decoder, qint64 frame, const Mem::BlockPtr& fedFirst)
{
    clear();
    const size_t fed = fedFirst ? 1 : 0;
    qint64 bytes = fedFirst ? fedFirst->size() : 0;
    // The packet showing the frame, once read; the packets after it are read while they show
    // earlier frames, and the first showing a later one ends the reading.
    std::optional<int> wanted;
    const size_t packetLimit = stream.readsApartFromOtherStreams() ? RunUpReadAheadLimits::packetLimit
                                                                   : RunUpReadAheadLimits::interleavedPacketLimit;
    while (fed + d->packets.size() < packetLimit && bytes < RunUpReadAheadLimits::byteLimit) {
        const Mem::Section data = stream.getData();
        if (data.length() <= 0)
            break;
        RunUpReadAheadPrivate::HeldPacket packet;
        packet.stored = copyOfPacket(data);
        // Left in the stream, the packet is read from there as any other.
        if (!packet.stored)
            break;
        packet.shows = stream.displayFrameOfCurrentPacket();
        stream.consume(data.length());
        bytes += data.length();
        d->packets.push_back(packet);
        if (!packet.shows || (wanted && *packet.shows > frame))
            break;
        if (*packet.shows == frame)
            wanted = int(fed + d->packets.size()) - 1;
    }
    const int count = int(fed + d->packets.size());
    if (!wanted) {
        qCDebug(lcReader) << "Media::RunUpReadAhead::read: no plan for the run-up to frame" << frame << "after" << count
                          << "packets";
        return;
    }
    std::vector<Mem::Section> units;
    units.reserve(size_t(count));
    if (fedFirst)
        units.emplace_back(fedFirst);
    for (const RunUpReadAheadPrivate::HeldPacket& packet : d->packets)
        units.emplace_back(packet.stored);
    const RunUpPlan plan = decoder.planRunUp(units, *wanted);
    int standInCount = 0;
    // A plan for other packets than these is none; the one fed already takes none.
    for (size_t i = fed; plan.standIns.size() == units.size() && i < plan.standIns.size(); ++i) {
        if (plan.standIns[i] && plan.standIns[i]->size() > 0) {
            d->packets[i - fed].standIn = plan.standIns[i];
            ++standInCount;
        }
    }
    if (!plan.fillers.empty() && plan.fillersBefore > *wanted && plan.fillersBefore < count) {
        auto at = d->packets.begin() + (plan.fillersBefore - int(fed));
        for (const Mem::BlockPtr& filler : plan.fillers) {
            if (!filler || filler->size() <= 0)
                continue;
            RunUpReadAheadPrivate::HeldPacket packet;
            packet.stored = filler;
            at = d->packets.insert(at, packet) + 1;
            ++d->fillers;
        }
    }
    qCDebug(lcReader) << "Media::RunUpReadAhead::read: run-up to frame" << frame << "of" << count << "packets with"
                      << standInCount << "stand-ins and" << d->fillers << "fillers";
}

void RunUpReadAhead::clear()
{
    d->packets.clear();
    d->fillers = 0;
}

int RunUpReadAhead::fillers() const
{
    return d->fillers;
}

bool RunUpReadAhead::isEmpty() const
{
    return d->packets.empty();
}

Mem::Section RunUpReadAhead::stored() const
{
    return d->packets.empty() ? Mem::Section() : Mem::Section(d->packets.front().stored);
}

Mem::Section RunUpReadAhead::data() const
{
    if (d->packets.empty())
        return {};
    const RunUpReadAheadPrivate::HeldPacket& packet = d->packets.front();
    return Mem::Section(d->sent(packet)).mid(packet.used);
}

std::optional<qint64> RunUpReadAhead::shows() const
{
    return d->packets.empty() ? std::nullopt : d->packets.front().shows;
}

void RunUpReadAhead::consume(int bytes)
{
    if (d->packets.empty())
        return;
    RunUpReadAheadPrivate::HeldPacket& packet = d->packets.front();
    packet.used += qMax(bytes, 0);
    if (packet.used >= d->sent(packet)->size())
        d->packets.pop_front();
}

} // namespace Media
