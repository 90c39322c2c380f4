#include "core/files/DirTreeWalker.h"
#include "core/files/DirWalker.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

class DirWalkersTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tree;

    QString path(const QString& relative) const { return m_tree.path() + QLatin1Char('/') + relative; }

    void makeFiles(const QStringList& relativePaths) const
    {
        for (const QString& relative : relativePaths) {
            QVERIFY(QDir().mkpath(QFileInfo(path(relative)).absolutePath()));
            QFile file(path(relative));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    QStringList relative(const QStringList& absolutePaths) const
    {
        QStringList result;
        for (const QString& absolute : absolutePaths)
            result << QDir(m_tree.path()).relativeFilePath(absolute);
        return result;
    }

    static QStringList drain(DirTreeWalker& walker)
    {
        QStringList files;
        while (!walker.isDone()) {
            files << walker.next();
            if (files.size() > 1000)
                break;
        }
        return files;
    }

    static QStringList drain(DirWalker& walker)
    {
        QStringList folders;
        while (walker.hasNext()) {
            folders << walker.next();
            if (folders.size() > 1000)
                break;
        }
        return folders;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.isValid());
        // A card-like tree: clips, sidecar files, a folder not to enter and a link back to the top.
        makeFiles({"a.MXF", "b.xml", "._a.MXF", "CONTENTS/VIDEO/c1.mxf", "CONTENTS/VIDEO/c2.MXF",
                   "CONTENTS/AUDIO/c1a.wav", "skipme/hidden.mxf", "z/last.mxf"});
        QVERIFY(QFile::link(m_tree.path(), path("CONTENTS/back-to-top")));
    }

    void treeWalk_data()
    {
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<QStringList>("dirBlackList");
        QTest::addColumn<QStringList>("whiteList");
        QTest::addColumn<QStringList>("blackList");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("everything, files before sub-folders, name order")
            << true << QStringList() << QStringList() << QStringList() << QStringList{"._a.MXF",
                                                                                      "a.MXF",
                                                                                      "b.xml",
                                                                                      "CONTENTS/AUDIO/c1a.wav",
                                                                                      "CONTENTS/VIDEO/c1.mxf",
                                                                                      "CONTENTS/VIDEO/c2.MXF",
                                                                                      "skipme/hidden.mxf",
                                                                                      "z/last.mxf"};
        QTest::newRow("root only") << false << QStringList() << QStringList() << QStringList()
                                   << QStringList{"._a.MXF", "a.MXF", "b.xml"};
        QTest::newRow("white list ignores case, black list wins")
            << true << QStringList{"skipme"} << QStringList{"*.mxf"} << QStringList{"._*"}
            << QStringList{"a.MXF", "CONTENTS/VIDEO/c1.mxf", "CONTENTS/VIDEO/c2.MXF", "z/last.mxf"};
        QTest::newRow("folder names are matched with case")
            << true << QStringList{"SKIPME", "VIDEO"} << QStringList{"*.mxf"} << QStringList()
            << QStringList{"._a.MXF", "a.MXF", "skipme/hidden.mxf", "z/last.mxf"};
    }
    void treeWalk()
    {
        QFETCH(bool, recursive);
        QFETCH(QStringList, dirBlackList);
        QFETCH(QStringList, whiteList);
        QFETCH(QStringList, blackList);
        QFETCH(QStringList, expected);

        DirTreeWalker walker(QDir(m_tree.path()), recursive, dirBlackList, whiteList, blackList);
        const QStringList files = drain(walker);
        for (const QString& file : files)
            QVERIFY2(QFileInfo(file).isAbsolute() && QFileInfo(file).isFile(), qPrintable(file));
        QCOMPARE(relative(files), expected);
        QVERIFY(walker.next().isEmpty());
    }

    void treeWalkOfEmptyOrMissingFolder()
    {
        QTemporaryDir empty;
        DirTreeWalker walker(QDir(empty.path()), true, {}, {}, {});
        QVERIFY(walker.isDone());
        QVERIFY(walker.next().isEmpty());

        DirTreeWalker missing(QDir(empty.path() + "/none"), true, {}, {}, {});
        QVERIFY(missing.isDone());
    }

    void foldersComeOutOnceAndNeverTheRoot()
    {
        DirWalker walker(QDir(m_tree.path()));
        const QStringList folders = relative(drain(walker));
        QStringList sorted = folders;
        sorted.sort();
        // The link back to the top is handed out, but what lies behind it is not walked again.
        QCOMPARE(sorted,
                 (QStringList{"CONTENTS", "CONTENTS/AUDIO", "CONTENTS/VIDEO", "CONTENTS/back-to-top", "skipme", "z"}));
        QVERIFY(!walker.hasNext());
        QVERIFY(walker.next().isEmpty());
    }

    void lastFoundIsListedFirst()
    {
        QTemporaryDir tree;
        for (const char* folder : {"a1/x", "a2/y"})
            QVERIFY(QDir(tree.path()).mkpath(folder));
        DirWalker walker(QDir(tree.path()));
        QStringList folders;
        while (walker.hasNext())
            folders << QFileInfo(walker.next()).fileName();
        QCOMPARE(folders.size(), 4);
        QCOMPARE(QSet<QString>(folders.cbegin(), folders.cbegin() + 2), (QSet<QString>{"a1", "a2"}));
        const QString childOf[] = {folders.at(1) == "a1" ? "x" : "y", folders.at(0) == "a1" ? "x" : "y"};
        QCOMPARE(folders.at(2), childOf[0]);
        QCOMPARE(folders.at(3), childOf[1]);
    }

    void skipNamesAreHandedOutButNotEntered()
    {
        QTemporaryDir tree;
        for (const char* folder : {"card/__MACOSX/inner", "card/own/inner", "card/keep/inner"})
            QVERIFY(QDir(tree.path()).mkpath(folder));
        DirWalker walker(QDir(tree.path()), {"own"});
        QStringList folders;
        while (walker.hasNext())
            folders << QDir(tree.path()).relativeFilePath(walker.next());
        folders.sort();
        QCOMPARE(folders, (QStringList{"card", "card/__MACOSX", "card/keep", "card/keep/inner", "card/own"}));
    }

    void skipLeavesOutASubtreeButNotItsNamesakes()
    {
        QTemporaryDir tree;
        for (const char* folder : {"card/clips/a", "card2/clips", "other/deep/er"})
            QVERIFY(QDir(tree.path()).mkpath(folder));
        DirWalker walker(QDir(tree.path()));
        // Ruled out before the walk has even found it.
        walker.skip(tree.path() + "/other/deep");
        QStringList folders;
        while (walker.hasNext()) {
            const QString folder = walker.next();
            folders << QDir(tree.path()).relativeFilePath(folder);
            if (folder.endsWith("/card"))
                walker.skip(folder);
        }
        folders.sort();
        QCOMPARE(folders, (QStringList{"card", "card2", "card2/clips", "other"}));
    }
};

RIZIVE_TEST(DirWalkersTest)
#include "DirWalkersTest.moc"
