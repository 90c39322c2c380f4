#pragma once

#include "media/reader/io/FileRange.h"
#include "media/reader/mxf/Key.h"
#include "media/reader/mxf/ParserValues.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVector>

#include <optional>
#include <utility>

namespace Mxf {

class Parser;

// One local set as found in the file: the byte range of each item by its 2-byte tag, decoded only
// when asked for. The parser must outlive the set.
class LocalSet
{
public:
    // The null local set.
    LocalSet() = default;
    // An empty set bound to a parser.
    explicit LocalSet(Parser* parser);

    bool isNull() const { return !m_parser; }
    Parser* parser() const { return m_parser; }
    // Adds an item; a tag already present is replaced, with a warning.
    void insert(quint16 tag, const FileRange& range);
    QList<quint16> tags() const { return m_items.keys(); }
    bool contains(quint16 tag) const { return m_items.contains(tag); }
    FileRange range(quint16 tag) const { return m_items.value(tag); }

    // Scalars: absent when the tag is not in the set; an item that cannot be decoded is present
    // with the decoder's neutral value.
    std::optional<bool> boolValue(quint16 tag) const;
    std::optional<qint8> int8Value(quint16 tag) const;
    std::optional<quint8> uint8Value(quint16 tag) const;
    std::optional<qint16> int16Value(quint16 tag) const;
    std::optional<quint16> uint16Value(quint16 tag) const;
    std::optional<qint32> int32Value(quint16 tag) const;
    std::optional<quint32> uint32Value(quint16 tag) const;
    std::optional<qint64> int64Value(quint16 tag) const;
    // A rational read as one 64-bit value: numerator the upper 32 bits, denominator the lower;
    // 0/0 when absent.
    std::pair<qint32, qint32> rationalValue(quint16 tag) const;
    // Only an item of exactly 16 bytes makes a key; anything else is the null key, silently.
    Key keyValue(quint16 tag) const;
    QString stringValue(quint16 tag) const;
    QDateTime timestampValue(quint16 tag) const;
    QByteArray umidValue(quint16 tag) const;
    QUuid uuidValue(quint16 tag) const;
    QList<QUuid> uuidArrayValue(quint16 tag) const;
    QList<int> int32ArrayValue(quint16 tag) const;
    QList<DeltaEntry> deltaEntryArrayValue(quint16 tag) const;
    QVector<IndexEntry> indexEntryArrayValue(quint16 tag, int sliceCount) const;

private:
    Parser* m_parser = nullptr;
    QMap<quint16, FileRange> m_items;
};

// A tag as logs write it: "0x3c0a".
QString localTagText(quint16 tag);

} // namespace Mxf
