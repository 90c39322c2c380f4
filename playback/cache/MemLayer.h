#pragma once

#include "playback/cache/AbstractLRULayer.h"

#include <map>

namespace Cache {

// Keeps blocks in memory; blocks are implicitly shared, so storing and handing them up copies nothing.
class MemLayer : public AbstractLRULayer
{
public:
    MemLayer(qint32 blockSize, qint32 capacityBlocks);
    ~MemLayer() override;

    void removeFile(const QUuid& id) override;
    int blockCount() override;
    QByteArray loadBlock(const BlockKey& key) override;
    void saveBlock(qint64 stamp, const BlockKey& key, const QByteArray& data) override;
    void dropBlock(const BlockKey& key) override;

private:
    std::map<BlockKey, QByteArray> m_blocks;
};

} // namespace Cache
