#pragma once

#include "media/reader/io/FileRange.h"
#include "media/reader/mxf/Key.h"
#include "media/reader/mxf/ParserValues.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVector>

#include <optional>
#include <utility>

namespace Mxf {

class Parser;

// One local set as found in the file: the byte range of each item by its 2-byte tag, decoded only
// when asked for. The items are one array sorted by tag (a set holds tens of them, and a file
// thousands of sets: no allocation per item). The parser must outlive the set.
class LocalSet
{
public:
    // The null local set.
    LocalSet() = default;
    // An empty set bound to a parser.
    explicit LocalSet(Parser* parser);

    bool isNull() const { return !m_parser; }
    Parser* parser() const { return m_parser; }
    // The name of the file the set was read from, for warnings.
    QString sourceName() const;
    // One item of a set, as the file has it.
    struct Item
    {
        quint16 tag = 0;
        FileRange range;
    };

    // The set of `items` in file order; of a repeated tag the last counts, with a warning for each
    // one it replaces.
    static LocalSet fromItems(Parser* parser, QVector<Item> items);

    // Adds an item; a tag already present is replaced, with a warning.
    void insert(quint16 tag, const FileRange& range);
    // In ascending order.
    QList<quint16> tags() const;
    bool contains(quint16 tag) const { return find(tag) != nullptr; }
    FileRange range(quint16 tag) const;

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
    // The entries; their slice offsets go to `sliceOffsets` when given (Parser::parseIndexEntryArray).
    QVector<IndexEntry> indexEntryArrayValue(quint16 tag, int sliceCount,
                                             QVector<qint32>* sliceOffsets = nullptr) const;

private:
    // The item of a tag; null when the set has none.
    const Item* find(quint16 tag) const;
    // The item's range when the set has the tag and a parser to read it with.
    const FileRange* readable(quint16 tag) const;

    Parser* m_parser = nullptr;
    QVector<Item> m_items;
};

// A tag as logs write it: "0x3c0a".
QString localTagText(quint16 tag);

} // namespace Mxf
