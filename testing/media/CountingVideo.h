#pragma once

#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// A small video file format of the reader tests and the shapes of its groups of pictures. Every
// packet names the frame it shows, so a picture tells which frame it is; the file holds a header,
// a table of packets in decode order (frame, type, key and sequence-header flags, offset, size) and
// the packets. Audio is not stored: the container makes 16-bit samples whose channels spell out the
// sample's own 64-bit index, 16 bits per channel from the low end.
namespace Testing::CountingVideo {

enum PacketType : quint8 { Intra = 1, Bidirectional = 2, Predicted = 3 };
enum PacketFlag : quint8 { KeyFlag = 1, SequenceHeaderFlag = 2 };

constexpr int HeaderBytes = 48;
constexpr int TableEntryBytes = 16;
// "PK", type, flags, frame, width, height; then, when the sequence header is there, the timecode's
// hours, minutes, seconds, frames and rate.
constexpr int PacketHeaderBytes = 12;
constexpr int SequenceHeaderBytes = 8;

struct PacketEntry
{
    int frame = 0;
    quint8 type = Intra;
    quint8 flags = 0;
};

// The shape of a file. Groups of `gopLength` frames, an anchor (I or P) every `bFrames` + 1 frames
// with B pictures between, sent after the anchor that follows them. Closed groups end on an anchor;
// open ones leave the B pictures before the next I to lead that group. The last group may be short.
// `cutFrames` P pictures start the file, as if it had been cut from a stream: nothing decodes them.
struct Layout
{
    int frameCount = 30;
    int gopLength = 12;
    int bFrames = 2;
    bool openGops = false;
    int cutFrames = 0;
    bool sequenceHeaders = true;
    Media::FrameRate rate = Media::FrameRate(25, 1, false);
    // Set and different from `rate`: the file has variable frame durations at this average.
    Media::FrameRate averageRate;
    int width = 16;
    int height = 8;
    qint32 encodingId = 1400;
    int audioFrequency = 0;
    int audioChannels = 2;
    // Carried by the sequence headers.
    Media::Timecode timecode = Media::Timecode(1, 0, 0, 0, Media::FrameRate(25, 1, false));
};

// The packets of `layout` in decode order.
QList<PacketEntry> packets(const Layout& layout);
// The bytes of the file.
QByteArray fileBytes(const Layout& layout);
bool write(const QString& path, const Layout& layout);

// The frame number a picture of the decoder shows; -1 for a picture it did not make.
struct PacketHeader
{
    quint8 type = 0;
    quint8 flags = 0;
    int frame = -1;
    int width = 0;
    int height = 0;
    std::optional<Media::Timecode> timecode;
};
// The header of a packet; absent when the bytes are not one.
std::optional<PacketHeader> parsePacket(const QByteArray& bytes);

// The little-endian number of `size` bytes at `at`; the caller checked that they are there.
quint32 littleEndianAt(const QByteArray& bytes, int at, int size);

// The 16-bit sample of `channel` at sample frame `index`.
inline quint16 sampleValue(qint64 index, int channel)
{
    return quint16(quint64(index) >> (16 * channel));
}

} // namespace Testing::CountingVideo
