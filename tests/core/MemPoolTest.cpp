#include "core/mem/Block.h"
#include "core/mem/PoolAllocator.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

class MemPoolTest : public QObject
{
    Q_OBJECT

private slots:
    // Released memory goes to the next request of its size, the most recent first; other sizes get
    // memory of their own.
    void reusesBySize()
    {
        Mem::PoolAllocator pool(1 << 20);
        void* first = pool.allocate(4096);
        void* second = pool.allocate(4096);
        QVERIFY(first && second && first != second);
        pool.release(first, 4096);
        pool.release(second, 4096);
        QCOMPARE(pool.heldBytes(), qint64(8192));

        void* other = pool.allocate(4000);
        QVERIFY(other != first && other != second);
        QCOMPARE(pool.allocate(4096), second);
        QCOMPARE(pool.allocate(4096), first);
        QCOMPARE(pool.heldBytes(), qint64(0));
        // Handed out again, the memory is whole and aligned for vector code.
        std::memset(first, 0x5a, 4096);
        QCOMPARE(reinterpret_cast<quintptr>(first) % 64, quintptr(0));
        pool.release(first, 4096);
        pool.release(second, 4096);
        pool.release(other, 4000);
    }

    // Held memory stays under the limit: the longest held goes first, and memory larger than the
    // limit is never held.
    void heldBytesStayUnderLimit()
    {
        Mem::PoolAllocator pool(10000);
        void* a = pool.allocate(4000);
        void* b = pool.allocate(4000);
        void* c = pool.allocate(3000);
        void* big = pool.allocate(20000);
        pool.release(a, 4000);
        pool.release(b, 4000);
        pool.release(c, 3000);
        QCOMPARE(pool.heldBytes(), qint64(7000));
        pool.release(big, 20000);
        QCOMPARE(pool.heldBytes(), qint64(7000));
        // `a` was freed to make room for `c`: only `b` is left at 4000.
        QCOMPARE(pool.allocate(4000), b);
        void* fresh = pool.allocate(4000);
        QVERIFY(fresh != b);
        pool.trim();
        QCOMPARE(pool.heldBytes(), qint64(0));
        pool.release(b, 4000);
        pool.release(fresh, 4000);
    }

    // Blocks made from the pool give their memory back to it when the last reference goes, on
    // whichever thread that is.
    void blocksAcrossThreads()
    {
        auto pool = std::make_shared<Mem::PoolAllocator>(qint64(64) << 20);
        constexpr int Threads = 4;
        constexpr int Rounds = 200;
        std::vector<std::thread> threads;
        std::atomic<int> failures{0};
        for (int t = 0; t < Threads; ++t) {
            threads.emplace_back([&, t] {
                for (int round = 0; round < Rounds; ++round) {
                    const int size = (1 + (round + t) % 3) << 16;
                    Mem::BlockPtr block = Mem::Block::create(size, pool);
                    if (!block || block->size() != size) {
                        ++failures;
                        continue;
                    }
                    // Nobody else writes this memory while the block lives.
                    std::memset(block->data(), t + 1, size_t(size));
                    std::this_thread::yield();
                    for (int i = 0; i < size; i += 4093) {
                        if (block->data()[i] != uchar(t + 1))
                            ++failures;
                    }
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
        QVERIFY(pool->heldBytes() > 0);
        // A size never has more blocks than threads holding one at once.
        QVERIFY(pool->heldBytes() <= qint64(Threads) * ((1 + 2 + 3) << 16));
    }
};

RIZIVE_TEST(MemPoolTest)
#include "MemPoolTest.moc"
