/*
 * Turns the bytes of a connection into requests, one at a time, and can stop and resume at any
 * byte. parse() first looks for a whole head, has parseHead() check it and fill m_request, then
 * moves body bytes over until the Content-Length is reached. takeRequest() hands out the result
 * and sets the parser back for the next head, while bytes that follow the request stay in the
 * input. A failure is kept in m_errorStatus and is not reset.
 */
#include "core/httpserver/Request.h"

#include "core/http/HeaderFields.h"

#include <QtCore/QUrl>

namespace Http {

namespace {

// The characters allowed in a method or header name. Spaces, colons, control characters and bytes
// above ASCII are not among them.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
        return true;
    default:
        return false;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// The end of a head: the line feed of its last line followed by an empty line (CR LF or a bare LF).
// Gives the index of that line feed and sets *consumed to the bytes up to the empty line's end, or
// -1 when input holds no whole head yet. The search starts at from.
int findHeadEnd(const QByteArray& input, int from, int* consumed)
{
    // In "GET / HTTP/1.1", CR LF, "Host: a", CR LF, CR LF the match is the line feed at 24 and
    // consumed is 27. The head is then the first 24 bytes, whose last line still ends in CR.
    for (int at = input.indexOf('\n', from); at >= 0; at = input.indexOf('\n', at + 1)) {
        if (at + 1 < input.size() && input.at(at + 1) == '\n') {
            *consumed = at + 2;
            return at;
        }
        if (at + 2 < input.size() && input.at(at + 1) == '\r' && input.at(at + 2) == '\n') {
            *consumed = at + 3;
            return at;
        }
    }
    return -1;
}

} // namespace

QByteArray Request::header(const QByteArray& name) const
{
    for (const auto& field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    // A missing header and one with an empty value look the same here; hasHeader() tells them
    // apart.
    return QByteArray();
}

bool Request::hasHeader(const QByteArray& name) const
{
    for (const auto& field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool Request::keepAlive() const
{
    const QByteArray connection = header("Connection");
    if (minorVersion == 0)
        return hasToken(connection, "keep-alive");
    return !hasToken(connection, "close");
}

RequestParser::RequestParser(qint64 maxBodyBytes)
    : m_maxBodyBytes(maxBodyBytes)
{}

RequestParser::Result RequestParser::fail(int status, const QString& text)
{
    // The nonzero status is what makes every later parse() fail at once.
    m_errorStatus = status;
    m_errorText = text;
    m_state = State::Done;
    return Result::Failed;
}

RequestParser::Result RequestParser::parse(QByteArray& input)
{
    if (m_errorStatus != 0)
        return Result::Failed;
    if (m_state == State::Head) {
        // Blank lines before a request line are allowed (some clients send one after a body).
        int skip = 0;
        for (;;) {
            if (skip < input.size() && input.at(skip) == '\n')
                skip += 1;
            else if (skip + 1 < input.size() && input.at(skip) == '\r' && input.at(skip + 1) == '\n')
                skip += 2;
            else
                break;
        }
        if (skip > 0) {
            input.remove(0, skip);
            // The removed bytes shift all positions, so the search has to start over.
            m_headSearched = 0;
        }
        int consumed = 0;
        // Steps back two bytes because the end may be split between calls. If 50 bytes ended in LF
        // CR, the line feed is at 48, and the search must start there to see the empty line once
        // its LF arrives.
        const int end = findHeadEnd(input, qMax(0, m_headSearched - 2), &consumed);
        if (end < 0) {
            m_headSearched = input.size();
            if (input.size() > MaxHeadBytes)
                return fail(431, QStringLiteral("request header too large"));
            return Result::Incomplete;
        }
        m_headSearched = 0;
        // The check above covers a head still without an end; this one covers a head that is found
        // whole but is too long.
        if (consumed > MaxHeadBytes)
            return fail(431, QStringLiteral("request header too large"));
        const QByteArray head = input.left(end);
        input.remove(0, consumed);
        const Result result = parseHead(head);
        if (result == Result::Failed)
            return result;
        m_state = State::Body;
    }
    if (m_state == State::Body) {
        // With a length of 10, 4 bytes held and 9 in the input, 6 are taken and 3 remain for the
        // next request. Without a body nothing is missing and the request is complete in this same
        // call.
        const qint64 missing = m_bodyLength - m_request.body.size();
        if (missing > 0) {
            const int take = int(qMin<qint64>(missing, input.size()));
            m_request.body.append(input.constData(), take);
            input.remove(0, take);
            if (m_request.body.size() < m_bodyLength)
                return Result::Incomplete;
        }
        m_state = State::Done;
    }
    return m_state == State::Done ? Result::Complete : Result::Incomplete;
}

RequestParser::Result RequestParser::parseHead(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    // The first line is the request line and does not count as a header.
    if (lines.size() - 1 > MaxHeaderCount)
        return fail(431, QStringLiteral("too many request headers"));

    QByteArray requestLine = lines.first();
    if (requestLine.endsWith('\r'))
        requestLine.chop(1);
    // Every single space splits, so a doubled space gives an empty extra part and the line is
    // refused.
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || !isToken(parts.at(0)) || parts.at(1).isEmpty())
        return fail(400, QStringLiteral("malformed request line"));
    // HTTP-version is "HTTP/" DIGIT "." DIGIT; a later 1.x is answered as 1.1.
    const QByteArray& version = parts.at(2);
    const bool wellFormed = version.size() == 8 && version.startsWith("HTTP/") && isDigit(version.at(5))
        && version.at(6) == '.' && isDigit(version.at(7));
    if (!wellFormed)
        return fail(400, QStringLiteral("malformed request line"));
    if (version.at(5) != '1')
        return fail(505, QStringLiteral("only HTTP/1.0 and HTTP/1.1 are supported"));
    // Any other minor digit becomes 1, so "HTTP/1.7" is handled as 1.1.
    m_request.minorVersion = version.at(7) == '0' ? 0 : 1;
    m_request.method = parts.at(0);
    m_request.target = parts.at(1);

    QByteArray rawPath;
    // For "/a?b=1" the path is "/a"; the target keeps the query.
    if (m_request.target.startsWith('/')) {
        const int query = m_request.target.indexOf('?');
        rawPath = query < 0 ? m_request.target : m_request.target.left(query);
    } else if (m_request.target == "*") {
        rawPath = m_request.target;
    } else {
        const QUrl url = QUrl::fromEncoded(m_request.target, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
            return fail(400, QStringLiteral("malformed request target"));
        rawPath = url.path(QUrl::FullyEncoded).toLatin1();
        if (rawPath.isEmpty())
            rawPath = "/";
    }
    for (char c : qAsConst(rawPath)) {
        // Checked before decoding, so a raw space is refused while "%20" passes. The cast keeps
        // bytes above 0x7f from counting as negative and thus as control characters.
        if (uchar(c) <= 0x20 || c == 0x7f)
            return fail(400, QStringLiteral("malformed request target"));
    }
    m_request.path = QUrl::fromPercentEncoding(rawPath);

    qint64 contentLength = -1;
    for (int i = 1; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        // Such a line would continue the value of the header before it.
        if (line.startsWith(' ') || line.startsWith('\t'))
            return fail(400, QStringLiteral("folded header lines are not accepted"));
        const int colon = line.indexOf(':');
        // Refuses both a line without a colon and one with an empty name.
        if (colon <= 0)
            return fail(400, QStringLiteral("malformed header line"));
        const QByteArray name = line.left(colon);
        // Also refuses a space before the colon, since "Host " is not a token.
        if (!isToken(name))
            return fail(400, QStringLiteral("malformed header name"));
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            const qint64 length = parseLength(value);
            // A repeated header is accepted only with the same value: 5 and 5 pass, 5 and 6 leave
            // the end of the body in doubt.
            if (length < 0 || (contentLength >= 0 && length != contentLength))
                return fail(400, QStringLiteral("bad Content-Length"));
            contentLength = length;
        } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            // Without support for chunked bodies the end of this request cannot be found.
            return fail(411, QStringLiteral("a request body needs a Content-Length"));
        }
        m_request.headers.append(qMakePair(name, value));
    }
    if (contentLength > m_maxBodyBytes)
        return fail(413, QStringLiteral("request body larger than %1 bytes").arg(m_maxBodyBytes));
    // No Content-Length leaves -1 here, which means an empty body.
    m_bodyLength = qMax<qint64>(contentLength, 0);
    // Without a body there is nothing for the client to hold back, and HTTP/1.0 has no "100
    // Continue".
    m_expectsContinue = m_request.minorVersion == 1 && m_bodyLength > 0
        && m_request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0;
    // Means only that the head was accepted; parse() tests for Failed and goes on to the body.
    return Result::Incomplete;
}

bool RequestParser::awaitsContinue() const
{
    // Body bytes that have already arrived show that the client did not wait.
    return m_state == State::Body && m_expectsContinue && !m_continueSent && m_request.body.isEmpty();
}

Request RequestParser::takeRequest()
{
    Request request = std::move(m_request);
    // A moved-from request is in an unspecified state, so it is replaced by a new one before the
    // next head is read into it.
    m_request = Request();
    m_state = State::Head;
    m_bodyLength = 0;
    m_headSearched = 0;
    m_expectsContinue = false;
    m_continueSent = false;
    return request;
}

} // namespace Http
