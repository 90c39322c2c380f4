#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace LogImportSessionTesting {

QMap<int, QJsonObject> storedLogEntries(const AppTest::ProgramSession& session)
{
    return session.storedObjects(QStringLiteral("/log_entries"), 40);
}

// A log entry CSV as this system exports it, with what other writers put in one too: a byte-order
// mark, CRLF line ends, a comment holding the separator, quotes and a line feed of its own.
const QByteArray logCsv = "\xEF\xBB\xBFIn,Out,Name,Comment,Rating,Color\r\n"
                          "10:00:01:00:25/1,10:00:02:00:25/1,Imported wide,\"Wide, then \"\"close\"\"\nsecond "
                          "line\",5,\r\n"
                          "10:00:03:00:25/1,10:00:03:12:25/1,Imported close,,2,\r\n";

} // namespace LogImportSessionTesting

// A log entry CSV dropped on the logging panel of the real program, as from a file manager: the
// import dialog reads it, Import adds its entries to the clip, and the metadata service stores them
// with their names, comments, ratings and times.
class LogImportSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startRoutingSession()); }

    void droppedCsvIsStored()
    {
        const QString path = m_session->filePath(QStringLiteral("takes.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly)
                && file.write(LogImportSessionTesting::logCsv) == LogImportSessionTesting::logCsv.size());
        file.close();

        QVERIFY(m_program->openLogging(QStringLiteral("demo-clip-01")));
        // The clip has no entries yet: its list is found by its name, not by rows.
        const Testing::AccessibleObject list
            = m_program->waitForControl(QStringLiteral("table"), QStringLiteral("Log entries"));
        QVERIFY(!list.isNull());
        const QMap<int, QJsonObject> before = LogImportSessionTesting::storedLogEntries(*m_session);
        const QRect place = m_program->tree().extents(list);
        QVERIFY(!place.isEmpty());
        QVERIFY(m_program->dragFiles({path}, QRect(place.center() - QPoint(20, 10), QSize(40, 20))));

        // The dialog says what it read before anything is added.
        const Testing::AccessibleObject dialog
            = m_program->waitForWindow(QStringLiteral("dialog"), QStringLiteral("Markers Import"));
        QVERIFY2(!dialog.isNull(), qPrintable(m_program->describe(m_program->program())));
        QVERIFY(
            !m_program->waitForObject(QString(), QRegularExpression(QStringLiteral("Read 2 log entries"))).isNull());
        m_program->screenshot(QStringLiteral("log-import"));
        QVERIFY(m_program->click(m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Import"))));
        QVERIFY(m_program->waitForWindowGone(QStringLiteral("dialog"), QStringLiteral("Markers Import")));

        QMap<QString, QJsonObject> added;
        const bool stored = AppTest::waitFor(
            [&] {
                added.clear();
                const QMap<int, QJsonObject> now = LogImportSessionTesting::storedLogEntries(*m_session);
                for (auto it = now.cbegin(); it != now.cend(); ++it) {
                    if (!before.contains(it.key()))
                        added.insert(it.value().value(QLatin1String("name")).toString(), it.value());
                }
                return added.size() == 2;
            },
            30000);
        QVERIFY2(stored, qPrintable(QStringList(added.keys()).join(QLatin1String(", "))));
        const QJsonObject wide = added.value(QStringLiteral("Imported wide"));
        const QJsonObject close = added.value(QStringLiteral("Imported close"));
        QCOMPARE(wide.value(QLatin1String("comment")).toString(), QStringLiteral("Wide, then \"close\"\nsecond line"));
        QCOMPARE(wide.value(QLatin1String("rating")).toInt(), 5);
        QCOMPARE(wide.value(QLatin1String("in_time")).toString().section(QLatin1Char(':'), 0, 3),
                 QStringLiteral("10:00:01:00"));
        QCOMPARE(wide.value(QLatin1String("out_time")).toString().section(QLatin1Char(':'), 0, 3),
                 QStringLiteral("10:00:02:00"));
        QCOMPARE(close.value(QLatin1String("rating")).toInt(), 2);
        QCOMPARE(close.value(QLatin1String("in_time")).toString().section(QLatin1Char(':'), 0, 3),
                 QStringLiteral("10:00:03:00"));
        m_program->screenshot(QStringLiteral("log-imported"));
    }
};

RIZIVE_TEST(LogImportSessionTest)
RIZIVE_TEST_OWN_NETWORK(LogImportSessionTest)
#include "LogImportSessionTest.moc"
