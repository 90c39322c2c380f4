#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtTest/QTest>

// A quit while a save of a log entry waits on the stalled stand-in metadata service, in the real program:
// the window says within seconds that the entry is kept and the program ends; the next start stores it once.
class StalledQuitSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // While this file is in the cluster's folder, the stand-in metadata service answers nothing.
    QString holdFile() const { return m_session->filePath(QStringLiteral("cluster/hold-metadata")); }
    QString keptFile() const
    {
        return m_session->filePath(QStringLiteral("data/Corvanel/Rizive/unsent-log-entries.json"));
    }

    // The log entries the stand-in metadata service holds, by id, read as any client of it reads them.
    QMap<int, QJsonObject> storedEntries() const
    {
        return m_session->storedObjects(QStringLiteral("/log_entries"), 40);
    }

private slots:
    void initTestCase() { QVERIFY(startRoutingSession()); }

    // The service stalls, M logs an entry, and Ctrl+Q comes while its save waits on the service: the
    // window says within seconds that the entry is kept, and the program ends. Released, the service holds
    // the entry once after the next start.
    void quitWhileASaveWaitsEndsAndKeepsIt()
    {
        QVERIFY(m_program->openLogging(QStringLiteral("demo-clip-01")));
        const int rowsBefore = m_program->logRows();
        const QMap<int, QJsonObject> before = storedEntries();
        QFile hold(holdFile());
        QVERIFY(hold.open(QIODevice::WriteOnly));
        hold.close();
        QVERIFY(m_program->keys({QStringLiteral("shift+Right"), QStringLiteral("m")}));
        QVERIFY(AppTest::waitFor([&] { return m_program->logRows() == rowsBefore + 1; }, 5000));
        // Its flush waits on the service.
        QTest::qWait(4000);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(m_program->keys({QStringLiteral("ctrl+q")}));
        const Testing::AccessibleObject notice = m_program->waitForWindow(QStringLiteral("Not stored"), 30000);
        QVERIFY(!notice.isNull());
        const QString said = m_program->labelTexts(notice);
        QVERIFY2(said.contains(QLatin1String("1 change of log entries could not be stored on the metadata service")),
                 qPrintable(said));
        QVERIFY2(AppTest::waitFor([&] { return !m_session->isProgramRunning(); }, 60000), "the program runs on");
        // Far below the minute a request waits on a service that does not answer.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(m_session->programEnd().contains(QLatin1String("exit code 0")), qPrintable(m_session->programEnd()));
        QVERIFY(QFile::exists(keptFile()));

        // The create it held went with the program's connection.
        QVERIFY(QFile::remove(holdFile()));
        QVERIFY(m_program->startProgram(QStringLiteral("browser.shell.window.debug=true")));
        QVERIFY(AppTest::waitFor([&] { return !QFile::exists(keptFile()); }, 60000));
        QTest::qWait(3000);
        QMap<int, QJsonObject> added = storedEntries();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            added.remove(it.key());
        QCOMPARE(added.size(), 1);
    }
};

RIZIVE_TEST(StalledQuitSessionTest)
RIZIVE_TEST_OWN_NETWORK(StalledQuitSessionTest)
#include "StalledQuitSessionTest.moc"
