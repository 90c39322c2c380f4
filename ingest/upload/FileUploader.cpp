#include "ingest/upload/FileUploader.h"

#include "assets/user/CurrentUser.h"
#include "core/httpserver/FileResponse.h"
#include "core/httpserver/TextResponse.h"
#include "ingest/IngestLogging.h"
#include "ingest/upload/FileUploaderImpl.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTextCodec>
#include <QtNetwork/QHostAddress>

namespace Ingest {

namespace {

FileUploader* processUploader = nullptr;

// A file reply that holds its own handle for as long as it streams.
class HeldFileResponse : public Http::FileResponse
{
public:
    explicit HeldFileResponse(std::shared_ptr<QIODevice> device)
        : Http::FileResponse(device.get(), QByteArrayLiteral("application/octet-stream"))
        , m_device(std::move(device))
    {}

private:
    std::shared_ptr<QIODevice> m_device;
};

std::unique_ptr<Http::Response> textReply(int status, const QString& text)
{
    return std::make_unique<Http::TextResponse>(status, text, QByteArrayLiteral("text/plain"));
}

// The body as UTF-8 text; false for bytes that are not UTF-8.
bool utf8Text(const QByteArray& body, QString* text)
{
    QTextCodec::ConverterState state;
    *text = QTextCodec::codecForName("UTF-8")->toUnicode(body.constData(), body.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

} // namespace

FileUploaderImpl::FileUploaderImpl(quint16 port)
{
    store.setUniqueIds(true);
    setThreaded(true);
    QString identifier = QStringLiteral("x{8}-x{4}-x{4}-x{4}-x{12}");
    identifier.replace(QLatin1Char('x'), QStringLiteral("[0-9a-fA-F]"));
    addRequestHandlerFactory(
        QRegExp(QStringLiteral("/file-ingest/") + identifier),
        [](const QString& path, Http::Server* server) { return std::make_unique<OurRequestHandler>(path, server); });
    addRequestHandlerFactory(
        QRegExp(QStringLiteral("/file-ingest/echo.*")),
        [](const QString& path, Http::Server* server) { return std::make_unique<EchoHandler>(path, server); });
    addRequestHandlerFactory(
        QRegExp(QStringLiteral("/file-ingest/client-token.*")),
        [](const QString& path, Http::Server* server) { return std::make_unique<UidHandler>(path, server); });
    if (listen(QHostAddress::Any, port))
        return;
    // Another program (a second instance of this one) holds the port: the jobs' URLs carry the port
    // taken instead, so the servers fetch from there.
    if (port != 0 && listen(QHostAddress::Any, 0)) {
        qCInfo(lcUpload) << "FileUploader: port" << port << "is taken; serving file ingest on port" << serverPort();
        return;
    }
    qCWarning(lcUpload) << "FileUploader failed to listen on port" << port;
}

FileUploaderImpl::~FileUploaderImpl()
{
    // The handlers and the files they hand out use the store, which goes before Http::Server's destructor.
    shutDown();
}

std::unique_ptr<Http::Response> FileUploaderImpl::OurRequestHandler::handleGet(const QByteArray&, const QByteArray&)
{
    const QUuid id(path().right(36));
    auto* uploader = qobject_cast<FileUploaderImpl*>(server());
    std::shared_ptr<QIODevice> device = uploader ? uploader->store.open(id) : nullptr;
    if (!device)
        return textReply(404, QStringLiteral("can't find uuid %1").arg(id.toString()));
    return std::make_unique<HeldFileResponse>(std::move(device));
}

std::unique_ptr<Http::Response> FileUploaderImpl::EchoHandler::handleGet(const QByteArray&, const QByteArray&)
{
    return textReply(200,
                     QStringLiteral("echo of %1 from %2's browse client").arg(path(), Assets::CurrentUser::username()));
}

std::unique_ptr<Http::Response> FileUploaderImpl::UidHandler::handleGet(const QByteArray& body, const QByteArray&)
{
    QString file;
    const bool text = utf8Text(body, &file);
    qCDebug(lcUpload) << "Server is requesting a token for" << file;
    // Several leading slashes name the same local path as one; a single one is the root of an
    // absolute path and stays.
    while (file.startsWith(QLatin1String("//")))
        file.remove(0, 1);
    if (file.isEmpty() || file == QLatin1String("/"))
        return textReply(400, QStringLiteral("Client file path not specified"));
    auto* uploader = qobject_cast<FileUploaderImpl*>(server());
    if (!uploader)
        return textReply(500, QStringLiteral("Client uploader unavailable"));
    // Only a path this client offered for ingest itself may be fetched: any host reaching the port
    // could otherwise read any file the user can.
    if (!text || !uploader->store.hasPath(file) || !QFileInfo(file).isFile()) {
        qCWarning(lcUpload) << "token refused for a path this client did not register:" << file;
        return textReply(404, QStringLiteral("File unknown on client: %1").arg(file));
    }
    const QUuid id = uploader->store.addFile(file);
    if (id.isNull())
        return textReply(500, QStringLiteral("Client uploader failed to generate token"));
    return textReply(200, id.toString());
}

FileUploader::FileUploader(quint16 port)
    : d(std::make_unique<FileUploaderImpl>(port))
{
    processUploader = this;
}

FileUploader::~FileUploader()
{
    if (processUploader == this)
        processUploader = nullptr;
}

FileUploader* FileUploader::instance()
{
    return processUploader;
}

QUuid FileUploader::addFile(const QString& path)
{
    return d->store.addFile(path);
}

quint16 FileUploader::port() const
{
    return d->isListening() ? d->serverPort() : 0;
}

QString FileUploader::fileUrl(const QUuid& id) const
{
    return QStringLiteral("http://%1:%2/file-ingest/%3")
        .arg(uploaderPlaceholderHost())
        .arg(port())
        .arg(id.toString(QUuid::WithoutBraces));
}

Util::FileStore& FileUploader::store() const
{
    return d->store;
}

FileUploaderImpl& FileUploader::server() const
{
    return *d;
}

QString uploaderPlaceholderHost()
{
    return QStringLiteral("0.0.0.0");
}

} // namespace Ingest
