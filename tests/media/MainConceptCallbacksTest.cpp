/*
 * Calls the entries of a MainConceptCallbacks table through plain C function pointers, the way a C
 * library would. The table is an array of untyped pointers: entry 0 holds the record's own
 * address, and it goes as the first argument to each entry called here. The allocation entries are
 * checked by carrying bytes through a resize, the print entries by reading back what
 * DecoderLogCapture caught. The index of an entry decides both its signature and the log level it
 * writes to.
 */
#include "media/reader/decoding/mainconcept/MainConceptCallbacks.h"

#include "DecoderLogCapture.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QTest>

#include <cstdint>
#include <cstring>

using Media::MainConceptCallbacks;

namespace {

using KitMalloc = void* (*)(void*, size_t);
using KitFree = void (*)(void*, void*);
using KitRealloc = void* (*)(void*, void*, size_t);
using KitPrint = void (*)(void*, const char*, ...);
using KitInfoPrint = void (*)(void*, unsigned int, const char*, ...);

// The cast is unchecked, so the alias has to fit the index: 1 is KitMalloc, 2 KitFree, 3
// KitRealloc, 7 KitInfoPrint, and 6, 8, 9 and 10 KitPrint. Calling an entry through the wrong type
// is undefined behaviour.
template <typename Function> Function kitEntry(void** table, std::size_t entry)
{
    return reinterpret_cast<Function>(table[entry]);
}

// Keeps the low 32 bits of the address and prints them in decimal, so 0x7f0000000010 gives "16".
// The expected log prefix therefore has decimal digits after its "0x".
QString printedUser(void* user)
{
    return QString::number(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user)));
}

} // namespace

class MainConceptCallbacksTest : public QObject
{
    Q_OBJECT

private slots:
    void table()
    {
        MainConceptCallbacks record(QStringLiteral("MainConceptH264Decoder"), MainConceptCallbacks::idFor(this));
        void** table = record.callbacks();
        QCOMPARE(table[0], static_cast<void*>(&record));
        for (std::size_t entry = 1; entry < MainConceptCallbacks::EntryCount; ++entry) {
            // Entries 1 to 3 and 6 to 10 must be set; 4, 5 and everything from 11 up must be null.
            // Filling another entry means changing this condition too.
            const bool filled = entry <= 10 && entry != 4 && entry != 5;
            QVERIFY2(bool(table[entry]) == filled, qPrintable(QString::number(entry)));
        }
        QCOMPARE(record.name(), QStringLiteral("MainConceptH264Decoder"));
    }

    void allocator()
    {
        MainConceptCallbacks record(QStringLiteral("owner"), QStringLiteral("0x0001"));
        void** table = record.callbacks();
        void* user = table[0];
        auto* bytes = static_cast<char*>(kitEntry<KitMalloc>(table, 1)(user, 16));
        QVERIFY(bytes);
        std::memcpy(bytes, "0123456789abcdef", 16);
        // Growing from 16 to 4096 bytes may move the block, so the old pointer is replaced by the
        // result and only the new one is freed.
        bytes = static_cast<char*>(kitEntry<KitRealloc>(table, 3)(user, bytes, 4096));
        QVERIFY(bytes);
        QCOMPARE(QByteArray(bytes, 16), QByteArray("0123456789abcdef"));
        kitEntry<KitFree>(table, 2)(user, bytes);
    }

    void id_data()
    {
        QTest::addColumn<quintptr>("address");
        QTest::addColumn<QString>("id");
        QTest::newRow("short is zero-filled") << quintptr(0x1a) << QStringLiteral("0x001a");
        QTest::newRow("four digits") << quintptr(0xbeef) << QStringLiteral("0xbeef");
        QTest::newRow("long is lower case") << quintptr(0x7F12AB34CD56) << QStringLiteral("0x7f12ab34cd56");
    }
    void id()
    {
        QFETCH(quintptr, address);
        QFETCH(QString, id);
        QCOMPARE(MainConceptCallbacks::idFor(reinterpret_cast<const void*>(address)), id);
    }

    void printEntries()
    {
        MainConceptCallbacks record(QStringLiteral("owner"), QStringLiteral("0x0001"));
        void** table = record.callbacks();
        void* user = table[0];
        const QString prefix = QStringLiteral("MainConcept(0x%1) : ").arg(printedUser(user));
        DecoderLogCapture log;

        kitEntry<KitPrint>(table, 6)(user, "bad slice %d of %s", 3, "frame");
        QCOMPARE(log.of(QtCriticalMsg), QStringList{prefix + QStringLiteral("bad slice 3 of frame")});

        kitEntry<KitInfoPrint>(table, 7)(user, 7u, "%s", "x");
        // Entry 7 takes a number ahead of the format and logs twice at debug level, first the bare
        // text and then the same text with the prefix.
        QCOMPARE(log.of(QtDebugMsg), (QStringList{QStringLiteral("7 - x"), prefix + QStringLiteral("7 - x")}));

        kitEntry<KitPrint>(table, 9)(user, "level %u", 42u);
        QCOMPARE(log.of(QtDebugMsg).last(), prefix + QStringLiteral("level 42"));

        kitEntry<KitPrint>(table, 10)(user, "%s", "nowhere");
        // Entry 10 writes nothing: the three debug lines are the two from entry 7 and the one from
        // entry 9.
        QCOMPARE(log.of(QtDebugMsg).size(), 3);
        QCOMPARE(log.of(QtWarningMsg).size(), 0);
    }

    // The print entries format into fixed buffers and cut what does not fit.
    void longTextsAreCut_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kept");
        QTest::newRow("error") << 6 << int(QtCriticalMsg) << 255;
        QTest::newRow("warning") << 8 << int(QtWarningMsg) << 2047;
        QTest::newRow("debug") << 9 << int(QtDebugMsg) << 1023;
    }
    void longTextsAreCut()
    {
        QFETCH(int, entry);
        QFETCH(int, type);
        QFETCH(int, kept);
        MainConceptCallbacks record(QStringLiteral("owner"), QStringLiteral("0x0001"));
        void** table = record.callbacks();
        // Longer than the largest kept length, 2047, so the text is cut in each row.
        const QByteArray text(5000, 'w');
        DecoderLogCapture log;
        kitEntry<KitPrint>(table, std::size_t(entry))(table[0], "%s", text.constData());
        const QStringList lines = log.of(QtMsgType(type));
        QCOMPARE(lines.size(), 1);
        // The separator stands directly before the run of letters, so this matches exactly `kept`
        // of them, neither more nor fewer. The prefix does not count towards `kept`.
        QVERIFY(lines[0].endsWith(QStringLiteral(" : ") + QString(kept, QLatin1Char('w'))));
    }
};

RIZIVE_TEST(MainConceptCallbacksTest)
#include "MainConceptCallbacksTest.moc"
