#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "devices/monitor/ScanFile.h"
#include "devices/structure/StructureAsset.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

#include <thread>
#include <vector>

class DevicesScanFileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    void modes()
    {
        DevicesMonitor monitor;
        Devices::ScanFile provider(&monitor);
        const QString clip
            = CardTrees::path(QStringLiteral("canonxf")) + QStringLiteral("/CONTENTS/CLIPS001/AA0002/AA000201.MXF");
        MediaFileSet files;
        files.setPrimary(clip);

        // Off any device there is no card metadata.
        QVERIFY(!provider.metadata(files, 0).hasStreams());
        monitor.addDeviceForPath(CardTrees::path(QStringLiteral("canonxf")));
        QVERIFY(!provider.metadata(files, 0).hasStreams()); // the layout keeps no clip metadata

        // The scan completes the container type from the file itself.
        const Media::FileMetadata scanned = provider.metadata(files, 1);
        QCOMPARE(scanned.videoStreams().size(), 1);
        QCOMPARE(scanned.audioStreams().size(), 1);
        QCOMPARE(scanned.frameRate(), Media::FrameRate(25, 1, false));
    }

    // Generator threads ask while the main thread adds and removes the device under them: a removed
    // device is never used after deletion (run under a thread sanitizer to see the races).
    void lookupWhileDevicesComeAndGo()
    {
        DevicesMonitor monitor;
        Devices::ScanFile provider(&monitor);
        const QString root = CardTrees::path(QStringLiteral("canonxf"));
        MediaFileSet files;
        files.setPrimary(root + QStringLiteral("/CONTENTS/CLIPS001/AA0001/AA000101.MXF"));

        QAtomicInt stop(0);
        QAtomicInt lookups(0);
        std::vector<std::thread> workers;
        for (int i = 0; i < 4; ++i) {
            workers.emplace_back([&] {
                while (!stop.loadAcquire()) {
                    provider.metadata(files, 0);
                    const StructurePtr structure = monitor.structureForFile(files.primary().toLocalFile());
                    if (structure)
                        structure->assets(); // walks of one structure follow one another
                    lookups.ref();
                }
            });
        }
        for (int round = 0; round < 40; ++round) {
            monitor.addDeviceForPath(root);
            QCoreApplication::processEvents();
            const QList<Device*> devices = monitor.devices();
            for (Device* device : devices) {
                QVERIFY(device->isValid());
                monitor.removeDevice(device);
            }
        }
        stop.storeRelease(1);
        for (std::thread& worker : workers)
            worker.join();
        QVERIFY(lookups.loadAcquire() > 0);
    }
};

RIZIVE_TEST(DevicesScanFileTest)
#include "DevicesScanFileTest.moc"
