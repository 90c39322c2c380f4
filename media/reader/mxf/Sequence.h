#pragma once

#include "media/reader/mxf/LocalSet.h"
#include "media/reader/mxf/SourceClip.h"
#include "media/reader/mxf/TimecodeComponent.h"

#include <QtCore/QDebug>

#include <memory>
#include <vector>

namespace Mxf {

// A sequence of a track: its source clips and at most one timecode component, owned.
class Sequence
{
public:
    explicit Sequence(LocalSet set);
    virtual ~Sequence();

    QUuid instanceUid() const { return m_instanceUid; }
    Key dataDefinition() const { return m_dataDefinition; }
    qint64 duration() const { return m_duration; }
    QList<QUuid> componentRefs() const { return m_componentRefs; }
    QList<SourceClip*> components() const;

    void addComponent(std::unique_ptr<SourceClip> clip);
    SourceClip* firstComponent() const { return m_components.empty() ? nullptr : m_components.front().get(); }
    TimecodeComponent* timecodeComponent() const { return m_timecodeComponent.get(); }
    // A second component replaces the first, with a warning.
    void setTimecodeComponent(std::unique_ptr<TimecodeComponent> component);

private:
    QUuid m_instanceUid;
    Key m_dataDefinition;
    qint64 m_duration = 0;
    std::vector<std::unique_ptr<SourceClip>> m_components;
    std::unique_ptr<TimecodeComponent> m_timecodeComponent;
    QList<QUuid> m_componentRefs;
};

QDebug operator<<(QDebug debug, const Sequence& sequence);

} // namespace Mxf
