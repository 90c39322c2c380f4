/*
 * Reads a sequence's own properties from its local set and then holds the components handed to it.
 * The constructor stores only the references to components; the objects arrive later through
 * addComponent() and setTimecodeComponent(), which do not compare them with those references.
 */
#include "media/reader/mxf/Sequence.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/OwnedList.h"

namespace Mxf {

Sequence::Sequence(LocalSet set)
    : m_instanceUid(set.uuidValue(0x3c0a))
    , m_dataDefinition(set.keyValue(0x0201))
    , m_duration(set.int64Value(0x0202).value_or(0))
    , m_componentRefs(set.uuidArrayValue(0x1001))
{}

Sequence::~Sequence() = default;

// The pointers stay owned by the sequence and must not outlive it.
QList<SourceClip*> Sequence::components() const
{
    return pointersOf(m_components);
}

void Sequence::addComponent(std::unique_ptr<SourceClip> clip)
{
    m_components.push_back(std::move(clip));
}

void Sequence::setTimecodeComponent(std::unique_ptr<TimecodeComponent> component)
{
    if (m_timecodeComponent)
        qCWarning(Media::lcReader)
            << "Mxf::Sequence::setTimecodeComponent: more than one timecode component in sequence" << m_instanceUid
            << "; the last counts";
    // The assignment destroys any earlier component, so pointers obtained from timecodeComponent()
    // before it become invalid.
    m_timecodeComponent = std::move(component);
}

QDebug operator<<(QDebug debug, const Sequence& sequence)
{
    return debug << "sequence:"
                 << "instance uid" << sequence.instanceUid() << "data def" << sequence.dataDefinition() << "duration"
                 << sequence.duration();
}

} // namespace Mxf
