#include "database/custom/CustomFieldRows.h"

#include "RowTestSupport.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QTime>
#include <QtTest/QTest>

#include <time.h>

// Custom field storage against the test MariaDB server, with the fields of the test installation
// (testing/sql): cf_flag (bool), cf_count (int), cf_ratio (double), cf_text (text), cf_tags (string list)
// and cf_when (date-time) for assets, cf_log_note for log entries, and the asset column cf_unlisted,
// which no definition lists. Each test works on records ids of its own.
class CustomFieldRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    int m_nextRecord = 0;

    int newRecordID() { return 800000000 + int(QCoreApplication::applicationPid() % 100000) * 100 + ++m_nextRecord; }

    Quarn::CustomMetaDataFieldData field(const QString& key, int type)
    {
        Quarn::CustomMetaDataFieldData definition;
        definition.setDbKey(key);
        definition.setType(type);
        return definition;
    }

    QList<Quarn::CustomMetaDataFieldData> assetFields()
    {
        return {field("cf_flag", QMetaType::Bool), field("cf_count", QMetaType::Int),
                field("cf_ratio", QMetaType::Double), field("cf_text", QMetaType::QString)};
    }

    QVariant stored(const char* column, int assetID)
    {
        return m_db.scalar(
            QStringLiteral("SELECT %1 FROM quarn_custom.link_custom_asset_meta_data WHERE asset_id = ?").arg(column),
            {assetID});
    }

private slots:

    void definitionsOfARecordKind()
    {
        QMap<QString, int> assets;
        for (const auto& definition : CustomMetaDataField::fieldsFor(0)) {
            QVERIFY(isPositiveID(definition.id()));
            QVERIFY(!definition.uuid().isNull());
            QCOMPARE(definition.extends(), 0);
            assets.insert(definition.dbKey(), definition.type());
        }
        QCOMPARE(assets.value("cf_flag"), int(QMetaType::Bool));
        QCOMPARE(assets.value("cf_count"), int(QMetaType::Int));
        QCOMPARE(assets.value("cf_ratio"), int(QMetaType::Double));
        QCOMPARE(assets.value("cf_text"), int(QMetaType::QString));
        QCOMPARE(assets.value("cf_tags"), int(QMetaType::QStringList));
        QCOMPARE(assets.value("cf_when"), int(QMetaType::QDateTime));
        QVERIFY(!assets.contains("cf_log_note"));
        QVERIFY(!assets.contains("cf_unlisted"));

        QStringList logs;
        for (const auto& definition : CustomMetaDataField::fieldsFor(1))
            logs.append(definition.dbKey());
        QVERIFY(logs.contains("cf_log_note"));
        QCOMPARE(CustomField::type("cf_ratio"), int(QMetaType::Double));
        DatabaseTest::LogCapture log;
        QCOMPARE(CustomField::type("cf_none"), 0);
        QCOMPARE(log.warnings().size(), 1);
    }

    void recordWithoutRowGivesMissingValues_data()
    {
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("filled") << true << QVariantList{false, 0, 0.0, QVariant()};
        QTest::newRow("not filled") << false << QVariantList{QVariant(), QVariant(), QVariant(), QVariant()};
    }

    void recordWithoutRowGivesMissingValues()
    {
        QFETCH(bool, fill);
        QFETCH(QVariantList, expected);
        const QVariantMap values = CustomMetaDataField::assetValues(newRecordID(), assetFields(), fill);
        QCOMPARE(values.size(), 4);
        QCOMPARE(values.value("cf_flag"), expected.at(0));
        QCOMPARE(values.value("cf_count"), expected.at(1));
        QCOMPARE(values.value("cf_ratio"), expected.at(2));
        QVERIFY(!values.value("cf_text").isValid());
    }

    void noQueryWithoutRecordOrFields()
    {
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(CustomMetaDataField::assetValues(0, assetFields(), true).isEmpty());
        QVERIFY(CustomMetaDataField::assetValues(-1, true).isEmpty());
        QVERIFY(CustomMetaDataField::assetValues(newRecordID(), {}, true).isEmpty());
        QCOMPARE(RowTest::statementCount(log), 0);
    }

    void storedFormsReadBack_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("array of one text") << "cf_text" << QVariant("[\"one\"]") << QVariant(QStringLiteral("one"));
        QTest::newRow("empty array") << "cf_text" << QVariant("[]") << QVariant(QString());
        QTest::newRow("array of two texts") << "cf_text" << QVariant("[\"a\",\"b\"]")
                                            << QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")});
        QTest::newRow("text opening a bracket") << "cf_text" << QVariant("[not closed") << QVariant("[not closed");
        QTest::newRow("plain text") << "cf_text" << QVariant("grüße") << QVariant(QStringLiteral("grüße"));
        QTest::newRow("bool stored as 2") << "cf_flag" << QVariant(2) << QVariant(true);
        QTest::newRow("bool stored as 0") << "cf_flag" << QVariant(0) << QVariant(false);
        QTest::newRow("bool stored as -1") << "cf_flag" << QVariant(-1) << QVariant(false);
        QTest::newRow("string list") << "cf_tags" << QVariant("[\"x\",\"y\"]")
                                     << QVariant(QVariantList{QStringLiteral("x"), QStringLiteral("y")});
        QTest::newRow("date-time") << "cf_when" << QVariant("2020-01-02 10:00:00")
                                   << QVariant(QDateTime(QDate(2020, 1, 2), QTime(10, 0), Qt::UTC));
    }

    void storedFormsReadBack()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        qputenv("TZ", "America/New_York");
        tzset();
        const int record = newRecordID();
        QVERIFY(m_db.exec(
            QStringLiteral("INSERT INTO quarn_custom.link_custom_asset_meta_data (asset_id, %1) VALUES (?, ?)")
                .arg(column),
            {record, stored}));
        const QVariant value = CustomMetaDataField::assetValues(record, true).value(column);
        QCOMPARE(value, expected);
        if (expected.userType() == QMetaType::QDateTime)
            QCOMPARE(value.toDateTime().timeSpec(), Qt::UTC);
    }

    void writingAddsTheRowThenReportsChanges()
    {
        const int record = newRecordID();
        QVERIFY(!CustomMetaDataField::hasEntry("link_custom_asset_meta_data", "asset_id", record));
        QCOMPARE(CustomMetaDataField::setAssetValue(record, "cf_count", 5), Database::UpdateResult::Changed);
        QCOMPARE(stored("cf_count", record).toInt(), 5);
        QCOMPARE(CustomMetaDataField::setAssetValue(record, "cf_count", QStringLiteral("5")),
                 Database::UpdateResult::Unchanged);
        QCOMPARE(CustomMetaDataField::addAssetEntry(record), 2);
        QCOMPARE(
            m_db.count("SELECT COUNT(*) FROM quarn_custom.link_custom_asset_meta_data WHERE asset_id = ?", {record}),
            1);
        QCOMPARE(CustomMetaDataField::addAssetEntry(newRecordID()), 1);
    }

    void valuesAreStoredInTheirFieldsForms()
    {
        qputenv("TZ", "UTC-02:00");
        tzset();
        const int record = newRecordID();
        QCOMPARE(CustomMetaDataField::setAssetValue(record, "cf_tags", QStringList{"x", "y z"}),
                 Database::UpdateResult::Changed);
        QCOMPARE(stored("cf_tags", record).toString(), QStringLiteral("[\"x\",\"y z\"]"));
        QCOMPARE(CustomMetaDataField::setAssetValue(record, "cf_text", QStringList{"only"}),
                 Database::UpdateResult::Changed);
        QCOMPARE(stored("cf_text", record).toString(), QStringLiteral("only"));
        const QDateTime local(QDate(2023, 6, 1), QTime(12, 0), Qt::LocalTime);
        QCOMPARE(CustomMetaDataField::setAssetValue(record, "cf_when", local), Database::UpdateResult::Changed);
        QCOMPARE(stored("cf_when", record).toDateTime().time(), QTime(10, 0));
        QCOMPARE(CustomMetaDataField::setAssetValue(record, "cf_flag", true), Database::UpdateResult::Changed);
        QCOMPARE(stored("cf_flag", record).toInt(), 1);

        const QVariantMap values = CustomMetaDataField::assetValues(record, true);
        QCOMPARE(values.value("cf_tags").toStringList(), (QStringList{"x", "y z"}));
        QCOMPARE(values.value("cf_when").toDateTime(), local);
        QCOMPARE(values.value("cf_flag"), QVariant(true));
    }

    void valueThatDoesNotConvertIsNotWritten()
    {
        const int record = newRecordID();
        QCOMPARE(CustomMetaDataField::setAssetValue(record, "cf_count", 7), Database::UpdateResult::Changed);
        DatabaseTest::LogCapture log;
        QCOMPARE(CustomMetaDataField::setAssetValue(record, "cf_count", QStringLiteral("seven")),
                 Database::UpdateResult::Failed);
        QCOMPARE(log.count(QtWarningMsg, "CustomMetaDataField::setValue: unexpected type"), 1);
        QCOMPARE(stored("cf_count", record).toInt(), 7);
    }

    void columnKeysOutsideTheSchemaAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("column without definition") << "cf_unlisted";
        QTest::newRow("field of another record kind") << "cf_log_note";
        QTest::newRow("key with an assignment") << "cf_text=1, cf_unlisted";
        QTest::newRow("key closing the quote") << "cf_text` = 'x', `cf_unlisted";
        QTest::newRow("key with a comment") << "cf_unlisted -- ";
        QTest::newRow("empty key") << "";
    }

    void columnKeysOutsideTheSchemaAreRefused()
    {
        QFETCH(QString, key);
        const int record = newRecordID();
        QCOMPARE(CustomMetaDataField::addAssetEntry(record), 1);
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QCOMPARE(CustomMetaDataField::setAssetValue(record, key, QStringLiteral("written")),
                 Database::UpdateResult::Failed);
        for (const QString& statement : RowTest::statements(log))
            QVERIFY2(!statement.contains("UPDATE"), qPrintable(statement));
        QCOMPARE(log.count(QtWarningMsg, "not a custom field of record kind"), 1);
        QVERIFY(stored("cf_unlisted", record).isNull());
        QVERIFY(stored("cf_log_note", record).isNull());
        QVERIFY(stored("cf_text", record).isNull());

        // Asked to read, such a field gets the missing value and is not selected.
        log.clear();
        const QVariantMap values = CustomMetaDataField::assetValues(record, {field(key, QMetaType::QString)}, true);
        QCOMPARE(values.size(), 1);
        QVERIFY(!values.value(key).isValid());
        for (const QString& statement : RowTest::statements(log))
            QVERIFY2(!statement.contains("link_custom_asset_meta_data"), qPrintable(statement));
    }

    void onlyTheProgramsValueTablesAreUsed()
    {
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QCOMPARE(CustomMetaDataField::setValue("custom_fields", "custom_field_id", 1, "cf_text", "x"),
                 Database::UpdateResult::Failed);
        QCOMPARE(CustomMetaDataField::addEntry("link_custom_asset_meta_data", "log_entry_id", 1), 0);
        QVERIFY(!CustomMetaDataField::hasEntry("link_custom_asset_meta_data; DROP TABLE x", "asset_id", 1));
        QVERIFY(CustomMetaDataField::values(0, "link_custom_log_entry_data", "log_entry_id", 1, true).isEmpty());
        QCOMPARE(RowTest::statementCount(log), 0);
        QCOMPARE(log.count(QtWarningMsg, "not a custom value table"), 3);
        QCOMPARE(log.count(QtWarningMsg, "holds no values of record kind 0"), 1);
    }

    void logEntryValuesComeFromTheirOwnTable()
    {
        const int record = newRecordID();
        QCOMPARE(CustomMetaDataField::setValue("link_custom_log_entry_data", "log_entry_id", record, "cf_log_note",
                                               QStringLiteral("note")),
                 Database::UpdateResult::Changed);
        QCOMPARE(CustomMetaDataField::logEntryValues(
                     record, {field("cf_log_note", QMetaType::QString), field("cf_take_count", QMetaType::Int)}),
                 (QVariantMap{{"cf_log_note", QStringLiteral("note")}, {"cf_take_count", 0}}));
    }
};

RIZIVE_TEST(CustomFieldRowsTest)
#include "CustomFieldRowsTest.moc"
