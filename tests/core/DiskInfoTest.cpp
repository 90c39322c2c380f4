#include "core/files/DiskInfo.h"

#include "core/files/ConfigFiles.h"
#include "core/files/NetworkDrives.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

class DiskInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void figures_data()
    {
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("used");
        QTest::addColumn<quint64>("free");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("valid");
        QTest::newRow("half") << quint64(1000) << quint64(500) << quint64(500) << 50 << true;
        QTest::newRow("rounded down") << quint64(3) << quint64(2) << quint64(1) << 66 << true;
        QTest::newRow("over-full") << quint64(100) << quint64(150) << quint64(0) << 150 << true;
        QTest::newRow("no total") << quint64(0) << quint64(10) << quint64(0) << 100 << false;
        QTest::newRow("beyond 184 PB") << quint64(400) * 1000000000000000ull << quint64(300) * 1000000000000000ull
                                       << quint64(100) * 1000000000000000ull << 75 << true;
    }
    void figures()
    {
        QFETCH(quint64, total);
        QFETCH(quint64, used);
        QFETCH(quint64, free);
        QFETCH(int, percent);
        QFETCH(bool, valid);
        const DiskInfo info(total, used);
        QCOMPARE(info.totalBytes(), total);
        QCOMPARE(info.usedBytes(), used);
        QCOMPARE(info.freeBytes(), free);
        QCOMPARE(info.percentUsed(), percent);
        QCOMPARE(info.isValid(), valid);
    }

    void emptyIsAllZero()
    {
        const DiskInfo info;
        QCOMPARE(info.totalBytes(), quint64(0));
        QCOMPARE(info.percentUsed(), 0);
        QVERIFY(info.label().isEmpty() && info.path().isEmpty());
        QVERIFY(!info.isValid());
    }

    void streamForm()
    {
        DiskInfo info(2000, 500);
        info.setLabel("media");
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << info;
        }
        // Three qint64 and a qint32, big-endian; the texts stay home.
        QCOMPARE(bytes.toHex(),
                 QByteArray("00000000000007d0"
                            "00000000000001f4"
                            "00000000000005dc"
                            "00000019"));
        DiskInfo read;
        read.setLabel("kept");
        QDataStream in(bytes);
        in >> read;
        QCOMPARE(read.totalBytes(), quint64(2000));
        QCOMPARE(read.usedBytes(), quint64(500));
        QCOMPARE(read.freeBytes(), quint64(1500));
        QCOMPARE(read.percentUsed(), 25);
        QCOMPARE(read.label(), QString("kept"));
    }

    void damagedStreams()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint64(-1) << qint64(5) << qint64(-7) << qint32(-1);
        }
        DiskInfo negative;
        QDataStream in(bytes);
        in >> negative;
        QCOMPARE(negative.totalBytes(), quint64(0));
        QCOMPARE(negative.freeBytes(), quint64(0));
        QVERIFY(!negative.isValid());

        DiskInfo truncated(100, 50);
        QDataStream shortStream(bytes.left(12));
        shortStream >> truncated;
        QVERIFY(!truncated.isValid());
        QCOMPARE(truncated.totalBytes(), quint64(0));
    }

    void travelsInVariants()
    {
        QCOMPARE(QMetaType::type("DiskInfo"), qMetaTypeId<DiskInfo>());
        const QVariant value = QVariant::fromValue(DiskInfo(10, 4));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << value;
        }
        QDataStream in(bytes);
        QVariant read;
        in >> read;
        QCOMPARE(read.value<DiskInfo>(), DiskInfo(10, 4));
    }

    void configFileInTheUsersFolder()
    {
        QTemporaryDir home;
        const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
        const QByteArray savedDirs = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", (home.path() + "/system").toLocal8Bit());
        const QString userPath = configFilePath("corvanel", "cluster.conf");
        QCOMPARE(userPath, home.path() + "/Corvanel/corvanel/cluster.conf");

        // A file that the system's folder holds wins over the user's.
        QVERIFY(QDir(home.path()).mkpath("system/Corvanel/corvanel"));
        QFile systemFile(home.path() + "/system/Corvanel/corvanel/cluster.conf");
        QVERIFY(systemFile.open(QIODevice::WriteOnly));
        systemFile.close();
        QCOMPARE(configFilePath("corvanel", "cluster.conf"), systemFile.fileName());

        // The filesystem root is never a configuration folder.
        qputenv("XDG_CONFIG_DIRS", "/");
        qputenv("XDG_CONFIG_HOME", "/");
        const QString fallback = configFilePath("corvanel", "cluster.secret");
        QVERIFY2(!fallback.startsWith("/Corvanel"), qPrintable(fallback));
        QVERIFY(fallback.endsWith("/Corvanel/corvanel/cluster.secret"));

        qputenv("XDG_CONFIG_HOME", savedHome);
        qputenv("XDG_CONFIG_DIRS", savedDirs);
        if (savedHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        if (savedDirs.isNull())
            qunsetenv("XDG_CONFIG_DIRS");
    }

    void mountTable()
    {
        const QByteArray mountInfo
            = "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
              "40 22 0:35 / /mnt/media rw,relatime shared:20 - cifs //filer/Media\\040Store rw,vers=3.1.1\n"
              "41 40 0:36 / /mnt/media/proxies rw - nfs4 nas:/export/proxies rw\n"
              "42 22 0:37 / /mnt/media2 rw - ext4 /dev/sdb1 rw\n"
              "43 22 0:38 / /home/u/remote rw,nosuid - fuse.sshfs u@cutter: rw\n"
              "44 22 0:39 / /srv/root rw - nfs nas:/ rw\n"
              "broken line\n";
        const Core::MountTable table = Core::MountTable::fromMountInfo(mountInfo);
        QCOMPARE(table.entries().size(), 6);

        struct Case
        {
            const char* path;
            const char* mountPoint;
            bool network;
            const char* shareName;
        };
        const Case cases[] = {
            {"/mnt/media", "/mnt/media", true, "Media Store"},
            {"/mnt/media/day1/clip.mov", "/mnt/media", true, "Media Store"},
            {"/mnt/media/proxies/p.mp4", "/mnt/media/proxies", true, "proxies"},
            {"/mnt/media2/clip.mov", "/mnt/media2", false, "sdb1"},
            {"/mnt/media22", "/", false, "nvme0n1p2"},
            {"/home/u/remote/x", "/home/u/remote", true, "u@cutter"},
            {"/srv/root/a", "/srv/root", true, "nas"},
            {"/etc/passwd", "/", false, "nvme0n1p2"},
        };
        for (const Case& c : cases) {
            const Core::MountEntry entry = table.entryFor(c.path);
            QCOMPARE(entry.mountPoint, QString(c.mountPoint));
            QCOMPARE(entry.isNetwork(), c.network);
            QCOMPARE(entry.shareName(), QString(c.shareName));
        }
        QCOMPARE(table.entryFor("/mnt/media").source, QString("//filer/Media Store"));
    }

    void drivesOfThisMachine()
    {
        // Whatever this machine mounts, its temporary folder and its root are not shares.
        QVERIFY(!Core::MountTable::current().entries().isEmpty());
        QVERIFY(!Core::MountTable::current().entryFor("/").isNull());
        QTemporaryDir local;
        if (!Core::MountTable::current().entryFor(local.path()).isNetwork()) {
            QVERIFY(!isNetworkDrive(QFileInfo(local.path())));
            QVERIFY(networkDriveLabel(QFileInfo(local.path())).isEmpty());
        }
    }
};

RIZIVE_TEST(DiskInfoTest)
#include "DiskInfoTest.moc"
