#pragma once

#include "playback/cache/Cache.h"
#include "playback/cache/Layer.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <memory>
#include <utility>

namespace CacheTestSupport {

// The bottom of a test stack: a file held in memory, counting each block fetched from it, with blocks
// that can be made to fail and a delay per fetch that lets concurrent readers meet.
class SourceLayer : public Cache::Layer
{
public:
    SourceLayer(qint32 blockSize, const QUuid& id, const QByteArray& bytes, int delayMs = 0)
        : Cache::Layer(blockSize)
        , m_id(id)
        , m_bytes(bytes)
        , m_delayMs(delayMs)
    {}

    qint64 fileSize(const QUuid& id) override;
    QByteArray readBlock(const Cache::BlockKey& key) override;
    void storeBlock(const Cache::BlockKey&, const QByteArray&) override {}

    int fetches() const;
    QMap<int, int> fetchesOf();
    void failBlock(int index);

private:
    QUuid m_id;
    QByteArray m_bytes;
    int m_delayMs;
    QAtomicInt m_fetches;
    QMutex m_countsLock;
    QMap<int, int> m_fetchesOf;
    int m_failing = -1;
};

// A cache of two layers: the source of one file under the layer being tested.
template <typename Top> struct SourceStack
{
    template <typename... TopArguments>
    SourceStack(qint32 blockSize, const QUuid& id, const QByteArray& bytes, int delayMs, TopArguments&&... arguments)
    {
        auto bottom = std::make_unique<SourceLayer>(blockSize, id, bytes, delayMs);
        source = bottom.get();
        cache.addLayer(std::move(bottom));
        auto upper = std::make_unique<Top>(std::forward<TopArguments>(arguments)...);
        top = upper.get();
        cache.addLayer(std::move(upper));
    }
    Cache::Cache cache;
    SourceLayer* source = nullptr;
    Top* top = nullptr;
};

// Bytes that differ from block to block and within one.
QByteArray patternBytes(int size);

// nginx serving a folder on a free port of 127.0.0.1, as an outside files server.
class NginxServer
{
public:
    explicit NginxServer(const QString& folder);
    ~NginxServer();
    // False, with the reason in errorText(), when nginx is missing or did not come up.
    bool start();
    QString errorText() const;
    QUrl url(const QString& path) const;

private:
    QString m_folder;
    QTemporaryDir m_work;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace CacheTestSupport
