#include "ingest/config/FileConfiguration.h"

#include "ChannelFixture.h"
#include "FileSourceFixtures.h"
#include "IngestTestSupport.h"
#include "assets/register/AssetRegister.h"
#include "core/settings/Settings.h"
#include "database/connection/Connection.h"
#include "database/lookup/Codec.h"
#include "database/query/Conversions.h"
#include "ingest/jobs/FileIngestJob.h"
#include "ingest/jobs/JobService.h"
#include "media/format/AspectRatio.h"
#include "records/clip/ClipData.h"
#include "records/ingest/StringToken.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"

#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace FileSourceFixtures;
using IngestTesting::ChannelFixture;

namespace {

// Both keys are registered while the program's static objects are initialised, so they are ready
// before any test body runs. The aspect key decides the widescreen flag in jobFromClip, the prefix
// key the tape name in deviceSources.
const Key fileTestAspectKey = registerSettingsKey("playback/display-aspect-ratio");
const Key fileTestTapePrefixKey = registerSettingsKey("tape-prefix");

// Reduces a spy on configurationChanged to its field numbers, in the order of emission. The enum
// value is read from the first argument as an int, so callers compare it with
// int(Channel::Configuration::TRIM) and the like; two emissions of one field give two entries.
QList<int> signalledFields(const QSignalSpy& spy)
{
    QList<int> fields;
    for (const QList<QVariant>& arguments : spy)
        fields.append(arguments.first().toInt());
    return fields;
}

// A database clip with located files, its capture and clip metadata, and `audio` audio essences.
Quarn::ClipPtr describedClip(int clipId, int audio)
{
    // 1500 frames at 25 fps are 60 seconds, so the clip covers 10:00:00:00 to 10:00:59:24. The
    // trims used in the job tests lie inside that minute, and jobFromClip derives its chunk length
    // from the same 1500.
    ClipSpec spec = onlineSpec(clipId, 1500, rate25(10, 0, 0, 0));
    spec.name = QStringLiteral("Harbour");
    for (int i = 0; i < audio; ++i)
        spec.audio.append({QString(), true});
    const Quarn::ClipPtr clip = makeClip(spec);
    // The descriptive fields are edited in a local record and reach the clip only with setData.
    // Tests rely on these exact values: scene 3 becomes part of generated names, and project Coast
    // marks metadata that came from the clip and not from the user.
    Quarn::ClipData record = clip->data();
    record.capture().setProject(QStringLiteral("Coast"));
    record.capture().setTape(QStringLiteral("T7"));
    record.metadata().setScene(QStringLiteral("3"));
    record.metadata().setTake(QStringLiteral("2"));
    clip->setData(record);
    return clip;
}

// A file-ingest job of one clip by id on the stand-in, with one output.
QUuid fileJobOnServer(int clipId, const Media::TimecodePeriod& requested)
{
    // The record is built from the inside out: the output goes into the source, the source into
    // the channel and the channel into the record, before createJob sends the whole. The returned
    // id is what a FileIngestJob needs for its sync.
    Ingest::SourceClipRecord clip(clipId);
    Ingest::ChannelSourceRecord source(clip);
    source.addOutput(Ingest::JobOutputData());
    Ingest::JobChannelRecord channel;
    channel.setChannelId(1);
    channel.addSource(source);
    Ingest::JobRecord record;
    record.setUser(QStringLiteral("demo"));
    record.setRequestedStartTimecode(requested.start());
    record.setRequestedEndTimecode(requested.end());
    record.addChannel(channel);
    return Ingest::jobServiceClient(QHostAddress(QHostAddress::LocalHost))->createJob(record);
}

// The first output of the first source of a job's first channel, as the service keeps it.
QVariantMap firstOutputOf(const QVariantMap& job)
{
    // QList::value(0) gives an empty QVariant when a level is missing or its list is empty, and
    // toMap and toList turn that into empty containers. A job without outputs therefore yields an
    // empty map, and the caller's comparison fails on a field instead of the lookup running out of
    // range.
    return job.value(QStringLiteral("channels"))
        .toList()
        .value(0)
        .toMap()
        .value(QStringLiteral("sources"))
        .toList()
        .value(0)
        .toMap()
        .value(QStringLiteral("outputs"))
        .toList()
        .value(0)
        .toMap();
}

// A format as a server streams it, with its withheld flag.
Ingest::OutputFormat serverFormat(const QString& name, Wrapper wrapper, bool withheld,
                                  const Media::Encoding& encoding = Media::Encoding())
{
    // The name is passed for both leading arguments, so two formats made with one name agree in
    // both. A test that wants equal names with different identities calls setIdentifier on the
    // result.
    return IngestTesting::streamedOutputFormat(name, name, wrapper, encoding, withheld, false);
}

// Keeps the order of the list, since the order of offered formats is itself under test.
QStringList formatNamesOf(const QList<Ingest::OutputFormat>& formats)
{
    QStringList names;
    for (const Ingest::OutputFormat& format : formats)
        names.append(format.name());
    return names;
}

} // namespace

// The file configuration of a channel against the stand-in admin and ingest servers: its source,
// metadata and trims, linked file-ingest jobs, and the jobs it creates.
class FileConfigurationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<IngestTesting::TemplateFixture> m_templates;

private slots:
    // QtTest calls this once before the first test and cleanupTestCase once after the last, so the
    // template fixture and the asset register are shared by all tests of the class.
    void initTestCase()
    {
        m_templates = std::make_unique<IngestTesting::TemplateFixture>();
        // Jobs find their clips by id among the live ones.
        Quarn::AssetRegister::create();
    }
    void cleanupTestCase()
    {
        // Torn down in the reverse order of initTestCase: the register first, then the template
        // fixture.
        Quarn::AssetRegister::destroy();
        m_templates.reset();
    }

    // Pins the state before any clip, job or server announcement has reached the configuration.
    // The getters must answer with empty values here, without a source to ask, while allowDualHD
    // starts out true.
    void freshConfiguration()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        Ingest::FileConfiguration configuration(1, 1);
        QVERIFY(!configuration.hasSource());
        QVERIFY(configuration.clips().isEmpty());
        QVERIFY(configuration.trims().isNull());
        QVERIFY(configuration.audioChannels().isEmpty());
        QCOMPARE(configuration.dataChannelCount(), 0);
        QVERIFY(configuration.frameFormats().isEmpty());
        QVERIFY(!configuration.supportsChunking());
        QVERIFY(configuration.allowDualHD());
        // qobject_cast finds an interface only if the class declares it to the meta-object system;
        // a plain C++ base would give null. Comparing with the static_cast also checks that the
        // pointer is the one adjusted to that base, which can differ from the address of the
        // object.
        AbstractTrimInterface* trims = qobject_cast<AbstractTrimInterface*>(&configuration);
        QCOMPARE(trims, static_cast<AbstractTrimInterface*>(&configuration));
        // Asks by the bare class name, which goes through the strings moc generated and not
        // through the interface identifier that qobject_cast uses.
        QVERIFY(configuration.qt_metacast("AbstractTrimInterface"));
        configuration.shutdown();
    }

    // The clip's metadata goes to the outputs; the same clip again changes nothing; a sequence then
    // renames but keeps the clip's descriptive fields; a clip without video clears the source.
    void deviceSources()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        Ingest::FileConfiguration configuration(1, 1);
        // Set before the clip arrives, so that the prefix is in force when the tape name is taken
        // over: NEWS- and the clip's T7 give NEWS-T7.
        configuration.setSetting(fileTestTapePrefixKey, QStringLiteral("NEWS-"));
        // Created after setSetting, so whatever that call signals is not counted.
        QSignalSpy fields(&configuration, &Channel::Configuration::configurationChanged);
        const Quarn::ClipPtr clip = describedClip(81, 3);
        configuration.setDeviceFile(clip);
        configuration.setDeviceFile(clip);
        // Two calls with the same clip, one INGEST_SOURCE signal: the second call must be
        // recognised as no change. Only this field is counted, because other fields may be
        // signalled along with a new source.
        QCOMPARE(signalledFields(fields).count(int(Channel::Configuration::INGEST_SOURCE)), 1);
        QVERIFY(configuration.hasSource());
        QCOMPARE(configuration.fileSource()->clip(), clip);
        // One set bit for each of the three audio entries given to describedClip.
        QCOMPARE(configuration.audioChannels(), QBitArray(3, true));
        const Ingest::JobOutputData data = configuration.commonOutputData(0);
        QCOMPARE(data.clipName, QStringLiteral("Harbour"));
        QCOMPARE(data.project, QStringLiteral("Coast"));
        QCOMPARE(data.tape, QStringLiteral("NEWS-T7"));
        QCOMPARE(data.scene, QStringLiteral("3"));
        QCOMPARE(data.take, QStringLiteral("2"));

        // The sequence holds the very clip that is already the device file, so the descriptive
        // fields checked below can stay as they were while the source changes its kind.
        Quarn::SequencePtr sequence(new Quarn::Sequence(QList<Quarn::ClipPtr>{clip}, Quarn::Sequence::CaptureSequence));
        sequence->setName(QStringLiteral("Evening cut"), false);
        configuration.setDeviceSequence(sequence);
        QVERIFY(configuration.fileSource()->isSequence());
        const Ingest::JobOutputData renamed = configuration.commonOutputData(0);
        // The clip name now comes from the sequence and no longer reads Harbour. It is compared
        // with baseName() and not with a literal, so the test does not depend on how a sequence
        // derives that from its name.
        QCOMPARE(renamed.clipName, sequence->baseName());
        QCOMPARE(renamed.project, QStringLiteral("Coast"));
        QCOMPARE(renamed.tape, QStringLiteral("NEWS-T7"));

        fields.clear();
        ClipSpec audioOnly;
        audioOnly.clipId = 82;
        // A clip with audio alone is not accepted as a source. It does not leave the earlier
        // sequence in place either: the source goes, its project is emptied from the outputs, and
        // INGEST_SOURCE is signalled once more.
        audioOnly.noVideo = true;
        audioOnly.audio = {{QString(), true}};
        configuration.setDeviceFile(makeClip(audioOnly));
        QVERIFY(!configuration.hasSource());
        QVERIFY(configuration.commonOutputData(0).project.isEmpty());
        QCOMPARE(signalledFields(fields).count(int(Channel::Configuration::INGEST_SOURCE)), 1);
        configuration.shutdown();
    }

    // Linked file-ingest jobs answer the channel's questions; the current source cannot change then.
    void linkedJobs()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        Ingest::Server* server = fixture.boundServer();
        QVERIFY(server);
        Ingest::FileConfiguration configuration(1, 1);
        // Announces the bound server to the configuration; the check below confirms that it was
        // picked up before anything else depends on it.
        emit fixture.servers->serversChanged();
        QCOMPARE(configuration.server(), server);
        const Quarn::ClipPtr own = describedClip(83, 1);
        configuration.setDeviceFile(own);
        // Held in locals for the whole test: the jobs look up clips 84 and 85 among the live ones,
        // and a clip that nobody held would not be there to find.
        const Quarn::ClipPtr first = describedClip(84, 2);
        const Quarn::ClipPtr second = describedClip(85, 4);
        // One second of the clip's minute, from 10:00:01:00 to 10:00:02:00. It differs from the
        // full in and out period of a clip, so the checks can tell a job's trims from a clip's.
        const Media::TimecodePeriod requested(rate25(10, 0, 1, 0), rate25(10, 0, 2, 0));
        QList<Ingest::JobPtr> jobs;
        for (int id : {84, 85}) {
            Ingest::JobPtr job(new Ingest::FileIngestJob);
            job->setServer(server);
            // sync loads the job object from the record the service keeps under this id, so the
            // object mirrors a job that really exists there.
            QVERIFY(job->sync(fileJobOnServer(id, requested)));
            jobs.append(job);
        }
        configuration.setConfigurationJobs(jobs);
        // With two jobs linked, source and trims still come from the configuration's own clip,
        // since the jobs have no single answer to give.
        QCOMPARE(configuration.fileSource()->clip(), own);
        QCOMPARE(configuration.trims(), own->inOutPeriod());
        // The linked clips have 2 and 4 audio channels and the answer is 2 bits, the number both
        // can fill. The own clip has 1 channel, so the result also shows that it is left out of
        // the count.
        QCOMPARE(configuration.audioChannels(), QBitArray(2, true));
        // The clips are those of the jobs, in the order the jobs were linked, without the
        // configuration's own clip.
        QCOMPARE(configuration.clips(), (QList<Quarn::ClipPtr>{first, second}));
        QTest::ignoreMessage(QtWarningMsg, "can't change device file whilst jobs are selected");
        configuration.setDeviceFile(describedClip(86, 1));
        QCOMPARE(configuration.fileSource()->clip(), own);

        // One linked job: its source and trims.
        configuration.setConfigurationJobs({jobs.first()});
        // A single job is unambiguous, so it takes over from the own clip: its clip 84 becomes the
        // source and its requested period the trims.
        QCOMPARE(configuration.fileSource()->clip(), first);
        QCOMPARE(configuration.trims(), requested);
        configuration.setConfigurationJobs({});
        configuration.shutdown();
    }

    // Trims with one linked job go to the server; the same trims send nothing; a push the server
    // refuses leaves the job's record and source as the server holds them, and still says TRIM.
    void trimsOfLinkedJob()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        Ingest::Server* server = fixture.boundServer();
        QVERIFY(server);
        Ingest::FileConfiguration configuration(1, 1);
        const Quarn::ClipPtr clip = describedClip(87, 2);
        const Media::TimecodePeriod requested(rate25(10, 0, 1, 0), rate25(10, 0, 2, 0));
        const QUuid id = fileJobOnServer(87, requested);
        Ingest::JobPtr job(new Ingest::FileIngestJob);
        // The job is given its server directly. This test does not emit serversChanged, so a trim
        // change has to travel through the job and not rely on the configuration having been told
        // of a server.
        job->setServer(server);
        QVERIFY(job->sync(id));
        configuration.setConfigurationJobs({job});
        // Created after the job is linked, so the signals of linking do not mix with those of the
        // trims.
        QSignalSpy fields(&configuration, &Channel::Configuration::configurationChanged);

        // The linked job already holds this period, so the call must end without a signal.
        configuration.setTrims(requested);
        QVERIFY(fields.isEmpty());

        const Media::TimecodePeriod moved(rate25(10, 0, 3, 0), rate25(10, 0, 4, 0));
        configuration.setTrims(moved);
        QCOMPARE(signalledFields(fields), QList<int>{int(Channel::Configuration::TRIM)});
        // Reads the record back from the service itself. The job object alone would not prove the
        // push, since it could have been changed locally; it is compared separately below.
        Ingest::JobRecord stored;
        stored.fromJSON(fixture.ingest.service().job(id));
        QCOMPARE(stored.requestedStartTimecode(), moved.start());
        QCOMPARE(stored.requestedEndTimecode(), moved.end());
        QCOMPARE(job->requestedStartTimecode(), moved.start());
        QCOMPARE(configuration.trims(), moved);
        // The player's timeline reaches the same trims through its trim interface.
        AbstractTrimInterface* timelineTarget = qobject_cast<AbstractTrimInterface*>(&configuration);
        QVERIFY(timelineTarget);
        QCOMPARE(timelineTarget->trimPeriod(), moved);
        fields.clear();
        // Goes through the interface with the value already held, and must be as quiet as setTrims
        // with unchanged trims.
        timelineTarget->setTrimPeriod(moved);
        QVERIFY(fields.isEmpty());

        // The job goes away on the server behind the mirror's back: the push fails.
        QVERIFY(Ingest::jobServiceClient(QHostAddress(QHostAddress::LocalHost))->deleteJob(id));
        fields.clear();
        // The expression matches the beginning of the warning only, so the rest of the message is
        // free to change.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("FileConfiguration::setTrims: the server did not take"));
        configuration.setTrims(Media::TimecodePeriod(rate25(10, 0, 5, 0), rate25(10, 0, 6, 0)));
        // TRIM is signalled although nothing was stored, so a listener that already shows
        // 10:00:05:00 is told to read the trims again and gets back the 10:00:03:00 to 10:00:04:00
        // still held.
        QCOMPARE(signalledFields(fields), QList<int>{int(Channel::Configuration::TRIM)});
        QCOMPARE(job->requestedStartTimecode(), moved.start());
        QCOMPARE(job->requestedEndTimecode(), moved.end());
        QCOMPARE(configuration.trims(), moved);
        configuration.setConfigurationJobs({});
        configuration.shutdown();
    }

    // A clip becomes one job on the stand-in: outputs without a container left out, the EWC chunk
    // length from the trims, audio cut to the clip's channels, widescreen from the setting, metadata.
    void jobFromClip()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        Ingest::Server* server = fixture.boundServer();
        QVERIFY(server);
        Ingest::FileConfiguration configuration(1, 1);
        emit fixture.servers->serversChanged();
        QCOMPARE(configuration.server(), server);
        // Only output 0 is given a format. Any further output has no container and is dropped from
        // the job, which is why exactly one output is expected below.
        configuration.setOutputFormat(IngestTesting::outputFormat(QStringLiteral("XDCAM EWC 50"), Wrapper::MXFOp1a), 0);
        // Four channels are asked for but the clip has three, so the job must carry 111 and not
        // 1111.
        configuration.setOutputAudioChannels(QBitArray(4, true), 0);
        // The settings object is shared by the whole program, so the value is cleared again once
        // the job has been checked.
        Settings::instance()->setValue(fileTestAspectKey,
                                       QVariant::fromValue(Media::AspectRatio(Media::AspectRatio::Ratio16x9)));

        const Quarn::ClipPtr clip = describedClip(88, 3);
        // The out point names the last frame, not the one after it: from 10:00:00:00 to
        // 10:00:59:24 is 59 * 25 + 24 = 1499 frames apart, hence 1500 frames with both ends.
        clip->setTimecodeIn(rate25(10, 0, 0, 0), Quarn::SourceLocal);
        clip->setTimecodeOut(rate25(10, 0, 59, 24), Quarn::SourceLocal);
        // Ids known before the call are taken off the later list, which leaves the jobs made here
        // without relying on the order of jobIds().
        const QList<QUuid> before = fixture.ingest.service().jobIds();
        // The job has an output, so a thumbnail is looked for. The clip has none, which must be a
        // warning and not a reason to refuse the job.
        QTest::ignoreMessage(QtWarningMsg, "ingest file configuration - missing thumbnail for clip");
        const Core::Result<void> created = configuration.createJobFromFile(clip);
        QVERIFY2(created, qPrintable(created.reason()));
        QVERIFY(created.reason().isEmpty());
        QList<QUuid> made = fixture.ingest.service().jobIds();
        for (const QUuid& old : before)
            made.removeAll(old);
        QCOMPARE(made.size(), 1);
        const QVariantMap job = fixture.ingest.service().job(made.first());
        const QVariantMap channel = job.value(QStringLiteral("channels")).toList().value(0).toMap();
        QCOMPARE(channel.value(QStringLiteral("channel_id")).toInt(), 1);
        const QVariantMap source = channel.value(QStringLiteral("sources")).toList().value(0).toMap();
        QCOMPARE(source.value(QStringLiteral("role")).toString(), QStringLiteral("file_ingest"));
        const QVariantList outputs = source.value(QStringLiteral("outputs")).toList();
        QCOMPARE(outputs.size(), 1);
        const QVariantMap output = outputs.first().toMap();
        // 1500 frames at 25 fps are 60 seconds, and the chunk is 3 seconds longer than the trimmed
        // clip: 63.
        QCOMPARE(output.value(QStringLiteral("chunk_length_seconds")).toInt(), 1500 / 25 + 3);
        QCOMPARE(output.value(QStringLiteral("audio_channels")).toString(), QStringLiteral("111"));
        QCOMPARE(output.value(QStringLiteral("widescreen")).toBool(), true);
        QCOMPARE(output.value(QStringLiteral("clipname")).toString(), QStringLiteral("Harbour"));
        QCOMPARE(output.value(QStringLiteral("project")).toString(), QStringLiteral("Coast"));
        // Ties the new output to the clip it was made from, here the id given to describedClip.
        QCOMPARE(output.value(QStringLiteral("parent_clip_id")).toInt(), 88);
        Settings::instance()->setValue(fileTestAspectKey, QVariant());

        // Nothing to ingest: nothing is sent, and the refusal says why.
        const Core::Result<void> noClip = configuration.createJobFromFile(Quarn::ClipPtr());
        QVERIFY(!noClip);
        QCOMPARE(noClip.reason(), QStringLiteral("the clip cannot be read"));
        // createJobFromFile was handed its clip directly and did not make it the current source,
        // so there is still nothing to queue.
        const Core::Result<void> noSource = configuration.queueCurrentSource();
        QVERIFY(!noSource);
        QVERIFY(!noSource.reason().isEmpty());
        // One job more than before: the accepted one. Neither refusal may leave a job behind.
        QCOMPARE(fixture.ingest.service().jobIds().size(), before.size() + 1);
        configuration.shutdown();
    }

    // The server's formats for the clips' frame formats, withheld ones never offered; whether the
    // channel's chosen formats suit a clip.
    void formatsForClips()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        // Channel 2 gets no serversChanged, so its server stays null. Both questions must then
        // answer with nothing or no, together with a warning, and not reach for a server.
        Ingest::FileConfiguration unbound(2, 2);
        QTest::ignoreMessage(QtWarningMsg, "FileConfiguration::outputFormatsForFrameFormats: server is NULL");
        QVERIFY(unbound.outputFormatsForFrameFormats({Media::FrameFormat()}).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, "FileConfiguration::canCreateJobFromFile: server is NULL");
        QVERIFY(!unbound.canCreateJobFromFile(describedClip(90, 1)));
        unbound.shutdown();

        Ingest::Server* server = fixture.boundServer();
        QVERIFY(server);
        // The withheld format stands between two offered ones, so a filter that stops early or
        // cuts the end of the list would show in the names.
        fixture.ingest.ingest.setSuitableFormatsForFrameFormats(
            {serverFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a, false),
             serverFormat(QStringLiteral("Hidden"), Wrapper::MXFOp1a, true),
             serverFormat(QStringLiteral("ProRes 422"), Wrapper::QuickTime, false)});
        Ingest::FileConfiguration configuration(1, 1);
        emit fixture.servers->serversChanged();
        QCOMPARE(configuration.server(), server);
        const Quarn::ClipPtr first = describedClip(91, 1);
        const Quarn::ClipPtr second = describedClip(92, 1);
        Quarn::SequencePtr sequence(
            new Quarn::Sequence(QList<Quarn::ClipPtr>{first, second}, Quarn::Sequence::CaptureSequence));
        configuration.setDeviceSequence(sequence);
        // Two clips of one frame format: one format, asked once.
        QCOMPARE(configuration.frameFormats().size(), 1);
        // Taken before the first question. The same question is then put twice and the count may
        // rise by one, so the second answer has to come from what was kept of the first.
        const int asked = fixture.ingest.ingest.callCount(Testing::StandInIngestServer::MethodSuitableForFrameFormat);
        QCOMPARE(formatNamesOf(configuration.outputFormatsForFrameFormats(configuration.frameFormats())),
                 (QStringList{"XDCAM HD 50", "ProRes 422"}));
        configuration.outputFormatsForFrameFormats(configuration.frameFormats());
        QCOMPARE(fixture.ingest.ingest.callCount(Testing::StandInIngestServer::MethodSuitableForFrameFormat),
                 asked + 1);
        // Without frame formats there is nothing to match, and the answer is an empty list, not
        // all the formats the server knows.
        QVERIFY(configuration.outputFormatsForFrameFormats({}).isEmpty());

        // No format chosen, or one the channel does not offer: nothing to check.
        QVERIFY(configuration.canCreateJobFromFile(first));
        configuration.setOutputFormat(IngestTesting::outputFormat(QStringLiteral("ProRes 422"), Wrapper::QuickTime), 0);
        QVERIFY(configuration.canCreateJobFromFile(first));
        configuration.shutdown();
    }

    // A channel with no format chosen takes any clip without asking its servers, also when they offer
    // nothing for it (an answer the proxies do not keep): a drop of many clips asks nothing per clip.
    void nothingToMatchAsksNoServer()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        QVERIFY(fixture.boundServer());
        // The server answers with an empty list. As such an answer is not kept, every question
        // would reach the server again and show up in the count.
        fixture.ingest.ingest.setSuitableFormatsForFrameFormats({});
        Ingest::FileConfiguration configuration(1, 1);
        emit fixture.servers->serversChanged();
        QVERIFY(configuration.server());
        // Counts over the log of calls anew at each use, and captures by reference, so the same
        // lambda gives the figure before and after the loop.
        const auto adminCodecCalls = [&] {
            int count = 0;
            for (const Testing::StandInRpcCall& call : fixture.admin.rpc()->calls())
                count += call.method == 9 ? 1 : 0;
            return count;
        };
        // Both baselines are taken after the server has been bound and announced, so calls made by
        // that setup are not held against the loop.
        const int formatCalls
            = fixture.ingest.ingest.callCount(Testing::StandInIngestServer::MethodSuitableForFrameFormat);
        const int codecCalls = adminCodecCalls();
        // Three different clips, ids 96 to 98, so that an answer remembered for one clip could not
        // hide a question asked for the next.
        for (int clip = 0; clip < 3; ++clip)
            QVERIFY(configuration.canCreateJobFromFile(describedClip(96 + clip, 1)));
        QCOMPARE(fixture.ingest.ingest.callCount(Testing::StandInIngestServer::MethodSuitableForFrameFormat),
                 formatCalls);
        QCOMPARE(adminCodecCalls(), codecCalls);
        configuration.shutdown();
    }

    // The template's clip-name format names each job from its clip (fixed text, a metadata field, a
    // counter); the counter moves on after each job the server took, never after one it refused.
    void clipNameTokensInJobs()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        QVERIFY(fixture.boundServer());
        // The template is in place before the configuration is created. For scene 3 the four
        // tokens give NEWS-, 3, _ and the counter, which starts at 7 and is padded to three
        // digits: NEWS-3_007.
        m_templates->useTemplate(
            {{QStringLiteral("clip_name_format"),
              tokensToJSON({StringToken::fixedText(QStringLiteral("NEWS-")),
                            StringToken::metadata(QStringLiteral("SCENE")), StringToken::fixedText(QStringLiteral("_")),
                            StringToken::autoIncrement(7, 3)})}});
        Ingest::FileConfiguration configuration(1, 1);
        emit fixture.servers->serversChanged();
        QVERIFY(configuration.server());
        configuration.setOutputFormat(IngestTesting::outputFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a), 0);
        const Quarn::ClipPtr clip = describedClip(95, 2);
        QVERIFY(configuration.createJobFromFile(clip));
        // Only the next request fails. The first job has used 7, the refused one must not use up
        // 8, and the third call then gets 8; a counter moved before the answer came would give 9.
        fixture.ingest.service().failNext(1, 400, R"({"message":"bad job","details":"channel 1 is busy"})");
        QVERIFY(!configuration.createJobFromFile(clip));
        QVERIFY(configuration.createJobFromFile(clip));

        QStringList names;
        for (const QUuid& id : fixture.ingest.service().jobIds()) {
            const QVariantMap output = firstOutputOf(fixture.ingest.service().job(id));
            names.append(output.value(QStringLiteral("clipname")).toString());
            // The resolved tokens travel with the name, so that the job can be renamed by them.
            QCOMPARE(output.value(QStringLiteral("clipname_tokens")).toList().size(), 4);
        }
        // Sorted so that the check does not depend on the order in which the service lists its
        // ids.
        names.sort();
        QCOMPARE(names, (QStringList{"NEWS-3_007", "NEWS-3_008"}));
        configuration.shutdown();
        // Back to an empty template, since the fixture is shared and the next test would otherwise
        // inherit this naming.
        m_templates->useTemplate({});
    }

    // What the user typed for the device file goes into the jobs made of that clip and into their names,
    // each job taking the counter's next number; another clip's job takes that clip's own metadata.
    void typedFieldsGoIntoTheirClipsJobs()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        QVERIFY(fixture.boundServer());
        m_templates->useTemplate(
            {{QStringLiteral("clip_name_format"),
              tokensToJSON({StringToken::metadata(QStringLiteral("SCENE")), StringToken::fixedText(QStringLiteral("_")),
                            StringToken::autoIncrement(7, 3)})}});
        Ingest::FileConfiguration configuration(1, 1);
        emit fixture.servers->serversChanged();
        QVERIFY(configuration.server());
        configuration.setOutputFormat(IngestTesting::outputFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a), 0);
        const Quarn::ClipPtr typed = describedClip(101, 1);
        // The clip must be the device file before the fields are typed, because typed values
        // belong to the device file of that moment.
        configuration.setDeviceFile(typed);
        configuration.setOutputMetaData(QStringLiteral("project"), QStringLiteral("Harbour"), false);
        configuration.setOutputMetaData(QStringLiteral("scene"), QStringLiteral("Dock"), false);
        configuration.setOutputMetaData(QStringLiteral("comment"), QStringLiteral("Morning light"), false);
        // The last argument is true for this field alone, and its value is later found under the
        // output's custom map, while the three others are fields of the output itself.
        configuration.setOutputMetaData(QStringLiteral("field_4"), QStringLiteral("Quay 3"), true);
        const QList<QUuid> before = fixture.ingest.service().jobIds();
        QVERIFY(configuration.createJobFromFile(typed));
        QVERIFY(configuration.createJobFromFile(typed));
        // Clip 102 is not the device file, so its own scene 3 and project Coast apply. The counter
        // belongs to the configuration and not to a clip, so it goes on from 7 and 8 to 9.
        QVERIFY(configuration.createJobFromFile(describedClip(102, 1)));

        QList<QUuid> made = fixture.ingest.service().jobIds();
        for (const QUuid& old : before)
            made.removeAll(old);
        QCOMPARE(made.size(), 3);
        // Keyed by clip name, so the jobs can be checked whatever their order. Two jobs of one
        // name would collapse into one entry and fail the comparison of the keys.
        QMap<QString, QVariantMap> byName;
        for (const QUuid& id : made) {
            const QVariantMap output = firstOutputOf(fixture.ingest.service().job(id));
            byName.insert(output.value(QStringLiteral("clipname")).toString(), output);
        }
        // QMap keeps its keys sorted, and digits come before letters, so 3_009 leads although it
        // was made last.
        QCOMPARE(byName.keys(), (QStringList{"3_009", "Dock_007", "Dock_008"}));
        for (const QString& name : {QStringLiteral("Dock_007"), QStringLiteral("Dock_008")}) {
            const QVariantMap output = byName.value(name);
            QCOMPARE(output.value(QStringLiteral("project")).toString(), QStringLiteral("Harbour"));
            QCOMPARE(output.value(QStringLiteral("scene")).toString(), QStringLiteral("Dock"));
            QCOMPARE(output.value(QStringLiteral("comment")).toString(), QStringLiteral("Morning light"));
            QCOMPARE(output.value(QStringLiteral("custom")).toMap().value(QStringLiteral("field_4")).toString(),
                     QStringLiteral("Quay 3"));
        }
        QCOMPARE(byName.value(QStringLiteral("3_009")).value(QStringLiteral("project")).toString(),
                 QStringLiteral("Coast"));
        QCOMPARE(byName.value(QStringLiteral("3_009")).value(QStringLiteral("scene")).toString(), QStringLiteral("3"));
        configuration.shutdown();
        m_templates->useTemplate({});
    }

    // Clips of two frame formats: only the formats the server offers for both stay, in the order of the
    // first clip's; the same name under another identifier is another format.
    void formatsForTwoFrameFormats_data()
    {
        // QtTest runs the test of the same name once for each row. The rows differ only in which
        // clip comes first, and the expected names swap with it.
        QTest::addColumn<bool>("thirtyFirst");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("25 fps clip first") << false << QStringList{"XDCAM HD 50", "ProRes 422"};
        QTest::newRow("30 fps clip first") << true << QStringList{"ProRes 422", "XDCAM HD 50"};
    }
    void formatsForTwoFrameFormats()
    {
        QFETCH(bool, thirtyFirst);
        QFETCH(QStringList, names);

        ChannelFixture fixture;
        QVERIFY(fixture.start());
        QVERIFY(fixture.boundServer());
        const Quarn::ClipPtr at25 = describedClip(96, 1);
        const Quarn::ClipPtr at30
            = makeClip(onlineSpec(97, 100, Media::Timecode(10, 0, 0, 0, Media::FrameRate(Media::FrameRate::Fps30))));
        const Media::FrameFormat format25 = Ingest::FileConfiguration::clipFrameFormat(at25);
        const Media::FrameFormat format30 = Ingest::FileConfiguration::clipFrameFormat(at30);
        // The test needs two distinct frame formats: if they were equal, the second list set below
        // would be for the same format as the first and nothing would be left to intersect.
        QVERIFY(!(format25 == format30));
        // Has the name and wrapper of the DNxHD 120 offered at 25 fps but another identifier. A
        // comparison by name would wrongly keep it, so its absence from the expected names is the
        // proof.
        Ingest::OutputFormat otherDnx = serverFormat(QStringLiteral("DNxHD 120"), Wrapper::QuickTime, false);
        otherDnx.setIdentifier(QStringLiteral("dnxhd 120 other"));
        fixture.ingest.ingest.setSuitableFormatsForFrameFormat(
            format25,
            {serverFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a, false),
             serverFormat(QStringLiteral("DNxHD 120"), Wrapper::QuickTime, false),
             serverFormat(QStringLiteral("ProRes 422"), Wrapper::QuickTime, false)});
        fixture.ingest.ingest.setSuitableFormatsForFrameFormat(
            format30,
            {serverFormat(QStringLiteral("ProRes 422"), Wrapper::QuickTime, false), otherDnx,
             serverFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a, false)});
        Ingest::FileConfiguration configuration(1, 1);
        emit fixture.servers->serversChanged();
        QVERIFY(configuration.server());
        const QList<Quarn::ClipPtr> clips
            = thirtyFirst ? QList<Quarn::ClipPtr>{at30, at25} : QList<Quarn::ClipPtr>{at25, at30};
        configuration.setDeviceSequence(
            Quarn::SequencePtr(new Quarn::Sequence(clips, Quarn::Sequence::CaptureSequence)));
        QCOMPARE(configuration.frameFormats().size(), 2);
        // The 25 fps list is XDCAM, DNxHD, ProRes and the 30 fps list is ProRes, the other DNxHD,
        // XDCAM. Common to both are XDCAM and ProRes, in that order with the 25 fps clip first and
        // reversed with the 30 fps clip first.
        QCOMPARE(formatNamesOf(configuration.outputFormatsForFrameFormats(configuration.frameFormats())), names);
        configuration.shutdown();
    }

    // The formats offered are only those whose codec the admin server enables on the channel under the
    // format's own wrapper (the wrapper read from the database's codec rows), and, with a template
    // that lists codecs, also listed there.
    void enabledCodecs_data()
    {
        // Codecs as "wrapper:name".
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QVariantList>("templateCodecs");
        QTest::addColumn<QStringList>("available");

        const QStringList both{"mxf op1a:XDCAM HD 50", "quicktime:ProRes 422"};
        const QVariantMap proResListed{{"wrapper", "QuickTime"}, {"name", "ProRes 422"}};
        QTest::newRow("enabled") << both << QVariantList() << QStringList{"XDCAM HD 50", "ProRes 422"};
        QTest::newRow("disabled") << QStringList{"quicktime:ProRes 422"} << QVariantList() << QStringList{"ProRes 422"};
        // No codec enabled means no format offered; an empty list must not be read as no
        // restriction.
        QTest::newRow("none enabled") << QStringList() << QVariantList() << QStringList();
        // The name matches an offered format, but it is enabled under QuickTime while the server
        // offers it as MXF OP1a. Matching by name alone would let it through.
        QTest::newRow("other-wrapper-only") << QStringList{"quicktime:XDCAM HD 50"} << QVariantList() << QStringList();
        // Both codecs are enabled and the template lists one, so only what passes both conditions
        // is left.
        QTest::newRow("enabled, not in template") << both << QVariantList{proResListed} << QStringList{"ProRes 422"};
    }
    void enabledCodecs()
    {
        QFETCH(QStringList, enabled);
        QFETCH(QVariantList, templateCodecs);
        QFETCH(QStringList, available);

        // The codec ids come from a MySQL peer. Without a valid address for one, the row ends here
        // and checks nothing.
        const Testing::PeerAddress db = Testing::Peers::mysql();
        if (!db.isValid())
            return;
        // Host, port and login are set before the first Quarn::Codec is looked up below, as that
        // lookup needs the connection.
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
        connection->setHost(QHostAddress(db.host));
        connection->setPort(db.port);
        connection->setUser(db.user);
        connection->setPassword(db.password);

        ChannelFixture fixture;
        QVERIFY(fixture.start());
        QList<iadmin::Codec> codecs;
        for (const QString& entry : enabled) {
            // Takes everything after the first colon as the name, and below the part before it as
            // the wrapper: quicktime:ProRes 422 gives ProRes 422 and quicktime.
            const QString name = entry.section(QLatin1Char(':'), 1);
            // The codec's row in admin.codecs: what the admin server names it by.
            const Quarn::Codec row(wrapperFromString(entry.section(QLatin1Char(':'), 0, 0)), name);
            // A codec that has no row gets no positive id. The row fails here with the entry's
            // text, and not later with a puzzling list of formats.
            QVERIFY2(isPositiveID(row.id()), qPrintable(entry));
            // The admin server is told the id and the name but not the wrapper, so the
            // configuration has to find the wrapper through the id.
            codecs.append({qint32(row.id()), name});
        }
        fixture.admin.setUserCodecs(1, codecs);
        QVERIFY(fixture.boundServer());
        // Both formats get the same encoding, so they differ only in name and wrapper, the two
        // things the filter is meant to look at.
        const Media::Encoding sized = Media::Encoding::dv100Ntsc1080i();
        fixture.ingest.ingest.setSuitableFormatsForFrameFormats(
            {serverFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a, false, sized),
             serverFormat(QStringLiteral("ProRes 422"), Wrapper::QuickTime, false, sized)});
        // Without listed codecs the template has no codecs entry at all, which leaves the formats
        // unrestricted; it is not a template with an empty list.
        m_templates->useTemplate(templateCodecs.isEmpty() ? QVariantMap()
                                                          : QVariantMap{{QStringLiteral("codecs"), templateCodecs}});

        Ingest::FileConfiguration configuration(1, 1);
        emit fixture.servers->serversChanged();
        QVERIFY(configuration.server());
        const Quarn::ClipPtr clip = describedClip(98, 1);
        configuration.setDeviceFile(clip);
        QCOMPARE(formatNamesOf(configuration.availableOutputFormats({}, 0, QString())), available);
        configuration.shutdown();
        m_templates->useTemplate({});
    }

    // A job the service refuses: no job, and the service's details as the reason; an answer that names no job
    // is a refusal with words of its own.
    void serviceRefusesJob_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        // The answer has both a message and details, and the reason must be the details: channel 1
        // is busy, not bad job.
        QTest::newRow("details") << 400 << QByteArray(R"({"message":"bad job","details":"channel 1 is busy"})")
                                 << QStringLiteral("channel 1 is busy");
        // A success status alone is not enough: without an id there is no job to refer to, so the
        // call must still fail, and with a reason, although the body offers none.
        QTest::newRow("no id") << 200 << QByteArray("{}")
                               << QStringLiteral("the ingest server answered without the new job's id");
    }

    void serviceRefusesJob()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        QVERIFY(fixture.boundServer());
        Ingest::FileConfiguration configuration(1, 1);
        emit fixture.servers->serversChanged();
        QVERIFY(configuration.server());
        // Gives queueCurrentSource a source, so that the refusal comes from the service and not
        // from the missing source that jobFromClip covers.
        configuration.setDeviceFile(describedClip(93, 2));
        // Replaces the next answer only, including the one with status 200, so both rows go
        // through the same request.
        fixture.ingest.service().failNext(1, status, body);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed to create job:"));
        // No output has a container: the job has no outputs, so no thumbnail is looked for.
        const Core::Result<void> queued = configuration.queueCurrentSource();
        QVERIFY(!queued);
        QCOMPARE(queued.reason(), reason);
        configuration.shutdown();
    }
};

// The Q_OBJECT class is defined in a source file and not in a header, so moc's output is included
// here, after the class definition it needs. Without it the meta-object code would be missing and
// the private slots could not be found as tests.
RIZIVE_TEST(FileConfigurationTest)
#include "FileConfigurationTest.moc"
