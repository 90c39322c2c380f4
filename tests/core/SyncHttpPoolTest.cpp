/*
 * Checks which calls to SyncHttpPool share a client, how long clients and their threads live, and
 * that neither the pool's keys nor the log give away a password. The pool hands out plain pointers
 * and keeps ownership, so a pointer holds only while its pool, and in a per-thread pool also the
 * thread that asked, still exists. Thread lifetimes are seen by counting the threads of the
 * process, and log lines are caught by a temporary message handler.
 */
#include "core/http/SyncHttpPool.h"

#include "core/http/SyncHttp.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMessageLogContext>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QtMessageHandler>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

namespace SyncHttpPoolTestDetail {

// A full set of arguments for SyncHttpPool::get, with defaults that a test row can copy and then
// change in one place.
struct PoolArguments
{
    QString host = QStringLiteral("127.0.0.1");
    int port = 8443;
    SyncHttp::Scheme scheme = SyncHttp::Scheme::Https;
    QString user = QStringLiteral("alice");
    QString password = QStringLiteral("s3cr3t-pw");
    Http::TlsPolicy tls;

    SyncHttp* get(SyncHttpPool& pool) const { return pool.get(host, port, scheme, user, password, tls); }
};

// Linux keeps one folder for each thread under this path. The count covers the whole process, so
// only differences between two counts mean something.
int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// A port where nothing listens: requests fail at once but still start the client's thread.
quint16 closedPort()
{
    // Given no port, listen() takes a free one from the system, and the destructor releases it on
    // return, so a later connection there is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Guards the list below, because an HTTPS client may log from its own thread while the test runs
// on another.
QMutex capturedMutex;
QStringList captured;

// A plain function, since qInstallMessageHandler takes no lambda with captures; that is why the
// list lives outside the test. It passes nothing on, so Qt Test never sees the warnings of the
// failing requests.
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker locker(&capturedMutex);
    captured.append(message);
}

} // namespace SyncHttpPoolTestDetail

using namespace SyncHttpPoolTestDetail;

// Needed before the type can be a column of test data.
Q_DECLARE_METATYPE(SyncHttpPoolTestDetail::PoolArguments)
Q_DECLARE_METATYPE(SyncHttp::Scheme)

class SyncHttpPoolTest : public QObject
{
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<PoolArguments>("first");
        QTest::addColumn<PoolArguments>("second");
        QTest::addColumn<bool>("shared");
        const PoolArguments base;
        // Set back to base before each change, so that each row differs from it in one argument
        // alone.
        PoolArguments other;
        QTest::newRow("same arguments") << base << base << true;
        other = base;
        other.host = QStringLiteral("127.0.0.2");
        QTest::newRow("host") << base << other << false;
        other = base;
        other.port = 8444;
        QTest::newRow("port") << base << other << false;
        other = base;
        other.scheme = SyncHttp::Scheme::Http;
        QTest::newRow("scheme") << base << other << false;
        other = base;
        other.user = QStringLiteral("bob");
        QTest::newRow("user") << base << other << false;
        other = base;
        other.password = QStringLiteral("other");
        QTest::newRow("password") << base << other << false;
        other = base;
        other.tls = Http::TlsPolicy(true);
        QTest::newRow("certificate errors ignored") << base << other << false;
        other = base;
        other.tls = Http::TlsPolicy(false, QStringLiteral("/etc/cluster-ca.pem"));
        QTest::newRow("CA file") << base << other << false;

        // The TLS settings differ, but plain HTTP does not use them, so they must not split the
        // clients.
        PoolArguments http = base;
        http.scheme = SyncHttp::Scheme::Http;
        other = http;
        other.tls = Http::TlsPolicy(true, QStringLiteral("/etc/cluster-ca.pem"));
        QTest::newRow("plain HTTP has no TLS policy") << http << other << true;
    }
    void keys()
    {
        QFETCH(PoolArguments, first);
        QFETCH(PoolArguments, second);
        QFETCH(bool, shared);
        SyncHttpPool pool(false);
        SyncHttp* a = first.get(pool);
        SyncHttp* b = second.get(pool);
        QVERIFY(a && b);
        QCOMPARE(a == b, shared);
        // Asking again after the second client was made shows that it did not push out the first.
        QCOMPARE(first.get(pool), a);
        QCOMPARE(a->scheme(),
                 first.scheme == SyncHttp::Scheme::Https ? SyncHttp::Scheme::Https : SyncHttp::Scheme::Http);
        QCOMPARE(a->port(), first.port);
        QCOMPARE(a->tlsPolicy(), first.scheme == SyncHttp::Scheme::Https ? first.tls : Http::TlsPolicy());
    }

    void emptyHostGivesNone()
    {
        // Callers have to expect a null pointer when no host is given.
        SyncHttpPool pool;
        QCOMPARE(pool.get(QString(), 80, SyncHttp::Scheme::Http, QString(), QString()),
                 static_cast<SyncHttp*>(nullptr));
    }

    void keyHoldsNoPassword()
    {
        const QString key
            = SyncHttpPool::key("127.0.0.1", 8443, SyncHttp::Scheme::Https, "alice", "s3cr3t-pw", Http::TlsPolicy());
        // The readable part ends after the user; the password may only affect what follows.
        QVERIFY(key.startsWith("https://127.0.0.1:8443 alice "));
        QVERIFY(!key.contains("s3cr3t-pw"));
        // Base64 can be turned back into the password by anyone, so it is as bad as plain text,
        // both alone and joined to the user as in a Basic header.
        QVERIFY(!key.contains(QString::fromLatin1(QByteArray("s3cr3t-pw").toBase64())));
        QVERIFY(!key.contains(QString::fromLatin1(QByteArray("alice:s3cr3t-pw").toBase64())));
        // The passwords differ in their last character only, and still need separate clients.
        QVERIFY(
            key
            != SyncHttpPool::key("127.0.0.1", 8443, SyncHttp::Scheme::Https, "alice", "s3cr3t-pX", Http::TlsPolicy()));
    }

    void creationIsLoggedWithoutSecrets_data()
    {
        QTest::addColumn<SyncHttp::Scheme>("scheme");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("line");
        QTest::newRow("https") << SyncHttp::Scheme::Https << "alice"
                               << "^Creating a https connection 127.0.0.1 %1 for alice on thread QThread";
        QTest::newRow("http with user") << SyncHttp::Scheme::Http << "alice"
                                        << "^Creating a http connection 127.0.0.1 %1 for alice on thread QThread";
        // A password is passed here too, but without a user the line has no "for" part.
        QTest::newRow("http without user")
            << SyncHttp::Scheme::Http << QString() << "^Creating a http connection 127.0.0.1 %1 on thread QThread";
    }
    void creationIsLoggedWithoutSecrets()
    {
        QFETCH(SyncHttp::Scheme, scheme);
        QFETCH(QString, user);
        QFETCH(QString, line);
        const quint16 port = closedPort();
        // Debug lines of this category must be let through before the client is made, or its
        // creation line is lost.
        QLoggingCategory::setFilterRules(QStringLiteral("http.sync.debug=true"));
        captured.clear();
        QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        {
            // The block destroys the pool, and the client with it, while the handler is still in
            // place, so anything logged on the way out is checked as well.
            SyncHttpPool pool(false);
            SyncHttp* http = pool.get("127.0.0.1", port, scheme, user, "s3cr3t-pw", Http::TlsPolicy());
            QByteArray reply;
            // The result does not matter: the request fails on the closed port, and its warnings
            // are searched for the password too.
            http->syncGet("/x", reply);
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        QMutexLocker locker(&capturedMutex);
        const QRegularExpression expected(line.arg(port));
        QVERIFY2(std::any_of(captured.cbegin(), captured.cend(),
                             [&](const QString& message) { return expected.match(message).hasMatch(); }),
                 qPrintable(captured.join('\n')));
        for (const QString& message : qAsConst(captured)) {
            QVERIFY2(!message.contains("s3cr3t-pw"), qPrintable(message));
            // Basic credentials with an empty user would begin like this. Base64 turns 3 bytes
            // into 4 characters, so the first 8 stand for the 6 bytes ":s3cr3" and do not depend
            // on what comes after.
            QVERIFY2(!message.contains(QString::fromLatin1(QByteArray(":s3cr3t-pw").toBase64().left(8))),
                     qPrintable(message));
        }
    }

    // HTTPS clients, which run their requests on a thread of their own.
    void perThreadClients()
    {
        const quint16 port = closedPort();
        // With true, each thread that asks gets clients of its own; the pool made with false
        // further down shares one client among threads.
        SyncHttpPool pool(true);
        SyncHttp* mine = pool.get("127.0.0.1", port, SyncHttp::Scheme::Https, QString(), QString());
        QCOMPARE(pool.get("127.0.0.1", port, SyncHttp::Scheme::Https, QString(), QString()), mine);

        // No client has sent a request yet, so none of their threads is in this count.
        const int before = threadCount();
        SyncHttp* theirs = nullptr;
        SyncHttp* theirsAgain = nullptr;
        SyncHttp* shared = nullptr;
        // Its client is first asked for on the worker but belongs to this pool, and so outlives
        // that thread.
        SyncHttpPool ownPool(false);
        std::unique_ptr<QThread> worker(QThread::create([&] {
            theirs = pool.get("127.0.0.1", port, SyncHttp::Scheme::Https, QString(), QString());
            theirsAgain = pool.get("127.0.0.1", port, SyncHttp::Scheme::Https, QString(), QString());
            shared = ownPool.get("127.0.0.1", port, SyncHttp::Scheme::Https, QString(), QString());
            QByteArray reply;
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncHttp::syncGet: .* failed, status 0"));
            theirs->syncGet("/x", reply); // starts the HTTPS client's own thread
        }));
        worker->start();
        // The pointers set by the worker may be read only after this wait, which also makes its
        // writes visible here.
        QVERIFY(worker->wait(20000));
        QVERIFY(theirs && theirs != mine);
        QCOMPARE(theirsAgain, theirs);
        // The pool's own clients serve every thread.
        QCOMPARE(ownPool.get("127.0.0.1", port, SyncHttp::Scheme::Https, QString(), QString()), shared);
        // The worker's clients, and their threads, went with it.
        worker.reset();
        // Polled, as a thread may take a moment to leave the system's list. The shared client has
        // sent nothing so far and adds no thread.
        QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= before, 10000);

        // The server that was away for the worker is not said again.
        QByteArray reply;
        shared->syncGet("/x", reply);
        // Counted after the request, which started the shared client's thread; clearing the pool
        // must bring the number down again.
        const int withShared = threadCount();
        ownPool.clear();
        QTRY_VERIFY_WITH_TIMEOUT(threadCount() < withShared, 10000);
    }
};

RIZIVE_TEST(SyncHttpPoolTest)
#include "SyncHttpPoolTest.moc"
