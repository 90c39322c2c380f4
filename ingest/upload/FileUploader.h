#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <memory>

namespace Util {
class FileStore;
}

namespace Ingest {

class FileUploaderImpl;

// The HTTP service from which ingest servers pull this client's local files for file ingest: it hands
// out upload identifiers for local paths and serves each registered file, with byte ranges, to whoever
// presents its identifier. One per process, made by start-up after the main window is shown. Main
// thread; the requests are served on the HTTP server's own threads.
class FileUploader
{
public:
    static constexpr quint16 DefaultPort = 18181;

    // Listens on every local address at the port, or at a free one when the port is taken (0: a free one
    // at once, for tests).
    explicit FileUploader(quint16 port);
    ~FileUploader();
    FileUploader(const FileUploader&) = delete;
    FileUploader& operator=(const FileUploader&) = delete;

    // The uploader of the process, or null.
    static FileUploader* instance();

    // Registers the path, read-only, under a new identifier; it is not checked to exist.
    QUuid addFile(const QString& path);
    // The port listened on; 0 when listening failed.
    quint16 port() const;
    // The URL an ingest server fetches the identifier's file from, with the placeholder host that the
    // server replaces by the address the job came from.
    QString fileUrl(const QUuid& id) const;

    Util::FileStore& store() const;
    // The HTTP server, for its connection limits.
    FileUploaderImpl& server() const;

private:
    std::unique_ptr<FileUploaderImpl> d;
};

// The host of the URLs handed to ingest servers, an address no server fetches from: each replaces it
// by the address the job came from.
QString uploaderPlaceholderHost();

} // namespace Ingest
