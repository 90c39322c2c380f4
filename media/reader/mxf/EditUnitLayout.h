#pragma once

#include "media/reader/mxf/Key.h"
#include "media/reader/mxf/ParserValues.h"

#include <QtCore/QList>

namespace Mxf {

class File;

// Where each element (component) of an edit unit lies relative to the edit unit's entry.
class EditUnitLayout
{
public:
    EditUnitLayout() = default;
    virtual ~EditUnitLayout();
    EditUnitLayout(const EditUnitLayout&) = delete;
    EditUnitLayout& operator=(const EditUnitLayout&) = delete;

    virtual int componentCount() const = 0;
    virtual int slice(int component) const = 0;
    virtual qint64 elementDelta(int component) const = 0;
};

// One element per edit unit.
class SingleComponentEditUnitLayout : public EditUnitLayout
{
public:
    int componentCount() const override { return 1; }
    int slice(int) const override { return 0; }
    qint64 elementDelta(int) const override { return 0; }
};

// The elements the delta entries of the first segment describe.
class IndexedEditUnitLayout : public EditUnitLayout
{
public:
    explicit IndexedEditUnitLayout(QList<DeltaEntry> entries);
    int componentCount() const override { return m_entries.size(); }
    int slice(int component) const override;
    qint64 elementDelta(int component) const override;

private:
    QList<DeltaEntry> m_entries;
};

// The elements found by reading the KLVs of one edit unit in [start, end).
class ParsedEditUnitLayout : public EditUnitLayout
{
public:
    ParsedEditUnitLayout(File* file, qint64 start, qint64 end);
    int componentCount() const override { return m_offsets.size(); }
    int slice(int) const override { return 0; }
    qint64 elementDelta(int component) const override { return m_offsets.value(component); }

private:
    QList<qint64> m_offsets;
};

// The elements of a variable-size edit unit told apart by their keys, as the first edit unit gives
// them: their places differ from one edit unit to the next, so each is found by its key.
class KeyedEditUnitLayout : public EditUnitLayout
{
public:
    explicit KeyedEditUnitLayout(QList<Key> keys);
    int componentCount() const override { return m_keys.size(); }
    int slice(int) const override { return 0; }
    qint64 elementDelta(int) const override { return 0; }
    const QList<Key>& keys() const { return m_keys; }

private:
    QList<Key> m_keys;
};

} // namespace Mxf
