#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "records/session/JobState.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/ClusterSnapshot.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <memory>

// What a user made in the demo yesterday is there today: a live recording (its file and its clip), a restore
// of the archive and a sequence's lock, made in the real program against the local stand-in cluster, are
// found again after the cluster was stopped and started as scripts/run does; a kept state that cannot be read
// lets the demo start afresh and says so.
class KeptWorkSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // The name of the clip the recording made, as the stand-in keeps it.
    QString m_recordedClip;

    Testing::AccessibleTree& tree() const { return m_program->tree(); }
    QString clusterPath(const QString& name) const { return m_session->filePath(QStringLiteral("cluster/") + name); }

    // What the stand-ins without a journal keep of the demo's work; empty when they keep nothing yet.
    Testing::ClusterSnapshot snapshot() const
    {
        Testing::ClusterSnapshot kept;
        Testing::ClusterSnapshot::read(clusterPath(QStringLiteral("state/services.json")),
                                       clusterPath(QStringLiteral("media")), &kept, nullptr);
        return kept;
    }

    // The kept restore job of the name; an empty one when there is none.
    Vaulk::RestoreJob keptRestore(const QString& name) const
    {
        for (const Vaulk::RestoreJob& job : snapshot().restoreJobs) {
            if (job.name == name)
                return job;
        }
        return Vaulk::RestoreJob();
    }

    // The first showing object of the role whose name matches; null when none shows within the time.
    Testing::AccessibleObject waitForNamed(const QString& role, const QRegularExpression& pattern,
                                           int timeoutMs = 20000) const
    {
        Testing::AccessibleObject found;
        AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& object : tree().findAll(m_program->program(), role)) {
                    if (!tree().extents(object).isEmpty() && pattern.match(tree().name(object)).hasMatch()) {
                        found = object;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

    // Types the text into the field its label names: a click into it, the text, Return.
    bool fillField(const QString& label, const QString& text) const
    {
        return m_program->click(m_program->waitForControl(QStringLiteral("text"), label)) && m_program->type(text)
            && m_program->keys({QStringLiteral("Return")});
    }

    // The lock of the demo project's sequence as its row says it ("Locked by you", ...); empty when the row
    // does not show.
    QString sequenceLock(const QString& name) const
    {
        if (!m_program->choosePage(QStringLiteral("Projects")))
            return QString();
        Testing::AccessibleObject row = m_program->waitForCell(name, 2000);
        if (row.isNull() && m_program->expandRow(QStringLiteral("Edits")))
            row = m_program->waitForCell(name);
        return row.isNull() ? QString() : tree().description(row);
    }

    // The cell of the sequence's row on the Projects page that says its lock (the padlock); null when the row
    // does not show.
    Testing::AccessibleObject lockCell(const QString& name) const
    {
        static const QRegularExpression lock(QStringLiteral("^(Not locked|Locked by .*)$"));
        for (const Testing::AccessibleObject& view : tree().findAll(m_program->program(), QStringLiteral("tree"))) {
            if (tree().extents(view).isEmpty())
                continue;
            for (int row = 0; row < tree().rowCount(view); ++row) {
                if (tree().name(tree().cell(view, row, 0)) != name)
                    continue;
                for (int column = 1; column < tree().columnCount(view); ++column) {
                    const Testing::AccessibleObject cell = tree().cell(view, row, column);
                    if (lock.match(tree().name(cell)).hasMatch())
                        return cell;
                }
            }
        }
        return Testing::AccessibleObject();
    }

    // The clips of the media space the recordings go to, as its browser rows read.
    bool showRecordingsSpace() const
    {
        if (!m_program->choosePage(QStringLiteral("Media Spaces")))
            return false;
        QRect space = m_program->waitForRow(QStringLiteral("Local media"), 2000);
        if (space.isEmpty()) {
            if (!m_program->expandRow(QStringLiteral("Local Directory Mediaspace")))
                return false;
            space = m_program->waitForRow(QStringLiteral("Local media"));
        }
        return m_program->click(space, 2);
    }

    // Where the metadata service says who holds the lock of the sequence the user locked, found in what the
    // service keeps of its requests; empty before.
    QString lockedSequencePath() const
    {
        QFile journal(clusterPath(QStringLiteral("state/metadata-journal.jsonl")));
        if (!journal.open(QIODevice::ReadOnly))
            return QString();
        static const QRegularExpression lock(QStringLiteral("\"target\":\"(/sequences/\\d+)\\?acquire=true"));
        const QRegularExpressionMatch match = lock.match(QString::fromUtf8(journal.readAll()));
        return match.hasMatch() ? match.captured(1) + QStringLiteral("/owner") : QString();
    }

    // The lines of the program's log that do not begin as a line of the log does ("(I) <time>: <area>:"):
    // the rest of a message that broke its line.
    QStringList brokenLogLines() const
    {
        static const QRegularExpression begins(QStringLiteral("^\\([DIWC]\\) \\d{4}-"));
        QStringList broken;
        for (const QString& line : m_session->logLines()) {
            if (!begins.match(line).hasMatch())
                broken.append(line);
        }
        return broken;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus());
    }

    // A take recorded on the demo channel becomes a file of the recordings' space and a clip the metadata
    // service serves, and the stand-in keeps both.
    void recordingIsKept()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        const Testing::AccessibleObject channel
            = m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Channel 1"));
        QVERIFY(!channel.isNull());
        QVERIFY(m_program->waitForState(channel, QStringLiteral("checked")));
        QVERIFY(m_program->keys({QStringLiteral("g")}));
        QVERIFY(!waitForNamed(QStringLiteral("label"), QRegularExpression(QStringLiteral("^Please fill in"))).isNull());
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QVERIFY(fillField(QStringLiteral("Project:"), QStringLiteral("Harbour")));
        QVERIFY(fillField(QStringLiteral("Scene:"), QStringLiteral("Yesterday")));
        const Testing::AccessibleObject record
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Record"));
        QVERIFY(m_program->click(record));
        QVERIFY(m_program->waitForState(record, QStringLiteral("pressed"), true, 30000));
        QTest::qWait(3000);
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVERIFY(m_program->waitForState(record, QStringLiteral("pressed"), false, 30000));
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));

        QVERIFY(AppTest::waitFor([&] { return !snapshot().recordings.isEmpty(); }, 30000));
        const Testing::ClusterSnapshot::Recording recording = snapshot().recordings.constFirst();
        QVERIFY2(QFileInfo(recording.file.path).isFile(), qPrintable(recording.file.path));
        QVERIFY(recording.clipId > 0 && recording.assetId > 0 && recording.fileId > 0);
        // Named as the channel named it, else after its file.
        m_recordedClip = recording.file.output.value(QStringLiteral("clipname")).toString();
        if (m_recordedClip.isEmpty())
            m_recordedClip = QFileInfo(recording.file.path).completeBaseName();
        // Following the recording's capture is said on one line of the log.
        const QStringList broken = brokenLogLines();
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }

    // The demo's restore job, started, brings its clip back into the restore space; the stand-in keeps the
    // job complete.
    void restoreIsKept()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Vaulk")));
        const Testing::AccessibleObject start
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Start restore"));
        QVERIFY2(!start.isNull(), qPrintable(m_program->describe(m_program->program())));
        QVERIFY(m_program->click(start));
        const bool complete
            = AppTest::waitFor([&] { return keptRestore(QStringLiteral("Demo restore")).state == JobComplete; }, 30000);
        m_program->screenshot(QStringLiteral("restore-started"));
        QVERIFY2(complete, qPrintable(m_program->describe(m_program->program())));
        const QDir restored(clusterPath(QStringLiteral("restore/Content/restored")));
        QVERIFY2(!restored.entryList(QDir::Files).isEmpty(), qPrintable(restored.path()));
        m_program->screenshot(QStringLiteral("restored"));
    }

    // A sequence of the demo project locked by the demo user.
    void lockIsKept()
    {
        QCOMPARE(sequenceLock(QStringLiteral("Demo cut")), QStringLiteral("Not locked"));
        const Testing::AccessibleObject padlock = lockCell(QStringLiteral("Demo cut"));
        QVERIFY(m_program->click(padlock));
        QTRY_COMPARE_WITH_TIMEOUT(sequenceLock(QStringLiteral("Demo cut")), QStringLiteral("Locked by you"), 10000);
        QCOMPARE(int(keptRestore(QStringLiteral("Demo restore")).state), int(JobComplete));
        QVERIFY(AppTest::waitFor([&] { return !lockedSequencePath().isEmpty(); }, 10000));
        QCOMPARE(m_session->storedJson(lockedSequencePath()).object().value(QStringLiteral("owner_name")).toString(),
                 QStringLiteral("demo"));
    }

    // After the cluster was stopped and started again, the program finds the recording's clip in its space,
    // the restore complete and the sequence locked by the user.
    void workComesBackAfterARestart()
    {
        QVERIFY(!m_recordedClip.isEmpty());
        QVERIFY(m_session->stopProgram());
        // The window's shutdown too.
        const QStringList broken = brokenLogLines();
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
        QVERIFY(m_session->restartCluster());
        QCOMPARE(int(keptRestore(QStringLiteral("Demo restore")).state), int(JobComplete));
        QVERIFY(startProgramOnBus());
        QVERIFY(showRecordingsSpace());
        QVERIFY2(!m_program->waitForRow(m_recordedClip).isEmpty(), qPrintable(m_recordedClip));
        m_program->screenshot(QStringLiteral("recording-kept"));
        QVERIFY(m_program->choosePage(QStringLiteral("Vaulk")));
        // The job's row says it is done, with its one clip restored.
        static const QRegularExpression done(QStringLiteral("Restored\\W+1\\W+of\\W+1"));
        QStringList said;
        const bool restored = AppTest::waitFor(
            [&] {
                said.clear();
                for (const Testing::AccessibleObject& bar :
                     tree().findAll(m_program->program(), QStringLiteral("progress bar")))
                    said.append(tree().description(bar));
                return !said.filter(done).isEmpty();
            },
            20000);
        m_program->screenshot(QStringLiteral("restore-kept"));
        QVERIFY2(restored, qPrintable(said.join(QStringLiteral(" / "))));
        QCOMPARE(sequenceLock(QStringLiteral("Demo cut")), QStringLiteral("Locked by you"));
        QCOMPARE(m_session->storedJson(lockedSequencePath()).object().value(QStringLiteral("owner_name")).toString(),
                 QStringLiteral("demo"));
    }

    // A kept state damaged on disk is set aside: the demo starts afresh, and the cluster says so.
    void damagedStateStartsAfresh()
    {
        QVERIFY(m_session->stopProgram());
        QVERIFY(AppTest::runTool(QStringLiteral(RIZIVE_SOURCE_DIR "/testing/cluster/stop-cluster"),
                                 {m_session->filePath(QStringLiteral("cluster"))},
                                 QProcessEnvironment::systemEnvironment())
                == 0);
        QFile kept(clusterPath(QStringLiteral("state/services.json")));
        QVERIFY(kept.open(QIODevice::ReadWrite));
        const QByteArray whole = kept.readAll();
        QVERIFY(kept.resize(whole.size() / 2));
        kept.close();
        QVERIFY(m_session->restartCluster());
        QFile ready(clusterPath(QStringLiteral("ready")));
        QVERIFY(ready.open(QIODevice::ReadOnly));
        const QString said = QString::fromUtf8(ready.readAll());
        QVERIFY2(said.contains(QLatin1String("the demo starts afresh")), qPrintable(said));
        QVERIFY(QFileInfo::exists(clusterPath(QStringLiteral("state/damaged/services.json"))));
        QVERIFY(startProgramOnBus());
        // The fresh demo's own, written anew.
        QVERIFY(AppTest::waitFor([&] { return QFileInfo::exists(clusterPath(QStringLiteral("state/services.json"))); },
                                 10000));
        QCOMPARE(int(keptRestore(QStringLiteral("Demo restore")).state), int(JobConfiguring));
        QVERIFY(snapshot().recordings.isEmpty());
    }
};

RIZIVE_TEST(KeptWorkSessionTest)
RIZIVE_TEST_OWN_NETWORK(KeptWorkSessionTest)
#include "KeptWorkSessionTest.moc"
