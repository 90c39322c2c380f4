#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtTest/QTest>

// A restore of the archive puts its clip where the user finds it: the demo's restore job, started on the
// Vaulk page into "Restore space" at "restored", writes the clip's file there, and the restore space then
// lists the clip with its new place among its locations; after the cluster started anew it is still there,
// and the job starts again.
class RestoreSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // The demo restore job's clip: the first QuickTime clip of the demo library by name.
    const QString m_clip = QStringLiteral("demo-bars-05");

    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    QString restoredFolder() const { return m_session->filePath(QStringLiteral("cluster/restore/Content/restored")); }

    static QByteArray fileHash(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        return hash.result();
    }

    // The descriptions of the Vaulk page's progress bars, where a job says how far it is.
    QStringList progressSaid() const
    {
        QStringList said;
        for (const Testing::AccessibleObject& bar :
             tree().findAll(m_program->program(), QStringLiteral("progress bar")))
            said.append(tree().description(bar));
        return said;
    }

    // On the Vaulk page, the demo job started as the user starts it: its settings opened, the target and
    // location read, Start; true once its bar says the one clip is restored.
    bool startDemoRestore(const QString& shot) const
    {
        if (!m_program->choosePage(QStringLiteral("Vaulk")))
            return false;
        const Testing::AccessibleObject location
            = m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Location folder"), 5000);
        if (location.isNull() || tree().extents(location).isEmpty()) {
            const Testing::AccessibleObject settings
                = m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Restore settings"));
            if (settings.isNull() || !m_program->click(settings))
                return false;
        }
        const Testing::AccessibleObject field
            = m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Location folder"));
        if (field.isNull() || tree().text(field) != QLatin1String("restored")) {
            qWarning().noquote() << "the job's location reads" << tree().text(field);
            return false;
        }
        // A combo box is named by its current choice.
        if (m_program->waitForControl(QStringLiteral("combo box"), QStringLiteral("Restore space")).isNull())
            return false;
        const Testing::AccessibleObject start
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Start restore"));
        if (start.isNull() || !m_program->waitForState(start, QStringLiteral("enabled")) || !m_program->click(start))
            return false;
        static const QRegularExpression done(QStringLiteral("Restored\\W+1\\W+of\\W+1"));
        // Started: the bar leaves the last run's state before it says the new one.
        const bool restored = AppTest::waitFor(
            [&] {
                return !progressSaid().filter(done).isEmpty()
                    && m_program->waitForState(start, QStringLiteral("enabled"), true, 0);
            },
            30000);
        m_program->screenshot(shot);
        if (!restored)
            qWarning().noquote() << "the job's bar says" << progressSaid().join(QStringLiteral(" / "));
        return restored;
    }

    // The media space chosen in the Media Spaces page as a user chooses it.
    bool showSpace(const QString& name) const
    {
        if (!m_program->choosePage(QStringLiteral("Media Spaces")))
            return false;
        QRect space = m_program->waitForRow(name, 2000);
        if (space.isEmpty()) {
            // Grouped by its structure: the system's managed shared storage.
            if (!m_program->expandRow(QStringLiteral("Managed")))
                return false;
            space = m_program->waitForRow(name);
        }
        return m_program->click(space, 2);
    }

    // The restore space lists the demo clip, once, its Media Space and Directory cells naming its place
    // there beside the place it had.
    // The restore space chosen, in the Details view.
    bool showRestoreSpaceDetails() const
    {
        if (!showSpace(QStringLiteral("Restore space")))
            return false;
        const Testing::AccessibleObject details
            = m_program->waitForControl(QStringLiteral("radio button"), QStringLiteral("Details view"));
        return !details.isNull() && m_program->click(tree().extents(details));
    }

    // The space shown is chosen again first unless `shown` (the list is the one the user looks at).
    void checkRestoredClipListed(const QString& shot, bool shown = false)
    {
        if (!shown)
            QVERIFY(showRestoreSpaceDetails());
        QVERIFY2(!m_program->waitForRow(m_clip).isEmpty(), "the restore space does not list the restored clip");
        const Testing::AccessibleObject table = m_program->waitForTable(
            {QStringLiteral("Name"), QStringLiteral("Media Space"), QStringLiteral("Directory")});
        QVERIFY(!table.isNull());
        QStringList names;
        QString spaces;
        QString directories;
        const bool listed = AppTest::waitFor(
            [&] {
                names.clear();
                for (int row = 0; row < tree().rowCount(table) && row < 100; ++row) {
                    names.append(m_program->cellText(table, row, QStringLiteral("Name")));
                    if (names.constLast() == m_clip) {
                        spaces = m_program->cellText(table, row, QStringLiteral("Media Space"));
                        directories = m_program->cellText(table, row, QStringLiteral("Directory"));
                    }
                }
                return names == QStringList{m_clip} && spaces.contains(QLatin1String("Restore space"))
                    && directories.contains(QLatin1String("Content/restored"));
            },
            20000);
        m_program->screenshot(shot);
        QVERIFY2(listed,
                 qPrintable(QStringLiteral("rows: %1; media spaces: %2; directories: %3")
                                .arg(names.join(QLatin1Char(',')), spaces, directories)));
        QVERIFY(
            !m_program->waitForControl(QStringLiteral("label"), QStringLiteral("1 result(s) found"), 5000).isNull());
        // The place it had stays one of its locations.
        QVERIFY2(spaces.contains(QLatin1String("Demo media")), qPrintable(spaces));
    }

    // The file the stand-in archive server wrote is the archived clip's, whole.
    void checkRestoredFile()
    {
        const QStringList files = QDir(restoredFolder()).entryList(QDir::Files);
        QCOMPARE(files, QStringList{m_clip + QStringLiteral(".mov")});
        const QString archived = m_session->filePath(QStringLiteral("cluster/library/media/%1.mov").arg(m_clip));
        const QByteArray restored = fileHash(QDir(restoredFolder()).filePath(files.constFirst()));
        QVERIFY(!restored.isEmpty());
        QCOMPARE(restored, fileHash(archived));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus());
    }

    // Before the restore, the restore space shown holds nothing; once it is complete, the same list shows
    // the clip, and so does the space chosen again.
    void restoredClipIsInTheRestoreSpace()
    {
        QVERIFY(showRestoreSpaceDetails());
        QVERIFY(
            !m_program->waitForControl(QStringLiteral("label"), QStringLiteral("0 result(s) found"), 10000).isNull());
        QVERIFY(startDemoRestore(QStringLiteral("restore-complete")));
        checkRestoredFile();
        checkRestoredClipListed(QStringLiteral("restore-space-shown"), true);
        checkRestoredClipListed(QStringLiteral("restore-space"));
    }

    // After the cluster started anew the restored clip is still in the restore space, and the job runs
    // again into the same place, which still lists the clip once.
    void restoredClipStaysAfterARestart()
    {
        QVERIFY(m_session->stopProgram());
        QVERIFY(m_session->restartCluster());
        QVERIFY(startProgramOnBus());
        checkRestoredClipListed(QStringLiteral("restore-space-kept"));
        QVERIFY(startDemoRestore(QStringLiteral("restore-again")));
        checkRestoredFile();
        checkRestoredClipListed(QStringLiteral("restore-space-again"));
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

RIZIVE_TEST(RestoreSessionTest)
RIZIVE_TEST_OWN_NETWORK(RestoreSessionTest)
#include "RestoreSessionTest.moc"
