#include "RpcTestSupport.h"
#include "rpc/ingest/CaptureJob.h"
#include "rpc/ingest/IngestControl.h"
#include "rpc/ingest/IngestServer.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <functional>
#include <vector>

using RpcTest::streamed;
using Testing::StandInRpcAnswer;
using Testing::StandInRpcServer;

namespace {

// The two ids differ in every byte, so a stub that swaps two ids cannot match by accident.
const QUuid uuidA = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid uuidB = QUuid::fromString(QStringLiteral("{66666666-7777-8888-9999-aaaaaaaaaaaa}"));

QByteArray uuidBytes(const QUuid& id)
{
    // An id travels as 16 bytes in RFC 4122 order with no length in front, so a list of ids needs
    // only a count before it.
    return id.toRfc4122();
}

// A text as Qt streams it: its byte count, then UTF-16 big-endian.
QByteArray textBytes(const QString& text)
{
    // The count is in bytes, not characters: "ann" gives 00 00 00 06 and then 00 61 00 6e 00 6e,
    // 10 bytes in total. An empty text gives a count of 0, whereas Qt streams a null QString as
    // 0xFFFFFFFF.
    QByteArray bytes = streamed([&](QDataStream& out) { out << quint32(text.size() * 2); });
    for (const QChar c : text)
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return bytes;
}

QByteArray int32Bytes(qint32 value)
{
    // The parameter type fixes the width at four bytes whatever literal is passed, high byte
    // first: 25 becomes 00 00 00 19 and -1 becomes ff ff ff ff.
    return streamed([&](QDataStream& out) { out << value; });
}

// 25 frames per second, no drop frame: numerator, denominator, flag.
const Media::FrameRate pal(25, 1, false);

QByteArray timecodeBytes(qint32 h, qint32 m, qint32 s, qint32 f)
{
    // Hours, minutes, seconds and frames are followed by the rate as 25, 1 and a one-byte flag, 6
    // * 4 + 1 = 25 bytes. The rate must agree with pal, since the tests compare against timecodes
    // built with it.
    return int32Bytes(h) + int32Bytes(m) + int32Bytes(s) + int32Bytes(f) + int32Bytes(25) + int32Bytes(1)
        + QByteArray(1, '\0');
}

QByteArray jobDescriptionBytes()
{
    // One job in wire order: job id, source count and source ids, channel, user, type, state,
    // number. That is 16 + 4 + 32 + 4 + 10 + 4 + 4 + 4 = 78 bytes. It has no list count in front;
    // callers put int32Bytes(1) before it. The getCaptureJobs reply and signal 8 of IngestServer
    // both use this form.
    return uuidBytes(uuidA) + int32Bytes(2) + uuidBytes(uuidA) + uuidBytes(uuidB) + int32Bytes(4)
        + textBytes(QStringLiteral("ann")) + int32Bytes(1) + int32Bytes(8) + int32Bytes(-1);
}

using ServerCase = RpcTest::MethodCase<iingest::IngestServer>;
using ControlCase = RpcTest::MethodCase<iingest::IngestControl>;
using CaptureCase = RpcTest::MethodCase<iingest::CaptureJob>;

// A row holds a label, the method number, the argument bytes, the reply bytes and the call with
// its check. The number is written out and is not the row position: 7 is absent, so login sits at
// index 7 but has number 8.
const std::vector<ServerCase>& serverCases()
{
    // Built on the first call and kept, so the _data slot and the test slot see the same vector
    // and an index taken from one is valid in the other.
    static const std::vector<ServerCase> cases = {
        {"pingServer", 0, {}, {}, [](iingest::IngestServer& c) { c.pingServer(); }},
        {"version",
         1,
         {},
         int32Bytes(3) + int32Bytes(3) + int32Bytes(3) + int32Bytes(-1),
         [](iingest::IngestServer& c) { QCOMPARE(c.version(), Version(3, 3, 3)); }},
        {"build",
         2,
         {},
         textBytes(QStringLiteral("b")),
         [](iingest::IngestServer& c) { QCOMPARE(c.build(), QStringLiteral("b")); }},
        {"release",
         3,
         {},
         int32Bytes(2023) + int32Bytes(1) + int32Bytes(-1) + int32Bytes(-1),
         [](iingest::IngestServer& c) { QCOMPARE(c.release(), Version(2023, 1)); }},
        {"id", 4, {}, uuidBytes(uuidA), [](iingest::IngestServer& c) { QCOMPARE(c.id(), uuidA); }},
        {"routerID", 5, {}, uuidBytes(uuidB), [](iingest::IngestServer& c) { QCOMPARE(c.routerID(), uuidB); }},
        {"setRouterID", 6, uuidBytes(uuidA), {}, [](iingest::IngestServer& c) { c.setRouterID(uuidA); }},
        {"login",
         8,
         textBytes(QStringLiteral("ann")) + textBytes(QStringLiteral("pw")),
         {},
         [](iingest::IngestServer& c) { c.login(QStringLiteral("ann"), QStringLiteral("pw")); }},
        {"logout", 9, {}, {}, [](iingest::IngestServer& c) { c.logout(); }},
        {"getIngestSources",
         10,
         {},
         int32Bytes(1) + uuidBytes(uuidA) + textBytes(QStringLiteral("card")) + uuidBytes(uuidB)
             + textBytes(QStringLiteral("in 1")) + int32Bytes(1) + textBytes(QStringLiteral("SDI"))
             + streamed([](QDataStream& out) { out << Media::FrameFormat() << Media::AudioInfo(); }) + int32Bytes(2)
             + int32Bytes(4) + QByteArray::fromHex("0001") + int32Bytes(2) + int32Bytes(8) + QByteArray::fromHex("01")
             + int32Bytes(5),
         [](iingest::IngestServer& c) {
             // The frame format and audio info in the middle of the reply are not compared
             // themselves, but the fields after them come out right only if the reader takes
             // exactly their bytes. On the wire AudioAesEbu is 2 and TimecodeRs422 is 4.
             const QList<Ingest::Source> sources = c.getIngestSources();
             QCOMPARE(sources.size(), 1);
             const Ingest::Source& s = sources.at(0);
             QCOMPARE(s.serverId(), uuidA);
             QCOMPARE(s.deviceName(), QStringLiteral("card"));
             QCOMPARE(s.uuid(), uuidB);
             QCOMPARE(s.name(), QStringLiteral("in 1"));
             QCOMPARE(s.number(), 1);
             QCOMPARE(s.customName(), QStringLiteral("SDI"));
             QCOMPARE(s.audioSource(), Ingest::AudioAesEbu);
             QCOMPARE(s.timecodeSource(), Ingest::TimecodeRs422);
             // Hex 0001 is two one-byte flags, the first false and the second true, so swapping
             // them would fail. The next two integers, 2 and 8, are the frame sync mode and the
             // RS-422 port: port 4 travels as 8, not as 4.
             QVERIFY(!s.sourceFlag());
             QVERIFY(s.vtrControl());
             QCOMPARE(s.frameSyncMode(), Ingest::FrameSyncRepeat);
             QCOMPARE(s.rs422Port(), Ingest::Rs422Port4);
             QVERIFY(s.routerControl());
             QCOMPARE(s.routerOutput(), 5);
         }},
        {"getOutputFormats",
         11,
         {},
         int32Bytes(0),
         [](iingest::IngestServer& c) { QVERIFY(c.getOutputFormats().isEmpty()); }},
        {"getSuitableOutputFormats by source", 12, uuidBytes(uuidA) + textBytes(QStringLiteral("50i")), int32Bytes(0),
         [](iingest::IngestServer& c) { QVERIFY(c.getSuitableOutputFormats(uuidA, QStringLiteral("50i")).isEmpty()); }},
        {"getSuitableOutputFormats by frame format", 13,
         streamed([](QDataStream& out) { out << Media::FrameFormat(); }), int32Bytes(0),
         [](iingest::IngestServer& c) { QVERIFY(c.getSuitableOutputFormats(Media::FrameFormat()).isEmpty()); }},
        {"getIngestPlugins",
         14,
         {},
         int32Bytes(2) + textBytes(QStringLiteral("sdi")) + textBytes(QStringLiteral("ip")),
         [](iingest::IngestServer& c) {
             // The list must keep the order of the reply, "sdi" before "ip". The extra parentheses
             // stop the comma inside the braces from splitting the macro's arguments.
             QCOMPARE(c.getIngestPlugins(), (QStringList{QStringLiteral("sdi"), QStringLiteral("ip")}));
         }},
        {"getOutputPlugins",
         15,
         {},
         int32Bytes(0),
         [](iingest::IngestServer& c) { QVERIFY(c.getOutputPlugins().isEmpty()); }},
        {"createOutputModule", 16,
         textBytes(QStringLiteral("mxf")) + textBytes(QStringLiteral("auth"))
             + streamed([](QDataStream& out) { out << QVariant(7); }),
         uuidBytes(uuidB),
         [](iingest::IngestServer& c) {
             QCOMPARE(c.createOutputModule(QStringLiteral("mxf"), QStringLiteral("auth"), QVariant(7)), uuidB);
         }},
        {"destroyOutputModule",
         17,
         uuidBytes(uuidB),
         {},
         [](iingest::IngestServer& c) { c.destroyOutputModule(uuidB); }},
        {"connectInputToOutput",
         18,
         uuidBytes(uuidA) + uuidBytes(uuidB),
         {},
         [](iingest::IngestServer& c) { c.connectInputToOutput(uuidA, uuidB); }},
        {"disconnectOutput", 19, uuidBytes(uuidB), {}, [](iingest::IngestServer& c) { c.disconnectOutput(uuidB); }},
        {"getIngestModule", 20,
         textBytes(QStringLiteral("sdi")) + streamed([](QDataStream& out) { out << QVariant(QStringLiteral("x")); }),
         uuidBytes(uuidA),
         [](iingest::IngestServer& c) {
             QCOMPARE(c.getIngestModule(QStringLiteral("sdi"), QVariant(QStringLiteral("x"))), uuidA);
         }},
        {"getDirectoryListing", 21, textBytes(QStringLiteral("/a")) + textBytes(QStringLiteral("space")),
         int32Bytes(1) + textBytes(QStringLiteral("b")) + QByteArray::fromHex("0100"),
         [](iingest::IngestServer& c) {
             // The reply is a count of 1, the name and two one-byte flags. Hex 0100 sets the first
             // and clears the second, which tells the two apart.
             const QList<iingest::Directory> list
                 = c.getDirectoryListing(QStringLiteral("/a"), QStringLiteral("space"));
             QCOMPARE(list.size(), 1);
             QCOMPARE(list.at(0).name, QStringLiteral("b"));
             QVERIFY(list.at(0).hasSubdirectories);
             QVERIFY(!list.at(0).secondFlag);
         }},
        {"makeDirectory", 22, textBytes(QStringLiteral("/a/c")) + textBytes(QStringLiteral("space")),
         QByteArray::fromHex("01"),
         [](iingest::IngestServer& c) { QVERIFY(c.makeDirectory(QStringLiteral("/a/c"), QStringLiteral("space"))); }},
        {"mount",
         23,
         streamed([](QDataStream& out) {
             // The expected argument comes from MountPoint's own streaming operator, so it follows
             // any change there; what this row fixes is the method number and that the mount point
             // is the one argument. The call below builds an equal point itself, because the
             // lambdas capture nothing.
             Util::MountPoint point;
             point.setMediaSpaceName(QStringLiteral("news"));
             out << point;
         }),
         {},
         [](iingest::IngestServer& c) {
             Util::MountPoint point;
             point.setMediaSpaceName(QStringLiteral("news"));
             c.mount(point);
         }},
        {"unmount",
         24,
         textBytes(QStringLiteral("u@news")),
         {},
         [](iingest::IngestServer& c) { c.unmount(QStringLiteral("u@news")); }},
        {"isMounted", 25, textBytes(QStringLiteral("u@news")), QByteArray::fromHex("00"),
         [](iingest::IngestServer& c) { QVERIFY(!c.isMounted(QStringLiteral("u@news"))); }},
        {"mounted",
         26,
         {},
         int32Bytes(1) + textBytes(QStringLiteral("u@news")),
         [](iingest::IngestServer& c) { QCOMPARE(c.mounted(), QStringList{QStringLiteral("u@news")}); }},
        {"getMountDiskInfo", 27, textBytes(QStringLiteral("u@news")),
         streamed([](QDataStream& out) { out << qint64(1000) << qint64(250) << qint64(750) << qint32(25); }),
         [](iingest::IngestServer& c) {
             // The four values are distinct, so a getter that reads the wrong field fails. They
             // also agree with each other: 250 + 750 = 1000, and 250 of 1000 is 25 percent.
             const DiskInfo info = c.getMountDiskInfo(QStringLiteral("u@news"));
             QCOMPARE(info.totalBytes(), quint64(1000));
             QCOMPARE(info.usedBytes(), quint64(250));
             QCOMPARE(info.freeBytes(), quint64(750));
             QCOMPARE(info.percentUsed(), 25);
         }},
        {"acquireSource", 28, int32Bytes(4) + uuidBytes(uuidA) + int32Bytes(1), QByteArray::fromHex("01"),
         [](iingest::IngestServer& c) { QVERIFY(c.acquireSource(4, uuidA, Ingest::SourceUseClient)); }},
        {"releaseSource",
         29,
         int32Bytes(4) + uuidBytes(uuidA) + int32Bytes(3),
         {},
         [](iingest::IngestServer& c) { c.releaseSource(4, uuidA, 3); }},
        {"getSourceUse",
         30,
         {},
         int32Bytes(1) + textBytes(QStringLiteral("cam")) + int32Bytes(-1) + uuidBytes(uuidB) + int32Bytes(2),
         [](iingest::IngestServer& c) {
             const Ingest::AcquiredSourceList list = c.getSourceUse();
             QCOMPARE(list.size(), 1);
             QCOMPARE(list.at(0).name, QStringLiteral("cam"));
             QCOMPARE(list.at(0).channelID, -1);
             QCOMPARE(list.at(0).sourceID, uuidB);
             QCOMPARE(list.at(0).use, 2);
         }},
        {"getCaptureJobs", 31, textBytes(QStringLiteral("ann")) + int32Bytes(4) + int32Bytes(7) + int32Bytes(511),
         int32Bytes(1) + jobDescriptionBytes(),
         [](iingest::IngestServer& c) {
             // The two filters travel as integers after the user and the channel, 7 for JobTypeAny
             // and 511 for JobAnyState. The description that comes back holds type 1 and state 8,
             // which must map to JobTypeUser and JobInProgress.
             const Ingest::JobDescriptionList jobs
                 = c.getCaptureJobs(QStringLiteral("ann"), 4, Ingest::JobTypes(Ingest::JobTypeAny), JobAnyState);
             QCOMPARE(jobs.size(), 1);
             QCOMPARE(jobs.at(0).jobID, uuidA);
             QCOMPARE(jobs.at(0).sourceIDs, (QList<QUuid>{uuidA, uuidB}));
             QCOMPARE(jobs.at(0).channelID, 4);
             QCOMPARE(jobs.at(0).user, QStringLiteral("ann"));
             QCOMPARE(jobs.at(0).jobType, Ingest::JobTypeUser);
             QCOMPARE(jobs.at(0).jobState, JobInProgress);
             QCOMPARE(jobs.at(0).number, -1);
         }},
        {"checkIngestServerDetails",
         32,
         {},
         streamed([](QDataStream& out) { out << QVariant(QStringLiteral("ok")); }),
         [](iingest::IngestServer& c) { QCOMPARE(c.checkIngestServerDetails(), QVariant(QStringLiteral("ok"))); }},
        {"streamingPort",
         33,
         {},
         int32Bytes(12120),
         [](iingest::IngestServer& c) { QCOMPARE(c.streamingPort(), 12120); }},
    };
    return cases;
}

// Doubles appear as 8 bytes of IEEE 754, high byte first: c000000000000000 is -2.0 for shuttle and
// 3ff8000000000000 is 1.5 for speed. jog and step take signed integers, so step(-1) sends ff ff ff
// ff.
const std::vector<ControlCase>& controlCases()
{
    static const std::vector<ControlCase> cases = {
        {"pingServer", 0, {}, {}, [](iingest::IngestControl& c) { c.pingServer(); }},
        {"linkToModule", 1, uuidBytes(uuidA), {}, [](iingest::IngestControl& c) { c.linkToModule(uuidA); }},
        {"unlinkFromModule", 2, {}, {}, [](iingest::IngestControl& c) { c.unlinkFromModule(); }},
        {"hasDeviceControl", 3, int32Bytes(2), QByteArray::fromHex("01"),
         [](iingest::IngestControl& c) { QVERIFY(c.hasDeviceControl(Ingest::DeviceTypeDvs)); }},
        {"getSourceFormats",
         4,
         {},
         int32Bytes(1) + textBytes(QStringLiteral("1080i50")),
         [](iingest::IngestControl& c) { QCOMPARE(c.getSourceFormats(), QStringList{QStringLiteral("1080i50")}); }},
        {"getValue", 5, textBytes(QStringLiteral("gain")), streamed([](QDataStream& out) { out << QVariant(3.5); }),
         [](iingest::IngestControl& c) { QCOMPARE(c.getValue(QStringLiteral("gain")), QVariant(3.5)); }},
        {"setValue", 6, textBytes(QStringLiteral("gain")) + streamed([](QDataStream& out) { out << QVariant(1); }),
         QByteArray::fromHex("01"),
         [](iingest::IngestControl& c) { QVERIFY(c.setValue(QStringLiteral("gain"), QVariant(1))); }},
        {"getFrameFormat",
         7,
         {},
         streamed([](QDataStream& out) { out << Media::FrameFormat(); }),
         [](iingest::IngestControl& c) { QCOMPARE(c.getFrameFormat(), Media::FrameFormat()); }},
        {"getFrameTime",
         8,
         {},
         timecodeBytes(10, 0, 0, 12),
         [](iingest::IngestControl& c) { QCOMPARE(c.getFrameTime(), Media::Timecode(10, 0, 0, 12, pal)); }},
        {"play", 9, {}, {}, [](iingest::IngestControl& c) { c.play(); }},
        {"stop", 10, {}, {}, [](iingest::IngestControl& c) { c.stop(); }},
        {"pause", 11, {}, {}, [](iingest::IngestControl& c) { c.pause(); }},
        {"rew", 12, {}, {}, [](iingest::IngestControl& c) { c.rew(); }},
        {"ffwd", 13, {}, {}, [](iingest::IngestControl& c) { c.ffwd(); }},
        {"start", 14, {}, {}, [](iingest::IngestControl& c) { c.start(); }},
        {"end", 15, {}, {}, [](iingest::IngestControl& c) { c.end(); }},
        {"seek",
         16,
         timecodeBytes(1, 2, 3, 4),
         {},
         [](iingest::IngestControl& c) { c.seek(Media::Timecode(1, 2, 3, 4, pal)); }},
        {"shuttle",
         17,
         QByteArray::fromHex("c000000000000000"),
         {},
         [](iingest::IngestControl& c) { c.shuttle(-2.0); }},
        {"jog", 18, int32Bytes(25), {}, [](iingest::IngestControl& c) { c.jog(25); }},
        {"step", 19, int32Bytes(-1), {}, [](iingest::IngestControl& c) { c.step(-1); }},
        {"speed",
         20,
         {},
         QByteArray::fromHex("3ff8000000000000"),
         [](iingest::IngestControl& c) { QCOMPARE(c.speed(), 1.5); }},
    };
    return cases;
}

// Method numbers belong to one interface: start and stop are 3 and 4 here but 14 and 10 in
// IngestControl, so a row cannot move between the tables unchanged. pingServer, linkToModule and
// unlinkFromModule are 0, 1 and 2 in both.
const std::vector<CaptureCase>& captureCases()
{
    static const std::vector<CaptureCase> cases = {
        {"pingServer", 0, {}, {}, [](iingest::CaptureJob& c) { c.pingServer(); }},
        {"linkToModule", 1, uuidBytes(uuidB), {}, [](iingest::CaptureJob& c) { c.linkToModule(uuidB); }},
        {"unlinkFromModule", 2, {}, {}, [](iingest::CaptureJob& c) { c.unlinkFromModule(); }},
        {"start", 3, {}, {}, [](iingest::CaptureJob& c) { c.start(); }},
        {"stop", 4, {}, {}, [](iingest::CaptureJob& c) { c.stop(); }},
        {"getCaptureID", 5, {}, int32Bytes(77), [](iingest::CaptureJob& c) { QCOMPARE(c.getCaptureID(), 77); }},
        {"getCurrentTime",
         6,
         {},
         timecodeBytes(0, 0, 1, 0),
         [](iingest::CaptureJob& c) { QCOMPARE(c.getCurrentTime(), Media::Timecode(0, 0, 1, 0, pal)); }},
        {"chunkNow", 7, timecodeBytes(0, 1, 0, 0), QByteArray::fromHex("01"),
         [](iingest::CaptureJob& c) { QVERIFY(c.chunkNow(Media::Timecode(0, 1, 0, 0, pal))); }},
    };
    return cases;
}

// Only the row index goes through Qt Test's table. A column needs a type known to Qt's meta-type
// system, which int is, while the cases with their lambdas stay in the vector. Keep labels
// distinct within a table, because Qt Test selects and reports rows by them; the two
// getSuitableOutputFormats rows differ by their suffix.
template <typename Case> void addCaseRows(const std::vector<Case>& cases)
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << int(i);
}

} // namespace

class IngestInterfacesTest : public QObject
{
    Q_OBJECT

private slots:
    void serverGoldenBytes_data() { addCaseRows(serverCases()); }
    void serverGoldenBytes()
    {
        QFETCH(int, index);
        RpcTest::checkMethodCase(serverCases()[size_t(index)]);
    }

    void controlGoldenBytes_data() { addCaseRows(controlCases()); }
    void controlGoldenBytes()
    {
        QFETCH(int, index);
        RpcTest::checkMethodCase(controlCases()[size_t(index)]);
    }

    void captureJobGoldenBytes_data() { addCaseRows(captureCases()); }
    void captureJobGoldenBytes()
    {
        QFETCH(int, index);
        RpcTest::checkMethodCase(captureCases()[size_t(index)]);
    }

    void remoteExceptions_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("expectedType");
        // These ten names must come back unchanged as the type of the thrown exception. The rows
        // after the loop try names at the border: one transport exception is known too, while the
        // others, including a known name with iingest:: in front, turn into
        // QRPC::UnknownExceptionException.
        const char* own[] = {"ControlException",
                             "ModuleException",
                             "PluginException",
                             "ConfigurationException",
                             "ConnectionException",
                             "DirectoryListingException",
                             "DirectoryCreationException",
                             "MountException",
                             "SourceException",
                             "LoginException"};
        for (const char* name : own)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(name);
        QTest::newRow("transport") << "QRPC::LostConnectionException"
                                   << "QRPC::LostConnectionException";
        QTest::newRow("base of the transport's") << "QRPC::OrbException"
                                                 << "QRPC::UnknownExceptionException";
        QTest::newRow("with its namespace") << "iingest::ModuleException"
                                            << "QRPC::UnknownExceptionException";
        QTest::newRow("admin's") << "ChannelException"
                                 << "QRPC::UnknownExceptionException";
    }

    void remoteExceptions()
    {
        QFETCH(QString, typeName);
        QFETCH(QString, expectedType);
        // One factory for the three ingest interfaces: each stub throws the same.
        RpcTest::Fixture<iingest::IngestServer> server;
        RpcTest::Fixture<iingest::IngestControl> control;
        RpcTest::Fixture<iingest::CaptureJob> job;
        const StandInRpcAnswer failure = StandInRpcAnswer::exception(typeName, QStringLiteral("it broke"));
        // Answers are keyed by interface name and method number: 0 is pingServer of IngestServer,
        // 10 is stop of IngestControl and 4 is stop of CaptureJob, as in the tables above. If a
        // number changes there, it has to change here too.
        server.server.answer(QStringLiteral("IngestServer"), 0, failure);
        control.server.answer(QStringLiteral("IngestControl"), 10, failure);
        job.server.answer(QStringLiteral("CaptureJob"), 4, failure);
        const std::function<void()> calls[]
            = {[&] { server.client.pingServer(); }, [&] { control.client.stop(); }, [&] { job.client.stop(); }};
        for (const auto& call : calls) {
            // A name outside the known set also logs a warning. Qt Test fails a test whose
            // announced message does not come, so this both silences the warning and demands it,
            // once for each of the three calls.
            if (expectedType == QLatin1String("QRPC::UnknownExceptionException"))
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("was not declared in the tcidl file"));
            try {
                call();
                QFAIL("no exception");
            } catch (const QRPC::Exception& e) {
                // The type is compared by name through the base class, because the expected type
                // is data of the row. endsWith leaves room for text in front of the server's own
                // message.
                QCOMPARE(e.typeName(), expectedType);
                QVERIFY(e.message().endsWith(QStringLiteral("it broke")));
            }
        }
    }

    // The reply to method 14, getIngestPlugins, counts 2147483647 texts but holds a single one of
    // 10 bytes. The call must throw when the bytes run out, and not return the one text it could
    // read.
    void hostileTextListCount()
    {
        RpcTest::Fixture<iingest::IngestServer> fixture;
        fixture.server.answer(QStringLiteral("IngestServer"), 14,
                              StandInRpcAnswer::ok(int32Bytes(0x7FFFFFFF) + textBytes(QStringLiteral("sdi"))));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("shorter than its result"));
        QVERIFY_EXCEPTION_THROWN(fixture.client.getIngestPlugins(), QRPC::MalformedReplyException);
    }

    void variantReplies_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QStringList>("warnings");
        // A list inside a map, so the reader has to accept containers at more than one level.
        const QVariantMap details{{QStringLiteral("ports"), QVariantList{9000, 9001}},
                                  {QStringLiteral("name"), QStringLiteral("ingest-1")}};
        QTest::newRow("map of JSON values")
            << streamed([&](QDataStream& out) { out << QVariant(details); }) << QVariant(details) << QStringList();
        // A streamed QVariant is a quint32 type id, a qint8 null flag and the value. These 9 bytes
        // declare a list of 4294967295 elements and then end, so the reader must notice the
        // missing bytes rather than rely on the count.
        QTest::newRow("list counting 2^32-1 in nothing") << streamed([](QDataStream& out) {
            out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(0xFFFFFFFF);
        }) << QVariant() << QStringList{"shorter than its result"};
        // Two warnings are expected here: first that the type is refused, named by its number 71,
        // then that the reply is short. The list row above has only the second, as a list is a
        // JSON type and fails on its missing content.
        QTest::newRow("polygon counting 2^32-1 in nothing") << streamed([](QDataStream& out) {
            out << quint32(QMetaType::QPolygon) << qint8(0) << quint32(0xFFFFFFFF);
        }) << QVariant() << QStringList{"a value of type 71 .* is not a JSON value", "shorter than its result"};
        QTest::newRow("byte array list counting 2^32-1") << streamed([](QDataStream& out) {
            out << quint32(QMetaType::QByteArrayList) << qint8(0) << quint32(0xFFFFFFFF);
        }) << QVariant() << QStringList{"is not a JSON value", "shorter than its result"};
        // A complete QUrl is refused as well: what counts is the type, not whether the bytes are
        // there.
        QTest::newRow("a type JSON has not")
            << streamed([](QDataStream& out) { out << QVariant(QUrl(QStringLiteral("http://x/"))); }) << QVariant()
            << QStringList{"is not a JSON value", "shorter than its result"};
    }
    void variantReplies()
    {
        // A variant from the server is read as a JSON value only, whichever interface asks.
        QFETCH(QByteArray, result);
        QFETCH(QVariant, expected);
        QFETCH(QStringList, warnings);
        RpcTest::Fixture<iingest::IngestServer> server;
        RpcTest::Fixture<iingest::IngestControl> control;
        // Number 32 is checkIngestServerDetails and 5 is getValue; both get the same reply bytes.
        server.server.answer(QStringLiteral("IngestServer"), 32, StandInRpcAnswer::ok(result));
        control.server.answer(QStringLiteral("IngestControl"), 5, StandInRpcAnswer::ok(result));
        const std::function<QVariant()> calls[] = {[&] { return server.client.checkIngestServerDetails(); },
                                                   [&] { return control.client.getValue(QStringLiteral("gain")); }};
        for (const auto& call : calls) {
            // One announcement is used up by one message, so the warnings are announced again for
            // each call, and before it is made. An empty list marks a reply that must decode;
            // expected is compared only in that case.
            for (const QString& warning : warnings)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
            if (warnings.isEmpty())
                QCOMPARE(call(), expected);
            else
                QVERIFY_EXCEPTION_THROWN(call(), QRPC::MalformedReplyException);
        }
    }

    void serverSignals()
    {
        RpcTest::Fixture<iingest::IngestServer> fixture;
        const QString name = QStringLiteral("IngestServer");
        // A spy records only what is emitted after it was made, so the spies come before the first
        // sendSignal.
        QSignalSpy mounted(&fixture.client, &iingest::IngestServer::mountedChanged);
        QSignalSpy inUse(&fixture.client, &iingest::IngestServer::sourcesInUseChanged);
        QSignalSpy changed(&fixture.client, &iingest::IngestServer::sourceChanged);
        QSignalSpy added(&fixture.client, &iingest::IngestServer::sourceAdded);
        QSignalSpy removed(&fixture.client, &iingest::IngestServer::sourceRemoved);
        QSignalSpy created(&fixture.client, &iingest::IngestServer::jobCreated);
        QSignalSpy destroyed(&fixture.client, &iingest::IngestServer::jobDestroyed);
        QSignalSpy jobs(&fixture.client, &iingest::IngestServer::recordingJobsChanged);
        fixture.server.sendSignal(name,
                                  StandInRpcServer::signalPayload(1, int32Bytes(1) + textBytes(QStringLiteral("m"))));
        fixture.server.sendSignal(name, StandInRpcServer::signalPayload(2, int32Bytes(0)));
        for (qint32 number = 3; number <= 7; ++number)
            fixture.server.sendSignal(name, StandInRpcServer::signalPayload(number, uuidBytes(uuidA)));
        fixture.server.sendSignal(name, StandInRpcServer::signalPayload(8, int32Bytes(1) + jobDescriptionBytes()));
        // Unknown numbers are ignored; arguments cut short are refused with a warning, on every signal.
        fixture.server.sendSignal(name, StandInRpcServer::signalPayload(9));
        fixture.server.sendSignal(name, StandInRpcServer::signalPayload(-5));
        // The pattern includes the signal number, so each of the eight cut signals has to log its
        // own warning; one that is dropped silently fails the test.
        for (qint32 number = 1; number <= 8; ++number) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("signal %1 of IngestServer .* is "
                                                                   "shorter than its arguments")
                                                        .arg(number)));
            // Signals 1, 2 and 8 start with a list count, so they get a count of 2147483647 with
            // nothing after it. Signals 3 to 7 expect a 16-byte id and get 2 bytes.
            const QByteArray cut = number <= 2 || number == 8 ? int32Bytes(0x7FFFFFFF) : QByteArray::fromHex("1111");
            fixture.server.sendSignal(name, StandInRpcServer::signalPayload(number, cut));
        }
        // This is the marker. Once sourceChanged has come twice, the signals sent before it have
        // been handled too, given that they arrive in order; the refused ones emit nothing that
        // could be waited for. It uses the other id, so finding uuidB in the second record shows
        // that the cut signal 3 emitted nothing.
        fixture.server.sendSignal(name, StandInRpcServer::signalPayload(3, uuidBytes(uuidB)));
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(mounted.at(0).at(0).toStringList(), QStringList{QStringLiteral("m")});
        QVERIFY(inUse.at(0).at(0).value<Ingest::AcquiredSourceList>().isEmpty());
        QCOMPARE(changed.at(0).at(0).toUuid(), uuidA);
        QCOMPARE(changed.at(1).at(0).toUuid(), uuidB);
        QCOMPARE(added.at(0).at(0).toUuid(), uuidA);
        QCOMPARE(removed.at(0).at(0).toUuid(), uuidA);
        QCOMPARE(created.at(0).at(0).toUuid(), uuidA);
        QCOMPARE(destroyed.at(0).at(0).toUuid(), uuidA);
        // value(0) returns a default job for an empty list, so a missing job fails the comparison
        // instead of reading out of range.
        QCOMPARE(jobs.at(0).at(0).value<Ingest::JobDescriptionList>().value(0).user, QStringLiteral("ann"));
        // Each of these seven spies has a first record checked above, so a sum of 7 means exactly
        // one each; an emission from a cut signal would raise it. sourceChanged is left out
        // because the marker makes it two.
        QCOMPARE(mounted.count() + inUse.count() + added.count() + removed.count() + created.count() + destroyed.count()
                     + jobs.count(),
                 7);
    }

    void controlAndCaptureSignals()
    {
        RpcTest::Fixture<iingest::IngestControl> control;
        RpcTest::Fixture<iingest::CaptureJob> job;
        QSignalSpy speed(&control.client, &iingest::IngestControl::speedChanged);
        QSignalSpy source(&control.client, &iingest::IngestControl::sourceChanged);
        control.server.sendSignal({}, StandInRpcServer::signalPayload(1, QByteArray::fromHex("4000000000000000")));
        control.server.sendSignal({}, StandInRpcServer::signalPayload(2));
        control.server.sendSignal({}, StandInRpcServer::signalPayload(3));

        QSignalSpy started(&job.client, &iingest::CaptureJob::recordingStarted);
        QSignalSpy finalized(&job.client, &iingest::CaptureJob::recordingFinalized);
        QSignalSpy failed(&job.client, &iingest::CaptureJob::recordingFailed);
        QSignalSpy filling(&job.client, &iingest::CaptureJob::diskFillingUp);
        QSignalSpy filled(&job.client, &iingest::CaptureJob::diskFilledUp);
        QSignalSpy terminated(&job.client, &iingest::CaptureJob::recordingTerminated);
        QSignalSpy changed(&job.client, &iingest::CaptureJob::jobChanged);
        QSignalSpy state(&job.client, &iingest::CaptureJob::stateChanged);
        QSignalSpy progress(&job.client, &iingest::CaptureJob::progressChanged);
        const QByteArray path = textBytes(QStringLiteral("/p.mxf"));
        // Signals 1 to 9 belong to the nine spies in the order in which the spies are declared.
        // The values differ where two payloads look alike, such as minute 0 for recordingStarted
        // and minute 1 for recordingFinalized, so mixed-up numbers show in the checks below.
        job.server.sendSignal({}, StandInRpcServer::signalPayload(1, path + timecodeBytes(10, 0, 0, 0)));
        job.server.sendSignal({}, StandInRpcServer::signalPayload(2, path + timecodeBytes(10, 1, 0, 0)));
        job.server.sendSignal({}, StandInRpcServer::signalPayload(3, path + textBytes(QStringLiteral("disk"))));
        job.server.sendSignal({},
                              StandInRpcServer::signalPayload(4, textBytes(QStringLiteral("news")) + int32Bytes(250)));
        job.server.sendSignal(
            {}, StandInRpcServer::signalPayload(5, textBytes(QStringLiteral("news")) + timecodeBytes(1, 0, 0, 0)));
        job.server.sendSignal({},
                              StandInRpcServer::signalPayload(6, int32Bytes(77) + textBytes(QStringLiteral("gone"))));
        job.server.sendSignal({}, StandInRpcServer::signalPayload(7));
        job.server.sendSignal({}, StandInRpcServer::signalPayload(8, int32Bytes(1000)));
        job.server.sendSignal({}, StandInRpcServer::signalPayload(9, int32Bytes(40)));
        job.server.sendSignal({}, StandInRpcServer::signalPayload(10, int32Bytes(40)));
        // Cut short: refused with a warning.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("signal 1 of IngestControl .* is shorter than its arguments"));
        // Half a double, 4 of its 8 bytes. The signal 2 that follows is the marker for this
        // server.
        control.server.sendSignal({}, StandInRpcServer::signalPayload(1, QByteArray::fromHex("40000000")));
        control.server.sendSignal({}, StandInRpcServer::signalPayload(2));
        // These four cover a text as first argument, in 1 and 3, and an integer, in 6 and 9. Three
        // bytes are too few even for the 4-byte count of a text, so one cut payload suits them.
        for (qint32 number : {1, 3, 6, 9}) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("signal %1 of CaptureJob .* is "
                                                                   "shorter than its arguments")
                                                        .arg(number)));
            job.server.sendSignal({}, StandInRpcServer::signalPayload(number, path.left(3)));
        }
        job.server.sendSignal({}, StandInRpcServer::signalPayload(9, int32Bytes(41)));
        // control and job have separate servers, so the order of sending says nothing across the
        // two and each marker needs its own wait. speed, started, failed and terminated then stay
        // at 1 only if their cut signals emitted nothing.
        QTRY_COMPARE(progress.count(), 2);
        QTRY_COMPARE(source.count(), 2);
        QCOMPARE(speed.count(), 1);
        QCOMPARE(started.count(), 1);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(terminated.count(), 1);
        QCOMPARE(speed.at(0).at(0).toDouble(), 2.0);
        QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("/p.mxf"));
        // A spy keeps arguments as QVariant in parameter order, so at(0).at(1) is the second
        // argument of the first emission; a type such as Timecode comes back through value<>().
        QCOMPARE(started.at(0).at(1).value<Media::Timecode>(), Media::Timecode(10, 0, 0, 0, pal));
        QCOMPARE(finalized.at(0).at(1).value<Media::Timecode>(), Media::Timecode(10, 1, 0, 0, pal));
        QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("disk"));
        QCOMPARE(filling.at(0).at(1).toInt(), 250);
        QCOMPARE(filled.at(0).at(0).toString(), QStringLiteral("news"));
        // The capture id comes before the message.
        QCOMPARE(terminated.at(0).at(0).toInt(), 77);
        QCOMPARE(terminated.at(0).at(1).toString(), QStringLiteral("gone"));
        QCOMPARE(changed.count(), 1);
        // A state that is no known one is passed on as it came.
        QCOMPARE(int(state.at(0).at(0).value<JobState>()), 1000);
        QCOMPARE(progress.at(0).at(0).toInt(), 40);
    }
};

RIZIVE_TEST(IngestInterfacesTest)

#include "IngestInterfacesTest.moc"
