#include "RecordTestHelpers.h"
#include "records/ingest/SourceProperty.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRect>
#include <QtCore/QTime>
#include <QtTest/QTest>

// Server settings described as typed properties, and the properties of ingest sources.
class TypedPropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip()
    {
        const QByteArray golden = RecordTest::normalisedText(
            R"({"key":"start","name":"Start","type":"QDateTime","default_value":"2026-01-02T03:04:05Z",
                "options":[1,"two"],"description":"When","group":"g","group_label":"Group","position":3,
                "units":"s","password":false,"required":true,"visible":true,"disabled":false,
                "readonly":true,"minimum":-5,"maximum":70000,"writeonce":false})");
        Quarn::Property property;
        QVERIFY(property.fromJSON(jsonToVariant(golden)));
        QCOMPARE(property.type, int(QMetaType::QDateTime));
        QCOMPARE(property.defaultValue.toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QCOMPARE(*property.maximum, 70000);
        QCOMPARE(RecordTest::normalised(property.toJSON(0)), golden);
        QCOMPARE(RecordTest::normalised(property.toJSON(Quarn::Property::KeyOnly)), QByteArray(R"({"key":"start"})"));
    }

    // Keys read only when present keep the field; the always-read ones are overwritten.
    void partialReads_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("no type: the default takes the earlier type")
            << QByteArray(R"({"default_value":"1, 2, 3, 4"})")
            << QByteArray(R"({"default_value":"1, 2, 3, 4","key":"","name":"","password":false,"position":7,)"
                          R"("readonly":true,"required":true,"type":"QRect","units":"px","visible":true})");
        QTest::newRow("empty map")
            << QByteArray("{}")
            << QByteArray(R"({"default_value":"0, 0, 5, 5","key":"","name":"","password":false,"position":7,)"
                          R"("readonly":true,"required":true,"type":"QRect","units":"px","visible":true})");
        QTest::newRow("not a map") << QByteArray("[1]")
                                   << QByteArray(R"({"default_value":"0, 0, 5, 5","key":"","name":"",)"
                                                 R"("password":false,"position":7,"readonly":true,"required":true,)"
                                                 R"("type":"QRect","units":"px","visible":true})");
        QTest::newRow("negative position")
            << QByteArray(R"({"position":-1,"required":false})")
            << QByteArray(R"({"default_value":"0, 0, 5, 5","key":"","name":"","password":false,"readonly":true,)"
                          R"("required":false,"type":"QRect","units":"px","visible":true})");
        QTest::newRow("unknown type") << QByteArray(R"({"type":"NoSuchType","default_value":"x"})")
                                      << QByteArray(R"({"default_value":"x","key":"","name":"","password":false,)"
                                                    R"("position":7,"readonly":true,"required":true,"type":"",)"
                                                    R"("units":"px","visible":true})");
        QTest::newRow("position kept in 16 bits")
            << QByteArray(R"({"position":70000})")
            << QByteArray(R"({"default_value":"0, 0, 5, 5","key":"","name":"","password":false,"position":4464,)"
                          R"("readonly":true,"required":true,"type":"QRect","units":"px","visible":true})");
    }
    void partialReads()
    {
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, written);
        Quarn::Property property;
        property.fromJSON(jsonToVariant(QByteArray(
            R"({"key":"k","name":"n","type":"QRect","default_value":"0, 0, 5, 5","description":"d","group":"g",)"
            R"("group_label":"G","position":7,"units":"px","password":true,"required":true,"visible":true,)"
            R"("readonly":true})")));
        QVERIFY(property.fromJSON(jsonToVariant(second)));
        QCOMPARE(RecordTest::normalised(property.toJSON(0)), written);
    }

    void freshPropertyWritesOnlyItsAlwaysKeys()
    {
        const Quarn::Property property;
        QCOMPARE(RecordTest::normalised(property.toJSON(0)),
                 QByteArray(R"({"key":"","name":"","password":false,"required":false,"type":"","visible":false})"));
    }

    void sourcePropertyValue_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("value") << QByteArray(R"({"key":"gain","type":"int","value":6})") << 0
                               << QByteArray(R"({"key":"gain","name":"","password":false,"required":false,)"
                                             R"("type":"int","value":6,"visible":false})");
        QTest::newRow("no value writes null") << QByteArray(R"({"key":"gain"})") << 0
                                              << QByteArray(R"({"key":"gain","name":"","password":false,)"
                                                            R"("required":false,"type":"","value":null,)"
                                                            R"("visible":false})");
        QTest::newRow("key only") << QByteArray(R"({"key":"gain","name":"Gain","value":"x"})") << 2
                                  << QByteArray(R"({"key":"gain","value":"x"})");
    }
    void sourcePropertyValue()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, flags);
        QFETCH(QByteArray, written);
        Ingest::SourceProperty property;
        QVERIFY(property.fromJSON(jsonToVariant(json)));
        QVERIFY(property.value.has_value());
        QCOMPARE(RecordTest::normalised(property.toJSON(flags)), written);
        const QList<Ingest::SourceProperty> copies{property, property};
        QCOMPARE(RecordTest::normalised(copies.last().toJSON(flags)), written);
    }
};

RIZIVE_TEST(TypedPropertiesTest)
#include "TypedPropertiesTest.moc"
