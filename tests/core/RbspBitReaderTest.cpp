/*
 * Checks Binary::RbspBitReader, which reads bits, fixed-width numbers and Exp-Golomb codes from
 * bytes while dropping emulation prevention bytes. A table row holds the input, a script of reads,
 * the value of each read and the final overrun state. reads() plays the script on a single reader,
 * so a step starts where the one before it stopped, and run() turns the text of a step into a
 * reader call. Reading too far yields zero bits and sets the overrun flag.
 */
#include "core/binary/RbspBitReader.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>

namespace RbspBitReaderTestFixtures {

// One read of a script: "bit", "bits N", "skip N", "ue", "se" or "more" (more_rbsp_data, 1 or 0);
// skip gives 0.
qint64 run(Binary::RbspBitReader& reader, const QString& step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    const QString& what = words.front();
    // Steps without a number, such as "ue", leave count at 0 and don't use it.
    const int count = words.size() > 1 ? words.at(1).toInt() : 0;
    if (what == QLatin1String("bit"))
        return reader.bit();
    if (what == QLatin1String("bits"))
        return reader.bits(count);
    if (what == QLatin1String("skip")) {
        reader.skip(count);
        return 0;
    }
    if (what == QLatin1String("ue"))
        return reader.ue();
    if (what == QLatin1String("se"))
        return reader.se();
    if (what == QLatin1String("more"))
        return reader.moreRbspData() ? 1 : 0;
    qFatal("unknown step %s", qPrintable(step));
    return 0;
}

} // namespace RbspBitReaderTestFixtures

using namespace RbspBitReaderTestFixtures;

class RbspBitReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<bool>("overrun");

        // Emulation prevention bytes.
        QTest::newRow("00 00 03 in the middle")
            << QByteArray::fromHex("ff00000301") << QStringList{"bits 32"} << QList<qint64>{0xff000001} << false;
        // The 03 that is dropped restarts the count of zeros: 00 00 03 00 00 03 01 80 becomes 00
        // 00 00 00 01 80, giving 32 zero bits and then 0x01.
        QTest::newRow("two in a row") << QByteArray::fromHex("0000030000030180") << QStringList{"bits 32", "bits 8"}
                                      << QList<qint64>{0, 0x01} << false;
        // The closing 03 is dropped as well, leaving 80 00 00. Its only 1 bit is the first one, so
        // it is the stop bit and "more" is 0 before anything is read.
        QTest::newRow("00 00 03 at the end") << QByteArray::fromHex("80000003") << QStringList{"more", "bits 24", "bit"}
                                             << QList<qint64>{0, 0x800000, 0} << true;
        QTest::newRow("00 00 03 03: the second 03 is payload")
            << QByteArray::fromHex("00000303") << QStringList{"bits 24", "bit"} << QList<qint64>{0x000003, 0} << true;
        QTest::newRow("03 after one zero is payload")
            << QByteArray::fromHex("000300") << QStringList{"bits 24"} << QList<qint64>{0x000300} << false;
        // The 03 is dropped after three zeros too, since the two bytes right before it are zero;
        // 00 00 00 ff remains.
        QTest::newRow("00 00 00 03") << QByteArray::fromHex("00000003ff") << QStringList{"bits 32"}
                                     << QList<qint64>{0x000000ff} << false;
        // The payload is 00 00 80 00 00 8a. Sixteen zeros, a 1 and sixteen zero suffix bits give
        // 65536 - 1 + 0 = 0xffff, using 33 bits. Seven zero bits follow, then 100010 = 0x22 from
        // 8a, and the 10 left over is the stop bit with its padding.
        QTest::newRow("inside an exp-Golomb code")
            << QByteArray::fromHex("0000038000008a") << QStringList{"ue", "more", "bits 7", "bits 6", "more"}
            << QList<qint64>{0xffff, 1, 0, 0x22, 0} << false;

        // Exponential-Golomb codes.
        QTest::newRow("ue 0 to 3") << QByteArray::fromHex("a640") << QStringList{"ue", "ue", "ue", "ue"}
                                   << QList<qint64>{0, 1, 2, 3} << false;
        // 2^31 - 1 from the 31 zeros plus a suffix of 31 ones, 2^31 - 1, gives 0xfffffffe. The
        // last bit read shows that exactly 63 bits were used.
        QTest::newRow("31 leading zeros, the largest")
            << QByteArray::fromHex("00000001fffffffe") << QStringList{"ue", "bit"} << QList<qint64>{0xfffffffe, 0}
            << false;
        QTest::newRow("31 leading zeros, the smallest")
            << QByteArray::fromHex("0000000100000001") << QStringList{"ue", "bit"} << QList<qint64>{0x7fffffff, 1}
            << false;
        // One zero more than a 32-bit result can take: the code counts as an overrun and gives 0,
        // although the input has bytes left.
        QTest::newRow("32 leading zeros")
            << QByteArray::fromHex("000000008000000000") << QStringList{"ue", "bit"} << QList<qint64>{0, 0} << true;
        QTest::newRow("only zeros to the end")
            << QByteArray::fromHex("0000") << QStringList{"ue"} << QList<qint64>{0} << true;
        // Seven zeros and a 1 ask for seven suffix bits that are not there; the result is 0, not a
        // partial value.
        QTest::newRow("suffix past the end")
            << QByteArray::fromHex("01") << QStringList{"ue"} << QList<qint64>{0} << true;
        // 1 010 011 00100 00101 00110: the codes 0 to 5.
        QTest::newRow("se signs") << QByteArray::fromHex("a64298") << QStringList{"se", "se", "se", "se", "se", "se"}
                                  << QList<qint64>{0, 1, -1, 2, -2, 3} << false;
        // Even codes are negative halves: 0xfffffffe / 2 gives -0x7fffffff. The odd code before
        // it, 0xfffffffd, gives (0xfffffffd + 1) / 2 = 0x7fffffff, so both ends fit a signed
        // 32-bit number.
        QTest::newRow("se of the largest code")
            << QByteArray::fromHex("00000001fffffffe") << QStringList{"se"} << QList<qint64>{-0x7fffffff} << false;
        QTest::newRow("se of the code before it")
            << QByteArray::fromHex("00000001fffffffc") << QStringList{"se"} << QList<qint64>{0x7fffffff} << false;

        // Ends.
        QTest::newRow("bits past the end") << QByteArray::fromHex("ff") << QStringList{"bits 4", "bits 8", "bit"}
                                           << QList<qint64>{0xf, 0xf0, 0} << true;
        QTest::newRow("skip past the end")
            << QByteArray::fromHex("ff") << QStringList{"skip 9", "bit"} << QList<qint64>{0, 0} << true;
        QTest::newRow("empty") << QByteArray() << QStringList{"more", "bits 0", "bit"} << QList<qint64>{0, 0, 0}
                               << true;
        // Reading zero bits at the very end is no overrun.
        QTest::newRow("32 bits") << QByteArray::fromHex("89abcdef") << QStringList{"bits 32", "bits 0"}
                                 << QList<qint64>{0x89abcdef, 0} << false;

        // more_rbsp_data: the last 1 bit is the stop bit, whatever zero bytes follow it.
        QTest::newRow("more before the stop bit")
            << QByteArray::fromHex("a00000") << QStringList{"more", "bit", "more", "bit", "more", "bit"}
            << QList<qint64>{1, 1, 1, 0, 0, 1} << false;
        // The payload is 00 00 01 00 00, with the stop bit at position 23. If the closing 03
        // counted as data, its 1 bits would come last and "more" would still be 1 after the skip.
        QTest::newRow("more across an emulation prevention byte")
            << QByteArray::fromHex("00000301000003") << QStringList{"more", "skip 23", "more", "bit"}
            << QList<qint64>{1, 0, 0, 1} << false;
        QTest::newRow("more at a byte's end")
            << QByteArray::fromHex("ff80") << QStringList{"bits 8", "more"} << QList<qint64>{0xff, 0} << false;
        QTest::newRow("more with no stop bit")
            << QByteArray::fromHex("0000") << QStringList{"more"} << QList<qint64>{0} << false;
    }
    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, steps);
        QFETCH(QList<qint64>, values);
        QFETCH(bool, overrun);
        // Steps and values are matched by index, so a row of uneven lists must stop here before
        // values.at() runs past its end.
        QCOMPARE(values.size(), steps.size());
        Binary::RbspBitReader reader(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
        for (int i = 0; i < steps.size(); ++i)
            QVERIFY2(run(reader, steps.at(i)) == values.at(i),
                     qPrintable(steps.at(i) + QLatin1Char(' ') + QString::number(i)));
        // Looked at only after the last step, so the flag has to stay set once a read has gone too
        // far.
        QCOMPARE(reader.overrun(), overrun);
    }

    void countOutOfRange()
    {
        // Forty bits are available, so it is the count of 33 that is refused, not a lack of data.
        const QByteArray bytes = QByteArray::fromHex("ffffffffff");
        Binary::RbspBitReader reader(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
        QTest::ignoreMessage(QtWarningMsg, "Binary::RbspBitReader::bits: bit count out of range: 33");
        QCOMPARE(reader.bits(33), quint32(0));
        QVERIFY(reader.overrun());
    }
};

RIZIVE_TEST(RbspBitReaderTest)
#include "RbspBitReaderTest.moc"
