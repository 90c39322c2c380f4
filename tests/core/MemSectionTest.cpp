#include "core/mem/Allocator.h"
#include "core/mem/Block.h"
#include "core/mem/Section.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMessageLogContext>
#include <QtCore/QRegularExpression>
#include <QtCore/QtMessageHandler>
#include <QtTest/QTest>

#include <atomic>
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

namespace MemSectionTestFixtures {

// Counts what it hands out and takes back, so a test can see which allocator freed a block.
class CountingAllocator : public Mem::Allocator
{
public:
    void* allocate(qint64 size) override
    {
        ++allocations;
        bytes += size;
        return ::operator new(size_t(qMax<qint64>(size, 1)));
    }
    void release(void* data, qint64 size) override
    {
        ++releases;
        bytes -= size;
        ::operator delete(data);
    }

    std::atomic<int> allocations{0};
    std::atomic<int> releases{0};
    std::atomic<qint64> bytes{0};
};

Mem::BlockPtr blockOf(const QByteArray& bytes)
{
    return Mem::Block::create(bytes);
}

QByteArray bytesOf(const Mem::SectionBase& section)
{
    const Mem::ReadAccess access = section.read();
    return QByteArray(reinterpret_cast<const char*>(access.constData()), access.length());
}

} // namespace MemSectionTestFixtures

using namespace MemSectionTestFixtures;

class MemSectionTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Mem::installAllocator(nullptr); }

    void createSizes_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << qint64(0) << true;
        QTest::newRow("one byte") << qint64(1) << true;
        QTest::newRow("odd size") << qint64(4099) << true;
        QTest::newRow("negative") << qint64(-1) << false;
        QTest::newRow("beyond a section's reach") << qint64(INT_MAX) + 1 << false;
    }
    void createSizes()
    {
        QFETCH(qint64, size);
        QFETCH(bool, valid);
        if (!valid)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("Mem::Block::create: size out of range: %1").arg(size)));
        const Mem::BlockPtr block = Mem::Block::create(size);
        QCOMPARE(!block.isNull(), valid);
        if (valid) {
            QCOMPARE(qint64(block->size()), size);
            QVERIFY(block->ownsMemory());
            // The whole block is writable.
            if (size > 0) {
                std::memset(block->data(), 0xab, size_t(size));
                QCOMPARE(block->data()[size - 1], uchar(0xab));
            }
        }
    }

    void installedAllocator()
    {
        auto counting = std::make_shared<CountingAllocator>();
        Mem::installAllocator(counting);
        Mem::BlockPtr fromInstalled = Mem::Block::create(100);
        QCOMPARE(counting->allocations.load(), 1);
        QCOMPARE(counting->bytes.load(), qint64(100));

        // A block keeps the allocator it came from, whatever is installed later.
        Mem::installAllocator(nullptr);
        Mem::BlockPtr fromHeap = Mem::Block::create(50);
        QCOMPARE(counting->allocations.load(), 1);
        fromInstalled.reset();
        QCOMPARE(counting->releases.load(), 1);
        QCOMPARE(counting->bytes.load(), qint64(0));
        fromHeap.reset();
        QCOMPARE(counting->releases.load(), 1);
    }

    void copyFromBytes()
    {
        QByteArray source("abcdef");
        const Mem::BlockPtr block = Mem::Block::create(source);
        source[0] = 'z';
        QCOMPARE(bytesOf(Mem::Section(block)), QByteArray("abcdef"));
        QVERIFY(block->ownsMemory());
        QCOMPARE(Mem::Block::create(QByteArray())->size(), 0);
    }

    void callerMemory()
    {
        std::vector<uchar> buffer(8, 1);
        {
            Mem::BlockPtr block = Mem::Block::fromData(buffer.data(), qint64(buffer.size()));
            QVERIFY(!block->ownsMemory());
            QCOMPARE(block->data(), buffer.data());
            Mem::Section section(block);
            section.mid(4).zero();
            // The form the media readers use names the same thing.
            QCOMPARE(Mem::Block::create(buffer.data(), 8)->data(), buffer.data());
        }
        // Written through, and neither copied nor freed.
        QCOMPARE(buffer, std::vector<uchar>({1, 1, 1, 1, 0, 0, 0, 0}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Mem::Block::fromData: invalid memory"));
        QVERIFY(!Mem::Block::fromData(nullptr, 4));
    }

    void nullSections()
    {
        const Mem::Section none;
        QVERIFY(none.isNull());
        QCOMPARE(none.length(), 0);
        // Never bound to a block: nothing to warn about.
        QVERIFY(!none.constData());
        const Mem::Section overNull((Mem::BlockPtr()));
        QVERIFY(overNull.isNull());
        QVERIFY(!overNull.read());
    }

    void deletedBlock()
    {
        Mem::BlockPtr block = blockOf("0123456789");
        Mem::Section section(block);
        const Mem::Section part = section.mid(2);
        QVERIFY(!section.isNull());
        block.reset();
        QVERIFY(section.isNull());
        QVERIFY(part.isNull());
        QCOMPARE(section.length(), 10);

        QTest::ignoreMessage(QtWarningMsg, "Mem::SectionBase: attempt to read deleted memory");
        QVERIFY(!section.constData());
        QTest::ignoreMessage(QtWarningMsg, "Mem::Section: attempt to write deleted memory");
        QVERIFY(!section.data());
        QTest::ignoreMessage(QtWarningMsg, "Mem::Section: attempt to write deleted memory");
        section.zero();
        QTest::ignoreMessage(QtWarningMsg, "Mem::SectionBase: attempt to read deleted memory");
        QVERIFY(part.toByteArray().isEmpty());
    }

    void accessKeepsBlockAlive()
    {
        Mem::BlockPtr block = blockOf("held");
        const Mem::Section section(block);
        {
            const Mem::ReadAccess access = section.read();
            block.reset();
            // The reader's access is the last strong reference: the bytes are still there.
            QVERIFY(!section.isNull());
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(access.constData()), access.length()),
                     QByteArray("held"));
        }
        QVERIFY(section.isNull());
    }

    void subSections_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("inside") << 2 << 3 << QByteArray("234") << QStringList();
        QTest::newRow("whole") << 0 << 10 << QByteArray("0123456789") << QStringList();
        QTest::newRow("empty at end") << 10 << 0 << QByteArray() << QStringList();
        QTest::newRow("start before") << -3 << 5 << QByteArray("01")
                                      << QStringList{"Mem::SectionBase subsection start adjusted to 0"};
        QTest::newRow("start after") << 12 << 2 << QByteArray()
                                     << QStringList{"Mem::SectionBase subsection start adjusted to 10",
                                                    "Mem::SectionBase subsection end adjusted to 10"};
        QTest::newRow("end after") << 7 << 10 << QByteArray("789")
                                   << QStringList{"Mem::SectionBase subsection end adjusted to 10"};
        QTest::newRow("negative length") << 4 << -2 << QByteArray()
                                         << QStringList{"Mem::SectionBase subsection end adjusted to 4"};
        QTest::newRow("length overflowing int")
            << 5 << INT_MAX << QByteArray("56789") << QStringList{"Mem::SectionBase subsection end adjusted to 10"};
    }
    void subSections()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, warnings);
        const Mem::BlockPtr block = blockOf("0123456789");
        for (const QString& warning : qAsConst(warnings))
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        const Mem::Section part = Mem::Section(block).subSection(start, length);
        QCOMPARE(bytesOf(part), expected);
        QCOMPARE(part.length(), expected.size());
    }

    void nestedSections()
    {
        const Mem::BlockPtr block = blockOf("0123456789");
        const Mem::Section middle = Mem::Section(block).mid(3);
        QCOMPARE(bytesOf(middle), QByteArray("3456789"));
        QCOMPARE(bytesOf(middle.left(2)), QByteArray("34"));
        QCOMPARE(bytesOf(middle.mid(5)), QByteArray("89"));
        // Clamped to the section, not to the block.
        QTest::ignoreMessage(QtWarningMsg, "Mem::SectionBase subsection end adjusted to 2");
        QCOMPARE(bytesOf(middle.left(2).subSection(1, 5)), QByteArray("4"));
        // Copies share the bytes.
        Mem::Section copy = middle;
        copy.data()[0] = 'x';
        QCOMPARE(bytesOf(middle.left(1)), QByteArray("x"));
    }

    void setFrom()
    {
        const Mem::BlockPtr source = blockOf("abcdef");
        const Mem::BlockPtr target = blockOf("012345");
        Mem::Section destination(target);
        QVERIFY(destination.setFrom(Mem::Section(source)));
        QCOMPARE(bytesOf(destination), QByteArray("abcdef"));

        QTest::ignoreMessage(QtWarningMsg, "Mem::Section::setFrom - sizes don't match 6 3");
        QVERIFY(!destination.setFrom(Mem::Section(blockOf("xyz"))));
        QCOMPARE(bytesOf(destination), QByteArray("abcdef"));

        // Overlapping sections of one block.
        Mem::Section front = destination.left(4);
        QVERIFY(front.setFrom(destination.mid(2)));
        QCOMPARE(bytesOf(destination), QByteArray("cdefef"));
    }

    void toByteArrayRefersToBlock()
    {
        const Mem::BlockPtr block = blockOf("shared");
        Mem::Section section(block);
        const QByteArray view = section.toByteArray();
        QCOMPARE(view, QByteArray("shared"));
        QCOMPARE(reinterpret_cast<const uchar*>(view.constData()), block->data());
        section.zero();
        QCOMPARE(view, QByteArray(6, '\0'));
    }

    // Readers on other threads while the owner lets go of the block: every read either sees the
    // whole block or fails cleanly (run under ThreadSanitizer to see the difference).
    void readersWhileBlockGoes()
    {
        for (int round = 0; round < 50; ++round) {
            Mem::BlockPtr block = Mem::Block::create(4096);
            std::memset(block->data(), 7, 4096);
            const Mem::Section section(block);
            std::atomic<bool> go{false};
            std::atomic<int> failures{0};
            std::vector<std::thread> readers;
            for (int i = 0; i < 4; ++i) {
                readers.emplace_back([&] {
                    while (!go.load()) {}
                    for (int n = 0; n < 200; ++n) {
                        const Mem::ReadAccess access = section.read();
                        if (!access)
                            return;
                        int sum = 0;
                        for (int b = 0; b < access.length(); ++b)
                            sum += access.constData()[b];
                        if (sum != 7 * 4096)
                            ++failures;
                    }
                });
            }
            QtMessageHandler previous
                = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
            go = true;
            block.reset();
            for (std::thread& reader : readers)
                reader.join();
            qInstallMessageHandler(previous);
            QCOMPARE(failures.load(), 0);
            QVERIFY(section.isNull());
        }
    }
};

RIZIVE_TEST(MemSectionTest)
#include "MemSectionTest.moc"
