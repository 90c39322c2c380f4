#include "core/files/DefaultFolders.h"

#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// The folder a save offers first exists, on a fresh home too.
class DefaultFoldersTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultSaveFolder_data()
    {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QString>("offered");
        QTest::newRow("desktop") << QStringList{"Desktop", "Documents"} << "Desktop";
        QTest::newRow("fresh home: documents") << QStringList{"Documents"} << "Documents";
        QTest::newRow("fresh home: home") << QStringList() << "";
        // A file of that name is no folder to save into.
        QTest::newRow("desktop a file") << QStringList{"Desktop.file"} << "";
    }

    void defaultSaveFolder()
    {
        QFETCH(QStringList, made);
        QFETCH(QString, offered);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        for (const QString& name : made) {
            if (name.endsWith(QLatin1String(".file"))) {
                QFile file(home.filePath(name.chopped(5)));
                QVERIFY(file.open(QIODevice::WriteOnly));
            } else {
                QVERIFY(QDir(home.path()).mkpath(name));
            }
        }
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // No user-dirs.dirs: the desktop and documents folders are the home's "Desktop" and "Documents".
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldConfig.isEmpty())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        const QString expected = offered.isEmpty() ? home.path() : home.filePath(offered);
        QCOMPARE(QDir::cleanPath(Core::defaultSaveFolder()), QDir::cleanPath(expected));
    }
};

RIZIVE_TEST(DefaultFoldersTest)
#include "DefaultFoldersTest.moc"
