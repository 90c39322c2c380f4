#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"
#include "testing/peers/PeerDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>

// A deletion in the demo as a user makes it and meets it again: demo-clip-02 deleted whole from the "Demo
// media" space, the dialog saying it went, the count following, and gone from the demo project's "Rushes"
// opened before; the program quit and the cluster started again as the next scripts/run starts it, the clip
// is still gone and its files still in the trash. A kept state that no longer fits the demo's library is
// set aside and said, and the demo starts.
class KeptDeletionSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    const QString m_clip = QStringLiteral("demo-clip-02");
    int m_clipId = -1;

    Testing::AccessibleTree& tree() const { return m_program->tree(); }
    QString clusterPath(const QString& name) const { return m_session->filePath(QStringLiteral("cluster/") + name); }
    QString libraryFile() const { return clusterPath(QStringLiteral("library/media/%1.mov").arg(m_clip)); }

    // The clip's id by its name in the cluster's database; -1 when it has none.
    int storedClipId() const
    {
        Testing::PeerDatabase connection(m_session->clusterDatabase());
        QSqlQuery query(connection.db());
        query.prepare(QStringLiteral("SELECT c.clip_id FROM corvanel.clips c JOIN corvanel.clip_meta_data m "
                                     "ON m.clip_meta_id = c.clip_meta_id WHERE m.clipname = ?"));
        query.addBindValue(m_clip);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }

    // The files of the clip that the cluster's trash holds.
    QStringList trashed() const
    {
        return QDir(clusterPath(QStringLiteral("trash"))).entryList({QStringLiteral("*%1*").arg(m_clip)}, QDir::Files);
    }

    // The HTTP status the metadata service answers for the clip's record.
    QString recordStatus(int clipId) const
    {
        QString status;
        AppTest::runTool(QStringLiteral("curl"),
                         {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                          QStringLiteral("%{http_code}"),
                          m_session->metadataHost() + QStringLiteral("/clips/%1").arg(clipId)},
                         m_session->environment(), &status, 10000);
        return status.trimmed();
    }

    QString readyText() const
    {
        QFile ready(clusterPath(QStringLiteral("ready")));
        return ready.open(QIODevice::ReadOnly) ? QString::fromUtf8(ready.readAll()) : QString();
    }

    // The "Demo media" row of the Media Spaces page, its branch under the local spaces opened.
    QRect demoMediaRow() const
    {
        if (!m_program->choosePage(QStringLiteral("Media Spaces")))
            return QRect();
        QRect space = m_program->waitForRow(QStringLiteral("Demo media"), 2000);
        if (space.isEmpty() && m_program->expandRow(QStringLiteral("Local Directory Mediaspace")))
            space = m_program->waitForRow(QStringLiteral("Demo media"));
        return space;
    }

    // The names of the rows the Projects page's tree shows; empty when it does not show.
    QStringList projectRows() const
    {
        QStringList names;
        for (const QString& role : {QStringLiteral("tree"), QStringLiteral("tree table")})
            for (const Testing::AccessibleObject& view :
                 tree().findAll(m_program->program(), role, QStringLiteral("Project contents"))) {
                if (tree().extents(view).isEmpty())
                    continue;
                for (int row = 0; row < tree().rowCount(view) && row < 100; ++row)
                    names.append(tree().name(tree().cell(view, row, 0)));
            }
        return names;
    }

    // Whether the browser's message line reads the text within the time.
    bool saysResults(const QString& text, int timeoutMs = 20000) const
    {
        return !m_program->waitForControl(QStringLiteral("label"), text, timeoutMs).isNull();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus());
        m_clipId = storedClipId();
        QVERIFY(m_clipId > 0);
        QVERIFY(QFileInfo::exists(libraryFile()));
    }

    // One click on "Demo media" shows its clips and says how many, as a double click does.
    void oneClickShowsTheSpace()
    {
        const QRect space = demoMediaRow();
        QVERIFY(!space.isEmpty());
        QVERIFY(m_program->click(space));
        const bool said = saysResults(QStringLiteral("13 result(s) found"));
        m_program->screenshot(QStringLiteral("one-click"));
        QVERIFY2(said, qPrintable(m_program->describe(m_program->program())));
        QVERIFY(!m_program->waitForRow(m_clip).isEmpty());
    }

    // The demo project's "Rushes" opened on the Projects page lists the clip among the others.
    void rushesListTheClip()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Projects")));
        QVERIFY(m_program->expandRow(QStringLiteral("Rushes")));
        const bool listed = AppTest::waitFor([&] { return projectRows().contains(m_clip); }, 20000);
        m_program->screenshot(QStringLiteral("rushes-before"));
        QVERIFY2(listed, qPrintable(projectRows().join(QLatin1Char(','))));
    }

    // The clip deleted whole: its file goes to the trash, its row leaves the view, the count says one less,
    // and the log says nothing went wrong.
    void deletionCountsDown()
    {
        const QRect place = m_program->showDemoMediaRow(m_clip);
        QVERIFY(!place.isEmpty());
        const int before = m_session->logLines().size();
        QVERIFY(m_program->click(place) && m_program->click(place, 1, 3));
        QVERIFY(m_program->chooseMenu({QStringLiteral("Delete..."), QStringLiteral("All")}));
        const Testing::AccessibleObject dialog = m_program->waitForWindow(QStringLiteral("Delete Assets"));
        QVERIFY2(!dialog.isNull(), qPrintable(m_program->describe(m_program->program())));
        const QList<Testing::AccessibleObject> deletes
            = tree().findAll(dialog, QStringLiteral("push button"), QStringLiteral("Delete"));
        QVERIFY(!deletes.isEmpty());
        QVERIFY(tree().doAction(deletes.constFirst(), QStringLiteral("Press")));
        QList<Testing::AccessibleObject> done;
        QVERIFY(AppTest::waitFor(
            [&] {
                done = tree().findAll(dialog, QStringLiteral("push button"), QStringLiteral("Done"));
                return !done.isEmpty() || !m_program->waitForWindow(QStringLiteral("Not deleted"), 0).isNull();
            },
            60000));
        QVERIFY(!done.isEmpty());
        // The dialog answers its question: the clip is named as deleted, and nothing asks any more.
        const QString outcome = m_program->labelTexts(dialog);
        m_program->screenshot(QStringLiteral("deletion-done"));
        QVERIFY2(outcome.contains(QStringLiteral("Deleted: %1.").arg(m_clip)), qPrintable(outcome));
        QVERIFY2(!outcome.contains(QLatin1String("Are you sure")), qPrintable(outcome));
        QVERIFY(tree().doAction(done.constFirst(), QStringLiteral("Press")));
        QVERIFY(AppTest::waitFor([&] { return m_program->waitForRow(m_clip, 0).isEmpty(); }, 20000));
        const bool counted = saysResults(QStringLiteral("12 result(s) found"));
        m_program->screenshot(QStringLiteral("deleted"));
        QVERIFY2(counted, qPrintable(m_program->describe(m_program->program())));
        QVERIFY(!QFileInfo::exists(libraryFile()));
        QVERIFY(!trashed().isEmpty());
        // Whatever the deletion sent waits for nothing and fails nowhere.
        QTest::qWait(3000);
        QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(before));
        // Qt's accessibility bridge warns when this test's own reader asks after a control the closed
        // dialog took with it: the reader's race, not the program's.
        warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                      [](const QString& line) {
                                          return line.contains(QLatin1String("AtSpiAdaptor: Accessible invalid"));
                                      }),
                       warnings.end());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Back on the Projects page, "Rushes" no longer lists the deleted clip, and the others are still there.
    void deletedClipLeavesTheRushes()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Projects")));
        const bool gone = AppTest::waitFor(
            [&] {
                const QStringList rows = projectRows();
                return rows.contains(QStringLiteral("demo-clip-01")) && !rows.contains(m_clip);
            },
            10000);
        m_program->screenshot(QStringLiteral("rushes-after"));
        QVERIFY2(gone, qPrintable(projectRows().join(QLatin1Char(','))));
    }

    // The next scripts/run: the cluster starts with nothing to say, the clip stays deleted where the services
    // keep it and in the program's view, its files stay in the trash, and the program looks for it nowhere.
    void deletionIsKeptOverARestart()
    {
        const QStringList inTrash = trashed();
        QVERIFY(m_session->stopProgram());
        QVERIFY(m_session->restartCluster());
        const QString said = readyText();
        QVERIFY2(!said.contains(QLatin1String("damaged")) && !said.contains(QLatin1String("set aside")),
                 qPrintable(said));
        QCOMPARE(storedClipId(), -1);
        QCOMPARE(recordStatus(m_clipId), QStringLiteral("404"));
        QVERIFY(!QFileInfo::exists(libraryFile()));
        QCOMPARE(trashed(), inTrash);
        QVERIFY(startProgramOnBus());
        const QRect space = demoMediaRow();
        QVERIFY(!space.isEmpty());
        QVERIFY(m_program->click(space, 2));
        QVERIFY(saysResults(QStringLiteral("12 result(s) found")));
        QVERIFY(m_program->waitForRow(m_clip, 3000).isEmpty());
        // The project's Rushes bin no longer names the clip either.
        QVERIFY(m_program->choosePage(QStringLiteral("Projects")));
        QVERIFY(m_program->expandRow(QStringLiteral("Rushes")));
        const bool rushes = AppTest::waitFor(
            [&] {
                const QStringList rows = projectRows();
                return rows.contains(QStringLiteral("demo-clip-01")) && !rows.contains(m_clip);
            },
            20000);
        QVERIFY2(rushes, qPrintable(projectRows().join(QLatin1Char(','))));
        QTest::qWait(2000);
        const QStringList lookedFor = m_session->logLines().filter(QStringLiteral("failed to load clip"));
        QVERIFY2(lookedFor.isEmpty(), qPrintable(lookedFor.join(QLatin1Char('\n'))));
    }

    // The cluster stopped as scripts/run stops it at the program's end.
    bool stopAll() const
    {
        return m_session->stopProgram()
            && AppTest::runTool(QStringLiteral(RIZIVE_SOURCE_DIR "/testing/cluster/stop-cluster"),
                                {m_session->filePath(QStringLiteral("cluster"))},
                                QProcessEnvironment::systemEnvironment())
            == 0;
    }

    // A kept state the tables refuse is set aside, as one that cannot be read is: the cluster starts and says
    // what it set aside and where.
    void misfitStateIsSetAside()
    {
        QVERIFY(stopAll());
        QFile rows(clusterPath(QStringLiteral("state/added-rows.jsonl")));
        QVERIFY(rows.open(QIODevice::Append));
        rows.write(R"({"table":"corvanel.clips","row":{"clip_id":999999,"asset_id":"not a number"}})"
                   "\n");
        rows.close();
        QVERIFY(m_session->restartCluster());
        const QString said = readyText();
        QVERIFY2(said.contains(QLatin1String("added-rows.jsonl")) && said.contains(QLatin1String("damaged")),
                 qPrintable(said));
        QVERIFY(QFileInfo::exists(clusterPath(QStringLiteral("state/damaged/added-rows.jsonl"))));
        QVERIFY(startProgramOnBus());
    }

    // The library as the deletion left it, with no kept state that explains it (thrown away by hand): the demo
    // starts and says which file of its library is missing.
    void libraryWithoutItsStateIsSaid()
    {
        QVERIFY(stopAll());
        QVERIFY(QDir(clusterPath(QStringLiteral("state"))).removeRecursively());
        QVERIFY(m_session->restartCluster());
        const QString said = readyText();
        QVERIFY2(said.contains(libraryFile()), qPrintable(said));
        QVERIFY(startProgramOnBus());
    }
};

RIZIVE_TEST(KeptDeletionSessionTest)
RIZIVE_TEST_OWN_NETWORK(KeptDeletionSessionTest)
#include "KeptDeletionSessionTest.moc"
