#include "media/reader/mxf/LocalSet.h"

#include "media/reader/mxf/Parser.h"

#include <QtCore/QDebug>

namespace Mxf {

QString localTagText(quint16 tag)
{
    return QStringLiteral("0x%1").arg(tag, 4, 16, QLatin1Char('0'));
}

LocalSet::LocalSet(Parser* parser)
    : m_parser(parser)
{}

void LocalSet::insert(quint16 tag, const FileRange& range)
{
    if (m_items.contains(tag))
        qWarning() << "Mxf::LocalSet: replacing value for tag" << localTagText(tag);
    m_items.insert(tag, range);
}

namespace LocalSetReaders {

template <typename T, typename Decode>
std::optional<T> scalar(Parser* parser, const QMap<quint16, FileRange>& items, quint16 tag, Decode decode)
{
    const auto it = items.constFind(tag);
    if (it == items.constEnd() || !parser)
        return std::nullopt;
    return T(decode(parser, it.value()));
}

} // namespace LocalSetReaders

using LocalSetReaders::scalar;

std::optional<bool> LocalSet::boolValue(quint16 tag) const
{
    return scalar<bool>(m_parser, m_items, tag, [](Parser* p, const FileRange& r) { return p->boolFromSection(r); });
}

std::optional<qint8> LocalSet::int8Value(quint16 tag) const
{
    return scalar<qint8>(m_parser, m_items, tag, [](Parser* p, const FileRange& r) { return p->int8FromSection(r); });
}

std::optional<quint8> LocalSet::uint8Value(quint16 tag) const
{
    return scalar<quint8>(m_parser, m_items, tag,
                          [](Parser* p, const FileRange& r) { return quint8(p->int8FromSection(r)); });
}

std::optional<qint16> LocalSet::int16Value(quint16 tag) const
{
    return scalar<qint16>(m_parser, m_items, tag,
                          [](Parser* p, const FileRange& r) { return qint16(quint16(p->uint16FromSection(r))); });
}

std::optional<quint16> LocalSet::uint16Value(quint16 tag) const
{
    return scalar<quint16>(m_parser, m_items, tag,
                           [](Parser* p, const FileRange& r) { return quint16(p->uint16FromSection(r)); });
}

std::optional<qint32> LocalSet::int32Value(quint16 tag) const
{
    return scalar<qint32>(m_parser, m_items, tag, [](Parser* p, const FileRange& r) { return p->int32FromSection(r); });
}

std::optional<quint32> LocalSet::uint32Value(quint16 tag) const
{
    return scalar<quint32>(m_parser, m_items, tag,
                           [](Parser* p, const FileRange& r) { return quint32(p->int32FromSection(r)); });
}

std::optional<qint64> LocalSet::int64Value(quint16 tag) const
{
    return scalar<qint64>(m_parser, m_items, tag, [](Parser* p, const FileRange& r) { return p->int64FromSection(r); });
}

std::pair<qint32, qint32> LocalSet::rationalValue(quint16 tag) const
{
    const quint64 bits = quint64(int64Value(tag).value_or(0));
    return std::make_pair(qint32(quint32(bits >> 32)), qint32(quint32(bits & 0xffffffffu)));
}

Key LocalSet::keyValue(quint16 tag) const
{
    const auto it = m_items.constFind(tag);
    if (it == m_items.constEnd() || !m_parser || it.value().length() != Key::size)
        return Key();
    const QByteArray bytes = m_parser->readBytes(it.value());
    return bytes.size() == Key::size ? Key::fromSixteenByteArray(bytes) : Key();
}

QString LocalSet::stringValue(quint16 tag) const
{
    return m_items.contains(tag) && m_parser ? m_parser->utf16String(m_items.value(tag)) : QString();
}

QDateTime LocalSet::timestampValue(quint16 tag) const
{
    return m_items.contains(tag) && m_parser ? m_parser->timestamp(m_items.value(tag)) : QDateTime();
}

QByteArray LocalSet::umidValue(quint16 tag) const
{
    return m_items.contains(tag) && m_parser ? m_parser->umid(m_items.value(tag)) : QByteArray();
}

QUuid LocalSet::uuidValue(quint16 tag) const
{
    return m_items.contains(tag) && m_parser ? m_parser->uuid(m_items.value(tag)) : QUuid();
}

QList<QUuid> LocalSet::uuidArrayValue(quint16 tag) const
{
    return m_items.contains(tag) && m_parser ? m_parser->parseUuidArray(m_items.value(tag)) : QList<QUuid>();
}

QList<int> LocalSet::int32ArrayValue(quint16 tag) const
{
    return m_items.contains(tag) && m_parser ? m_parser->parseInt32Array(m_items.value(tag)) : QList<int>();
}

QList<DeltaEntry> LocalSet::deltaEntryArrayValue(quint16 tag) const
{
    return m_items.contains(tag) && m_parser ? m_parser->parseDeltaEntryArray(m_items.value(tag)) : QList<DeltaEntry>();
}

QVector<IndexEntry> LocalSet::indexEntryArrayValue(quint16 tag, int sliceCount) const
{
    return m_items.contains(tag) && m_parser ? m_parser->parseIndexEntryArray(m_items.value(tag), sliceCount)
                                             : QVector<IndexEntry>();
}

} // namespace Mxf
