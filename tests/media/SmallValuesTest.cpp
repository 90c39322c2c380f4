/*
 * Pins down the small value types and naming functions that the media code passes around:
 * rationals, wrapper names, data kinds, bit rates, the split of audio samples over video frames
 * and raw frame data. Most cases are tables of literal inputs and results, so the rows serve as
 * the rules for signs, zeros, unknown values and rounding. Wrapper texts are also checked as round
 * trips, and sample counts against a running total, since both must agree across functions and not
 * just value by value.
 */
#include "core/mem/Block.h"
#include "media/values/DataKind.h"
#include "media/values/FrameRawData.h"
#include "media/values/Rational.h"
#include "media/values/SamplesPerFrame.h"
#include "media/values/ValueNames.h"
#include "media/values/Wrapper.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDebug>
#include <QtCore/QVector>
#include <QtTest/QTest>

// Qt Test runs each private slot as a case. A slot ending in _data fills a table, and the slot
// with the same stem then runs once for each row.
class SmallValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void rationalConstruction_data()
    {
        QTest::addColumn<Rational>("value");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::newRow("default") << Rational() << 0 << 1;
        QTest::newRow("integer") << Rational(7) << 7 << 1;
        // The third argument asks for reduction: 6 and -4 share the divisor 2, and the sign moves
        // to the numerator, giving -3/2.
        QTest::newRow("reduced with sign") << Rational(6, -4, true) << -3 << 2;
        // Without reduction the sign still moves, so a denominator given as negative is held as
        // positive.
        QTest::newRow("unreduced with sign") << Rational(6, -4, false) << -6 << 4;
        QTest::newRow("zero numerator") << Rational(0, 7, true) << 0 << 1;
        // Zero becomes 0/1 even when no reduction is asked for, so zeros compare equal whatever
        // denominator they came with.
        QTest::newRow("zero numerator unreduced") << Rational(0, -7, false) << 0 << 1;
        QTest::newRow("divides") << Rational(-30, 10, true) << -3 << 1;
        QTest::newRow("ntsc stays") << Rational(30000, 1001, true) << 30000 << 1001;
        // A zero denominator is neither rejected nor changed; toInt below turns such a value into
        // 0.
        QTest::newRow("zero denominator kept") << Rational(5, 0, true) << 5 << 0;
    }
    void rationalConstruction()
    {
        QFETCH(Rational, value);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QCOMPARE(value.numerator(), numerator);
        QCOMPARE(value.denominator(), denominator);
    }

    void rationalArithmetic()
    {
        QCOMPARE(Rational(30000, 1001, false) * Rational(2), Rational(60000, 1001, false));
        // The cross product is 4/6. Equality tells 4/6 from 2/3, as the next check shows, so this
        // passes only if the quotient is reduced.
        QCOMPARE(Rational(1, 2, false) / Rational(3, 4, false), Rational(2, 3, false));
        QVERIFY(Rational(4, 6, false) != Rational(2, 3, false));
        QCOMPARE(Rational(4, 6, true), Rational(2, 3, false));
        // Products beyond an int are formed in 64 bits before they are reduced.
        QCOMPARE(Rational(100000, 3, false) * Rational(3, 100000, false), Rational(1));
        QCOMPARE(Rational(-1, 2, false) / Rational(-1, 4, false), Rational(2));
        // Division by zero gives 1 * 1 over 2 * 0, a value with denominator 0, and does not stop
        // the program.
        QCOMPARE(Rational(1, 2, false) / Rational(0), Rational(1, 0, false));
        QCOMPARE(Rational(7, 2, false).toInt(), 3);
        // Conversion drops the fraction toward zero: -3.5 gives -3, not -4.
        QCOMPARE(Rational(-7, 2, false).toInt(), -3);
        QCOMPARE(Rational(5, 0, false).toInt(), 0);
        QVERIFY(Rational(4).isInteger());
        QVERIFY(!Rational(4, 3, true).isInteger());
        QCOMPARE(Rational::greatestCommonDivisor(-12, 18), qint64(6));
        QString text;
        QDebug(&text) << Rational(-3, 2, false);
        // The trailing space is the one QDebug puts after an item.
        QCOMPARE(text, QString("-3/2 "));
    }

    void wrapperFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Wrapper>("wrapper");
        QTest::newRow("MXF") << "MXF" << Wrapper::MXF;
        // "Avid" begins with "avi" but must not be taken for AVI, so the order or exactness of the
        // tests in wrapperFromString matters.
        QTest::newRow("avid") << "Avid" << Wrapper::MXFOpAtom;
        QTest::newRow("opatom inside") << "xdcam-opatom" << Wrapper::MXFOpAtom;
        // This text also contains "mxf"; the more specific op1a has to win over the plain MXF
        // wrapper.
        QTest::newRow("op1a inside") << "XDCAM-MXF-OP1A" << Wrapper::MXFOp1a;
        QTest::newRow("avi") << "avi" << Wrapper::AVI;
        QTest::newRow("fcp") << "FCP" << Wrapper::QuickTime;
        QTest::newRow("mov") << "mov" << Wrapper::QuickTime;
        QTest::newRow("mp4") << "mp4" << Wrapper::MP4;
        QTest::newRow("universal") << "universal" << Wrapper::Universal;
        QTest::newRow("uni") << "uni" << Wrapper::Universal;
        QTest::newRow("mts") << "MTS" << Wrapper::MTS;
        QTest::newRow("no") << "no" << Wrapper::NoWrapper;
        QTest::newRow("wav") << "wav" << Wrapper::WAV;
        QTest::newRow("matrox") << "MatroxOutput" << Wrapper::MatroxOutput;
        QTest::newRow("r3d") << "R3D" << Wrapper::R3D;
        QTest::newRow("empty") << "" << Wrapper::Other;
        QTest::newRow("unknown") << "mkv" << Wrapper::Other;
    }
    void wrapperFromText()
    {
        QFETCH(QString, text);
        QFETCH(Wrapper, wrapper);
        QCOMPARE(wrapperFromString(text), wrapper);
    }

    // Every wrapper reads back from its stored key and from its display name, as written and in
    // the lower case that the codec tables store.
    void wrapperTextsRoundTrip()
    {
        // The bound is the highest wrapper number covered; a wrapper added above 12 goes unchecked
        // until it is raised.
        for (int value = 0; value <= 12; ++value) {
            const Wrapper wrapper = Wrapper(value);
            QCOMPARE(wrapperFromString(wrapperKey(wrapper)), wrapper);
            QCOMPARE(wrapperFromString(wrapperDisplayName(wrapper)), wrapper);
            QCOMPARE(wrapperFromString(wrapperDisplayName(wrapper).toLower()), wrapper);
        }
    }

    void wrapperKeysAndNames()
    {
        QCOMPARE(wrapperKey(Wrapper::MXF), QString("mxf"));
        QCOMPARE(wrapperKey(Wrapper::Other), QString("unknown"));
        // 40 is outside the numbers 0 to 12 and gets the key "other", while Wrapper::Other itself
        // is stored as "unknown".
        QCOMPARE(wrapperKey(Wrapper(40)), QString("other"));
        QCOMPARE(wrapperDisplayName(Wrapper::MXFOp1a), QString("MXF Op1a"));
        QCOMPARE(wrapperDisplayName(Wrapper::Other), QString("Other"));
        QCOMPARE(wrapperDisplayName(Wrapper(40)), QString("Other"));
        QStringList suffixes
            = wrapperSuffixes({Wrapper::MXFOpAtom, Wrapper::MXF, Wrapper::QuickTime, Wrapper::Universal});
        // Sorting leaves the order of the suffixes out of the check. The two MXF wrappers give
        // "mxf" twice, so duplicates are kept.
        suffixes.sort();
        QCOMPARE(suffixes, QStringList({"mov", "mxf", "mxf", "unknown"}));
    }

    void dataKinds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("bitDepth");
        QTest::addColumn<QString>("name");
        QTest::newRow("not registered") << 0 << 0 << "null";
        QTest::newRow("cea 608") << 101 << 8 << "qtCcCEA608";
        QTest::newRow("matrox anc") << 201 << 16 << "matroxAnc16bit";
        QTest::newRow("raw anc") << 4 << 10 << "rawAnc10bit";
        QTest::newRow("mxf data") << 300 << 8 << "mxfData";
        QTest::newRow("unknown kind") << 1 << 0 << "unknown";
    }
    void dataKinds()
    {
        QFETCH(int, id);
        QFETCH(int, bitDepth);
        QFETCH(QString, name);
        const Media::DataKind kind = Media::DataKind::fromId(id);
        QCOMPARE(kind.id(), id);
        QCOMPARE(kind.bitDepth(), bitDepth);
        QCOMPARE(kind.name(), name);
    }

    void names()
    {
        QCOMPARE(proxyKindName(1), QString("streaming"));
        QCOMPARE(proxyKindName(3), QString("all"));
        QVERIFY(proxyKindName(4).isEmpty());
        QCOMPARE(bitDepthName(10), QString("10-bit"));
        QCOMPARE(bitDepthName(1), QString("1-bit"));
        // A depth without a name gives a placeholder text, whereas proxyKindName gives an empty
        // one.
        QCOMPARE(bitDepthName(24), QString("?-bit"));
        QCOMPARE(bitRateToBitsPerSecond(145.5), 145500000);
        // -1.5 bits per second becomes -1, not -2.
        QCOMPARE(bitRateToBitsPerSecond(-0.0000015), -1);
        // 5000 megabits are 5000000000 bits, more than an int holds, so the result stops at the
        // largest int.
        QCOMPARE(bitRateToBitsPerSecond(5000.0), std::numeric_limits<int>::max());
        QCOMPARE(bitRateFromBitsPerSecond(145500000), 145.5);
    }

    void samplesPerFrame_data()
    {
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QVector<int>>("samples");
        // A frame lasts 48000 * 1001 / 30000 = 1601.6 samples and starts at that multiple rounded
        // up: 0, 1602, 3204, 4805, 6407, 8008. The differences are the counts in this row.
        QTest::newRow("29.97 at 48k") << Media::FrameRate(30000, 1001, true) << 48000
                                      << QVector<int>{1602, 1602, 1601, 1602, 1601};
        QTest::newRow("25 at 48k") << Media::FrameRate(25, 1, false) << 48000 << QVector<int>{1920, 1920, 1920};
        QTest::newRow("23.98 at 48k") << Media::FrameRate(24000, 1001, false) << 48000
                                      << QVector<int>{2002, 2002, 2002};
        // Here a frame is 735.735 samples, so the starts are 0, 736, 1472, 2208, 2943 and 3679.
        QTest::newRow("59.94 at 44.1k") << Media::FrameRate(60000, 1001, false) << 44100
                                        << QVector<int>{736, 736, 736, 735, 736};
        // A null rate gives frames without samples instead of a division by zero.
        QTest::newRow("null rate") << Media::FrameRate() << 48000 << QVector<int>{0, 0};
    }
    void samplesPerFrame()
    {
        QFETCH(Media::FrameRate, rate);
        QFETCH(int, frequency);
        QFETCH(QVector<int>, samples);
        const Media::SamplesPerFrame spf(rate, frequency);
        qint64 total = 0;
        for (int frame = 0; frame < samples.size(); ++frame) {
            // Each frame must start where the ones before it end, so that no sample is skipped or
            // played twice.
            QCOMPARE(spf.firstSampleOfFrame(frame), total);
            QCOMPARE(spf.samplesInFrame(frame), samples[frame]);
            total += samples[frame];
        }
    }

    void samplesPerFrameOverALongRun()
    {
        // Five 29.97 frames hold exactly 8008 samples at 48 kHz, however far into the clip.
        const Media::SamplesPerFrame spf(Media::FrameRate(30000, 1001, true), 48000);
        QCOMPARE(spf.firstSampleOfFrame(5), qint64(8008));
        // The starts are near 3.2 million million, far past an int, so a 32-bit step in the
        // calculation would break the difference.
        QCOMPARE(spf.firstSampleOfFrame(2000000000) - spf.firstSampleOfFrame(1999999995), qint64(8008));
        // The counts repeat every five frames and 2147483647 leaves 2 on division by 5, so this is
        // the third count, 1601. The frame's end is the start of a frame number that no longer
        // fits an int.
        QCOMPARE(spf.samplesInFrame(std::numeric_limits<int>::max()), 1601);
    }

    void frameRawData()
    {
        const Media::FrameRawData empty;
        QCOMPARE(empty.kind(), 1);
        QCOMPARE(empty.secondValue(), 0);
        QCOMPARE(empty.displayDelta(), 0);
        QVERIFY(empty.isNull());

        const Mem::BlockPtr block = Mem::Block::create(QByteArray("frame"));
        // block stays in scope until the checks are done, because a Section does not keep its
        // block alive.
        const Media::FrameRawData raw(2, 3, 7, Mem::Section(block));
        QCOMPARE(raw.displayDelta(), 2);
        QCOMPARE(raw.kind(), 3);
        QCOMPARE(raw.secondValue(), 7);
        QCOMPARE(raw.bytes().length(), 5);
        QVERIFY(!raw.isNull());
    }
};

RIZIVE_TEST(SmallValuesTest)
#include "SmallValuesTest.moc"
