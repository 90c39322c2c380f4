/*
 * Checks small session values: application and feature flags, job states, time intervals,
 * versioned hashes and server information. Most tests turn a value into text, JSON or stream bytes
 * and back, and pin the literal form, since a changed number or name would no longer match data
 * stored or sent earlier. Input that can't be used is expected to give a null, empty or default
 * value, often with a warning, and not an exception. Some tests carry one variable through several
 * steps, so their statements can't be reordered freely.
 */
#include "media/time/Timecode.h"
#include "records/session/Apps.h"
#include "records/session/Hash.h"
#include "records/session/JobState.h"
#include "records/session/ServerInfo.h"
#include "records/session/TimeInterval.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

// The table-driven tests put the expected warning in the row itself, as a flag or as text, so that
// ignoreMessage is called only for rows that log one.
class SessionValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void appNames_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty") << 0 << QStringList{"none"};
        QTest::newRow("this program") << 1 << QStringList{"rizive"};
        // 127 has the seven lowest bits set, which gives seven names.
        QTest::newRow("administrator") << 127 << QStringList{"rizive", "ingest", "logger",     "scheduler",
                                                             "web",    "admin",  "rizive_lite"};
        // A bit without a name gives an empty list, which differs from the "none" given for 0.
        QTest::newRow("uncovered bit") << 0x8000 << QStringList();
    }
    void appNames()
    {
        QFETCH(int, bits);
        QFETCH(QStringList, names);
        QCOMPARE(Quarn::appsToInternalNames(Quarn::Apps(bits)), names);
        // The way back is skipped for the unnamed bit, because an empty list can't restore it.
        if (bits != 0x8000)
            QCOMPARE(int(Quarn::appsFromInternalNames(names)), bits);
    }

    void allAppsListsEveryName()
    {
        // 65535 sets all sixteen bits. The summary name "all" comes after the single names, and on
        // its own it reads back as the full value.
        const QStringList names = Quarn::appsToInternalNames(Quarn::Apps(65535));
        QVERIFY(!names.contains("none"));
        QCOMPARE(names.last(), QStringLiteral("all"));
        QCOMPARE(int(Quarn::appsFromInternalNames({"all"})), 65535);
        QCOMPARE(Quarn::appInternalName(Quarn::App(0x4000)), QStringLiteral("unknown"));
        // The lookup of a single name accepts "riziveclient" as another name for AppRizive. The
        // list version below does not: it warns, skips the name and keeps the rest, leaving AppWeb
        // alone.
        QCOMPARE(Quarn::appFromInternalName("riziveclient"), Quarn::AppRizive);
        QTest::ignoreMessage(QtWarningMsg, "internalNameToMap: unknown App: \"flux\"");
        QCOMPARE(Quarn::appFromInternalName("flux"), Quarn::AppNone);
        QTest::ignoreMessage(QtWarningMsg, "Quarn::appsFromInternalNames: unknown app: \"riziveclient\"");
        QCOMPARE(int(Quarn::appsFromInternalNames({"riziveclient", "web"})), int(Quarn::AppWeb));
    }

    void administratorFeatures()
    {
        const QStringList names = Quarn::featuresToNames(Quarn::administratorFeatures());
        QCOMPARE(names.size(), 16);
        QVERIFY(!names.contains("none") && !names.contains("delete_own_files") && !names.contains("expedat"));
        // 229343 is 0x37FDF, which has sixteen bits set, one for each of the 16 names. A feature
        // added to the administrator's set changes both numbers.
        QCOMPARE(int(Quarn::featuresFromNames(names)), 229343);
        QCOMPARE(Quarn::featuresToNames(Quarn::Features()), QStringList{"none"});
    }

    void enumerationsStreamAsInt32()
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << Quarn::Apps(Quarn::AppRizive | Quarn::AppApi) << JobInProgress;
        // Each value takes four bytes, high byte first: 0x801 is the two flags joined, and 8 is
        // the job state. Renumbering an enumerator would change the stream.
        QCOMPARE(bytes.toHex(), QByteArray("0000080100000008"));
        QVERIFY(QMetaType::type("Quarn::Apps") != 0);
        QVERIFY(QMetaType::type("JobStates") != 0);
    }

    void jobStateTexts()
    {
        QCOMPARE(jobStateToString(JobInProgress), QStringLiteral("in progress"));
        // 3 is not the value of a state with a name, and it gets the same text as JobStateNone.
        // The text "invalid" therefore reads back as none, whatever number it came from.
        QCOMPARE(jobStateToString(JobState(3)), QStringLiteral("invalid"));
        QCOMPARE(jobStateToString(JobStateNone), QStringLiteral("invalid"));
        QCOMPARE(jobStateFromString("in progress"), JobInProgress);
        // The match is case-sensitive, so texts must be passed exactly as jobStateToString writes
        // them.
        QCOMPARE(jobStateFromString("In Progress"), JobStateNone);
        QCOMPARE(jobStateFromString("invalid"), JobStateNone);
        QCOMPARE(jobStateFromString("any state"), JobAnyState);
    }

    void intervalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<bool>("outOfRange");
        QTest::newRow("one day") << "00-00-01T00:00:00"
                                 << "00-00-01T00:00:00" << false;
        // 61 seconds become 1 minute 1 second, 62 minutes become 1 hour 2 minutes, and 26 hours
        // become 1 day 2 hours.
        QTest::newRow("carried") << "0-0-0T25:61:61"
                                 << "00-00-01T02:02:01" << false;
        QTest::newRow("no T") << "00-00-01 00:00:00"
                              << "" << false;
        QTest::newRow("word") << "00-xx-01T00:00:00"
                              << "" << false;
        // Two digits is the least width when printing, not a limit: 123 years are read and printed
        // in full.
        QTest::newRow("wide years") << "123-01-01T00:00:00"
                                    << "123-01-01T00:00:00" << false;
        // 2147483647 seconds are 24855 days, 3 hours, 14 minutes and 7 seconds. The days stay days
        // and are not carried into months, whose length varies.
        QTest::newRow("largest seconds carried") << "0-0-0T0:0:2147483647"
                                                 << "00-00-24855T03:14:07" << false;
        // The 60 seconds add one minute to the largest 32-bit value, so the carry has to be summed
        // in a wider type. 2147483648 minutes are 1491308 days, 2 hours and 8 minutes.
        QTest::newRow("carry into largest minutes") << "0-0-0T0:2147483647:60"
                                                    << "00-00-1491308T02:08:00" << false;
        // Here 24 hours would add a day to the largest day count. The result no longer fits, so
        // the whole interval becomes null and prints as empty text; the next row stops one second
        // short and is kept.
        QTest::newRow("carry into largest days") << "0-0-2147483647T24:0:0"
                                                 << "" << true;
        QTest::newRow("largest days stay") << "0-0-2147483647T23:59:59"
                                           << "00-00-2147483647T23:59:59" << false;
    }
    void intervalText()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        QFETCH(bool, outOfRange);
        if (outOfRange)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^TimeInterval::normalise: .* the interval is null$"));
        const TimeInterval interval(text);
        QCOMPARE(interval.toString(), printed);
        if (outOfRange)
            QCOMPARE(interval, TimeInterval());
    }

    void intervalAdvancesPastMidnight()
    {
        const Media::FrameRate rate(25, 1, false);
        QDate date(2023, 3, 4);
        Media::Timecode time(23, 0, 0, 0, rate);
        // 23:00 plus two hours passes midnight, so the time becomes 01:00 and the date moves on by
        // one day. Both arguments are changed in place.
        TimeInterval(QStringLiteral("00-00-00T02:00:00")).addTo(date, time);
        QCOMPARE(date, QDate(2023, 3, 5));
        QCOMPARE(time, Media::Timecode(1, 0, 0, 0, rate));

        Media::Timecode null;
        // With a null time only the date part counts: one month takes 5 March to 5 April and one
        // day to 6 April. The two hours are dropped and the time stays null.
        TimeInterval(QStringLiteral("00-01-01T02:00:00")).addTo(date, null);
        QCOMPARE(date, QDate(2023, 4, 6));
        QVERIFY(null.isNull());

        Media::Timecode same(10, 0, 0, 0, rate);
        // A zero interval leaves both arguments alone; the date is still the one reached in the
        // step before.
        TimeInterval(0, 0, 0, 0, 0, 0).addTo(date, same);
        QCOMPARE(date, QDate(2023, 4, 6));
        QCOMPARE(same, Media::Timecode(10, 0, 0, 0, rate));
    }

    void intervalStream()
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << TimeInterval(1, 2, 3, 4, 5, 6);
        // Six four-byte integers in the order of the constructor arguments, with no length or
        // version in front.
        QCOMPARE(bytes.toHex(), QByteArray("000000010000000200000003000000040000000500000006"));
        QDataStream in(bytes);
        TimeInterval back;
        in >> back;
        QCOMPARE(back, TimeInterval(1, 2, 3, 4, 5, 6));
    }

    void hashText_data()
    {
        const QByteArray digest = "0123456789abcdef0123456789abcdef";
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("warning");
        // The prefix is not the version number: none or "0:" gives version 1, "1:" gives 2 and
        // "2:" gives 4. Version 1 is written without a prefix, so "0:" is not kept.
        QTest::newRow("bare") << digest << 1 << digest << QByteArray();
        QTest::newRow("0:") << "0:" + digest << 1 << digest << QByteArray();
        QTest::newRow("1:") << "1:" + digest << 2 << "1:" + digest << QByteArray();
        QTest::newRow("2:") << "2:" + digest << 4 << "2:" + digest << QByteArray();
        // A prefix that is not a number is read like "0:" and gives version 1 without a warning.
        QTest::newRow("letter prefix") << "x:" + digest << 1 << digest << QByteArray();
        QTest::newRow("prefix 3") << "3:" + digest << 0 << QByteArray()
                                  << "Quarn::Hash::fromVersionedString: unknown version: \"3:" + digest + "\"";
        // One digit short of the required 32. The warning differs with and without a prefix,
        // because the length is named only once a version has been found.
        QTest::newRow("short") << "2:" + digest.left(31) << 0 << QByteArray()
                               << "Quarn::Hash::fromVersionedString: hash was: 31 long.  Expected 32 : \"2:"
                + digest.left(31) + "\"";
        QTest::newRow("bare short") << digest.left(31) << 0 << QByteArray()
                                    << "Quarn::Hash::fromVersionedString: invalid string: \"" + digest.left(31) + "\"";
        QTest::newRow("two colons") << "1:2:" + digest << 0 << QByteArray()
                                    << "Quarn::Hash::fromVersionedString: invalid string: \"1:2:" + digest + "\"";
    }
    void hashText()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, version);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, warning.constData());
        const Quarn::Hash hash = Quarn::Hash::fromVersionedString(text);
        QCOMPARE(hash.version(), version);
        // Version 0 stands for an invalid hash, whose text is empty.
        QCOMPARE(hash.isValid(), version != 0);
        QCOMPARE(hash.toVersionedString(), written);
    }

    void hashRefusesUnknownVersion()
    {
        QTest::ignoreMessage(QtWarningMsg, "Quarn::Hash: unsupported hash version: 3");
        // Here 3 is the version itself, not a text prefix. The constructor refuses it even though
        // the digest has the right length.
        const Quarn::Hash hash(3, "0123456789abcdef0123456789abcdef");
        QVERIFY(!hash.isValid());
        QVERIFY(hash.toVersionedString().isEmpty());
    }

    void serverInfoJson()
    {
        Util::ServerInfo info;
        info.fromJSON(
            QVariantMap{{"masterServerName", "m"},
                        {"serverName", "s"},
                        {"netbiosName", "N"},
                        {"interfaces",
                         QVariantList{QVariantMap{{"address", "10.0.0.5"}, {"mask", 65560}}, QVariantMap{{"mask", 24}},
                                      QVariantMap{{"address", "nonsense"}, {"mask", 8}}}}});
        // Of the three interfaces only the first has a usable address; those with a missing or
        // unreadable one are dropped.
        QCOMPARE(info.interfaces.size(), 1);
        // 65560 is 65536 + 24, and the stored mask keeps only the low bits, 24.
        QCOMPARE(int(info.interfaces.first().mask), 24);
        QCOMPARE(info.firstAddress(), QHostAddress("10.0.0.5"));
        QCOMPARE(info.toJSON().value("interfaces").toList().size(), 1);

        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << info;
        QDataStream in(bytes);
        Util::ServerInfo back;
        in >> back;
        QCOMPARE(back, info);

        // Two bytes short, the stream ends inside the only interface. The list must then be empty
        // and not hold a half-read entry.
        QDataStream cut(bytes.left(bytes.size() - 2));
        Util::ServerInfo partial;
        cut >> partial;
        QVERIFY(partial.interfaces.isEmpty());

        // Both objects hold the same two interfaces in opposite order, so equality depends on
        // order, as does firstAddress.
        Util::ServerInfo reordered = info;
        reordered.interfaces.prepend(Util::NetworkInterface{8, QHostAddress("10.0.0.9")});
        Util::ServerInfo other = info;
        other.interfaces.append(Util::NetworkInterface{8, QHostAddress("10.0.0.9")});
        QVERIFY(reordered != other);
    }

    void serverInfoHugeCountIsRefused()
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Three strings are followed by a count of over two thousand million interfaces and no
        // data for them. Reading must end with an error status and an empty list, so the count
        // can't be used as a size before the data is there.
        out << QString("a") << QString("b") << QString("c") << quint32(0x7FFFFFFF);
        QDataStream in(bytes);
        Util::ServerInfo info;
        in >> info;
        QVERIFY(in.status() != QDataStream::Ok);
        QVERIFY(info.interfaces.isEmpty());
    }
};

RIZIVE_TEST(SessionValuesTest)
#include "SessionValuesTest.moc"
