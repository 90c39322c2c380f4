/*
 * Presents a counting-video file as a media container. Initializing opens the file, reads its
 * header and packet table, and builds the lookups from frames to packets and groups; the streams
 * exist only after that has succeeded. The video stream then reads packets from the shared device
 * as they are asked for, while the audio stream computes its samples. A seek moves both streams,
 * and the group queries tell a caller which frame to seek to so that a given one can be decoded.
 */
#include "testing/media/CountingVideoContainer.h"

#include "media/reader/container/AudioStream.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/io/UrlOpener.h"
#include "media/reader/packet/ByteArrayPacket.h"
#include "media/values/SamplesPerFrame.h"
#include "testing/media/CountingVideo.h"

#include <QtCore/QIODevice>
#include <QtCore/QVector>
#include <QtCore/QtEndian>

#include <algorithm>
#include <deque>
#include <memory>

namespace Testing {

namespace CountingVideoContainerStreams {

// One packet of the table; the offset counts from the start of the file.
struct TableEntry
{
    CountingVideo::PacketEntry packet;
    qint64 offset = 0;
    int size = 0;
};

// Hands out the packets from a decode-order index on; keeps the recent ones for getPacketByIndex,
// by the frame each shows.
class PacketStream : public Media::VideoStream
{
public:
    // The device and the table are borrowed, so both must outlive the stream.
    PacketStream(QIODevice* device, const QList<TableEntry>* table, int frameCount)
        : m_device(device)
        , m_table(table)
        , m_frameCount(frameCount)
    {}

    // Forgets the held packets as well, so after a seek getPacketByIndex() finds just what has
    // been read since.
    void reset(int decodeIndex)
    {
        m_next = decodeIndex;
        m_current.reset();
        m_consumed = 0;
        m_held.clear();
        m_readFailed = false;
    }

    // The index is the number of the frame a packet shows, not its place in decode order. The
    // result is empty for a packet not read since the last reset or already dropped.
    Mem::Section getPacketByIndex(int index) override
    {
        for (const auto& [frame, packet] : m_held)
            if (frame == index)
                return packet->data();
        return {};
    }

    Mem::Section getData() override
    {
        // A packet partly consumed is offered again from where the reader stopped: after
        // consume(10), a 28-byte packet gives its last 18 bytes.
        if (m_current && m_consumed < m_current->data().length())
            return m_current->data().mid(m_consumed);
        m_current.reset();
        // The end of the table gives empty data without setting m_readFailed, which is how a
        // caller tells the end from a failed read.
        if (m_next >= m_table->size())
            return {};
        const TableEntry& entry = m_table->at(m_next);
        QByteArray bytes;
        if (m_device->seek(entry.offset))
            bytes = m_device->read(entry.size);
        // m_next stays where it is, so another call tries the same packet again; the failure flag
        // stays set until reset().
        if (bytes.size() != entry.size) {
            m_readFailed = true;
            return {};
        }
        ++m_next;
        m_current = std::make_shared<Media::ByteArrayPacket>(bytes);
        m_currentFrame = entry.packet.frame;
        m_consumed = 0;
        m_held.emplace_back(entry.packet.frame, m_current);
        // Dropping the oldest packet cannot free the current one, which m_current owns too.
        if (m_held.size() > 64)
            m_held.pop_front();
        return m_current->data();
    }

    void consume(int bytes) override { m_consumed += qMax(bytes, 0); }
    // Answers only when showing frames is switched on and a packet is current; past the end there
    // is none.
    std::optional<qint64> displayFrameOfCurrentPacket() override
    {
        return m_showsFrames && m_current ? std::optional<qint64>(m_currentFrame) : std::nullopt;
    }
    void setShowsFrames(bool shows) { m_showsFrames = shows; }
    bool readFailed() override { return m_readFailed; }
    void* codecContext() override { return nullptr; }
    int frameCount() override { return m_frameCount; }
    qint64 displayDelta(int) override { return 0; }

private:
    QIODevice* m_device;
    const QList<TableEntry>* m_table;
    int m_frameCount;
    int m_next = 0;
    std::shared_ptr<Media::ByteArrayPacket> m_current;
    int m_currentFrame = -1;
    bool m_showsFrames = false;
    int m_consumed = 0;
    std::deque<std::pair<int, std::shared_ptr<Media::ByteArrayPacket>>> m_held;
    bool m_readFailed = false;
};

// 16-bit samples that spell out their own index, made in blocks as they are asked for.
class CountingAudioStream : public Media::AudioStream
{
public:
    CountingAudioStream(int frequency, int channels, qint64 sampleCount)
        : m_frequency(frequency)
        , m_channels(channels)
        , m_sampleCount(sampleCount)
    {}

    // Positions outside the audio are clamped. Seeking to m_sampleCount or beyond leaves the
    // stream at its end, where getData() returns nothing.
    void seekTo(qint64 sample)
    {
        m_next = qBound<qint64>(0, sample, m_sampleCount);
        m_current.reset();
    }

    Mem::Section getPacketByIndex(int) override { return {}; }
    Mem::Section getData() override
    {
        if (m_current && m_consumed < m_current->data().length())
            return m_current->data().mid(m_consumed);
        // Blocks that no frame's audio divides leave decoded samples behind at every frame.
        const int count = int(qMin<qint64>(1001, m_sampleCount - m_next));
        // The last block may be short, and at the end the count is 0. For example, 57600 samples
        // make 57 blocks of 1001 and one of 543.
        if (count <= 0)
            return {};
        QByteArray bytes(count * m_channels * 2, Qt::Uninitialized);
        // Samples are interleaved by channel: in stereo, channel 1 of the block's sample 3 sits at
        // byte (3 * 2 + 1) * 2 = 14. The loops fill the whole array, which starts uninitialized.
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < m_channels; ++c)
                qToLittleEndian(CountingVideo::sampleValue(m_next + i, c), bytes.data() + (i * m_channels + c) * 2);
        m_next += count;
        m_current = std::make_unique<Media::ByteArrayPacket>(bytes);
        m_consumed = 0;
        return m_current->data();
    }
    void consume(int bytes) override { m_consumed += qMax(bytes, 0); }
    void* codecContext() override { return nullptr; }
    Media::AudioEncoding audioEncoding() override { return Media::AudioEncoding::pcm16le(); }
    int channelCount() override { return m_channels; }
    int channelCountInStream() override { return m_channels; }
    int frequency() override { return m_frequency; }
    std::optional<qint64> sampleCount() override { return m_sampleCount; }

private:
    int m_frequency;
    int m_channels;
    qint64 m_sampleCount;
    qint64 m_next = 0;
    std::unique_ptr<Media::ByteArrayPacket> m_current;
    int m_consumed = 0;
};

} // namespace CountingVideoContainerStreams

using CountingVideoContainerStreams::CountingAudioStream;
using CountingVideoContainerStreams::PacketStream;
using CountingVideoContainerStreams::TableEntry;

// Holds the file, its lookups and both streams. Members are destroyed in reverse order, so `video`
// goes before the table and device it points to; keep it declared after them.
class CountingVideoContainer::CountingVideoContainerPrivate
{
public:
    bool readTable();
    std::optional<int> groupOf(int frame) const;

    std::unique_ptr<QIODevice> device;
    Media::Encoding encoding;
    Media::FrameRate rate;
    Media::FrameRate averageRate;
    int frameCount = 0;
    QList<TableEntry> table;
    // Per frame, its packet's decode index; per group, its key packet's decode index and first frame.
    QVector<int> decodeIndexOfFrame;
    // groupKeyIndex and groupStart run in parallel, one entry for each key packet in decode order.
    QVector<int> groupKeyIndex;
    QVector<int> groupStart;
    std::unique_ptr<PacketStream> video;
    std::unique_ptr<CountingAudioStream> audio;
    int position = 0;
    int seeks = 0;
    // -1 matches no frame, as seek() turns negative numbers away first.
    int failingSeek = -1;
    bool showsFrames = false;
};

// Reads the header and then the table straight after it, so the device must stand at the start of
// the file. False means the contents were refused.
bool CountingVideoContainer::CountingVideoContainerPrivate::readTable()
{
    const QByteArray header = device->read(CountingVideo::HeaderBytes);
    if (header.size() != CountingVideo::HeaderBytes || !header.startsWith("RZCV"))
        return false;
    encoding = Media::Encoding::fromId(qint32(CountingVideo::littleEndianAt(header, 4, 4)));
    encoding.setGeometry(Media::Geometry(int(CountingVideo::littleEndianAt(header, 8, 2)),
                                         int(CountingVideo::littleEndianAt(header, 10, 2))));
    rate = Media::FrameRate(qint32(CountingVideo::littleEndianAt(header, 12, 4)),
                            qint32(CountingVideo::littleEndianAt(header, 16, 4)), false);
    averageRate = Media::FrameRate(qint32(CountingVideo::littleEndianAt(header, 20, 4)),
                                   qint32(CountingVideo::littleEndianAt(header, 24, 4)), false);
    frameCount = int(CountingVideo::littleEndianAt(header, 28, 4));
    const qint64 packetCount = CountingVideo::littleEndianAt(header, 32, 4);
    const int frequency = int(CountingVideo::littleEndianAt(header, 36, 4));
    const int channels = int(CountingVideo::littleEndianAt(header, 40, 2));
    // The counts are checked before anything is sized by them. packetCount is 64-bit, so the
    // product cannot overflow.
    if (encoding.isNull() || rate.isNull() || frameCount <= 0 || frameCount > 1 << 24 || packetCount != frameCount
        || CountingVideo::HeaderBytes + packetCount * CountingVideo::TableEntryBytes > device->size())
        return false;
    const QByteArray bytes = device->read(packetCount * CountingVideo::TableEntryBytes);
    if (bytes.size() != packetCount * CountingVideo::TableEntryBytes)
        return false;
    decodeIndexOfFrame.fill(-1, frameCount);
    for (int i = 0; i < packetCount; ++i) {
        const int at = i * CountingVideo::TableEntryBytes;
        TableEntry entry;
        entry.packet.frame = int(CountingVideo::littleEndianAt(bytes, at, 4));
        entry.packet.type = quint8(bytes.at(at + 4));
        entry.packet.flags = quint8(bytes.at(at + 5));
        entry.offset = CountingVideo::littleEndianAt(bytes, at + 8, 4);
        entry.size = int(CountingVideo::littleEndianAt(bytes, at + 12, 4));
        const int frame = entry.packet.frame;
        // A frame out of range or listed twice is refused. As there are as many packets as frames,
        // a table that passes has exactly one packet for each frame, and seek() can use
        // decodeIndexOfFrame without looking for -1.
        if (frame < 0 || frame >= frameCount || decodeIndexOfFrame[frame] >= 0 || entry.size > 1 << 20)
            return false;
        decodeIndexOfFrame[frame] = i;
        // A group starts at its key frame and is moved back by the B pictures that lead it: in an
        // open layout with groups of 12 and two B pictures, key frame 12 is followed by 10 and 11,
        // so the start drops from 12 to 10. Packets before the first key packet belong to no
        // group.
        if (entry.packet.flags & CountingVideo::KeyFlag) {
            groupKeyIndex.append(i);
            groupStart.append(frame);
        } else if (!groupStart.isEmpty() && frame < groupStart.last()) {
            groupStart.last() = frame;
        }
        table.append(entry);
    }
    video = std::make_unique<PacketStream>(device.get(), &table, frameCount);
    if (frequency > 0 && channels > 0) {
        // With variable frame durations the audio runs as long as the frames at their average rate.
        const Media::FrameRate audioRate = averageRate.isNull() ? rate : averageRate;
        // The first sample of the frame just past the last is the number of samples in all.
        const qint64 samples = Media::SamplesPerFrame(audioRate, frequency).firstSampleOfFrame(frameCount);
        audio = std::make_unique<CountingAudioStream>(frequency, channels, samples);
    }
    return true;
}

// Finds the last group starting at or before the frame, which needs groupStart in ascending order.
// With starts 0, 10 and 22, frame 11 is in group 1; a frame before the first start is in none.
std::optional<int> CountingVideoContainer::CountingVideoContainerPrivate::groupOf(int frame) const
{
    const auto after = std::upper_bound(groupStart.begin(), groupStart.end(), frame);
    if (after == groupStart.begin())
        return std::nullopt;
    return int(after - groupStart.begin()) - 1;
}

CountingVideoContainer::CountingVideoContainer(const MediaFileSet& fileSet)
    : Container(fileSet)
    , d(std::make_unique<CountingVideoContainerPrivate>())
{}

CountingVideoContainer::~CountingVideoContainer() = default;

bool CountingVideoContainer::initialize()
{
    d->device.reset(Media::openUrl(fileSet().primary()));
    if (!d->device || !d->readTable())
        return false;
    const Media::StreamOrigin origin(fileSet().primary(), 0);
    d->video->setOrigin(origin);
    // The setting is handed on once, here, so setShowsFrames() has an effect only when called
    // before initialize().
    d->video->setShowsFrames(d->showsFrames);
    if (d->audio)
        d->audio->setOrigin(Media::StreamOrigin(fileSet().primary(), 1));
    return true;
}

int CountingVideoContainer::videoStreamCount()
{
    return d->video ? 1 : 0;
}

int CountingVideoContainer::audioStreamCount()
{
    return d->audio ? 1 : 0;
}

Media::VideoStream* CountingVideoContainer::videoStream(int index)
{
    return index == 0 ? d->video.get() : nullptr;
}

Media::AudioStream* CountingVideoContainer::audioStream(int index)
{
    return index == 0 ? d->audio.get() : nullptr;
}

int CountingVideoContainer::frameCount()
{
    return d->frameCount;
}

// The frame of the last seek within range; reading packets does not move it.
int CountingVideoContainer::pos()
{
    return d->position;
}

bool CountingVideoContainer::seek(int frame)
{
    // Counts refused seeks as well.
    ++d->seeks;
    if (frame < 0 || frame >= d->frameCount)
        return false;
    // A group's first frame starts at its key packet, which its leading B pictures follow.
    const std::optional<int> group = d->groupOf(frame);
    const bool groupStart = group && d->groupStart.at(*group) == frame;
    // In the open layout with groups of 12, seek(10) goes to the packet of key frame 12, at decode
    // index 10, while seek(11) goes to frame 11's own packet at index 12. A frame inside a group
    // is thus reached without the pictures it depends on; gopStartToDecode() names the frame to
    // seek to for those.
    d->video->reset(groupStart ? d->groupKeyIndex.at(*group) : d->decodeIndexOfFrame.at(frame));
    if (d->audio)
        d->audio->seekTo(Media::SamplesPerFrame(d->rate, d->audio->frequency()).firstSampleOfFrame(frame));
    d->position = frame;
    // A seek set to fail has already moved both streams and the position, unlike one out of range,
    // which changes nothing but the count.
    return frame != d->failingSeek;
}

// Moves the audio alone: the video stream, pos() and the seek count stay as they are.
bool CountingVideoContainer::seekAudio(qint64 sample)
{
    if (!d->audio)
        return false;
    d->audio->seekTo(sample);
    return true;
}

Media::Encoding CountingVideoContainer::encoding()
{
    return d->encoding;
}

Media::AudioEncoding CountingVideoContainer::audioEncoding()
{
    return d->audio ? Media::AudioEncoding::pcm16le() : Media::AudioEncoding();
}

Media::FrameRate CountingVideoContainer::frameRate()
{
    return d->rate;
}

// Returns the frame to seek to before decoding `frame`; absent for frames before the first group,
// which have no key picture to start from.
std::optional<int> CountingVideoContainer::gopStartToDecode(int frame)
{
    const std::optional<int> group = d->groupOf(frame);
    if (!group)
        return std::nullopt;
    const int keyFrame = d->table.at(d->groupKeyIndex.at(*group)).packet.frame;
    // From the key picture on, the frame's own group is enough: with key frame 12 and start 10,
    // frame 13 gives 10, and a seek there lands on the key packet.
    if (frame >= keyFrame)
        return d->groupStart.at(*group);
    // A B picture leading its group needs the group before.
    if (*group == 0)
        return std::nullopt;
    // Frame 11, shown before key frame 12, also refers to the group before, so the answer is that
    // group's start, 0.
    return d->groupStart.at(*group - 1);
}

// Gives the key picture's own number, not the group's first frame, which may be lower. With key
// frames 0, 12 and 24 of 30, frame 11 gives 12 and frame 25 gives 30, the frame count, for none
// left.
int CountingVideoContainer::gopStartAtOrAfter(int frame)
{
    for (int index : qAsConst(d->groupKeyIndex)) {
        const int keyFrame = d->table.at(index).packet.frame;
        if (keyFrame >= frame)
            return keyFrame;
    }
    return d->frameCount;
}

bool CountingVideoContainer::hasVariableFrameDurations()
{
    return !d->averageRate.isNull() && d->averageRate != d->rate;
}

Media::FrameRate CountingVideoContainer::averageFrameRate()
{
    return hasVariableFrameDurations() ? d->averageRate : d->rate;
}

int CountingVideoContainer::seekCount() const
{
    return d->seeks;
}

// Holds one frame at a time: a later call replaces it, and -1 switches the failure off.
void CountingVideoContainer::failSeeksTo(int frame)
{
    d->failingSeek = frame;
}

void CountingVideoContainer::setShowsFrames(bool shows)
{
    d->showsFrames = shows;
}

} // namespace Testing
