/*
 * Checks how Binary::BitReader takes bits from a block of memory, highest bit first, and how it
 * searches for byte patterns. The tests wrap literal bytes in a Mem::Block, view it through a
 * Mem::Section and give that to the reader. A section does not keep its block alive but a reader
 * does, so the block has to exist until the reader is made. Refused reads, skips and searches must
 * leave the position unchanged, and several tests go on reading after one to show it.
 */
#include "core/binary/BitReader.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>

namespace BitReaderTestFixtures {

// The block goes back through holder because the section alone would not keep it. With a local
// pointer here, the reader would be built over deleted memory.
Mem::Section sectionOf(const QByteArray& bytes, Mem::BlockPtr* holder)
{
    *holder = Mem::Block::create(bytes);
    return Mem::Section(*holder);
}

} // namespace BitReaderTestFixtures

using namespace BitReaderTestFixtures;

class BitReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void readBits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<quint64>>("values");
        QTest::newRow("bytes") << QByteArray::fromHex("b30f") << QList<int>{8, 8} << QList<quint64>{0xb3, 0x0f};
        // The bits are 1011001100001111, cut as 101, 1001100 and 001111. The second value joins
        // five bits of the first byte to two of the next.
        QTest::newRow("across bytes") << QByteArray::fromHex("b30f") << QList<int>{3, 7, 6}
                                      << QList<quint64>{0b101, 0b1001100, 0b001111};
        QTest::newRow("single bits") << QByteArray::fromHex("a0") << QList<int>{1, 1, 1, 1, 4}
                                     << QList<quint64>{1, 0, 1, 0, 0};
        // Reading zero bits succeeds with the value 0 and uses nothing up, so the next eight still
        // give 0xff.
        QTest::newRow("nothing") << QByteArray::fromHex("ff") << QList<int>{0, 8} << QList<quint64>{0, 0xff};
        QTest::newRow("64 bits") << QByteArray::fromHex("0123456789abcdef") << QList<int>{64}
                                 << QList<quint64>{0x0123456789abcdefULL};
        // After four bits, the 64 that follow touch nine bytes, more than one 64-bit word can hold
        // at once.
        QTest::newRow("64 bits off the byte grid") << QByteArray::fromHex("f0123456789abcdef0") << QList<int>{4, 64, 4}
                                                   << QList<quint64>{0xf, 0x0123456789abcdefULL, 0x0};
        // An H.264 configuration: version, three bytes, six reserved bits, the NAL length size.
        QTest::newRow("avcC header") << QByteArray::fromHex("01640028ff") << QList<int>{8, 24, 6, 2}
                                     << QList<quint64>{1, 0x640028, 0x3f, 3};
    }
    void readBits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, counts);
        QFETCH(QList<quint64>, values);
        Mem::BlockPtr holder;
        Binary::BitReader reader(sectionOf(bytes, &holder));
        for (int i = 0; i < counts.size(); ++i) {
            const std::optional<quint64> value = reader.readBits(counts.at(i));
            QVERIFY2(value.has_value(), qPrintable(QString::number(i)));
            QCOMPARE(*value, values.at(i));
        }
        // The counts in each row add up to the whole input, so nothing may be left.
        QCOMPARE(reader.bitsLeft(), qint64(0));
    }

    void exhausted()
    {
        Mem::BlockPtr holder;
        Binary::BitReader reader(sectionOf(QByteArray::fromHex("abcd"), &holder));
        QVERIFY(reader.skipBits(5));
        // Five of sixteen bits are gone, so twelve is one too many for the eleven that remain.
        QVERIFY(!reader.readBits(12).has_value());
        // A failed read leaves the position where it was.
        QCOMPARE(*reader.readBits(11), quint64(0x3cd));
        QVERIFY(!reader.readBits(1).has_value());
        QVERIFY(!reader.skipBits(1));
        // Running out of bits is silent, but a count above 64 is reported, as the result could not
        // hold it.
        QTest::ignoreMessage(QtWarningMsg, "Binary::BitReader::readBits: bit count out of range: 65");
        QVERIFY(!reader.readBits(65).has_value());
    }

    void skipBits()
    {
        Mem::BlockPtr holder;
        Binary::BitReader reader(sectionOf(QByteArray::fromHex("00ff00"), &holder));
        QVERIFY(reader.skipBits(12));
        // Twelve bits are one whole byte and a half; the position names the byte being read,
        // counted from 0.
        QCOMPARE(reader.bytePosition(), 1);
        QCOMPARE(*reader.readBits(4), quint64(0xf));
        QVERIFY(!reader.skipBits(9));
        // Unlike the byte reader, this one does not skip backwards.
        QVERIFY(!reader.skipBits(-1));
        // Exactly eight bits are left, so this works only if the two refused skips moved nothing.
        QVERIFY(reader.skipBits(8));
        QCOMPARE(reader.bitsLeft(), qint64(0));
    }

    // An MPEG-2 picture header followed by its coding extension, as a decoder walks them.
    void findPattern()
    {
        const QByteArray picture = QByteArray::fromHex("ff000001"
                                                       "00"
                                                       "0a"
                                                       "50"
                                                       "ff"
                                                       "000001b5"
                                                       "8f"
                                                       "000001b5"
                                                       "81");
        Mem::BlockPtr holder;
        Binary::BitReader reader(sectionOf(picture, &holder));
        QVERIFY(reader.findPattern(QByteArray::fromHex("00000100")));
        // The pattern begins at offset 1, after the 0xff, and the reader is left just behind its
        // four bytes.
        QCOMPARE(reader.bytePosition(), 5);
        // 0a50 begins 0000101001 010, which gives 0x029 and then 2. That leaves three bits of byte
        // 6 unread, so the next search starts at byte 7.
        QCOMPARE(*reader.readBits(10), quint64(0x029));
        QCOMPARE(*reader.readBits(3), quint64(2));
        // Searched from the next whole byte, past the partly read one.
        QVERIFY(reader.findPattern(QByteArray::fromHex("000001b5")));
        QCOMPARE(*reader.readBits(4), quint64(8));
        QVERIFY(reader.findPattern(QByteArray::fromHex("000001b5")));
        QCOMPARE(*reader.readBits(4), quint64(8));
        const int position = reader.bytePosition();
        // No further match exists after the second one, and the reader stays in the byte it was
        // reading.
        QVERIFY(!reader.findPattern(QByteArray::fromHex("000001b5")));
        QCOMPARE(reader.bytePosition(), position);
        // An empty pattern is not found, rather than matching on the spot.
        QVERIFY(!reader.findPattern(QByteArray()));
    }

    void holdsItsBlock()
    {
        Mem::BlockPtr holder = Mem::Block::create(QByteArray::fromHex("8001"));
        const Mem::Section section(holder);
        Binary::BitReader reader(section);
        // Drops the test's own reference; the read below works because the reader holds another.
        holder.reset();
        QCOMPARE(*reader.readBits(16), quint64(0x8001));
    }

    void deletedBlock()
    {
        Mem::BlockPtr holder = Mem::Block::create(QByteArray::fromHex("8001"));
        const Mem::Section section(holder);
        // Released before the reader is made, so the section points to a block that is gone. The
        // reader built from it behaves as one without bits.
        holder.reset();
        QTest::ignoreMessage(QtWarningMsg, "Mem::SectionBase: attempt to read deleted memory");
        Binary::BitReader reader(section);
        QVERIFY(!reader.readBits(1).has_value());
        QVERIFY(!reader.findPattern(QByteArray::fromHex("80")));
    }
};

RIZIVE_TEST(BitReaderTest)
#include "BitReaderTest.moc"
