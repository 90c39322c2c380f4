/*
 * Builds a reply from an open device and feeds its body out in pieces, either copied by readBody()
 * or passed to the socket by sendBody(). applyRange() picks the part to send, begin() sets
 * m_position to its start, and both body methods advance that one position, so a caller can change
 * from one to the other midway. When the device cannot be served, replaceWithText() turns the
 * reply into a short text held in memory, and the device is not touched again.
 */
#include "core/httpserver/FileResponse.h"

#include "core/http/HttpLogging.h"

#include <QtCore/QFileDevice>

#include <cerrno>
#include <cstring>
#include <sys/sendfile.h>
#include <unistd.h>

namespace Http {

namespace {

// Zero means no system error and gives an empty text instead of a misleading "Success" in the log.
QString systemErrorText(int error)
{
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

} // namespace

FileResponse::FileResponse(QIODevice* device, const QByteArray& contentType)
    : Response(200, contentType)
    , m_device(device)
{
    if (!m_device || !m_device->isOpen()) {
        replaceWithText(404, QByteArrayLiteral("file not found"));
        return;
    }
    // Taken once: the range checks and the Content-Length rest on this size, even if the file
    // changes while it is being sent.
    m_size = m_device->size();
    setContentLength(m_size);
    setHeader("Accept-Ranges", "bytes");
}

FileResponse::~FileResponse() = default;

void FileResponse::replaceWithText(int status, const QByteArray& text)
{
    m_textOnly = true;
    m_text = text;
    // The text is read from its own first byte, so a range start set earlier must not remain.
    m_start = 0;
    m_position = 0;
    setStatus(status);
    setContentType("text/plain");
    setContentLength(text.size());
    removeHeader("Content-Range");
    removeHeader("Accept-Ranges");
}

void FileResponse::applyRange(qint64 first, qint64 last)
{
    if (m_textOnly)
        return;
    // A first byte equal to the size is already past the end, so an empty device can satisfy no
    // range.
    if (first < 0 || last < first || first >= m_size) {
        replaceWithText(416, QByteArrayLiteral("requested range not satisfiable"));
        // Set after the replacement, which removes any Content-Range.
        setHeader("Content-Range", "bytes */" + QByteArray::number(m_size));
        return;
    }
    // With 1000 bytes, a request for 900 to 1999 is cut to 900 to 999: 100 bytes, sent as "bytes
    // 900-999/1000".
    last = qMin(last, m_size - 1);
    if (first == 0 && last == m_size - 1)
        return;
    setStatus(206);
    m_start = first;
    setContentLength(last - first + 1);
    setHeader("Content-Range",
              "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + QByteArray::number(m_size));
}

int FileResponse::fileHandle() const
{
    // The cast gives null for a device that is not a file, and a sequential file has no positions
    // to read at; both take the seek and read path.
    auto file = qobject_cast<QFileDevice*>(m_device);
    return file && !file->isSequential() ? file->handle() : -1;
}

void FileResponse::begin()
{
    if (m_textOnly)
        return;
    m_position = m_start;
    if (fileHandle() >= 0)
        return; // read at explicit positions
    // A failed seek can still become a clean 500 here, because the head has not been written yet.
    if (m_device->pos() != m_start && !m_device->seek(m_start)) {
        qCWarning(Core::lcHttpServer) << "Http::FileResponse::begin: failed to seek to start of range" << m_start;
        replaceWithText(500, QByteArrayLiteral("failed to seek to start of range"));
    }
}

qint64 FileResponse::readBody(char* data, qint64 maxBytes)
{
    // Starting at 900 with a length of 100 and now at 960, 40 bytes are left.
    const qint64 left = contentLength() - (m_position - m_start);
    const qint64 wanted = qMin(maxBytes, left);
    if (wanted <= 0)
        return 0;
    if (m_textOnly) {
        std::memcpy(data, m_text.constData() + m_position, size_t(wanted));
        m_position += wanted;
        return wanted;
    }
    const int handle = fileHandle();
    if (handle >= 0) {
        // Positioned reads leave the device's own position alone, for other replies of the same file.
        const ssize_t count = ::pread(handle, data, size_t(wanted), off_t(m_position));
        // Taken before logging, which may set errno itself.
        const int error = count < 0 ? errno : 0;
        // Bytes are still owed at this point, so a read of 0 means that the file became shorter.
        // That is an error and not the end of the body, since the Content-Length is already
        // promised.
        if (count <= 0) {
            qCWarning(Core::lcHttpServer) << "Http::FileResponse::readBody: file ended at" << m_position << "of"
                                          << m_size << systemErrorText(error);
            return -1;
        }
        m_position += count;
        return count;
    }
    // Another user of the device may have moved it since the last piece.
    if (m_device->pos() != m_position && !m_device->seek(m_position)) {
        qCWarning(Core::lcHttpServer) << "Http::FileResponse::readBody: failed to seek to" << m_position;
        return -1;
    }
    const qint64 count = m_device->read(data, wanted);
    if (count <= 0) {
        qCWarning(Core::lcHttpServer) << "Http::FileResponse::readBody: device ended at" << m_position << "of" << m_size
                                      << m_device->errorString();
        return -1;
    }
    m_position += count;
    return count;
}

qint64 FileResponse::sendBody(int socketDescriptor, qint64 maxBytes)
{
    if (m_textOnly || m_sendUnsupported)
        return SendUnsupported;
    const int handle = fileHandle();
    if (handle < 0) {
        m_sendUnsupported = true;
        return SendUnsupported;
    }
    const qint64 wanted = qMin(maxBytes, contentLength() - (m_position - m_start));
    if (wanted <= 0)
        return SendBlocked;
    // sendfile() advances this copy and leaves the descriptor's own position alone; m_position
    // moves by the count actually sent, which may be less than wanted.
    off_t offset = off_t(m_position);
    const ssize_t sent = ::sendfile(socketDescriptor, handle, &offset, size_t(wanted));
    if (sent > 0) {
        m_position += sent;
        return sent;
    }
    const int error = sent < 0 ? errno : 0;
    if (error == EAGAIN || error == EINTR)
        return SendBlocked;
    // Nothing was sent and m_position is unchanged, so readBody() goes on from the same byte. The
    // flag spares later calls another failing attempt.
    if (error == EINVAL || error == ENOSYS) {
        m_sendUnsupported = true; // this file or socket cannot: the copying path serves it
        return SendUnsupported;
    }
    if (error != 0)
        qCWarning(Core::lcHttpServer) << "Http::FileResponse::sendBody: sending failed at" << m_position << "of"
                                      << m_size << "on socket" << socketDescriptor << ":" << systemErrorText(error);
    else
        qCWarning(Core::lcHttpServer) << "Http::FileResponse::sendBody: file ended at" << m_position << "of" << m_size;
    return SendFailed;
}

} // namespace Http
