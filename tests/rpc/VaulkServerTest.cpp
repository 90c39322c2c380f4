/*
 * Checks the archive client against exact bytes: what each call must send, and what it must make
 * of a reply. Small helpers build the byte strings field by field, and a table pairs each method
 * with its arguments, its reply and a call that checks the result. One test runs the table row by
 * row; the others feed the client cut replies, impossible counts, exceptions and signal packets.
 * The signal tests end with a whole packet whose arrival shows that the ones before it have been
 * handled.
 */
#include "rpc/archive/VaulkServer.h"

#include "RpcTestSupport.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <vector>

using RpcTest::streamed;
using Testing::StandInRpcAnswer;
using Testing::StandInRpcServer;

namespace {

const QUuid itemUuid = QUuid::fromString(QStringLiteral("{abcdef01-2345-6789-abcd-ef0123456789}"));

QByteArray vaulkInt(qint32 value)
{
    return streamed([&](QDataStream& out) { out << value; });
}

// A text carries its length in front. A null QString is only a length mark of four bytes with no
// letters, as in the builders below where they pass QString() for an unset field.
QByteArray vaulkText(const QString& text)
{
    return streamed([&](QDataStream& out) { out << text; });
}

// A null time code: four zeros and the null rate -1/-1 without drop frame.
QByteArray nullTimecodeBytes()
{
    // Six numbers and one byte make 25 bytes.
    return vaulkInt(0) + vaulkInt(0) + vaulkInt(0) + vaulkInt(0) + vaulkInt(-1) + vaulkInt(-1) + QByteArray(1, '\0');
}

// One restore item as the client sends it, field by field.
QByteArray restoreItemBytes()
{
    // The uuids go in as 16 raw bytes with no length. Clip id 12 and backup id 3 are the values
    // restoreJob() sets; fields it leaves alone must appear here with their defaults.
    return itemUuid.toRfc4122() + vaulkInt(12) + vaulkInt(-1) + vaulkInt(-1) + vaulkInt(3)
        + vaulkText(QStringLiteral("clip")) + nullTimecodeBytes() + nullTimecodeBytes() + vaulkText(QString())
        + vaulkInt(1) + QUuid().toRfc4122() + QUuid().toRfc4122() + vaulkInt(-1) + vaulkInt(0) + vaulkInt(0);
}

// A job with that item; the password comes before the user name.
QByteArray restoreJobBytes(qint32 jobID)
{
    // The bytes serve both ways: as the argument of updateRestoreJob and as the reply of the two
    // calls that read jobs. They must stay in step with restoreJob() and checkRestoreJob(), and
    // the order of the fields is part of what is tested.
    return vaulkInt(jobID) + vaulkInt(-1) + vaulkText(QString()) + vaulkText(QString())
        + vaulkText(QStringLiteral("r1")) + vaulkText(QStringLiteral("pw")) + vaulkText(QStringLiteral("ann"))
        + vaulkInt(1) + restoreItemBytes() + vaulkText(QStringLiteral("target")) + vaulkText(QStringLiteral("/restore"))
        + streamed([](QDataStream& out) { out << QDateTime(); }) + QByteArray(1, '\1') + vaulkInt(0) + vaulkInt(0);
}

// The same job as an object. A field set here needs its value in restoreJobBytes(), and one left
// out must keep a default that matches the bytes there.
Vaulk::RestoreJob restoreJob(int jobID)
{
    Vaulk::RestoreJob job;
    job.id = jobID;
    job.name = QStringLiteral("r1");
    job.userName = QStringLiteral("ann");
    job.password = QStringLiteral("pw");
    Vaulk::RestoreItem item;
    item.id = itemUuid;
    item.clipId = 12;
    item.backupId = 3;
    item.name = QStringLiteral("clip");
    item.state = JobConfiguring;
    job.items.append(item);
    job.restoreTarget = QStringLiteral("target");
    job.restoreLocation = QStringLiteral("/restore");
    job.linkToMaster = true;
    return job;
}

// A failed check leaves only this function, not the test that called it; the test is still marked
// as failed.
void checkRestoreJob(const Vaulk::RestoreJob& job, int jobID)
{
    QCOMPARE(job.id, jobID);
    QCOMPARE(job.password, QStringLiteral("pw"));
    QCOMPARE(job.userName, QStringLiteral("ann"));
    QCOMPARE(job.items.size(), 1);
    QCOMPARE(job.items.at(0).id, itemUuid);
    QCOMPARE(job.items.at(0).clipId, 12);
    QCOMPARE(job.items.at(0).state, JobConfiguring);
    QCOMPARE(job.restoreLocation, QStringLiteral("/restore"));
    QVERIFY(job.linkToMaster);
}

using VaulkCase = RpcTest::MethodCase<ivaulk::VaulkServer>;

// Each entry holds the name, the method number, the argument bytes, the reply bytes and the call
// with its checks. In versions an unset part is -1: 2023, 1, 0, -1 is read as Version(2023, 1, 0),
// so 0 counts as set. The table is built once, on first use, and stays alive, so goldenBytes() may
// refer to its entries by index.
const std::vector<VaulkCase>& vaulkCases()
{
    static const std::vector<VaulkCase> cases = {
        {"pingServer", 0, {}, {}, [](ivaulk::VaulkServer& c) { c.pingServer(); }},
        {"version",
         1,
         {},
         vaulkInt(1) + vaulkInt(2) + vaulkInt(-1) + vaulkInt(-1),
         [](ivaulk::VaulkServer& c) { QCOMPARE(c.version(), Version(1, 2)); }},
        {"build",
         2,
         {},
         vaulkText(QStringLiteral("v")),
         [](ivaulk::VaulkServer& c) { QCOMPARE(c.build(), QStringLiteral("v")); }},
        {"release",
         3,
         {},
         vaulkInt(2023) + vaulkInt(1) + vaulkInt(0) + vaulkInt(-1),
         [](ivaulk::VaulkServer& c) { QCOMPARE(c.release(), Version(2023, 1, 0)); }},
        {"login",
         4,
         vaulkText(QStringLiteral("ann")),
         {},
         [](ivaulk::VaulkServer& c) { c.login(QStringLiteral("ann")); }},
        {"createRestoreJob", 5, {}, vaulkInt(-1), [](ivaulk::VaulkServer& c) { QCOMPARE(c.createRestoreJob(), -1); }},
        {"updateRestoreJob", 6, restoreJobBytes(41), QByteArray::fromHex("01"),
         [](ivaulk::VaulkServer& c) { QVERIFY(c.updateRestoreJob(restoreJob(41))); }},
        {"startRestoreJob", 7, vaulkInt(41), QByteArray::fromHex("01"),
         [](ivaulk::VaulkServer& c) { QVERIFY(c.startRestoreJob(41)); }},
        {"stopRestoreJob", 8, vaulkInt(41), QByteArray::fromHex("00"),
         [](ivaulk::VaulkServer& c) { QVERIFY(!c.stopRestoreJob(41)); }},
        {"removeRestoreJob", 9, vaulkInt(41), QByteArray::fromHex("01"),
         [](ivaulk::VaulkServer& c) { QVERIFY(c.removeRestoreJob(41)); }},
        {"getRestoreJobs",
         10,
         {},
         vaulkInt(2) + restoreJobBytes(1) + restoreJobBytes(2),
         [](ivaulk::VaulkServer& c) {
             // The second job is read correctly only if the first one was read to its exact end.
             const QList<Vaulk::RestoreJob> jobs = c.getRestoreJobs();
             QCOMPARE(jobs.size(), 2);
             checkRestoreJob(jobs.at(0), 1);
             checkRestoreJob(jobs.at(1), 2);
         }},
        {"getRestoreJob", 11, vaulkInt(7), restoreJobBytes(7),
         [](ivaulk::VaulkServer& c) { checkRestoreJob(c.getRestoreJob(7), 7); }},
        {"getRestoreTargets",
         12,
         {},
         vaulkInt(1) + vaulkText(QStringLiteral("a")) + vaulkText(QStringLiteral("b")) + vaulkText(QStringLiteral("c"))
             + vaulkText(QStringLiteral("d")) + vaulkText(QStringLiteral("e")),
         [](ivaulk::VaulkServer& c) {
             const QList<Vaulk::RestoreTarget> targets = c.getRestoreTargets();
             QCOMPARE(targets.size(), 1);
             // The last of five texts; it is e only when the four before it were read in order.
             QCOMPARE(targets.at(0).texts[4], QStringLiteral("e"));
         }},
        {"setEnabled", 13, QByteArray::fromHex("01"), {}, [](ivaulk::VaulkServer& c) { c.setEnabled(true); }},
        {"enabled", 14, {}, QByteArray::fromHex("01"), [](ivaulk::VaulkServer& c) { QVERIFY(c.enabled()); }},
        {"deleteBackups", 15,
         vaulkInt(1) + vaulkText(QStringLiteral("{tag}")) + vaulkInt(1) + streamed([](QDataStream& out) {
             out << QByteArray::fromHex("beef");
         }) + vaulkText(QStringLiteral("/b/f")),
         QByteArray::fromHex("01"),
         [](ivaulk::VaulkServer& c) {
             // One backup with one file gives a count of 1 for each of the two nested lists,
             // before the tag and before the hash.
             Vaulk::BackupDetail detail;
             detail.tag = QStringLiteral("{tag}");
             detail.files.append({QByteArray::fromHex("beef"), QStringLiteral("/b/f")});
             QVERIFY(c.deleteBackups({detail}));
         }},
        {"getVaulkBackupLocation", 16, vaulkText(QStringLiteral("x")) + vaulkText(QStringLiteral("y")),
         streamed([](QDataStream& out) { out << QHostAddress(QStringLiteral("10.9.8.7")) << QStringLiteral("loc"); }),
         [](ivaulk::VaulkServer& c) {
             const Vaulk::BackupLocationOnVaulkServer location
                 = c.getVaulkBackupLocation({QStringLiteral("x"), QStringLiteral("y")});
             QCOMPARE(location.address, QHostAddress(QStringLiteral("10.9.8.7")));
             QCOMPARE(location.text, QStringLiteral("loc"));
         }},
        {"getBackupRaids",
         17,
         {},
         vaulkInt(1) + streamed([](QDataStream& out) {
             out << QHostAddress(QStringLiteral("10.0.0.9")) << QStringLiteral("raid1") << QStringLiteral("/r");
         }),
         [](ivaulk::VaulkServer& c) {
             const QList<Vaulk::BackupRaid> raids = c.getBackupRaids();
             QCOMPARE(raids.size(), 1);
             QCOMPARE(raids.at(0).first, QStringLiteral("raid1"));
             QCOMPARE(raids.at(0).second, QStringLiteral("/r"));
         }},
        {"getBackupTapeServers",
         18,
         {},
         vaulkInt(0),
         [](ivaulk::VaulkServer& c) { QVERIFY(c.getBackupTapeServers().isEmpty()); }},
    };
    return cases;
}

} // namespace

class VaulkServerTest : public QObject
{
    Q_OBJECT

private slots:
    void goldenBytes_data()
    {
        QTest::addColumn<int>("index");
        // A row carries only the index, since the entry itself holds a function and is no type for
        // a test column.
        for (size_t i = 0; i < vaulkCases().size(); ++i)
            QTest::newRow(vaulkCases()[i].name) << int(i);
    }

    void goldenBytes()
    {
        QFETCH(int, index);
        RpcTest::checkMethodCase(vaulkCases()[size_t(index)]);
    }

    void jobListCutShortIsAnError()
    {
        RpcTest::Fixture<ivaulk::VaulkServer> fixture;
        // Three jobs are announced, but the third ends after 20 bytes: two numbers, two null texts
        // and the length of its name take 4 each, and the name's letters are missing.
        const QByteArray three = vaulkInt(3) + restoreJobBytes(1) + restoreJobBytes(2) + restoreJobBytes(3).left(20);
        fixture.server.answer(QStringLiteral("VaulkServer"), 10, StandInRpcAnswer::ok(three));
        // Has to be said before the call; the test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("shorter than its result"));
        // The two whole jobs are not handed over: a partial list could pass for the full one.
        QVERIFY_EXCEPTION_THROWN(fixture.client.getRestoreJobs(), QRPC::MalformedReplyException);
    }

    void hostileListCount()
    {
        // A count no reply could hold fails before anything is reserved for it.
        RpcTest::Fixture<ivaulk::VaulkServer> fixture;
        // Announces 2147483647 raids and holds none.
        fixture.server.answer(QStringLiteral("VaulkServer"), 17, StandInRpcAnswer::ok(vaulkInt(0x7FFFFFFF)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("shorter than its result"));
        QVERIFY_EXCEPTION_THROWN(fixture.client.getBackupRaids(), QRPC::MalformedReplyException);
        // The same for a list of texts, in a signal packet: refused, not emitted without its errors.
        QSignalSpy completed(&fixture.client, &ivaulk::VaulkServer::restoreCompleted);
        // Works as a marker: signal 2 is sent after the bad packet, so once it arrives, a count of
        // 0 for completed means that packet was refused.
        QSignalSpy started(&fixture.client, &ivaulk::VaulkServer::restoreStarted);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("signal 4 of VaulkServer .* is shorter than its arguments"));
        fixture.server.sendSignal(
            {},
            StandInRpcServer::signalPayload(
                4, vaulkInt(5) + QByteArray(1, '\1') + vaulkInt(0x7FFFFFFF) + vaulkText(QStringLiteral("x"))));
        fixture.server.sendSignal({}, StandInRpcServer::signalPayload(2, vaulkInt(5)));
        QTRY_COMPARE(started.count(), 1);
        QCOMPARE(completed.count(), 0);
    }

    void loginExceptionOnAnyMethod()
    {
        RpcTest::Fixture<ivaulk::VaulkServer> fixture;
        // Method 14 is enabled(), which shows that a login failure comes through as its own
        // exception type, with its text, and not just from login().
        fixture.server.answer(QStringLiteral("VaulkServer"), 14,
                              StandInRpcAnswer::exception(QStringLiteral("LoginException"), QStringLiteral("who?")));
        try {
            fixture.client.enabled();
            QFAIL("no exception");
        } catch (const ivaulk::LoginException& e) {
            QCOMPARE(e.typeName(), QStringLiteral("LoginException"));
            QCOMPARE(e.message(), QStringLiteral("who?"));
        }
        // A type name the client does not know becomes the general exception, with a warning.
        fixture.server.answer(QStringLiteral("VaulkServer"), 0,
                              StandInRpcAnswer::exception(QStringLiteral("ModuleException"), QStringLiteral("m")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("was not declared in the tcidl file"));
        QVERIFY_EXCEPTION_THROWN(fixture.client.pingServer(), QRPC::UnknownExceptionException);
    }

    void signalPackets()
    {
        RpcTest::Fixture<ivaulk::VaulkServer> fixture;
        QSignalSpy notification(&fixture.client, &ivaulk::VaulkServer::notification);
        QSignalSpy started(&fixture.client, &ivaulk::VaulkServer::restoreStarted);
        QSignalSpy progress(&fixture.client, &ivaulk::VaulkServer::restoreProgressChanged);
        QSignalSpy completed(&fixture.client, &ivaulk::VaulkServer::restoreCompleted);
        QSignalSpy itemProgress(&fixture.client, &ivaulk::VaulkServer::itemProgressChanged);
        QSignalSpy itemState(&fixture.client, &ivaulk::VaulkServer::itemStateChanged);
        auto send = [&](qint32 number, const QByteArray& arguments) {
            fixture.server.sendSignal({}, StandInRpcServer::signalPayload(number, arguments));
        };
        // One whole packet of each number from 1 to 7; signal 7 has no arguments and must not
        // disturb those after it.
        send(1, vaulkText(QStringLiteral("hello")));
        send(2, vaulkInt(5));
        send(3, vaulkInt(5) + vaulkInt(1) + vaulkInt(2) + vaulkInt(3));
        send(4, vaulkInt(5) + QByteArray(1, '\1') + vaulkInt(1) + vaulkText(QStringLiteral("failed")));
        send(5, vaulkInt(5) + itemUuid.toRfc4122() + vaulkInt(50));
        // 16 has to come out as JobComplete, as checked at the end.
        send(6, vaulkInt(5) + itemUuid.toRfc4122() + vaulkInt(16));
        send(7, {});
        // Cut short: refused with a warning; an error list that is missing is no "finished without errors".
        const QStringList cutWarnings{"signal 4 of VaulkServer", "signal 4 of VaulkServer", "signal 5 of VaulkServer",
                                      "signal 3 of VaulkServer"};
        // One call covers one message, so signal 4 is listed twice, for its two cut packets.
        for (const QString& warning : cutWarnings)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning + " .* is shorter than its arguments"));
        // Four errors announced, none there.
        send(4, vaulkInt(6) + QByteArray(1, '\1') + vaulkInt(4));
        // The count of errors itself is missing.
        send(4, vaulkInt(6) + QByteArray(1, '\0'));
        // 9 of the uuid's 16 bytes, and no progress.
        send(5, vaulkInt(5) + itemUuid.toRfc4122().left(9));
        // Two of the four numbers.
        send(3, vaulkInt(5) + vaulkInt(1));
        send(2, vaulkInt(8));
        // The packet with job 8 is the last one sent, so the second start means all cut packets
        // have been handled. The counts of 1 below are from the whole packets.
        QTRY_COMPARE(started.count(), 2);
        QCOMPARE(completed.count(), 1);
        QCOMPARE(itemProgress.count(), 1);
        QCOMPARE(progress.count(), 1);
        QCOMPARE(notification.at(0).at(0).toString(), QStringLiteral("hello"));
        QCOMPARE(started.at(0).at(0).toInt(), 5);
        QCOMPARE(progress.at(0).at(1).toInt(), 1);
        QCOMPARE(progress.at(0).at(2).toInt(), 2);
        QCOMPARE(progress.at(0).at(3).toInt(), 3);
        QVERIFY(completed.at(0).at(1).toBool());
        QCOMPARE(completed.at(0).at(2).toStringList(), QStringList{QStringLiteral("failed")});
        QCOMPARE(itemProgress.at(0).at(1).toUuid(), itemUuid);
        QCOMPARE(itemProgress.at(0).at(2).toInt(), 50);
        QCOMPARE(itemState.at(0).at(2).value<JobState>(), JobComplete);
    }
};

RIZIVE_TEST(VaulkServerTest)

#include "VaulkServerTest.moc"
