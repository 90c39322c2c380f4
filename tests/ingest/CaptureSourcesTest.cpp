#include "CaptureFixture.h"
#include "core/settings/Settings.h"
#include "database/connection/Connection.h"
#include "database/lookup/Codec.h"
#include "database/query/Conversions.h"
#include "ingest/capture/DeviceInputs.h"
#include "ingest/capture/Input.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/peers/Peers.h"

#include <QtCore/QDataStream>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using IngestTesting::CaptureFixture;
using IngestTesting::captureSource;

namespace {

const QString sourceUuidA = QStringLiteral("{5c000000-0000-4000-8000-00000000000a}");
const QString sourceUuidB = QStringLiteral("{5c000000-0000-4000-8000-00000000000b}");
const QString sourceUuidC = QStringLiteral("{5c000000-0000-4000-8000-00000000000c}");

// The stand-in's three sources: SDI 1 (A), SDI 2 (B) and VTR 1 (C).
QList<Ingest::Source> captureServerSources()
{
    return {captureSource(sourceUuidA, QStringLiteral("SDI"), 1), captureSource(sourceUuidB, QStringLiteral("SDI"), 2),
            captureSource(sourceUuidC, QStringLiteral("VTR"), 1)};
}

QStringList captureUuids(const QList<Ingest::Source>& sources)
{
    QStringList uuids;
    for (const Ingest::Source& source : sources)
        uuids.append(source.uuid().toString());
    return uuids;
}

QStringList captureUuids(const QList<QUuid>& ids)
{
    QStringList uuids;
    for (const QUuid& id : ids)
        uuids.append(id.toString());
    return uuids;
}

// The user inputs that let the demo user use every stand-in source on channel 1.
void allowAllSources(CaptureFixture& fixture)
{
    fixture.channel.admin.setUserInputs(1,
                                        {{QUuid(), QStringLiteral("SDI"), 1, QStringLiteral("Cam A")},
                                         {QUuid(), QStringLiteral("SDI"), 2, QStringLiteral("Cam B")},
                                         {QUuid(), QStringLiteral("VTR"), 1, QStringLiteral("Deck")}});
}

// A format as a server streams it, recording to the codec, with its withheld and follows-source flags.
Ingest::OutputFormat captureServerFormat(const QString& name, const QString& codec, Wrapper wrapper, bool withheld,
                                         bool followsSource)
{
    return IngestTesting::streamedOutputFormat(name, codec, wrapper, Media::Encoding::dv100Ntsc1080i(), withheld,
                                               followsSource);
}

QStringList captureFormatNames(const QList<Ingest::OutputFormat>& formats)
{
    QStringList names;
    for (const Ingest::OutputFormat& format : formats)
        names.append(format.name());
    return names;
}

} // namespace

// A capture channel's sources against the stand-in admin and ingest servers: which it may use, their
// acquisition on the server as the channel is taken and let go, their settings, the channels and
// formats they allow.
class CaptureSourcesTest : public QObject
{
    Q_OBJECT

private slots:
    // Taking the channel acquires its sources on the server, changes while taken acquire and release,
    // letting it go without a recording releases them; a source the server refuses stays listed.
    void acquisition_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("heldTaken");
        QTest::addColumn<QStringList>("heldChanged");
        QTest::newRow("server accepts") << true << QStringList{sourceUuidA, sourceUuidB}
                                        << QStringList{sourceUuidB, sourceUuidC};
        QTest::newRow("server refuses") << false << QStringList() << QStringList();
    }
    void acquisition()
    {
        QFETCH(bool, accepted);
        QFETCH(QStringList, heldTaken);
        QFETCH(QStringList, heldChanged);
        CaptureFixture fixture;
        QVERIFY(fixture.start());
        fixture.ingest().setSources(captureServerSources());
        fixture.ingest().setAcquireAnswer(accepted);
        auto channel = fixture.boundChannel();
        QVERIFY(channel);
        const QList<Ingest::Source> all = captureServerSources();
        channel->setSources({all.at(0), all.at(1)});
        QVERIFY(fixture.ingest().acquiredSources(1).isEmpty());

        channel->setActive(true);
        QVERIFY(channel->isActive());
        QCOMPARE(captureUuids(fixture.ingest().acquiredSources(1)), heldTaken);
        channel->setSources({all.at(1), all.at(2)});
        QCOMPARE(captureUuids(channel->sources()), (QStringList{sourceUuidB, sourceUuidC}));
        QCOMPARE(captureUuids(fixture.ingest().acquiredSources(1)), heldChanged);

        channel->setActive(false);
        QVERIFY(fixture.ingest().acquiredSources(1).isEmpty());
        QCOMPARE(captureUuids(channel->sources()), (QStringList{sourceUuidB, sourceUuidC}));
        channel->setActive(true);
        QCOMPARE(captureUuids(fixture.ingest().acquiredSources(1)), heldChanged);
        // Shutdown without a recording lets them go.
        channel->shutdown();
        QVERIFY(fixture.ingest().acquiredSources(1).isEmpty());
    }

    // A lost server connection empties the channel's sources here without releasing anything there: a
    // recording may still use them.
    void serverLost()
    {
        CaptureFixture fixture;
        QVERIFY(fixture.start());
        allowAllSources(fixture);
        fixture.ingest().setSources(captureServerSources());
        auto channel = fixture.boundChannel();
        QVERIFY(channel);
        channel->setSources(captureServerSources().mid(0, 2));
        channel->setSource(captureServerSources().at(0));
        channel->setActive(true);
        QCOMPARE(fixture.ingest().acquiredSources(1).size(), 2);
        QSignalSpy fields(channel.get(), &Channel::Configuration::configurationChanged);
        fixture.ingest().kill();
        QTRY_VERIFY_WITH_TIMEOUT(!channel->server() || !channel->server()->isConnected(), IngestTesting::connectWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(channel->sources().isEmpty(), IngestTesting::connectWaitMs);
        QVERIFY(!channel->source().isValid());
        QVERIFY(!channel->hasSource());
        bool announced = false;
        for (const QList<QVariant>& arguments : fields)
            announced = announced || arguments.first().toInt() == int(Channel::Configuration::SERVER_CONNECTION);
        QVERIFY(announced);
        QCOMPARE(fixture.ingest().acquiredSources(1).size(), 2);
        channel->shutdown();
    }

    // The server restarted with nothing recording: the channel takes its stored sources again and acquires
    // them once the server answers, and the reconnect never stores the emptied list over them.
    void serverRestartedKeepsStoredSources()
    {
        CaptureFixture fixture;
        QVERIFY(fixture.start());
        allowAllSources(fixture);
        fixture.ingest().setSources(captureServerSources());
        fixture.ingest().setAcquireAnswer(true);
        auto channel = fixture.boundChannel();
        QVERIFY(channel);
        const QList<Ingest::Source> chosen{captureServerSources().at(1), captureServerSources().at(2)};
        channel->setSources(chosen);
        channel->setSource(chosen.at(1));
        channel->setActive(true);
        const Key sourcesKey = registerSettingsKey("ingest/1/input-sources");
        const Key currentKey = registerSettingsKey("ingest/1/input-current-source");
        auto storedUuids = [&] {
            QStringList uuids;
            for (const QVariant& value : Settings::instance()->value(sourcesKey).toList())
                uuids.append(value.value<Ingest::Source>().uuid().toString());
            return uuids;
        };
        const QStringList expected = captureUuids(chosen);
        QCOMPARE(storedUuids(), expected);

        fixture.ingest().kill();
        QTRY_VERIFY_WITH_TIMEOUT(!channel->server() || !channel->server()->isConnected(), IngestTesting::connectWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(channel->sources().isEmpty(), IngestTesting::connectWaitMs);
        QCOMPARE(storedUuids(), expected);
        const int acquiredBefore = fixture.ingest().callCount(Testing::StandInIngestServer::MethodAcquireSource);

        QVERIFY(fixture.ingest().restart());
        QTRY_VERIFY_WITH_TIMEOUT(channel->server() && channel->server()->isConnected(), IngestTesting::connectWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(captureUuids(channel->sources()), expected, IngestTesting::connectWaitMs);
        QCOMPARE(channel->source().uuid(), chosen.at(1).uuid());
        QCOMPARE(storedUuids(), expected);
        QCOMPARE(Settings::instance()->value(currentKey).value<Ingest::Source>().uuid(), chosen.at(1).uuid());
        QCOMPARE(fixture.ingest().callCount(Testing::StandInIngestServer::MethodAcquireSource), acquiredBefore + 2);
        channel->shutdown();
    }

    // Stored sources come back as stored while nothing is known of the server, and matched against what
    // it offers otherwise: by uuid, else by device name and number; unmatched ones are dropped.
    void restoredSources_data()
    {
        QTest::addColumn<QList<Ingest::Source>>("available");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("current");
        const QList<Ingest::Source> all = captureServerSources();
        Ingest::Source moved = all.at(1);
        moved.setUuid(QUuid(QStringLiteral("{5c000000-0000-4000-8000-0000000000bb}")));
        QTest::newRow("nothing offered: as stored")
            << QList<Ingest::Source>() << QStringList{sourceUuidA, sourceUuidB} << sourceUuidB;
        QTest::newRow("all offered") << all << QStringList{sourceUuidA, sourceUuidB} << sourceUuidB;
        QTest::newRow("uuid changed: matched by device and number")
            << QList<Ingest::Source>{all.at(0), moved} << QStringList{sourceUuidA, moved.uuid().toString()}
            << moved.uuid().toString();
        QTest::newRow("none matches") << QList<Ingest::Source>{all.at(2)} << QStringList() << QUuid().toString();
    }
    void restoredSources()
    {
        QFETCH(QList<Ingest::Source>, available);
        QFETCH(QStringList, sources);
        QFETCH(QString, current);
        Testing::TemporarySettings settings;
        const Key group = registerSettingsKey("ingest/71");
        const QList<Ingest::Source> all = captureServerSources();
        {
            Ingest::Input stored(71);
            stored.setSettingsGroup(group);
            stored.setSources({all.at(0), all.at(1)});
            stored.setCurrentInputSource(all.at(1));
        }
        const Key sourcesKey = registerSettingsKey("ingest/71/input-sources");
        const QVariant before = Settings::instance()->value(sourcesKey);
        Ingest::Input input(71);
        input.setSettingsGroup(group);
        input.restoreSources(available);
        QCOMPARE(captureUuids(input.sources()), sources);
        QCOMPARE(input.currentSource().uuid().toString(), current);
        if (available.isEmpty()) {
            QCOMPARE(input.sources().at(1).name(), all.at(1).name());
            QCOMPARE(Settings::instance()->value(sourcesKey), before);
        }
        // Stored entries that are not sources are passed over.
        Settings::instance()->setValue(sourcesKey,
                                       QVariantList{QStringLiteral("junk"), QVariant::fromValue(all.at(2)), 7});
        Ingest::Input junk(71);
        junk.setSettingsGroup(group);
        junk.restoreSources({});
        QCOMPARE(captureUuids(junk.sources()), QStringList{sourceUuidC});
    }

    // Router inputs are kept in order under the channel's group; entries that are not inputs are passed over.
    void storedDeviceInputs()
    {
        Testing::TemporarySettings settings;
        DeviceControl::DeviceInput camera;
        camera.id = 4;
        camera.name = QStringLiteral("CAM 4");
        DeviceControl::DeviceInput deck;
        deck.id = 9;
        deck.name = QStringLiteral("VT 9");
        Ingest::DeviceInputs stored;
        stored.setSettingsGroup(registerSettingsKey("ingest/72"));
        stored.setDeviceInputs({deck, camera});
        QVERIFY(stored.hasDeviceInput(camera));
        DeviceControl::DeviceInput renamed = camera;
        renamed.name = QStringLiteral("CAM four");
        QVERIFY(!stored.hasDeviceInput(renamed));

        Ingest::DeviceInputs restored;
        restored.setSettingsGroup(registerSettingsKey("ingest/72"));
        restored.restoreDeviceInputs();
        QCOMPARE(restored.deviceInputs().size(), 2);
        QCOMPARE(restored.deviceInputs().at(0).name, QStringLiteral("VT 9"));
        QCOMPARE(restored.deviceInputs().at(1).id, 4);

        Settings::instance()->setValue(registerSettingsKey("ingest/72/device-inputs"),
                                       QVariantList{QVariant::fromValue(camera), QStringLiteral("junk")});
        restored.restoreDeviceInputs();
        QCOMPARE(restored.deviceInputs().size(), 1);
        QCOMPARE(restored.deviceInputs().at(0).name, QStringLiteral("CAM 4"));

        // Without a group nothing is written or read.
        Ingest::DeviceInputs loose;
        loose.setDeviceInputs({deck});
        loose.restoreDeviceInputs();
        QCOMPARE(loose.deviceInputs().size(), 1);
    }

    // The sources offered are the server's that the admin server gives this user on the channel, one per
    // matching user input and named by it, sorted by device and number; a source no input names is not.
    void availableSources()
    {
        CaptureFixture fixture;
        QVERIFY(fixture.start());
        fixture.ingest().setSources(captureServerSources());
        fixture.channel.admin.setUserInputs(1,
                                            {{QUuid(), QStringLiteral("VTR"), 1, QStringLiteral("Deck")},
                                             {QUuid(), QStringLiteral("SDI"), 1, QStringLiteral("Cam A")},
                                             {QUuid(), QStringLiteral("SDI"), 7, QStringLiteral("Nowhere")}});
        auto channel = fixture.boundChannel();
        QVERIFY(channel);
        const QList<Ingest::Source> offered = channel->availableSources();
        QCOMPARE(captureUuids(offered), (QStringList{sourceUuidA, sourceUuidC}));
        QCOMPARE(offered.at(0).displayName(), QStringLiteral("Cam A"));
        QCOMPARE(offered.at(1).displayName(), QStringLiteral("Deck"));
        channel->shutdown();
    }

    // A change of the server's sources refreshes the channel's and cuts each output's audio and data
    // channels back to the current source's; nothing turns them on again.
    void enabledChannelsFollowSource()
    {
        CaptureFixture fixture;
        QVERIFY(fixture.start());
        allowAllSources(fixture);
        QList<Ingest::Source> server = captureServerSources();
        server[0] = captureSource(sourceUuidA, QStringLiteral("SDI"), 1, -1, 4, false);
        fixture.ingest().setSources(server);
        auto channel = fixture.boundChannel();
        QVERIFY(channel);
        channel->setSources({server.at(0)});
        channel->setSource(server.at(0));
        channel->setOutputAudioChannels(QBitArray(2, true), 0);
        channel->setOutputDataChannels(true, 0);

        auto serverChanges = [&](int audio, bool data) {
            QList<Ingest::Source> changed = captureServerSources();
            changed[0] = captureSource(sourceUuidA, QStringLiteral("SDI"), 1, -1, audio, data);
            fixture.ingest().setSources(changed);
            QSignalSpy fields(channel.get(), &Channel::Configuration::configurationChanged);
            QByteArray id;
            {
                QDataStream out(&id, QIODevice::WriteOnly);
                out << QUuid(sourceUuidA);
            }
            fixture.ingest().sendSignal(Testing::StandInIngestServer::SignalSourceChanged, id);
            return QTest::qWaitFor(
                [&] {
                    for (const QList<QVariant>& arguments : fields)
                        if (arguments.first().toInt() == int(Channel::Configuration::INGEST_SOURCE))
                            return true;
                    return false;
                },
                IngestTesting::connectWaitMs);
        };
        QBitArray two(32);
        two.setBit(0);
        two.setBit(1);
        QBitArray one(32);
        one.setBit(0);
        QVERIFY(serverChanges(4, true));
        QCOMPARE(channel->outputAudioChannels(0), two);
        QCOMPARE(channel->outputDataChannels(0), true);
        QCOMPARE(channel->audioChannels().count(true), 4);
        QVERIFY(serverChanges(1, false));
        QCOMPARE(channel->outputAudioChannels(0), one);
        QCOMPARE(channel->outputDataChannels(0), false);
        QCOMPARE(channel->dataChannelCount(), 0);
        QVERIFY(serverChanges(4, true));
        QCOMPARE(channel->outputAudioChannels(0), one);
        QCOMPARE(channel->outputDataChannels(0), false);
        QCOMPARE(channel->dataChannelCount(), 1);
        channel->shutdown();
    }

    // The formats offered are those the server offers for all the sources together, neither withheld nor
    // following the source, whose codec the admin server allows on the channel.
    void outputFormats_data()
    {
        QTest::addColumn<int>("sources");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one source") << 1 << true << QStringList{"XDCAM HD 50", "ProRes 422"};
        QTest::newRow("two sources: the common ones") << 2 << true << QStringList{"XDCAM HD 50"};
        QTest::newRow("no server") << 1 << false << QStringList();
    }
    void outputFormats()
    {
        QFETCH(int, sources);
        QFETCH(bool, bound);
        QFETCH(QStringList, names);
        if (!Testing::Peers::mysql().isValid())
            QSKIP("no MariaDB peer for the codec table");
        CaptureFixture fixture;
        QVERIFY(fixture.start());
        allowAllSources(fixture);
        QVERIFY(IngestTesting::allowChannelCodecs(
            fixture.channel.admin, 1,
            {{Wrapper::MXFOp1a, QStringLiteral("XDCAM HD 50")}, {Wrapper::QuickTime, QStringLiteral("ProRes 422")}}));
        const QString xdcamCodec = QStringLiteral("XDCAM HD 50");
        const QString proResCodec = QStringLiteral("ProRes 422");
        const auto xdcam = captureServerFormat(xdcamCodec, xdcamCodec, Wrapper::MXFOp1a, false, false);
        const auto proRes = captureServerFormat(proResCodec, proResCodec, Wrapper::QuickTime, false, false);
        const auto withheld
            = captureServerFormat(QStringLiteral("ProRes hidden"), proResCodec, Wrapper::QuickTime, true, false);
        const auto follows
            = captureServerFormat(QStringLiteral("XDCAM as source"), xdcamCodec, Wrapper::MXFOp1a, false, true);
        // An allowed codec under another wrapper is not allowed.
        const auto otherWrapper
            = captureServerFormat(QStringLiteral("XDCAM in MOV"), xdcamCodec, Wrapper::QuickTime, false, false);
        const auto notAllowed = captureServerFormat(QStringLiteral("AVC-Intra 100"), QStringLiteral("AVC-Intra 100"),
                                                    Wrapper::MXFOp1a, false, false);
        fixture.ingest().setSources(captureServerSources());
        fixture.ingest().setSuitableFormats(QUuid(sourceUuidA),
                                            {xdcam, withheld, proRes, follows, otherWrapper, notAllowed});
        fixture.ingest().setSuitableFormats(QUuid(sourceUuidB), {notAllowed, xdcam});
        std::unique_ptr<Ingest::CaptureConfiguration> channel;
        if (bound) {
            channel = fixture.boundChannel();
            QVERIFY(channel);
        } else {
            channel = std::make_unique<Ingest::CaptureConfiguration>(1, 1);
        }
        const QList<Ingest::Source> all = captureServerSources();
        channel->setSources(all.mid(0, sources));
        QCOMPARE(captureFormatNames(channel->availableOutputFormats({}, 0, QString())), names);
        QCOMPARE(channel->frameFormats().size(), sources);
        channel->shutdown();
    }
};

RIZIVE_TEST(CaptureSourcesTest)
#include "CaptureSourcesTest.moc"
