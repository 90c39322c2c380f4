/*
 * Checks Util::cleanFolderPath against a table of folder paths and the form they must come back
 * in: forward slashes, none in front, one at the end, and nothing at all for a path that holds no
 * name. The data slot fills the rows and Qt Test runs the check once per row.
 */
#include "core/files/FolderPaths.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>

class FolderPathsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanFolderPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("leading slash, one trailing added") << "/clips/day1"
                                                           << "clips/day1/";
        QTest::newRow("backslashes") << "\\clips\\day1\\"
                                     << "clips/day1/";
        QTest::newRow("many slashes at both ends") << "///clips/day1///"
                                                   << "clips/day1/";
        QTest::newRow("inner double slash kept") << "a//b"
                                                 << "a//b/";
        QTest::newRow("trimmed") << "  clips/day1 \t"
                                 << "clips/day1/";
        // All seven reserved characters turn into a dash, one for one.
        QTest::newRow("reserved characters") << "a:b*c|d?e\"f<g>h"
                                             << "a-b-c-d-e-f-g-h/";
        // The tilde in "a~b" stays, since it neither starts the path nor follows a slash.
        QTest::newRow("tilde at the start and after a slash") << "~x/~y/a~b"
                                                              << "-x/-y/a~b/";
        QTest::newRow("empty") << ""
                               << "";
        // No name is left here, so no slash is added: the result is empty, not "/".
        QTest::newRow("slashes only") << " /\\/ "
                                      << "";
        QTest::newRow("spaces inside kept") << "new take/day 1"
                                            << "new take/day 1/";
    }
    void cleanFolderPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, cleaned);
        QCOMPARE(Util::cleanFolderPath(path), cleaned);
    }
};

RIZIVE_TEST(FolderPathsTest)
#include "FolderPathsTest.moc"
