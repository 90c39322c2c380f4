/*
 * Checks the program from outside: it starts the executable as a child process and judges it by
 * exit status, terminal output, log and settings file. A fresh temporary folder per test function
 * or data row serves as home, and the runs within one test share it, so a second run sees what the
 * first one left. The helper that runs the program also ends it, by watching its log for the point
 * where it waits. Only the check of the disconnection text calls into the application's code
 * directly, without a process.
 */
#include "app/Application.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtTest/QTest>

// Runs the real program in a home of its own, as a user would start it.
class ProgramTest : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        // Stays -1 when the run had to be killed or ended by a signal, so it matches neither the 0
        // nor the 2 that the tests expect.
        int status = -1;
        QString out;
        QString err;
    };

    std::unique_ptr<QTemporaryDir> m_home;

    // Follows from the XDG_CONFIG_HOME that run() sets; the two must change together, as must
    // logFile() and XDG_DATA_HOME.
    QString configFile() const { return m_home->filePath(QStringLiteral("config/Corvanel/Rizive.ini")); }
    QString logFile() const { return m_home->filePath(QStringLiteral("data/Corvanel/Rizive/rizive.log")); }

    // Blocks until the program has ended, at most about 30 seconds before it is killed; a killed
    // run returns without its output. Needs the home that init() makes.
    Run run(const QStringList& arguments, const QStringList& unset = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removal comes before the insertions, so a name that is also set below would still reach
        // the program.
        for (const QString& name : unset)
            environment.remove(name);
        environment.insert(QStringLiteral("TMPDIR"), m_home->path());
        environment.insert(QStringLiteral("HOME"), m_home->path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
        // Lets the program run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(RIZIVE_PROGRAM), arguments);
        Run result;
        // A plain run waits at the login (no cluster here); the user's stop signal ends it cleanly there.
        // The banner's time stamp tells this run's log from the one before.
        const QString previousBanner = logLines().value(0);
        QElapsedTimer waited;
        waited.start();
        while (!process.waitForFinished(100) && waited.elapsed() < 30000) {
            const QStringList lines = logLines();
            if (lines.value(0) != previousBanner
                && lines.join(QLatin1Char('\n')).contains(QLatin1String("for service discovery"))) {
                QTest::qWait(500);
                // SIGTERM on Unix. The program has to handle it and exit by itself: dying from the
                // signal would count as a crash and give -1 instead of 0.
                process.terminate();
            }
        }
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    // Gives an empty list while there is no log, so in a new home the previous banner is an empty
    // string and the first line written already counts as this run's.
    QStringList logLines() const
    {
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    // Replacing the pointer deletes the previous test's folder, unless cleanup() turned its
    // removal off.
    void init() { m_home.reset(new QTemporaryDir); }

    void cleanup()
    {
        if (QTest::currentTestFailed()) {
            m_home->setAutoRemove(false);
            qInfo() << "kept" << m_home->path();
        }
    }

    void badCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList("--bogus") << "Unknown option 'bogus'.";
        QTest::newRow("missing value") << QStringList("--log") << "Missing value after '--log'.";
        QTest::newRow("stray argument") << QStringList("file.mxf") << "unexpected argument 'file.mxf'";
    }
    void badCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run result = run(arguments);
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY(result.err.contains(QStringLiteral("--help")));
        // A refused command line must end before any settings are written.
        QVERIFY(!QFile::exists(configFile()));
    }

    void helpListsTheOptions()
    {
        const Run result = run({QStringLiteral("--help")});
        QCOMPARE(result.status, 0);
        for (const char* option : {"--log", "--process", "--css", "--reset", "--debug-query", "--debug-al"})
            QVERIFY2(result.out.contains(QLatin1String(option)), option);
    }

    // Nothing but the answer on the terminal, for a user without a runtime folder (root in a plain shell).
    void quietTerminal_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        // The dot matches no newline, so the bracketed part is free text but has to stay on the
        // first line.
        QTest::newRow("version") << QStringList("--version") << "^Rizive 2023\\.1 \\(.*\\)\n$";
        QTest::newRow("plain run") << QStringList() << "^$";
    }
    void quietTerminal()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        const Run result = run(arguments, {QStringLiteral("XDG_RUNTIME_DIR")});
        QCOMPARE(result.status, 0);
        QVERIFY2(QRegularExpression(out).match(result.out).hasMatch(), qPrintable(result.out));
        // Qt compares null and empty strings as equal, so this asks for no error output at all.
        QCOMPARE(result.err, QString());
    }

    void startsLogsAndRemembers()
    {
        const Run first = run({});
        QCOMPARE(first.status, 0);
        const QStringList lines = logLines();
        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines.first().contains(QStringLiteral("==== Rizive 2023.1")), qPrintable(lines.first()));

        const QString clientId
            = QSettings(configFile(), QSettings::IniFormat).value(QStringLiteral("client-id")).toString();
        // Text that is not a well-formed UUID, a missing value included, parses to a null one.
        QVERIFY(!QUuid(clientId).isNull());
        QCOMPARE(QSettings(configFile(), QSettings::IniFormat).value(QStringLiteral("version")).toString(),
                 QStringLiteral("2023.1"));

        // The same home again: a client id generated anew at each start would differ here.
        QCOMPARE(run({}).status, 0);
        QCOMPARE(QSettings(configFile(), QSettings::IniFormat).value(QStringLiteral("client-id")).toString(), clientId);
        // The previous run's log is kept beside the new one.
        QVERIFY(QFile::exists(m_home->filePath(QStringLiteral("data/Corvanel/Rizive/rizive.previous.log"))));
    }

    void resetClearsEverything()
    {
        QCOMPARE(run({}).status, 0);
        {
            // The inner scope destroys the settings object, which writes the value to disk before
            // the next run reads the file.
            QSettings settings(configFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("mediabrowser/thumbnail-size"), 200);
        }
        const Run result = run({QStringLiteral("--reset")});
        QCOMPARE(result.status, 0);
        QSettings settings(configFile(), QSettings::IniFormat);
        // The first run's client id and version must be gone too, not just the value added above.
        QVERIFY(settings.allKeys().isEmpty());
    }

    void unreadableSettingsAreSetAside()
    {
        // Creates a folder where the settings file belongs. It cannot be read as a file even by
        // root, whom permission bits would not stop.
        QVERIFY(QDir().mkpath(configFile()));
        QCOMPARE(run({}).status, 0);
        const QStringList aside
            = QDir(QFileInfo(configFile()).absolutePath()).entryList({QStringLiteral("Rizive.ini.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        // The folder was moved away and a regular file written in its place by the same run.
        QVERIFY(QFileInfo(configFile()).isFile());
        bool reported = false;
        // Both marks must be on one line: the warning prefix at its start and the text somewhere
        // after it.
        for (const QString& line : logLines())
            reported |= line.startsWith(QStringLiteral("(W)")) && line.contains(QStringLiteral("set aside as"));
        QVERIFY(reported);
    }

    void disconnectionText()
    {
        // Without a reason the message ends after the first sentence, with no trailing line break;
        // a reason follows on a line of its own.
        QCOMPARE(Util::Application::disconnectionMessage(QString()),
                 QStringLiteral("You were disconnected by an administrator"));
        QCOMPARE(Util::Application::disconnectionMessage(QStringLiteral("maintenance")),
                 QStringLiteral("You were disconnected by an administrator\nmaintenance"));
    }
};

RIZIVE_TEST(ProgramTest)
#include "ProgramTest.moc"
