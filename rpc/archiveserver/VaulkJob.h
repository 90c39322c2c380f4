#pragma once

#include "records/archive/VaulkTypes.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>

namespace Vaulk {

// A restore job as the restore page builds it: what the archive proxy sends to and learns from the
// archive server. Shared between the page and its running job.
class VaulkJob
{
public:
    // -1 until the archive server created the job.
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QList<RestoreItem> restoreItems() const { return m_restoreItems; }
    void setRestoreItems(const QList<RestoreItem>& items) { m_restoreItems = items; }
    QString restoreTarget() const { return m_restoreTarget; }
    void setRestoreTarget(const QString& target) { m_restoreTarget = target; }
    QString restoreLocation() const { return m_restoreLocation; }
    void setRestoreLocation(const QString& location) { m_restoreLocation = location; }
    QDateTime startTime() const { return m_startTime; }
    void setStartTime(const QDateTime& time) { m_startTime = time; }
    bool linkToSource() const { return m_linkToSource; }
    void setLinkToSource(bool link) { m_linkToSource = link; }

private:
    int m_id = -1;
    QString m_name;
    QList<RestoreItem> m_restoreItems;
    QString m_restoreTarget;
    QString m_restoreLocation;
    QDateTime m_startTime;
    bool m_linkToSource = false;
};

using VaulkJobPtr = QSharedPointer<VaulkJob>;

} // namespace Vaulk
