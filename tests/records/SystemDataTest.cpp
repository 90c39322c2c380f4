#include "records/base/SystemData.h"

#include "media/time/Timecode.h"
#include "records/asset/SiteData.h"
#include "records/base/ResourceLocation.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDateTime>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtTest/QTest>

class SystemDataTest : public QObject
{
    Q_OBJECT

private slots:
    void marksAreKeptPerCopy()
    {
        Quarn::SiteData a;
        QVERIFY(!a.hasSetFields());
        a.markFieldSet(2);
        a.markFieldSet(2);
        a.markFieldSet(70); // beyond the bit mask
        a.markCustomKeySet(QStringLiteral("genre"));
        Quarn::SiteData b = a;
        b.markFieldSet(5);
        QCOMPARE(a.setFields(), (QSet<int>{2, 70}));
        QCOMPARE(b.setFields(), (QSet<int>{2, 5, 70}));
        QCOMPARE(a.setCustomKeys(), QSet<QString>{QStringLiteral("genre")});

        b.unmarkFieldSet(70);
        b.unmarkFieldSet(2);
        b.unmarkCustomKeySet(QStringLiteral("genre"));
        QCOMPARE(b.setFields(), QSet<int>{5});
        QVERIFY(a.isFieldSet(70));

        a = b;
        QCOMPARE(a.setFields(), QSet<int>{5});
        QVERIFY(a.setCustomKeys().isEmpty());
        a.clearSetFields();
        QVERIFY(!a.hasSetFields());
        QVERIFY(b.hasSetFields());
    }

    void customKeyAloneCountsAsChange()
    {
        Quarn::SiteData site;
        site.markCustomKeySet(QStringLiteral("k"));
        QVERIFY(site.hasSetFields());
        QVERIFY(site.setFields().isEmpty());
    }

    void intFromJSON_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("int") << QVariant(12) << 12;
        QTest::newRow("whole double") << QVariant(12.0) << 12;
        QTest::newRow("numeric text") << QVariant(QStringLiteral("34")) << 34;
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << -1;
        QTest::newRow("null") << QVariant::fromValue(nullptr) << -1;
        QTest::newRow("map") << QVariant(QVariantMap{{"a", 1}}) << -1;
    }
    void intFromJSON()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        QCOMPARE(Quarn::SystemData::intFromJSON({{"id", value}}, QStringLiteral("id")), expected);
        QCOMPARE(Quarn::SystemData::intFromJSON({}, QStringLiteral("id")), -1);
    }

    void isNullText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("null") << QStringLiteral("null") << true;
        QTest::newRow("NULL") << QStringLiteral("NULL") << true;
        QTest::newRow("NaN") << QStringLiteral("NaN") << true;
        QTest::newRow("contains undefined") << QStringLiteral("x-Undefined-y") << true;
        QTest::newRow("undefined alone") << QStringLiteral("UNDEFINED") << true;
        QTest::newRow("undefined at the end") << QStringLiteral("tape undefined") << true;
        QTest::newRow("undefine") << QStringLiteral("undefine") << false;
        QTest::newRow("nan with blank") << QStringLiteral("nan ") << false;
        QTest::newRow("nul") << QStringLiteral("nul") << false;
        QTest::newRow("blank") << QStringLiteral(" ") << false;
        QTest::newRow("nullable") << QStringLiteral("nullable") << false;
        QTest::newRow("word") << QStringLiteral("tape 1") << false;
    }
    void isNullText()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNull);
        QCOMPARE(Quarn::SystemData::isNullText(text), isNull);
    }

    void dateTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("written");
        QTest::newRow("utc") << QStringLiteral("2021-03-04T05:06:07Z") << true
                             << QVariant(QStringLiteral("2021-03-04T05:06:07Z"));
        QTest::newRow("offset becomes utc")
            << QStringLiteral("2021-03-04T07:06:07+02:00") << true << QVariant(QStringLiteral("2021-03-04T05:06:07Z"));
        QTest::newRow("milliseconds dropped")
            << QStringLiteral("2021-03-04T05:06:07.890Z") << true << QVariant(QStringLiteral("2021-03-04T05:06:07Z"));
        QTest::newRow("empty is no failure") << QString() << true << QVariant();
        QTest::newRow("garbage fails") << QStringLiteral("yesterday") << false << QVariant();
    }
    void dateTimes()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QVariant, written);
        if (!ok)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^invalid date string:")));
        bool parsed = !ok;
        const QDateTime time = Quarn::SystemData::dateTimeFromJSON(text, &parsed);
        QCOMPARE(parsed, ok);
        QCOMPARE(Quarn::SystemData::dateTimeToJSON(time), written);
    }

    void scalarWriters()
    {
        QCOMPARE(Quarn::SystemData::idToJSON(7), QVariant(7));
        QVERIFY(!Quarn::SystemData::idToJSON(0).isValid());
        QVERIFY(!Quarn::SystemData::idToJSON(-1).isValid());
        QCOMPARE(Quarn::SystemData::textToJSON(QStringLiteral("a")), QVariant(QStringLiteral("a")));
        QVERIFY(!Quarn::SystemData::textToJSON(QString()).isValid());
        const Media::Timecode hour(1, 0, 0, 0, Media::FrameRate(25, 1, false));
        QCOMPARE(Quarn::SystemData::timecodeToJSON(hour, Media::Timecode::FormatWithRate),
                 QVariant(QStringLiteral("01:00:00:00:25/1")));
        QCOMPARE(Quarn::SystemData::timecodeToJSON(hour, Media::Timecode::FormatPlain),
                 QVariant(QStringLiteral("01:00:00:00")));
        QVERIFY(!Quarn::SystemData::timecodeToJSON(Media::Timecode(), Media::Timecode::FormatWithRate).isValid());
    }

    void resourcePaths_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sharded");
        QTest::newRow("proxy") << 1 << "abcd1234.mov"
                               << "proxy/proxy-34/abcd1234.mov"
                               << "proxy-34/abcd1234.mov";
        QTest::newRow("image") << 2 << "img01.png"
                               << "images/images-01/img01.png"
                               << "images-01/img01.png";
        QTest::newRow("braced uuid") << 1 << "{0f8fad5b-d9cb-469f-a165-70867728950e}.mov"
                                     << "proxy/proxy-0e/{0f8fad5b-d9cb-469f-a165-70867728950e}.mov"
                                     << "proxy-0e/{0f8fad5b-d9cb-469f-a165-70867728950e}.mov";
        QTest::newRow("uuid with a suffix") << 6 << "0f8fad5b-d9cb-469f-a165-70867728950e-en.txt"
                                            << "transcript/transcript-0e/0f8fad5b-d9cb-469f-a165-70867728950e-en.txt"
                                            << "transcript-0e/0f8fad5b-d9cb-469f-a165-70867728950e-en.txt";
        QTest::newRow("no extension") << 3 << "seq42"
                                      << "aaf/aaf-42/seq42"
                                      << "aaf-42/seq42";
        QTest::newRow("cut at the last dot") << 4 << "a.b.tar.gz"
                                             << "shared/shared-ar/a.b.tar.gz"
                                             << "shared-ar/a.b.tar.gz";
        QTest::newRow("too short") << 5 << "x.mov"
                                   << "/x.mov"
                                   << "/x.mov";
    }
    void resourcePaths()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, sharded);
        const bool tooShort = path.startsWith(QLatin1Char('/'));
        if (tooShort)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ResourceLocation: name too short")));
        QCOMPARE(ResourceLocation::filePath(type, name), path);
        if (tooShort)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ResourceLocation: name too short")));
        QCOMPARE(ResourceLocation::shardedFilePath(type, name), sharded);
    }

    void unknownResourceTypeWarns()
    {
        QTest::ignoreMessage(QtWarningMsg, "unknown ResourceType 9");
        QCOMPARE(ResourceLocation::filePath(9, QStringLiteral("ab12.x")), QStringLiteral("unknown/unknown-12/ab12.x"));
    }
};

RIZIVE_TEST(SystemDataTest)
#include "SystemDataTest.moc"
