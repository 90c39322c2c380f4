#include "ingest/upload/FileUploader.h"

#include "FileSourceFixtures.h"
#include "IngestTestSupport.h"
#include "assets/user/CurrentUser.h"
#include "core/httpserver/RequestHandler.h"
#include "core/httpserver/TextResponse.h"
#include "ingest/files/FileSource.h"
#include "ingest/jobs/JobService.h"
#include "ingest/upload/FileStore.h"
#include "ingest/upload/FileUploaderImpl.h"
#include "testing/PortRefusal.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/StandInFileFetcher.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

#include <atomic>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileUploaderTesting {

// What curl saw: the status, the reply's headers and its body.
struct Fetched
{
    // Stays -1 when curl crashed or did not end in time, so a check for 0 also catches those.
    int exitCode = -1;
    int status = 0;
    QByteArray headers;
    QByteArray body;

    // Finds the first line with this name, ignoring case, and trims the carriage return off its
    // value: "Content-Range: bytes 0-99/3145745" gives "bytes 0-99/3145745". The status line has
    // no colon and is passed over. A header that is absent gives an empty array, which a test can
    // compare with an empty expectation.
    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : headers.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }
};

// A curl run that leaves the event loop turning, so that the uploader can accept its connection.
class Curl
{
public:
    // The random numbers in the file names keep runs apart that share a folder at the same time,
    // as the sixteen range readers do.
    Curl(const QString& folder, const QStringList& arguments)
        : m_headers(folder + QStringLiteral("/h-%1").arg(QRandomGenerator::global()->generate()))
        , m_body(folder + QStringLiteral("/b-%1").arg(QRandomGenerator::global()->generate()))
    {
        // Headers and body go to files, which leaves the status code alone on standard output for
        // wait() to parse. With -g curl takes braces in a URL literally; without it the row that
        // asks for an identifier in braces would be expanded by curl and never test the server. No
        // option makes curl fail on an HTTP error, so a 404 still exits with 0.
        m_process.start(
            QStringLiteral("curl"),
            QStringList{"-s", "-S", "-g", "--max-time", "60", "-D", m_headers, "-o", m_body, "-w", "%{http_code}"}
                + arguments);
    }
    Fetched wait()
    {
        Fetched fetched;
        // Ten seconds longer than curl's own limit of 60, so a stuck transfer normally ends with
        // curl's exit code rather than here. Blocking on the process instead would stop the event
        // loop and with it the uploader.
        if (!QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, 70000))
            return fetched;
        fetched.exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        fetched.status = m_process.readAllStandardOutput().toInt();
        QFile headers(m_headers), body(m_body);
        if (headers.open(QIODevice::ReadOnly))
            fetched.headers = headers.readAll();
        if (body.open(QIODevice::ReadOnly))
            fetched.body = body.readAll();
        return fetched;
    }

private:
    QString m_headers;
    QString m_body;
    QProcess m_process;
};

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(62);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure. The file is closed when the function returns, so its bytes
    // can be read from another process afterwards.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What a request held on the uploader's server found of the uploader's store.
struct HeldRequest
{
    // The fields are atomic because the handler sets them while the test's own thread is polling
    // or is busy destroying the uploader.
    std::atomic<bool> entered{false};
    std::atomic<bool> refused{false};
    std::atomic<bool> storeGone{false};
    // Differs from storeGone in its timing: it is set only if the store had already gone while the
    // handler was still at work.
    std::atomic<bool> storeGoneWhileHeld{false};
    std::atomic<bool> storeUsed{false};
};

// Holds its request until the uploader's server stops listening, its destruction under way, then
// reaches the store as the uploader's own handlers do.
class HeldRequestHandler : public Http::RequestHandler
{
public:
    // The findings are held by shared pointer, so the test can read them after handler, server and
    // uploader are gone.
    HeldRequestHandler(const QString& path, Http::Server* server, quint16 port, std::shared_ptr<HeldRequest> held)
        : RequestHandler(path, server)
        , m_port(port)
        , m_held(std::move(held))
    {}

    std::unique_ptr<Http::Response> handleGet(const QByteArray&, const QByteArray&) override
    {
        m_held->entered = true;
        // Blocks the request here until new connections to the port are refused. That is the sign
        // that the uploader's destruction has begun, and the moment at which a wrong order of
        // destruction would show.
        m_held->refused = Testing::waitUntilPortRefuses(m_port);
        // A store that is gone is not touched: the case fails on what it saw, not on a crash.
        if (m_held->storeGone) {
            m_held->storeGoneWhileHeld = true;
            return std::make_unique<Http::TextResponse>(500, QStringLiteral("store gone"));
        }
        // Takes the same way to the store as a production handler, through the server object. The
        // path was never added, so storeUsed turns true only if the cast succeeds and the store
        // answers that it does not know the path.
        auto* uploader = qobject_cast<Ingest::FileUploaderImpl*>(server());
        m_held->storeUsed = uploader && !uploader->store.hasPath(QStringLiteral("/held"));
        return std::make_unique<Http::TextResponse>(200, QStringLiteral("held"));
    }

private:
    quint16 m_port;
    std::shared_ptr<HeldRequest> m_held;
};

} // namespace FileUploaderTesting

using namespace FileUploaderTesting;

// The file store and the uploader's routes against curl on 127.0.0.1.
class FileUploaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Shared by the cases from initTestCase to cleanupTestCase. It listens on a free port, so URLs
    // have to be built from port() and not from a fixed number.
    std::unique_ptr<Ingest::FileUploader> m_uploader;
    QString m_file;
    QByteArray m_bytes;
    // The identifier m_file got on its first registration. Later registrations of the same path
    // get others, which clientToken relies on.
    QUuid m_id;

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_uploader->port()).arg(path);
    }
    // Returns when curl has ended, with the event loop running meanwhile. To have several requests
    // in flight, create the Curl objects first and wait for them afterwards.
    Fetched fetch(const QStringList& arguments) { return Curl(m_folder.path(), arguments).wait(); }

    // A file-ingest job of one clip fetched from the URL, created and started on the placed service.
    static QUuid startFileIngest(const QString& url, const QString& localPath)
    {
        // The clip names its file twice: as the URL the server is to fetch and as the path on the
        // client. A job service has to be running on this machine, so callers start an
        // IngestFixture first.
        Ingest::SourceClipRecord clip;
        MediaFileSet files;
        // Parsed in the tolerant mode that fileUrl() checks the uploader's URLs with.
        files.setPrimary(QUrl(url, QUrl::TolerantMode));
        clip.setFiles(files);
        MediaFileSet paths;
        paths.setPrimary(QFileInfo(localPath));
        clip.setClientPaths(paths);
        Ingest::ChannelSourceRecord channelSource(clip);
        Ingest::JobOutputData output;
        Ingest::UploadDestination destination;
        destination.setDirectory(QStringLiteral("ingest"));
        output.locations = {destination};
        channelSource.addOutput(output);
        Ingest::JobChannelRecord channel;
        channel.setChannelId(1);
        channel.addSource(channelSource);
        Ingest::JobRecord record;
        record.setUser(QStringLiteral("ann"));
        record.addChannel(channel);
        auto client = Ingest::jobServiceClient(QHostAddress(QHostAddress::LocalHost));
        const QUuid job = client->createJob(record);
        // A job that could not be created and one that could not be started both give a null id,
        // so callers check a single value.
        return !job.isNull() && client->startJob(job) ? job : QUuid();
    }

private slots:
    void initTestCase()
    {
        // The user name comes back in the echo route's reply, where the echo rows expect "ann".
        Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        // 3145745 bytes. The odd 17 make the size no multiple of 1 MiB, so a fetch in 1 MiB ranges
        // has to end with a short one.
        m_bytes = randomBytes(3 * 1024 * 1024 + 17);
        // The space and the braces in the name show that paths with such characters pass through
        // registration and the token route unharmed.
        m_file = m_folder.filePath(QStringLiteral("clip {1}.mov"));
        QVERIFY(writeFile(m_file, m_bytes));
        m_uploader = std::make_unique<Ingest::FileUploader>(0);
        QVERIFY(m_uploader->port() != 0);
        QCOMPARE(Ingest::FileUploader::instance(), m_uploader.get());
        m_id = m_uploader->addFile(m_file);
    }
    void cleanupTestCase()
    {
        m_uploader.reset();
        // Has to hold although other cases have created and destroyed uploaders of their own in
        // between.
        QCOMPARE(Ingest::FileUploader::instance(), nullptr);
    }

    // The URL handed to a server names this uploader's port and the identifier without braces.
    void fileUrl()
    {
        const QString url = m_uploader->fileUrl(m_id);
        QCOMPARE(url,
                 QStringLiteral("http://%1:%2/file-ingest/%3")
                     .arg(Ingest::uploaderPlaceholderHost())
                     .arg(m_uploader->port())
                     .arg(m_id.toString(QUuid::WithoutBraces)));
        QVERIFY(QUrl(url, QUrl::TolerantMode).isValid());
    }

    // The file route: whole, ranged, refused ranges, HEAD, and every way of naming no registered file.
    void fileRoute_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        // Offset in m_bytes of the first byte the reply should hold; -1 means that the reply
        // carries no file content to compare.
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("length");
        // Compared on each row, so an empty value demands that the reply has no Content-Range
        // header.
        QTest::addColumn<QByteArray>("contentRange");
        // The exact reply body; left empty where the row makes no claim about it.
        QTest::addColumn<QByteArray>("text");

        // "%id" stands for the registered identifier without braces.
        const qint64 size = 3 * 1024 * 1024 + 17;
        const QString own = QStringLiteral("/file-ingest/%id");
        const QString sizeText = QString::number(size);
        const QUuid unknown = QUuid::createUuid();
        QTest::newRow("whole") << own << QStringList() << 200 << qint64(0) << size << QByteArray() << QByteArray();
        QTest::newRow("first hundred bytes") << own << QStringList{"-r", "0-99"} << 206 << qint64(0) << qint64(100)
                                             << QByteArray("bytes 0-99/" + sizeText.toLatin1()) << QByteArray();
        // The end is cut to the last byte, 3145744, which leaves 3145745 - 3145000 = 745 bytes.
        QTest::newRow("last byte capped at the end")
            << own << QStringList{"-r", "3145000-99999999"} << 206 << qint64(3145000) << size - 3145000
            << QByteArray("bytes 3145000-" + QByteArray::number(size - 1) + "/" + sizeText.toLatin1()) << QByteArray();
        // The start of 500 has no effect here: the reply begins at byte 0 and is a plain 200, not
        // a 206 with the tail.
        QTest::newRow("open-ended range is the whole file")
            << own << QStringList{"-r", "500-"} << 200 << qint64(0) << size << QByteArray() << QByteArray();
        // Bytes 0 to 3145744 are all there is, and the answer is then 200 without a Content-Range
        // instead of 206.
        QTest::newRow("range of the whole file") << own << QStringList{"-r", "0-" + QString::number(size - 1)} << 200
                                                 << qint64(0) << size << QByteArray() << QByteArray();
        QTest::newRow("range past the end")
            << own << QStringList{"-r", sizeText + "-" + QString::number(size + 9)} << 416 << qint64(-1) << qint64(0)
            << QByteArray("bytes */" + sizeText.toLatin1()) << QByteArray();
        QTest::newRow("range ending before it starts")
            << own << QStringList{"-r", "9-3"} << 416 << qint64(-1) << qint64(0)
            << QByteArray("bytes */" + sizeText.toLatin1()) << QByteArray();
        QTest::newRow("suffix range ignored")
            << own << QStringList{"-r", "-5"} << 200 << qint64(0) << size << QByteArray() << QByteArray();
        // Neither number fits in 64 bits. The range is treated as unreadable and ignored, not as
        // lying past the end, which would be a 416.
        QTest::newRow("huge numbers") << own << QStringList{"-r", "99999999999999999999999-99999999999999999999999"}
                                      << 200 << qint64(0) << size << QByteArray() << QByteArray();
        // A list of ranges brings the whole file once, not a reply in several parts.
        QTest::newRow("several ranges") << own << QStringList{"-r", "0-9,20-29"} << 200 << qint64(0) << size
                                        << QByteArray() << QByteArray();
        QTest::newRow("HEAD") << own << QStringList{"-I"} << 200 << qint64(-1) << qint64(0) << QByteArray()
                              << QByteArray();
        // The URL has the identifier without braces, while the message repeats it with them, since
        // toByteArray() adds them.
        QTest::newRow("unknown identifier")
            << QStringLiteral("/file-ingest/") + unknown.toString(QUuid::WithoutBraces) << QStringList() << 404
            << qint64(-1) << qint64(0) << QByteArray() << QByteArray("can't find uuid " + unknown.toByteArray());
        // A well-formed identifier of a registered file, yet refused: the route takes the form of
        // 36 characters without braces.
        QTest::newRow("identifier in braces") << QStringLiteral("/file-ingest/{%id}") << QStringList() << 404
                                              << qint64(-1) << qint64(0) << QByteArray() << QByteArray();
        QTest::newRow("trailing slash") << QStringLiteral("/file-ingest/%id/") << QStringList() << 404 << qint64(-1)
                                        << qint64(0) << QByteArray() << QByteArray();
        // "!35" is a marker that fileRoute() replaces with a path holding the first 35 characters
        // of the real identifier.
        QTest::newRow("35 characters") << QStringLiteral("!35") << QStringList() << 404 << qint64(-1) << qint64(0)
                                       << QByteArray() << QByteArray();
        // One extra digit in front of the 36 characters, so the identifier is too long by one.
        QTest::newRow("37 characters") << QStringLiteral("/file-ingest/0%id") << QStringList() << 404 << qint64(-1)
                                       << qint64(0) << QByteArray() << QByteArray();
        // A method the route does not take is answered as if the route did not exist, with 404 and
        // not 405.
        QTest::newRow("POST refused") << own << QStringList{"-X", "POST", "-d", "x"} << 404 << qint64(-1) << qint64(0)
                                      << QByteArray() << QByteArray("not found");
    }
    void fileRoute()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(qint64, first);
        QFETCH(qint64, length);
        QFETCH(QByteArray, contentRange);
        QFETCH(QByteArray, text);

        const QString id = m_id.toString(QUuid::WithoutBraces);
        QString target = path;
        // The marker stands for the complete path, so the target is replaced as a whole, and the
        // "%id" step below then finds nothing to change.
        if (target.endsWith(QLatin1String("!35")))
            target = QStringLiteral("/file-ingest/") + id.left(35);
        target.replace(QLatin1String("%id"), id);
        const Fetched fetched = fetch(options + QStringList{url(target)});
        // Zero means that the HTTP exchange itself went through; refusals show in the status.
        QCOMPARE(fetched.exitCode, 0);
        QCOMPARE(fetched.status, status);
        QCOMPARE(fetched.header("Content-Range"), contentRange);
        if (first >= 0) {
            QCOMPARE(fetched.header("Content-Type"), QByteArray("application/octet-stream"));
            QCOMPARE(fetched.body.size(), int(length));
            QVERIFY(fetched.body == m_bytes.mid(int(first), int(length)));
        } else if (options.contains(QStringLiteral("-I"))) {
            // curl writes the head of a HEAD reply where the body would go.
            QCOMPARE(fetched.header("Content-Length").toLongLong(), qint64(m_bytes.size()));
            QVERIFY(!fetched.body.contains(m_bytes.left(64)));
        }
        if (!text.isEmpty())
            QCOMPARE(fetched.body, text);
    }

    // Sixteen readers of one identifier at once, each on ranges of its own: every byte is the file's.
    void concurrentRangeReaders()
    {
        // The ranges start 197 KiB apart and are 200 KiB long, so neighbours overlap by 3 KiB and
        // the same bytes are read through different handles at once.
        const int readers = 16;
        const int range = 200 * 1024;
        std::vector<std::unique_ptr<Curl>> runs;
        for (int i = 0; i < readers; ++i) {
            // The remainder keeps the range inside the file: reader 14 starts at 2824192, while
            // reader 15 would start at 3025920 and wraps round to 84975. The second loop has to
            // repeat this formula exactly to know what each reader should get.
            const int first = (i * 197 * 1024) % (m_bytes.size() - range);
            // All runs are started before the first wait, which is what makes them overlap. The
            // end of an HTTP range is inclusive, hence the - 1.
            runs.push_back(std::make_unique<Curl>(
                m_folder.path(),
                QStringList{"-r", QStringLiteral("%1-%2").arg(first).arg(first + range - 1),
                            url(QStringLiteral("/file-ingest/") + m_id.toString(QUuid::WithoutBraces))}));
        }
        for (int i = 0; i < readers; ++i) {
            const int first = (i * 197 * 1024) % (m_bytes.size() - range);
            const Fetched fetched = runs[size_t(i)]->wait();
            QCOMPARE(fetched.status, 206);
            QVERIFY2(fetched.body == m_bytes.mid(first, range), qPrintable(QString::number(i)));
        }
        // The handles went with their replies; the use is kept per identifier.
        QTRY_COMPARE(m_uploader->store().openHandles(m_id), 0);
        QVERIFY(m_uploader->store().lastUsed(m_id).isValid());
    }

    // The client-token route answers only for a path this client registered, with a new identifier.
    void clientToken_data()
    {
        // The request body holds the path. "%file" stands for the registered path and "%relative"
        // for the same path without its leading slash.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");

        QTest::newRow("registered path") << QByteArray("%file") << 200 << QString();
        // Three slashes in a row once the path is filled in; they count as one.
        QTest::newRow("registered path behind extra slashes") << QByteArray("//%file") << 200 << QString();
        QTest::newRow("empty") << QByteArray() << 400 << "Client file path not specified";
        QTest::newRow("slashes only") << QByteArray("///") << 400 << "Client file path not specified";
        // Being present on the machine is not enough: the path was not registered, so it is
        // unknown.
        QTest::newRow("a file this client never offered")
            << QByteArray("/etc/passwd") << 404 << "File unknown on client: /etc/passwd";
        // A relative path is not completed to the registered one.
        QTest::newRow("registered path made relative")
            << QByteArray("%relative") << 404 << "File unknown on client: %relative";
        // The bytes ff and fe occur nowhere in valid UTF-8. The empty text leaves the wording of
        // the reply unchecked.
        QTest::newRow("not UTF-8") << QByteArray("/tmp/\xff\xfe.mov") << 404 << QString();
    }
    void clientToken()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, text);

        const QByteArray relative = m_file.mid(1).toUtf8();
        // Body and expected text are filled in here because the rows hold only markers; the text
        // needs the same relative path as the request.
        body.replace("%file", m_file.toUtf8()).replace("%relative", relative);
        text.replace(QLatin1String("%relative"), QString::fromUtf8(relative));
        QFile bodyFile(m_folder.filePath(QStringLiteral("token-body")));
        QVERIFY(bodyFile.open(QIODevice::WriteOnly));
        // Passed to curl through a file, so that bytes which are not valid UTF-8 and the empty
        // body arrive as they are. The file is closed before curl starts, or its content might not
        // be on disk yet.
        bodyFile.write(body);
        bodyFile.close();
        // A GET with a body, as the ingest servers send it.
        const Fetched fetched = fetch({"-X", "GET", "--data-binary", "@" + bodyFile.fileName(),
                                       url(QStringLiteral("/file-ingest/client-token"))});
        QCOMPARE(fetched.status, status);
        if (status != 200) {
            if (!text.isEmpty())
                QCOMPARE(QString::fromUtf8(fetched.body), text);
            return;
        }
        const QUuid token(QString::fromLatin1(fetched.body));
        QVERIFY(!token.isNull());
        // The path already has an identifier, but the route gives out a fresh one instead of
        // repeating it.
        QVERIFY(token != m_id);
        // The token is sent with braces, whereas the file route wants it without them, so it is
        // converted for the next request.
        QCOMPARE(fetched.body, token.toString().toLatin1());
        const Fetched file = fetch({url(QStringLiteral("/file-ingest/") + token.toString(QUuid::WithoutBraces))});
        QCOMPARE(file.status, 200);
        QVERIFY(file.body == m_bytes);
    }

    // The echo route repeats its path and names the current user; other methods get "not found".
    void echo_data()
    {
        // The expected bodies hold the full path of the request, so anything after "echo" has to
        // come back too.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("echo") << QStringList() << "/file-ingest/echo" << 200
                              << QByteArray("echo of /file-ingest/echo from ann's browse client");
        QTest::newRow("echo with more path") << QStringList() << "/file-ingest/echo/ping" << 200
                                             << QByteArray("echo of /file-ingest/echo/ping from ann's browse client");
        QTest::newRow("POST") << QStringList{"-X", "POST", "-d", "x"} << "/file-ingest/echo" << 404
                              << QByteArray("not found");
        QTest::newRow("DELETE on the token route")
            << QStringList{"-X", "DELETE"} << "/file-ingest/client-token" << 404 << QByteArray("not found");
    }
    void echo()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const Fetched fetched = fetch(options + QStringList{url(path)});
        QCOMPARE(fetched.status, status);
        QCOMPARE(fetched.body, body);
    }

    // A connection that stays quiet is closed after the idle time.
    void idleConnectionClosed()
    {
        // Shortens the idle time to 300 ms before connecting; the socket then sends nothing at
        // all.
        m_uploader->server().setConnectionLimits(Http::Server::DefaultMaxConnections, 300);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_uploader->port());
        QVERIFY(socket.waitForConnected(5000));
        QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QAbstractSocket::UnconnectedState, 10000);
        // Restores the defaults, as the cases that follow use the same server.
        m_uploader->server().setConnectionLimits(Http::Server::DefaultMaxConnections, Http::Server::DefaultIdleTimeMs);
    }

    // The stand-in ingest server fetches a file-ingest job's files from this uploader in 1 MiB ranges:
    // the copy is the original byte for byte; a file the uploader does not serve fails the job with
    // the server's error text, never completes it.
    void serverFetchesFiles_data()
    {
        // Chooses the URL the job gets: a served file, an identifier unknown to the uploader, or a
        // port on which nothing listens.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("state");
        // A part of the expected event text; empty for the row that should complete.
        QTest::addColumn<QString>("error");
        QTest::newRow("registered file") << "registered"
                                         << "complete" << QString();
        QTest::newRow("identifier this client never gave") << "unknown"
                                                           << "failed"
                                                           << "status 404";
        QTest::newRow("uploader not reachable") << "closed"
                                                << "failed"
                                                << "could not fetch";
    }
    void serverFetchesFiles()
    {
        QFETCH(QString, source);
        QFETCH(QString, state);
        QFETCH(QString, error);

        // Has to be started before startFileIngest, which connects to the job service on this
        // machine.
        IngestTesting::IngestFixture ingest;
        QVERIFY(ingest.start());
        QTemporaryDir media;
        Testing::StandInFileFetcher* fetcher
            = ingest.ingest.playFileIngest(media.path(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(fetcher);
        QUuid id = m_uploader->addFile(m_file);
        QString url = m_uploader->fileUrl(id);
        if (source == QLatin1String("unknown"))
            url = m_uploader->fileUrl(QUuid::createUuid());
        else if (source == QLatin1String("closed")) {
            // Listening for a moment and closing again yields a port number that was free just
            // now, so a connection to it is refused. The colon and the slash in the replacement
            // keep it from touching the same digits inside the identifier.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 closedPort = probe.serverPort();
            probe.close();
            url.replace(QStringLiteral(":%1/").arg(m_uploader->port()), QStringLiteral(":%1/").arg(closedPort));
        }

        const QUuid job = startFileIngest(url, m_file);
        QVERIFY(!job.isNull());
        // Asks the service anew on each call, which the polling below depends on.
        const auto storedState = [&] { return ingest.service().job(job).value(QStringLiteral("state")).toString(); };
        // Waits for either final state, so that a job ending in the wrong one fails at the
        // comparison at once instead of using up the 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(storedState() == QLatin1String("complete") || storedState() == QLatin1String("failed"),
                                 30000);
        QCOMPARE(storedState(), state);
        const QVariantMap stored = ingest.service().job(job);
        if (error.isEmpty()) {
            QCOMPARE(stored.value(QStringLiteral("progress")).toInt(), 100);
            QCOMPARE(fetcher->copies().size(), 1);
            QFile copy(fetcher->copies().first());
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(QCryptographicHash::hash(copy.readAll(), QCryptographicHash::Sha256),
                     QCryptographicHash::hash(m_bytes, QCryptographicHash::Sha256));
        } else {
            QVERIFY(fetcher->copies().isEmpty());
            // Reads the description of the first event. With no events the chain of value() calls
            // gives an empty string, and the check fails with that text instead of crashing.
            const QString text = stored.value(QStringLiteral("events"))
                                     .toList()
                                     .value(0)
                                     .toMap()
                                     .value(QStringLiteral("description"))
                                     .toString();
            QVERIFY2(text.contains(error), qPrintable(text));
        }
    }

    // The client quits while the server fetches: the job fails with the server's error text.
    void clientQuitsMidFetch()
    {
        IngestTesting::IngestFixture ingest;
        QVERIFY(ingest.start());
        QTemporaryDir media;
        QVERIFY(ingest.ingest.playFileIngest(media.path(), QHostAddress(QHostAddress::LocalHost)));
        const QString large = m_folder.filePath(QStringLiteral("large.mxf"));
        {
            // Sets the size to 8 GiB without writing the content, so that the fetch is still going
            // when the uploader is destroyed. The cast comes before the shift because 8 << 30 does
            // not fit in an int.
            QFile file(large);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(8) << 30));
        }
        // An uploader of its own, because this case destroys it and the shared one is still
        // needed.
        auto uploader = std::make_unique<Ingest::FileUploader>(0);
        const QUuid job = startFileIngest(uploader->fileUrl(uploader->addFile(large)), large);
        QVERIFY(!job.isNull());
        const auto stored = [&] { return ingest.service().job(job); };
        // Progress above zero proves that data has already been fetched; destroying the uploader
        // earlier would test an unreachable client instead.
        QTRY_VERIFY_WITH_TIMEOUT(stored().value(QStringLiteral("progress")).toInt() > 0, 30000);
        uploader.reset();
        QTRY_COMPARE_WITH_TIMEOUT(stored().value(QStringLiteral("state")).toString(), QStringLiteral("failed"), 30000);
        const QString text = stored()
                                 .value(QStringLiteral("events"))
                                 .toList()
                                 .value(0)
                                 .toMap()
                                 .value(QStringLiteral("description"))
                                 .toString();
        QVERIFY2(text.contains(QStringLiteral("could not fetch")), qPrintable(text));
        // Leaves time for a late update from the server, then checks that nothing has overwritten
        // the failed state.
        QTest::qWait(200);
        QCOMPARE(stored().value(QStringLiteral("state")).toString(), QStringLiteral("failed"));
    }

    // With another program on its port (on loopback, as a second instance holds it) the uploader serves
    // on a free one: the URLs it hands out carry that port, and a file comes whole from there.
    void portTakenTakesAnother()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost));
        // Asks for the very port that is held, which forces the uploader to look for another.
        auto uploader = std::make_unique<Ingest::FileUploader>(other.serverPort());
        const quint16 port = uploader->port();
        QVERIFY(port != 0);
        QVERIFY(port != other.serverPort());
        const QUuid id = uploader->addFile(m_file);
        const QString url = uploader->fileUrl(id);
        QVERIFY2(url.contains(QStringLiteral(":%1/file-ingest/").arg(port)), qPrintable(url));
        // Built by hand because url() uses the port of the shared uploader.
        const Fetched fetched = fetch(
            {QStringLiteral("http://127.0.0.1:%1/file-ingest/%2").arg(port).arg(id.toString(QUuid::WithoutBraces))});
        QCOMPARE(fetched.exitCode, 0);
        QCOMPARE(fetched.status, 200);
        QVERIFY(fetched.body == m_bytes);
    }

    // With its port taken and no socket to be had for another (the process at its limit of open files),
    // the uploader listens nowhere and says so, and a local clip's file ingest is refused at once instead
    // of handing the server addresses nothing answers.
    void noPortAtAllRefusesTheIngest()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost));
        const QString path = m_folder.filePath(QStringLiteral("refused.mov"));
        // File and clip are prepared while descriptors can still be opened.
        QVERIFY(writeFile(path, "refused"));
        FileSourceFixtures::ClipSpec spec;
        spec.videoPath = path;
        const Quarn::ClipPtr clip = FileSourceFixtures::makeClip(spec);

        rlimit files{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &files), 0);
        // New descriptors take the lowest free number: a limit at it leaves none to be had.
        const int lowestFree = ::dup(0);
        // The number is free again after the close, and nothing may open a file between here and
        // the new limit, or the limit would no longer match.
        QVERIFY(lowestFree >= 0);
        ::close(lowestFree);
        rlimit lowered = files;
        // A limit of N allows descriptors 0 to N - 1: if 17 is the lowest free one, a limit of 17
        // forbids it. Descriptors already open keep working. The hard limit is unchanged, so the
        // old soft limit can be set again.
        lowered.rlim_cur = rlim_t(lowestFree);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &lowered), 0);
        // Besides hiding the warning, this makes the case fail if it is not logged, so the
        // uploader has to report the port it was asked for.
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("FileUploader failed to listen on port %1").arg(other.serverPort())));
        auto uploader = std::make_unique<Ingest::FileUploader>(other.serverPort());
        // Restored directly after the constructor, before the uploader is checked, so a failing
        // check cannot leave the process short of descriptors.
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &files), 0);
        QCOMPARE(uploader->port(), quint16(0));
        // The newest uploader is the current one even without a port. The refusal below depends on
        // that, since the shared uploader is still listening.
        QCOMPARE(Ingest::FileUploader::instance(), uploader.get());

        QTest::ignoreMessage(QtWarningMsg, "no file uploader listening: local clip file ingest not possible");
        const Ingest::ChannelRecord record = Ingest::DeviceFileSource(clip).sourceRecord();
        QVERIFY(!record.hasRole());
        QVERIFY(record.sourceClips().isEmpty());
        // The refusal comes before the file is registered, so no entry stays behind in the store.
        QVERIFY(!uploader->store().hasPath(path));
    }

    // The uploader goes while one of its requests is being answered, as when the program closes during
    // a file ingest: its server stops, waiting for the handler, before the store the handler uses goes.
    void goneWhileAnswering()
    {
        auto uploader = std::make_unique<Ingest::FileUploader>(0);
        const quint16 port = uploader->port();
        QVERIFY(port != 0);
        // Shared by the test, the signal connection and the handler, whichever of them lasts
        // longest.
        auto held = std::make_shared<HeldRequest>();
        // Direct: the store goes on this thread.
        QObject::connect(&uploader->store(), &QObject::destroyed, [held] { held->storeGone = true; });
        // The factory passes on the port to watch and the shared findings; it has to be in place
        // before the request is sent.
        QVERIFY(uploader->server().addRequestHandlerFactory(
            QRegExp(QStringLiteral("/held")), [port, held](const QString& path, Http::Server* server) {
                return std::make_unique<HeldRequestHandler>(path, server, port, held);
            }));
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(client.waitForConnected(5000));
        // Written by hand on a socket, as the test must go on while the request is still
        // unanswered.
        client.write("GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(client.waitForBytesWritten(5000));
        // Only once the handler has been entered does the destruction meet a request in progress.
        QTRY_VERIFY_WITH_TIMEOUT(held->entered, 10000);
        // Handler and destructor depend on each other here: the handler waits for the port to
        // close, and the destructor has to close it first and then wait for the handler.
        // Destroying the store before that wait would set storeGoneWhileHeld.
        uploader.reset();
        QVERIFY(held->refused);
        // Shows that the destruction signal did arrive, without which the next check would pass
        // for no reason.
        QVERIFY(held->storeGone);
        QVERIFY2(!held->storeGoneWhileHeld, "the store went while a handler was answering");
        QVERIFY(held->storeUsed);
    }

    // The store: reuse of a path only with unique ids off, unknown identifiers, missing files that
    // appear later, read-only and read-write handles, each handle's own position.
    void fileStore()
    {
        Util::FileStore store;
        const QString path = m_folder.filePath(QStringLiteral("later.bin"));
        // Expected from the second addFile of the path, which reuses the first identifier. The
        // file does not exist yet, and registering it works all the same.
        QTest::ignoreMessage(QtWarningMsg, "FileStore::addFile - already have path - reusing");
        const QUuid first = store.addFile(path);
        QCOMPARE(store.addFile(path), first);
        QVERIFY(!store.open(QUuid::createUuid()));
        QCOMPARE(store.openHandles(first), 0);
        // Opening fails while the file is missing, and the failed attempt does not count as a use
        // of the identifier.
        QVERIFY(!store.open(first));
        QVERIFY(!store.lastUsed(first).isValid());
        QVERIFY(writeFile(path, "0123456789"));
        std::shared_ptr<QIODevice> a = store.open(first);
        std::shared_ptr<QIODevice> b = store.open(first);
        QVERIFY(a && b && a != b);
        // Masked because the open mode can carry further flags beside reading and writing.
        QCOMPARE(int(a->openMode() & QIODevice::ReadWrite), int(QIODevice::ReadOnly));
        QCOMPARE(a->read(4), QByteArray("0123"));
        QCOMPARE(b->read(2), QByteArray("01"));
        // Handle a goes on at offset 4 although b has read from the start in between, so the two
        // do not share a position.
        QCOMPARE(a->read(2), QByteArray("45"));
        QCOMPARE(store.openHandles(first), 2);
        const QDateTime opened = store.lastUsed(first);
        // Lets the clock move on, so that the time of the next read differs from that of opening.
        QTest::qWait(20);
        a->read(1);
        QVERIFY(store.lastUsed(first) > opened);
        // The sweep leaves held handles alone, however idle.
        store.setIdleSeconds(-1);
        // Called directly instead of waiting for the timer.
        store.onTimeout();
        QVERIFY(a->isOpen() && b->isOpen());
        // Handle b had read two bytes before the sweep and continues with the third, so it was not
        // reopened either.
        QCOMPARE(b->read(3), QByteArray("234"));
        a.reset();
        // A handle stops counting when its last owner lets go, here from two to one.
        QCOMPARE(store.openHandles(first), 1);

        // From here on a path that is already known gets a new identifier each time, and without
        // the false argument the handle is read-only.
        store.setUniqueIds(true);
        const QUuid second = store.addFile(path);
        const QUuid writable = store.addFile(path, false);
        QVERIFY(second != first && writable != second);
        // The file's content is the same under the new identifier, read from the start by a handle
        // that lives for this line.
        QCOMPARE(store.open(second)->readAll(), QByteArray("0123456789"));
        QCOMPARE(int(store.open(writable)->openMode() & QIODevice::ReadWrite), int(QIODevice::ReadWrite));
        QVERIFY(store.hasPath(path));
        QVERIFY(!store.hasPath(path + QStringLiteral("x")));
    }
};

// Registers the class with the test runner. The moc output is included after it because the
// Q_OBJECT class is defined in a source file.
RIZIVE_TEST(FileUploaderTest)
#include "FileUploaderTest.moc"
