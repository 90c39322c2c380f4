#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/KeyringDaemon.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtTest/QTest>

#include <memory>

namespace UnsentLogSessionTesting {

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

const QStringList logColumns{QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("In"),
                             QStringLiteral("Out")};

} // namespace UnsentLogSessionTesting

using namespace UnsentLogSessionTesting;

// Log entries whose saving met a metadata service that did not answer, in the real program: a create
// carried out by the service whose answer never reached the program is stored once, and listed once.
class UnsentLogSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // The rows of the logging panel's list; 0 while it shows none.
    int listedRows() const
    {
        const Testing::AccessibleObject table = m_program->waitForTable(logColumns, 2000);
        return table.isNull() ? 0 : m_program->tree().rowCount(table);
    }

private slots:
    void initTestCase()
    {
        // The service loses its answer to the first create of a log entry, which it carries out all the
        // same, as a stalled service does that answers after the program gave up waiting.
        qputenv("RIZIVE_STANDIN_LOST_LOG_CREATE_ANSWERS", "1");
        const bool started = startSession();
        qunsetenv("RIZIVE_STANDIN_LOST_LOG_CREATE_ANSWERS");
        QVERIFY(started);
        QVERIFY(Testing::KeyringDaemon::shared());
        QVERIFY(startBus());
        // The window's routing steps, in its log: opening a clip is waited for there.
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true")));
    }

    // F9 logs an entry; its create is carried out, but the answer is lost. The program does not know
    // whether it was stored, finds it by its own identity before sending it again, and a rating given
    // meanwhile reaches that one entry: the service holds one entry of the one key press, the list one row.
    void createWithLostAnswerIsStoredOnce()
    {
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        const int rowsBefore = listedRows();
        const QMap<int, QJsonObject> before = storedEntries(*m_session);

        QVERIFY(m_program->keys({QStringLiteral("F9")}));
        QVERIFY(AppTest::waitFor([&] { return !newEntries(*m_session, before).isEmpty(); }, 30000));
        // Rated while the program does not know it stored: the rating goes to the stored entry.
        QVERIFY(m_program->keys({QStringLiteral("F5")}));
        const auto rated = [&] {
            const QMap<int, QJsonObject> added = newEntries(*m_session, before);
            for (const QJsonObject& entry : added)
                if (entry.value(QLatin1String("rating")).toInt() == 5)
                    return true;
            return false;
        };
        QVERIFY2(AppTest::waitFor(rated, 30000), qPrintable(QString::number(newEntries(*m_session, before).size())));
        // A few more flushes: nothing more is stored.
        QTest::qWait(8000);
        const QMap<int, QJsonObject> added = newEntries(*m_session, before);
        QCOMPARE(added.size(), 1);
        const QJsonObject entry = added.first();
        QCOMPARE(entry.value(QLatin1String("rating")).toInt(), 5);
        QVERIFY(!entry.value(QLatin1String("log_entry_uuid")).toString().isEmpty());
        QCOMPARE(listedRows(), rowsBefore + 1);
        m_program->screenshot(QStringLiteral("stored-once"));
    }
};

RIZIVE_TEST(UnsentLogSessionTest)
RIZIVE_TEST_OWN_NETWORK(UnsentLogSessionTest)
#include "UnsentLogSessionTest.moc"
