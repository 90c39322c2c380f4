#include "core/http/SyncHttp.h"
#include "core/settings/Settings.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

namespace SyncHttpTlsTestDetail {

// The arguments may use bare file names, as the process runs in the folder. Returns true only
// after a normal exit with code 0 within 30 seconds.
bool openssl(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    // A program that can't be started also ends here, since waitForFinished then returns false.
    // The exit code means something only after a normal exit, so that is checked first.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "openssl" << arguments << "failed:" << process.readAllStandardError();
        return false;
    }
    return true;
}

// A certificate for the names, signed by the test CA in the folder.
bool makeLeaf(const QString& folder, const QString& name, const QString& subjectAltName)
{
    QFile extensions(folder + "/" + name + ".ext");
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=" + subjectAltName.toLatin1() + "\n");
    // Closing writes the buffered text to disk before openssl opens the file.
    extensions.close();
    // First a key and a signing request, then the certificate signed with ca.pem and ca.key, which
    // must exist already. The second step runs only if the first succeeded. -nodes leaves the key
    // unencrypted, so no pass phrase is asked for.
    return openssl(folder,
                   {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name})
        && openssl(folder,
                   {"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                    "-out", name + ".pem", "-days", "2", "-extfile", name + ".ext"});
}

// openssl's own TLS test server, answering GET /hello with a complete reply of its folder.
class TlsPeer
{
public:
    // On a free port, or on the one given.
    bool start(const QString& folder, const QString& name, quint16 port = 0)
    {
        m_port = port;
        if (m_port == 0) {
            // The probe finds a free port and releases it at the end of this block, before openssl
            // binds it.
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost))
                return false;
            m_port = probe.serverPort();
        }
        m_process.setWorkingDirectory(folder);
        // With -HTTP the server sends the requested file as it is, so the file must contain the
        // status line and headers as well as the body.
        m_process.start(QStringLiteral("openssl"),
                        {"s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(m_port), "-cert", name + ".pem",
                         "-key", name + ".key", "-HTTP"});
        // s_server prints ACCEPT once it is listening. The output may come in pieces and is
        // therefore gathered; the loop gives up when the process ends or stays silent for 10
        // seconds.
        QByteArray output;
        while (!output.contains("ACCEPT") && m_process.waitForReadyRead(10000))
            output += m_process.readAllStandardOutput();
        return output.contains("ACCEPT");
    }
    ~TlsPeer()
    {
        // The server doesn't end by itself. Waiting after the kill lets the process go before its
        // QProcess is destroyed.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// The warning and information lines logged while keepLine handles messages.
QStringList logged;

// Takes information messages as well as warnings, because the "answers again" line is logged at
// that level.
void keepLine(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtInfoMsg)
        logged.append(message);
}

} // namespace SyncHttpTlsTestDetail

using namespace SyncHttpTlsTestDetail;

class SyncHttpTlsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The peers are declared after m_dir and so are destroyed before it: the servers stop before
    // their working folder is removed.
    TlsPeer m_namedPeer;
    TlsPeer m_otherNamePeer;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString folder = m_dir.path();
        // The two extensions mark the certificate as a CA that may sign others, which checking the
        // leaves against it relies on.
        QVERIFY(openssl(folder,
                        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                         "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Rizive Test CA", "-addext",
                         "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}));
        QVERIFY(makeLeaf(folder, "loopback", "IP:127.0.0.1,DNS:localhost"));
        QVERIFY(makeLeaf(folder, "other", "DNS:other.example"));
        QFile hello(m_dir.filePath("hello"));
        QVERIFY(hello.open(QIODevice::WriteOnly));
        // "hello over TLS" is 14 bytes long; Content-Length must be changed along with the text.
        hello.write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 14\r\n\r\nhello over TLS");
        hello.close();
        QFile empty(m_dir.filePath("empty.pem"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        // The peers come last, as they need the leaf certificates and keys made above.
        QVERIFY(m_namedPeer.start(folder, "loopback"));
        QVERIFY(m_otherNamePeer.start(folder, "other"));
    }

    // An empty caFile means that no CA file is named. The refusal is part of the expected warning
    // and is empty exactly in the rows where the peer is accepted.
    void verification_data()
    {
        QTest::addColumn<bool>("otherName");
        QTest::addColumn<bool>("ignoreErrors");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("refusal");
        const QString unknownIssuer = "issuer certificate of a locally looked up certificate could not be found";
        const QString otherHost = "host name did not match";
        QTest::newRow("peer signed by the named CA") << false << false << "ca.pem" << true << QString();
        QTest::newRow("unknown CA refused by default") << false << false << QString() << false << unknownIssuer;
        // A CA file that yields no certificate must not weaken the check: the peer is refused just
        // as with no file at all.
        QTest::newRow("CA file without certificates") << false << false << "empty.pem" << false << unknownIssuer;
        QTest::newRow("missing CA file") << false << false << "no-such.pem" << false << unknownIssuer;
        QTest::newRow("name must match") << true << false << "ca.pem" << false << otherHost;
        QTest::newRow("ignoring errors accepts an unknown CA") << false << true << QString() << true << QString();
        QTest::newRow("ignoring errors accepts another name") << true << true << QString() << true << QString();
    }
    void verification()
    {
        QFETCH(bool, otherName);
        QFETCH(bool, ignoreErrors);
        QFETCH(QString, caFile);
        QFETCH(bool, accepted);
        QFETCH(QString, refusal);
        // An empty name must stay empty, since filePath would turn it into the path of the folder.
        const QString caPath = caFile.isEmpty() ? QString() : m_dir.filePath(caFile);
        const quint16 port = otherName ? m_otherNamePeer.port() : m_namedPeer.port();
        SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Https, port,
                      Http::TlsPolicy(ignoreErrors, caPath));
        http.setTimeout(20000);
        if (caFile == "empty.pem" || caFile == "no-such.pem") {
            QTest::ignoreMessage(
                QtWarningMsg,
                qPrintable("Http::TlsPolicy::sslConfiguration: no certificate in CA file \"" + caPath + "\""));
        }
        // A refused peer logs two lines, one with the TLS reason and one for the failed request.
        if (!refusal.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^WrappableHttp: TLS peer of \"127.0.0.1\" refused: .*" + refusal));
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^SyncHttp::syncGet: https://127.0.0.1.* failed, status 0"));
        QByteArray reply;
        QCOMPARE(http.syncGet("/hello", reply), accepted);
        if (accepted) {
            QCOMPARE(http.httpStatus(), 200);
            QCOMPARE(reply, QByteArray("hello over TLS"));
        } else {
            // The handshake failed before any HTTP was exchanged, so the status is 0 and the
            // buffer stays empty.
            QCOMPARE(http.httpStatus(), 0);
            QVERIFY(reply.isEmpty());
            QVERIFY(!http.errorText().isEmpty());
        }
    }

    // A TLS server that is away is said once however often its callers ask, and once when it answers again,
    // as a plain one is; a peer refused for its certificate is said at every request.
    void awayServerSaidOnce()
    {
        // The port is kept because a server is started on it later, under the same address the
        // client has been asking all along.
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Https, port,
                      Http::TlsPolicy(false, m_dir.filePath("ca.pem")));
        http.setTimeout(20000);
        // This client knows the CA, but the peer's certificate names another host, so its requests
        // fail although a server is there.
        SyncHttp refusing(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Https, m_otherNamePeer.port(),
                          Http::TlsPolicy(false, m_dir.filePath("ca.pem")));
        refusing.setTimeout(20000);
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepLine);
        // A failing QVERIFY returns from the function at once; the guard puts the previous handler
        // back in that case too.
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        QByteArray reply;
        for (int poll = 0; poll < 4; ++poll) {
            QVERIFY(!http.syncGet("/hello", reply));
            QCOMPARE(http.httpStatus(), 0);
        }
        for (int poll = 0; poll < 2; ++poll)
            QVERIFY(!refusing.syncGet("/hello", reply));
        TlsPeer back;
        QVERIFY(back.start(m_dir.path(), "loopback", port));
        QVERIFY(http.syncGet("/hello", reply));
        // The second success must add no line, which the count of 2 below proves.
        QVERIFY(http.syncGet("/hello", reply));
        // From here the handler is put back by hand, so that it is in place before the log is
        // examined; the guard must not do it again.
        restore.dismiss();
        qInstallMessageHandler(previous);
        const QString authority = QStringLiteral("127.0.0.1:%1").arg(port);
        // The port in the filter keeps out the lines about the refusing peer. Six requests to this
        // address must leave two lines: the first failure and the return.
        const QStringList away = logged.filter(authority);
        QCOMPARE(away.size(), 2);
        QVERIFY2(away.at(0).startsWith("SyncHttp::syncGet: https://" + authority + "/hello failed, status 0"),
                 qPrintable(away.at(0)));
        QCOMPARE(away.at(1), "SyncHttp: " + authority + " answers again");
        // Two refused requests give two lines. The pattern is anchored at the start, so the
        // separate lines with the TLS reason are not counted.
        QCOMPARE(logged
                     .filter(QRegularExpression("^SyncHttp::syncGet: https://127.0.0.1:"
                                                + QString::number(m_otherNamePeer.port()) + "/hello failed"))
                     .size(),
                 2);
    }

    void policyFromSettings()
    {
        const Key caFileKey = registerSettingsKey("http/ca-file");
        const Key ignoreKey = registerSettingsKey("http/ignore-certificate-errors");
        // With neither setting given, the policy must equal a default-constructed one.
        QCOMPARE(Http::TlsPolicy::fromSettings(), Http::TlsPolicy());

        Settings::instance()->setValue(caFileKey, m_dir.filePath("ca.pem"), Settings::Level::Override);
        // An invalid QVariant takes the override away. Both keys are reset on every way out, so
        // that later tests don't run with this CA file or with errors ignored.
        auto restore = qScopeGuard([&] {
            Settings::instance()->setValue(caFileKey, QVariant(), Settings::Level::Override);
            Settings::instance()->setValue(ignoreKey, QVariant(), Settings::Level::Override);
        });
        QCOMPARE(Http::TlsPolicy::fromSettings(), Http::TlsPolicy(false, m_dir.filePath("ca.pem")));
        // Built without a policy, so only the settings can supply the CA that makes this peer
        // acceptable.
        SyncHttp byDefault(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Https, m_namedPeer.port());
        byDefault.setTimeout(20000);
        QByteArray reply;
        QVERIFY(byDefault.syncGet("/hello", reply));

        Settings::instance()->setValue(ignoreKey, true, Settings::Level::Override);
        // The same process has now seen three different results, so fromSettings must read the
        // settings at each call and not keep the first answer.
        QVERIFY(Http::TlsPolicy::fromSettings().ignoreCertificateErrors());
    }
};

RIZIVE_TEST(SyncHttpTlsTest)
#include "SyncHttpTlsTest.moc"
