#pragma once

#include "playback/cache/FileValidators.h"
#include "playback/cache/Layer.h"

#include <QtCore/QUrl>

#include <map>
#include <memory>

class HttpWrapper;

namespace Cache {

// The bottom layer of a cache: fetches single blocks of remote files with HTTP range requests, over
// one kept-alive connection thread per server. It stores nothing.
class HttpLayer : public Layer
{
public:
    using Validators = FileValidators;

    // A time-out above 0 bounds every size and block request.
    HttpLayer(qint32 blockSize, int timeoutMs);
    ~HttpLayer() override;

    // Registers one more opening of the file at the URL; its size is learnt again.
    void addFileLocation(const QUuid& id, const QUrl& url);
    // One opening less; at none the file is forgotten but for what the server last said about it.
    void removeFileLocation(const QUuid& id);

    qint64 fileSize(const QUuid& id) override;
    QByteArray readBlock(const BlockKey& key) override;
    void storeBlock(const BlockKey& key, const QByteArray& data) override;

    // Whether the server's size (or Last-Modified, when it sends one) differs from what it said last
    // time; a failed request counts as a change. False when nothing was heard of the file before.
    bool hasFileChanged(const QUuid& id);
    // Asks the server afresh (the file must be registered) and records the answer; size -1 on failure.
    Validators refreshValidators(const QUuid& id);
    // What the server last said, kept after the file is released.
    Validators lastValidators(const QUuid& id) const;
    // Whether the last request for the file got no answer within the time-out (it was aborted), rather
    // than an answer or a refusal; kept after the file is released.
    bool lastRequestUnanswered(const QUuid& id) const;
    int timeoutMs() const;

private:
    class HttpLayerPrivate;
    std::unique_ptr<HttpLayerPrivate> d;
};

} // namespace Cache
