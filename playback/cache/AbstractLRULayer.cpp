/*
 * Keeps two maps that mirror each other, key to stamp and stamp to key, so a block is found by key
 * and the oldest by taking the first stamp. A read hit or a store gives the block the next stamp.
 * Stores and adoptions first make room through the virtual dropBlock, which lets the subclass free
 * its storage as well.
 */
#include "playback/cache/AbstractLRULayer.h"

#include <QtCore/QMutexLocker>

#include <limits>

namespace Cache {

AbstractLRULayer::AbstractLRULayer(qint32 blockSize, qint32 capacityBlocks)
    : Layer(blockSize)
    , m_capacity(capacityBlocks)
{}

AbstractLRULayer::~AbstractLRULayer() = default;

qint64 AbstractLRULayer::fileSize(const QUuid&)
{
    return -1;
}

qint32 AbstractLRULayer::capacity() const
{
    return m_capacity;
}

bool AbstractLRULayer::holds(const BlockKey& key)
{
    QMutexLocker locker(&m_mutex);
    return m_stampOfKey.count(key) != 0;
}

QByteArray AbstractLRULayer::readBlock(const BlockKey& key)
{
    const QByteArray data = loadBlock(key);
    if (data.isEmpty())
        return data;
    // A hit: the block becomes the most recently used.
    const auto held = m_stampOfKey.find(key);
    // The key is looked up after loadBlock because that call may itself drop the block, as
    // FileLayer does on a wrong length.
    if (held != m_stampOfKey.end()) {
        m_keyOfStamp.erase(held->second);
        held->second = m_nextStamp;
        m_keyOfStamp[m_nextStamp] = key;
        ++m_nextStamp;
    }
    return data;
}

void AbstractLRULayer::makeRoom()
{
    // Leaves space for one block more: with capacity 4 and 4 held, one goes. The loop ends only
    // because each dropBlock removes its stamp, so an override has to call the base.
    while (!m_keyOfStamp.empty() && qint64(m_keyOfStamp.size()) >= m_capacity) {
        // A copy: dropBlock erases the map entry that holds the key, and subclasses read it after that.
        const BlockKey oldest = m_keyOfStamp.begin()->second;
        dropBlock(oldest);
    }
}

void AbstractLRULayer::storeBlock(const BlockKey& key, const QByteArray& data)
{
    // A held key gives up its old stamp before room is made, so rewriting a block in a full layer
    // evicts no other.
    const auto held = m_stampOfKey.find(key);
    if (held != m_stampOfKey.end()) {
        m_keyOfStamp.erase(held->second);
        m_stampOfKey.erase(held);
    }
    makeRoom();
    const qint64 stamp = m_nextStamp++;
    m_stampOfKey[key] = stamp;
    m_keyOfStamp[stamp] = key;
    saveBlock(stamp, key, data);
}

std::vector<BlockKey> AbstractLRULayer::heldKeys(const QUuid& id) const
{
    std::vector<BlockKey> keys;
    // Keys sort by id, then index, so the blocks of one file form one unbroken run that starts at
    // the smallest index.
    for (auto it = m_stampOfKey.lower_bound({id, std::numeric_limits<qint32>::min()});
         it != m_stampOfKey.end() && it->first.id == id; ++it)
        keys.push_back(it->first);
    return keys;
}

bool AbstractLRULayer::adoptBlock(qint64 stamp, const BlockKey& key)
{
    makeRoom();
    if (m_keyOfStamp.count(stamp) != 0 || m_stampOfKey.count(key) != 0)
        return false;
    m_stampOfKey[key] = stamp;
    m_keyOfStamp[stamp] = key;
    // Later stamps must sort after adopted ones: adopting stamp 7 while the next is 3 moves the
    // next to 8.
    if (m_nextStamp < stamp + 1)
        m_nextStamp = stamp + 1;
    return true;
}

void AbstractLRULayer::dropBlock(const BlockKey& key)
{
    const auto held = m_stampOfKey.find(key);
    if (held == m_stampOfKey.end())
        return;
    m_keyOfStamp.erase(held->second);
    m_stampOfKey.erase(held);
}

} // namespace Cache
