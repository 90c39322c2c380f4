#include "core/httpserver/TextResponse.h"

#include <cstring>

namespace Http {

TextResponse::TextResponse(int status, const QString& text, const QByteArray& contentType)
    : Response(status, contentType.isEmpty() ? QByteArrayLiteral("text/plain") : contentType)
    , m_body(text.toUtf8())
{
    setContentLength(m_body.size());
}

TextResponse::~TextResponse() = default;

qint64 TextResponse::readBody(char* data, qint64 maxBytes)
{
    const qint64 count = qMin(maxBytes, qint64(m_body.size()) - m_sent);
    if (count > 0)
        std::memcpy(data, m_body.constData() + m_sent, size_t(count));
    m_sent += count;
    return count;
}

} // namespace Http
