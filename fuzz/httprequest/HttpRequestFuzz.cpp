// Requests of the embedded HTTP server: whatever a peer sends, in pieces of any size.
#include "FuzzSupport.h"
#include "core/httpserver/Request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    // The first byte picks the size of the pieces the bytes arrive in, as a slow or fast peer sends them.
    const int piece = 1 + input.choice(64);
    const QByteArray bytes = input.rest();

    Http::RequestParser parser(64 * 1024);
    QByteArray buffer;
    for (int at = 0; at < bytes.size(); at += piece) {
        buffer.append(bytes.constData() + at, qMin(piece, int(bytes.size()) - at));
        for (;;) {
            const Http::RequestParser::Result result = parser.parse(buffer);
            if (result == Http::RequestParser::Result::Failed)
                return 0;
            if (result == Http::RequestParser::Result::Incomplete)
                break;
            const Http::Request request = parser.takeRequest();
            request.keepAlive();
            request.header("range");
        }
    }
    return 0;
}
