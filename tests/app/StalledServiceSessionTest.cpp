#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtTest/QTest>

#include <csignal>
#include <sys/types.h>

namespace StalledServiceSessionTesting {

// The log entries the stand-in metadata service holds, by id, read as any client of it reads them.
QMap<int, QJsonObject> storedEntries(const AppTest::ProgramSession& session)
{
    return session.storedObjects(QStringLiteral("/log_entries"), 40);
}

// The entries stored since `before` was read.
QMap<int, QJsonObject> newEntries(const AppTest::ProgramSession& session, const QMap<int, QJsonObject>& before)
{
    QMap<int, QJsonObject> added = storedEntries(session);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        added.remove(it.key());
    return added;
}

} // namespace StalledServiceSessionTesting

// The user's window while a service does not answer, in the real program: with the stand-in metadata
// service stalled, log entries are made and rated, the window answers keys and shows them at once, and says
// that the service is not answering; released, the service holds each entry once and the notice goes. With the
// stand-in services dead, the user keeps the right to log and his name on the user button, is told that the
// services are away, and the log says so once, not at each poll.
class StalledServiceSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // While this file is in the cluster's folder, the stand-in metadata service answers nothing.
    QString holdFile() const { return m_session->filePath(QStringLiteral("cluster/hold-metadata")); }

    // How long the window takes to show the play head moved on after Shift+Right: a window that waits on
    // the service shows it only when the service answers.
    qint64 msToStepAFrame() const
    {
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip(5000);
        if (strip.isNull())
            return -1;
        const QString before = m_program->stripTime(strip, QStringLiteral("Current"));
        QElapsedTimer clock;
        clock.start();
        if (!m_program->keys({QStringLiteral("shift+Right")}))
            return -1;
        while (clock.elapsed() < 60000) {
            if (m_program->stripTime(strip, QStringLiteral("Current")) != before)
                return clock.elapsed();
            QTest::qWait(50);
        }
        return -1;
    }

private slots:
    void initTestCase() { QVERIFY(startRoutingSession()); }

    // F9 logs an entry, stored; then the service stalls. The rating and the Out given to that entry (PUTs) and
    // a mark's new entry (a POST) show at once, the play head steps on Shift+Right at once, and the window says
    // that the metadata service is not answering, leaving the keys to the window. Released, the service holds
    // the rating and the Out, and the new entry once, and the notice goes.
    void editsDuringAStallShowAtOnceAndAreStoredOnce()
    {
        QVERIFY(m_program->openLogging(QStringLiteral("demo-clip-01")));
        const int rowsBefore = m_program->logRows();
        const QMap<int, QJsonObject> before = StalledServiceSessionTesting::storedEntries(*m_session);
        QVERIFY(m_program->keys({QStringLiteral("F9")}));
        QVERIFY(AppTest::waitFor(
            [&] { return StalledServiceSessionTesting::newEntries(*m_session, before).size() == 1; }, 30000));
        const int rated = StalledServiceSessionTesting::newEntries(*m_session, before).firstKey();
        // Known as stored to the window too, which rates only a stored entry.
        QTest::qWait(3000);

        QFile hold(holdFile());
        QVERIFY(hold.open(QIODevice::WriteOnly));
        hold.close();
        QVERIFY(m_program->keys({QStringLiteral("F5")}));
        // A flush or two goes out to the stalled service.
        QTest::qWait(4000);
        const qint64 stepMs = msToStepAFrame();
        QVERIFY2(stepMs >= 0 && stepMs < 5000, qPrintable(QString::number(stepMs)));
        // The entry closed a few frames on (a PUT more), and a mark further on (a POST).
        QVERIFY(m_program->keys({QStringLiteral("shift+Right"), QStringLiteral("F10")}));
        QVERIFY(m_program->keys({QStringLiteral("shift+Right"), QStringLiteral("m")}));
        QVERIFY2(AppTest::waitFor([&] { return m_program->logRows() == rowsBefore + 2; }, 5000),
                 qPrintable(QString::number(m_program->logRows())));
        const Testing::AccessibleObject notice = m_program->waitForWindow(QStringLiteral("Not answering"), 10000);
        QVERIFY(!notice.isNull());
        const QString said = m_program->labelTexts(notice);
        QVERIFY2(said.contains(
                     QLatin1String("The metadata service is not answering; your changes are kept and will be sent.")),
                 qPrintable(said));
        m_program->screenshot(QStringLiteral("not-answering"));
        // The notice left the keys to the window.
        const qint64 stepWithNoticeMs = msToStepAFrame();
        QVERIFY2(stepWithNoticeMs >= 0 && stepWithNoticeMs < 5000, qPrintable(QString::number(stepWithNoticeMs)));
        QTest::qWait(3000);

        QVERIFY(QFile::remove(holdFile()));
        QVERIFY(AppTest::waitFor(
            [&] { return StalledServiceSessionTesting::newEntries(*m_session, before).size() >= 2; }, 60000));
        QVERIFY(m_program->waitForWindowGone(QString(), QStringLiteral("Not answering"), 30000));
        // A few more flushes: nothing more is stored.
        QTest::qWait(6000);
        const QMap<int, QJsonObject> added = StalledServiceSessionTesting::newEntries(*m_session, before);
        QCOMPARE(added.size(), 2);
        QCOMPARE(added.value(rated).value(QLatin1String("rating")).toInt(), 5);
        QVERIFY(added.value(rated).contains(QLatin1String("out_time")));
        QCOMPARE(m_program->logRows(), rowsBefore + 2);
        m_program->screenshot(QStringLiteral("answered"));
    }

    // The stand-in services die (the database and the broker live on): the window keeps the user's rights, M
    // still logs an entry, the window says that the admin and metadata services are away, and the polls that
    // go on failing add no warning each.
    void deadServicesLeaveTheUserHisRights()
    {
        QFile::remove(holdFile());
        const int rowsBefore = m_program->logRows();
        QFile pids(m_session->filePath(QStringLiteral("cluster/cluster.pid")));
        QVERIFY(pids.open(QIODevice::ReadOnly));
        const qint64 pid = QString::fromLatin1(pids.readAll()).section(QLatin1Char(' '), 0, 0).toLongLong();
        const int linesBefore = m_session->logLines().size();
        QVERIFY(pid > 1 && ::kill(pid_t(-pid), SIGKILL) == 0);
        // The window has seen the services go.
        QTest::qWait(5000);
        QVERIFY(m_program->keys({QStringLiteral("shift+Right"), QStringLiteral("m")}));
        QVERIFY2(AppTest::waitFor([&] { return m_program->logRows() == rowsBefore + 1; }, 10000),
                 qPrintable(QString::number(m_program->logRows())));
        const Testing::AccessibleObject notice = m_program->waitForWindow(QStringLiteral("Not answering"), 30000);
        QVERIFY(!notice.isNull());
        QString said;
        const auto toldAway = [&] {
            said = m_program->labelTexts(notice);
            return said.contains(QLatin1String("The admin service is not answering; you keep your rights"));
        };
        QVERIFY2(AppTest::waitFor(toldAway, 20000), qPrintable(said));
        // Twenty seconds on, each service's polls have failed many times: the log has said once that the
        // services are away, and the user button still names the user.
        QTest::qWait(20000);
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(linesBefore));
        QVERIFY2(warnings.size() <= 8, qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY(!m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Demo User"), 5000).isNull());
        said = m_program->labelTexts(notice);
        QVERIFY2(said.contains(QLatin1String("The metadata service is not answering")), qPrintable(said));
        m_program->screenshot(QStringLiteral("services-dead"));
    }
};

RIZIVE_TEST(StalledServiceSessionTest)
RIZIVE_TEST_OWN_NETWORK(StalledServiceSessionTest)
#include "StalledServiceSessionTest.moc"
