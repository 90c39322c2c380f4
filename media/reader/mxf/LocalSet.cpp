#include "media/reader/mxf/LocalSet.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/Parser.h"

#include <algorithm>

namespace Mxf {

QString localTagText(quint16 tag)
{
    return QStringLiteral("0x%1").arg(tag, 4, 16, QLatin1Char('0'));
}

namespace LocalSetItems {

bool tagBefore(const LocalSet::Item& item, quint16 tag)
{
    return item.tag < tag;
}

void warnReplacing(const char* function, const LocalSet& set, const LocalSet::Item& item)
{
    qCWarning(Media::lcReader) << function << "replacing value for tag" << localTagText(item.tag) << "in"
                               << set.sourceName() << "at" << item.range.start();
}

} // namespace LocalSetItems

using LocalSetItems::tagBefore;
using LocalSetItems::warnReplacing;

LocalSet::LocalSet(Parser* parser)
    : m_parser(parser)
{}

QString LocalSet::sourceName() const
{
    return m_parser ? m_parser->sourceName() : QStringLiteral("no file");
}

LocalSet LocalSet::fromItems(Parser* parser, QVector<Item> items)
{
    LocalSet set(parser);
    const auto byTag = [](const Item& a, const Item& b) { return a.tag < b.tag; };
    // Stable: of a repeated tag the items stay in file order, and the last is the one kept.
    if (!std::is_sorted(items.cbegin(), items.cend(), byTag))
        std::stable_sort(items.begin(), items.end(), byTag);
    int kept = 0;
    for (int i = 0; i < items.size(); ++i) {
        if (kept > 0 && items.at(kept - 1).tag == items.at(i).tag) {
            warnReplacing("Mxf::LocalSet::fromItems:", set, items.at(i));
            items[kept - 1] = items.at(i);
        } else {
            items[kept++] = items.at(i);
        }
    }
    items.resize(kept);
    set.m_items = std::move(items);
    return set;
}

void LocalSet::insert(quint16 tag, const FileRange& range)
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), tag, tagBefore);
    if (at != m_items.end() && at->tag == tag) {
        warnReplacing("Mxf::LocalSet::insert:", *this, Item{tag, range});
        at->range = range;
        return;
    }
    m_items.insert(at, Item{tag, range});
}

QList<quint16> LocalSet::tags() const
{
    QList<quint16> tags;
    tags.reserve(m_items.size());
    for (const Item& item : m_items)
        tags.append(item.tag);
    return tags;
}

const LocalSet::Item* LocalSet::find(quint16 tag) const
{
    const auto at = std::lower_bound(m_items.cbegin(), m_items.cend(), tag, tagBefore);
    return at != m_items.cend() && at->tag == tag ? &*at : nullptr;
}

const FileRange* LocalSet::readable(quint16 tag) const
{
    const Item* item = m_parser ? find(tag) : nullptr;
    return item ? &item->range : nullptr;
}

FileRange LocalSet::range(quint16 tag) const
{
    const Item* item = find(tag);
    return item ? item->range : FileRange();
}

namespace LocalSetReaders {

template <typename T, typename Decode> std::optional<T> scalar(Parser* parser, const FileRange* range, Decode decode)
{
    if (!range)
        return std::nullopt;
    return T(decode(parser, *range));
}

} // namespace LocalSetReaders

using LocalSetReaders::scalar;

std::optional<bool> LocalSet::boolValue(quint16 tag) const
{
    return scalar<bool>(m_parser, readable(tag), [](Parser* p, const FileRange& r) { return p->boolFromSection(r); });
}

std::optional<qint8> LocalSet::int8Value(quint16 tag) const
{
    return scalar<qint8>(m_parser, readable(tag), [](Parser* p, const FileRange& r) { return p->int8FromSection(r); });
}

std::optional<quint8> LocalSet::uint8Value(quint16 tag) const
{
    return scalar<quint8>(m_parser, readable(tag),
                          [](Parser* p, const FileRange& r) { return quint8(p->int8FromSection(r)); });
}

std::optional<qint16> LocalSet::int16Value(quint16 tag) const
{
    return scalar<qint16>(m_parser, readable(tag),
                          [](Parser* p, const FileRange& r) { return qint16(quint16(p->uint16FromSection(r))); });
}

std::optional<quint16> LocalSet::uint16Value(quint16 tag) const
{
    return scalar<quint16>(m_parser, readable(tag),
                           [](Parser* p, const FileRange& r) { return quint16(p->uint16FromSection(r)); });
}

std::optional<qint32> LocalSet::int32Value(quint16 tag) const
{
    return scalar<qint32>(m_parser, readable(tag),
                          [](Parser* p, const FileRange& r) { return p->int32FromSection(r); });
}

std::optional<quint32> LocalSet::uint32Value(quint16 tag) const
{
    return scalar<quint32>(m_parser, readable(tag),
                           [](Parser* p, const FileRange& r) { return quint32(p->int32FromSection(r)); });
}

std::optional<qint64> LocalSet::int64Value(quint16 tag) const
{
    return scalar<qint64>(m_parser, readable(tag),
                          [](Parser* p, const FileRange& r) { return p->int64FromSection(r); });
}

std::pair<qint32, qint32> LocalSet::rationalValue(quint16 tag) const
{
    const quint64 bits = quint64(int64Value(tag).value_or(0));
    return std::make_pair(qint32(quint32(bits >> 32)), qint32(quint32(bits & 0xffffffffu)));
}

Key LocalSet::keyValue(quint16 tag) const
{
    const FileRange* range = readable(tag);
    if (!range || range->length() != Key::size)
        return Key();
    const QByteArray bytes = m_parser->readBytes(*range);
    return bytes.size() == Key::size ? Key::fromSixteenByteArray(bytes) : Key();
}

QString LocalSet::stringValue(quint16 tag) const
{
    const FileRange* range = readable(tag);
    return range ? m_parser->utf16String(*range) : QString();
}

QDateTime LocalSet::timestampValue(quint16 tag) const
{
    const FileRange* range = readable(tag);
    return range ? m_parser->timestamp(*range) : QDateTime();
}

QByteArray LocalSet::umidValue(quint16 tag) const
{
    const FileRange* range = readable(tag);
    return range ? m_parser->umid(*range) : QByteArray();
}

QUuid LocalSet::uuidValue(quint16 tag) const
{
    const FileRange* range = readable(tag);
    return range ? m_parser->uuid(*range) : QUuid();
}

QList<QUuid> LocalSet::uuidArrayValue(quint16 tag) const
{
    const FileRange* range = readable(tag);
    return range ? m_parser->parseUuidArray(*range) : QList<QUuid>();
}

QList<int> LocalSet::int32ArrayValue(quint16 tag) const
{
    const FileRange* range = readable(tag);
    return range ? m_parser->parseInt32Array(*range) : QList<int>();
}

QList<DeltaEntry> LocalSet::deltaEntryArrayValue(quint16 tag) const
{
    const FileRange* range = readable(tag);
    return range ? m_parser->parseDeltaEntryArray(*range) : QList<DeltaEntry>();
}

QVector<IndexEntry> LocalSet::indexEntryArrayValue(quint16 tag, int sliceCount, QVector<qint32>* sliceOffsets) const
{
    const FileRange* range = readable(tag);
    return range ? m_parser->parseIndexEntryArray(*range, sliceCount, sliceOffsets) : QVector<IndexEntry>();
}

} // namespace Mxf
