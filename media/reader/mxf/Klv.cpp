#include "media/reader/mxf/Klv.h"

#include "media/reader/mxf/Parser.h"

namespace Mxf {

QByteArray Klv::bytes() const
{
    return m_parser ? m_parser->readBytes(m_value) : QByteArray();
}

LocalSet Klv::localSet() const
{
    return m_parser ? m_parser->parseLocalSet(m_value) : LocalSet();
}

PartitionPack Klv::partitionPack() const
{
    if (!m_parser)
        return PartitionPack();
    return m_parser->parsePartitionPack(m_value, qint32(qMin<qint64>(m_value.end() - m_keyOffset, INT_MAX)));
}

RandomIndexEntries Klv::randomIndexPack() const
{
    return m_parser ? m_parser->parseRandomIndexPack(m_value) : RandomIndexEntries();
}

} // namespace Mxf
