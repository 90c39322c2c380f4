#pragma once

#include "core/httpserver/Response.h"

#include <QtCore/QString>

namespace Http {

// A reply of a status and a text sent as UTF-8.
class TextResponse : public Response
{
public:
    // An empty content type is sent as "text/plain".
    TextResponse(int status, const QString& text, const QByteArray& contentType = QByteArray());
    ~TextResponse() override;

    qint64 readBody(char* data, qint64 maxBytes) override;

private:
    QByteArray m_body;
    qint64 m_sent = 0;
};

} // namespace Http
