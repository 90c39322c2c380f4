#pragma once

#include "media/reader/mxf/Key.h"

#include <QtCore/QByteArray>

namespace Mxf {

class Klv;

// The primer pack of a partition: which local tag stands for which label there. Kept as the pack's
// entries, one array, looked through when asked: a pack maps about a hundred labels and a reader
// asks for a few. Copies share the entries.
class Primer
{
public:
    Primer() = default;
    virtual ~Primer();
    Primer(const Primer&) = default;
    Primer& operator=(const Primer&) = default;

    // The primer of a primer pack KLV; the empty primer when the pack is malformed.
    static Primer fromData(const Klv& klv);
    // The tag mapped to the label (by the last entry that names it), or 0.
    quint16 localTag(const Key& key) const;
    // The entries of the pack.
    int size() const { return m_entries.size() / entrySize; }

private:
    static constexpr int entrySize = 18;
    // Each entry a 2-byte tag and a 16-byte label.
    QByteArray m_entries;
};

} // namespace Mxf
