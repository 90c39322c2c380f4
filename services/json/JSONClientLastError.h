#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace Util {

class JSONClient;

// The scope a service operation opens first: it empties the calling thread's last error (when bound
// to a client), and the operation's requests write their outcome through it. The record outlives the
// scope, for the caller to read.
class JSONClientLastError
{
public:
    explicit JSONClientLastError(JSONClient* client);
    virtual ~JSONClientLastError();
    JSONClientLastError(const JSONClientLastError&) = delete;
    JSONClientLastError& operator=(const JSONClientLastError&) = delete;

    JSONClient* client() const { return m_client; }

    // Each writes the whole record, and only when the scope is bound.
    void recordSuccess(int httpStatus);
    // The message with the error text, status and body; the details the body's text without its
    // quotes, or the message and the error text when there is no body.
    void recordFailure(const QString& message, const QString& errorText, int httpStatus, bool timedOut,
                       const QByteArray& body);
    // The text as message and details, status 0.
    void recordMessage(const QString& text);

private:
    JSONClient* m_client;
};

} // namespace Util
