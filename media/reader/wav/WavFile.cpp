// RIFF WAVE files as the Multimedia Programming Interface and Data Specifications 1.0 lay them out,
// with the 64-bit forms of EBU Tech 3306 (RF64) and ITU-R BS.2088 (BW64), the Broadcast Wave
// "bext" chunk of EBU Tech 3285 and the iXML chunk of field recorders. The header is walked chunk
// by chunk; the samples are left on the device for the audio stream. What writers do in practice
// is accepted: sizes of 0xFFFFFFFF from a writer that could not seek back (the chunk runs to the
// end of the file), a data chunk of size 0, and a file cut short inside its data chunk (the whole
// sample frames that are there are read, with a warning).
#include "media/reader/wav/WavFile.h"

#include "core/binary/Iff.h"
#include "core/binary/Reader.h"
#include "core/text/QuotedPrefix.h"
#include "core/xml/XmlReaders.h"
#include "media/reader/ReaderLogging.h"

#include <QtCore/QIODevice>
#include <QtCore/QtEndian>
#include <QtXml/QDomDocument>

#include <limits>

namespace Wav {

namespace {

constexpr quint32 UnknownSize = 0xFFFFFFFF;
constexpr int ChunkHeaderBytes = 8;
constexpr int BextDescriptionBytes = 256;
// The part before the table: three 64-bit values and the 32-bit table length, 3 * 8 + 4 = 28.
constexpr int Ds64FixedBytes = 28;
constexpr int Ds64EntryBytes = 12;

// IDs are compared as big-endian numbers although the reader is little-endian: the bytes "RIFF"
// give 0x52494646, the form the fourCC() comparisons need, where readUInt32() would give
// 0x46464952. Null when fewer than four bytes are left.
std::optional<quint32> readId(Binary::Reader& reader)
{
    const QByteArray bytes = reader.readBytes(4);
    if (bytes.size() != 4)
        return std::nullopt;
    return qFromBigEndian<quint32>(bytes.constData());
}

// Takes the first element of that name at any depth, and of it only the first child:
// <NOTE>a<b/>c</NOTE> gives "a". An empty element, or one that starts with another element, gives
// an empty string, which readIxml() treats like a missing one.
QString ixmlElementText(const QDomDocument& document, const QString& name)
{
    const QDomNodeList nodes = document.elementsByTagName(name);
    if (nodes.isEmpty()) {
        qCDebug(Media::lcFileFormat) << "DeviceXML: no" << name << "nodes in xml file";
        return {};
    }
    const QDomNode child = nodes.at(0).firstChild();
    if (child.isText() || child.isCDATASection())
        return child.toCharacterData().data();
    return {};
}

} // namespace

File::File(QIODevice* device)
    : m_device(device)
{}

File::~File() = default;

// Division drops a partial frame at the end: 1000 bytes of 24-bit stereo are 1000 / (3 * 2) = 166
// frames, with 4 bytes left over. A format that was rejected has 0 bits and channels, hence the
// test before dividing.
qint64 File::frameCount() const
{
    const qint64 frameBytes = qint64(m_format.bytesPerSample()) * m_format.channels();
    return frameBytes > 0 ? m_dataSize / frameBytes : 0;
}

// Checks the 12-byte RIFF header, takes the 64-bit sizes if the ID announces them, then hands each
// chunk body to readChunk(), which fills the members. Nothing is reset at the start, so a File is
// meant for one parse. The verdict comes after the walk, because the order of "fmt " and "data" is
// not prescribed here.
bool File::parse()
{
    Binary::Reader file(m_device, Binary::ByteOrder::LittleEndian);
    const QString source = file.sourceName();
    const std::optional<quint32> id = readId(file);
    const std::optional<quint32> riffSize = file.readUInt32();
    const std::optional<quint32> form = readId(file);
    if (!id || !riffSize || !form) {
        qCWarning(Media::lcFileFormat) << "Wav::File: no RIFF header in" << source << "at 0";
        return false;
    }
    const bool sizes64 = *id == Binary::fourCC("RF64") || *id == Binary::fourCC("BW64");
    if (*id != Binary::fourCC("RIFF") && !sizes64) {
        qCWarning(Media::lcFileFormat) << "Wav::File: not a RIFF file but" << Binary::fourCCText(*id) << "in" << source
                                       << "at 0";
        return false;
    }
    if (*form != Binary::fourCC("WAVE")) {
        qCWarning(Media::lcFileFormat) << "Wav::File: RIFF type not WAVE but" << Binary::fourCCText(*form) << "in"
                                       << source << "at 8";
        return false;
    }
    // The chunks end where the RIFF size says, or at the end of the file when the size is unknown
    // (0, or 0xFFFFFFFF from a pipe or an RF64 writer) or larger than the file.
    const qint64 fileSize = file.size();
    // The RIFF size leaves out its own ID and size field, so 8 is added: a size of 36 ends at
    // offset 44. The sum is made in 64 bits, as a size near 4 GiB would overflow 32.
    qint64 riffEnd = fileSize;
    if (*riffSize != 0 && *riffSize != UnknownSize)
        riffEnd = qMin<qint64>(fileSize, ChunkHeaderBytes + qint64(*riffSize));
    if (*riffSize != 0 && *riffSize != UnknownSize && ChunkHeaderBytes + qint64(*riffSize) > fileSize)
        qCWarning(Media::lcFileFormat) << "Wav::File: RIFF size" << *riffSize << "passes the end of" << source << "at"
                                       << fileSize;
    // A RIFF size below 4 would end before the form type just read: size 2 gives an end of 10
    // against a position of 12. The length is then 0 instead of -2 and the walk finds no chunks.
    Binary::Reader chunks = file.createSubReader(file.position(), qMax<qint64>(0, riffEnd - file.position()));
    // ds64 has to be the first chunk and is read before the walk, which needs its sizes to step
    // over a chunk whose own 32-bit field holds only the marker.
    if (sizes64 && !readDs64(chunks))
        return false;

    // Fewer than 8 remaining bytes cannot hold another chunk header and are ignored.
    while (chunks.bytesLeft() >= ChunkHeaderBytes) {
        const qint64 headerAt = chunks.position();
        const std::optional<quint32> chunkId = readId(chunks);
        const std::optional<quint32> size32 = chunks.readUInt32();
        if (!chunkId || !size32)
            break;
        const bool isData = *chunkId == Binary::fourCC("data");
        const qint64 left = chunks.bytesLeft();
        qint64 size = *size32;
        // Only the marker 0xFFFFFFFF sends the lookup to ds64; any other 32-bit size counts as it
        // stands, even in RF64. The data chunk has a field of its own, other chunks are found in
        // the table by ID, and one listed nowhere runs to the end. The 64-bit sizes are capped at
        // the largest qint64, since a larger one would turn negative and slip past the comparison
        // with the bytes left.
        if (sizes64 && *size32 == UnknownSize) {
            if (isData && m_ds64DataSize)
                size = qint64(qMin<quint64>(*m_ds64DataSize, quint64(std::numeric_limits<qint64>::max())));
            else if (m_ds64Table.contains(*chunkId))
                size = qint64(qMin<quint64>(m_ds64Table.value(*chunkId), quint64(std::numeric_limits<qint64>::max())));
            else
                size = left;
        } else if (isData && (*size32 == 0 || *size32 == UnknownSize)) {
            // The data chunk takes everything that remains, so the walk ends with it.
            size = left;
        }
        if (size > left) {
            // Without a believable size the next header cannot be found, so the walk stops,
            // keeping what earlier chunks gave. The data chunk is shortened instead, as its
            // samples are usable without their end.
            if (!isData) {
                qCWarning(Media::lcFileFormat) << "Wav::File: chunk" << Binary::fourCCText(*chunkId) << "of" << size
                                               << "bytes passes the end of" << source << "at" << headerAt;
                break;
            }
            qCWarning(Media::lcFileFormat) << "Wav::File: data chunk of" << size << "bytes cut short to" << left
                                           << "bytes in" << source << "at" << headerAt;
            m_cutShort = true;
            size = left;
        }
        const qint64 bodyStart = chunks.position();
        readChunk(*chunkId, chunks.createSubReader(bodyStart, size));
        // Bodies are padded to an even length and the pad byte is not in the size: 5 bytes
        // starting at offset 100 put the next header at 106. This counts from the walk's own
        // offset, which must still be at the start of the body here.
        const qint64 next = chunks.offset() + size + (size & 1);
        if (next >= chunks.size())
            break;
        chunks.seek(next);
    }

    if (!m_hasFormat) {
        qCWarning(Media::lcFileFormat) << "Wav::File: no \"fmt \" chunk in" << source;
        return false;
    }
    if (m_dataSize <= 0) {
        qCWarning(Media::lcFileFormat) << "Wav::File: no samples in" << source;
        return false;
    }
    // Only a warning: frameCount() leaves the partial frame out. With data at 44, 1000 bytes and
    // 6-byte frames, the reported offset is 44 + 1000 - 4 = 1040, where the incomplete frame
    // begins.
    if (m_cutShort) {
        const qint64 frameBytes = qint64(m_format.bytesPerSample()) * m_format.channels();
        if (frameBytes > 0 && m_dataSize % frameBytes)
            qCWarning(Media::lcFileFormat) << "Wav::File: last sample frame incomplete in" << source << "at"
                                           << m_dataStart + m_dataSize - m_dataSize % frameBytes;
    }
    return true;
}

// Leaves the reader at the chunk after ds64, where the walk begins. False, which ends parse(),
// when the first chunk is another one, is shorter than its fixed part or passes the end.
bool File::readDs64(Binary::Reader& chunks)
{
    const qint64 at = chunks.position();
    const std::optional<quint32> id = readId(chunks);
    const std::optional<quint32> size = chunks.readUInt32();
    if (!id || *id != Binary::fourCC("ds64") || !size || *size < quint32(Ds64FixedBytes)
        || qint64(*size) > chunks.bytesLeft()) {
        qCWarning(Media::lcFileFormat) << "Wav::File: no usable ds64 chunk in" << chunks.sourceName() << "at" << at;
        return false;
    }
    Binary::Reader body = chunks.createSubReader(chunks.position(), *size);
    body.readUInt64(); // the RIFF size: the walk already stops at the end of the file
    m_ds64DataSize = body.readUInt64();
    body.readUInt64(); // the sample count, which the data size and format give as well
    const std::optional<quint32> tableLength = body.readUInt32();
    // The stored table length is limited to the entries the body has room for: a 52-byte chunk has
    // 24 bytes after the fixed part, so at most 2 entries are read whatever the length claims. A
    // missing length counts as 0.
    const quint32 entries = tableLength ? qMin<quint32>(*tableLength, quint32(body.bytesLeft() / Ds64EntryBytes)) : 0;
    for (quint32 i = 0; i < entries; ++i) {
        const std::optional<quint32> entryId = readId(body);
        const std::optional<quint64> entrySize = body.readUInt64();
        // For an ID listed twice the later size replaces the earlier.
        if (entryId && entrySize)
            m_ds64Table.insert(*entryId, *entrySize);
    }
    const qint64 next = chunks.offset() + *size + (*size & 1);
    return chunks.seek(qMin(next, chunks.size()));
}

// A later "fmt " or "data" chunk replaces the values of an earlier one. For "data" only the place
// and the length are kept.
void File::readChunk(quint32 id, const Binary::Reader& body)
{
    if (id == Binary::fourCC("fmt ")) {
        m_format = Format(body);
        // Tells that the chunk was there, not that its values were accepted. After a rejected one
        // parse() can still return true with kind Unknown, and WavContainer::encodingFor() then
        // turns the file down.
        m_hasFormat = true;
    } else if (id == Binary::fourCC("data")) {
        m_dataStart = body.position();
        m_dataSize = body.size();
    } else if (id == Binary::fourCC("bext") || id == Binary::fourCC("BEXT")) {
        readBext(body);
    } else if (id == Binary::fourCC("iXML") || id == Binary::fourCC("IXML")) {
        readIxml(body);
    } else if (id == Binary::fourCC("junk") || id == Binary::fourCC("JUNK")) {
        qCDebug(Media::lcFileFormat) << "Wav::File: ignoring junk" << Binary::fourCCText(id) << body.size();
    } else {
        qCDebug(Media::lcFileFormat) << "Wav::File: ignoring chunk" << Binary::fourCCText(id) << body.size();
    }
}

void File::readBext(Binary::Reader body)
{
    // The description is the first field of the chunk and has a fixed width; a shorter text ends
    // at its first zero byte, a full-width one has none.
    QByteArray description = body.readBytes(int(qMin<qint64>(body.size(), BextDescriptionBytes)));
    const int zero = description.indexOf('\0');
    if (zero >= 0)
        description.truncate(zero);
    m_metadata.setText(Media::FileMetadata::Comment, QString::fromLatin1(description));
}

void File::readIxml(Binary::Reader body)
{
    // Tested before reading, as the whole body is held in memory at once. The limit of 4 << 20 is
    // 4194304 bytes.
    if (body.size() > MaximumXmlBytes) {
        qCWarning(Media::lcFileFormat) << "Wav::File: ignoring iXML chunk of" << body.size() << "bytes in"
                                       << body.sourceName() << "at" << body.position();
        return;
    }
    const QByteArray xml = body.readBytes(int(body.size()));
    if (xml.isEmpty())
        return;
    qCDebug(Media::lcFileFormat).noquote() << "iXML:\n" << Core::quotedPrefix(xml, 4096);
    QDomDocument document;
    // Has to come before setContent(), so that a document with entity declarations never reaches
    // the parser and nothing is expanded.
    if (xmlDeclaresEntities(xml)) {
        qCWarning(Media::lcFileFormat) << "Wav::File: iXML chunk declares entities, not read, in" << body.sourceName()
                                       << "at" << body.position();
        return;
    }
    if (!document.setContent(xml)) {
        qCWarning(Media::lcFileFormat) << "Wav::File: iXML chunk is not well-formed in" << body.sourceName() << "at"
                                       << body.position();
        return;
    }
    // USER is preferred and NOTE is used only when USER is missing or empty. If both are, a
    // comment already taken from "bext" stays.
    QString comment = ixmlElementText(document, QStringLiteral("USER"));
    if (comment.isEmpty())
        comment = ixmlElementText(document, QStringLiteral("NOTE"));
    if (!comment.isEmpty())
        m_metadata.setText(Media::FileMetadata::Comment, comment);
    const std::pair<const char*, Media::FileMetadata::Text> texts[] = {{"SCENE", Media::FileMetadata::Scene},
                                                                       {"TAKE", Media::FileMetadata::Take},
                                                                       {"TAPE", Media::FileMetadata::TapeName},
                                                                       {"PROJECT", Media::FileMetadata::Project}};
    for (const auto& [name, text] : texts) {
        const QString value = ixmlElementText(document, QLatin1String(name));
        if (!value.isEmpty())
            m_metadata.setText(text, value);
    }
}

} // namespace Wav
