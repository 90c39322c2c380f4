#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtTest/QTest>

#include <memory>

namespace LoggingKeysSessionTesting {

// The log entries the stand-in metadata service holds, by id, read as any client of it reads them.
QMap<int, QJsonObject> storedEntries(const AppTest::ProgramSession& session)
{
    return session.storedObjects(QStringLiteral("/log_entries"), 30);
}

} // namespace LoggingKeysSessionTesting

using namespace LoggingKeysSessionTesting;

// The rating keys of the real program: a log entry made with F9 on a demo clip is rated 5 with F5, the
// rating reaches the metadata service, and Ctrl+Z takes it back there too. The keys reach the logging
// panel through the process's current log list, as the timeline and the undo commands do.
class LoggingKeysSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // The stored rating of the entry, or -1 while the service has none.
    int storedRating(int id) const
    {
        const QJsonObject entry = storedEntries(*m_session).value(id);
        return entry.contains(QLatin1String("rating")) ? entry.value(QLatin1String("rating")).toInt() : -1;
    }

private slots:
    void initTestCase() { QVERIFY(startRoutingSession()); }

    void rateAnEntryAndUndo()
    {
        QVERIFY(m_program->openLogging(QStringLiteral("demo-clip-01")));
        // Its list comes up with the pane; the keys below work on the clip either way.
        m_program->waitForLogList(20000);
        const QMap<int, QJsonObject> before = storedEntries(*m_session);

        // F9 logs a new entry, selected, at the first frame; it is stored with the default rating.
        QVERIFY(m_program->keys({QStringLiteral("F9")}));
        int id = -1;
        QVERIFY(AppTest::waitFor(
            [&] {
                const QMap<int, QJsonObject> now = storedEntries(*m_session);
                for (auto it = now.cbegin(); it != now.cend(); ++it) {
                    if (!before.contains(it.key()))
                        id = it.key();
                }
                return id > 0;
            },
            30000));
        QCOMPARE(storedRating(id), 3);

        // F5 rates the selected entry; the service gets the rating with the next flush.
        QVERIFY(m_program->keys({QStringLiteral("F5")}));
        QVERIFY2(AppTest::waitFor([&] { return storedRating(id) == 5; }, 30000),
                 qPrintable(QString::number(storedRating(id))));
        // The rating was one undoable step.
        QVERIFY(m_program->keys({QStringLiteral("ctrl+z")}));
        QVERIFY2(AppTest::waitFor([&] { return storedRating(id) == 3; }, 30000),
                 qPrintable(QString::number(storedRating(id))));
        // No other entry was touched.
        const QMap<int, QJsonObject> after = storedEntries(*m_session);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
    }
};

RIZIVE_TEST(LoggingKeysSessionTest)
RIZIVE_TEST_OWN_NETWORK(LoggingKeysSessionTest)
#include "LoggingKeysSessionTest.moc"
