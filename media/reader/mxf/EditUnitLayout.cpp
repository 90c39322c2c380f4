/*
 * Fills the layouts from delta entries, from a file's KLVs or from keys; the indexed layout
 * answers 0 for a component without an entry.
 */
#include "media/reader/mxf/EditUnitLayout.h"

#include "media/reader/mxf/File.h"

namespace Mxf {

EditUnitLayout::~EditUnitLayout() = default;

IndexedEditUnitLayout::IndexedEditUnitLayout(QList<DeltaEntry> entries)
    : m_entries(std::move(entries))
{}

int IndexedEditUnitLayout::slice(int component) const
{
    return component >= 0 && component < m_entries.size() ? m_entries.at(component).slice : 0;
}

qint64 IndexedEditUnitLayout::elementDelta(int component) const
{
    return component >= 0 && component < m_entries.size() ? m_entries.at(component).elementDelta : 0;
}

ParsedEditUnitLayout::ParsedEditUnitLayout(File* file, qint64 start, qint64 end)
{
    // An element counts when its key starts before the end: with start 1000, keys at 1000 and 1500
    // give offsets 0 and 500.
    for (Klv klv = file->klvAt(start); !klv.isNull() && klv.keyOffset() < end; klv = file->nextKlv())
        m_offsets.append(klv.keyOffset() - start);
}

KeyedEditUnitLayout::KeyedEditUnitLayout(QList<Key> keys)
    : m_keys(std::move(keys))
{}

} // namespace Mxf
