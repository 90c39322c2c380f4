/*
 * Runs shell scripts through SyncSubprocess and checks the result of run(), the captured output
 * and the time-out flag, then makes links with LinkFile and checks where they point and when they
 * vanish. Expected warnings are registered before the call that logs them, and Qt Test fails a
 * test whose registered message never comes, so the log text is tested too. The tests rely on a
 * Unix shell and on /proc.
 */
#include "core/process/LinkFile.h"
#include "core/process/SyncSubprocess.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

class SubprocessTest : public QObject
{
    Q_OBJECT

private slots:
    void exitCodes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("exit 0") << "exit 0" << true << QByteArray();
        QTest::newRow("output kept") << "printf 'one\\ntwo\\n'" << true << QByteArray("one\ntwo\n");
        QTest::newRow("error code") << "echo partial; exit 3" << false << QByteArray("partial\n");
        // The shell sends SIGKILL to itself, since $$ is its own process id, so the program ends
        // without an exit code and must still count as failed.
        QTest::newRow("killed by a signal") << "kill -9 $$" << false << QByteArray();
        // Input is closed at once: a program that reads it ends instead of waiting.
        QTest::newRow("reads its input") << "cat" << true << QByteArray();
        // Three million bytes are far more than a pipe holds, so the program can only end if its
        // output is read while it runs.
        QTest::newRow("large output") << "head -c 3000000 /dev/zero" << true << QByteArray(3000000, '\0');
    }
    void exitCodes()
    {
        QFETCH(QString, script);
        QFETCH(bool, success);
        QFETCH(QByteArray, output);
        SyncSubprocess process(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        if (!success)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^subprocess exited with error: \"/bin/sh\""));
        QCOMPARE(process.run(30000), success);
        // Compared for failed runs too: "echo partial; exit 3" must still hand over "partial\n".
        QCOMPARE(process.standardOutput(), output);
        QVERIFY(!process.timedOut());
    }

    void missingProgram()
    {
        SyncSubprocess process(QStringLiteral("/nonexistent/program"), {});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncSubprocess::run: failed to start"));
        QVERIFY(!process.run(5000));
    }

    // A program that outlives its time-out is killed and reaped: no zombie is left behind.
    void timeOut()
    {
        // With exec, sleep takes over the shell's process, so the id printed by echo $$ is that of
        // the program running when the time is up.
        SyncSubprocess process(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"), QStringLiteral("echo $$; exec sleep 60")});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("timed out after 300 ms"));
        QVERIFY(!process.run(300));
        QVERIFY(process.timedOut());
        const QByteArray pid = process.standardOutput().trimmed();
        QVERIFY2(!pid.isEmpty(), "the program printed its process id before it was killed");
        // A killed process that nobody has waited for keeps its /proc entry, so a missing entry
        // shows that it was reaped as well.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(QString::fromLatin1(pid))));
    }

    void linkFile()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("A001_C002.R3D"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("clip");
        file.close();

        // Declared outside the block, because the folder is checked after the link's destructor
        // has run.
        QString linkFolder;
        {
            LinkFile link(target);
            const QFileInfo info(link.linkPath());
            QCOMPARE(info.fileName(), QStringLiteral("A001_C002.R3D"));
            QVERIFY(info.isSymLink());
            QCOMPARE(info.symLinkTarget(), target);
            QVERIFY(info.absolutePath() != folder.path());
            QFile throughLink(link.linkPath());
            QVERIFY(throughLink.open(QIODevice::ReadOnly));
            QCOMPARE(throughLink.readAll(), QByteArray("clip"));
            linkFolder = info.absolutePath();
        }
        QVERIFY(!QDir(linkFolder).exists());
        QVERIFY(QFileInfo::exists(target));
    }

    void linkFileRelativeTarget()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        QFile(QStringLiteral("take.r3d")).open(QIODevice::WriteOnly);
        LinkFile link(QStringLiteral("take.r3d"));
        // Goes back before the comparison, which returns from the test when it fails and would
        // leave later tests in a deleted folder.
        QDir::setCurrent(previous);
        // The link points at the file by its absolute path, wherever it is used from.
        QCOMPARE(QFileInfo(link.linkPath()).symLinkTarget(), QDir(folder.path()).filePath(QStringLiteral("take.r3d")));
    }

    void linkFileWithoutName()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^LinkFile error: unable to create link"));
        // The path ends in a slash, so there is no file name to give the link.
        LinkFile link(QStringLiteral("/tmp/"));
        QVERIFY(link.linkPath().isEmpty());
    }
};

RIZIVE_TEST(SubprocessTest)
#include "SubprocessTest.moc"
