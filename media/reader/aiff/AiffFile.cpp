// AIFF 1.3 and AIFF-C files: a big-endian "FORM" of type "AIFF" or "AIFC" whose "COMM" chunk gives
// the sample format and whose "SSND" chunk holds the sound data after an offset. Chunks are walked
// by the IFF reader (EA IFF 85); the sound data stays on the device for the audio stream.
#include "media/reader/aiff/AiffFile.h"

#include "core/binary/Iff.h"
#include "media/reader/ReaderLogging.h"

#include <limits>

namespace Aiff {

File::File(QIODevice* device)
    : m_device(device)
{}

File::~File() = default;

bool File::parse()
{
    const Binary::Reader reader(m_device, Binary::ByteOrder::BigEndian);
    Binary::IffContainer form = Binary::Iff(reader).topLevel();
    if (form.isNull())
        return false;
    if (form.type() != Binary::fourCC("AIFF") && form.type() != Binary::fourCC("AIFC")) {
        qCWarning(Media::lcFileFormat) << "Aiff::File: FORM type not AIFF or AIFC but" << form.typeText() << "in"
                                       << reader.sourceName() << "at 8";
        return false;
    }
    for (Binary::IffChunk chunk = form.next(); !chunk.isNull(); chunk = form.next()) {
        if (chunk.id() == Binary::fourCC("COMM")) {
            m_common = Common(chunk.reader());
            m_hasCommon = true;
        } else if (chunk.id() == Binary::fourCC("SSND")) {
            Binary::Reader body = chunk.reader();
            Binary::Section sound(0, 0);
            const std::optional<quint32> offset = body.readUInt32();
            const std::optional<quint32> blockSize = offset ? body.readUInt32() : std::nullopt;
            if (blockSize && *offset <= quint32(std::numeric_limits<qint32>::max()) && body.skipBytes(qint32(*offset)))
                sound = Binary::Section(body.position(), body.bytesLeft());
            m_sound = sound;
        }
    }
    if (!m_hasCommon) {
        qCWarning(Media::lcFileFormat) << "Aiff::File: no COMM chunk found in" << reader.sourceName();
        return false;
    }
    if (!m_sound) {
        qCWarning(Media::lcFileFormat) << "Aiff::File: no SSND chunk found in" << reader.sourceName();
        return false;
    }
    // 64 bits: the 32-bit product of a hostile header wraps to a small size that the chunk passes.
    const quint64 expected = quint64(m_common.bytesPerSample()) * quint64(m_common.channels()) * m_common.frames();
    if (quint64(m_sound->length()) < expected) {
        qCWarning(Media::lcFileFormat) << "Aiff::File: SSND space" << m_sound->length()
                                       << "too small for expected data size" << expected << "in" << reader.sourceName()
                                       << "at" << m_sound->start();
        return false;
    }
    return true;
}

} // namespace Aiff
