#pragma once

#include <QtCore/QAtomicInt>
#include <QtCore/QHash>
#include <QtCore/QString>

namespace Core::CounterRegistry {
// Adds delta to the live count kept under a label; the counts help find leaks in long runs.
void add(const char* label, int delta);
// Every label with its live count.
QHash<QString, int> counts();
} // namespace Core::CounterRegistry

// Base of classes whose live instances are counted, one count per class:
//   class Connection : Counter<Connection> { Connection() : Counter("databaseconnection") {} };
template <typename T> class Counter
{
public:
    explicit Counter(const char* label)
        : m_label(label)
    {
        s_count.ref();
        Core::CounterRegistry::add(m_label, 1);
    }
    Counter(const Counter& other)
        : m_label(other.m_label)
    {
        s_count.ref();
        Core::CounterRegistry::add(m_label, 1);
    }
    Counter& operator=(const Counter&) { return *this; }
    ~Counter()
    {
        s_count.deref();
        Core::CounterRegistry::add(m_label, -1);
    }

    static int liveCount() { return s_count.loadRelaxed(); }

private:
    const char* m_label;
    static QAtomicInt s_count;
};

template <typename T> QAtomicInt Counter<T>::s_count;
