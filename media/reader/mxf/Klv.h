#pragma once

#include "media/reader/io/FileRange.h"
#include "media/reader/mxf/Key.h"
#include "media/reader/mxf/LocalSet.h"
#include "media/reader/mxf/ParserValues.h"

#include <QtCore/QByteArray>

namespace Mxf {

class Parser;

// One KLV triplet as read: where its key lies, the key, and the range of its value. The null KLV
// has no parser.
class Klv
{
public:
    Klv() = default;
    Klv(Parser* parser, qint64 keyOffset, const Key& key, const FileRange& value)
        : m_parser(parser)
        , m_keyOffset(keyOffset)
        , m_key(key)
        , m_value(value)
    {}

    bool isNull() const { return !m_parser; }
    Parser* parser() const { return m_parser; }
    qint64 keyOffset() const { return m_keyOffset; }
    const Key& key() const { return m_key; }
    const FileRange& value() const { return m_value; }
    qint64 valueStart() const { return m_value.start(); }
    qint64 valueLength() const { return m_value.length(); }

    QByteArray bytes() const;
    LocalSet localSet() const;
    // The pack size counts from the key's first byte to the end of the value.
    PartitionPack partitionPack() const;
    RandomIndexEntries randomIndexPack() const;

private:
    Parser* m_parser = nullptr;
    qint64 m_keyOffset = -1;
    Key m_key;
    FileRange m_value;
};

} // namespace Mxf
