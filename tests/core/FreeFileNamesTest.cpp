/*
 * Exercises Core::FreeFileNames in temporary folders: the names it creates for a series of
 * requests, and what it does when an entry turns up after it has listed the folder. One instance
 * serves all requests of a run, so an expected name depends both on the folder's entries and on
 * the names handed out before. Files planted by the tests hold "theirs", which shows afterwards
 * that they were not overwritten.
 */
#include "core/files/FreeFileNames.h"

#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace FreeFileNamesTestData {

// The QFile closes, and so flushes, when it goes out of scope, so the bytes are in the file by the
// time the caller goes on.
void writeTestFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace FreeFileNamesTestData

using FreeFileNamesTestData::writeTestFile;

// Many names from one listing of the folder, as one drag of many clips takes them.
class FreeFileNamesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each name handed out counts for the next ones, with the case rule of the folder's own entries.
    void namesInARow_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("caseSensitive");
        // "base.suffix" asked for, in order.
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("expected");
        // In an empty folder the first request gets the plain name; the repeats get -1 and -2,
        // because the names just made count as taken.
        QTest::newRow("one name again and again")
            << QStringList() << false << QStringList{"clip.xml", "clip.xml", "clip.xml"}
            << QStringList{"clip.xml", "clip-1.xml", "clip-2.xml"};
        // Clip.XML blocks clip.xml and the highest number in use is 4, so the next is 5. CLIP.xml
        // belongs to the same series and gets 6, spelled as it was asked for. other.xml meets no
        // entry and stays plain.
        QTest::newRow("other case without regard to case")
            << QStringList{"Clip.XML", "CLIP-4.xml"} << false << QStringList{"clip.xml", "CLIP.xml", "other.xml"}
            << QStringList{"clip-5.xml", "CLIP-6.xml", "other.xml"};
        // With regard to case CLIP-4.xml is no part of the "clip" series: clip.xml is free and its
        // repeat gets -1. Clip.XML is taken and starts a series of its own at -1.
        QTest::newRow("other case is another name")
            << QStringList{"Clip.XML", "CLIP-4.xml"} << true << QStringList{"clip.xml", "clip.xml", "Clip.XML"}
            << QStringList{"clip.xml", "clip-1.xml", "Clip-1.XML"};
        // "a-2.xml" handed out as a plain name counts as the second of "a" too.
        QTest::newRow("a plain name that is a numbered one")
            << QStringList{"a.xml"} << false << QStringList{"a-2.xml", "a.xml", "a-2.xml"}
            << QStringList{"a-2.xml", "a-3.xml", "a-2-1.xml"};
        // The split at the last dot gives ".take" and "wav", so the number goes in front of the
        // suffix and the leading dot stays.
        QTest::newRow("hidden entries count")
            << QStringList{".take.wav"} << false << QStringList{".take.wav"} << QStringList{".take-1.wav"};
    }
    void namesInARow()
    {
        QFETCH(QStringList, existing);
        QFETCH(bool, caseSensitive);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        for (const QString& name : qAsConst(existing))
            writeTestFile(folder.filePath(name), "theirs");
        // Made once the existing files are in place and kept for all requests of the row; a new
        // instance per name would not test that names handed out are remembered.
        Core::FreeFileNames names(QDir(folder.path()), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        QStringList made;
        for (const QString& name : qAsConst(asked)) {
            // "a-2.xml" splits into "a-2" and "xml". Names in the table need a dot: without one,
            // base and suffix would both be the whole name.
            const int dot = name.lastIndexOf(QLatin1Char('.'));
            made.append(names.create(name.left(dot), name.mid(dot + 1)));
        }
        QCOMPARE(made, expected);
        for (const QString& name : qAsConst(existing)) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("theirs"));
        }
        // One new entry per request and no strays. QDir::Hidden is needed to count .take.wav and
        // .take-1.wav.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), existing.size() + asked.size());
    }

    // Another process makes the next name after the listing: the exclusive create sees it, the folder is
    // listed again, and its entry is left as it was.
    void entryMadeAfterTheListing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file") << "file";
        QTest::newRow("a link to a file") << "link";
        QTest::newRow("a link to nothing") << "dangling";
        QTest::newRow("a folder") << "folder";
    }
    void entryMadeAfterTheListing()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target"));
        writeTestFile(folder.filePath(QStringLiteral("clip.xml")), "theirs");
        Core::FreeFileNames names(QDir(folder.path()), Qt::CaseInsensitive);
        // Makes the instance take its listing before anything is planted; by that listing
        // clip-2.xml would come next.
        QCOMPARE(names.create(QStringLiteral("clip"), QStringLiteral("xml")), QStringLiteral("clip-1.xml"));

        const QString planted = folder.filePath(QStringLiteral("clip-2.xml"));
        if (kind == QLatin1String("file")) {
            writeTestFile(planted, "theirs");
        } else if (kind == QLatin1String("link")) {
            writeTestFile(target, "theirs");
            QVERIFY(QFile::link(target, planted));
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(target, planted));
        } else {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("clip-2.xml")));
        }
        // Found afresh by the new listing: the next name is one above it.
        writeTestFile(folder.filePath(QStringLiteral("clip-7.xml")), "theirs");

        QFile file;
        // Getting clip-8.xml and not clip-3.xml shows that the folder was listed again, rather
        // than just the next number tried.
        QCOMPARE(names.create(QStringLiteral("clip"), QStringLiteral("xml"), &file), QStringLiteral("clip-8.xml"));
        QVERIFY(file.isOpen());
        // The file handed in comes back open for writing, so the caller need not open the new name
        // a second time.
        QCOMPARE(file.write("ours"), qint64(4));
        file.close();
        QCOMPARE(QFileInfo(file.fileName()).size(), 4);
        if (kind == QLatin1String("file")) {
            QFile theirs(planted);
            QVERIFY(theirs.open(QIODevice::ReadOnly));
            QCOMPARE(theirs.readAll(), QByteArray("theirs"));
        } else if (kind == QLatin1String("link")) {
            // isSymLink looks at the link itself, so the entry is still the planted one; the
            // target's contents then show that nothing was written through it.
            QVERIFY(QFileInfo(planted).isSymLink());
            QFile theirs(target);
            QVERIFY(theirs.open(QIODevice::ReadOnly));
            QCOMPARE(theirs.readAll(), QByteArray("theirs"));
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFileInfo(planted).isSymLink());
            // The target was not created in this case. A create that followed the link would have
            // made it.
            QVERIFY(!QFileInfo::exists(target));
        } else {
            QVERIFY(QFileInfo(planted).isDir());
        }
        // Later names go on from the new listing.
        QCOMPARE(names.create(QStringLiteral("clip"), QStringLiteral("xml")), QStringLiteral("clip-9.xml"));
    }
};

RIZIVE_TEST(FreeFileNamesTest)
#include "FreeFileNamesTest.moc"
