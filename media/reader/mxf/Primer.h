#pragma once

#include "media/reader/mxf/Key.h"

#include <QtCore/QMap>

namespace Mxf {

class Klv;

// The primer pack of a partition: which local tag stands for which label there. Copies share
// the map.
class Primer
{
public:
    Primer() = default;
    virtual ~Primer();
    Primer(const Primer&) = default;
    Primer& operator=(const Primer&) = default;

    // The primer of a primer pack KLV; the empty primer when the pack is malformed.
    static Primer fromData(const Klv& klv);
    // The tag mapped to the label, or 0.
    quint16 localTag(const Key& key) const { return m_tags.value(key, 0); }
    int size() const { return m_tags.size(); }

private:
    QMap<Key, quint16> m_tags;
};

} // namespace Mxf
