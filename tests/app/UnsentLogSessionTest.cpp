#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/KeyringDaemon.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <csignal>
#include <memory>
#include <sys/types.h>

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

// Kills the process group whose leader a peers pid file names ("<pid> <start time>"), as a crash or an
// operator does; false when the file names none.
bool killPeer(const QString& pidFile)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 pid = QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0).toLongLong();
    return pid > 1 && ::kill(pid_t(-pid), SIGKILL) == 0;
}

} // namespace UnsentLogSessionTesting

using namespace UnsentLogSessionTesting;

// Log entries whose saving met a metadata service that did not answer, in the real program: a create
// carried out by the service whose answer never reached the program is stored once, and listed once; an
// entry logged while the stand-in services are dead is kept at quit, the window says so, and the next start
// stores it once; with the database dead, quitting takes seconds and says which settings were not stored.
class UnsentLogSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    QString dataFile() const
    {
        return m_session->filePath(QStringLiteral("data/Corvanel/Rizive/unsent-log-entries.json"));
    }

    // The edits the program kept, as its file holds them.
    QJsonArray keptEdits() const
    {
        QFile file(dataFile());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
    }

    // Quits with Ctrl+Q and answers what the "Not stored" notice says; the program must end.
    QString quitAndReadNotice()
    {
        if (!m_program->keys({QStringLiteral("ctrl+q")}))
            return QString();
        const Testing::AccessibleObject notice = m_program->waitForWindow(QStringLiteral("Not stored"), 60000);
        const QString said = notice.isNull() ? QString() : m_program->labelTexts(notice);
        m_program->screenshot(QStringLiteral("not-stored"));
        return said;
    }

private slots:
    void initTestCase()
    {
        // The service loses its answer to the first create of a log entry, which it carries out all the
        // same, as a stalled service does that answers after the program gave up waiting.
        qputenv("RIZIVE_STANDIN_LOST_LOG_CREATE_ANSWERS", "1");
        // The creates after it break off unread, as they do at a service that goes away: an entry's save
        // fails for as long as this cluster runs.
        qputenv("RIZIVE_STANDIN_BROKEN_LOG_CREATES", "10000");
        const bool started = startSession();
        qunsetenv("RIZIVE_STANDIN_LOST_LOG_CREATE_ANSWERS");
        qunsetenv("RIZIVE_STANDIN_BROKEN_LOG_CREATES");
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
        QVERIFY(m_program->openLogging(QStringLiteral("demo-clip-01")));
        const int rowsBefore = m_program->logRows();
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
        QCOMPARE(m_program->logRows(), rowsBefore + 1);
        m_program->screenshot(QStringLiteral("stored-once"));
    }

    // The stand-in services die (the database and the broker live on) right after M logs an entry: the
    // entry shows, its saving fails, and Ctrl+Q says that it could not be stored and is kept; the program
    // ends, and the entry is in its data folder. Started again on a cluster that is back, the program
    // stores it, once.
    void entryOfDeadServicesIsKeptAndSentAtNextStart()
    {
        // The first entry closed with F10 a few frames on, and stored so.
        const auto closed = [&] {
            for (const QJsonObject& entry : storedEntries(*m_session))
                if (entry.value(QLatin1String("rating")).toInt() == 5 && entry.contains(QLatin1String("out_time")))
                    return true;
            return false;
        };
        QVERIFY(m_program->keys({QStringLiteral("shift+Right"), QStringLiteral("F10")}));
        QVERIFY(AppTest::waitFor(closed, 30000));
        const QMap<int, QJsonObject> before = storedEntries(*m_session);
        const int rowsBefore = m_program->logRows();
        // A mark further on; its save fails, and then the services die.
        QVERIFY(m_program->keys({QStringLiteral("shift+Right"), QStringLiteral("m")}));
        QVERIFY(AppTest::waitFor([&] { return m_program->logRows() == rowsBefore + 1; }, 20000));
        QTest::qWait(3000);
        QVERIFY(newEntries(*m_session, before).isEmpty());
        QVERIFY(killPeer(m_session->filePath(QStringLiteral("cluster/cluster.pid"))));
        // A few flushes fail meanwhile.
        QTest::qWait(5000);
        const QString said = quitAndReadNotice();
        static const QRegularExpression notStored(
            QStringLiteral("\\d+ changes? of log entries could not be stored on the metadata service"));
        QVERIFY2(notStored.match(said).hasMatch(), qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("sent when Rizive next starts")), qPrintable(said));
        QVERIFY2(AppTest::waitFor([&] { return !m_session->isProgramRunning(); }, 60000), "the program runs on");
        QVERIFY2(m_session->programEnd().contains(QLatin1String("exit code 0")), qPrintable(m_session->programEnd()));
        // The new entry is kept whole, with its uuid.
        QJsonObject record;
        for (const QJsonValue& edit : keptEdits())
            if (edit.toObject().value(QLatin1String("kind")).toString() == QLatin1String("create")) {
                QVERIFY2(record.isEmpty(), "two entries kept for one key press");
                record = edit.toObject().value(QLatin1String("record")).toObject();
            }
        const QString uuid = record.value(QLatin1String("log_entry_uuid")).toString();
        QVERIFY(!uuid.isEmpty());

        // The stand-in's journal would replay the creates it broke off as if it had carried them out: the
        // cluster comes back without it (the first case's entry goes with it).
        QVERIFY(QFile::remove(m_session->filePath(QStringLiteral("cluster/state/metadata-journal.jsonl"))));
        QVERIFY(m_session->restartCluster());
        QVERIFY(m_program->startProgram(QStringLiteral("browser.shell.window.debug=true")));
        // The entries stored at the mark's time, and those of them with its uuid.
        const auto storedAtMark = [&](bool ownOnly) {
            int found = 0;
            for (const QJsonObject& entry : storedEntries(*m_session))
                if (entry.value(QLatin1String("capture_id")) == record.value(QLatin1String("capture_id"))
                    && entry.value(QLatin1String("in_time")) == record.value(QLatin1String("in_time"))
                    && (!ownOnly || entry.value(QLatin1String("log_entry_uuid")).toString() == uuid))
                    ++found;
            return found;
        };
        QVERIFY2(AppTest::waitFor([&] { return storedAtMark(true) > 0; }, 60000), qPrintable(dataFile()));
        QVERIFY(AppTest::waitFor([&] { return !QFile::exists(dataFile()); }, 20000));
        QTest::qWait(5000);
        QCOMPARE(storedAtMark(true), 1);
        QCOMPARE(storedAtMark(false), 1);
    }

    // The database dies while the program runs, and the window's state changes (the tray hidden): Ctrl+Q
    // says that the settings could not be stored, and the program ends within seconds.
    void quitWithTheDatabaseDeadEndsAndSaysSo()
    {
        QVERIFY(m_session->isProgramRunning());
        QVERIFY(!m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Demo User")).isNull());
        QVERIFY(killPeer(m_session->filePath(QStringLiteral("cluster/peers/mariadb/server.pid"))));
        QVERIFY(m_program->keys({QStringLiteral("ctrl+t")}));
        QElapsedTimer clock;
        clock.start();
        const QString said = quitAndReadNotice();
        QVERIFY2(said.contains(QLatin1String("could not be stored in the settings database")), qPrintable(said));
        // Far below the retries' two and a half minutes of pauses.
        QVERIFY2(AppTest::waitFor([&] { return !m_session->isProgramRunning(); }, 60000), "the program runs on");
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(m_session->programEnd().contains(QLatin1String("exit code 0")), qPrintable(m_session->programEnd()));
    }
};

RIZIVE_TEST(UnsentLogSessionTest)
RIZIVE_TEST_OWN_NETWORK(UnsentLogSessionTest)
#include "UnsentLogSessionTest.moc"
