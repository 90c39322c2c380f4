/*
 * Checks the cache layer that keeps each block in a file of its own, whose name carries a stamp,
 * the file id, the offset and the length. Some tests prepare a folder by hand and see what a new
 * layer makes of it; others fill the folder by reading through a cache over a counting source.
 * Building a second layer over the same folder stands for a restart. Fetch counts show whether a
 * block came from disk or from the source.
 */
#include "playback/cache/FileLayer.h"

#include "playback/cache/Cache.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "tests/playback/CacheTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace FileLayerTests {

using CacheTestSupport::patternBytes;
using CacheTestSupport::SourceLayer;

const QUuid fileId(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
constexpr int BlockBytes = 16;

// A short write counts as failure. Existing content is replaced, and the file is closed on return,
// so a layer may open it straight away.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Uses the shared fileId, so the names in a test differ only in stamp, offset and length.
QString blockName(qint64 stamp, qint64 offset, qint64 length)
{
    return Cache::FileLayer::blockFileName(stamp, fileId, offset, length);
}

// The source under a file layer over a folder: reads through the cache fill the folder.
struct FileStack : CacheTestSupport::SourceStack<Cache::FileLayer>
{
    // The 0 is the source's delay; folder, block size and capacity go on to the FileLayer
    // constructor.
    FileStack(const QString& folder, const QByteArray& bytes, int capacity)
        : SourceStack(BlockBytes, fileId, bytes, 0, folder, BlockBytes, capacity)
        , files(top)
    {}
    Cache::FileLayer* files;
};

class FileLayerTest : public QObject
{
    Q_OBJECT

private slots:
    // The numbers are in hexadecimal and padded with zeros: stamp 42 becomes 0000002a, and 1 MiB
    // becomes 100000 behind ten zeros as offset and two as length. The widths are minimums, so the
    // stamp 0x123456789 keeps its nine digits.
    void blockFileName()
    {
        QCOMPARE(
            Cache::FileLayer::blockFileName(42, fileId, 1024 * 1024, 1024 * 1024),
            QStringLiteral("quarncache-0000002a-{01234567-89ab-cdef-0123-456789abcdef}-0000000000100000-00100000"));
        // Past 4 GiB the offset still fits its sixteen digits.
        QCOMPARE(
            Cache::FileLayer::blockFileName(0x123456789, fileId, qint64(5) << 30, 7),
            QStringLiteral("quarncache-123456789-{01234567-89ab-cdef-0123-456789abcdef}-0000000140000000-00000007"));
    }

    void scan_data()
    {
        QTest::addColumn<QStringList>("names");
        // The real length of each file on disk, which may differ from the length in its name.
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<QStringList>("kept");
        // Indexes of the blocks the layer should hold; offset 16 is block 1.
        QTest::addColumn<QList<int>>("adopted");
        // Part of the expected warning, or empty when none should come.
        QTest::addColumn<QString>("warning");

        const QString stray = QStringLiteral("notes.txt");
        QTest::newRow("stray file stays")
            << QStringList{stray, blockName(1, 0, 16)} << QList<int>{5, 16} << QStringList{stray, blockName(1, 0, 16)}
            << QList<int>{0} << "Cache::FileLayer: ignoring file";
        // Name and file agree on 32 bytes, but a block has at most 16.
        QTest::newRow("longer than a block") << QStringList{blockName(1, 0, 32)} << QList<int>{32} << QStringList{}
                                             << QList<int>{} << "size too big - removing";
        // Offset 8 is not a multiple of 16, so it names no block.
        QTest::newRow("off the block boundary") << QStringList{blockName(1, 8, 8)} << QList<int>{8} << QStringList{}
                                                << QList<int>{} << "does not start on a block boundary";
        // The name says 16 bytes and the file has 12, as after a write that was cut off.
        QTest::newRow("length not as named") << QStringList{blockName(1, 16, 16)} << QList<int>{12} << QStringList{}
                                             << QList<int>{} << "size didn't match size in name";
        // Both names mean block 1. The kept list is left empty because the survivor depends on the
        // order of the folder listing; scan() treats this row apart.
        QTest::newRow("same block twice")
            << QStringList{blockName(1, 16, 16), blockName(2, 16, 16)} << QList<int>{16, 16} << QStringList{}
            << QList<int>{1} << "block not accepted - removing";
        // Upper-case digits in the stamp and the id are read as well, and the file keeps its name.
        // Offset 0x10 is 16, so this is block 1.
        QTest::newRow("upper-case digits")
            << QStringList{QStringLiteral(
                   "quarncache-0000000A-{01234567-89AB-CDEF-0123-456789ABCDEF}-0000000000000010-00000010")}
            << QList<int>{16}
            << QStringList{QStringLiteral(
                   "quarncache-0000000A-{01234567-89AB-CDEF-0123-456789ABCDEF}-0000000000000010-00000010")}
            << QList<int>{1} << QString();
    }

    // What a start-up finds in the folder: trusted block files are adopted, the rest deleted, other files
    // left alone.
    void scan()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, lengths);
        QFETCH(QStringList, kept);
        QFETCH(QList<int>, adopted);
        QFETCH(QString, warning);
        Testing::TemporaryFolder folder;
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(writeFile(folder.filePath(names[i]), patternBytes(lengths[i])));
        // Has to come before the layer is built, because the constructor does the scan and gives
        // the warnings.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        // A file that fails one of the checks of its name is reported once more as it goes.
        if (warning.contains(QLatin1String("size")) || warning.contains(QLatin1String("boundary")))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("removing file"));
        Cache::FileLayer layer(folder.path(), BlockBytes, 10);
        QList<int> found;
        // The rows use blocks 0 and 1; the two indexes above them show that nothing else was
        // adopted.
        for (int index = 0; index < 4; ++index) {
            if (layer.holds({fileId, index}))
                found.append(index);
        }
        QCOMPARE(found, adopted);
        QStringList left = QDir(folder.path()).entryList(QDir::Files);
        // True only for the row with two files for one block; the stray file row also has two
        // names and one adopted block, but its kept list is not empty.
        if (names.size() == 2 && adopted.size() == 1 && kept.isEmpty()) {
            // Of two files for one block, whichever the folder lists first stays.
            QCOMPARE(left.size(), 1);
            return;
        }
        // Both lists are sorted, because the rows do not follow the order of the listing.
        left.sort();
        kept.sort();
        QCOMPARE(left, kept);
    }

    // Links in the folder are neither adopted, nor read, nor deleted through.
    void linksAreLeftAlone()
    {
        Testing::TemporaryFolder folder;
        Testing::TemporaryFolder elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("precious"));
        QVERIFY(writeFile(target, patternBytes(16)));
        // Named as the first block this run stores will be.
        QVERIFY(QFile::link(target, folder.filePath(blockName(0, 0, 16))));
        // The source holds only 'x' while the link's target holds the pattern, so bytes read
        // through the link would be noticed.
        FileStack stack(folder.path(), QByteArray(40, 'x'), 10);
        QVERIFY(!stack.files->holds({fileId, 0}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("couldn't open file for writing"));
        // The block comes from the source. Storing it fails because the link occupies its name,
        // yet the read still succeeds.
        const QByteArray fresh = stack.cache.read({fileId, 0, 16});
        QCOMPARE(fresh, QByteArray(16, 'x'));
        QVERIFY(QFileInfo(folder.filePath(blockName(0, 0, 16))).isSymLink());
        QVERIFY(QFile::exists(target));
        // Length and content both have to be unchanged, which shows that nothing was written
        // through the link.
        QCOMPARE(QFileInfo(target).size(), qint64(16));
        QFile precious(target);
        QVERIFY(precious.open(QIODevice::ReadOnly));
        QCOMPARE(precious.readAll(), patternBytes(16));
    }

    // Blocks survive a restart; afterwards the old blocks go before any new one, oldest first.
    void restartKeepsBlocksAndTheirOrder()
    {
        Testing::TemporaryFolder folder;
        const QByteArray bytes = patternBytes(BlockBytes * 6);
        {
            // The end of this scope destroys the first layer before the second one scans the
            // folder.
            FileStack stack(folder.path(), bytes, 3);
            for (int index : {0, 1, 2, 0}) // block 1 is now the oldest use, then 2, then 0
                QCOMPARE(stack.cache.read({fileId, index * BlockBytes, BlockBytes}),
                         bytes.mid(index * BlockBytes, BlockBytes));
            // Four reads but three fetches: the second read of block 0 was served from its file.
            QCOMPARE(stack.source->fetches(), 3);
        }
        FileStack stack(folder.path(), bytes, 3);
        QCOMPARE(stack.files->blockCount(), 3);
        QCOMPARE(stack.cache.read({fileId, 0, BlockBytes * 3}), bytes.left(BlockBytes * 3));
        // This stack has a new source whose count starts at 0, so all three blocks came from the
        // files.
        QCOMPARE(stack.source->fetches(), 0);
        // That read used 0, 1, 2 in turn: storing two new blocks drops 0, then 1.
        stack.cache.read({fileId, 3 * BlockBytes, 2 * BlockBytes});
        QVERIFY(!stack.files->holds({fileId, 0}));
        QVERIFY(!stack.files->holds({fileId, 1}));
        // With room for three, blocks 2, 3 and 4 remain.
        QVERIFY(stack.files->holds({fileId, 2}));
        // The pattern picks out block files, whose small stamps begin with padding zeros. Three of
        // them means that the files of dropped blocks were deleted too.
        QCOMPARE(QDir(folder.path()).entryList(QStringList{QStringLiteral("quarncache-0*")}, QDir::Files).size(), 3);
    }

    // A block file that changed length on disk is never handed up: it is dropped and fetched again.
    void wrongLengthOnDiskIsFetchedAgain()
    {
        Testing::TemporaryFolder folder;
        const QByteArray bytes = patternBytes(40);
        FileStack stack(folder.path(), bytes, 10);
        QCOMPARE(stack.cache.read({fileId, 16, 16}), bytes.mid(16, 16));
        const QStringList names
            = QDir(folder.path()).entryList(QStringList{QStringLiteral("quarncache-0*")}, QDir::Files);
        QCOMPARE(names.size(), 1);
        // The file shrinks to 5 bytes while the layer still counts the block as held, so the
        // mismatch can only be found when it is read.
        QVERIFY(writeFile(folder.filePath(names.first()), "short"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("got wrong amount from file"));
        QCOMPARE(stack.cache.read({fileId, 16, 16}), bytes.mid(16, 16));
        // One fetch for the first read and one to replace the damaged block.
        QCOMPARE(stack.source->fetches(), 2);
    }

    void removeFileDeletesItsBlocksAndRecord()
    {
        Testing::TemporaryFolder folder;
        FileStack stack(folder.path(), patternBytes(40), 10);
        QVERIFY(!stack.cache.read({fileId, 0, 40}).isNull());
        stack.files->setValidators(fileId, Cache::FileValidators{40, "Mon, 14 Dec 2026 10:00:00 GMT"});
        {
            // The first layer is still alive, so the record must have been written by
            // setValidators itself and not when the layer closes.
            Cache::FileLayer again(folder.path(), BlockBytes, 10);
            QCOMPARE(again.validators(fileId).size, qint64(40));
            QCOMPARE(again.validators(fileId).lastModified, QByteArray("Mon, 14 Dec 2026 10:00:00 GMT"));
        }
        // Goes through the cache and not the layer, so it also shows that clearFile reaches the
        // file layer.
        stack.cache.clearFile(fileId);
        QCOMPARE(stack.files->blockCount(), 0);
        QVERIFY(!stack.files->holdsFile(fileId));
        // A size of -1 means that no record is left.
        QCOMPARE(stack.files->validators(fileId).size, qint64(-1));
        QCOMPARE(QDir(folder.path()).entryList(QStringList{QStringLiteral("quarncache-0*")}, QDir::Files),
                 QStringList());
    }
};

} // namespace FileLayerTests

using FileLayerTests::FileLayerTest;
RIZIVE_TEST(FileLayerTest)
#include "FileLayerTest.moc"
