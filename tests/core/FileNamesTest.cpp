/*
 * Exercises the helpers that pick a free file name, clean up names and relative paths, and take
 * paths apart. Most checks are table driven: Qt Test fills the table from the slot ending in
 * _data, then runs the slot of the same name once per row, where QFETCH reads the columns. The
 * tests that touch the disk build their own temporary folder, so no state passes from one row or
 * test to the next. A warning announced with ignoreMessage must really arrive, since Qt Test fails
 * a test whose announced message never came; the call therefore has to stand before the code that
 * logs.
 */
#include "core/files/FileNames.h"

#include "core/files/FreeFileNames.h"
#include "core/files/Paths.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>

class FileNamesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row lists what the folder already holds, what is asked for and the name that must come
    // back. An entry in "existing" that ends in a slash becomes a folder instead of a file.
    void nextFreeFilename_data()
    {
        // The column types have to match the QFETCH types in nextFreeFilename() exactly. Plain
        // literals may fill QString columns because QTestData turns a const char* into a QString.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("expected");
        // Names from one listing of the whole folder (a drag of many files) or from a listing per name.
        QTest::addColumn<bool>("wholeListing");

        // Every case runs twice, once per way of listing the folder, and both must give the same
        // name. The listing is part of the row's title, which keeps the titles distinct.
        for (const bool whole : {false, true}) {
            const char* const listing = whole ? "whole listing" : "one name";
            QTest::addRow("free, %s", listing) << QStringList() << "clip"
                                               << "mov" << true << "clip.mov" << whole;
            // Numbering starts at 1 and goes between base and suffix.
            QTest::addRow("taken, %s", listing) << QStringList{"clip.mov"} << "clip"
                                                << "mov" << true << "clip-1.mov" << whole;
            // Only clip-3.mov and clip-10.mov count here: "old" is no number, "2-b" has text
            // behind its number and clip-12.mxf has another suffix. The highest is 10, so 11
            // follows, and the gaps at 1, 2 and 4 stay unfilled. Comparing the numbers as text
            // would put 3 above 10.
            QTest::addRow("one above the highest, odd names passed over, %s", listing)
                << QStringList{"clip.mov", "clip-3.mov", "clip-10.mov", "clip-old.mov", "clip-2-b.mov", "clip-12.mxf"}
                << "clip"
                << "mov" << true << "clip-11.mov" << whole;
            // This row needs a file system that keeps the two spellings apart; elsewhere clip.mov
            // would already exist.
            QTest::addRow("other case is another name, %s", listing) << QStringList{"CLIP.MOV"} << "clip"
                                                                     << "mov" << true << "clip.mov" << whole;
            // CLIP.MOV takes the bare name and Clip-7.MOV counts as number 7, so 8 comes next. The
            // result keeps the spelling of the caller, not that of the files found.
            QTest::addRow("other case without regard to case, %s", listing)
                << QStringList{"CLIP.MOV", "Clip-7.MOV"} << "clip"
                << "mov" << false << "clip-8.mov" << whole;
            // With an empty suffix there is no trailing dot, neither in the names compared nor in
            // the result.
            QTest::addRow("no suffix, %s", listing) << QStringList{"notes", "notes-2"} << "notes"
                                                    << "" << true << "notes-3" << whole;
            // Read as a regular expression, a[1]* would match "a11", and a11-9.xml would push the
            // result to 10. Taken literally, only a[1]*-2.xml counts, which gives 3.
            QTest::addRow("pattern characters in the base, %s", listing)
                << QStringList{"a[1]*.xml", "a[1]*-2.xml", "a11-9.xml"} << "a[1]*"
                << "xml" << true << "a[1]*-3.xml" << whole;
            QTest::addRow("a folder takes the name too, %s", listing) << QStringList{"clip.mov/"} << "clip"
                                                                      << "mov" << true << "clip-1.mov" << whole;
            // The long number does not fit into 64 bits, so that file is passed over as if it had
            // no number. The highest usable one is 4, which gives 5.
            QTest::addRow("a number too large to count up from, %s", listing)
                << QStringList{"clip.mov", "clip-99999999999999999999999.mov", "clip-4.mov"} << "clip"
                << "mov" << true << "clip-5.mov" << whole;
            // 18446744073709551614 is one below the largest unsigned 64-bit value, so one more
            // step still fits.
            QTest::addRow("the top of the counter, %s", listing)
                << QStringList{"clip.mov", "clip-18446744073709551614.mov"} << "clip"
                << "mov" << true << "clip-18446744073709551615.mov" << whole;
            // The largest 64-bit number is taken, and adding one would wrap round to 0. The search
            // then goes up from the bottom: 1 is taken, 2 is free.
            QTest::addRow("beyond the top, the lowest free number, %s", listing)
                << QStringList{"clip.mov", "clip-1.mov", "clip-18446744073709551614.mov",
                               "clip-18446744073709551615.mov"}
                << "clip"
                << "mov" << true << "clip-2.mov" << whole;
            // "@" stands for the test's own folder, around the one the name is asked for.
            QTest::addRow("a base climbing out keeps its name, %s", listing) << QStringList() << "../x"
                                                                             << "mov" << true << "x.mov" << whole;
            // Only the part behind the last slash is kept, so "sub" need not exist and the
            // dot-dots have no effect.
            QTest::addRow("a base climbing out behind a folder, %s", listing) << QStringList() << "sub/../../x"
                                                                              << "mov" << true << "x.mov" << whole;
            // abs.mov lies in the inner folder while the base points to the outer one. The
            // expected abs-1.mov shows that the folder argument decides where names are looked up,
            // not the path in the base.
            QTest::addRow("an absolute base, %s", listing) << QStringList{"abs.mov"} << "@/abs"
                                                           << "mov" << true << "abs-1.mov" << whole;
        }
    }
    // The name is asked for in "in", a folder inside the temporary one. A file that ended up one
    // level too high would therefore show in the listing of the outer folder at the end.
    void nextFreeFilename()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, base);
        QFETCH(QString, suffix);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, expected);
        QFETCH(bool, wholeListing);

        QTemporaryDir outer;
        QVERIFY(QDir(outer.path()).mkdir("in"));
        const QDir folder(outer.filePath("in"));
        for (const QString& name : existing) {
            if (name.endsWith('/')) {
                QVERIFY(folder.mkdir(name));
                continue;
            }
            // The file is closed when it goes out of scope at the end of each pass, which leaves
            // an empty file behind.
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The temporary path is known only at run time, so the table carries a placeholder that is
        // filled in here.
        base.replace('@', outer.path());
        // The warning is due only when the base has a folder part, as in "../x", whose file name
        // is "x". Announcing it for a plain base such as "clip" would fail the row, because
        // nothing is logged then.
        if (base != QFileInfo(base).fileName())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^findNextFreeFilename: using the name"));
        const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // One way builds an object for the folder and asks it for a name, the other is a single
        // call to the free function.
        const QString name = wholeListing ? Core::FreeFileNames(folder, sensitivity).create(base, suffix)
                                          : findNextFreeFilename(folder, base, suffix, sensitivity);
        QCOMPARE(name, expected);
        // The name is taken at once, so nobody else gets it.
        QVERIFY(QFileInfo(folder.filePath(name)).isFile());
        // The file that holds the name is empty; writing the content is left to the caller.
        QCOMPARE(QFileInfo(folder.filePath(name)).size(), 0);
        // "in" must still be the only entry, so nothing was created beside the folder.
        QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"in"});
    }

    // Names that cannot be repaired by dropping a folder part, in contrast to the climbing bases
    // above that still lead to a file.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("suffix");
        // The NUL is added as a QChar because a QString built from a literal would end at the
        // first NUL.
        QTest::newRow("NUL in the base") << QString("evil.sh") + QChar(0) << "";
        QTest::newRow("NUL in the suffix") << "clip" << QString("sh") + QChar(0) + "mov";
        // A slash in the suffix is refused outright, whereas a folder part in the base is only cut
        // off.
        QTest::newRow("folder in the suffix") << "clip"
                                              << "/../../x";
        QTest::newRow("dot-dot") << ".."
                                 << "";
        // Cutting off the folder leaves ".", which is then refused. This row checks that the test
        // for dot names comes after the cut.
        QTest::newRow("dot behind a folder") << "a/."
                                             << "";
        QTest::newRow("nothing") << ""
                                 << "";
    }
    // A refusal shows in three ways: a warning, an empty result and no new entry in either folder.
    void refusedNames()
    {
        QFETCH(QString, base);
        QFETCH(QString, suffix);
        QTemporaryDir outer;
        QVERIFY(QDir(outer.path()).mkdir("in"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^findNextFreeFilename: "));
        // Each ignoreMessage call uses up one message. A base with a slash logs twice, first for
        // the folder cut off and then for the refusal, so "a/." needs a second call.
        if (base.contains('/'))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^findNextFreeFilename: "));
        QCOMPARE(findNextFreeFilename(QDir(outer.filePath("in")), base, suffix, Qt::CaseSensitive), QString());
        QCOMPARE(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"in"});
        QVERIFY(QDir(outer.filePath("in")).isEmpty());
    }

    // Four threads ask for 25 names each in the same folder. Looking for a free name and creating
    // the file in two separate steps would let two threads come back with the same one.
    void racingCallersGetDistinctNames()
    {
        QTemporaryDir folder;
        QMutex mutex;
        QStringList names;
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            // The lambda captures by reference, so the folder, the mutex and the list have to
            // outlive the threads; the wait below sees to that.
            threads << QThread::create([&] {
                for (int i = 0; i < 25; ++i) {
                    // The name is fetched before the mutex is locked. Locking earlier would put
                    // the calls in a queue and the race would never happen.
                    const QString name = findNextFreeFilename(QDir(folder.path()), "take", "wav", Qt::CaseSensitive);
                    QMutexLocker locker(&mutex);
                    names << name;
                }
            });
        }
        // The threads start only after all of them have been created, so that their runs overlap
        // as much as possible.
        for (QThread* thread : threads)
            thread->start();
        for (QThread* thread : threads) {
            // After all waits have returned, no thread writes to the list any more and it can be
            // read without the mutex. The limit of one minute turns a hang into a failure.
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        QCOMPARE(names.size(), 100);
        // The set folds equal names together, so a single duplicate would bring the size below
        // 100.
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), 100);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 100);
        // A hundred names without gaps are the bare take.wav and take-1.wav up to take-99.wav.
        QVERIFY(names.contains("take.wav"));
        QVERIFY(names.contains("take-99.wav"));
    }

    // When the file cannot be created, the caller still gets the plain name along with a warning,
    // and the missing folder is not created on the way.
    void missingFolderStillGivesAName()
    {
        QTemporaryDir folder;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("findNextFreeFilename: cannot create"));
        QCOMPARE(findNextFreeFilename(QDir(folder.filePath("none")), "clip", "mov", Qt::CaseSensitive),
                 QString("clip.mov"));
        QVERIFY(!QFileInfo::exists(folder.filePath("none")));
    }

    void safeName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Scene 1 take 2"
                               << "Scene 1 take 2";
        // Each of the nine characters turns into one hyphen, so the length of the name stays the
        // same.
        QTest::newRow("every unsafe character") << "a/b\\c:d*e|f?g\"h<i>j"
                                                << "a-b-c-d-e-f-g-h-i-j";
        // A tilde is replaced only when it is the whole name; the next row keeps it at both ends
        // of a longer one.
        QTest::newRow("home alone") << "~"
                                    << "invalid";
        QTest::newRow("tilde in a name") << "~x~"
                                         << "~x~";
        QTest::newRow("empty") << ""
                               << "invalid";
        QTest::newRow("dot") << "."
                             << "invalid";
        QTest::newRow("dot-dot") << ".."
                                 << "invalid";
        QTest::newRow("NUL dropped") << QString("evil.sh") + QChar(0) + ".txt"
                                     << "evil.sh.txt";
        // The NUL has to go before the check for dot names. In the other order ".." plus NUL would
        // pass the check and come out as "..".
        QTest::newRow("dot-dot behind a NUL") << QString("..") + QChar(0) << "invalid";
    }
    void safeName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(safeFileName(name), expected);
    }

    // An empty separator leaves the choice between hyphen and underscore to the function, which
    // goes by how often each occurs in the name.
    void baseNameParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("underscores") << "/cards/A001_C002_0101.mov"
                                     << "" << QStringList{"A001", "C002", "0101"};
        // Two hyphens against one underscore: the hyphen wins, and "take_3" stays in one piece.
        QTest::newRow("more hyphens") << "x/ep-12-take_3.mxf"
                                      << "" << QStringList{"ep", "12", "take_3"};
        // One of each is a tie, and a tie goes to the underscore.
        QTest::newRow("hyphens do not outnumber") << "a-b_c.mov"
                                                  << "" << QStringList{"a-b", "c"};
        // Only ".mov" is cut off, so the dot in "1.v2" remains.
        QTest::newRow("only the last suffix goes") << "shot_1.v2.mov"
                                                   << "" << QStringList{"shot", "1.v2"};
        QTest::newRow("empty parts kept") << "a__b.wav"
                                          << "" << QStringList{"a", "", "b"};
        // The separator is matched with regard to case: the capital X stays in the first part and
        // only the small x splits.
        QTest::newRow("given separator, with case") << "aXbxc.wav"
                                                    << "x" << QStringList{"aXb", "c"};
        QTest::newRow("nothing to split") << "name"
                                          << "" << QStringList{"name"};
    }
    void baseNameParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, separator);
        QFETCH(QStringList, expected);
        QCOMPARE(splitFileBaseName(path, separator), expected);
    }

    // The folder keeps its trailing slash, so folder and name joined give the path again. Without
    // a slash in the path the folder is empty, not "./".
    void splitPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("folder and name") << "media/day1/clip.mov"
                                         << "media/day1/"
                                         << "clip.mov";
        QTest::newRow("name only") << "clip.mov"
                                   << ""
                                   << "clip.mov";
        QTest::newRow("at the root") << "/clip.mov"
                                     << "/"
                                     << "clip.mov";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void splitPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const Core::PathParts parts = splitPath(path);
        QCOMPARE(parts.folder, folder);
        QCOMPARE(parts.name, name);
    }

    void splitPathOfAFolderWarns()
    {
        // A plain string has to match the whole message, including the quotes that QDebug puts
        // around a QString.
        QTest::ignoreMessage(QtWarningMsg, "splitPath used on a directory \"media/day1/\"");
        const Core::PathParts parts = splitPath("media/day1/");
        QCOMPARE(parts.folder, QString("media/day1/"));
        QVERIFY(parts.name.isEmpty());
    }

    // The expected result is either empty or a relative path with exactly one slash at its end.
    void cleanPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "  \t "
                               << "";
        // No segment is left, so the result is empty and not "/", which would point to the root.
        QTest::newRow("slashes alone") << "///"
                                       << "";
        QTest::newRow("trimmed, one trailing slash") << "  /news/today// "
                                                     << "news/today/";
        QTest::newRow("backslashes") << "news\\today\\"
                                     << "news/today/";
        QTest::newRow("unsafe characters") << "a:b*c|d?e\"f<g>h"
                                           << "a-b-c-d-e-f-g-h/";
        // Here a tilde counts at the start of any segment, not just of the path: "~home" and "~y"
        // change, "z~" does not.
        QTest::newRow("tilde starting a segment") << "~home/x/~y/z~"
                                                  << "-home/x/-y/z~/";
        QTest::newRow("dot segments dropped") << "./a/./b/."
                                              << "a/b/";
        QTest::newRow("dot-dot takes back") << "a/b/../c"
                                            << "a/c/";
        // The first two dot-dots find nothing to take back and are dropped. "etc" and "passwd" are
        // then added, the third dot-dot removes "passwd", and "x" follows: etc/x/.
        QTest::newRow("never above the start") << "../../etc/passwd/../x"
                                               << "etc/x/";
        // Backslashes have to become slashes before the path is split; otherwise the dot-dots
        // would hide inside one long segment.
        QTest::newRow("dot-dot behind backslashes") << "a\\..\\..\\b"
                                                    << "b/";
        QTest::newRow("dots inside names stay") << "a..b/...c/.d"
                                                << "a..b/...c/.d/";
        QTest::newRow("empty segments collapse") << "a//b"
                                                 << "a/b/";
        // The segment is ".." plus NUL, which is not equal to "..", so it does not take back "a".
        // Cleaned as a name it then becomes "invalid".
        QTest::newRow("dot-dot behind a NUL stays a name") << QString("a/..") + QChar(0) + "/b"
                                                           << "a/invalid/b/";
        // The NUL is removed before the look at the first character, so the tilde behind it is
        // still found. A tilde alone becomes "-" here, while safeFileName() turns it into
        // "invalid".
        QTest::newRow("tilde behind a NUL") << QString(QChar(0)) + "~a/b/" + QChar(0) + "~"
                                            << "-a/b/-/";
    }
    void cleanPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(cleanRelativePath(path), expected);
    }
};

// A class with Q_OBJECT in a .cpp file needs the output of moc included below it, or its
// meta-object code is missing at link time.
RIZIVE_TEST(FileNamesTest)
#include "FileNamesTest.moc"
