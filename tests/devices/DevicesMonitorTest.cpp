/*
 * Checks how the devices monitor turns drives and folders into devices and drops them again. The
 * drive tests hand a counting fake source to LinuxDevicesMonitor and change its list, and the scan
 * then follows from a notice after the settle interval or from a direct refresh. The other tests
 * use a plain DevicesMonitor and add folders by path or through the command line. Sample cards
 * that a test alters or deletes are first copied to a temporary folder, and the event loop must
 * run for the timed scans and checks to happen.
 */
#include "core/cmdline/CommandLineParser.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/LinuxDevicesMonitor.h"
#include "devices/types/DeviceType.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace {

// The drive list the monitor reads, counted, so that a test sees how many scans ran.
class CountingDriveSource : public Devices::FakeDriveSource
{
public:
    // Raised on each call to drives(), so its value equals the number of scans that asked for the
    // list.
    int reads = 0;
    QList<Devices::Drive> drives() override
    {
        ++reads;
        return FakeDriveSource::drives();
    }
};

// Builds a drive that the monitor should accept; tests switch off one flag at a time to see it
// refused.
Devices::Drive removableDrive(const QString& root)
{
    Devices::Drive drive;
    drive.root = root;
    drive.removable = true;
    drive.ready = true;
    return drive;
}

// Only the parent of the target is created, since cp would put the copy inside a target folder
// that already existed. The result is false also when cp cannot be started, because execute then
// gives a negative code.
bool copyCard(const QString& card, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), CardTrees::path(card), to}) == 0;
}

// Records the monitor's announcements as "added <root>" / "removed <root>".
struct Announcements
{
    QStringList events;
    // Must be called before devices are added, as earlier announcements are not replayed. Only the
    // last part of the root path is kept, which makes the entries independent of the temporary
    // folder's name.
    void follow(DevicesMonitor& monitor)
    {
        QObject::connect(&monitor, &DevicesMonitor::deviceAdded,
                         [this](Device* d) { events << "added " + QFileInfo(d->rootDir().absolutePath()).fileName(); });
        QObject::connect(&monitor, &DevicesMonitor::deviceRemoved, [this](Device* d) {
            events << "removed " + QFileInfo(d->rootDir().absolutePath()).fileName();
        });
    }
};

} // namespace

class DevicesMonitorTest : public QObject
{
    Q_OBJECT

private:
    // The waits below are fractions or multiples of this: a third stays inside the settle window,
    // double or triple goes past it.
    static constexpr int settleMs = 150;

    // The caller gets a raw pointer to the source while ownership moves into the monitor, so the
    // pointer may be used only as long as the monitor lives. The one-minute check interval keeps
    // periodic validity checks out of these short tests.
    static std::unique_ptr<Devices::LinuxDevicesMonitor> makeMonitor(CountingDriveSource*& source)
    {
        auto owned = std::make_unique<CountingDriveSource>();
        source = owned.get();
        auto monitor = std::make_unique<Devices::LinuxDevicesMonitor>(std::move(owned));
        monitor->setSettleIntervalMs(settleMs);
        monitor->setCheckIntervalMs(60000);
        return monitor;
    }

private slots:
    void initTestCase()
    {
        QString error;
        // A failure here stops the whole class, so no test runs without the sample cards.
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    // A burst of notices gives one scan, settleMs after the last of them.
    void burstGivesOneScan()
    {
        CountingDriveSource* source = nullptr;
        auto monitor = makeMonitor(source);
        monitor->start();
        // start scans at once, without waiting for the settle interval.
        QCOMPARE(source->reads, 1);
        // Notices come about 50 ms apart, less than the 150 ms window, so each one restarts the
        // wait. The loop ends some 50 ms after the last notice, before a scan is due.
        for (int i = 0; i < 4; ++i) {
            source->notify();
            QTest::qWait(settleMs / 3);
        }
        QCOMPARE(source->reads, 1);
        QTRY_COMPARE_WITH_TIMEOUT(source->reads, 2, 5000);
        // Another 300 ms would be enough for a stray second scan to show.
        QTest::qWait(settleMs * 2);
        QCOMPARE(source->reads, 2);
    }

    void driveComesAndGoes()
    {
        Testing::TemporaryFolder folder;
        const QString card = folder.filePath(QStringLiteral("GOPRO_SD"));
        QVERIFY(copyCard(QStringLiteral("gopro"), card));
        CountingDriveSource* source = nullptr;
        auto monitor = makeMonitor(source);
        Announcements seen;
        seen.follow(*monitor);
        monitor->start();

        // Each of the two drives points to a real card and fails just one condition, so neither
        // flag can stand in for the other.
        Devices::Drive notReady = removableDrive(card);
        notReady.ready = false;
        Devices::Drive fixed = removableDrive(card);
        fixed.removable = false;
        source->setDrives({notReady, fixed});
        // Three settle intervals give the scan time to run; checked sooner, an empty list would
        // prove nothing.
        QTest::qWait(settleMs * 3);
        QVERIFY(monitor->devices().isEmpty());

        // No refresh is called, so the changed list alone has to lead to a scan.
        source->setDrives({removableDrive(card)});
        QTRY_COMPARE_WITH_TIMEOUT(monitor->devices().size(), 1, 5000);
        Device* device = monitor->devices().constFirst();
        QCOMPARE(device->name(), QDir::toNativeSeparators(card));
        QCOMPARE(device->format(), QStringLiteral("GoPro HERO4 Silver"));
        QCOMPARE(device->structure()->typeName(), QStringLiteral("GoProStructure"));
        QVERIFY(device->fullPass());

        source->setDrives({});
        QTRY_VERIFY_WITH_TIMEOUT(monitor->devices().isEmpty(), 5000);
        // The exact list also shows that the refused drives were never announced and the card only
        // once.
        QCOMPARE(seen.events, (QStringList{"added GOPRO_SD", "removed GOPRO_SD"}));
        // Detection of drives ran without the extra types, and the flag is as before.
        QVERIFY(extraDeviceTypesEnabled());
    }

    // A disk whose root is no card but whose top-level folder holds one; a disk with neither is
    // remembered and not examined again until it goes.
    void cardInTopLevelFolder()
    {
        Testing::TemporaryFolder folder;
        const QString disk = folder.filePath(QStringLiteral("disk"));
        QVERIFY(copyCard(QStringLiteral("canonxf"), disk + QStringLiteral("/Card1")));
        QVERIFY(QDir().mkpath(disk + QStringLiteral("/Documents")));
        const QString other = folder.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other + QStringLiteral("/Music")));
        CountingDriveSource* source = nullptr;
        auto monitor = makeMonitor(source);
        // Both disks are set before start, whose immediate scan lets the next line check the
        // result without waiting.
        source->setDrives({removableDrive(disk), removableDrive(other)});
        monitor->start();
        QCOMPARE(monitor->devices().size(), 1);
        QCOMPARE(monitor->devices().constFirst()->name(), QDir::toNativeSeparators(disk + QStringLiteral("/Card1")));

        // The card appears on the other disk later: not seen while that disk stays known.
        QVERIFY(copyCard(QStringLiteral("jvc"), other + QStringLiteral("/JVC")));
        monitor->refresh();
        QCOMPARE(monitor->devices().size(), 1);
        // One scan without the other disk makes the monitor forget it, so on its return it is
        // examined afresh and its card is found.
        source->setDrives({removableDrive(disk)});
        monitor->refresh();
        source->setDrives({removableDrive(disk), removableDrive(other)});
        monitor->refresh();
        QCOMPARE(monitor->devices().size(), 2);
    }

    // Card10 begins with the same characters as Card1, so a plain prefix comparison would assign
    // its files to the wrong device. Only Card1 is added, and lookups under Card10 must find
    // nothing.
    void deviceForFile()
    {
        Testing::TemporaryFolder folder;
        const QString card1 = folder.filePath(QStringLiteral("Card1"));
        const QString card10 = folder.filePath(QStringLiteral("Card10"));
        QVERIFY(copyCard(QStringLiteral("flip"), card1));
        QVERIFY(copyCard(QStringLiteral("flip"), card10));
        DevicesMonitor monitor;
        monitor.addDeviceForPath(card1);
        QVERIFY(!monitor.deviceForFile(QString()));
        QVERIFY(!monitor.deviceForFile(card10 + QStringLiteral("/DCIM/100VIDEO/VID00001.MP4")));
        Device* device = monitor.deviceForFile(card1 + QStringLiteral("/DCIM/100VIDEO/VID00001.MP4"));
        QVERIFY(device);
        QCOMPARE(monitor.deviceForDir(QDir(card1)), device);
        QVERIFY(monitor.structureForFile(card1 + QStringLiteral("/x")));
        QVERIFY(!monitor.structureForFile(card10 + QStringLiteral("/x")));
    }

    void invalidDeviceIsRemoved()
    {
        Testing::TemporaryFolder folder;
        const QString card = folder.filePath(QStringLiteral("FLIP"));
        QVERIFY(copyCard(QStringLiteral("flip"), card));
        DevicesMonitor monitor;
        monitor.setCheckIntervalMs(50);
        Announcements seen;
        seen.follow(monitor);
        monitor.addDeviceForPath(card);
        QVERIFY(monitor.devices().constFirst()->isValid());
        // Spans several 50 ms checks, showing that an intact card survives them.
        QTest::qWait(200);
        QCOMPARE(monitor.devices().size(), 1);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("DevicesMonitor - device no longer valid, removing:.*FLIP"));
        // Removing the clip is enough to make the device invalid although its folder is still
        // there. The removal happens on a later check, which the next line waits for.
        QVERIFY(QFile::remove(card + QStringLiteral("/DCIM/100VIDEO/VID00001.MP4")));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.devices().isEmpty(), 5000);
        QCOMPARE(seen.events, (QStringList{"added FLIP", "removed FLIP"}));
    }

    // Fake-device folders: one deleted before the first check is removed; an empty one that is still
    // there stays.
    void fakeFolderDeletedEarlyIsRemoved()
    {
        Testing::TemporaryFolder folder;
        const QString deleted = folder.filePath(QStringLiteral("DELETED"));
        const QString empty = folder.filePath(QStringLiteral("EMPTY"));
        QVERIFY(copyCard(QStringLiteral("plain"), deleted));
        QVERIFY(QDir().mkpath(empty));
        CommandLineParser* parser = CommandLineParser::instance();
        QCOMPARE(parser->parse({QStringLiteral("rizive"), QStringLiteral("--fakedevices"), deleted,
                                QStringLiteral("--fakedevices"), empty}),
                 CommandLineParser::Result::Ok);
        DevicesMonitor monitor;
        monitor.setCheckIntervalMs(100);
        Announcements seen;
        seen.follow(monitor);
        monitor.addFakeDevices();
        // The parser is one shared instance, so its values are cleared once addFakeDevices has
        // read them; otherwise they would carry over into later tests.
        parser->resetParsedValues();
        QCOMPARE(monitor.devices().size(), 2);
        // The event loop has not run since the devices were added, so the folder is gone before
        // the first timed check.
        QVERIFY(QDir(deleted).removeRecursively());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("DevicesMonitor - device no longer valid, removing:.*DELETED"));
        QTRY_COMPARE_WITH_TIMEOUT(monitor.devices().size(), 1, 5000);
        QCOMPARE(monitor.devices().constFirst()->rootDir().dirName(), QStringLiteral("EMPTY"));
        // About three more checks pass, in which the empty folder must not be removed.
        QTest::qWait(300);
        QCOMPARE(seen.events, (QStringList{"added DELETED", "added EMPTY", "removed DELETED"}));
    }

    void removeDevicesUnderKeepsSiblings()
    {
        Testing::TemporaryFolder folder;
        DevicesMonitor monitor;
        // Covers a folder inside usb1, usb1 itself, and usb10, which merely starts with the same
        // text. Removing under usb1 has to take the first two and leave CardB.
        for (const char* name : {"usb1/CardA", "usb10/CardB", "usb1"}) {
            const QString path = folder.filePath(QString::fromLatin1(name));
            QVERIFY(QDir().mkpath(path));
            monitor.addDeviceForPath(path);
        }
        monitor.removeDevicesUnder(QDir(folder.filePath(QStringLiteral("usb1"))));
        QCOMPARE(monitor.devices().size(), 1);
        QCOMPARE(monitor.devices().constFirst()->rootDir().dirName(), QStringLiteral("CardB"));
    }

    void fakeDevices()
    {
        Testing::TemporaryFolder folder;
        const QString plain = CardTrees::path(QStringLiteral("plain"));
        CommandLineParser* parser = CommandLineParser::instance();
        // Three folders are named but gone was never created, so it is skipped with a warning and
        // two devices remain.
        QCOMPARE(parser->parse({QStringLiteral("rizive"), QStringLiteral("--fakedevices"), plain,
                                QStringLiteral("--fakedevices"), folder.filePath(QStringLiteral("gone")),
                                QStringLiteral("--fakedevices"), plain}),
                 CommandLineParser::Result::Ok);
        DevicesMonitor monitor;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ignoring non-existent fake device dir.*gone"));
        monitor.addFakeDevices();
        parser->resetParsedValues();
        // Twice the same folder: two devices; an unknown layout is still a device when named.
        QCOMPARE(monitor.devices().size(), 2);
        QVERIFY(monitor.devices().constFirst()->structure()->isUnknown());
        // A folder that is already a device counts as success, yet no further device is added.
        QVERIFY(monitor.tryAddDrive(QDir(plain)));
        QCOMPARE(monitor.devices().size(), 2);
        // An unknown folder offered as a drive gives no device.
        QVERIFY(!monitor.tryAddDrive(QDir(CardTrees::path(QStringLiteral("empty")))));
    }
};

RIZIVE_TEST(DevicesMonitorTest)
#include "DevicesMonitorTest.moc"
