#include "CaptureFixture.h"
#include "core/settings/Settings.h"
#include "ingest/config/ClipNameTokens.h"
#include "ingest/jobs/JobService.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using IngestTesting::CaptureFixture;
using IngestTesting::captureSource;
using Testing::StandInAdminServer;

Q_DECLARE_METATYPE(StringToken)

namespace {

const QString recordUuidA = QStringLiteral("{5d000000-0000-4000-8000-00000000000a}");
const QString recordUuidB = QStringLiteral("{5d000000-0000-4000-8000-00000000000b}");
// Generous: a guard against a hang, on a loaded machine.
const int recordWaitMs = 30000;
const Media::FrameRate recordRate(25, 1, false);

QList<Ingest::Source> recordServerSources()
{
    return {captureSource(recordUuidA, QStringLiteral("SDI"), 1, 1),
            captureSource(recordUuidB, QStringLiteral("SDI"), 2, 2)};
}

DeviceControl::DeviceInput recordRouterInput(int id, const QString& name)
{
    DeviceControl::DeviceInput input;
    input.id = id;
    input.name = name;
    return input;
}

QStringList recordSourceTexts(const QList<Ingest::Source>& sources)
{
    QStringList texts;
    for (const Ingest::Source& source : sources)
        texts.append(source.uuid().toString() + QLatin1Char(' ') + source.displayName());
    return texts;
}

QStringList recordDeviceTexts(const QList<DeviceControl::DeviceInput>& inputs)
{
    QStringList texts;
    for (const DeviceControl::DeviceInput& input : inputs)
        texts.append(QStringLiteral("%1 %2").arg(input.id).arg(input.name));
    return texts;
}

// The stand-in cluster with two sources the demo user may use on channel 1, a router naming their
// inputs, and jobs posted without a user owned by the demo user.
bool startRecordingCluster(CaptureFixture& fixture)
{
    if (!fixture.start())
        return false;
    fixture.ingest().setSources(recordServerSources());
    fixture.channel.admin.setUserInputs(1,
                                        {{QUuid(), QStringLiteral("SDI"), 1, QStringLiteral("Cam A")},
                                         {QUuid(), QStringLiteral("SDI"), 2, QStringLiteral("Cam B")}});
    fixture.router.setInputs({{4, QStringLiteral("CAM 4")}, {9, QStringLiteral("VT 9")}});
    fixture.channel.ingest.service().setLoggedInUser(StandInAdminServer::demoUserName());
    fixture.ingest().setCurrentTime(Media::Timecode(10, 0, 0, 0, recordRate));
    return true;
}

// Two outputs with containers, the first chunking every 60 s, the second with a length stored but
// chunking off; the channel taken with both sources and one router input.
void prepareRecordingChannel(Ingest::CaptureConfiguration& channel)
{
    channel.setOutputFormat(IngestTesting::outputFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a), 0);
    channel.setOutputFormat(IngestTesting::outputFormat(QStringLiteral("DNxHD 36"), Wrapper::MXFOpAtom), 1);
    channel.setChunkingEnabled(true, 0);
    channel.setChunkLength(60, 0);
    channel.setChunkLength(300, 1);
    channel.setChunkingEnabled(false, 1);
    const QList<Ingest::Source> all = channel.availableSources();
    channel.setSources(all);
    channel.setSource(all.value(0));
    channel.setDeviceInputs({recordRouterInput(4, QStringLiteral("CAM 4"))});
    channel.setActive(true);
}

// A client's channel 1, bound and prepared to record; null when it does not bind.
std::unique_ptr<Ingest::CaptureConfiguration> preparedChannel(CaptureFixture& fixture)
{
    auto channel = fixture.boundChannel();
    if (channel)
        prepareRecordingChannel(*channel);
    return channel;
}

// A client that starts a recording on channel 1 and exits while it runs; job: the recording's job,
// null when it did not run.
void recordAndExit(CaptureFixture& fixture, QUuid& job)
{
    auto first = preparedChannel(fixture);
    QVERIFY(first);
    first->startRecording();
    QTRY_VERIFY_WITH_TIMEOUT(first->isRecording(), recordWaitMs);
    job = fixture.channel.ingest.service().jobIds().value(0);
    first->shutdown();
}

// The fields a spy on configurationChanged saw, in order.
QList<int> changedFields(const QSignalSpy& changes)
{
    QList<int> fields;
    for (const QList<QVariant>& change : changes)
        fields.append(change.at(0).toInt());
    return fields;
}

QVariantMap storedChannel(CaptureFixture& fixture, const QUuid& job)
{
    return fixture.channel.ingest.service().job(job).value(QStringLiteral("channels")).toList().value(0).toMap();
}

QVariantMap storedSource(CaptureFixture& fixture, const QUuid& job, int index)
{
    return storedChannel(fixture, job).value(QStringLiteral("sources")).toList().value(index).toMap();
}

// A channel of the cluster recording, its files cut into `folder`.
void recordInto(CaptureFixture& fixture, const QString& folder, std::unique_ptr<Ingest::CaptureConfiguration>& channel)
{
    QVERIFY(startRecordingCluster(fixture));
    fixture.ingest().setRecordingFolder(folder);
    channel = preparedChannel(fixture);
    QVERIFY(channel);
    channel->startRecording();
    QTRY_VERIFY_WITH_TIMEOUT(channel->isRecording(), recordWaitMs);
}

// What ffprobe reads of each chunk a recording left in the folder, in name order: "<frames> frames from
// <timecode>, <sound seconds> s of sound"; a file it cannot read shows its error.
QStringList probedChunks(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name)) {
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                     QStringLiteral("-show_entries"),
                     QStringLiteral("stream=codec_type,nb_read_packets,duration:stream_tags=timecode"),
                     QStringLiteral("-of"), QStringLiteral("json"), file.filePath()});
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
            found << QStringLiteral("%1: %2").arg(file.fileName(),
                                                  QString::fromLocal8Bit(probe.readAllStandardError()));
            continue;
        }
        const QJsonArray streams = QJsonDocument::fromJson(probe.readAllStandardOutput())
                                       .object()
                                       .value(QStringLiteral("streams"))
                                       .toArray();
        QString video;
        QString sound;
        for (const QJsonValue& stream : streams) {
            const QJsonObject s = stream.toObject();
            if (s.value(QStringLiteral("codec_type")).toString() == QLatin1String("video"))
                video
                    = QStringLiteral("%1 frames from %2")
                          .arg(s.value(QStringLiteral("nb_read_packets")).toString(),
                               s.value(QStringLiteral("tags")).toObject().value(QStringLiteral("timecode")).toString());
            else if (s.value(QStringLiteral("codec_type")).toString() == QLatin1String("audio"))
                sound = QStringLiteral("%1 s of sound")
                            .arg(QString::number(s.value(QStringLiteral("duration")).toString().toDouble(), 'f', 1));
        }
        found << video + QStringLiteral(", ") + sound;
    }
    return found;
}

// The span from `start` to `end` as probedChunks shows it.
QString chunkSpan(const Media::Timecode& start, const Media::Timecode& end)
{
    const qint64 frames = end.toFrameCount() - start.toFrameCount();
    return QStringLiteral("%1 frames from %2, %3 s of sound")
        .arg(frames)
        .arg(start.toString())
        .arg(QString::number(double(frames) / 25.0, 'f', 1));
}

int countRequests(CaptureFixture& fixture, const QByteArray& method, const QString& pathEnd)
{
    int count = 0;
    for (const Testing::StandInIngestService::Request& request : fixture.channel.ingest.service().requests())
        if (request.method == method && request.path.endsWith(pathEnd))
            ++count;
    return count;
}

} // namespace

// A capture channel recording on the stand-in ingest server: the job it describes, start, chunk and
// stop read back on the server's job store, the re-link of a restarted client, the server killed
// under a recording, and job records a client must not link to.
class CaptureRecordingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<IngestTesting::TemplateFixture> m_templates;

private slots:
    void initTestCase() { m_templates = std::make_unique<IngestTesting::TemplateFixture>(); }
    void cleanupTestCase() { m_templates.reset(); }

    // Each kind of clip-name token as a recording completes it.
    void clipNameTokens_data()
    {
        QTest::addColumn<StringToken>("token");
        QTest::addColumn<QString>("value");
        QTest::newRow("channel name") << StringToken(StringToken::Channel, QStringLiteral("SDI_CHANNEL"), {}, {})
                                      << QStringLiteral("3");
        QTest::newRow("source name") << StringToken(StringToken::Channel, QStringLiteral("SDI_SOURCE"), {}, {})
                                     << QStringLiteral("Cam <A>");
        QTest::newRow("other channel field")
            << StringToken(StringToken::Channel, QStringLiteral("SDI_CHANNEL_NUMBER"), {}, {}) << QString();
        QTest::newRow("counter padded") << StringToken::autoIncrement(7, 3) << QStringLiteral("007");
        QTest::newRow("counter unpadded") << StringToken::autoIncrement(7, 0) << QStringLiteral("7");
        QTest::newRow("free text default") << StringToken::freeText(QStringLiteral("take")) << QStringLiteral("take");
        QTest::newRow("time") << StringToken::time(QStringLiteral("yyyyMMdd")) << QStringLiteral("today");
        QTest::newRow("metadata unchanged") << StringToken::metadata(QStringLiteral("SCENE")) << QString();
    }
    void clipNameTokens()
    {
        QFETCH(StringToken, token);
        QFETCH(QString, value);
        const QString before = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const QList<StringToken> completed
            = Ingest::CaptureConfiguration::clipNameTokens({token}, QStringLiteral("Cam <A>"), QStringLiteral("3"));
        QCOMPARE(completed.size(), 1);
        if (value == QLatin1String("today")) {
            const QString after = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
            QVERIFY2(completed.first().value() == before || completed.first().value() == after,
                     qPrintable(completed.first().value()));
        } else {
            QCOMPARE(completed.first().value(), value);
        }
    }

    // The description of outputs as the job gets it: outputs without a container are left out, audio
    // channels are always sent (empty when unset), cut by the template's filter when it has one.
    void jobRecordOutputs_data()
    {
        QTest::addColumn<bool>("containers");
        QTest::addColumn<QBitArray>("channels");
        QTest::addColumn<QVariantMap>("templateKeys");
        QTest::addColumn<int>("outputCount");
        QTest::addColumn<QString>("sentBits");
        QTest::addColumn<int>("sentSize");
        const QBitArray four(4, true);
        const QVariantMap firstTwo{{QStringLiteral("audio_channels"), QStringLiteral("1 2")}};
        QTest::newRow("no containers") << false << four << QVariantMap() << 0 << QString() << 0;
        QTest::newRow("channels empty") << true << QBitArray() << QVariantMap() << 2 << QString() << 0;
        // -1: the filter's length.
        QTest::newRow("empty, filter on") << true << QBitArray() << firstTwo << 2 << QString() << -1;
        QTest::newRow("four, filter of two") << true << four << firstTwo << 2 << QStringLiteral("0 1") << -1;
        QTest::newRow("four, no template") << true << four << QVariantMap() << 2 << QStringLiteral("0 1 2 3") << 4;
    }
    void jobRecordOutputs()
    {
        QFETCH(bool, containers);
        QFETCH(QBitArray, channels);
        QFETCH(QVariantMap, templateKeys);
        QFETCH(int, outputCount);
        QFETCH(QString, sentBits);
        QFETCH(int, sentSize);
        CaptureFixture fixture;
        QVERIFY(startRecordingCluster(fixture));
        m_templates->useTemplate(templateKeys);
        auto channel = fixture.boundChannel();
        QVERIFY(channel);
        if (containers)
            prepareRecordingChannel(*channel);
        else
            channel->setSources(channel->availableSources());
        channel->setOutputAudioChannels(channels, 0, false);
        channel->setOutputAudioChannels(channels, 1, false);
        const Ingest::JobRecord record = channel->captureJobRecord();
        QCOMPARE(record.channels().size(), 1);
        const QList<Ingest::ChannelSourceRecord> sources = record.channels().first().sources();
        QCOMPARE(sources.size(), 2);
        for (const Ingest::ChannelSourceRecord& source : sources) {
            QCOMPARE(source.outputs().size(), outputCount);
            for (const Ingest::JobOutputData& output : source.outputs()) {
                QVERIFY(output.audioChannels.has_value());
                const QBitArray bits = *output.audioChannels;
                QStringList set;
                for (int bit = 0; bit < bits.size(); ++bit)
                    if (bits.testBit(bit))
                        set.append(QString::number(bit));
                QCOMPARE(set.join(QLatin1Char(' ')), sentBits);
                if (sentSize >= 0)
                    QCOMPARE(bits.size(), sentSize);
                else
                    QVERIFY(bits.size() >= 2);
            }
        }
        m_templates->useTemplate({});
        channel->shutdown();
    }

    // A recording's name takes the fields its metadata tokens name as the user filled them in: the
    // scene and take typed for it, a custom field's value; fields a capture does not fill keep the token.
    void metadataTokensTakeFilledFields_data()
    {
        QTest::addColumn<QList<StringToken>>("tokens");
        QTest::addColumn<QString>("name");
        const StringToken separator = StringToken::fixedText(QStringLiteral("_"));
        QTest::newRow("scene and take") << QList<StringToken>{StringToken::metadata(QStringLiteral("SCENE")), separator,
                                                              StringToken::metadata(QStringLiteral("TAKE"))}
                                        << QStringLiteral("S1_3");
        QTest::newRow("project and a counter") << QList<StringToken>{StringToken::metadata(QStringLiteral("PROJECT")),
                                                                     separator, StringToken::autoIncrement(4, 3)}
                                               << QStringLiteral("Harbour_004");
        QTest::newRow("custom field") << QList<StringToken>{StringToken::metadata(QStringLiteral("field_location")),
                                                            separator, StringToken::metadata(QStringLiteral("SCENE"))}
                                      << QStringLiteral("Quay_S1");
        QTest::newRow("field left empty")
            << QList<StringToken>{StringToken::metadata(QStringLiteral("COMMENTS")), separator,
                                  StringToken::metadata(QStringLiteral("SCENE"))}
            << QStringLiteral("_S1");
    }
    void metadataTokensTakeFilledFields()
    {
        QFETCH(QList<StringToken>, tokens);
        QFETCH(QString, name);
        CaptureFixture fixture;
        QVERIFY(startRecordingCluster(fixture));
        auto channel = preparedChannel(fixture);
        QVERIFY(channel);
        channel->setClipName(QString(), tokens);
        channel->setOutputMetaData(QStringLiteral("project"), QStringLiteral("Harbour"), false);
        channel->setOutputMetaData(QStringLiteral("scene"), QStringLiteral("S1"), false);
        channel->setOutputMetaData(QStringLiteral("take"), QStringLiteral("3"), false);
        channel->setOutputMetaData(QStringLiteral("field_location"), QStringLiteral("Quay"), true);
        const Ingest::JobRecord record = channel->captureJobRecord();
        const QList<Ingest::ChannelSourceRecord> sources = record.channels().first().sources();
        QVERIFY(!sources.isEmpty());
        for (const Ingest::JobOutputData& output : sources.first().outputs()) {
            QCOMPARE(output.clipName, name);
            QCOMPARE(clipNameFromTokens(output.clipNameTokens), name);
        }
        channel->shutdown();
    }

    // The clip name follows the channel's first source and number, and stays while recording.
    void clipNameFollowsSources()
    {
        CaptureFixture fixture;
        QVERIFY(startRecordingCluster(fixture));
        auto channel = preparedChannel(fixture);
        QVERIFY(channel);
        const QList<Ingest::Source> all = channel->availableSources();
        channel->setClipName(QString(),
                             {StringToken(StringToken::Channel, QStringLiteral("SDI_SOURCE"), {}, {}),
                              StringToken::fixedText(QStringLiteral("-")),
                              StringToken(StringToken::Channel, QStringLiteral("SDI_CHANNEL"), {}, {})});
        QSignalSpy changes(channel.get(), &Channel::Configuration::configurationChanged);
        channel->setSources({all.at(1), all.at(0)});
        QCOMPARE(channel->commonOutputData(0).clipName, QStringLiteral("Cam B-1"));
        QCOMPARE(channel->commonOutputData(1).clipName, QStringLiteral("Cam B-1"));
        QVERIFY(changedFields(changes).contains(Channel::Configuration::METADATA));
        channel->setSources({all.at(0)});
        QCOMPARE(channel->commonOutputData(0).clipName, QStringLiteral("Cam A-1"));

        channel->startRecording();
        QTRY_VERIFY_WITH_TIMEOUT(channel->isRecording(), recordWaitMs);
        channel->setSources({all.at(1)});
        channel->updateClipName({});
        QCOMPARE(channel->commonOutputData(0).clipName, QStringLiteral("Cam A-1"));
        QCOMPARE(channel->sources().size(), 1);
        channel->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!channel->isRecording(), recordWaitMs);
        channel->shutdown();
    }

    // A channel without a clip name takes the tokens the fields panel gives it (the template's), so that
    // a name made only of tokens is not reported missing; once it has tokens, later ones are ignored.
    void templateNameOnFreshChannel()
    {
        CaptureFixture fixture;
        QVERIFY(startRecordingCluster(fixture));
        auto channel = preparedChannel(fixture);
        QVERIFY(channel);
        QVERIFY(channel->commonOutputData(0).clipNameTokens.isEmpty());
        QVERIFY(channel->missingRequiredFields().contains(QStringLiteral("Clip name")));
        QSignalSpy changes(channel.get(), &Channel::Configuration::configurationChanged);
        channel->updateClipName({StringToken(StringToken::Channel, QStringLiteral("SDI_SOURCE"), {}, {}),
                                 StringToken::fixedText(QStringLiteral("-")),
                                 StringToken(StringToken::Channel, QStringLiteral("SDI_CHANNEL"), {}, {})});
        QCOMPARE(channel->commonOutputData(0).clipName, QStringLiteral("Cam A-1"));
        QCOMPARE(channel->commonOutputData(1).clipName, QStringLiteral("Cam A-1"));
        QVERIFY(changedFields(changes).contains(Channel::Configuration::METADATA));
        QVERIFY(!channel->missingRequiredFields().contains(QStringLiteral("Clip name")));
        channel->updateClipName({StringToken::fixedText(QStringLiteral("other"))});
        QCOMPARE(channel->commonOutputData(0).clipName, QStringLiteral("Cam A-1"));
        channel->shutdown();
    }

    // Start creates, links and starts one job described as the channel is configured; chunks and the
    // stop reach the server; nothing is sent while not recording.
    void startChunkStop()
    {
        CaptureFixture fixture;
        QVERIFY(startRecordingCluster(fixture));
        auto channel = preparedChannel(fixture);
        QVERIFY(channel);
        channel->setClipName(QString(),
                             {StringToken::fixedText(QStringLiteral("REC_")),
                              StringToken(StringToken::Channel, QStringLiteral("SDI_CHANNEL"), {}, {}),
                              StringToken::fixedText(QStringLiteral("_")),
                              StringToken(StringToken::Channel, QStringLiteral("SDI_SOURCE"), {}, {}),
                              StringToken::fixedText(QStringLiteral("_")), StringToken::autoIncrement(7, 3)});

        const int before = fixture.channel.ingest.service().requestCount();
        QVERIFY(!channel->chunkNow(Media::Timecode()));
        channel->stopRecording();
        QCOMPARE(fixture.channel.ingest.service().requestCount(), before);
        QVERIFY(channel->recordingStartTimecode().isNull());

        channel->startRecording();
        QTRY_COMPARE(fixture.channel.ingest.service().jobIds().size(), 1);
        const QUuid job = fixture.channel.ingest.service().jobIds().first();
        QTRY_VERIFY_WITH_TIMEOUT(channel->isRecording(), recordWaitMs);
        QCOMPARE(channel->recordingStartTimecode(), Media::Timecode(10, 0, 0, 0, recordRate));

        const QVariantMap stored = storedChannel(fixture, job);
        QCOMPARE(stored.value(QStringLiteral("channel_id")).toInt(), 1);
        QCOMPARE(stored.value(QStringLiteral("channel_name")).toString(), QStringLiteral("1"));
        QCOMPARE(QUuid(stored.value(QStringLiteral("server_uuid")).toString()),
                 StandInAdminServer::demoIngestServerId());
        const QVariantMap first = storedSource(fixture, job, 0);
        const QVariantMap second = storedSource(fixture, job, 1);
        QCOMPARE(QUuid(first.value(QStringLiteral("source_id")).toString()), QUuid(recordUuidA));
        QCOMPARE(QUuid(second.value(QStringLiteral("source_id")).toString()), QUuid(recordUuidB));
        QCOMPARE(first.value(QStringLiteral("source_name")).toString(), QStringLiteral("SDI 1"));
        QCOMPARE(first.value(QStringLiteral("role")).toString(), QStringLiteral("sdi_ingest"));
        // One device input for two sources: only the first names a router input.
        QCOMPARE(first.value(QStringLiteral("router_input")).toInt(), 4);
        QVERIFY(!second.contains(QStringLiteral("router_input"))
                || second.value(QStringLiteral("router_input")).toInt() == -1);
        const QVariantList outputs = first.value(QStringLiteral("outputs")).toList();
        QCOMPARE(outputs.size(), 2);
        QCOMPARE(outputs.at(0).toMap().value(QStringLiteral("chunk_length_seconds")).toInt(), 60);
        QCOMPARE(outputs.at(1).toMap().value(QStringLiteral("chunk_length_seconds")).toInt(), 0);
        QCOMPARE(outputs.at(0).toMap().value(QStringLiteral("clipname")).toString(), QStringLiteral("REC_1_SDI 1_007"));
        QCOMPARE(
            second.value(QStringLiteral("outputs")).toList().at(0).toMap().value(QStringLiteral("clipname")).toString(),
            QStringLiteral("REC_1_SDI 2_007"));

        // A second start while recording creates nothing.
        channel->startRecording();
        QTRY_COMPARE(fixture.channel.ingest.service().jobIds().size(), 1);

        QSignalSpy takes(channel.get(), &Channel::Configuration::configurationChanged);
        QVERIFY(channel->chunkNow(Media::Timecode(10, 0, 30, 0, recordRate)));
        QCOMPARE(fixture.channel.ingest.service().job(job).value(QStringLiteral("chunks")).toList().size(), 1);
        // The chunk is a new take: its start is the recording's start from now on, and is announced.
        QTRY_COMPARE_WITH_TIMEOUT(channel->recordingStartTimecode(), Media::Timecode(10, 0, 30, 0, recordRate),
                                  recordWaitMs);
        QVERIFY(changedFields(takes).contains(Channel::Configuration::CONTROL_STATE));
        // The service's refusal is the answer.
        fixture.channel.ingest.service().failNext(1, 409, "job is not recording");
        QVERIFY(!channel->chunkNow(Media::Timecode(10, 0, 40, 0, recordRate)));
        QCOMPARE(fixture.channel.ingest.service().job(job).value(QStringLiteral("chunks")).toList().size(), 1);

        channel->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!channel->isRecording(), recordWaitMs);
        QCOMPARE(fixture.channel.ingest.service().job(job).value(QStringLiteral("state")).toString(),
                 QStringLiteral("complete"));
        QVERIFY(channel->recordingStartTimecode().isNull());
        channel->shutdown();
    }

    // A refused creation leaves the channel idle and hands the service's own text back.
    void createRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("json details") << QByteArray(R"({"details":"media space <b>full</b>"})")
                                      << QStringLiteral("media space <b>full</b>");
        QTest::newRow("plain text") << QByteArray("no licence for channel 1")
                                    << QStringLiteral("no licence for channel 1");
    }
    void createRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        CaptureFixture fixture;
        QVERIFY(startRecordingCluster(fixture));
        auto channel = preparedChannel(fixture);
        QVERIFY(channel);
        fixture.channel.ingest.service().failNext(1, 400, body);
        QString reason;
        QVERIFY(channel->createJob(channel->captureJobRecord(), &reason).isNull());
        QCOMPARE(reason, error);
        fixture.channel.ingest.service().failNext(1, 400, body);
        channel->startRecording();
        QVERIFY(!channel->isRecording());
        QVERIFY(!channel->isRecordingPending());
        QVERIFY(fixture.channel.ingest.service().jobIds().isEmpty());
        channel->shutdown();
    }

    // A client that exits while its recording runs keeps the sources acquired; a new client re-links
    // through its restore timer, rebuilds the sources and router inputs from the job and can stop it.
    void relinkAfterClientRestart()
    {
        CaptureFixture fixture;
        QVERIFY(startRecordingCluster(fixture));
        QUuid job;
        recordAndExit(fixture, job);
        QVERIFY(!job.isNull());
        QCOMPARE(fixture.ingest().acquiredSources(1), (QList<QUuid>{QUuid(recordUuidA), QUuid(recordUuidB)}));
        // The restarted client knows nothing of the channel's sources.
        Settings::instance()->setValue(registerSettingsKey(QStringLiteral("ingest/1/input-sources")), QVariantList());
        Settings::instance()->setValue(registerSettingsKey(QStringLiteral("ingest/1/device-inputs")), QVariantList());

        auto second = fixture.boundChannel();
        QVERIFY(second);
        QSignalSpy changes(second.get(), &Channel::Configuration::configurationChanged);
        QTRY_VERIFY_WITH_TIMEOUT(second->isRecording(), recordWaitMs);
        QCOMPARE(second->currentCaptureId(),
                 fixture.channel.ingest.service().job(job).value(QStringLiteral("capture_id")).toInt());
        QCOMPARE(recordSourceTexts(second->sources()),
                 (QStringList{recordUuidA + QStringLiteral(" Cam A"), recordUuidB + QStringLiteral(" Cam B")}));
        QCOMPARE(recordDeviceTexts(second->deviceInputs()), QStringList{QStringLiteral("4 CAM 4")});
        QVERIFY(changedFields(changes).contains(Channel::Configuration::CONTROL_STATE));

        second->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!second->isRecording(), recordWaitMs);
        QCOMPARE(fixture.channel.ingest.service().job(job).value(QStringLiteral("state")).toString(),
                 QStringLiteral("complete"));
        second->shutdown();
        // Nothing runs any more: the sources are let go.
        QVERIFY(fixture.ingest().acquiredSources(1).isEmpty());
    }

    // Without the admin server the restore timer arms itself again instead of asking the ingest server,
    // so the re-link still follows once the admin server is back.
    void relinkWaitsForAdmin()
    {
        CaptureFixture fixture;
        QVERIFY(startRecordingCluster(fixture));
        QUuid job;
        recordAndExit(fixture, job);
        QVERIFY(!job.isNull());
        // The admin server goes away as the new client binds, before its restore timer runs.
        auto second = fixture.boundChannel();
        QVERIFY(second);
        const quint16 rpcPort = fixture.channel.admin.rpcPort();
        const quint16 httpPort = fixture.channel.admin.httpPort();
        fixture.channel.admin.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.channel.session->isConnected(), recordWaitMs);
        // The session stays away for a second at least, past two runs of the channel's restore timer.
        fixture.channel.session->setServiceTestIntervalMs(1000);

        QVERIFY(fixture.channel.admin.start(rpcPort, httpPort));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.channel.session->isConnected(), recordWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(second->isRecording(), recordWaitMs);
        second->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!second->isRecording(), recordWaitMs);
        QCOMPARE(fixture.channel.ingest.service().job(job).value(QStringLiteral("state")).toString(),
                 QStringLiteral("complete"));
        second->shutdown();
    }

    // The server goes away under a recording: the channel shows it offline and idle, nothing is
    // reported finished, and the job that the restarted server finds ends failed with its text.
    void serverKilledMidRecording()
    {
        CaptureFixture fixture;
        QVERIFY(startRecordingCluster(fixture));
        auto channel = preparedChannel(fixture);
        QVERIFY(channel);
        channel->startRecording();
        QTRY_VERIFY_WITH_TIMEOUT(channel->isRecording(), recordWaitMs);
        const QUuid job = fixture.channel.ingest.service().jobIds().value(0);

        fixture.ingest().kill();
        QTRY_VERIFY_WITH_TIMEOUT(!channel->server() || !channel->server()->isConnected(), recordWaitMs);
        QVERIFY(!channel->isRecording());
        QVERIFY(channel->sources().isEmpty());
        QCOMPARE(countRequests(fixture, "PUT", QStringLiteral("/stop")), 0);
        QVERIFY(fixture.channel.ingest.service().job(job).value(QStringLiteral("state")).toString()
                != QLatin1String("complete"));

        QVERIFY(fixture.ingest().restart());
        QTRY_VERIFY_WITH_TIMEOUT(channel->server() && channel->server()->isConnected(), recordWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(channel->sources().size(), 2, recordWaitMs);
        const Ingest::JobPtr mirror = fixture.channel.ingest.syncedJob(job);
        QVERIFY(mirror);
        QVERIFY(mirror->isFailed());
        QVERIFY(mirror->errorMessages().contains(Testing::StandInIngestServer::interruptedJobText()));
        QVERIFY(!channel->isRecording());
        channel->shutdown();
    }

    // The files a recording leaves in the output's folder: one per chunk, cut at its chunk and at the stop,
    // each the span the client asked for (from the start to the chunk's time, then on to the stop), as
    // ffprobe reads them, however long: a file that outlasts the clip it is cut from loops it.
    void chunkFilesCut_data()
    {
        QTest::addColumn<Media::Timecode>("stopAt");
        QTest::newRow("within the clip") << Media::Timecode(10, 0, 5, 10, recordRate);
        QTest::newRow("past the clip's forty seconds") << Media::Timecode(10, 0, 50, 3, recordRate);
        QTest::newRow("twice round it") << Media::Timecode(10, 1, 25, 0, recordRate);
    }
    void chunkFilesCut()
    {
        QFETCH(Media::Timecode, stopAt);
        CaptureFixture fixture;
        QTemporaryDir media;
        std::unique_ptr<Ingest::CaptureConfiguration> channel;
        recordInto(fixture, media.path(), channel);
        QVERIFY(channel && channel->isRecording());
        const Media::Timecode start = channel->recordingStartTimecode();
        const Media::Timecode chunkAt(10, 0, 2, 0, recordRate);
        QVERIFY(channel->chunkNow(chunkAt));
        fixture.ingest().setCurrentTime(stopAt);
        channel->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!channel->isRecording(), recordWaitMs);
        QCOMPARE(fixture.ingest().cutFailures(), QStringList());
        QCOMPARE(probedChunks(media.path()), (QStringList{chunkSpan(start, chunkAt), chunkSpan(chunkAt, stopAt)}));
        const QUuid job = fixture.channel.ingest.service().jobIds().value(0);
        QCOMPARE(fixture.channel.ingest.service().job(job).value(QStringLiteral("state")).toString(),
                 QStringLiteral("complete"));
        channel->shutdown();
    }

    // A recording whose last file cannot be written (stopped on the frame its file starts at: nothing to
    // cut) is never reported complete: the job fails with the server's text, the channel says so in the
    // words its notice shows, and no file is left.
    void unwrittenRecordingFails()
    {
        CaptureFixture fixture;
        QTemporaryDir media;
        std::unique_ptr<Ingest::CaptureConfiguration> channel;
        recordInto(fixture, media.path(), channel);
        QVERIFY(channel && channel->isRecording());
        QSignalSpy failed(channel.get(), SIGNAL(recordingFailed(QString)));
        const QUuid job = fixture.channel.ingest.service().jobIds().value(0);
        channel->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!channel->isRecording(), recordWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, recordWaitMs);
        const QString text = failed.first().first().toString();
        QVERIFY2(text.startsWith(QLatin1String("Server error: ")) && text.contains(QLatin1String("cannot be cut")),
                 qPrintable(text));
        const QVariantMap stored = fixture.channel.ingest.service().job(job);
        QCOMPARE(stored.value(QStringLiteral("state")).toString(), QStringLiteral("failed"));
        QCOMPARE(fixture.ingest().cutFailures().size(), 1);
        const Ingest::JobPtr mirror = fixture.channel.ingest.syncedJob(job);
        QVERIFY(mirror);
        QVERIFY(mirror->isFailed());
        QVERIFY2(mirror->errorMessages().contains(fixture.ingest().cutFailures().first()),
                 qPrintable(mirror->errorMessages()));
        QCOMPARE(QDir(media.path()).entryList({QStringLiteral("*.mov")}, QDir::Files), QStringList());
        channel->shutdown();
    }

    // The ingest server killed mid-capture, its recorders running on: restarted over its job store, the
    // client re-links to the capture, its stop completes the job and the files are whole.
    void relinkAfterServerRestart()
    {
        CaptureFixture fixture;
        QTemporaryDir media;
        std::unique_ptr<Ingest::CaptureConfiguration> channel;
        recordInto(fixture, media.path(), channel);
        QVERIFY(channel && channel->isRecording());
        const QUuid job = fixture.channel.ingest.service().jobIds().value(0);
        const Media::Timecode start = channel->recordingStartTimecode();
        const Media::Timecode chunkAt(10, 0, 1, 0, recordRate);
        QVERIFY(channel->chunkNow(chunkAt));

        fixture.ingest().kill();
        QTRY_VERIFY_WITH_TIMEOUT(!channel->server() || !channel->server()->isConnected(), recordWaitMs);
        QVERIFY(!channel->isRecording());
        QVERIFY(fixture.ingest().restart(true));
        QTRY_VERIFY_WITH_TIMEOUT(channel->isRecording(), recordWaitMs);
        QCOMPARE(fixture.ingest().linkedJobs(), QList<QUuid>{job});

        const Media::Timecode stopAt(10, 0, 3, 0, recordRate);
        fixture.ingest().setCurrentTime(stopAt);
        channel->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!channel->isRecording(), recordWaitMs);
        QCOMPARE(fixture.channel.ingest.service().job(job).value(QStringLiteral("state")).toString(),
                 QStringLiteral("complete"));
        QCOMPARE(fixture.ingest().cutFailures(), QStringList());
        QCOMPARE(probedChunks(media.path()), (QStringList{chunkSpan(start, chunkAt), chunkSpan(chunkAt, stopAt)}));
        channel->shutdown();
    }

    // Jobs of this user on the channel that name no capture are not linked: the channel stays idle.
    void relinkRefused_data()
    {
        QTest::addColumn<QVariant>("captureId");
        QTest::newRow("capture id 0") << QVariant(0);
        QTest::newRow("capture id -1") << QVariant(-1);
        QTest::newRow("capture id as text") << QVariant(QStringLiteral("capture seven"));
        QTest::newRow("capture id as a list") << QVariant(QVariantList{101});
    }
    void relinkRefused()
    {
        QFETCH(QVariant, captureId);
        CaptureFixture fixture;
        QVERIFY(startRecordingCluster(fixture));
        const QUuid job = fixture.channel.ingest.createJob(1, 1, 1);
        QVERIFY(!job.isNull());
        Testing::StandInIngestService& service = fixture.channel.ingest.service();
        QVERIFY(service.setJobValue(job, QStringLiteral("user"), StandInAdminServer::demoUserName()));
        QVERIFY(service.setJobState(job, QStringLiteral("in progress")));
        QVERIFY(service.setJobValue(job, QStringLiteral("capture_id"), captureId));

        auto channel = fixture.boundChannel();
        QVERIFY(channel);
        // The restore timer asks the store for this user's jobs once it ran.
        QTRY_VERIFY_WITH_TIMEOUT(countRequests(fixture, "GET", job.toString(QUuid::WithoutBraces)) > 0, recordWaitMs);
        QVERIFY(!channel->isRecording());
        QCOMPARE(channel->currentCaptureId(), -1);
        QVERIFY(!channel->isRecordingPending());
        channel->shutdown();
    }

    // A job naming a source the server no longer offers re-links with the sources that remain.
    void relinkUnknownSource()
    {
        CaptureFixture fixture;
        QVERIFY(startRecordingCluster(fixture));
        QUuid job;
        recordAndExit(fixture, job);
        QVERIFY(!job.isNull());
        // The job's second source is one the server does not offer.
        QVariantList channels = fixture.channel.ingest.service().job(job).value(QStringLiteral("channels")).toList();
        QVariantMap channelEntry = channels.value(0).toMap();
        QVariantList sources = channelEntry.value(QStringLiteral("sources")).toList();
        QVariantMap unknown = sources.value(1).toMap();
        unknown.insert(QStringLiteral("source_id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        sources[1] = unknown;
        channelEntry.insert(QStringLiteral("sources"), sources);
        channels[0] = channelEntry;
        QVERIFY(fixture.channel.ingest.service().setJobValue(job, QStringLiteral("channels"), channels));
        auto second = fixture.boundChannel();
        QVERIFY(second);
        QTRY_VERIFY_WITH_TIMEOUT(second->isRecording(), recordWaitMs);
        QCOMPARE(recordSourceTexts(second->sources()), QStringList{recordUuidA + QStringLiteral(" Cam A")});
        second->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!second->isRecording(), recordWaitMs);
        second->shutdown();
    }
};

RIZIVE_TEST(CaptureRecordingTest)
#include "CaptureRecordingTest.moc"
