#include "core/mem/Section.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>

#include <cstring>

namespace Mem {

SectionBase::SectionBase(const BlockPtr& block)
    : m_block(block)
    , m_start(0)
    , m_length(block ? block->size() : 0)
    , m_bound(block)
{}

SectionBase::SectionBase(const QWeakPointer<Block>& block, int start, int length, bool bound)
    : m_block(block)
    , m_start(start)
    , m_length(length)
    , m_bound(bound)
{}

ReadAccess SectionBase::read() const
{
    BlockPtr block = m_block.toStrongRef();
    if (!block) {
        if (m_bound)
            qCWarning(Core::lcMem) << "Mem::SectionBase: attempt to read deleted memory";
        return {};
    }
    const uchar* data = block->data() + m_start;
    return ReadAccess(std::move(block), data, m_length);
}

SectionBase SectionBase::clamped(qint64 start, qint64 length) const
{
    qint64 end = start + length;
    if (start < 0 || start > m_length) {
        start = qBound<qint64>(0, start, m_length);
        qCWarning(Core::lcMem) << "Mem::SectionBase subsection start adjusted to" << start;
    }
    if (end < start || end > m_length) {
        end = qBound<qint64>(start, end, m_length);
        qCWarning(Core::lcMem) << "Mem::SectionBase subsection end adjusted to" << end;
    }
    return SectionBase(m_block, m_start + int(start), int(end - start), m_bound);
}

WriteAccess Section::write()
{
    BlockPtr block = m_block.toStrongRef();
    if (!block) {
        if (m_bound)
            qCWarning(Core::lcMem) << "Mem::Section: attempt to write deleted memory";
        return {};
    }
    uchar* data = block->data() + m_start;
    return WriteAccess(std::move(block), data, m_length);
}

Section Section::subSection(int start, int length) const
{
    return Section(clamped(start, length));
}

void Section::zero()
{
    const WriteAccess access = write();
    if (access && access.length() > 0)
        std::memset(access.data(), 0, size_t(access.length()));
}

bool Section::setFrom(const SectionBase& other)
{
    if (other.length() != length()) {
        qCWarning(Core::lcMem) << "Mem::Section::setFrom - sizes don't match" << length() << other.length();
        return false;
    }
    const ReadAccess source = other.read();
    if (!source)
        return false;
    const WriteAccess destination = write();
    if (!destination)
        return false;
    // Both sections may lie in one block and overlap.
    if (length() > 0)
        std::memmove(destination.data(), source.constData(), size_t(length()));
    return true;
}

QByteArray Section::toByteArray() const
{
    const ReadAccess access = read();
    if (!access)
        return {};
    return QByteArray::fromRawData(reinterpret_cast<const char*>(access.constData()), access.length());
}

} // namespace Mem
