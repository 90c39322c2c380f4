/*
 * Checks how a four-character code is built from text, packed into 32 bits, printed and compared.
 * Qt Test runs the slots through the meta-object system, and a slot whose name ends in _data fills
 * the table that the slot of the same base name then fetches row by row. Equality and the looser
 * equivalence share one table, so each row pins both answers for the same pair.
 */
#include "media/format/FourCC.h"

#include "testing/TestRegistry.h"

#include <QtCore/QDebug>
#include <QtTest/QTest>

class FourCCTest : public QObject
{
    Q_OBJECT

private slots:
    void construction_data()
    {
        QTest::addColumn<FourCC>("code");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << FourCC(QString("apch")) << QByteArray("apch", 4);
        QTest::newRow("longer text") << FourCC(QString("apch1")) << QByteArray("apch", 4);
        // The explicit length 4 keeps the padding zeros, which QByteArray would otherwise take as
        // the end of the literal.
        QTest::newRow("short text") << FourCC(QString("dv")) << QByteArray("dv\0\0", 4);
        QTest::newRow("trailing space") << FourCC(QString("dvc ")) << QByteArray("dvc ", 4);
        // Text stops counting at its first zero: the 'd' after it is dropped and the rest is
        // padded, giving 61 62 00 00.
        QTest::newRow("zero inside text") << FourCC(QString::fromLatin1("ab\0d", 4)) << QByteArray("ab\0\0", 4);
        QTest::newRow("c string") << FourCC("raw ") << QByteArray("raw ", 4);
        QTest::newRow("short c string") << FourCC("v2") << QByteArray("v2\0\0", 4);
        QTest::newRow("null") << FourCC() << QByteArray(4, '\0');
        QTest::newRow("accessor with space") << FourCC::dvc() << QByteArray("dvc ", 4);
        QTest::newRow("accessor with digit") << FourCC::fcc2vuy() << QByteArray("2vuy", 4);
        QTest::newRow("upper and lower") << FourCC::JPEG() << QByteArray("JPEG", 4);
    }
    void construction()
    {
        QFETCH(FourCC, code);
        QFETCH(QByteArray, bytes);
        // The first character lands in the lowest byte, so "apch" becomes 0x68637061. Going
        // through quint8 stops a byte above 0x7f from being sign-extended over the higher ones.
        const quint32 value = quint32(quint8(bytes[0])) | quint32(quint8(bytes[1])) << 8
            | quint32(quint8(bytes[2])) << 16 | quint32(quint8(bytes[3])) << 24;
        QCOMPARE(code.toUInt32(), value);
    }

    void texts()
    {
        QCOMPARE(FourCC("apch").toString(), QString("apch"));
        const QString dv = FourCC(QString("dv")).toString();
        QCOMPARE(dv.size(), 4);
        QCOMPARE(dv, QString::fromLatin1("dv\0\0", 4));
        QVERIFY(FourCC().toString().isEmpty());
        QCOMPARE(FourCC::apch().toUInt32() & 0xff, quint32('a'));
        QString debug;
        // The temporary QDebug is destroyed at the end of the statement, so the string is complete
        // before it is compared. The trailing space is QDebug's automatic separator.
        QDebug(&debug) << FourCC();
        QCOMPARE(debug, QString("fourcc: \"\" "));
        debug.clear();
        QDebug(&debug) << FourCC::hvc1();
        QCOMPARE(debug, QString("fourcc: \"hvc1\" "));
    }

    void equality_data()
    {
        QTest::addColumn<FourCC>("a");
        QTest::addColumn<FourCC>("b");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("equivalent");
        QTest::newRow("same") << FourCC("apch") << FourCC("apch") << true << true;
        QTest::newRow("case counts") << FourCC("jpeg") << FourCC("JPEG") << false << false;
        QTest::newRow("dvpn and dvc") << FourCC("dvpn") << FourCC("dvc ") << false << true;
        QTest::newRow("dvc and dvpn") << FourCC("dvc ") << FourCC("dvpn") << false << true;
        QTest::newRow("s24b and in24") << FourCC("s24b") << FourCC("in24") << false << true;
        QTest::newRow("f32l and fl32") << FourCC("f32l") << FourCC("fl32") << false << true;
        // Equivalence is not transitive: fl32 matches both f32l and f32b, yet the next row shows
        // those two don't match each other. It can't serve as a key for grouping or hashing.
        QTest::newRow("fl32 and f32b") << FourCC("fl32") << FourCC("f32b") << false << true;
        QTest::newRow("f32l and f32b") << FourCC("f32l") << FourCC("f32b") << false << false;
        QTest::newRow("trailing space differs") << FourCC("dvc ") << FourCC("dvc") << false << false;
        QTest::newRow("null") << FourCC() << FourCC("") << true << true;
    }
    void equality()
    {
        QFETCH(FourCC, a);
        QFETCH(FourCC, b);
        QFETCH(bool, equal);
        QFETCH(bool, equivalent);
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
        QCOMPARE(a.equivalent(b), equivalent);
    }

    void knownCodes()
    {
        const QList<FourCC> codes = {FourCC::R10k(), FourCC::ai1q(), FourCC::AVdh(), FourCC::dvh5(), FourCC::mx5p(),
                                     FourCC::SHQ9(), FourCC::ap4x(), FourCC::rle(),  FourCC::xd59(), FourCC::hdv9(),
                                     FourCC::yuy2(), FourCC::jpeg(), FourCC::v210()};
        const QStringList texts
            = {"R10k", "ai1q", "AVdh", "dvh5", "mx5p", "SHQ9", "ap4x", "rle ", "xd59", "hdv9", "yuy2", "jpeg", "v210"};
        // The lists are paired by position, so a new code needs its text at the same index.
        for (int i = 0; i < codes.size(); ++i)
            QCOMPARE(codes[i].toString(), texts[i]);
    }
};

RIZIVE_TEST(FourCCTest)
#include "FourCCTest.moc"
