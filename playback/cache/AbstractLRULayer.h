#pragma once

#include "playback/cache/Layer.h"

#include <map>
#include <vector>

namespace Cache {

// A layer that keeps up to a capacity of blocks and drops the one used longest ago. Every held block
// has one use stamp; stamps are unique and grow, so the smallest stamp is the least recently used.
// Everything here runs under the layer's mutex.
class AbstractLRULayer : public Layer
{
public:
    AbstractLRULayer(qint32 blockSize, qint32 capacityBlocks);
    ~AbstractLRULayer() override;

    qint64 fileSize(const QUuid& id) override;
    QByteArray readBlock(const BlockKey& key) override;
    void storeBlock(const BlockKey& key, const QByteArray& data) override;

    virtual int blockCount() = 0;
    // The stored bytes, or an empty array.
    virtual QByteArray loadBlock(const BlockKey& key) = 0;
    // Stores the bytes of a new block that received this stamp.
    virtual void saveBlock(qint64 stamp, const BlockKey& key, const QByteArray& data) = 0;
    // Forgets one block; subclasses call this first, then free their storage.
    virtual void dropBlock(const BlockKey& key);

    qint32 capacity() const;
    // Whether the layer holds the block, without counting a use.
    bool holds(const BlockKey& key);

protected:
    // The held blocks of one file; under the layer's mutex.
    std::vector<BlockKey> heldKeys(const QUuid& id) const;
    // Takes a block found at start-up under the stamp it had; false when the stamp or the key is taken.
    bool adoptBlock(qint64 stamp, const BlockKey& key);

private:
    void makeRoom();

    const qint32 m_capacity;
    qint64 m_nextStamp = 0;
    std::map<BlockKey, qint64> m_stampOfKey;
    std::map<qint64, BlockKey> m_keyOfStamp;
};

} // namespace Cache
