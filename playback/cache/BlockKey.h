#pragma once

#include <QtCore/QUuid>
#include <QtCore/QtGlobal>

#include <tuple>

namespace Cache {

// One block of one remote file: block i covers bytes i × blockSize to (i + 1) × blockSize − 1.
struct BlockKey
{
    QUuid id;
    qint32 index = 0;

    // Offsets are 64-bit: a 2 GiB file already has index × blockSize past 32 bits.
    qint64 offset(qint32 blockSize) const { return qint64(index) * blockSize; }

    bool operator<(const BlockKey& other) const { return std::tie(id, index) < std::tie(other.id, other.index); }
    bool operator==(const BlockKey& other) const { return id == other.id && index == other.index; }
};

} // namespace Cache
