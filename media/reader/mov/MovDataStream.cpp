/*
 * Reads closed captions one table sample at a time: sampleRange locates a sample through the
 * caption track, and readFrameData fetches it, consumes it and drops its first 8 bytes before
 * parsing.
 */
#include "media/reader/mov/MovDataStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mov/CaptionTrack.h"

namespace Media {

MovDataStream::MovDataStream(QIODevice* device, Mov::CaptionTrack* track)
    : MovStream(device, track)
{
    setDataKind(track->format() == "c608" ? 101 : 102);
}

int MovDataStream::frameCount()
{
    // A count too large for an int is capped here, while indexCount gives it in full.
    return int(qMin<qint64>(track()->frameCount(), std::numeric_limits<int>::max()));
}

qint64 MovDataStream::indexCount()
{
    return track()->frameCount();
}

Binary::Section MovDataStream::sampleRange(qint64 index, qint64* count)
{
    const Binary::Section range = track()->sampleLocation(index);
    *count = range.isNull() ? 0 : 1;
    return range;
}

FrameDataList MovDataStream::readFrameData()
{
    const Mem::Section data = fetchData();
    if (data.length() == 0)
        return {};
    // The bytes are copied before consumeBytes, so the parsing below no longer depends on the
    // fetched section.
    const QByteArray bytes(data.toByteArray().constData(), data.length());
    consumeBytes(data.length());
    if (bytes.isEmpty()) {
        qCWarning(lcReader) << "MovDataStream: invalid CDP";
        return {};
    }
    // The caption bytes follow the size and type of the atom that wraps them in the sample.
    return FrameDataList(FrameData::fromCdp(bytes.mid(8)), dataKind());
}

} // namespace Media
