#include "core/logging/Logging.h"

#include "core/cmdline/CommandLineParser.h"
#include "core/logging/HexDump.h"
#include "core/logging/LoggingObject.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtTest/QTest>

class LoggingTest : public QObject
{
    Q_OBJECT

private slots:
    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        const QString rest = QStringLiteral(" 2023-10-12 16:39:32.065: http.sync: request timed out");
        QTest::newRow("debug") << int(QtDebugMsg) << "(D)" + rest;
        QTest::newRow("info") << int(QtInfoMsg) << "(I)" + rest;
        QTest::newRow("warning") << int(QtWarningMsg) << "(W)" + rest;
        QTest::newRow("critical") << int(QtCriticalMsg) << "(C)" + rest;
        QTest::newRow("fatal") << int(QtFatalMsg) << "(F)" + rest;
    }
    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, line);
        const QDateTime time(QDate(2023, 10, 12), QTime(16, 39, 32, 65));
        QCOMPARE(Util::Logging::formatLine(QtMsgType(type), time, QStringLiteral("http.sync"),
                                           QStringLiteral("request timed out")),
                 line);
    }

    // The log file gets the banner first, then every message with its level and category; an
    // unwritable file gives way to the next log folder and the program goes on.
    void writesTheLogFile()
    {
        QTemporaryDir dir;
        // A path below a plain file can never be created.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString unwritable = dir.filePath(QStringLiteral("blocker/sub/rizive.log"));

        auto* parser = CommandLineParser::instance();
        QString logFile;
        {
            Util::Logging logging(QStringLiteral("LoggingTest"));
            QCOMPARE(parser->parse({QStringLiteral("test"), QStringLiteral("--log"), unwritable,
                                    QStringLiteral("--process"), QStringLiteral("p1")}),
                     CommandLineParser::Result::Ok);
            logging.start();
            logFile = logging.logFilePath();
            QVERIFY(!logFile.isEmpty());
            QCOMPARE(QFileInfo(logFile).fileName(), QStringLiteral("loggingtest-p1.log"));
            QLoggingCategory category("daemon.serviceMonitor");
            qCWarning(category) << "lost the agent";
            // Debug output stays out unless asked for.
            qCDebug(category) << "hidden by default";
            logging.addFilterRule(QStringLiteral("daemon.serviceMonitor.debug = false"));
            qCDebug(category) << "hidden";
            QCOMPARE(logging.filterRules(), QStringList("daemon.serviceMonitor.debug = false"));
            logging.addFilterRule(QStringLiteral("daemon.serviceMonitor.debug = true"));
            qCDebug(category) << "asked for";
        }
        parser->resetParsedValues();
        QLoggingCategory::setFilterRules(QString());

        QFile file(logFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        file.close();
        QFile::remove(logFile);
        QVERIFY(lines.size() >= 4);
        QVERIFY2(lines.first().contains(QStringLiteral(": core.logging: ==== LoggingTest 2023.1")),
                 qPrintable(lines.first()));
        QVERIFY(lines.first().startsWith(QStringLiteral("(I) ")));
        bool sawCannotWrite = false, sawWarning = false, sawHidden = false, sawAskedFor = false;
        for (const QString& line : lines) {
            sawCannotWrite
                |= line.startsWith(QStringLiteral("(W)")) && line.contains(QStringLiteral("cannot write log file"));
            sawWarning |= line.startsWith(QStringLiteral("(W)"))
                && line.endsWith(QStringLiteral(": daemon.serviceMonitor: lost the agent"));
            sawHidden |= line.contains(QStringLiteral("hidden"));
            sawAskedFor |= line.startsWith(QStringLiteral("(D)")) && line.endsWith(QStringLiteral(": asked for"));
        }
        QVERIFY(sawCannotWrite);
        QVERIFY(sawWarning);
        QVERIFY(!sawHidden);
        QVERIFY(sawAskedFor);
    }

    void logFoldersNeverEmpty()
    {
        const QList<QDir> folders = Util::logFolders();
        QVERIFY(!folders.isEmpty());
        QCOMPARE(folders.last().absolutePath(), QDir(QDir::tempPath()).absolutePath());
    }

    void prefixes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "ConsulMonitor"
                              << ""
                              << "ConsulMonitor: started";
        QTest::newRow("name and sub-name") << "SourceChooser"
                                           << "ch 3"
                                           << "SourceChooser: ch 3: started";
        QTest::newRow("no name") << ""
                                 << ""
                                 << "started";
    }
    void prefixes()
    {
        QFETCH(QString, name);
        QFETCH(QString, subName);
        QFETCH(QString, expected);
        LoggingObject object(name, subName);
        QTest::ignoreMessage(QtInfoMsg, qPrintable(expected));
        object.info() << "started";
        QTest::ignoreMessage(QtDebugMsg, qPrintable(expected));
        object.debug() << "started";
    }

    void errorCodeSuffix()
    {
        LoggingObject object(QStringLiteral("Channel"));
        QTest::ignoreMessage(QtInfoMsg, "Channel: open failed (error=0x8007000e)");
        object.info(QStringLiteral("open failed"), 0x8007000eu);
        QTest::ignoreMessage(QtInfoMsg, "Channel: open");
        object.info(QStringLiteral("open"), 0);
    }

    void hexDump_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("perLine");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("short last line") << QByteArray("AB\x01"
                                                       "CDE",
                                                       6)
                                         << 4 << "hdr "
                                         << QStringList({"hdr 00 - 41 42 01 43 AB.C", "    04 - 44 45       DE"});
        QTest::newRow("per line not less than size means 16")
            << QByteArray("xyz") << 8 << ""
            << QStringList({QStringLiteral("00 - 78 79 7a ") + QString(39, QLatin1Char(' ')) + "xyz"});
        QTest::newRow("empty") << QByteArray() << 0 << "t" << QStringList();
    }
    void hexDump()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, perLine);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QCOMPARE(Core::hexDumpLines(bytes, perLine, title), lines);
    }
};

RIZIVE_TEST(LoggingTest)
#include "LoggingTest.moc"
