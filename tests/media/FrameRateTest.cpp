/*
 * Pins down what Media::FrameRate yields when built from flag bits, doubles and two kinds of text,
 * and how it turns into text, ticks, stream bytes, debug output and a QVariant. QtTest runs a slot
 * once for each row of the slot named the same plus _data, and QFETCH finds a column by name, so
 * addColumn names and test variables have to match. Equality includes the drop-frame flag, so
 * comparing whole rates checks the flag along with both numbers. A row that expects a warning
 * announces it first, and fails if the message never arrives.
 */
#include "media/time/FrameRate.h"

#include "media/MediaMetaTypes.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <cmath>

using Media::FrameRate;

// The slots share no members and set up what they need themselves, so one can run alone or be
// moved; metaType even does its own registration.
class FrameRateTest : public QObject
{
    Q_OBJECT

private slots:
    void fromFlags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<FrameRate>("expected");
        // Bit 0x8000 carries the drop-frame flag and lower bits pick the rate: 0x8010 is 0x8000
        // plus 0x10, which gives 30000/1001 with drop set.
        QTest::newRow("29.97 drop frame") << 0x8010 << FrameRate(30000, 1001, true);
        QTest::newRow("59.94 drop frame") << 0x8080 << FrameRate(60000, 1001, true);
        // The cast makes the enum constant match the int column, since QtTest checks the type of a
        // streamed value against its column.
        QTest::newRow("29.97 non-drop") << int(FrameRate::Fps29_97) << FrameRate(30000, 1001, false);
        QTest::newRow("23.98") << int(FrameRate::Fps23_98) << FrameRate(24000, 1001, false);
        QTest::newRow("25") << int(FrameRate::Fps25) << FrameRate(25, 1, false);
        QTest::newRow("60") << int(FrameRate::Fps60) << FrameRate(60, 1, false);
        // With no rate bit set, both numbers stay at -1 but the flag is still taken over.
        QTest::newRow("drop bit alone keeps null numbers") << 0x8000 << FrameRate(-1, -1, true);
        // Bits that match no rate give the default rate, whose numbers are -1/-1, instead of an
        // approximation.
        QTest::newRow("unknown flag") << 512 << FrameRate();
        QTest::newRow("flag 1") << 1 << FrameRate();
    }
    void fromFlags()
    {
        QFETCH(int, flags);
        QFETCH(FrameRate, expected);
        // The argument's type selects the constructor: an int is read as flag bits, while a double
        // or QString goes through the rules tested further down. Passing a plain int 25 would
        // therefore not mean 25 fps.
        QCOMPARE(FrameRate(flags), expected);
    }

    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<FrameRate>("expected");
        QTest::addColumn<bool>("warns");
        // A double of 29.97 implies drop frame but 59.94 does not, whereas fromRationalString sets
        // the flag for both "30000/1001" and "60000/1001". The ways of building a rate are not
        // interchangeable.
        QTest::newRow("29.97 is drop frame") << 29.97 << FrameRate(30000, 1001, true) << false;
        QTest::newRow("59.94 is not") << 59.94 << FrameRate(60000, 1001, false) << false;
        QTest::newRow("23.976") << 23.976 << FrameRate(24000, 1001, false) << false;
        QTest::newRow("24 lower edge") << 24.0 << FrameRate(24, 1, false) << false;
        // Known rates cover ranges, not points: 28.9 still counts as 25 and 30.5 as 30, both
        // without a warning expected, so moving a range edge changes results quietly.
        QTest::newRow("28.9 is 25") << 28.9 << FrameRate(25, 1, false) << false;
        QTest::newRow("30.5") << 30.5 << FrameRate(30, 1, false) << false;
        QTest::newRow("48") << 48.0 << FrameRate(48, 1, false) << false;
        QTest::newRow("50") << 50.0 << FrameRate(50, 1, false) << false;
        QTest::newRow("60") << 60.0 << FrameRate(60, 1, false) << false;
        // Outside the known ranges the value is rounded to a whole number over 1, with a warning.
        QTest::newRow("22.9 rounds") << 22.9 << FrameRate(23, 1, false) << true;
        QTest::newRow("0.3 rounds to null") << 0.3 << FrameRate(0, 1, false) << true;
        QTest::newRow("120") << 120.0 << FrameRate(120, 1, false) << true;
        // Halves go towards positive infinity: -2.5 plus 0.5 is -2.0, whose floor is -2. Rounding
        // with std::round would give -3.
        QTest::newRow("negative half rounds up") << -2.5 << FrameRate(-2, 1, false) << true;
        // Converting NaN or 1e12 straight to a 32-bit int is undefined in C++, so these two rows
        // demand a defined result of 0/1.
        QTest::newRow("not a number") << std::nan("") << FrameRate(0, 1, false) << true;
        QTest::newRow("beyond an int") << 1e12 << FrameRate(0, 1, false) << true;
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(FrameRate, expected);
        QFETCH(bool, warns);
        // The announcement has to precede the constructor call, because QtTest matches messages as
        // they are logged. The pattern ends before the number, leaving its formatting open.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Frame Rate, unknown framerate value "));
        QCOMPARE(FrameRate(value), expected);
    }

    void fromDecimalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FrameRate>("expected");
        QTest::addColumn<bool>("warns");
        QTest::newRow("23.98") << "23.98" << FrameRate(24000, 1001, false) << false;
        // The first characters "23.9" are enough for 24000/1001, whatever follows them.
        QTest::newRow("23.976 by prefix") << "23.976" << FrameRate(24000, 1001, false) << false;
        QTest::newRow("23.9 with letters") << "23.9xyz" << FrameRate(24000, 1001, false) << false;
        QTest::newRow("29.97 drop frame") << "29.97" << FrameRate(30000, 1001, true) << false;
        QTest::newRow("59.94 non-drop") << "59.94" << FrameRate(60000, 1001, false) << false;
        QTest::newRow("25") << "25" << FrameRate(25, 1, false) << false;
        QTest::newRow("60") << "60" << FrameRate(60, 1, false) << false;
        // Text that is no known rate is read as a whole number with a warning: "12" becomes 12/1,
        // and "fast", which has no number, becomes 0/1.
        QTest::newRow("12 warns") << "12" << FrameRate(12, 1, false) << true;
        QTest::newRow("no digits") << "fast" << FrameRate(0, 1, false) << true;
        // Unlike the 23.9 prefix, "25" has to match as the whole text; "25.0" is not an integer
        // either, so the fallback ends at 0/1.
        QTest::newRow("25.0 is not 25") << "25.0" << FrameRate(0, 1, false) << true;
    }
    void fromDecimalText()
    {
        QFETCH(QString, text);
        QFETCH(FrameRate, expected);
        QFETCH(bool, warns);
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, qPrintable("Frame Rate, unknown string value \"" + text + "\""));
        QCOMPARE(FrameRate(text), expected);
    }

    void fromRationalString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FrameRate>("expected");
        QTest::addColumn<QString>("warning");
        const QString malformed = "FrameRate::fromRationalString: found a malformed string: ";
        const QString nonIntegers = "FrameRate::fromRationalString: string contains non-integers: ";
        // Without a mark, 30000/1001 and 60000/1001 mean drop frame; a trailing "nd", in either
        // case and with or without a blank, clears the flag.
        QTest::newRow("59.94 drop frame") << "60000/1001" << FrameRate(60000, 1001, true) << QString();
        QTest::newRow("29.97 drop frame") << "30000/1001" << FrameRate(30000, 1001, true) << QString();
        QTest::newRow("nd mark") << "30000/1001 nd" << FrameRate(30000, 1001, false) << QString();
        QTest::newRow("upper-case mark") << "60000/1001ND" << FrameRate(60000, 1001, false) << QString();
        QTest::newRow("23.98 never drops") << "24000/1001" << FrameRate(24000, 1001, false) << QString();
        QTest::newRow("25") << "25/1" << FrameRate(25, 1, false) << QString();
        // Two dashes are an accepted way to write "no rate", so the result is null with no warning
        // expected, unlike the malformed strings after it.
        QTest::newRow("dashes") << "--" << FrameRate() << QString();
        // Two kinds of failure have separate messages: a wrong number of parts is malformed, while
        // two parts that are not both integers are non-integers. "/1" splits into an empty part
        // and "1", so it belongs to the second kind.
        QTest::newRow("three parts") << "25/1/1" << FrameRate() << malformed + "\"25/1/1\"";
        QTest::newRow("one part") << "25" << FrameRate() << malformed + "\"25\"";
        QTest::newRow("letters") << "25/x" << FrameRate() << nonIntegers + "\"25/x\"";
        QTest::newRow("empty numerator") << "/1" << FrameRate() << nonIntegers + "\"/1\"";
        // Plain digits take a short way; what is more than digits takes the general one.
        QTest::newRow("leading zeros") << "0025/01" << FrameRate(25, 1, false) << QString();
        QTest::newRow("blanks around numbers") << " 25/ 1" << FrameRate(25, 1, false) << QString();
        QTest::newRow("signs") << "+25/+1" << FrameRate(25, 1, false) << QString();
        // 1234567890 is below the 32-bit limit of 2147483647 and is accepted; 9999999999 is above
        // it and is reported just like letters.
        QTest::newRow("ten digits") << "1234567890/1" << FrameRate(1234567890, 1, false) << QString();
        QTest::newRow("too large") << "9999999999/1" << FrameRate() << nonIntegers + "\"9999999999/1\"";
        QTest::newRow("empty denominator") << "25/" << FrameRate() << nonIntegers + "\"25/\"";
    }
    void fromRationalString()
    {
        QFETCH(QString, text);
        QFETCH(FrameRate, expected);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCOMPARE(FrameRate::fromRationalString(text), expected);
    }

    void texts_data()
    {
        QTest::addColumn<FrameRate>("rate");
        QTest::addColumn<QString>("rational");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("progressive");
        QTest::addColumn<QString>("interlaced");
        QTest::addColumn<int>("rounded");
        // -1 divided by -1 is 1, so the texts of a null rate read as one frame per second, while
        // roundedFps gives 0.
        QTest::newRow("null") << FrameRate() << "-1/-1"
                              << "1"
                              << "p1"
                              << "i2" << 0;
        QTest::newRow("25") << FrameRate(25, 1, false) << "25/1"
                            << "25"
                            << "p25"
                            << "i50" << 25;
        QTest::newRow("50") << FrameRate(50, 1, false) << "50/1"
                            << "50"
                            << "p50"
                            << "i100" << 50;
        QTest::newRow("29.97 drop") << FrameRate(30000, 1001, true) << "30000/1001"
                                    << "29.97"
                                    << "p29.97"
                                    << "i59.94" << 30;
        // The " nd" mark appears where the bare text would be parsed as drop frame; 25/1 needs
        // none although its flag is false too.
        QTest::newRow("29.97 non-drop") << FrameRate(30000, 1001, false) << "30000/1001 nd"
                                        << "29.97"
                                        << "p29.97"
                                        << "i59.94" << 30;
        QTest::newRow("59.94 non-drop") << FrameRate(60000, 1001, false) << "60000/1001 nd"
                                        << "59.94"
                                        << "p59.94"
                                        << "i119.88" << 60;
        // At 24000/1001 the text is the same with and without the flag, so a set flag does not
        // survive being written as text.
        QTest::newRow("23.98 drop flag unmarked") << FrameRate(24000, 1001, true) << "24000/1001"
                                                  << "23.98"
                                                  << "p23.98"
                                                  << "i47.95" << 24;
        // The interlaced text counts fields, two per frame, and doubles before rounding: 23.976
        // times 2 is 47.952, shown as 47.95. Doubling the rounded 23.98 would show 47.96.
        QTest::newRow("23.98") << FrameRate(24000, 1001, false) << "24000/1001"
                               << "23.98"
                               << "p23.98"
                               << "i47.95" << 24;
        QTest::newRow("milliseconds") << FrameRate(1000, 1, false) << "1000/1"
                                      << "1000"
                                      << "p1000"
                                      << "i2000" << 1000;
        QTest::newRow("zero is null") << FrameRate(0, 1, false) << "0/1"
                                      << "0"
                                      << "p0"
                                      << "i0" << 0;
        // A zero denominator gives "0" in the texts and 0 when rounded, not an infinity.
        QTest::newRow("zero denominator") << FrameRate(25, 0, false) << "25/0"
                                          << "0"
                                          << "p0"
                                          << "i0" << 0;
        // The half rounds up: 12.5 becomes 13.
        QTest::newRow("12.5") << FrameRate(25, 2, false) << "25/2"
                              << "12.5"
                              << "p12.5"
                              << "i25" << 13;
    }
    void texts()
    {
        QFETCH(FrameRate, rate);
        QFETCH(QString, rational);
        QFETCH(QString, decimal);
        QFETCH(QString, progressive);
        QFETCH(QString, interlaced);
        QFETCH(int, rounded);
        QCOMPARE(rate.toRationalString(), rational);
        QCOMPARE(rate.toDecimalString(), decimal);
        QCOMPARE(rate.toScanRateString(true), progressive);
        QCOMPARE(rate.toScanRateString(false), interlaced);
        QCOMPARE(rate.roundedFps(), rounded);
        QCOMPARE(rate.toFpsString(), decimal + " fps");
        // Null rates are left out of the round trip. For the rest, parsing the text must give the
        // rate back, except that 24000/1001 returns without the drop flag, which its text cannot
        // carry.
        if (rate.isValid())
            QCOMPARE(FrameRate::fromRationalString(rational),
                     rate.numerator() == 24000 ? FrameRate(24000, 1001, false) : rate);
    }

    void nullAndValid()
    {
        QVERIFY(FrameRate().isNull());
        QVERIFY(FrameRate(0, 1, false).isNull());
        QVERIFY(FrameRate(25, 0, false).isNull());
        // Null depends on the signs of the parts, not on the quotient: -25/-1 would divide to a
        // plausible 25.
        QVERIFY(FrameRate(-25, -1, false).isNull());
        QVERIFY(FrameRate(25, 1, false).isValid());
        QCOMPARE(FrameRate(25, -1, false).toDouble(), -25.0);
        QVERIFY(FrameRate(30000, 1001, true).differsOnlyInDropFrame(FrameRate(30000, 1001, false)));
        QVERIFY(!FrameRate(30000, 1001, true).differsOnlyInDropFrame(FrameRate(30000, 1001, true)));
        // 30/1 and 30000/1001 both round to 30, but their numbers differ, so the flag is not the
        // only difference.
        QVERIFY(!FrameRate(30, 1, true).differsOnlyInDropFrame(FrameRate(30000, 1001, false)));
        QVERIFY(FrameRate(30000, 1001, true) != FrameRate(30000, 1001, false));
    }

    void framesToTicks_data()
    {
        QTest::addColumn<FrameRate>("rate");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<qint64>("ticks");
        // There are ten million ticks in a second, and the result is frames × denominator × 10^7 /
        // numerator: 25 × 1 × 10^7 / 25 = 10000000.
        QTest::newRow("one second at 25") << FrameRate(25, 1, false) << qint64(25) << qint64(10000000);
        // 1001 × 10^7 / 30000 is 333666.67, and the fraction is cut off, not rounded. Adding up
        // single frames therefore drifts from converting the total at once.
        QTest::newRow("one frame at 29.97 truncates") << FrameRate(30000, 1001, true) << qint64(1) << qint64(333666);
        // 107892 is the number of frames in an hour of drop-frame timecode, 108000 less 108
        // skipped numbers. The result is 36000 ticks, or 3.6 ms, short of a full hour.
        QTest::newRow("an hour at 29.97") << FrameRate(30000, 1001, true) << qint64(107892) << qint64(35999964000);
        QTest::newRow("negative") << FrameRate(25, 1, false) << qint64(-3) << qint64(-1200000);
        // frames × denominator × 10^7 passes 64 bits here; the quotient does not.
        QTest::newRow("no overflow") << FrameRate(24000, 1001, false) << qint64(2147483648LL)
                                     << qint64(895679638186666LL);
        // Dividing -1/-1 out would give one frame per second and 250000000 ticks, so a null rate
        // has to be caught before the arithmetic.
        QTest::newRow("null rate") << FrameRate() << qint64(25) << qint64(0);
        // Here the numerator is the divisor, so a zero one must be answered before dividing.
        QTest::newRow("zero numerator") << FrameRate(0, 1, false) << qint64(25) << qint64(0);
    }
    void framesToTicks()
    {
        QFETCH(FrameRate, rate);
        QFETCH(qint64, frames);
        QFETCH(qint64, ticks);
        QCOMPARE(rate.framesToTicks(frames), ticks);
    }

    void stream()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << FrameRate(30000, 1001, true);
        }
        // The stored form is nine bytes: 30000 (0x7530) and 1001 (0x03e9) as big-endian 32-bit
        // integers, then one byte for the flag. Reordering or widening a field would make existing
        // data unreadable.
        QCOMPARE(bytes.toHex(), QByteArray("00007530000003e901"));
        QDataStream in(bytes);
        FrameRate read;
        in >> read;
        QCOMPARE(read, FrameRate(30000, 1001, true));

        // Read back without checks: a zero rate stays what it was written as.
        QByteArray zero;
        {
            QDataStream out(&zero, QIODevice::WriteOnly);
            out << FrameRate(0, 0, true);
        }
        QDataStream zeroIn(zero);
        // The variable still holds 30000/1001 from the first read, so an extraction that did
        // nothing would fail the comparison.
        zeroIn >> read;
        QCOMPARE(read, FrameRate(0, 0, true));
    }

    void debugForm()
    {
        QString text;
        QDebug(&text) << FrameRate(30000, 1001, true);
        // The spacing is part of the expected text, including the blank after the closing bracket.
        QCOMPARE(text, QString("FrameRate [ 30000 / 1001 , drop: true ] "));
    }

    void metaType()
    {
        // Registration has to come first, since a lookup by name finds only types that are already
        // registered.
        Media::registerValueMetaTypes();
        const int id = QMetaType::type("Media::FrameRate");
        QVERIFY(id != QMetaType::UnknownType);
        QCOMPARE(id, qMetaTypeId<FrameRate>());
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // QVariant writes a custom type's name ahead of its value and looks that name up when
            // reading, so this trip needs both the registered name and the type's stream
            // operators.
            out << QVariant::fromValue(FrameRate(24000, 1001, false));
        }
        QDataStream in(bytes);
        QVariant read;
        in >> read;
        QCOMPARE(read.value<FrameRate>(), FrameRate(24000, 1001, false));
    }
};

RIZIVE_TEST(FrameRateTest)
#include "FrameRateTest.moc"
