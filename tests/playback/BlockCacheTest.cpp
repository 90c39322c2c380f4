/*
 * Reads through a two-layer stack, a counting source below and a memory layer on top, and compares
 * both the bytes returned and the number of fetches that reached the source. Expected bytes come
 * from patternBytes, so a wrong offset shows up as wrong data. The eviction and removal tests
 * drive a bare memory layer with no source below it. The last two tests put several threads on one
 * stack and read the cache through its QIODevice adapter.
 */
#include "playback/cache/Cache.h"
#include "playback/cache/IODevice.h"
#include "playback/cache/MemLayer.h"
#include "testing/TestRegistry.h"
#include "tests/playback/CacheTestSupport.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <vector>

namespace BlockCacheTests {

using CacheTestSupport::patternBytes;
using CacheTestSupport::SourceLayer;

const QUuid fileId(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
constexpr int BlockBytes = 16;

// The source under a memory layer.
struct Stack : CacheTestSupport::SourceStack<Cache::MemLayer>
{
    // The first BlockBytes sizes the source; the arguments after delayMs go on to the MemLayer
    // constructor. The default of 100 blocks is more than any test here stores in a stack, so
    // fetch counts are not disturbed by eviction.
    explicit Stack(const QByteArray& bytes, int memBlocks = 100, int delayMs = 0)
        : SourceStack(BlockBytes, fileId, bytes, delayMs, BlockBytes, memBlocks)
        , mem(top)
    {}
    // A plain pointer to a layer that was handed to the cache. The base constructor has already
    // set top when this member is initialised.
    Cache::MemLayer* mem;
};

class BlockCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void chainedRead_data()
    {
        QTest::addColumn<int>("fileBytes");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("expectedFetches");

        // 40 bytes: blocks of 16, 16 and 8.
        QTest::newRow("inside one block") << 40 << qint64(3) << qint64(10) << 1;
        // Bytes 5 to 34: 11 from block 0, all 16 of block 1 and 3 from block 2.
        QTest::newRow("three blocks: tail, whole, head") << 40 << qint64(5) << qint64(30) << 3;
        // The range is clipped to bytes 30 to 39, which are 2 bytes of block 1 and the 8 of block
        // 2.
        QTest::newRow("crossing the end") << 40 << qint64(30) << qint64(100) << 2;
        QTest::newRow("the short last block") << 40 << qint64(32) << qint64(8) << 1;
        // No byte is left at offset 40, so the result is empty but not null, and the source is not
        // asked.
        QTest::newRow("starting at the end") << 40 << qint64(40) << qint64(5) << 0;
        QTest::newRow("beyond the end") << 40 << qint64(400) << qint64(5) << 0;
        QTest::newRow("zero length") << 40 << qint64(3) << qint64(0) << 0;
        // 48 is exactly three blocks, so a fourth fetch would mean that an empty block after the
        // end was asked for.
        QTest::newRow("whole file of whole blocks") << 48 << qint64(0) << qint64(48) << 3;
        QTest::newRow("last whole block") << 48 << qint64(32) << qint64(16) << 1;
    }

    // A read gives exactly the bytes of the range clipped to the file, fetching each block it needs once;
    // read again, it comes from memory.
    void chainedRead()
    {
        QFETCH(int, fileBytes);
        QFETCH(qint64, offset);
        QFETCH(qint64, length);
        QFETCH(int, expectedFetches);
        const QByteArray bytes = patternBytes(fileBytes);
        Stack stack(bytes);
        // Offset 400 is pulled back to 40, the file's size, and mid() cuts the length at the end
        // itself.
        const QByteArray expected = bytes.mid(int(qMin<qint64>(offset, fileBytes)), int(length));
        const QByteArray first = stack.cache.read({fileId, offset, length});
        // Null means failure while empty is a valid result. QCOMPARE treats the two as equal, so
        // only this check tells them apart.
        QVERIFY(!first.isNull());
        QCOMPARE(first, expected);
        QCOMPARE(stack.source->fetches(), expectedFetches);
        QCOMPARE(stack.cache.read({fileId, offset, length}), expected);
        QCOMPARE(stack.source->fetches(), expectedFetches);
    }

    // A block that cannot be had fails the whole read, stores nothing, and is asked for again next time.
    void failedBlockFailsTheRead()
    {
        Stack stack(patternBytes(40));
        stack.source->failBlock(1);
        QVERIFY(stack.cache.read({fileId, 0, 40}).isNull());
        // Of the three blocks wanted one is held: the good block got before the failure stays, and
        // the rest are not fetched once the read has failed.
        QCOMPARE(stack.mem->blockCount(), 1);
        QVERIFY(stack.cache.read({fileId, 16, 4}).isNull());
        // No block has index -1, so this ends the failure. The next read then shows that the
        // failed block was not remembered as bad.
        stack.source->failBlock(-1);
        QCOMPARE(stack.cache.read({fileId, 0, 40}), patternBytes(40));
    }

    void unknownFile()
    {
        Stack stack(patternBytes(40));
        const QUuid other = QUuid::createUuid();
        // Has to be set before the read that warns. The test also fails if the warning never
        // comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("file is unknown to cache"));
        QVERIFY(stack.cache.read({other, 0, 4}).isNull());
        QCOMPARE(stack.cache.fileSize(other), qint64(-1));
    }

    void leastRecentlyUsed_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("uses"); // "sN" stores block N, "rN" reads it
        QTest::addColumn<QList<int>>("held");

        // After "s0 s1" the read of 0 leaves 1 as the oldest use, so storing 2 drops 1 and keeps 0
        // and 2.
        QTest::newRow("A B A then C drops B") << 2 << "s0 s1 r0 s2" << QList<int>{0, 2};
        QTest::newRow("A B then C drops A") << 2 << "s0 s1 s2" << QList<int>{1, 2};
        // Block 5 was never stored. The failed read leaves the order at 0, 1, so 0 is dropped.
        QTest::newRow("a miss counts no use") << 2 << "s0 s1 r5 s2" << QList<int>{1, 2};
        QTest::newRow("storing again renews") << 2 << "s0 s1 s0 s2" << QList<int>{0, 2};
        // Even with no capacity the block just stored stays until the next one replaces it.
        QTest::newRow("capacity 0 keeps the newest") << 0 << "s0 s1 s2" << QList<int>{2};
        QTest::newRow("under capacity keeps all") << 5 << "s0 s1 s2 r0" << QList<int>{0, 1, 2};
    }

    void leastRecentlyUsed()
    {
        QFETCH(int, capacity);
        QFETCH(QString, uses);
        QFETCH(QList<int>, held);
        Cache::MemLayer layer(BlockBytes, capacity);
        for (const QString& use : uses.split(QLatin1Char(' '))) {
            const Cache::BlockKey key{fileId, use.mid(1).toInt()};
            if (use.startsWith(QLatin1Char('s')))
                layer.storeBlock(key, QByteArray(BlockBytes, char('a' + key.index)));
            else
                layer.readBlock(key);
        }
        QList<int> found;
        // Covers every index named in the rows, and goes upwards, so the held lists must be in
        // ascending order.
        for (int index = 0; index < 8; ++index) {
            if (layer.holds({fileId, index}))
                found.append(index);
        }
        QCOMPARE(found, held);
        // Catches blocks held outside the probed range.
        QCOMPARE(layer.blockCount(), held.size());
    }

    void removeFileForgetsOnlyThatFile()
    {
        Cache::MemLayer layer(BlockBytes, 10);
        const QUuid other = QUuid::createUuid();
        layer.storeBlock({fileId, 0}, "x");
        layer.storeBlock({fileId, 3}, "y");
        // The other file's index lies between the two indexes removed, so removal has to go by
        // file id and not by a run of indexes.
        layer.storeBlock({other, 1}, "z");
        layer.removeFile(fileId);
        QCOMPARE(layer.blockCount(), 1);
        QVERIFY(layer.holds({other, 1}));
    }

    // Readers on many threads, each over the whole file in its own order: every block is fetched from
    // below once, however many want it at the same moment.
    void concurrentReadersFetchEachBlockOnce()
    {
        // 24 whole blocks and a tail of 5 bytes make the 25 blocks counted below.
        const QByteArray bytes = patternBytes(BlockBytes * 24 + 5);
        // The 5 ms delay keeps a fetch open long enough for other readers to want the same block.
        // Room for 100 blocks rules out eviction, after which a second fetch would be legitimate.
        Stack stack(bytes, 100, 5);
        std::vector<std::unique_ptr<QThread>> readers;
        QAtomicInt mismatches;
        for (int reader = 0; reader < 8; ++reader) {
            // The number is captured by value because the loop changes it while the threads run;
            // the stack, the bytes and the counter are shared.
            readers.emplace_back(QThread::create([&, reader] {
                QList<int> order;
                for (int index = 0; index < 25; ++index)
                    order.append(index);
                std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
                if (reader == 0)
                    std::sort(order.begin(), order.end());
                for (int index : order) {
                    const qint64 offset = qint64(index) * BlockBytes;
                    // The last block gives 5 bytes for the 16 asked, and mid() clips the expected
                    // bytes in the same way.
                    if (stack.cache.read({fileId, offset, BlockBytes}) != bytes.mid(int(offset), BlockBytes))
                        mismatches.fetchAndAddOrdered(1);
                }
            }));
            readers.back()->start();
        }
        for (auto& reader : readers)
            QVERIFY(reader->wait(30000));
        QCOMPARE(mismatches.loadAcquire(), 0);
        const QMap<int, int> fetches = stack.source->fetchesOf();
        // 25 distinct blocks with a count of 1 each means that none was skipped and none was
        // fetched twice.
        QCOMPARE(fetches.size(), 25);
        for (auto it = fetches.cbegin(); it != fetches.cend(); ++it)
            QVERIFY2(it.value() == 1,
                     qPrintable(QStringLiteral("block %1 fetched %2 times").arg(it.key()).arg(it.value())));
    }

    // The device reads like a file; a block that fails inside the file is an error, not the end.
    void deviceReads()
    {
        const QByteArray bytes = patternBytes(100);
        Stack stack(bytes);
        Cache::IODevice device(&stack.cache, fileId, QStringLiteral("http://127.0.0.1:1/clip.mp4"));
        QTest::ignoreMessage(QtWarningMsg, "Cache::IODevice: can only open readonly");
        QVERIFY(!device.open(QIODevice::ReadWrite));
        // Unbuffered keeps QIODevice from holding bytes of its own, so each read below reaches the
        // cache.
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QCOMPARE(device.size(), qint64(100));
        QVERIFY(device.seek(90));
        QCOMPARE(device.read(50), bytes.mid(90));
        QCOMPARE(device.read(10), QByteArray());
        QVERIFY(device.atEnd());

        // Block 2 is bytes 32 to 47. The read at 90 touched only blocks 5 and 6, so it is not in
        // memory yet.
        stack.source->failBlock(2);
        QVERIFY(device.seek(30));
        char buffer[20];
        // Bytes 30 to 49 are wanted. The two good bytes before block 2 are not returned as a short
        // read; the whole call fails.
        QCOMPARE(device.read(buffer, sizeof buffer), qint64(-1));
        QVERIFY(!device.errorString().isEmpty());
    }
};

} // namespace BlockCacheTests

using BlockCacheTests::BlockCacheTest;
RIZIVE_TEST(BlockCacheTest)
#include "BlockCacheTest.moc"
