/*
 * Checks a record that keeps error and warning texts about its fields as one more field of its
 * own, and the parsing of dates whose year has two digits. Owner hands the base class two
 * functions that turn field numbers into JSON keys and back, so the tests set texts by number and
 * compare the JSON that comes out. Each test builds its own Owner, so no test depends on another.
 * The date rows go through both the date parser and the date-time parser, which must agree on the
 * day.
 */
#include "records/mapping/FieldInfoData.h"

#include "RecordTestHelpers.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtTest/QTest>

using Quarn::FieldInfoData;

namespace FieldInfoDataTestSupport {

QString keyOf(int field)
{
    return field == 3 ? QStringLiteral("info") : QStringLiteral("field%1").arg(field);
}

// Inverse of keyOf() for reading JSON, with -1 for an unknown key. "field12" gives 12; "field" has
// nothing after its fifth character, so the number fails to parse. The prefix test is needed as
// well: "other7" would otherwise pass as field 7.
int fieldOf(const QString& key)
{
    if (key == QLatin1String("info"))
        return 3;
    bool ok = false;
    const int field = key.mid(5).toInt(&ok);
    return key.startsWith(QLatin1String("field")) && ok ? field : -1;
}

// The smallest owner: field 3 holds the info.
class Owner : public FieldInfoData
{
public:
    Owner()
        : FieldInfoData(3, &keyOf, &fieldOf)
    {}
};

} // namespace FieldInfoDataTestSupport

using FieldInfoDataTestSupport::Owner;

class FieldInfoDataTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyInfo()
    {
        const Owner record;
        // With nothing set, the changes-only form leaves the key out, while the full form writes
        // it with an empty map.
        QCOMPARE(record.toJSON(Quarn::SystemData::ChangesOnly).toMap(), QVariantMap());
        QCOMPARE(RecordTest::normalised(record.toJSON(0)), RecordTest::normalisedText(R"({"info":{}})"));
    }

    void messagesPerFieldAndSeverity()
    {
        Owner record;
        // Field 9 goes in first so that the expected lists {4, 6} and {4, 9} prove an order by
        // field number and not by insertion.
        record.setInfo(9, FieldInfoData::Severity::Warning, "w9");
        // Field and severity together form the key: the next call replaces this text with "e4",
        // while the warning for field 4 is kept beside it.
        record.setInfo(4, FieldInfoData::Severity::Error, "first");
        record.setInfo(4, FieldInfoData::Severity::Error, "e4");
        record.setInfo(4, FieldInfoData::Severity::Warning, "w4");
        record.setInfo(6, FieldInfoData::Severity::Error, "e6");
        // A text about any of these fields marks field 3, the holder of the info, as set;
        // clearInfo() takes the mark away again.
        QVERIFY(record.isFieldSet(3));
        QCOMPARE(record.fieldsWithInfo(FieldInfoData::Severity::Error), (QList<int>{4, 6}));
        QCOMPARE(record.fieldsWithInfo(FieldInfoData::Severity::Warning), (QList<int>{4, 9}));
        QCOMPARE(record.fieldsWithInfo(FieldInfoData::Severity::Unknown), QList<int>());
        QCOMPARE(RecordTest::normalised(record.toJSON(Quarn::SystemData::ChangesOnly)),
                 RecordTest::normalisedText(R"({"info":{"field4":{"error":"e4","warning":"w4"},
                     "field6":{"error":"e6"},"field9":{"warning":"w9"}}})"));
        record.clearInfo();
        QVERIFY(!record.isFieldSet(3));
        QVERIFY(!record.hasInfo());
    }

    void readsBack()
    {
        Owner record;
        const QByteArray json = R"({"info":{"field2":{"error":"bad","warning":"odd"},"field5":{"fatal":"?"}}})";
        QVERIFY(record.fromJSON(jsonToVariant(json)));
        QVERIFY(record.isFieldSet(3));
        QCOMPARE(record.info(2, FieldInfoData::Severity::Error), QStringLiteral("bad"));
        // A severity of no known name is kept as unknown.
        QCOMPARE(record.info(5, FieldInfoData::Severity::Unknown), QStringLiteral("?"));
        // The severity is written by the name of what was kept, so "fatal" goes in and "unknown"
        // comes out.
        QCOMPARE(RecordTest::normalised(record.toJSON(0)),
                 RecordTest::normalisedText(
                     R"({"info":{"field2":{"error":"bad","warning":"odd"},"field5":{"unknown":"?"}}})"));
    }

    void readWithoutInfoEmpties()
    {
        Owner record;
        record.setInfo(1, FieldInfoData::Severity::Error, "e");
        // A missing key returns false but still removes the text set above. The calls below return
        // true, because there the key is present even though its value is unusable.
        QVERIFY(!record.fromJSON(QVariantMap{{"other", 1}}));
        QVERIFY(!record.hasInfo());
        QVERIFY(!record.isFieldSet(3));
        // Hostile shapes read as empty maps.
        QVERIFY(record.fromJSON(QVariantMap{{"info", QVariantList{1, 2}}}));
        QVERIFY(!record.hasInfo());
        // A plain text in place of the map of severities leaves no entry for field 1 at all.
        QVERIFY(record.fromJSON(QVariantMap{{"info", QVariantMap{{"field1", "text"}}}}));
        QVERIFY(!record.hasInfo());
    }

    void copiesAreIndependent()
    {
        Owner record;
        record.setInfo(1, FieldInfoData::Severity::Error, "e");
        Owner copy = record;
        copy.setInfo(2, FieldInfoData::Severity::Warning, "w");
        // Checked in both directions: the copy took over the error, and its later warning did not
        // reach the record it came from.
        QCOMPARE(record.fieldsWithInfo(FieldInfoData::Severity::Warning), QList<int>());
        QCOMPARE(copy.fieldsWithInfo(FieldInfoData::Severity::Error), QList<int>{1});
    }

    void datesWithCentury_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("date");
        // YY changes century between 69 and 70: 69 becomes 2069, 70 becomes 1970. The UU rows stay
        // in the 2000s, so the same 70 becomes 2070.
        QTest::newRow("YY 69") << "01.02.69"
                               << "dd.MM.YY" << QDate(2069, 2, 1);
        QTest::newRow("YY 70") << "01.02.70"
                               << "dd.MM.YY" << QDate(1970, 2, 1);
        QTest::newRow("YY 00") << "01.02.00"
                               << "dd.MM.YY" << QDate(2000, 2, 1);
        QTest::newRow("UU 70") << "01.02.70"
                               << "dd.MM.UU" << QDate(2070, 2, 1);
        QTest::newRow("UU 99") << "31.12.99"
                               << "dd.MM.UU" << QDate(2099, 12, 31);
        // Lower-case yy keeps its usual meaning of 19xx, so 69 is 1969 here and 2069 under YY.
        QTest::newRow("plain yy") << "01.02.69"
                                  << "dd.MM.yy" << QDate(1969, 2, 1);
        QTest::newRow("four digits") << "01.02.1969"
                                     << "dd.MM.yyyy" << QDate(1969, 2, 1);
        QTest::newRow("unparsable YY") << "1.2.x"
                                       << "dd.MM.YY" << QDate();
        QTest::newRow("unparsable UU") << ""
                                       << "dd.MM.UU" << QDate();
        QTest::newRow("unparsable plain") << "31.02.2020"
                                          << "dd.MM.yyyy" << QDate();
    }
    void datesWithCentury()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QDate, date);
        QCOMPARE(Quarn::parseDateWithCentury(text, format), date);
        // Each row runs again with a time appended. A bad date has to spoil the whole value:
        // "1.2.x 10:30" must give an invalid date-time with a null date, not a bare 10:30.
        const QDateTime time = Quarn::parseDateTimeWithCentury(text + " 10:30", format + " hh:mm");
        QCOMPARE(time.date(), date);
        QCOMPARE(time.isValid(), date.isValid());
        if (date.isValid())
            QCOMPARE(time.time(), QTime(10, 30));
    }
};

RIZIVE_TEST(FieldInfoDataTest)
#include "FieldInfoDataTest.moc"
