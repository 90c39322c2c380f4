#include "core/binary/Iff.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QtEndian>

namespace Binary {

namespace {

constexpr int ChunkHeaderSize = 8;

QString hex(quint32 code)
{
    return QStringLiteral("0x%1").arg(code, 8, 16, QLatin1Char('0'));
}

// Four bytes in file order, whatever the reader's byte order.
std::optional<quint32> readFourCC(Reader& reader)
{
    const QByteArray bytes = reader.readBytes(4);
    if (bytes.size() != 4)
        return std::nullopt;
    return qFromBigEndian<quint32>(bytes.constData());
}

} // namespace

QByteArray fourCCText(quint32 code)
{
    QByteArray text(4, Qt::Uninitialized);
    qToBigEndian(code, text.data());
    return text;
}

IffChunk::IffChunk(quint32 id, const Reader& body, bool zeroSizeToEnd)
    : m_id(id)
    , m_body(body)
    , m_zeroSizeToEnd(zeroSizeToEnd)
    , m_null(false)
{}

IffContainer IffChunk::asContainer() const
{
    if (m_null)
        return {};
    Reader body = m_body;
    if (body.bytesLeft() < 4) {
        qCWarning(Core::lcBinary) << "IffChunk::asContainer: didn't get a type id" << idText() << "in"
                                  << body.sourceName() << "at" << body.position();
        return {};
    }
    const std::optional<quint32> type = readFourCC(body);
    if (!type)
        return {};
    return IffContainer(*type, body.subReaderToEnd(), m_zeroSizeToEnd);
}

IffContainer::IffContainer(quint32 type, const Reader& chunks, bool zeroSizeToEnd)
    : m_type(type)
    , m_chunks(chunks)
    , m_zeroSizeToEnd(zeroSizeToEnd)
    , m_null(false)
{}

IffChunk IffContainer::next()
{
    if (m_null || m_chunks.bytesLeft() < ChunkHeaderSize)
        return {};
    const std::optional<quint32> id = readFourCC(m_chunks);
    const std::optional<quint32> size = id ? m_chunks.readUInt32() : std::nullopt;
    if (!size) {
        m_chunks.seek(m_chunks.size());
        return {};
    }
    const qint64 left = m_chunks.bytesLeft();
    const qint64 bodyStart = m_chunks.position();
    if (*size == 0) {
        qCWarning(Core::lcBinary).nospace() << "IffContainer: chunk size is 0 for '" << fourCCText(*id).constData()
                                            << "' in " << m_chunks.sourceName() << " at " << bodyStart;
        if (m_zeroSizeToEnd) {
            m_chunks.seek(m_chunks.size());
            return IffChunk(*id, m_chunks.createSubReader(bodyStart, left), m_zeroSizeToEnd);
        }
        return IffChunk(*id, m_chunks.createSubReader(bodyStart, 0), m_zeroSizeToEnd);
    }
    if (qint64(*size) > left) {
        qCWarning(Core::lcBinary) << "IffContainer: chunk size" << *size << "is past end of this section. left" << left
                                  << "after" << fourCCText(*id).constData() << "at" << bodyStart << "in"
                                  << m_chunks.sourceName();
        m_chunks.seek(m_chunks.size());
        return {};
    }
    IffChunk chunk(*id, m_chunks.createSubReader(bodyStart, *size), m_zeroSizeToEnd);
    // An odd size is followed by a pad byte, which some writers leave out at the very end.
    const qint64 advance = qMin<qint64>(qint64(*size) + (*size & 1), left);
    m_chunks.seek(m_chunks.offset() + advance);
    return chunk;
}

IffBase::IffBase(const Reader& reader, quint32 containerId, ByteOrder order)
    : m_reader(reader)
    , m_containerId(containerId)
{
    m_reader.setByteOrder(order);
}

IffContainer IffBase::topLevel(bool zeroSizeToEnd) const
{
    IffContainer file(0, m_reader.subReaderToEnd(), zeroSizeToEnd);
    const IffChunk first = file.next();
    if (first.isNull()) {
        qCWarning(Core::lcBinary) << "IffBase: no top-level chunk found in" << m_reader.sourceName() << "at"
                                  << m_reader.position();
        return {};
    }
    if (first.id() != m_containerId) {
        qCWarning(Core::lcBinary).noquote() << "IffBase: top-level type was" << hex(first.id()) << "not"
                                            << hex(m_containerId) << "in" << m_reader.sourceName();
        return {};
    }
    const Section body = first.reader().section();
    const qint64 afterFirst = body.end() + (body.length() & 1);
    if (m_reader.section().end() - afterFirst >= ChunkHeaderSize)
        qCWarning(Core::lcBinary) << "IffBase: ignoring top-level chunks after first in" << m_reader.sourceName()
                                  << "at" << afterFirst;
    return first.asContainer();
}

} // namespace Binary
