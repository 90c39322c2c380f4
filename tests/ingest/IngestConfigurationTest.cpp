#include "ChannelFixture.h"
#include "IngestTestSupport.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "core/util/Retry.h"
#include "records/ingest/StringToken.h"
#include "records/mediaspace/MountPoint.h"
#include "records/storage/StorageKinds.h"
#include "rpc/ingestserver/IngestServers.h"
#include "rpc/session/AdminSession.h"
#include "rpc/storage/StorageServer.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/cluster/TemporarySettings.h"

#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>

using IngestTesting::ChannelFixture;
using IngestTesting::IngestFixture;
using IngestTesting::mountPointFor;
using IngestTesting::smbSpace;
using IngestTesting::TestConfiguration;
using Testing::StandInAdminServer;
using Testing::StandInIngestServer;

namespace IngestConfigurationTesting {

// Shared by the round trip, which stores 3 under it, and by outputCount, which overrides it row by
// row.
const Key maxOutputsKey = registerSettingsKey("max-outputs");

// Tests refer to these by position: index 0 is the XDCAM format in an MXF wrapper, index 1 the
// ProRes one in QuickTime. Changing the order breaks the names expected in settingsReadBack.
QList<Ingest::OutputFormat> testFormats()
{
    return {IngestTesting::outputFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a),
            IngestTesting::outputFormat(QStringLiteral("ProRes 422"), Wrapper::QuickTime)};
}

// Keeps the order and the repeats of the emissions, so comparing the whole list also catches a
// field announced twice or in the wrong order.
QList<int> fieldsOf(const QSignalSpy& spy)
{
    QList<int> fields;
    for (const QList<QVariant>& arguments : spy)
        fields.append(arguments.first().toInt());
    return fields;
}

// Pairs of (index, size) in the order they were emitted, duplicates included, since a walk
// announces the same pair before and after a job.
QList<QPair<int, int>> progressOf(const QSignalSpy& spy)
{
    QList<QPair<int, int>> progress;
    for (const QList<QVariant>& arguments : spy)
        progress.append({arguments.at(0).toInt(), arguments.at(1).toInt()});
    return progress;
}

// The configuration's warnings while one lives, passed on to the test's own handler.
class ConfigWarnings
{
public:
    // The list is static and outlives each instance, so it is emptied here. Two instances must not
    // live at once: the second would store collect as the handler to pass on to, and collect would
    // then call itself without end.
    ConfigWarnings()
    {
        lines().clear();
        passedOn() = qInstallMessageHandler(collect);
    }
    ~ConfigWarnings() { qInstallMessageHandler(passedOn()); }
    ConfigWarnings(const ConfigWarnings&) = delete;
    ConfigWarnings& operator=(const ConfigWarnings&) = delete;

    // Static because a Qt message handler is a plain function pointer and carries no object to
    // collect into.
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    static QtMessageHandler& passedOn()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    // Passing every message on keeps QTest's own handler working, so ignoreMessage and the test
    // log behave as they do without this class.
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Only the warnings of one logging category are kept; qstrcmp also copes with a context
        // whose category is null.
        if (type == QtWarningMsg && qstrcmp(context.category, "ingest.config") == 0)
            lines().append(message);
        // Null until the first constructor has stored the previous handler, which happens just
        // after collect is already installed.
        if (passedOn())
            passedOn()(type, context, message);
    }
};

// Jobs of one source and one output made on the stand-in ingest server, as the client mirrors them, with
// their ids.
QList<Ingest::JobPtr> makeMirroredJobs(ChannelFixture& fixture, int count, QList<QUuid>& ids,
                                       const QString& clipName = QString())
{
    // Ids are appended, so ids.at(i) belongs to the returned jobs.at(i) only if the caller passes
    // an empty list. Each job must exist on the server before its mirrored copy can be synced.
    QList<Ingest::JobPtr> jobs;
    for (int i = 0; i < count; ++i) {
        ids.append(fixture.ingest.createJob(1, 1, 1, clipName));
        jobs.append(fixture.ingest.syncedJob(ids.last()));
    }
    return jobs;
}

// The text is set as the token's value as well, so the token stands for exactly this text in a
// clip name.
StringToken freeTextToken(const QString& text)
{
    StringToken token = StringToken::freeText(text);
    token.setValue(text);
    return token;
}

} // namespace IngestConfigurationTesting

using namespace IngestConfigurationTesting;

// The ingest configuration's outputs, settings, claims, binding and linked-job pushes against the
// stand-in admin and ingest servers.
class IngestConfigurationTest : public QObject
{
    Q_OBJECT

    std::function<void(int)> m_sleep;
    // No custom-metadata template: the channels read it from a registry of the test's own.
    std::unique_ptr<IngestTesting::TemplateFixture> m_templates;

private slots:
    void initTestCase()
    {
        // Waits made through this function now return at once. The previous function is kept
        // because it is process-wide and other tests in the same program need it back.
        m_sleep = Core::setSleepFunction([](int) {});
        m_templates = std::make_unique<IngestTesting::TemplateFixture>();
    }
    void cleanupTestCase()
    {
        m_templates.reset();
        Core::setSleepFunction(m_sleep);
    }

    // Claims and releases reach the admin server; a channel it refuses stays inactive.
    void claims()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        TestConfiguration first(1, testFormats());
        QCOMPARE(first.serverName(), StandInAdminServer::demoIngestServerName());
        QSignalSpy fields(&first, &Channel::Configuration::configurationChanged);
        // Activating twice must claim once: the spy sees a single ACTIVE, and the log compared at
        // the end holds a single acquire for channel 1.
        first.setActive(true);
        first.setActive(true);
        QVERIFY(first.isActive());
        QCOMPARE(fieldsOf(fields), QList<int>{Channel::Configuration::ACTIVE});
        // The admin server answers false for channel 7, so the channel stays inactive, and having
        // claimed nothing it adds no release to the log.
        TestConfiguration unknown(7, testFormats());
        unknown.setActive(true);
        QVERIFY(!unknown.isActive());
        first.setActive(false);
        first.shutdown();
        // After shutdown nothing more is announced.
        fields.clear();
        // Calls the slot by name on the configuration's inner part, as a notice of new media
        // spaces arriving late would. The call is direct, so an announcement would already be in
        // the spy on the next line.
        QMetaObject::invokeMethod(first.part(), "onMediaSpacesChanged");
        QCOMPARE(fields.count(), 0);
        // Channel 1 is released twice, once by setActive(false) and once by shutdown, which
        // releases whether or not the channel is still active.
        QCOMPARE(fixture.admin.channelLog(),
                 (QStringList{QStringLiteral("acquire 1 demo: true"), QStringLiteral("acquire 7 demo: false"),
                              QStringLiteral("release 1 demo"), QStringLiteral("release 1 demo")}));
    }

    // Every key written through the configuration, then read back from the file alone by a fresh
    // process of this program (settingsReadBack), with wrong-typed values beside them.
    void settingsRoundTrip()
    {
        // Redirects the process-wide settings to a temporary file, and must outlive the child
        // process below that reads this file.
        Testing::TemporarySettings settings;
        const QString file = settings.filePath();
        const Quarn::MediaSpaceData space = smbSpace(QStringLiteral("News"));
        {
            Settings::instance()->setValue(maxOutputsKey, 3);
            Settings::instance()->setValue(registerSettingsKey("allow-dual-hd"), false);
            TestConfiguration written(3, testFormats());
            written.setSetting(registerSettingsKey("tape-prefix"), QStringLiteral("T1"));
            // The outputs are filled unevenly on purpose: output 1 gets every setting, output 0
            // just a mount point and output 2 just a format. The reading half can then tell stored
            // values from defaults.
            written.setOutputFormat(testFormats().at(1), 1);
            written.setChunkLength(120, 1);
            written.setChunkingEnabled(true, 1);
            written.setCropCoordinates(QRect(1, 2, 300, 400), 1);
            written.setOutputAudioChannels(QBitArray(4, true), 1);
            written.setOutputDataChannels(true, 1);
            // The directory is stored per media space, which is why its key carries the space's
            // name: ingest/3/output1/News/output-dir.
            written.setOutputDirectory(space, QStringLiteral("daily/"), 1);
            written.setMediaSpace(space, 0);
            written.setOutputFormat(testFormats().at(0), 2);
            // The child process sees nothing but the file, so values still held in memory have to
            // be written out first.
            Settings::instance()->sync();
        }
        {
            // Opens the file directly, past Settings, to pin down key names and text forms that
            // existing files depend on. The scope matters too: closing it writes the wrong-typed
            // values before the child starts.
            QSettings raw(file, QSettings::IniFormat);
            for (const char* key :
                 {"ingest/3/output1/output-codec", "ingest/3/output1/chunk-length-seconds",
                  "ingest/3/output1/is-chunking", "ingest/3/output1/cropping-rect", "ingest/3/output1/audio-channels",
                  "ingest/3/output1/data-channels", "ingest/3/output1/News/output-dir", "ingest/3/output0/mountpoint",
                  "ingest/3/tape-prefix", "ingest/3/output2/output-codec"})
                QVERIFY2(raw.contains(QLatin1String(key)), key);
            QCOMPARE(raw.value(QStringLiteral("ingest/3/output1/cropping-rect")).toString(),
                     QStringLiteral("1, 2, 300, 400"));
            QCOMPARE(raw.value(QStringLiteral("ingest/3/output0/mountpoint")).toString(), QStringLiteral("News"));
            // Values of the wrong type, as another program or a hand edit may leave them.
            raw.setValue(QStringLiteral("ingest/3/output2/audio-channels"), QStringLiteral("1 2 3"));
            // A number where a flag is expected: 7 must not be taken as true.
            raw.setValue(QStringLiteral("ingest/3/output2/data-channels"), 7);
            // Three numbers where a rectangle needs four, x, y, width and height; the reading half
            // expects an empty rectangle, not a partly filled one.
            raw.setValue(QStringLiteral("ingest/3/output2/cropping-rect"), QStringLiteral("1, 2, 3"));
        }

        QProcess reader;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable does two jobs: it names the file for the child, and its presence lets
        // settingsReadBack run instead of skipping itself.
        environment.insert(QStringLiteral("RIZIVE_INGEST_SETTINGS"), file);
        reader.setProcessEnvironment(environment);
        reader.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same executable with the class and the test function as arguments, so the
        // child carries out the reading half alone.
        reader.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("IngestConfigurationTest"), QStringLiteral("settingsReadBack")});
        QVERIFY(reader.waitForFinished(60000));
        const QByteArray output = reader.readAll();
        // A zero exit code is not enough, because a skipped test also exits with 0. The PASS line
        // proves that the reading half really ran, for instance that the variable reached it.
        const bool passed = reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0
            && output.contains("PASS   : IngestConfigurationTest::settingsReadBack()");
        // A failure message is cut short: the reading half's whole output goes to the log.
        if (!passed)
            qInfo().noquote() << "the reading half, exit status" << reader.exitStatus() << "code" << reader.exitCode()
                              << "said:\n"
                              << output;
        QVERIFY(passed);
    }

    // The reading half of settingsRoundTrip, in a process of its own: nothing but the file is shared.
    void settingsReadBack()
    {
        const QString file = qEnvironmentVariable("RIZIVE_INGEST_SETTINGS");
        if (file.isEmpty())
            QSKIP("run by settingsRoundTrip in a process of its own");
        // The parent's file, in the parent's folder: this process's store may write it out at exit, while
        // the parent still waits.
        Settings::instance()->installStore(Settings::Level::Local, std::make_unique<Core::IniSettingsStore>(file));
        Settings::instance()->setCurrentLevel(Settings::Level::Local);
        const Quarn::MediaSpaceData space = smbSpace(QStringLiteral("News"));
        // Expected warnings have to be registered before the configuration reads the settings.
        // QTest fails the test if a registered message never comes, so this also checks that each
        // warning names its key.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("not a set of audio channels.*ingest/3/output2/audio-channels")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("not a flag.*ingest/3/output2/data-channels")));
        TestConfiguration read(3, testFormats());
        // Three comes from max-outputs in the file; without it the count would be 2, as the
        // "missing" row of outputCount shows.
        QCOMPARE(read.outputCount(), 3);
        QVERIFY(!read.allowDualHD());
        QCOMPARE(read.outputFormat(1).name(), QStringLiteral("ProRes 422"));
        // No format was written for output 0, so an invalid one is reported rather than the first
        // of the available formats.
        QVERIFY(!read.outputFormat(0).isValid());
        QCOMPARE(read.chunkLength(1), 120);
        QVERIFY(read.isChunkingEnabled(1));
        QCOMPARE(read.cropCoordinates(1), QRect(1, 2, 300, 400));
        QCOMPARE(read.outputAudioChannels(1), QBitArray(4, true));
        QVERIFY(read.outputDataChannels(1));
        QVERIFY(!read.outputDataChannels(0));
        // Two channels switched on is the default for an output without a stored set; output 1
        // above has four because it was written so.
        QCOMPARE(read.outputAudioChannels(0), QBitArray(2, true));
        QCOMPARE(read.outputDirectory(space, 1), QStringLiteral("daily/"));
        // The tape name in the common output data comes from the channel's tape-prefix setting.
        QCOMPARE(read.commonOutputData(0).tape, QStringLiteral("T1"));
        // The wrong-typed output keeps its format and falls back for the rest.
        QCOMPARE(read.outputFormat(2).name(), QStringLiteral("XDCAM HD 50"));
        QCOMPARE(read.outputAudioChannels(2), QBitArray(2, true));
        QVERIFY(!read.outputDataChannels(2));
        QCOMPARE(read.cropCoordinates(2), QRect());
        // A chunk length of 0 switches chunking off.
        read.setChunkLength(0, 1);
        QVERIFY(!read.isChunkingEnabled(1));
        // The earlier 120 is gone once 0 was set, so switching chunking on again has to supply a
        // length of its own, 300 seconds.
        read.setChunkingEnabled(true, 1);
        QCOMPARE(read.chunkLength(1), 300);
        // The media-space fetch the configuration started must not log into the test's own shutdown.
        Storage::Server::instance().stop();
    }

    // Stored values of the wrong type or corrupt: the documented fallbacks, with a warning naming the key.
    void wrongTypedSettings_data()
    {
        // An empty warning means that none is expected. The last three columns are what the
        // configuration must report for output 0 after reading the one stored value; settings a
        // row does not touch show their defaults.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("formatValid");
        QTest::addColumn<QBitArray>("audio");
        QTest::addColumn<bool>("capture");

        // A correctly serialised format, the base from which the truncated and the overlong rows
        // are made.
        QByteArray valid;
        {
            QDataStream out(&valid, QIODevice::WriteOnly);
            out << testFormats().at(0);
        }
        // Four bytes which the stream reads as a text length, with no text after them. Reading
        // must end at the missing data instead of relying on the stated length.
        QByteArray hugeLength("\x7f\xff\xff\xfe", 4);
        const QBitArray two(2, true);
        QTest::newRow("format as text") << "output-codec" << QVariant(QStringLiteral("XDCAM")) << "not an output format"
                                        << false << two << false;
        QTest::newRow("format truncated") << "output-codec" << QVariant(valid.left(valid.size() / 2))
                                          << "corrupt output format" << false << two << false;
        QTest::newRow("format with a text length beyond the bytes")
            << "output-codec" << QVariant(hugeLength) << "corrupt output format" << false << two << false;
        // The format itself can be read in full here; it is the two leftover bytes that make the
        // value corrupt, so the reader has to check that it reached the end.
        QTest::newRow("format with trailing bytes")
            << "output-codec" << QVariant(valid + "xx") << "corrupt output format" << false << two << false;
        QTest::newRow("format intact") << "output-codec" << QVariant(valid) << "" << true << two << false;
        QTest::newRow("audio channels as text") << "audio-channels" << QVariant(QStringLiteral("1 2 3"))
                                                << "not a set of audio channels" << false << two << false;
        QTest::newRow("data channels as a number")
            << "data-channels" << QVariant(7) << "not a flag" << false << two << false;
        QTest::newRow("data channels on") << "data-channels" << QVariant(true) << "" << false << two << true;
    }
    void wrongTypedSettings()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, warning);
        QFETCH(bool, formatValid);
        QFETCH(QBitArray, audio);
        QFETCH(bool, capture);

        Testing::TemporarySettings settings;
        {
            // Written past Settings, which might not accept or keep such a value in this form. The
            // inner scope closes the file before it is read again.
            QSettings raw(settings.filePath(), QSettings::IniFormat);
            raw.setValue(QStringLiteral("ingest/5/output0/") + key, value);
        }
        // The file was changed behind the store's back, so the store has to load it anew.
        settings.reopen();
        // The pattern asks for the reason first and the full key after it, for example "not a
        // flag", then anything, then ingest/5/output0/data-channels.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(warning + QStringLiteral(".*ingest/5/output0/") + key));
        TestConfiguration read(5, testFormats());
        QCOMPARE(read.outputFormat(0).isValid(), formatValid);
        QCOMPARE(read.outputAudioChannels(0), audio);
        QCOMPARE(read.outputDataChannels(0), capture);
    }

    // The count is held between 2 and 4: 0 and 1 are raised to 2, 5 and 100 lowered to 4, and a
    // missing or non-numeric value gives 2.
    void outputCount_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("count");
        QTest::newRow("missing") << QVariant() << 2;
        QTest::newRow("0") << QVariant(0) << 2;
        QTest::newRow("1") << QVariant(1) << 2;
        QTest::newRow("3") << QVariant(3) << 3;
        QTest::newRow("4") << QVariant(4) << 4;
        QTest::newRow("5") << QVariant(5) << 4;
        QTest::newRow("100") << QVariant(100) << 4;
        QTest::newRow("text") << QVariant(QStringLiteral("many")) << 2;
    }
    void outputCount()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, count);
        Settings::instance()->setValue(maxOutputsKey, stored, Settings::Level::Override);
        TestConfiguration configuration(9, testFormats());
        // The override is removed before the first check, since a failing QCOMPARE returns at once
        // and would leave it to later tests. That the count still holds afterwards shows it was
        // taken when the configuration was constructed.
        Settings::instance()->setValue(maxOutputsKey, QVariant(), Settings::Level::Override);
        QCOMPARE(configuration.outputCount(), count);
        // One past the last output is refused with the count.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("there are only %1 available").arg(count)));
        QSignalSpy fields(&configuration, &Channel::Configuration::configurationChanged);
        // Outputs are numbered from 0, so with a count of 2 the valid indexes are 0 and 1, and
        // index 2 must change nothing and announce nothing.
        configuration.setOutputFormat(testFormats().at(0), count);
        QCOMPARE(fields.count(), 0);
    }

    // One change pushed to five linked jobs of which one no longer configures (the service's 409): the
    // other four hold it in the service's store, with the progress of each job.
    void pushToLinkedJobs()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        TestConfiguration configuration(1, testFormats());
        QList<Ingest::JobPtr> jobs;
        QList<QUuid> ids;
        for (int i = 0; i < 5; ++i) {
            // Two sources with two outputs each, so the checks below can show that a change to
            // output 1 reaches that output of both sources.
            ids.append(fixture.ingest.createJob(1, 2, 2, QStringLiteral("Clip")));
            jobs.append(fixture.ingest.syncedJob(ids.last()));
        }
        // Started behind the client's back: its copy still says configuring.
        QVERIFY(fixture.ingest.syncedJob(ids.at(2))->start());
        QSignalSpy fields(&configuration, &Channel::Configuration::configurationChanged);
        configuration.setConfigurationJobs(jobs);
        // Linking jobs announces each field whose value may now come from the jobs, once and in
        // this order, with JOBS last.
        QCOMPARE(fieldsOf(fields),
                 (QList<int>{Channel::Configuration::INGEST_SOURCE, Channel::Configuration::CROP,
                             Channel::Configuration::OUTPUT_FORMAT, Channel::Configuration::MOUNT_POINT,
                             Channel::Configuration::JOBS}));
        QSignalSpy progress(&configuration, &Channel::Configuration::updatingConfiguration);
        configuration.setChunkLength(45, 1);
        // One (0, 5) opens the walk, then each job is announced before it is sent and again when
        // it is done: 1 + 2 * 5 = 11 pairs. The refused third job is counted like the others and
        // does not end the walk.
        QCOMPARE(progressOf(progress),
                 (QList<QPair<int, int>>{
                     {0, 5}, {1, 5}, {1, 5}, {2, 5}, {2, 5}, {3, 5}, {3, 5}, {4, 5}, {4, 5}, {5, 5}, {5, 5}}));
        for (int i = 0; i < 5; ++i) {
            // The third job was already started, so the service refused its change and both the
            // store and the mirrored copy stay at 0.
            const int expected = i == 2 ? 0 : 45;
            QCOMPARE(fixture.ingest.storedOutput(ids.at(i), 0, 1).value(QStringLiteral("chunk_length_seconds")).toInt(),
                     expected);
            QCOMPARE(fixture.ingest.storedOutput(ids.at(i), 1, 1).value(QStringLiteral("chunk_length_seconds")).toInt(),
                     expected);
            // Nothing is shown stored that the store lacks.
            QCOMPARE(jobs.at(i)->outputData(1).chunkLengthSeconds, expected);
        }
        // The configuration reports the new value although one of the jobs refused it.
        QCOMPARE(configuration.chunkLength(1), 45);

        // Number tokens give each job its number; a value without them, or not a text, is the same for all.
        QVERIFY(configuration.setOutputMetaData(QVariantMap{{QStringLiteral("clipname"), QStringLiteral("A%n(3)")},
                                                            {QStringLiteral("project"), QStringLiteral("P")},
                                                            {QStringLiteral("field_7"), 5}}));
        // The number follows the job's place in the list, counted from 1 and padded to three
        // digits. The third job refuses and keeps "Clip", and its number is not handed on: the
        // fourth job gets A004, not A003.
        const QStringList names{QStringLiteral("A001"), QStringLiteral("A002"), QStringLiteral("Clip"),
                                QStringLiteral("A004"), QStringLiteral("A005")};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(fixture.ingest.storedOutput(ids.at(i), 1, 0).value(QStringLiteral("clipname")).toString(),
                     names.at(i));
        }
        // A key that is not one of the built-in output fields, here field_7, is stored in the
        // nested custom map and keeps its number type.
        const QVariantMap custom = fixture.ingest.storedOutput(ids.at(0), 0, 0).value(QStringLiteral("custom")).toMap();
        QCOMPARE(custom.value(QStringLiteral("field_7")).toInt(), 5);
        // Without the stuck job, the same map again stores nothing and announces only the end.
        jobs.removeAt(2);
        configuration.setConfigurationJobs(jobs);
        // The baseline for the check that unchanged metadata costs no request: the values are
        // compared on the client, before anything is sent.
        const int requests = fixture.ingest.service().requestCount();
        progress.clear();
        QVERIFY(!configuration.setOutputMetaData(QVariantMap{{QStringLiteral("project"), QStringLiteral("P")}}));
        QCOMPARE(fixture.ingest.service().requestCount(), requests);
        // With nothing to send, the walk reports just its end, so a progress display still gets
        // closed.
        QCOMPARE(progressOf(progress), (QList<QPair<int, int>>{{4, 4}}));
        // The common view: the project is shared, the clip names are not.
        const Ingest::JobOutputData common = configuration.commonOutputData(0);
        // A field is filled in the common view when the jobs agree on it. The clip names A001,
        // A002, A004 and A005 differ, so that field comes back empty.
        QCOMPARE(common.project, QStringLiteral("P"));
        QVERIFY(common.clipName.isEmpty());
        configuration.setConfigurationJobs({});
        configuration.shutdown();
    }

    // The walk holds a copy: a list replaced or a configuration deleted while events run stops it.
    void pushGuards_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<int>("stored");
        QTest::newRow("jobs replaced") << "replace" << 2;
        QTest::newRow("configuration deleted") << "delete" << 2;
    }
    void pushGuards()
    {
        QFETCH(QString, during);
        QFETCH(int, stored);
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        // On the heap because one row deletes it in the middle of its own call; the QPointer turns
        // null at that moment and tells the end of the test whether anything is left to delete.
        auto* configuration = new TestConfiguration(1, testFormats());
        QPointer<TestConfiguration> alive(configuration);
        QList<QUuid> ids;
        const QList<Ingest::JobPtr> jobs = makeMirroredJobs(fixture, 5, ids);
        configuration->setConfigurationJobs(jobs);
        QObject::connect(
            configuration, &Channel::Configuration::updatingConfiguration, configuration, [&](int index, int) {
                if (index != 2)
                    return;
                if (during == QLatin1String("replace")) {
                    // A zero timer, not a direct call: the change has to come from the event loop
                    // the walk runs between jobs, not from inside the emission of the signal.
                    QTimer::singleShot(0, configuration, [configuration] { configuration->setConfigurationJobs({}); });
                } else {
                    // The configuration is the timer's context, so deleting it also drops any
                    // timer of this kind still pending, and none can run on a deleted object.
                    QTimer::singleShot(0, configuration, [configuration] {
                        configuration->shutdown();
                        delete configuration;
                    });
                }
            });
        // In the "delete" row the object no longer exists when this call returns, so the call
        // itself must not touch any member after its events have run.
        configuration->setChunkLength(30, 0);
        int holding = 0;
        for (const QUuid& id : ids)
            holding
                += fixture.ingest.storedOutput(id, 0, 0).value(QStringLiteral("chunk_length_seconds")).toInt() == 30;
        // Counted in the service's store, which needs no living configuration. The first two jobs
        // were sent before the timer ran; the other three must have been left alone.
        QCOMPARE(holding, stored);
        QCOMPARE(bool(alive), during != QLatin1String("delete"));
        if (alive) {
            configuration->shutdown();
            delete configuration;
        }
    }

    // A change that comes from the events a walk lets run (a field left while the selection's space is
    // pushed, a second value typed over the first) waits for the walk and is made after it, on the jobs
    // it was made for, without a warning: every job ends with the later value.
    void changesDuringPush_data()
    {
        // The second column picks the edit made during the walk, the third whether another job is
        // selected straight after that edit.
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("reselect");
        QTest::newRow("metadata during a chunk push") << "project" << false;
        QTest::newRow("same setting typed again") << "chunk" << false;
        QTest::newRow("metadata, then another selection") << "project" << true;
        QTest::newRow("token bump during a chunk push") << "bump" << false;
    }
    void changesDuringPush()
    {
        QFETCH(QString, second);
        QFETCH(bool, reselect);
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        TestConfiguration configuration(1, testFormats());
        QList<QUuid> ids;
        const QList<Ingest::JobPtr> jobs = makeMirroredJobs(fixture, 4, ids, QStringLiteral("Clip"));
        configuration.setConfigurationJobs(jobs);
        // The bump replaces the token at index 0, so a clip name made of one token has to be set
        // before the walk starts.
        if (second == QLatin1String("bump"))
            configuration.setClipName(QStringLiteral("Reel"), {freeTextToken(QStringLiteral("Reel"))});
        // Created for each row but linked only when reselecting. It is not in ids, so its store
        // can be checked separately for an edit that went astray.
        const Ingest::JobPtr other = fixture.ingest.syncedJob(fixture.ingest.createJob(1, 1, 1));
        bool made = false;
        // Between the second and third job, as a user's edit or a refresh timer comes.
        QObject::connect(
            &configuration, &Channel::Configuration::updatingConfiguration, &configuration, [&](int index, int size) {
                // The pair (2, 4) is announced twice in one walk and again in the walk of the
                // deferred edit; the flag makes sure the edit is made once.
                if (index != 2 || size != 4 || made)
                    return;
                made = true;
                QTimer::singleShot(0, &configuration, [&] {
                    if (second == QLatin1String("project"))
                        configuration.setOutputMetaData(QStringLiteral("project"), QStringLiteral("Harbour"), false);
                    else if (second == QLatin1String("chunk"))
                        configuration.setChunkLength(99, 0);
                    else
                        configuration.bumpClipNameToken(0, freeTextToken(QStringLiteral("Quay")));
                    // Selected in the same event as the edit, so the edit is still waiting when
                    // the selection changes. It must nevertheless go to the four jobs it was made
                    // for.
                    if (reselect)
                        configuration.setConfigurationJobs({other});
                });
            });
        // Asks the service's store, not the configuration, which may already show a value that has
        // not been sent.
        const auto secondHolds = [&](const QUuid& id) {
            const QVariantMap output = fixture.ingest.storedOutput(id, 0, 0);
            if (second == QLatin1String("project"))
                return output.value(QStringLiteral("project")).toString() == QLatin1String("Harbour");
            if (second == QLatin1String("chunk"))
                return output.value(QStringLiteral("chunk_length_seconds")).toInt() == 99;
            return output.value(QStringLiteral("clipname")).toString() == QLatin1String("Quay");
        };
        const auto allHoldSecond = [&] { return std::all_of(ids.cbegin(), ids.cend(), secondHolds); };
        // Installed after the setup so that just the warnings of the two pushes are counted.
        ConfigWarnings warnings;
        configuration.setChunkLength(30, 0);
        QVERIFY(made);
        // The deferred edit may be carried out after setChunkLength has returned, so the check has
        // to let events run and try again.
        QTRY_VERIFY(allHoldSecond());
        // The first change still reached the jobs the selection changed away from.
        if (second != QLatin1String("chunk")) {
            // Left out for the "chunk" row, where the later 99 has replaced the 30 in every job.
            // With a reselection the first walk stopped after two jobs, otherwise it reached all
            // four.
            const int firstReached = int(std::count_if(ids.cbegin(), ids.cend(), [&](const QUuid& id) {
                return fixture.ingest.storedOutput(id, 0, 0).value(QStringLiteral("chunk_length_seconds")).toInt()
                    == 30;
            }));
            QCOMPARE(firstReached, reselect ? 2 : 4);
        }
        // The later selection is linked still, and the edit made for the earlier one did not reach it.
        QCOMPARE(configuration.configurationJobs(), reselect ? QList<Ingest::JobPtr>{other} : jobs);
        QVERIFY(fixture.ingest.storedOutput(other->id(), 0, 0).value(QStringLiteral("project")).toString().isEmpty());
        // Only the walk the new selection stopped says so.
        const QStringList said = ConfigWarnings::lines();
        // A deferred edit is normal and must stay silent. The single warning allowed is that of
        // the chunk walk cut short by the new selection.
        QCOMPARE(said.size(), reselect ? 1 : 0);
        if (reselect)
            QVERIFY2(said.first().contains(QLatin1String("the linked jobs changed")), qPrintable(said.first()));
        configuration.setConfigurationJobs({});
        configuration.shutdown();
    }

    // Unlinked during a walk, the channel's own outputs take a change at once: it walks nothing, so it
    // waits for nothing (a dropped file's metadata is read from them as soon as it is set).
    void outputChangeDuringPush()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        TestConfiguration configuration(1, testFormats());
        QList<QUuid> ids;
        const QList<Ingest::JobPtr> jobs = makeMirroredJobs(fixture, 3, ids);
        configuration.setConfigurationJobs(jobs);
        QString seenAtOnce;
        QObject::connect(&configuration, &Channel::Configuration::updatingConfiguration, &configuration,
                         [&](int index, int size) {
                             // The same pair can be announced again after the jobs were unlinked;
                             // the check for linked jobs keeps the edit from being scheduled then.
                             if (index != 1 || size != 3 || !configuration.configurationJobs().size())
                                 return;
                             QTimer::singleShot(0, &configuration, [&] {
                                 // Unlinking comes first: with no jobs linked, the metadata goes
                                 // to the channel's own outputs and does not queue behind the walk
                                 // that is still on the stack.
                                 configuration.setConfigurationJobs({});
                                 QVERIFY(configuration.setOutputMetaData(QStringLiteral("project"),
                                                                         QStringLiteral("Harbour"), false));
                                 // Read in the same event, with no event loop in between, so a
                                 // deferred change would show up here as an empty text.
                                 seenAtOnce = configuration.commonOutputData(0).project;
                             });
                         });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the linked jobs changed"));
        configuration.setChunkLength(30, 0);
        QCOMPARE(seenAtOnce, QStringLiteral("Harbour"));
        // Gives a push wrongly queued for the former jobs time to arrive before their stores are
        // checked.
        QTest::qWait(50);
        for (const QUuid& id : ids)
            QVERIFY(fixture.ingest.storedOutput(id, 0, 0).value(QStringLiteral("project")).toString().isEmpty());
        configuration.shutdown();
    }

    // The service killed in the middle of a five-job push: what it stored keeps the change, the rest
    // report failure, and no job shows a change its store lacks.
    void serviceKilledDuringPush()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        TestConfiguration configuration(1, testFormats());
        QList<Ingest::JobPtr> jobs;
        QList<QUuid> ids;
        for (int i = 0; i < 5; ++i) {
            ids.append(fixture.ingest.createJob(1, 1, 2));
            jobs.append(fixture.ingest.syncedJob(ids.last()));
        }
        configuration.setConfigurationJobs(jobs);
        QObject::connect(&configuration, &Channel::Configuration::updatingConfiguration, &configuration,
                         [&](int index, int) {
                             // Stopping inside the signal handler, without a timer, takes the
                             // service away at a known point, between the announcement of the
                             // second job and its request.
                             if (index == 2)
                                 fixture.ingest.service().stop();
                         });
        configuration.setCropCoordinates(QRect(0, 0, 640, 360), 1);
        for (int i = 0; i < 5; ++i) {
            const QVariant stored = fixture.ingest.storedOutput(ids.at(i), 0, 1).value(QStringLiteral("cropping_rect"));
            const bool kept = stored.isValid() && !stored.isNull();
            // (2, 5) is announced before the second job is sent: only the first was stored.
            QCOMPARE(kept, i < 1);
            // The mirrored copy must agree with the store job by job: a crop is shown for the
            // first job and for none of those whose request failed.
            QCOMPARE(jobs.at(i)->outputData(1).croppingRect.has_value(), i < 1);
        }
        configuration.setConfigurationJobs({});
    }

    // The server bound through the admin server's assignment; its loss and return announced, its
    // caches emptied and the mounts asked again.
    void bindingLossAndReturn()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        Ingest::Server* server = fixture.boundServer();
        QVERIFY(server);
        TestConfiguration configuration(1, testFormats());
        const Quarn::MediaSpaceData news = smbSpace(QStringLiteral("News"));
        // The mount point has to be known to the admin server before the binding, because binding
        // makes the configuration request the mounts its outputs use.
        fixture.admin.setMountPoint(news.uuid().toString(QUuid::WithoutBraces), mountPointFor(news));
        // Gives output 0 a directory on the News space, which is what makes that space one to
        // mount.
        configuration.setOutputDirectory(news, QStringLiteral("x"), 0);
        QSignalSpy fields(&configuration, &Channel::Configuration::configurationChanged);
        // Emitted by hand to start the binding; the configuration looks for its assigned server
        // when the set of servers changes.
        emit fixture.servers->serversChanged();
        QCOMPARE(configuration.server(), server);
        QCOMPARE(fields.first().first().toInt(), int(Channel::Configuration::SERVER));
        QCOMPARE(fixture.ingest.ingest.mountRequests(), QStringList{QStringLiteral("News")});
        // Bound: a further change of the set does nothing.
        fields.clear();
        emit fixture.servers->serversChanged();
        QCOMPARE(fields.count(), 0);

        const quint16 port = fixture.ingest.ingest.port();
        const int formatCalls = fixture.ingest.ingest.callCount(StandInIngestServer::MethodOutputFormats);
        fixture.ingest.ingest.stop();
        QTRY_VERIFY_WITH_TIMEOUT(fieldsOf(fields).contains(Channel::Configuration::SERVER_CONNECTION), 15000);
        QVERIFY(!configuration.canRecordToOutput(0));
        fields.clear();
        QVERIFY(fixture.ingest.ingest.start(port));
        QTRY_VERIFY_WITH_TIMEOUT(fieldsOf(fields).contains(Channel::Configuration::SERVER_CONNECTION), 30000);
        QVERIFY(server->isConnected());
        // The second request for News shows that mounts are asked for again after a reconnect and
        // not assumed to have survived it.
        QTRY_COMPARE(fixture.ingest.ingest.mountRequests(),
                     (QStringList{QStringLiteral("News"), QStringLiteral("News")}));
        // Compared with "greater than" because the test requires that the formats were fetched
        // again, not how many times.
        QVERIFY(fixture.ingest.ingest.callCount(StandInIngestServer::MethodOutputFormats) > formatCalls);
        configuration.shutdown();
    }

    // The capture job's recording events reach the configuration's signals with the user texts.
    void recordingNotices()
    {
        ChannelFixture fixture;
        QVERIFY(fixture.start());
        Ingest::Server* server = fixture.boundServer();
        QVERIFY(server);
        TestConfiguration configuration(2, testFormats());
        emit fixture.servers->serversChanged();
        QCOMPARE(configuration.server(), server);
        const QUuid id = fixture.ingest.createJob(2, 1, 1);
        // The job that follows the channel's recording belongs to the inner part. It is synced and
        // linked before the start, so that the service's events for the recording reach it.
        Ingest::Job& job = *configuration.part()->recordingJob;
        QVERIFY(job.sync(id));
        QVERIFY(job.link());
        // The spies are set up after linking, so the CONTROL_STATE expected below is the one
        // announced by the start and nothing earlier is mixed in.
        QSignalSpy fields(&configuration, &Channel::Configuration::configurationChanged);
        QSignalSpy failed(&configuration, &Ingest::Configuration::recordingFailed);
        QSignalSpy filling(&configuration, &Ingest::Configuration::diskFillingUp);
        QSignalSpy filled(&configuration, &Ingest::Configuration::diskFilledUp);
        QVERIFY(job.start());
        QTRY_VERIFY(configuration.isRecording());
        QTRY_COMPARE(fieldsOf(fields), QList<int>{Channel::Configuration::CONTROL_STATE});

        auto send = [&](qint32 signal, const QByteArray& arguments) {
            QCOMPARE(fixture.ingest.ingest.sendCaptureSignal(id, signal, arguments), 1);
        };
        QByteArray bytes;
        // Serialises the arguments one after another in the order given. The types set the layout
        // of the bytes, hence the explicit qint32 at the callers. The buffer is shared between
        // calls, so it is emptied first and a copy is returned.
        auto args = [&bytes](auto... values) {
            bytes.clear();
            QDataStream out(&bytes, QIODevice::WriteOnly);
            (out << ... << values);
            return bytes;
        };
        send(StandInIngestServer::CaptureRecordingFailed, args(QStringLiteral("P.mxf"), QStringLiteral("M")));
        // With an empty first text the notice drops the separator as well: "Server error: no
        // disk", against "Server error: P.mxf - M" for the call before.
        send(StandInIngestServer::CaptureRecordingFailed, args(QString(), QStringLiteral("no disk")));
        send(StandInIngestServer::CaptureDiskFillingUp, args(QStringLiteral("News"), qint32(75)));
        send(StandInIngestServer::CaptureDiskFillingUp, args(QStringLiteral("News"), qint32(25)));
        send(StandInIngestServer::CaptureDiskFilledUp,
             args(QStringLiteral("News"), Media::Timecode(1, 0, 0, 0, Media::FrameRate(Media::FrameRate::Fps25))));
        // The disk-full notice was sent last, so once it has arrived the earlier ones are in too
        // and can be checked without waiting.
        QTRY_COMPARE(filled.count(), 1);
        QCOMPARE(failed.count(), 2);
        QCOMPARE(failed.at(0).first().toString(), QStringLiteral("Server error: P.mxf - M"));
        QCOMPARE(failed.at(1).first().toString(), QStringLiteral("Server error: no disk"));
        QCOMPARE(filling.count(), 2);
        QCOMPARE(filling.at(1).at(1).toInt(), 25);
        // The event also carries a timecode, but the signal passes on just the name of the space.
        QCOMPARE(filled.first(), QList<QVariant>{QStringLiteral("News")});
        QCOMPARE(fieldsOf(fields).count(int(Channel::Configuration::MOUNT_POINT)), 2);

        // The end of the recording on a channel that is not active gives the channel back.
        fields.clear();
        send(StandInIngestServer::CaptureRecordingTerminated, args(qint32(101), QString()));
        QTRY_COMPARE(fieldsOf(fields),
                     (QList<int>{Channel::Configuration::CONTROL_STATE, Channel::Configuration::MOUNT_POINT}));
        QVERIFY(!configuration.part()->recordingJob->hasId());
        // The channel was never claimed in this test, so the log holds the release alone. It is
        // checked before shutdown, which would add a release of its own.
        QCOMPARE(fixture.admin.channelLog(), QStringList{QStringLiteral("release 2 demo")});
        configuration.shutdown();
    }
};

// Makes the class available to the test program under its name, the name settingsRoundTrip passes
// to its child process. The moc include after it is needed because a Q_OBJECT class is defined in
// a source file.
RIZIVE_TEST(IngestConfigurationTest)
#include "IngestConfigurationTest.moc"
