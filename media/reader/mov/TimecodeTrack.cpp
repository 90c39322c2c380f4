/*
 * Keeps a timecode track's flags and, on request, reads the big-endian 32-bit counter at the start
 * of a frame's sample, which the base class locates.
 */
#include "media/reader/mov/TimecodeTrack.h"

#include <QtCore/QIODevice>

namespace Mov {

bool TimecodeTrack::readSampleDescription(Binary::Reader reader)
{
    if (!reader.skipBytes(4))
        return false;
    const std::optional<quint32> flags = reader.readUInt32();
    const std::optional<quint32> timeScale = reader.readUInt32();
    const std::optional<quint32> frameDuration = reader.readUInt32();
    const std::optional<quint8> frames = reader.readUInt8();
    // The last three values are read but not kept; a description too short for them makes
    // readMediaInformation give up the track.
    if (!flags || !timeScale || !frameDuration || !frames)
        return false;
    reader.skipBytes(3);
    m_flags = *flags;
    return true;
}

qint64 TimecodeTrack::readTimecodeSample(QIODevice* device, qint64 frame) const
{
    const Binary::Section location = sampleLocation(frame);
    if (location.isNull() || !device)
        return 0;
    Binary::Reader file(device, Binary::ByteOrder::BigEndian);
    Binary::Reader sample = file.createSubReader(location.start(), location.length());
    return sample.readUInt32().value_or(0);
}

} // namespace Mov
