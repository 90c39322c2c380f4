#include "app/AssetsStartUp.h"

#include "assets/clip/Clip.h"
#include "assets/entry/EntryPictures.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "core/settings/Settings.h"
#include "core/util/Retry.h"
#include "database/connection/Connection.h"
#include "logentries/markers/MarkerDefaults.h"
#include "logentries/markers/MarkerRegister.h"
#include "records/clip/ClipData.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/media/MediaFixtures.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataService.h"
#include "widgets/metadata/PaintedEntryPictures.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <optional>

// Start-up's step for the live assets, against a stand-in metadata service and the test database:
// what it creates works together, and its end takes all of it down.
class AssetsStartUpTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the placement that uses its address and port, so members destroyed in
    // reverse order end the placement first.
    Testing::StandInMetadataService m_metadata;
    // Optional so that the placement begins in initTestCase and ends in cleanupTestCase, not with
    // the test object's own lifetime.
    std::optional<Testing::ServicePlacement> m_metadataPlacement;
    std::function<void(int)> m_previousSleep;

private slots:
    void initTestCase()
    {
        // Waits made through Core's sleep function return at once, so retries cost no time; the
        // function replaced is kept to be put back at the end.
        m_previousSleep = Core::setSleepFunction([](int) {});
        m_metadataPlacement.emplace(Quarn::Service::Metadata, m_metadata.address(), m_metadata.port());
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        QuarnAPI::setTimeout(10);
    }

    void cleanupTestCase()
    {
        m_metadataPlacement.reset();
        Core::setSleepFunction(m_previousSleep);
    }

    // Local files become clips through the register's generator and the media scan it was given,
    // four at once as the generator's pool runs them; a file message reaches the register's clips.
    void createsWhatWorksTogether()
    {
        const Testing::PeerAddress database = Testing::Peers::mysql();
        // Without a test database the function returns before its first check, and QtTest counts
        // that as a pass.
        if (!database.isValid())
            return;
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
        connection->setHost(QHostAddress(database.host));
        connection->setPort(database.port);
        connection->setUser(database.user);
        connection->setPassword(database.password);
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        const QString source = Testing::MediaFixtures::path(QStringLiteral("h264.mov"));
        // The probe gives the count as text; a missing or non-numeric value becomes 0, which the
        // check below refuses before it can serve as the expected length.
        const int frames
            = Testing::MediaFixtures::probeStream(source).value(QStringLiteral("nb_frames")).toString().toInt();
        QVERIFY(frames > 1);
        Testing::TemporaryFolder folder;

        SystemMessageHandler dispatcher(QStringLiteral("assets_startup_test"));
        QVERIFY(!Quarn::AssetRegister::instance());
        {
            // A failed QVERIFY returns from the function, so the step is still destroyed on the
            // way out, before the dispatcher.
            AssetsStartUp assets(&dispatcher);
            QVERIFY(Quarn::AssetRegister::instance());
            Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance();
            QVERIFY(generator && generator->metadataProvider());

            Quarn::ClipPtrList clips;
            for (int i = 0; i < 4; ++i) {
                // Each copy gets a path of its own, clip0.mov to clip3.mov, so four separate clips
                // are made from one source.
                const QString path = folder.filePath(QStringLiteral("clip%1.mov").arg(i));
                QVERIFY(QFile::copy(source, path));
                clips.append(Quarn::Clip::createClip(QFileInfo(path)));
            }
            // The clips are filled in by background work, so nothing about them is checked until
            // the generator is idle, within two minutes at most.
            QVERIFY(generator->waitForIdle(120000));
            for (const Quarn::ClipPtr& clip : qAsConst(clips)) {
                QVERIFY(clip->isValid());
                QCOMPARE(clip->timecodePeriod().frameCountInclusive(), frames);
                QCOMPARE(clip->rawData().videoEssences().first().fileData().fileSize(),
                         QFileInfo(clip->videoFilePath()).size());
            }

            Quarn::ClipData record;
            // The same ID as in the refresh message below, which is how the message finds this
            // clip.
            record.setClipID(91);
            record.setProxy(91000, QStringLiteral("proxy91.mp4"));
            const Quarn::ClipPtr known = Quarn::Clip::clipForRecord(record);
            // The register's own pass may reload the new clip on its thread at any moment; the
            // message is handled here, on the main thread.
            int changesHere = 0;
            QObject counter; // the connection ends with the count
            // A direct connection runs the lambda on the emitting thread, so currentThread() tells
            // where the change was made. A queued call would run on the main thread and count the
            // register's own reload too, giving 2 instead of 1. Only the main thread touches the
            // counter, so it needs no lock.
            QObject::connect(
                known.data(), &Quarn::Asset::valueChanged, &counter,
                [&changesHere] {
                    if (QThread::currentThread() == qApp->thread())
                        ++changesHere;
                },
                Qt::DirectConnection);
            dispatcher.handleMessage(SystemMessage(QStringLiteral("refresh:clip"), 91, QStringLiteral("elsewhere")));
            // Read straight after the call with no event loop in between, so the message must have
            // been handled synchronously, and once.
            QCOMPARE(changesHere, 1);
        }
        QVERIFY(!Quarn::AssetRegister::instance());
        QVERIFY(!Quarn::AssetDataGenerator::instance());
        // The handlers left the dispatcher with the rest.
        dispatcher.handleMessage(SystemMessage(QStringLiteral("refresh:clip"), 91, QStringLiteral("elsewhere")));
        dispatcher.shutdown();
    }

    // The marker defaults come from the settings; the marker handler hears the dispatcher and asset
    // entries draw with the thumbnail painters while the step lasts.
    void markerDefaultsAndMessages_data()
    {
        // A QVariant column lets the rows store text, a QColor or nothing at all under the same
        // key.
        QTest::addColumn<QVariant>("storedColour");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("colour text") << QVariant(QStringLiteral("#336699")) << QColor(0x33, 0x66, 0x99);
        QTest::newRow("colour value") << QVariant(QColor(Qt::red)) << QColor(Qt::red);
        // Text that QColor cannot parse gives the same green as no stored value.
        QTest::newRow("no colour") << QVariant(QStringLiteral("not a colour")) << QColor(Qt::green);
        QTest::newRow("nothing stored") << QVariant() << QColor(Qt::green);
    }
    void markerDefaultsAndMessages()
    {
        QFETCH(QVariant, storedColour);
        Testing::TemporarySettings settings;
        // Both values are written before the step is built, because the defaults are checked right
        // after its construction.
        Settings::instance()->setValue(registerSettingsKey("mediabrowser/marker-color"), storedColour);
        Settings::instance()->setValue(registerSettingsKey("mediabrowser/marker-text"), QStringLiteral("Check"));
        SystemMessageHandler dispatcher(QStringLiteral("assets_startup_marker_test"));
        // The spy sits on the marker register outside the block, so one count covers the message
        // sent during the step and the one sent after it.
        QSignalSpy added(Markers::MarkerRegister::instance(), &Markers::MarkerRegister::clipLogEntryAdded);
        const SystemMessage message(QStringLiteral("capture:logging:added"),
                                    QVariantMap{{QStringLiteral("capture_id"), 3}, {QStringLiteral("log_entry_id"), 4}},
                                    QStringLiteral("elsewhere"));
        {
            AssetsStartUp assets(&dispatcher);
            // Compares with the current row's column: "#336699" must come out as red 0x33, green
            // 0x66, blue 0x99.
            QTEST(Markers::defaultMarkerColour(), "colour");
            QCOMPARE(Markers::defaultMarkerText(), QStringLiteral("Check"));
            dispatcher.handleMessage(message);
            QCOMPARE(added.count(), 1);
            // The cast of the pointer gives null for any other painter type, so this check and its
            // opposite after the block show the pictures being swapped in and out.
            QVERIFY(dynamic_cast<Widgets::PaintedEntryPictures*>(&Assets::EntryPictures::instance()));
        }
        dispatcher.handleMessage(message);
        // Still 1: the second message found no marker handler, else the count would be 2.
        QCOMPARE(added.count(), 1);
        QVERIFY(!dynamic_cast<Widgets::PaintedEntryPictures*>(&Assets::EntryPictures::instance()));
        dispatcher.shutdown();
        // The default text outlasts the step, so it is emptied here to keep "Check" from reaching
        // later tests.
        Markers::setDefaultMarkerText(QString());
    }
};

RIZIVE_TEST(AssetsStartUpTest)
#include "AssetsStartUpTest.moc"
