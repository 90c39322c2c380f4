#pragma once

#include "media/reader/wav/WavFormat.h"
#include "media/stream/FileMetadata.h"

#include <QtCore/QHash>

#include <optional>

class QIODevice;

namespace Binary {
class Reader;
}

namespace Wav {

// The chunks of a RIFF WAVE file that an audio reader needs: the format, where the samples lie,
// and the descriptive texts of "bext" and "iXML".
class File
{
public:
    // Over an open device, which the caller keeps.
    explicit File(QIODevice* device);
    virtual ~File();

    // Walks the chunks; true when a format was read and there are samples.
    bool parse();

    const Format& format() const { return m_format; }
    bool hasFormat() const { return m_hasFormat; }
    // The absolute offset of the first sample byte and the bytes of samples present in the file.
    qint64 dataStart() const { return m_dataStart; }
    qint64 dataSize() const { return m_dataSize; }
    // Whole sample frames in the data.
    qint64 frameCount() const;
    // The data chunk claims more bytes than the file holds; dataSize() is what is there.
    bool isCutShort() const { return m_cutShort; }
    Media::FileMetadata metadata() const { return m_metadata; }

    // The most bytes of an "iXML" body that are read into memory.
    static constexpr int MaximumXmlBytes = 4 << 20;

private:
    bool readDs64(Binary::Reader& chunks);
    void readChunk(quint32 id, const Binary::Reader& body);
    void readBext(Binary::Reader body);
    void readIxml(Binary::Reader body);

    QIODevice* m_device;
    Format m_format;
    bool m_hasFormat = false;
    qint64 m_dataStart = 0;
    qint64 m_dataSize = 0;
    bool m_cutShort = false;
    Media::FileMetadata m_metadata;
    // RF64 and BW64: the 64-bit sizes of "ds64", the data chunk's and those of its table by ID.
    std::optional<quint64> m_ds64DataSize;
    QHash<quint32, quint64> m_ds64Table;
};

} // namespace Wav
