/*
 * Turns the demultiplexer's two-step delivery into single packets. copyBytes copies a sample's
 * bytes into m_pending; the sample information that follows through auxInfo adds the time and GOP
 * mark, and the packet goes to the user. m_pending holds at most one sample, and the bytes must
 * come before their information.
 */
#include "media/reader/mpeg2/MainConceptDemuxBufStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/decoding/mainconcept/standin/bufstream.h"
#include "media/reader/packet/PacketPool.h"
#include "media/reader/packet/PooledPacket.h"

#include <cstring>
#include <limits>

namespace Media {

namespace {

// The fields of the sample information record that are read, and the bytes it must hold for them.
constexpr uint32_t sampleInfoSizeOffset = 8;
constexpr uint32_t sampleInfoFlagsOffset = 12;
constexpr uint32_t sampleInfoTimeOffset = 32;
constexpr uint32_t sampleInfoBytes = sampleInfoTimeOffset + 8;
constexpr uint32_t sampleInfoGopStartFlag = 0x8;

// Copied with memcpy because the record comes as an untyped pointer and need not be aligned for T.
// The caller first checks that it holds sampleInfoBytes.
template <typename T> T readSampleInfoField(const void* info, uint32_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(info) + offset, sizeof value);
    return value;
}

} // namespace

MainConceptDemuxBufStream::User::~User() = default;

MainConceptDemuxBufStream::MainConceptDemuxBufStream(User* user)
    : m_user(user)
{}

// Defined here, where PooledPacket is complete, as the unique_ptr member needs for deletion.
MainConceptDemuxBufStream::~MainConceptDemuxBufStream() = default;

void MainConceptDemuxBufStream::setPacketPool(std::shared_ptr<PacketPool<PooledPacket>> pool)
{
    m_pool = std::move(pool);
}

uint32_t MainConceptDemuxBufStream::copyBytes(uint8_t* data, uint32_t bytes)
{
    if (!data && bytes > 0)
        return 0;
    // refill is given an int, and a larger count would not fit the cast.
    if (bytes > uint32_t(std::numeric_limits<int>::max()))
        return 0;
    // Bytes whose information never came are dropped, so that the next information cannot be
    // paired with them.
    if (m_pending) {
        qCWarning(lcReader) << "MainConceptDemuxBufStream: overwriting data";
        m_pending.reset();
    }
    std::unique_ptr<PooledPacket> packet = m_pool ? m_pool->take() : nullptr;
    if (!packet)
        packet = std::make_unique<PooledPacket>();
    uchar* room = packet->refill(int(bytes));
    if (!room)
        return 0;
    if (bytes > 0)
        std::memcpy(room, data, bytes);
    m_pending = std::move(packet);
    return bytes;
}

uint32_t MainConceptDemuxBufStream::chunkSize()
{
    return 1024;
}

uint32_t MainConceptDemuxBufStream::auxInfo(uint32_t, uint32_t infoId, void* info, uint32_t infoBytes)
{
    if (infoId != ID_SAMPLE_INFO)
        return 0;
    if (!info || infoBytes < sampleInfoBytes) {
        qCWarning(lcReader) << "MainConceptDemuxBufStream: sample information of" << infoBytes << "bytes";
        return 0;
    }
    if (!m_pending)
        return 0;
    const auto sampleBytes = readSampleInfoField<uint32_t>(info, sampleInfoSizeOffset);
    const auto flags = readSampleInfoField<uint32_t>(info, sampleInfoFlagsOffset);
    const auto time = readSampleInfoField<int64_t>(info, sampleInfoTimeOffset);
    // A differing size is only logged; the packet goes on with the length that was copied.
    if (qint64(sampleBytes) != m_pending->data().length())
        qCWarning(lcReader) << "MainConceptDemuxBufStream: size mismatch" << sampleBytes << m_pending->data().length();
    // release empties m_pending, so a second information record for the same bytes delivers
    // nothing.
    m_user->onSample(m_pending.release(), time, (flags & sampleInfoGopStartFlag) != 0);
    return 0;
}

} // namespace Media
