/*
 * Plugs a Qt device into libavformat as a read-only, seekable byte source. openAvio opens the URL,
 * gives the device to a heap-allocated handler and stores that handler as the context's opaque
 * pointer; libavformat then calls the two free functions, which cast the pointer back and forward
 * to read and seek. closeAvio breaks that link, so the context must not be read or sought after
 * it.
 */
#include "media/reader/ffmpeg/AvFormatProtocolHandler.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/io/UrlOpener.h"

#include <QtCore/QIODevice>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cstdio>

namespace Media {

namespace {

int readAvFormatHandler(void* opaque, uint8_t* buffer, int size)
{
    return static_cast<AvFormatProtocolHandler*>(opaque)->read(buffer, size);
}

int64_t seekAvFormatHandler(void* opaque, int64_t offset, int whence)
{
    return static_cast<AvFormatProtocolHandler*>(opaque)->seek(offset, whence);
}

} // namespace

AvFormatProtocolHandler::AvFormatProtocolHandler(std::unique_ptr<QIODevice> device)
    : m_device(std::move(device))
{}

AvFormatProtocolHandler::~AvFormatProtocolHandler() = default;

int AvFormatProtocolHandler::read(uint8_t* buffer, int size)
{
    const qint64 n = m_device->read(reinterpret_cast<char*>(buffer), size);
    if (n > 0)
        return int(n);
    // QIODevice reports a failure as -1, so 0 is taken as the end.
    if (n == 0)
        return AVERROR_EOF;
    qCWarning(lcReader) << "AvFormatProtocolHandler::read: read error at" << m_device->pos() << m_device->errorString();
    return AVERROR(EIO);
}

qint64 AvFormatProtocolHandler::seek(qint64 offset, int whence)
{
    const qint64 size = m_device->size();
    // A size query, not a move: offset is ignored and the device stays where it is.
    if (whence & AVSEEK_SIZE)
        return size;
    qint64 target = 0;
    // AVSEEK_FORCE may be or'ed into whence and would match no case if left in.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = offset + m_device->pos();
        break;
    case SEEK_END:
        target = offset + size;
        break;
    default:
        qCWarning(lcReader) << "AvFormatProtocolHandler::seek unexpected whence" << whence;
        return AVERROR(EIO);
    }
    // The end itself is a valid target: in 1000 bytes, SEEK_END with -100 gives 900 and with 0
    // gives 1000, while 1001 is refused.
    if (target < 0 || target > size) {
        qCWarning(lcReader) << "AvFormatProtocolHandler::seek out of range" << target;
        return AVERROR(EIO);
    }
    return m_device->seek(target) ? 0 : AVERROR(EIO);
}

AVIOContext* openAvio(const QUrl& url)
{
    std::unique_ptr<QIODevice> device(openUrl(url));
    if (!device)
        return nullptr;
    // libavformat may free or replace this buffer with its own allocator, so it must come from
    // av_malloc.
    auto* buffer = static_cast<unsigned char*>(av_malloc(AvFormatProtocolHandler::bufferBytes));
    if (!buffer)
        return nullptr;
    auto* handler = new AvFormatProtocolHandler(std::move(device));
    AVIOContext* context = avio_alloc_context(buffer, AvFormatProtocolHandler::bufferBytes, 0, handler,
                                              readAvFormatHandler, nullptr, seekAvFormatHandler);
    // Without a context nothing else owns the buffer or the handler; deleting the handler also
    // closes its device.
    if (!context) {
        av_free(buffer);
        delete handler;
    }
    return context;
}

void closeAvio(AVIOContext* context)
{
    if (!context)
        return;
    delete static_cast<AvFormatProtocolHandler*>(context->opaque);
    context->opaque = nullptr;
    // libavformat may have replaced the buffer it was given; it is the context's to free.
    av_freep(&context->buffer);
}

} // namespace Media
