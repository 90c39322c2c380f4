#pragma once

#include "core/mem/Block.h"

#include <QtCore/QByteArray>
#include <QtCore/QWeakPointer>

namespace Mem {

// Keeps a block alive while its bytes are read: the pointer stays valid for the access's lifetime,
// whoever else lets go of the block meanwhile.
class ReadAccess
{
public:
    ReadAccess() = default;

    bool isNull() const { return !m_block; }
    explicit operator bool() const { return !isNull(); }
    const uchar* constData() const { return m_data; }
    int length() const { return m_length; }

private:
    friend class SectionBase;
    ReadAccess(BlockPtr block, const uchar* data, int length)
        : m_block(std::move(block))
        , m_data(data)
        , m_length(length)
    {}

    BlockPtr m_block;
    const uchar* m_data = nullptr;
    int m_length = 0;
};

// The writing counterpart of ReadAccess.
class WriteAccess
{
public:
    WriteAccess() = default;

    bool isNull() const { return !m_block; }
    explicit operator bool() const { return !isNull(); }
    uchar* data() const { return m_data; }
    int length() const { return m_length; }

private:
    friend class Section;
    WriteAccess(BlockPtr block, uchar* data, int length)
        : m_block(std::move(block))
        , m_data(data)
        , m_length(length)
    {}

    BlockPtr m_block;
    uchar* m_data = nullptr;
    int m_length = 0;
};

// A start and a length over a block that it holds weakly: a section never keeps its block alive,
// and reading one whose block is gone fails with a warning instead of touching freed memory.
// Copies share the bytes.
class SectionBase
{
public:
    SectionBase() = default;
    // The whole block; a null block gives an empty, null section.
    explicit SectionBase(const BlockPtr& block);

    int length() const { return m_length; }
    // True when there is no live block behind the section.
    bool isNull() const { return m_block.isNull(); }

    // The bytes, with the block held for as long as the access lives. Null, with a warning, when the
    // block is gone.
    ReadAccess read() const;
    // The first byte, null with a warning when the block is gone. The pointer stays valid only while
    // some owner keeps the block; readers that do not own it use read().
    const uchar* constData() const { return read().constData(); }

protected:
    SectionBase(const QWeakPointer<Block>& block, int start, int length, bool bound);
    // The section start..start+length clamped to this one, with a warning for each end moved.
    SectionBase clamped(qint64 start, qint64 length) const;

    QWeakPointer<Block> m_block;
    int m_start = 0;
    int m_length = 0;
    // Made over a block, as opposed to a default or null-block section, which reads nothing silently.
    bool m_bound = false;
};

class Section : public SectionBase
{
public:
    Section() = default;
    explicit Section(const BlockPtr& block)
        : SectionBase(block)
    {}

    // Writable bytes with the block held for the access's lifetime; null, with a warning, when the
    // block is gone.
    WriteAccess write();
    // The first byte, null with a warning when the block is gone; see constData() about its lifetime.
    uchar* data() { return write().data(); }

    // Sections of this one, sharing its block; start and end are clamped to this section.
    Section subSection(int start, int length) const;
    Section mid(int start) const { return subSection(start, length() - start); }
    Section left(int n) const { return subSection(0, n); }

    // Sets every byte to 0; nothing when the block is gone.
    void zero();
    // Copies the bytes of `other` when both lengths are equal; otherwise copies nothing.
    bool setFrom(const SectionBase& other);
    // The bytes without a copy: valid while the block lives. Empty when the block is gone.
    QByteArray toByteArray() const;

private:
    explicit Section(const SectionBase& base)
        : SectionBase(base)
    {}
};

} // namespace Mem
