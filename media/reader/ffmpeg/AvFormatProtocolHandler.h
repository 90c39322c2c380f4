#pragma once

#include <QtCore/QUrl>

#include <memory>

class QIODevice;
struct AVIOContext;

namespace Media {

// Lends an opened device to libavformat as custom I/O, so that files FFmpeg reads come through the
// process-wide URL opener (and the proxy file cache under it) like every other container's.
class AvFormatProtocolHandler
{
public:
    static constexpr int bufferBytes = 0x40000;

    explicit AvFormatProtocolHandler(std::unique_ptr<QIODevice> device);
    virtual ~AvFormatProtocolHandler();
    AvFormatProtocolHandler(const AvFormatProtocolHandler&) = delete;
    AvFormatProtocolHandler& operator=(const AvFormatProtocolHandler&) = delete;

    // The bytes read, AVERROR_EOF at the end of the device and AVERROR(EIO) when the device fails,
    // so that libavformat tells a damaged read from the end of the file.
    int read(uint8_t* buffer, int size);
    // libavformat's seek: whence SEEK_SET, SEEK_CUR, SEEK_END or AVSEEK_SIZE; 0 on success,
    // AVERROR(EIO) for an unknown whence, a target outside the device or a failed seek.
    qint64 seek(qint64 offset, int whence);

private:
    std::unique_ptr<QIODevice> m_device;
};

// An I/O context over the URL opened through the current URL opener; null, with the opener's
// warning, when it cannot be opened. Release it with closeAvio and then avio_context_free.
AVIOContext* openAvio(const QUrl& url);
// Deletes the handler behind an I/O context that openAvio made, and its buffer.
void closeAvio(AVIOContext* context);

} // namespace Media
