#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// scripts/run as a newcomer starts it again and again: the build it runs first has nothing to do once
// the program is built, and its --reset clears the settings its next session reads (those of the local
// cluster's folder), not the home's, and the demo's work kept in the cluster's folder.
class RunScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void secondStartBuildsNothingAndResetClearsTheClusterSettings()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString clusterSettings = folder.filePath(QStringLiteral("cluster/config/Corvanel/Rizive.ini"));
        const QString homeSettings = folder.filePath(QStringLiteral("home/.config/Corvanel/Rizive.ini"));
        for (const QString& path : {clusterSettings, homeSettings}) {
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(QStringLiteral("username"), QStringLiteral("ann"));
        }
        // The demo's work: its kept state, recordings, restores, deleted files and the library they left.
        const QStringList work{QStringLiteral("state"), QStringLiteral("media"), QStringLiteral("restore"),
                               QStringLiteral("trash"), QStringLiteral("library")};
        for (const QString& name : work)
            QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("cluster/%1/kept").arg(name))));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "CONSUL_HTTP_ADDR", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), folder.filePath(QStringLiteral("xdg")));
        environment.insert(QStringLiteral("RIZIVE_BUILD_DIR"), QStringLiteral(RIZIVE_BUILD_DIR));
        environment.insert(QStringLiteral("RIZIVE_CLUSTER_DIR"), folder.filePath(QStringLiteral("cluster")));
        environment.insert(QStringLiteral("RIZIVE_JOBS"), QStringLiteral("1"));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral(RIZIVE_SOURCE_DIR "/scripts/run"), {QStringLiteral("--reset")});
        QVERIFY(run.waitForFinished(600000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
        // The test's own build made the program: configured again, it has nothing to build.
        QVERIFY2(output.contains(QLatin1String("ninja: no work to do.")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("All settings cleared.")), qPrintable(output));

        QVERIFY(!QSettings(clusterSettings, QSettings::IniFormat).contains(QStringLiteral("username")));
        QCOMPARE(QSettings(homeSettings, QSettings::IniFormat).value(QStringLiteral("username")).toString(),
                 QStringLiteral("ann"));
        for (const QString& name : work)
            QVERIFY2(!QDir(folder.filePath(QStringLiteral("cluster/") + name)).exists(), qPrintable(name));
        QVERIFY(QDir(folder.filePath(QStringLiteral("cluster/config"))).exists());
    }
};

RIZIVE_TEST(RunScriptTest)
#include "RunScriptTest.moc"
