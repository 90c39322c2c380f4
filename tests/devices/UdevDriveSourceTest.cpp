/*
 * Feeds UdevDriveSource a made-up mount table and sysfs tree and checks which drives it reports,
 * then watches the real mount table for change notices. The fixture lives in a temporary folder,
 * so that part needs neither hardware nor special rights. The live test has to mount something, so
 * it starts this program again in a private mount namespace and judges by the child's output and
 * exit code. An environment variable tells the child from the parent.
 */
#include "devices/monitor/UdevDriveSource.h"

#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// Set in the copy of this test that runs inside a private mount namespace.
const char privateMountsVariable[] = "RIZIVE_TEST_PRIVATE_MOUNTS";

// Makes the parent folders first, since opening a file does not create them. Returns false when
// the file does not open or takes fewer bytes than given.
bool writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A block device in a fixture sysfs: the device folder under "devices/<bus path>", its link in
// "class/block", and the disk's "removable" file.
bool addBlockDevice(const QString& sysfs, const QString& busPath, const QString& disk, const QString& partition,
                    bool removable)
{
    // For disk sdb with partition sdb1 this gives block/sdb/removable, block/sdb/sdb1/partition
    // and the link class/block/sdb1. The removable file stays with the disk, so a reader starting
    // from the partition has to go one folder up for it.
    const QString diskFolder = sysfs + "/devices/" + busPath + "/block/" + disk;
    if (!writeText(diskFolder + "/removable", removable ? "1\n" : "0\n"))
        return false;
    QString device = diskFolder;
    QString name = disk;
    // With a partition the link leads to the partition and the disk gets no link of its own; with
    // an empty name the disk itself is linked, as for fd0 and sdd.
    if (!partition.isEmpty()) {
        device = diskFolder + "/" + partition;
        name = partition;
        if (!writeText(device + "/partition", "1\n"))
            return false;
    }
    QDir().mkpath(sysfs + "/class/block");
    // QFile::link fails when the link already exists, so adding the same device twice to one tree
    // returns false.
    return QFile::link(device, sysfs + "/class/block/" + name);
}

} // namespace

class UdevDriveSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void drivesFromMountTable()
    {
        Testing::TemporaryFolder folder;
        const QString sysfs = folder.filePath(QStringLiteral("sys"));
        // The devices vary the removable flag and the bus separately: sdb has both removable and
        // USB, sdc is USB alone, sdd is removable on ATA, and sda is neither. The floppy is
        // removable too but is expected to be left out.
        QVERIFY(addBlockDevice(sysfs, "pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0", "sdb",
                               "sdb1", true));
        QVERIFY(addBlockDevice(sysfs, "pci0000:00/0000:00:14.0/usb2/2-3/2-3:1.0/host7/target7:0:0/7:0:0:0", "sdc",
                               "sdc1", false));
        QVERIFY(addBlockDevice(sysfs, "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0", "sda", "sda2", false));
        QVERIFY(addBlockDevice(sysfs, "platform/floppy.0", "fd0", "", true));
        QVERIFY(addBlockDevice(sysfs, "pci0000:00/0000:00:1f.2/ata3/host2/target2:0:0/2:0:0:0", "sdd", "", true));

        const QString media = folder.filePath(QStringLiteral("media"));
        for (const char* name : {"CARD_A", "usbdisk", "root", "floppy", "with space"})
            QVERIFY(QDir().mkpath(media + "/" + name));
        // Each line follows the kernel's mountinfo layout: device number and mount point before
        // the lone hyphen, file system and source after it. The first line carries the optional
        // field "shared:1" and the others none, so the hyphen has no fixed column. The \040 is the
        // kernel's escape for a space and must come back as one. The tmpfs, the network share,
        // sde1, which has no sysfs entry, and the garbage line must give no drive.
        const QByteArray mountInfo = QStringLiteral("22 1 8:2 / %1/root rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                                                    "36 22 8:17 / %1/CARD_A rw,nosuid - vfat /dev/sdb1 rw,uid=1000\n"
                                                    "37 22 8:33 / %1/usbdisk rw - ext4 /dev/sdc1 rw\n"
                                                    "38 22 2:0 / %1/floppy rw - vfat /dev/fd0 rw\n"
                                                    "39 22 0:40 / %1 rw - tmpfs tmpfs rw\n"
                                                    "40 22 8:48 / %1/with\\040space rw - exfat /dev/sdd rw\n"
                                                    "41 22 0:52 / %1/net rw - cifs //server/share rw\n"
                                                    "42 22 8:64 / %1/gone rw - vfat /dev/sde1 rw\n"
                                                    "garbage line without fields\n")
                                         .arg(media)
                                         .toUtf8();
        QVERIFY(writeText(folder.filePath(QStringLiteral("mountinfo")), mountInfo));

        Devices::UdevDriveSource::Paths paths;
        paths.mountInfo = folder.filePath(QStringLiteral("mountinfo"));
        paths.sysfs = sysfs;
        // This folder does not exist, so the answers have to come from the mount table and sysfs
        // alone.
        paths.udevRun = folder.filePath(QStringLiteral("no-udev"));
        Devices::UdevDriveSource source(paths, false);
        QStringList found;
        for (const Devices::Drive& drive : source.drives()) {
            // Cuts the root down to its last folder name, which keeps the temporary path out of
            // the expected text; the flags print as 1 or 0.
            found << QStringLiteral("%1 removable=%2 usb=%3 ready=%4")
                         .arg(QFileInfo(drive.root).fileName())
                         .arg(drive.removable)
                         .arg(drive.usb)
                         .arg(drive.ready);
        }
        // The list is not sorted, so the drives must come in the order of the mount table.
        QCOMPARE(found,
                 (QStringList{"CARD_A removable=1 usb=1 ready=1", "usbdisk removable=0 usb=1 ready=1",
                              "with space removable=1 usb=0 ready=1"}));
    }

    void missingFilesGiveNoDrives()
    {
        Devices::UdevDriveSource::Paths paths;
        paths.mountInfo = QStringLiteral("/nonexistent/mountinfo");
        paths.sysfs = QStringLiteral("/nonexistent/sys");
        Devices::UdevDriveSource source(paths, false);
        QVERIFY(source.drives().isEmpty());
    }

    // The live notice: a mount made while the source watches the real mount table. Mounting needs
    // root, so the check runs in a copy of this test inside a private mount namespace (unshare -m):
    // nothing mounted there is seen outside.
    void liveNoticeOfMount()
    {
        // This branch runs in the child. Its return keeps the child from starting yet another
        // copy.
        if (!qEnvironmentVariableIsEmpty(privateMountsVariable)) {
            Testing::TemporaryFolder folder;
            Devices::UdevDriveSource source;
            // The source and the spy must both exist before the mount, or the notice could pass
            // unseen.
            QSignalSpy changed(&source, &Devices::DriveSource::changed);
            QCOMPARE(::mount("none", QFile::encodeName(folder.path()).constData(), "tmpfs", 0, nullptr), 0);
            // QTRY keeps the event loop running while it waits, which lets the signal arrive. At
            // least one is asked for, since one mount may be reported more than once.
            QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 1, 5000);
            // The count so far is the mark that the unmount has to pass; comparing with 1 would
            // let the mount's own notice stand in for it.
            const int afterMount = changed.count();
            QCOMPARE(::umount(QFile::encodeName(folder.path()).constData()), 0);
            QTRY_VERIFY_WITH_TIMEOUT(changed.count() > afterMount, 5000);
            return;
        }
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (::geteuid() != 0 || unshare.isEmpty())
            QSKIP("mounting in a private mount namespace needs root and unshare");
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Added to a copy of the full environment, so the child still has its usual paths and
        // settings.
        environment.insert(QString::fromLatin1(privateMountsVariable), QStringLiteral("1"));
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        // Private propagation keeps mounts made by the child from reaching the namespace it was
        // started from. The last two arguments pick this class and this one function, so the child
        // runs nothing else.
        copy.start(unshare,
                   {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                    QCoreApplication::applicationFilePath(), QStringLiteral("UdevDriveSourceTest"),
                    QStringLiteral("liveNoticeOfMount")});
        // Leaves ample time for the child's own two waits of up to 5 seconds each.
        QVERIFY(copy.waitForFinished(60000));
        const QByteArray output = copy.readAll();
        // Must come before the exit code check: a refusal by unshare also ends in a failing code,
        // but says nothing about the source. The merged channels bring its error text into this
        // output.
        if (output.contains("unshare failed"))
            QSKIP("this machine does not allow private mount namespaces");
        QVERIFY2(copy.exitCode() == 0, output.constData());
    }
};

RIZIVE_TEST(UdevDriveSourceTest)
#include "UdevDriveSourceTest.moc"
