#pragma once

#include "core/httpserver/Response.h"

#include <QtCore/QPointer>

class QIODevice;

namespace Http {

// A reply that streams an open device, whole (200) or a byte range of it (206). The device stays
// the caller's: it must outlive the reply and is never closed or deleted here. The reply keeps its
// own read position: a file is read at explicit positions (and sent with sendfile), so replies that
// share one open file never move it under each other; another device is sought before every read.
class FileResponse : public Response
{
public:
    FileResponse(QIODevice* device, const QByteArray& contentType);
    ~FileResponse() override;

    // A range that starts past the end or ends before it starts gives 416; the last byte is capped at
    // the end; a range that covers the whole device is a plain 200.
    void applyRange(qint64 first, qint64 last) override;
    void begin() override;
    qint64 readBody(char* data, qint64 maxBytes) override;
    // With sendfile(2) when the device is a file with a descriptor.
    qint64 sendBody(int socketDescriptor, qint64 maxBytes) override;

    QIODevice* device() const { return m_device; }
    // The part of the device the body is made of: [bodyStart, bodyStart + contentLength()).
    qint64 bodyStart() const { return m_start; }

private:
    // The descriptor of a file device that can be read at explicit positions, or -1.
    int fileHandle() const;
    void replaceWithText(int status, const QByteArray& text);

    QIODevice* m_device;
    qint64 m_size = 0;
    qint64 m_start = 0;
    qint64 m_position = 0;
    QByteArray m_text; // the body when the device cannot be served
    bool m_textOnly = false;
    bool m_sendUnsupported = false;
};

} // namespace Http
