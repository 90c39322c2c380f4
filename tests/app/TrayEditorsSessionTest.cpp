#include "ProgramSession.h"
#include "media/time/Timecode.h"
#include "testing/TestRegistry.h"
#include "testing/a11y/AccessibleTree.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtTest/QTest>

#include <memory>

namespace TrayEditorsSessionTesting {

const QStringList sequenceColumns{QStringLiteral("No."),    QStringLiteral("Thumb"), QStringLiteral("Name"),
                                  QStringLiteral("In"),     QStringLiteral("Out"),   QStringLiteral("Duration"),
                                  QStringLiteral("Comment")};
const QStringList restoreColumns{QStringLiteral("Status"), QStringLiteral("Progress"),
                                 QStringLiteral("Thumb"),  QStringLiteral("Name"),
                                 QStringLiteral("Start"),  QStringLiteral("End"),
                                 QStringLiteral("Backup"), QStringLiteral("Original Media Space")};

// A stand-in's JSON answer to a GET; an empty document when there is none within 10 s.
QJsonDocument getJson(const QUrl& url)
{
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body
        = reply->isFinished() && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->abort();
    reply->deleteLater();
    return QJsonDocument::fromJson(body);
}

} // namespace TrayEditorsSessionTesting

using namespace TrayEditorsSessionTesting;

// The real program against the local stand-in cluster, the demo user logged in: a stored sequence
// opened from the project tree lists its entries in the tray, where an out point is changed, stored
// by the metadata service and read back after a restart of the program, and an activated entry plays;
// the demo restore job lists its entries with their state. The test reads the program's widgets as
// assistive technologies do (AT-SPI) and works them with the mouse and keys (xdotool). With
// RIZIVE_PANEL_SHOTS set, the screen is saved there at each step.
class TrayEditorsSessionTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppTest::ProgramSession> m_session;
    QProcess m_bus;
    QString m_busAddress;
    std::unique_ptr<Testing::AccessibleTree> m_tree;
    Testing::AccessibleObject m_program;

    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment additions;
        additions.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        additions.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // The window's routing steps, in its log.
        additions.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("browser.shell.window.debug=true"));
        return additions;
    }

    // Starts the program, logs in and finds its accessibility tree.
    bool startProgram()
    {
        if (!m_session->startAndLogIn(programEnvironment()))
            return false;
        // The main window is read once it shows: the accessibility bridge answers from the moment the
        // program starts, but the window's widgets are only complete then.
        if (!AppTest::waitFor(
                [&] {
                    QString found;
                    return m_session->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QStringLiteral("^QUARN Rizive$")},
                                              &found)
                        == 0
                        && !found.trimmed().isEmpty();
                },
                120000)) {
            QTest::qFail("the main window does not show", __FILE__, __LINE__);
            return false;
        }
        if (!AppTest::waitFor(
                [&] {
                    m_program = m_tree->application(QStringLiteral("Rizive"));
                    return !m_program.isNull();
                },
                30000)) {
            QTest::qFail("the program is not on the accessibility bus", __FILE__, __LINE__);
            return false;
        }
        return true;
    }

    QString describe(const Testing::AccessibleObject& from, int depth = 0) const
    {
        QString text;
        for (const Testing::AccessibleObject& child : m_tree->children(from)) {
            const QString role = m_tree->roleName(child);
            text += QString(depth * 2, QLatin1Char(' ')) + role + QStringLiteral(" \"") + m_tree->name(child)
                + QStringLiteral("\"\n");
            if (role == QLatin1String("table") || role == QLatin1String("tree table")) {
                for (int row = 0; row < m_tree->rowCount(child) && row < 20; ++row)
                    text += QString(depth * 2 + 2, QLatin1Char(' '))
                        + m_tree->rowTexts(child, row).join(QStringLiteral(" | ")) + QLatin1Char('\n');
            } else if (depth < 40) {
                text += describe(child, depth + 1);
            }
        }
        return text;
    }

    // Saves what the screen shows: into the session's folder, and into RIZIVE_PANEL_SHOTS when set.
    QImage screenshot(const QString& name)
    {
        const QString path = m_session->filePath(name + QStringLiteral(".png"));
        AppTest::runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path},
                         m_session->environment());
        const QString shots = qEnvironmentVariable("RIZIVE_PANEL_SHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QFile::remove(QDir(shots).filePath(name + QStringLiteral(".png")));
            QFile::copy(path, QDir(shots).filePath(name + QStringLiteral(".png")));
        }
        return QImage(path);
    }

    bool click(const QRect& place, int times = 1)
    {
        if (place.isEmpty())
            return false;
        const QPoint centre = place.center();
        return m_session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(centre.x()),
                                   QString::number(centre.y())})
            == 0
            && m_session->xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                                   QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")})
            == 0;
    }

    bool keys(const QStringList& names)
    {
        for (const QString& name : names) {
            if (m_session->xdotool({QStringLiteral("key"), name}) != 0)
                return false;
            QTest::qWait(150);
        }
        return true;
    }

    // The first showing table whose column headers are these; null when none shows within 20 s.
    Testing::AccessibleObject waitForTable(const QStringList& headers)
    {
        Testing::AccessibleObject found;
        AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& table : m_tree->findAll(m_program, QStringLiteral("table"))) {
                    if (!m_tree->extents(table).isEmpty() && m_tree->rowCount(table) > 0
                        && m_tree->columnHeaders(table) == headers) {
                        found = table;
                        return true;
                    }
                }
                return false;
            },
            20000);
        return found;
    }

    // Shows the page of the tab of the name, pressing the tab as a keyboard user does (the tab bar may
    // have scrolled it out of sight); false when no such tab comes up within 30 s.
    bool choosePage(const QString& name)
    {
        return AppTest::waitFor(
            [&] {
                const QList<Testing::AccessibleObject> tabs
                    = m_tree->findAll(m_program, QStringLiteral("page tab"), name);
                return !tabs.isEmpty() && m_tree->doAction(tabs.constFirst(), QStringLiteral("Press"));
            },
            30000);
    }

    // Clicks the part of the cell that its table shows; false when it shows none of it.
    bool clickCell(const Testing::AccessibleObject& table, int row, int column, int times = 1)
    {
        return click(m_tree->extents(m_tree->cell(table, row, column)).intersected(m_tree->extents(table)), times);
    }

    // The place of the first showing row of a tree or table whose first cell reads the text; waits up
    // to 20 s for it to show.
    QRect waitForRow(const QString& text, int timeoutMs = 20000)
    {
        QRect place;
        AppTest::waitFor(
            [&] {
                for (const QString& role : {QStringLiteral("tree table"), QStringLiteral("table"),
                                            QStringLiteral("tree"), QStringLiteral("list")}) {
                    for (const Testing::AccessibleObject& view : m_tree->findAll(m_program, role)) {
                        // Views on hidden pages still say they are showing; they have no place.
                        if (m_tree->extents(view).isEmpty())
                            continue;
                        for (int row = 0; row < m_tree->rowCount(view); ++row) {
                            for (int column = 0; column < qMin(2, m_tree->columnCount(view)); ++column) {
                                const Testing::AccessibleObject cell = m_tree->cell(view, row, column);
                                if (m_tree->name(cell) == text) {
                                    place = m_tree->extents(cell);
                                    return true;
                                }
                            }
                        }
                    }
                }
                return false;
            },
            timeoutMs);
        return place;
    }

    // Opens the demo project's stored sequence of the name from the Projects page: the "Edits" folder
    // is opened by its branch mark, the sequence chosen and Return pressed on it.
    bool openDemoSequence(const QString& name)
    {
        if (!choosePage(QStringLiteral("Projects")))
            return false;
        QRect sequence = waitForRow(name, 2000);
        if (sequence.isEmpty()) {
            const QRect edits = waitForRow(QStringLiteral("Edits"));
            if (edits.isEmpty() || !click(QRect(edits.left() - 10, edits.top(), 8, edits.height())))
                return false;
            sequence = waitForRow(name);
        }
        return click(sequence) && keys({QStringLiteral("Return")});
    }

    // The stand-in's record of the demo sequence of the name, through its metadata service.
    QJsonObject storedSequence(const QString& name) const
    {
        const QString consul = m_session->environment().value(QStringLiteral("CONSUL_HTTP_ADDR"));
        const QJsonArray services
            = getJson(QUrl(QStringLiteral("http://%1/v1/health/service/api").arg(consul))).array();
        const int port = services.isEmpty() ? 0
                                            : services.at(0)
                                                  .toObject()
                                                  .value(QStringLiteral("Service"))
                                                  .toObject()
                                                  .value(QStringLiteral("Port"))
                                                  .toInt();
        for (int id = 1; id < 20 && port > 0; ++id) {
            const QJsonObject sequence
                = getJson(QUrl(QStringLiteral("http://127.0.0.1:%1/sequences/%2").arg(port).arg(id))).object();
            if (sequence.value(QStringLiteral("name")).toString() == name)
                return sequence;
        }
        return QJsonObject();
    }

    static QString storedEntryTime(const QJsonObject& sequence, int row, const QString& key)
    {
        const QString text
            = sequence.value(QStringLiteral("entries")).toArray().at(row).toObject().value(key).toString();
        return Media::Timecode::fromString(text, Media::Timecode::FormatWithRate)
            .toString(Media::Timecode::FormatDisplay);
    }

private slots:
    void initTestCase()
    {
        m_session = std::make_unique<AppTest::ProgramSession>();
        QVERIFY(m_session->start());
        // A session bus of the test's own, on which the accessibility bus starts when the program asks.
        QProcessEnvironment busEnvironment = m_session->environment();
        busEnvironment.insert(QStringLiteral("HOME"), m_session->filePath(QStringLiteral("bus-home")));
        busEnvironment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        QDir().mkpath(m_session->filePath(QStringLiteral("bus-home")));
        m_bus.setProcessEnvironment(busEnvironment);
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted(5000));
        QVERIFY(AppTest::waitFor([&] { return m_bus.canReadLine() || m_bus.state() != QProcess::Running; }, 10000));
        m_busAddress = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
        QVERIFY(!m_busAddress.isEmpty());
        m_tree = std::make_unique<Testing::AccessibleTree>(m_busAddress);
        QVERIFY2(m_tree->isConnected(), qPrintable(m_tree->errorString()));
        QVERIFY(startProgram());
    }

    void cleanupTestCase()
    {
        m_tree.reset();
        if (m_session)
            m_session->stopProgram();
        m_session.reset();
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished(5000);
        }
    }

    void cleanup()
    {
        if (QTest::currentTestFailed() && m_session) {
            m_session->keepFolder();
            screenshot(QStringLiteral("failed"));
            QString stacks = QStringLiteral("program running: %1\n").arg(m_session->isProgramRunning());
            if (m_session->isProgramRunning())
                AppTest::runTool(QStringLiteral("gdb"),
                                 {QStringLiteral("-p"), QString::number(m_session->programId()),
                                  QStringLiteral("-batch"), QStringLiteral("-ex"),
                                  QStringLiteral("thread apply all bt")},
                                 m_session->environment(), &stacks, 60000);
            QFile stackFile(m_session->filePath(QStringLiteral("stacks.txt")));
            if (stackFile.open(QIODevice::WriteOnly))
                stackFile.write(stacks.toUtf8());
            QFile tree(m_session->filePath(QStringLiteral("accessible-tree.txt")));
            if (tree.open(QIODevice::WriteOnly))
                tree.write(describe(m_program).toUtf8());
        }
    }

    // The demo user's sequence, opened from the project tree: its entries are the tray's rows; an out
    // point changed there is stored by the metadata service and shown again after a restart; Return on
    // an entry plays it.
    void sequenceEntriesInTheTray()
    {
        const QString name = QStringLiteral("Demo cut (mine)");
        const QJsonObject stored = storedSequence(name);
        const QJsonArray entries = stored.value(QStringLiteral("entries")).toArray();
        QCOMPARE(entries.size(), 3);
        QVERIFY(openDemoSequence(name));
        Testing::AccessibleObject table = waitForTable(sequenceColumns);
        QVERIFY(!table.isNull());
        QCOMPARE(m_tree->rowCount(table), 3);
        for (int row = 0; row < 3; ++row) {
            const QStringList texts = m_tree->rowTexts(table, row);
            QCOMPARE(texts.at(0), QStringLiteral("%1").arg(row + 1, 3, 10, QLatin1Char('0')));
            QCOMPARE(texts.at(2), entries.at(row).toObject().value(QStringLiteral("name")).toString());
            QCOMPARE(texts.at(3), storedEntryTime(stored, row, QStringLiteral("start")));
            QCOMPARE(texts.at(4), storedEntryTime(stored, row, QStringLiteral("end")));
        }
        screenshot(QStringLiteral("tray-sequence"));

        // A second off the second entry's out point, in the cell's time-code editor: the table shows
        // one row at a time, so the first row is chosen and Down brings the second into sight.
        const QString before = m_tree->name(m_tree->cell(table, 1, 4));
        QVERIFY(clickCell(table, 0, 2));
        QVERIFY(keys({QStringLiteral("Down")}));
        QVERIFY(clickCell(table, 1, 4, 2));
        QTest::qWait(500);
        QVERIFY(keys({QStringLiteral("End"), QStringLiteral("Left"), QStringLiteral("Left"), QStringLiteral("Left"),
                      QStringLiteral("Down"), QStringLiteral("Return")}));
        QTRY_VERIFY_WITH_TIMEOUT(m_tree->name(m_tree->cell(table, 1, 4)) != before, 10000);
        const QString changed = m_tree->name(m_tree->cell(table, 1, 4));
        QCOMPARE(changed,
                 before.left(6) + QStringLiteral("%1").arg(before.mid(6, 2).toInt() - 1, 2, 10, QLatin1Char('0'))
                     + before.mid(8));
        QTRY_COMPARE_WITH_TIMEOUT(storedEntryTime(storedSequence(name), 1, QStringLiteral("end")), changed, 20000);
        screenshot(QStringLiteral("tray-sequence-trimmed"));

        // Return on the second entry plays it: the window routes it, and the player's picture changes.
        const QImage playing = screenshot(QStringLiteral("player-sequence"));
        QVERIFY(clickCell(table, 1, 2));
        QVERIFY(keys({QStringLiteral("Return")}));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_session->logLines().join(QLatin1Char('\n')).contains(QLatin1String("Dozorod::setPlaybackSequenceEntry")),
            10000);
        QTest::qWait(2000);
        const QImage entry = screenshot(QStringLiteral("player-entry"));
        QVERIFY(!entry.isNull());
        QVERIFY(entry != playing);

        // After a restart the sequence reads back with the new out point.
        QVERIFY(m_session->stopProgram());
        QVERIFY(startProgram());
        QVERIFY(openDemoSequence(name));
        table = waitForTable(sequenceColumns);
        QVERIFY(!table.isNull());
        QCOMPARE(m_tree->name(m_tree->cell(table, 1, 4)), changed);
    }

    // The demo restore job, chosen on the Vaulk page, lists its entry with its state.
    void restoreJobEntriesInTheTray()
    {
        QVERIFY(choosePage(QStringLiteral("Vaulk")));
        // A job is a row of its own widgets, its name in a line edit: the row is chosen by a click
        // beside the name.
        QRect job;
        QVERIFY(AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& text : m_tree->findAll(m_program, QStringLiteral("text")))
                    if (m_tree->text(text) == QLatin1String("Demo restore") && !m_tree->extents(text).isEmpty())
                        job = m_tree->extents(text);
                return !job.isEmpty();
            },
            20000));
        QVERIFY(click(QRect(job.left() - 40, job.top(), 8, job.height())));
        const Testing::AccessibleObject table = waitForTable(restoreColumns);
        QVERIFY(!table.isNull());
        QCOMPARE(m_tree->rowCount(table), 1);
        const QStringList texts = m_tree->rowTexts(table, 0);
        QCOMPARE(texts.at(1), QStringLiteral("Configuring"));
        QVERIFY(texts.at(3).startsWith(QLatin1String("demo-")));
        screenshot(QStringLiteral("tray-restore"));
    }
};

RIZIVE_TEST(TrayEditorsSessionTest)
#include "TrayEditorsSessionTest.moc"
