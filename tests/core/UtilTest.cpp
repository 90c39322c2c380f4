/*
 * Checks the small helpers of the core: retry factors, sleeping, counting of live objects,
 * connecting, assertions, identifying texts and the heartbeat times taken from the settings. One
 * test looks at the build instead: it asks ninja which headers each object was compiled from. The
 * sleep function and the settings are shared by the whole process, so the tests that replace them
 * put them back for the tests that follow. Expected warnings are announced before the call that
 * causes them.
 */
#include "core/settings/QrpcSettings.h"
#include "core/settings/Settings.h"
#include "core/util/BuildInfo.h"
#include "core/util/CheckedConnect.h"
#include "core/util/Counter.h"
#include "core/util/Exceptions.h"
#include "core/util/Retry.h"
#include "core/util/SystemInfo.h"
#include "core/util/Uuid.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace UtilTestTypes {
// Passing itself as the template argument gives the type a count apart from other counted types,
// and the text is the key under which the registry lists it. It declares no copy constructor, so
// copies are counted by the base class.
struct Counted : Counter<Counted>
{
    Counted()
        : Counter("utiltestcounted")
    {}
};
} // namespace UtilTestTypes

class UtilTest : public QObject
{
    Q_OBJECT

signals:
    // The tests connect this signal but do not emit it, so the deleteLater slot does not run on
    // the test object.
    void ping();

private slots:
    // Kind 1 returns the retry number itself, kind 2 doubles from 1 with each retry, so the fourth
    // gives 2^3 = 8, and another kind gives 1.
    void retryFactor_data()
    {
        QTest::addColumn<int>("retry");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("factor");
        QTest::addColumn<bool>("warns");
        QTest::newRow("linear") << 3 << 1 << 3 << false;
        QTest::newRow("exponential first") << 1 << 2 << 1 << false;
        QTest::newRow("exponential fourth") << 4 << 2 << 8 << false;
        QTest::newRow("other kind") << 5 << 7 << 1 << false;
        QTest::newRow("zero counts as one") << 0 << 2 << 1 << true;
        // The 40th retry would give 2^39, which no 32-bit int can hold. The factor stops at 2^30,
        // the largest power of two that fits.
        QTest::newRow("huge exponent stays positive") << 40 << 2 << (1 << 30) << false;
    }
    void retryFactor()
    {
        QFETCH(int, retry);
        QFETCH(int, kind);
        QFETCH(int, factor);
        QFETCH(bool, warns);
        // Announced just for the rows that warn, because an announced message that does not come
        // fails the test.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, "Unexpected value for retry.  Should be at least 1");
        QCOMPARE(Util::retryFactor(retry, kind), factor);
    }

    void sleepGoesThroughTheSeam()
    {
        QList<int> slept;
        // The lambda refers to the local list, so the previous function must be back in place
        // before this test returns.
        auto previous = Core::setSleepFunction([&slept](int seconds) { slept.append(seconds); });
        sleepSeconds(30);
        sleepSeconds(2);
        Core::setSleepFunction(previous);
        QCOMPARE(slept, QList<int>({30, 2}));
    }

    void counterCountsLiveObjects()
    {
        QCOMPARE(UtilTestTypes::Counted::liveCount(), 0);
        {
            UtilTestTypes::Counted a;
            // The copy must count as an object too: both are destroyed at the end of the block,
            // and an uncounted copy would take the number below zero.
            UtilTestTypes::Counted b(a);
            QCOMPARE(UtilTestTypes::Counted::liveCount(), 2);
            QCOMPARE(Core::CounterRegistry::counts().value(QStringLiteral("utiltestcounted")), 2);
        }
        QCOMPARE(UtilTestTypes::Counted::liveCount(), 0);
        QCOMPARE(Core::CounterRegistry::counts().value(QStringLiteral("utiltestcounted")), 0);
    }

    void checkedConnectReports()
    {
        QVERIFY(checkedConnect(this, SIGNAL(ping()), this, SLOT(deleteLater())));
        // A failed connection yields two warnings, Qt's own and that of the helper. The slot is
        // named in text and looked up at run time, which is why a missing one compiles.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^checkedConnect: failed to connect")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^QObject::connect: No such slot")));
        QVERIFY(!checkedConnect(this, SIGNAL(ping()), this, SLOT(noSuchSlot())));
        disconnect(this, SIGNAL(ping()), this, SLOT(deleteLater()));
    }

    void assertionThrows()
    {
        try {
            QUARN_ASSERT(1 + 1 == 3);
            // Reached only when the assertion does not throw.
            QFAIL("no exception");
        } catch (const Exceptions::QuarnError& error) {
            QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Quarn Assertion at: ")));
            // The message ends with the name of this source file, so renaming the file means
            // changing this text.
            QVERIFY(error.message().endsWith(QStringLiteral("UtilTest.cpp")));
        }
    }

    void texts()
    {
        QCOMPARE(uuidToString(QUuid()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
        const QUuid uuid = newUuid();
        // 32 hexadecimal digits and 4 hyphens, without the braces that QUuid writes by default.
        QCOMPARE(uuidToString(uuid).size(), 36);
        QCOMPARE(QUuid(uuidToString(uuid)), uuid);
        QCOMPARE(SystemInfo::instance()->operatingSystem(), QStringLiteral("linux"));
        QVERIFY(SystemInfo::instance()->platform().startsWith(QStringLiteral("linux; ")));
        QCOMPARE(Util::releaseVersion().toString(), QStringLiteral("2023.1"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{8}\\.\\d{6}\\.[0-9a-f]{7,}$"))
                    .match(Util::buildIdentifier())
                    .hasMatch());
        QVERIFY(Util::buildDateTime().isValid());
    }

    // A commit changes the source revision that the build writes down: only the program reads it, so that
    // the next build relinks the program and not every test program and tool.
    void onlyTheProgramReadsTheSourceRevision()
    {
        // The headers each object was compiled from, as the compiler reported them to ninja.
        QProcess ninja;
        ninja.start(
            QStringLiteral(RIZIVE_MAKE_PROGRAM),
            {QStringLiteral("-C"), QStringLiteral(RIZIVE_BUILD_DIR), QStringLiteral("-t"), QStringLiteral("deps")});
        QVERIFY(ninja.waitForFinished(60000));
        QCOMPARE(ninja.exitCode(), 0);
        const QDir build(QStringLiteral(RIZIVE_BUILD_DIR));
        // Remembers for each header whether it defines the revision, so that a header used by many
        // objects is read from disk once.
        QHash<QString, bool> revisionHeaders;
        QStringList readers;
        QString object;
        for (const QByteArray& line : ninja.readAllStandardOutput().split('\n')) {
            // Such a line names an object, and the lines after it are that object's headers until
            // the next one of this kind.
            if (line.contains(": #deps ")) {
                object = QString::fromUtf8(line.left(line.indexOf(": #deps ")));
                continue;
            }
            // Headers the build wrote: they lie in the build folder, named from it, or in full when the
            // compiler cache leaves them so.
            QString header = QString::fromUtf8(line.trimmed());
            // Both spellings of a generated header are brought to the path relative to the build
            // folder, so that they share one entry. Other absolute paths and those starting with
            // "../" lie outside the folder and are skipped.
            if (header.startsWith(build.path() + QLatin1Char('/')))
                header = build.relativeFilePath(header);
            else if (header.startsWith(QLatin1Char('/')) || header.startsWith(QLatin1String("../")))
                continue;
            // Also drops the blank lines between the objects.
            if (!header.endsWith(QLatin1String(".h")))
                continue;
            auto known = revisionHeaders.find(header);
            if (known == revisionHeaders.end()) {
                QFile file(build.filePath(header));
                // A header that is recorded but can no longer be opened counts as not defining the
                // revision.
                known = revisionHeaders.insert(header,
                                               file.open(QIODevice::ReadOnly)
                                                   && file.readAll().contains("#define RIZIVE_SOURCE_REVISION"));
            }
            if (*known && !readers.contains(object))
                readers << object;
        }
        // A build of a few targets may not have made the program.
        readers.removeOne(QStringLiteral("app/CMakeFiles/rizive.dir/BuildStamp.cpp.o"));
        // The program's own object is the one reader allowed. Comparing with an empty list,
        // instead of testing for emptiness, lets a failure show what differs.
        QCOMPARE(readers, QStringList());
    }

    // An invalid QVariant stands for a setting that is not given. The timeout is the interval
    // times the factor: by default 20000 x 5 = 100000.
    void qrpcTiming_data()
    {
        QTest::addColumn<QVariant>("heartbeat");
        QTest::addColumn<QVariant>("factor");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("timeout");
        QTest::newRow("defaults") << QVariant() << QVariant() << true << 20000 << 100000;
        // Intervals below 1000 are raised to it, and the timeout follows the raised value: 1000 x
        // 4 = 4000, not 200 x 4.
        QTest::newRow("short heartbeat raised") << QVariant(200) << QVariant(4) << true << 1000 << 4000;
        QTest::newRow("small factor counts as three") << QVariant(5000) << QVariant(2) << true << 5000 << 15000;
        // Zero switches the heartbeat off, yet the times still have usable values: the least
        // interval of 1000 and the default factor of 5.
        QTest::newRow("off") << QVariant(0) << QVariant() << false << 1000 << 5000;
    }
    void qrpcTiming()
    {
        QFETCH(QVariant, heartbeat);
        QFETCH(QVariant, factor);
        QFETCH(bool, enabled);
        QFETCH(int, interval);
        QFETCH(int, timeout);
        Settings* settings = Settings::instance();
        const Key heartbeatKey = registerSettingsKey("qrpc-heartbeat");
        const Key factorKey = registerSettingsKey("qrpc-heartbeat-timeout-f");
        settings->setValue(heartbeatKey, heartbeat, Settings::Level::Override);
        settings->setValue(factorKey, factor, Settings::Level::Override);
        QCOMPARE(Util::qrpcHeartbeatEnabled(), enabled);
        QCOMPARE(Util::qrpcHeartbeatInterval(), interval);
        QCOMPARE(Util::qrpcHeartbeatTimeout(), timeout);
        // This timeout stays the same in every row, whatever the heartbeat settings are.
        QCOMPARE(Util::qrpcTimeout(), 10000);
        // The settings are a single instance, so overrides would last beyond this test; the
        // invalid values take them away again.
        settings->setValue(heartbeatKey, QVariant(), Settings::Level::Override);
        settings->setValue(factorKey, QVariant(), Settings::Level::Override);
    }
};

RIZIVE_TEST(UtilTest)
#include "UtilTest.moc"
