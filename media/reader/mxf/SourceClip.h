#pragma once

#include "media/reader/mxf/LocalSet.h"

#include <QtCore/QDebug>

namespace Mxf {

// A source clip of a sequence: where in its source the clip starts and how long it runs.
class SourceClip
{
public:
    explicit SourceClip(LocalSet set);
    virtual ~SourceClip();

    QUuid instanceUid() const { return m_instanceUid; }
    Key dataDefinition() const { return m_dataDefinition; }
    qint64 startPosition() const { return m_startPosition; }
    qint64 duration() const { return m_duration; }
    QByteArray sourcePackageId() const { return m_sourcePackageId; }
    quint32 sourceTrackId() const { return m_sourceTrackId; }

private:
    QUuid m_instanceUid;
    Key m_dataDefinition;
    qint64 m_startPosition = 0;
    qint64 m_duration = 0;
    QByteArray m_sourcePackageId;
    quint32 m_sourceTrackId = 0;
};

QDebug operator<<(QDebug debug, const SourceClip& clip);

} // namespace Mxf
