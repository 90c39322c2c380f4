/*
 * Feeds statements to executeSingleIntResultQuery() and compares the integer it returns and its
 * "Multiple results" warnings with the expected ones. The first column of the first row counts; no
 * row, a null or a failed statement gives -1. Each row of results_data() is one run of results().
 */
#include "RowTestSupport.h"
#include "database/query/Queries.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

// One integer from a select: what each shape of result gives, and what is logged.
class SingleResultQueryTest : public RowTest::FixtureTest
{
    Q_OBJECT

private slots:
    void results_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("warning");
        // The value is bound to the placeholder: 41 + 1 = 42.
        QTest::newRow("one row") << "SELECT 41 + ?" << QVariantList{1} << 42 << QString();
        // Text that does not convert becomes 0, not the -1 of a missing result.
        QTest::newRow("text that is no number") << "SELECT 'abc'" << QVariantList() << 0 << QString();
        QTest::newRow("null") << "SELECT NULL" << QVariantList() << -1 << QString();
        QTest::newRow("no row") << "SELECT 1 FROM DUAL WHERE 1 = ?" << QVariantList{0} << -1 << QString();
        // The execution logs the failure; this function adds nothing.
        QTest::newRow("failed statement")
            << "SELECT no_such_column FROM corvanel.files" << QVariantList() << -1 << QString();
        // COUNT gives a row even when nothing matches, so the answer is a real 0.
        QTest::newRow("count of no rows")
            << "SELECT COUNT(*) FROM corvanel.files WHERE file_id = ?" << QVariantList{-5} << 0 << QString();
        QTest::newRow("several columns") << "SELECT 3, 4, 'x'" << QVariantList() << 3 << QString();
        QTest::newRow("missing table") << "SELECT id FROM corvanel.no_such_table" << QVariantList() << -1 << QString();
        QTest::newRow("syntax error") << "SELEC 1" << QVariantList() << -1 << QString();
        QTest::newRow("several rows without values")
            << "SELECT 7 UNION ALL SELECT 9" << QVariantList() << 7
            << "Multiple results for what should have been a single result query: \"SELECT 7 UNION ALL SELECT 9\"";
        // The first row wins, 5 + 2 = 7, and the bound values follow the statement in the warning.
        QTest::newRow("several rows with values")
            << "SELECT 5 + ? UNION ALL SELECT 6" << QVariantList{2} << 7
            << "Multiple results for what should have been a single result query: \"SELECT 5 + ? UNION ALL SELECT 6\" "
               "(QVariant(int, 2))";
    }

    void results()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(int, expected);
        QFETCH(QString, warning);
        DatabaseTest::LogCapture log;
        QCOMPARE(executeSingleIntResultQuery(statement, "corvanel", values), expected);
        QStringList multiple;
        // Failed statements log warnings of their own, so just the lines about several rows are
        // kept; comparing lists also catches a warning given twice.
        for (const QString& line : log.warnings())
            if (line.startsWith(QLatin1String("Multiple results")))
                multiple << line;
        QCOMPARE(multiple, warning.isEmpty() ? QStringList() : QStringList{warning});
    }
};

RIZIVE_TEST(SingleResultQueryTest)
#include "SingleResultQueryTest.moc"
