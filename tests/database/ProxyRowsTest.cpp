/*
 * Adds proxy files and links them to clips, then reads the rows back with plain SQL. Both tests
 * are driven by data rows: one goes through the accepted kinds, the other spoils one argument at a
 * time and expects -1, one warning and no statement sent.
 */
#include "database/proxy/ProxyRows.h"

#include "RowTestSupport.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

// Proxy file rows and their clip links against the test MariaDB server.
class ProxyRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
private slots:

    void proxyRowAndLink_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("type");
        QTest::newRow("streaming") << 1 << "streaming";
        QTest::newRow("editing") << 2 << "editing";
        QTest::newRow("all") << 3 << "all";
    }

    void proxyRowAndLink()
    {
        QFETCH(int, kind);
        QFETCH(QString, type);
        const QString name = RowTest::unique(QStringLiteral("proxy")) + QStringLiteral(".mp4");
        const int proxyID = Quarn::ProxyFile::addProxyFile(name, kind);
        QVERIFY(isPositiveID(proxyID));
        const auto row = m_db.client().rows(
            "SELECT filename, version, source, type FROM corvanel.proxy_files WHERE proxy_file_id = ?", {proxyID});
        // Version 2 and source 1 are the same for every kind in the table; only the type varies,
        // with the number stored as its text, so kind 2 reads back as "editing".
        QCOMPARE(row.value(0), (QList<QVariant>{name, 2, 1, type}));
        const int linkID = Quarn::linkFileToProxy(0, proxyID); // clip 0 is not refused
        QVERIFY(isPositiveID(linkID));
        QCOMPARE(m_db.count("SELECT proxy_file_id FROM corvanel.link_clips_proxies WHERE link_id = ?", {linkID}),
                 proxyID);
    }

    void badInputsInsertNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("clip");
        QTest::addColumn<int>("proxy");
        // Each row has a single bad value and keeps the others good, so a refusal can only come
        // from that value.
        QTest::newRow("empty name") << "" << 1 << 1 << 1;
        QTest::newRow("kind 0") << "p.mp4" << 0 << 1 << 1;
        QTest::newRow("clip -1") << "p.mp4" << 1 << -1 << 1;
        QTest::newRow("proxy -1") << "p.mp4" << 1 << 1 << -1;
    }

    void badInputsInsertNothing()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(int, clip);
        QFETCH(int, proxy);
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        // Name and kind belong to addProxyFile, clip and proxy to linkFileToProxy. The row "clip
        // -1" has a good name and kind, so it takes the second branch and calls
        // linkFileToProxy(-1, 1).
        if (name.isEmpty() || kind == 0) {
            QCOMPARE(Quarn::ProxyFile::addProxyFile(name, kind), -1);
            QCOMPARE(log.count(QtWarningMsg, "Quarn::ProxyFile::addProxyFile: bad inputs"), 1);
        } else {
            QCOMPARE(Quarn::linkFileToProxy(clip, proxy), -1);
            QCOMPARE(log.warnings(),
                     QStringList{QStringLiteral("Quarn::linkFileToProxy: invalid ids: %1 %2").arg(clip).arg(proxy)});
        }
        // Bad input has to be turned down before the server is asked. Query logging was switched
        // on above so that a statement would show up in this count.
        QCOMPARE(RowTest::statementCount(log), 0);
    }
};

RIZIVE_TEST(ProxyRowsTest)
#include "ProxyRowsTest.moc"
