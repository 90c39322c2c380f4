/*
 * Lays out a folder like a GoPro card, passes it on the command line as a fake device, runs the
 * start-up step and checks what it leaves behind. Parser, generator and monitor are reached
 * through static accessors, so the test first asserts that neither monitor nor provider exists,
 * which ties their later presence to start(). The folder, the parsed arguments and the asset
 * register are all in place before that call.
 */
#include "app/DevicesStartUp.h"

#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "core/cmdline/CommandLineParser.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QThread>
#include <QtTest/QTest>

// Start-up's devices step: the monitor made on the main thread with the folders of "fakedevices",
// and the card-aware provider installed into the generator.
class DevicesStartUpTest : public QObject
{
    Q_OBJECT

private slots:
    void monitorAndProvider()
    {
        Testing::TemporaryFolder folder;
        const QString card = folder.filePath(QStringLiteral("card"));
        QVERIFY(QDir().mkpath(card + QStringLiteral("/DCIM/100GOPRO")));
        // An empty file is enough here: the structure check at the end passes with a zero-byte
        // clip.
        QFile clip(card + QStringLiteral("/DCIM/100GOPRO/GOPR0001.MP4"));
        QVERIFY(clip.open(QIODevice::WriteOnly));
        clip.close();

        CommandLineParser* parser = CommandLineParser::instance();
        QCOMPARE(parser->parse({QStringLiteral("rizive"), QStringLiteral("--fakedevices"), card}),
                 CommandLineParser::Result::Ok);
        Quarn::AssetRegister::create();
        QVERIFY(Quarn::AssetDataGenerator::instance());
        QVERIFY(!Quarn::AssetDataGenerator::instance()->metadataProvider());
        QVERIFY(!DevicesMonitor::existingInstance());

        DevicesStartUp::start();
        // The parser instance is shared, so the values parsed here are dropped once start() has
        // run.
        parser->resetParsedValues();

        DevicesMonitor* monitor = DevicesMonitor::existingInstance();
        QVERIFY(monitor);
        QCOMPARE(monitor->thread(), QThread::currentThread());
        QVERIFY(Quarn::AssetDataGenerator::instance()->metadataProvider());
        // A failed QCOMPARE returns from the test, so constFirst() never runs on an empty list.
        QCOMPARE(monitor->devices().size(), 1);
        Device* device = monitor->devices().constFirst();
        QCOMPARE(device->name(), QDir::toNativeSeparators(card));
        QCOMPARE(device->structure()->typeName(), QStringLiteral("GoProStructure"));
        Quarn::AssetRegister::destroy();
    }
};

RIZIVE_TEST(DevicesStartUpTest)
#include "DevicesStartUpTest.moc"
