/*
 * Copies a timecode component's properties out of its local set at construction and prints them
 * for debugging.
 */
#include "media/reader/mxf/TimecodeComponent.h"

namespace Mxf {

// The start is a frame count: at a base of 25 without drop frame, 90000 means 01:00:00:00. A
// missing base becomes 0, so check it before dividing by it.
TimecodeComponent::TimecodeComponent(LocalSet set)
    : m_instanceUid(set.uuidValue(0x3c0a))
    , m_dataDefinition(set.keyValue(0x0201))
    , m_duration(set.int64Value(0x0202).value_or(0))
    , m_roundedTimecodeBase(set.uint16Value(0x1502).value_or(0))
    , m_startTimecode(set.int64Value(0x1501).value_or(0))
    , m_dropFrame(set.boolValue(0x1503).value_or(false))
{}

QDebug operator<<(QDebug debug, const TimecodeComponent& component)
{
    return debug << "timecode component:"
                 << "instance uid" << component.instanceUid() << "data def" << component.dataDefinition() << "duration"
                 << component.duration() << "rounded base" << component.roundedTimecodeBase() << "start"
                 << component.startTimecode() << "drop frame" << component.dropFrame();
}

} // namespace Mxf
