#pragma once

#include "media/reader/mxf/LocalSet.h"

#include <QtCore/QDebug>

namespace Mxf {

// A timecode component: the timecode of a sequence's first edit unit as a frame count.
class TimecodeComponent
{
public:
    explicit TimecodeComponent(LocalSet set);

    QUuid instanceUid() const { return m_instanceUid; }
    Key dataDefinition() const { return m_dataDefinition; }
    qint64 duration() const { return m_duration; }
    quint16 roundedTimecodeBase() const { return m_roundedTimecodeBase; }
    qint64 startTimecode() const { return m_startTimecode; }
    bool dropFrame() const { return m_dropFrame; }

private:
    QUuid m_instanceUid;
    Key m_dataDefinition;
    qint64 m_duration = 0;
    quint16 m_roundedTimecodeBase = 0;
    qint64 m_startTimecode = 0;
    bool m_dropFrame = false;
};

QDebug operator<<(QDebug debug, const TimecodeComponent& component);

} // namespace Mxf
