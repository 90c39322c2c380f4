// Requests of the embedded HTTP server: whatever a peer sends, in pieces of any size, and what the
// file uploader's routes answer to them.
#include "FuzzSupport.h"
#include "core/httpserver/Request.h"
#include "core/httpserver/Response.h"
#include "ingest/upload/FileUploaderImpl.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

// The uploader with one small registered file; made once, never listening beyond a free port. The
// file's folder goes at exit.
Ingest::FileUploaderImpl& uploader()
{
    static QTemporaryDir folder;
    static Ingest::FileUploaderImpl* made = [] {
        auto* server = new Ingest::FileUploaderImpl(0);
        const QString path = folder.filePath(QStringLiteral("registered.bin"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(4096, 'x'));
        server->store.addFile(path);
        return server;
    }();
    return *made;
}

// Hands the request to the uploader's route that matches its path, as a connection would, and reads
// a little of the reply, ranged as the fuzzer chooses.
void answer(const Http::Request& request, Fuzz::Input& input)
{
    int version = -1;
    QVector<Http::Server::Route> routes;
    uploader().routesSince(&version, &routes);
    for (Http::Server::Route& route : routes) {
        if (!route.pattern.exactMatch(request.path))
            continue;
        std::unique_ptr<Http::RequestHandler> handler = route.factory(request.path, &uploader());
        if (!handler)
            continue;
        std::unique_ptr<Http::Response> reply = request.method == "POST"
            ? handler->handlePost(request.body, request.header("accept"))
            : handler->handleGet(request.body, request.header("accept"));
        if (input.choice(2) == 1)
            reply->applyRange(qint64(input.choice(8192)) - 10, qint64(input.choice(8192)) - 10);
        reply->begin();
        char buffer[512];
        reply->readBody(buffer, sizeof buffer);
        return;
    }
}

} // namespace

FUZZ_TARGET(httprequest)(const uint8_t* data, size_t size)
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
            Fuzz::Input choices(reinterpret_cast<const uint8_t*>(request.body.constData()),
                                size_t(request.body.size()));
            answer(request, choices);
        }
    }
    return 0;
}
