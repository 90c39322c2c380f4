/*
 * Feeds statement texts and values to the DatabaseUtil checks and the conversion functions, and
 * compares the results exactly. Most tests come in pairs: QtTest calls the slot ending in _data to
 * fill a table, then runs the slot of the same name once per row, where QFETCH takes the columns
 * by name. Tests of logged output hold a LogCapture while they call checkQuery and then compare
 * complete message texts, so a change of wording in DatabaseUtil has to be repeated here. The
 * debug switch is state shared by the tests, so it has to be off again before the next one starts.
 */
#include "database/query/DatabaseUtil.h"

#include "DatabaseTestSupport.h"
#include "database/query/Conversions.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLatin1Char>
#include <QtCore/QTime>
#include <QtTest/QTest>

// The checks and logging of statements before they run, and the value conversions for statements.
// None of this touches a database.
class DatabaseUtilTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after every test function and every data row, even a failed one. Without it
    // a test that turned debug logging on would make checkQueryWarnings fail, which expects no
    // debug message.
    void cleanup() { DatabaseUtil::setDebugQueries(false); }

    // The expected list has one entry per placeholder, in the order of the placeholders, so it can
    // be matched with the bound values by index.
    void placeholderColumns_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("columns");
        // The literal '3' belongs to owner_id but is no placeholder, so that column is missing
        // from the result.
        QTest::newRow("insert") << "INSERT INTO corvanel.assets (name, password, owner_id ) VALUES( ?, ?, '3' )"
                                << QStringList{"name", "password"};
        // NULL uses up the position of codec_id. The first placeholder therefore belongs to the
        // second column, which means positions are counted over values and not over placeholders.
        QTest::newRow("insert with NULL id")
            << "INSERT INTO admin.codecs (codec_id, name ) VALUES( NULL, ? )" << QStringList{"name"};
        // The column list starts again with each bracketed row: four placeholders give a, b, a, b.
        QTest::newRow("insert of two rows")
            << "INSERT INTO t (a, b) VALUES (?, ?), (?, ?)" << QStringList{"a", "b", "a", "b"};
        QTest::newRow("update") << "UPDATE settings.settings_values SET setting_value=? WHERE( value_id='4' )"
                                << QStringList{"setting_value"};
        QTest::newRow("update of several")
            << "UPDATE t SET a = ?, secret_key=? WHERE( id=? )" << QStringList{"a", "secret_key", "id"};
        // The name comes back as written, with table prefix and backticks, so whoever judges it
        // must cope with both.
        QTest::newRow("qualified and quoted")
            << "SELECT 1 FROM t WHERE t.`user_password` = ?" << QStringList{"t.`user_password`"};
        // Every placeholder of an IN list gets the column before IN, and the placeholder after
        // LIKE gets its own.
        QTest::newRow("in list") << "SELECT 1 FROM t WHERE id IN ( ?, ? ) AND name LIKE ?"
                                 << QStringList{"id", "id", "name"};
        QTest::newRow("between") << "SELECT 1 FROM t WHERE x BETWEEN ? AND ?" << QStringList{"x", "x"};
        // No plain column stands before the equals sign. The entry is empty instead of left out,
        // so later entries keep their index.
        QTest::newRow("function of a column") << "SELECT 1 FROM t WHERE LOWER(name)=?" << QStringList{""};
        // Question marks inside quotes are text. Of the three in this statement one is a
        // placeholder.
        QTest::newRow("question mark in quotes") << "SELECT '?' FROM t WHERE a=? AND b='x?y'" << QStringList{"a"};
    }
    void placeholderColumns()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, columns);
        QCOMPARE(DatabaseUtil::placeholderColumns(statement), columns);
    }

    // Names are judged whatever their case, table prefix or backticks, as the qualified and the
    // quoted rows show.
    void secretColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("secret");
        QTest::newRow("password") << "password" << true;
        QTest::newRow("qualified") << "corvanel.users.user_password" << true;
        QTest::newRow("quoted upper case") << "`DB_PASSWD`" << true;
        QTest::newRow("secret key") << "secret_key" << true;
        QTest::newRow("credentials") << "credentials" << true;
        QTest::newRow("token") << "access_token" << true;
        QTest::newRow("api key") << "apikey" << true;
        // The word key alone does not make a column secret, otherwise ordinary id columns would be
        // masked in the log as well.
        QTest::newRow("key id") << "key_id" << false;
        QTest::newRow("user") << "user" << false;
        QTest::newRow("setting value") << "setting_value" << false;
    }
    void secretColumns()
    {
        QFETCH(QString, column);
        QFETCH(bool, secret);
        QCOMPARE(DatabaseUtil::isSecretColumn(column), secret);
    }

    // The result keeps the number and order of the values; a secret one is replaced by a fixed
    // mask that does not reveal its length.
    void loggableValues_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariantList>("logged");
        const QVariant mask(QStringLiteral("******"));
        QTest::newRow("no secret column")
            << "UPDATE t SET name=? WHERE( id=? )" << QVariantList{"a", 3} << QVariantList{"a", 3};
        // Masking goes by the column and not by the statement: the password is hidden while the
        // name in the condition stays readable.
        QTest::newRow("assigned password")
            << "UPDATE t SET password=? WHERE( name=? )" << QVariantList{"hunter2", "bob"} << QVariantList{mask, "bob"};
        // The value is masked as a whole; nothing of its JSON text remains.
        QTest::newRow("inserted credentials") << "INSERT INTO corvanel.media_spaces (uuid, credentials) VALUES( ?, ? )"
                                              << QVariantList{"u", "{\"secret\":\"s3\"}"} << QVariantList{"u", mask};
        // The first placeholder sits inside a function call, not directly after the equals sign.
        // It is masked nevertheless, while bob and 1, whose columns are plain, are left alone.
        QTest::newRow("unknown column beside a secret") << "UPDATE t SET password=SHA2(?, 256), name=? WHERE( id=? )"
                                                        << QVariantList{"pw", "bob", 1} << QVariantList{mask, "bob", 1};
    }
    void loggableValues()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, logged);
        QCOMPARE(DatabaseUtil::loggableValues(statement, values), logged);
    }

    // Each row lists the exact warnings expected, and an empty list means that the check must stay
    // silent.
    void checkQueryWarnings_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("clean") << "SELECT a FROM s.t WHERE( id='4' AND b=? )" << QVariantList{1} << QStringList();
        // One placeholder against two values; both numbers appear in the message.
        QTest::newRow("placeholder mismatch")
            << "SELECT a FROM s.t WHERE( b=? )" << QVariantList{1, 2}
            << QStringList{
                   "DatabaseUtil: placeholder mismatch in:\nSELECT a FROM s.t WHERE( b=? )\n have 1 and 2 values"};
        QTest::newRow("bracket mismatch")
            << "SELECT a FROM s.t WHERE( b=1" << QVariantList()
            << QStringList{"DatabaseUtil: bracket mismatch in:\nSELECT a FROM s.t WHERE( b=1"};
        // A quoted -1 in the statement text is reported although nothing is bound, hence the empty
        // brackets at the end of the message.
        QTest::newRow("-1 in the text")
            << "DELETE FROM s.t WHERE( id='-1' )" << QVariantList()
            << QStringList{"DatabaseUtil: invalid index in values:\nDELETE FROM s.t WHERE( id='-1' ) ()"};
        QTest::newRow("-1 bound") << "DELETE FROM s.t WHERE( id=? )" << QVariantList{-1}
                                  << QStringList{
                                         "DatabaseUtil: invalid index in values:\nDELETE FROM s.t WHERE( id=? ) "
                                         "(QVariant(int, -1))"};
        // Noon at an offset of 3600 seconds is 11:00 UTC. A fixed offset instead of local time
        // keeps the expected text the same in every time zone the test runs in.
        const QDateTime local(QDate(2023, 5, 1), QTime(12, 0), Qt::OffsetFromUTC, 3600);
        QTest::newRow("time not in UTC")
            << "UPDATE s.t SET created=? WHERE( id='2' )" << QVariantList{local}
            << QStringList{
                   "DatabaseUtil: QDateTime was not in UTC:\nUPDATE s.t SET created=? WHERE( id='2' ) "
                   "(QVariant(QDateTime, QDateTime(2023-05-01 12:00:00.000 UTC+01:00 Qt::OffsetFromUTC 3600 s )))"};
        // A default-constructed QDateTime reports local time as its spec, so null times have to be
        // exempt from the UTC check, or every cleared time would raise a warning.
        QTest::newRow("time in UTC and null time")
            << "UPDATE s.t SET created=?, removed=? WHERE( id='2' )"
            << QVariantList{QDateTime(QDate(2023, 5, 1), QTime(12, 0), Qt::UTC), QDateTime()} << QStringList();
        // Warnings print the values too, so the mask has to be applied there as well. The -1 that
        // caused the warning stays visible.
        QTest::newRow("secret in a warning")
            << "UPDATE s.t SET password=? WHERE( id=? )" << QVariantList{"hunter2", -1}
            << QStringList{"DatabaseUtil: invalid index in values:\nUPDATE s.t SET password=? WHERE( id=? ) "
                           "(QVariant(QString, \"******\"), QVariant(int, -1))"};
    }
    void checkQueryWarnings()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(QStringList, warnings);
        // The capture turns the debug categories on, so the empty debug list at the end shows that
        // the debug switch held the statement back and not the logging rules.
        DatabaseTest::LogCapture log;
        DatabaseUtil::checkQuery(statement, values);
        QCOMPARE(log.warnings(), warnings);
        QVERIFY(log.debugs().isEmpty());
    }

    // The same call runs with the switch off and then on, so the switch alone accounts for the
    // message.
    void debugQueriesLogsStatementsWithMaskedValues()
    {
        DatabaseTest::LogCapture log;
        const QString statement = QStringLiteral("UPDATE admin.users SET password=? WHERE( username=? )");
        DatabaseUtil::checkQuery(statement, {"hunter2", "bob"});
        QVERIFY(log.debugs().isEmpty());

        DatabaseUtil::setDebugQueries(true);
        DatabaseUtil::checkQuery(statement, {"hunter2", "bob"});
        QCOMPARE(log.debugs(),
                 QStringList{"query: \"UPDATE admin.users SET password=? WHERE( username=? )\" "
                             "(QVariant(QString, \"******\"), QVariant(QString, \"bob\"))"});
    }

    // Checks both forms of the statement log: complete text with values, and shortened text with
    // the length.
    void debugQueriesShortensLongStatements()
    {
        const QString statement
            = QStringLiteral("SELECT ") + QString(1970, QLatin1Char('x')) + QStringLiteral(" FROM s.t WHERE id=1");
        // 7 + 1970 + 20 characters; the three added next make 2000.
        QCOMPARE(statement.size(), 1997);
        const QString longer = statement + QStringLiteral("234");
        DatabaseUtil::setDebugQueries(true);
        DatabaseTest::LogCapture log;
        DatabaseUtil::checkQuery(longer, {});
        // What remains is the first 64 characters (SELECT, a space and 57 x), three dots and the
        // last 24. The length stands where the value list would be.
        QCOMPARE(log.debugs(),
                 QStringList{QStringLiteral("query: \"SELECT ") + QString(57, QLatin1Char('x'))
                             + QStringLiteral("...x FROM s.t WHERE id=1234\" length: 2000")});

        // The first message would otherwise still be in the list compared below.
        log.clear();
        const QString limit
            = QStringLiteral("SELECT 1 FROM s.t WHERE a='") + QString(996, QLatin1Char('y')) + QStringLiteral("'");
        // 27 + 996 + 1 characters. A statement of exactly 1024 is still printed whole, followed by
        // its empty value list.
        QCOMPARE(limit.size(), 1024);
        DatabaseUtil::checkQuery(limit, {});
        QCOMPARE(log.debugs(), QStringList{QStringLiteral("query: \"%1\" ()").arg(limit)});
    }

    void dateTimeConversions_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("utc");
        const QDateTime utc(QDate(2023, 3, 26), QTime(1, 30), Qt::UTC);
        QTest::newRow("utc") << utc << utc;
        // The offset is 19800 seconds, or 5:30 hours, so 07:00 there is 01:30 UTC.
        QTest::newRow("offset") << QDateTime(QDate(2023, 3, 26), QTime(7, 0), Qt::OffsetFromUTC, 5 * 3600 + 1800)
                                << utc;
        QTest::newRow("null") << QDateTime() << QDateTime();
    }
    void dateTimeConversions()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, utc);
        const QVariant bound = dateTimeToDatabase(time);
        // A null time becomes an invalid QVariant, not a date, and there is nothing to read back.
        if (utc.isNull()) {
            QVERIFY(!bound.isValid());
            return;
        }
        QCOMPARE(bound.toDateTime(), utc);
        // QDateTime compares moments, so an equal time in another spec would pass the line above.
        // The spec needs a check of its own.
        QCOMPARE(bound.toDateTime().timeSpec(), Qt::UTC);
        QCOMPARE(toUtc(time).timeSpec(), Qt::UTC);
        QCOMPARE(toUtc(time), utc);

        // The driver hands a stored clock value over as local time; reading takes it as UTC unmoved.
        const QDateTime read(utc.date(), utc.time(), Qt::LocalTime);
        // The digits must stay and the spec must change. A conversion with toUTC would move 01:30
        // by the local offset wherever local time is not UTC.
        const QDateTime back = dateTimeFromDatabase(read);
        QCOMPARE(back.timeSpec(), Qt::UTC);
        QCOMPARE(back, utc);
    }

    void colorConversions_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QColor>("color");
        // A NULL column means no colour and gives an invalid QColor, which is not the same as
        // black.
        QTest::newRow("null") << QVariant(QVariant::UInt) << QColor();
        QTest::newRow("red") << QVariant(0xff0000u) << QColor(255, 0, 0);
        // The top byte is ignored: 0xff102030 reads as 0x10, 0x20, 0x30.
        QTest::newRow("with alpha byte") << QVariant(0xff102030u) << QColor(0x10, 0x20, 0x30);
        // Text without a number counts as 0 and so gives black; it is not treated like NULL.
        QTest::newRow("text that is no number") << QVariant(QStringLiteral("blue")) << QColor(0, 0, 0);
    }
    void colorConversions()
    {
        QFETCH(QVariant, stored);
        QFETCH(QColor, color);
        const QColor read = colorFromDatabase(stored);
        QCOMPARE(read, color);
        // An invalid colour has to go back as an invalid QVariant, so that NULL survives a round
        // trip.
        if (!color.isValid()) {
            QVERIFY(!colorToDatabase(read).isValid());
            return;
        }
        QCOMPARE(read.alpha(), 255);
        QCOMPARE(colorFromDatabase(colorToDatabase(read)), color);
    }

    // Alpha is dropped on storing: 4 goes in and the colour read back is fully opaque.
    void colorOfSemiTransparentIsStoredOpaque()
    {
        const QVariant stored = colorToDatabase(QColor(1, 2, 3, 4));
        QCOMPARE(colorFromDatabase(stored), QColor(1, 2, 3));
    }

    // The enum travels as int, a type QtTest can hold in a column without a metatype declaration,
    // and is cast back in the test.
    void noteUpdateResult_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("changed");
        QTest::newRow("failed") << int(Database::UpdateResult::Failed) << true << false;
        QTest::newRow("changed") << int(Database::UpdateResult::Changed) << false << true;
        QTest::newRow("nothing changed") << int(Database::UpdateResult::Unchanged) << false << false;
    }
    void noteUpdateResult()
    {
        QFETCH(int, result);
        QFETCH(bool, failed);
        QFETCH(bool, changed);
        // The calls below need the leading colons, because inside the class the slot hides the
        // free function of the same name.
        bool isFailed = false;
        bool isChanged = false;
        ::noteUpdateResult(Database::UpdateResult(result), &isFailed, &isChanged);
        QCOMPARE(isFailed, failed);
        QCOMPARE(isChanged, changed);
        // Flags already set stay set: several results fold into one pair.
        isFailed = isChanged = true;
        ::noteUpdateResult(Database::UpdateResult(result), &isFailed, &isChanged);
        QVERIFY(isFailed && isChanged);
    }

    // Zero is the boundary: it is no valid id, just like -1.
    void positiveIds()
    {
        QVERIFY(isPositiveID(1));
        QVERIFY(!isPositiveID(0));
        QVERIFY(!isPositiveID(-1));
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it.
RIZIVE_TEST(DatabaseUtilTest)
#include "DatabaseUtilTest.moc"
