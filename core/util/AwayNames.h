#pragma once

#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QString>

namespace Core {

// The names (servers, services) found not answering, shared by every thread that asks them, so that a
// going and a coming back are each said once however many requests meet them.
class AwayNames
{
public:
    // Marks the name away or answering; true when that changed what it was.
    bool mark(const QString& name, bool away);
    bool isAway(const QString& name) const;

private:
    mutable QMutex m_lock;
    QSet<QString> m_away;
};

} // namespace Core
