/*
 * Pins down the value types that describe a video frame and its sound: frame size, aspect ratio,
 * frame format and audio info. The tests cover the text each type produces, the exact bytes it
 * streams, and what a reader makes of numbers outside the accepted range. Table slots ending in
 * _data feed the slot of the same base name, and frame formats are mostly built through one shared
 * helper so that a row states just the numbers it is about. Expected warnings are announced before
 * the call that triggers them, because Qt Test fails a test whose announced message doesn't
 * arrive.
 */
#include "media/format/FrameFormat.h"

#include "media/MediaMetaTypes.h"
#include "media/format/AudioInfo.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBitArray>
#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QIODevice>
#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QVector>
#include <QtTest/QTest>

#include <climits>

using Media::AspectRatio;
using Media::Dominance;
using Media::FrameFormat;
using Media::FrameRate;
using Media::FrameSize;
using Media::PixelPacking;

class FrameFormatTest : public QObject
{
    Q_OBJECT

    static constexpr FrameRate r25{25, 1, false};
    // 30000/1001 is about 29.97 frames per second; the last argument is the drop-frame flag, which
    // affects the lookup of a standard even when the rate itself is equal.
    static constexpr FrameRate nd2997{30000, 1001, false};
    static constexpr FrameRate nd5994{60000, 1001, false};

    // Reorders the arguments for the FrameFormat constructor and leaves the aspect ratio null. The
    // physical dominance defaults to 0, so a row that leaves the dominance undefined has no second
    // source for it unless it passes one.
    static FrameFormat described(int width, int height, Dominance dominance, const FrameRate& rate,
                                 PixelPacking packing = PixelPacking::yuv422, qint32 physical = 0)
    {
        return FrameFormat(dominance, physical, rate, width, height, AspectRatio(), packing);
    }

    static QByteArray streamed(const FrameFormat& format)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << format;
        return bytes;
    }

private slots:
    void frameSize()
    {
        // The announcement has to come before the constructor runs. A negative side gives the null
        // size instead of keeping the other side.
        QTest::ignoreMessage(QtWarningMsg, "FrameSize: constructing with bad size -5 10");
        QVERIFY(FrameSize(-5, 10).isNull());
        // Null and empty differ: 0x0 is a valid size, while the null size is stored as -1x-1, as
        // its debug text shows.
        QVERIFY(FrameSize(0, 0).isValid());
        QVERIFY(!FrameSize(0, 0).isNull());
        QVERIFY(FrameSize().isNull());
        QString text;
        QDebug(&text) << FrameSize();
        QCOMPARE(text, QString("-1x-1 "));
        QCOMPARE(FrameSize(1920, 1080).withHeight(1088), FrameSize(1920, 1088));
        QTest::ignoreMessage(QtWarningMsg, "FrameSize::withHeight on null");
        QVERIFY(FrameSize().withHeight(10).isNull());

        QVERIFY(FrameSize::hd1080().isHd1080());
        // The size classes accept more than the nominal raster: 1440 wide counts as 1080-line HD,
        // 960 wide as 720-line HD, and 720x592 as PAL, while 720x600 no longer does.
        QVERIFY(FrameSize(1440, 1080).isHd1080());
        QVERIFY(FrameSize(960, 720).isHd720());
        QVERIFY(FrameSize(720, 496).isNtsc());
        QVERIFY(FrameSize(720, 592).isPal());
        QVERIFY(!FrameSize(720, 600).isPal());
        QVERIFY(FrameSize::uhd().isWiderThanHd());
        QVERIFY(!FrameSize::hd1080().isWiderThanHd());
    }

    // A size is two big-endian 32-bit integers, width first: 00000780 is 1920 and 00000438 is
    // 1080. Each side may go up to 65535, so 00010000 (65536) is the first width refused. Eight ff
    // bytes are -1 and -1, the regular form of the null size, and so read without a warning.
    void frameSizeStream_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FrameSize>("expected");
        QTest::addColumn<QString>("warning");
        QTest::newRow("size") << QByteArray::fromHex("0000078000000438") << FrameSize(1920, 1080) << QString();
        QTest::newRow("null") << QByteArray::fromHex("ffffffffffffffff") << FrameSize() << QString();
        QTest::newRow("negative") << QByteArray::fromHex("fffffffe00000010") << FrameSize()
                                  << "FrameSize: constructing with bad size -2 16 from QBuffer at byte 0";
        QTest::newRow("too wide") << QByteArray::fromHex("0001000000000010") << FrameSize()
                                  << "FrameSize: constructing with bad size 65536 16 from QBuffer at byte 0";
        QTest::newRow("highest")
            << QByteArray::fromHex("7fffffff7fffffff") << FrameSize()
            << "FrameSize: constructing with bad size 2147483647 2147483647 from QBuffer at byte 0";
        QTest::newRow("largest") << QByteArray::fromHex("0000ffff0000ffff") << FrameSize(65535, 65535) << QString();
    }
    void frameSizeStream()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(FrameSize, expected);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QDataStream in(bytes);
        // Starting from 7x7 shows that a refused read overwrites the target with the null size and
        // doesn't leave the old value in place.
        FrameSize read(7, 7);
        in >> read;
        QCOMPARE(read, expected);
        // Writing back is compared just for accepted input. A refused size has become null and
        // would write eight ff bytes, not the bytes it was read from.
        if (warning.isEmpty()) {
            QByteArray written;
            QDataStream out(&written, QIODevice::WriteOnly);
            out << expected;
            QCOMPARE(written, bytes);
        }
    }

    // The flag tells a display ratio (true) from a pixel ratio (false); the text doesn't carry it,
    // so the caller has to supply it. "-1:-1" is the text of the null ratio and parses quietly,
    // whereas "-16:9" is refused with a warning like any other malformed text here.
    void aspectRatioText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("display");
        QTest::addColumn<AspectRatio>("expected");
        QTest::addColumn<bool>("warns");
        QTest::newRow("16:9") << "16:9" << true << AspectRatio(16, 9, true) << false;
        QTest::newRow("pixel 10:11") << "10:11" << false << AspectRatio(10, 11, false) << false;
        QTest::newRow("null text") << "-1:-1" << true << AspectRatio() << false;
        QTest::newRow("zero part") << "16:0" << true << AspectRatio() << true;
        QTest::newRow("decimal") << "1.78" << true << AspectRatio() << true;
        QTest::newRow("three parts") << "16:9:1" << true << AspectRatio() << true;
        QTest::newRow("negative") << "-16:9" << true << AspectRatio() << true;
    }
    void aspectRatioText()
    {
        QFETCH(QString, text);
        QFETCH(bool, display);
        QFETCH(AspectRatio, expected);
        QFETCH(bool, warns);
        if (warns)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable("AspectRatio::fromString: could not parse: \"" + text + "\""));
        QCOMPARE(AspectRatio::fromString(text, display), expected);
        // Text that parsed must survive the trip through toRatioString, including the null ratio,
        // which goes out as "-1:-1" and comes back null.
        if (!warns)
            QCOMPARE(AspectRatio::fromString(expected.toRatioString(), display), expected);
    }

    // Three forms of one ratio are compared. The ratio text keeps the numbers as given, the
    // rational compares equal to the reduced fraction, and the short text shows some known ratios
    // exactly but others as one decimal to 1. So 185:100 gives "1.9:1" (1.85 rounded), "185:100"
    // and 37/20.
    void aspectRatioForms_data()
    {
        QTest::addColumn<AspectRatio>("ratio");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ratioText");
        QTest::addColumn<Rational>("rational");
        QTest::newRow("16:9") << AspectRatio(AspectRatio::Ratio16x9) << "16:9"
                              << "16:9" << Rational(16, 9, false);
        QTest::newRow("4:3") << AspectRatio(AspectRatio::Ratio4x3) << "4:3"
                             << "4:3" << Rational(4, 3, false);
        QTest::newRow("9:16") << AspectRatio(9, 16, true) << "9:16"
                              << "9:16" << Rational(9, 16, false);
        QTest::newRow("185:100") << AspectRatio(185, 100, true) << "1.9:1"
                                 << "185:100" << Rational(37, 20, false);
        QTest::newRow("2.39") << AspectRatio(239, 100, true) << "2.4:1"
                              << "239:100" << Rational(239, 100, false);
        // 8:6 has the value of 4:3 but isn't recognised as that ratio in the short text, so it
        // prints as 1.333 rounded to "1.3:1".
        QTest::newRow("8:6 unreduced") << AspectRatio(8, 6, true) << "1.3:1"
                                       << "8:6" << Rational(4, 3, false);
        QTest::newRow("square") << AspectRatio(AspectRatio::Square) << "1:1"
                                << "1:1" << Rational(1);
        // The null ratio behaves as square in arithmetic and in the short text; just the ratio
        // text reveals it as "-1:-1". Code that must tell null from 1:1 has to ask isValid.
        QTest::newRow("null") << AspectRatio() << "1:1"
                              << "-1:-1" << Rational(1);
        QTest::newRow("pixel") << AspectRatio(AspectRatio::Pixel59x54) << "1.1:1"
                               << "59:54" << Rational(59, 54, false);
    }
    void aspectRatioForms()
    {
        QFETCH(AspectRatio, ratio);
        QFETCH(QString, text);
        QFETCH(QString, ratioText);
        QFETCH(Rational, rational);
        QCOMPARE(ratio.toString(), text);
        QCOMPARE(ratio.toRatioString(), ratioText);
        QCOMPARE(ratio.toRational(), rational);
    }

    void aspectRatioKinds()
    {
        QCOMPARE(AspectRatio(AspectRatio::Ratio1x1), AspectRatio(1, 1, true));
        QCOMPARE(AspectRatio(AspectRatio::Pixel118x81), AspectRatio(118, 81, false));
        QCOMPARE(AspectRatio(AspectRatio::Pixel40x33), AspectRatio(40, 33, false));
        QCOMPARE(AspectRatio(AspectRatio::Pixel10x11), AspectRatio(10, 11, false));
        // The same numbers with a different flag are different ratios, so a pixel ratio can't be
        // mistaken for a display ratio in a comparison.
        QVERIFY(AspectRatio(16, 9, true) != AspectRatio(16, 9, false));
        QVERIFY(!AspectRatio().isValid());
        QCOMPARE(AspectRatio().toDouble(), 1.0);
        // A value outside the enumeration gives the null ratio.
        QCOMPARE(AspectRatio(AspectRatio::Kind(99)), AspectRatio());
    }

    // Known rasters get their nominal display ratio and other sizes get their reduced fraction.
    // 1440x1080 would reduce to 4:3 but gives 16:9, and 720x608 gives 4:3 though it reduces to
    // 45:38. 720x624 is too tall to count as PAL, so dividing by 48 gives 15:13. A zero width
    // gives the null ratio.
    void aspectRatioFromFrameSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<AspectRatio>("expected");
        QTest::newRow("720p") << 1280 << 720 << AspectRatio(16, 9, true);
        QTest::newRow("1440x1080") << 1440 << 1080 << AspectRatio(16, 9, true);
        QTest::newRow("pal tall") << 720 << 608 << AspectRatio(4, 3, true);
        QTest::newRow("ntsc") << 720 << 486 << AspectRatio(4, 3, true);
        QTest::newRow("not pal") << 720 << 624 << AspectRatio(15, 13, true);
        QTest::newRow("scope") << 1920 << 800 << AspectRatio(12, 5, true);
        QTest::newRow("no width") << 0 << 100 << AspectRatio();
    }
    void aspectRatioFromFrameSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(AspectRatio, expected);
        QCOMPARE(AspectRatio::fromFrameSize(width, height), expected);
    }

    void aspectRatioStream()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << AspectRatio(AspectRatio::Pixel40x33);
        }
        // Nine bytes: 0x28 is 40, 0x21 is 33, and the last byte is the flag, 0 for a pixel ratio.
        QCOMPARE(bytes.toHex(), QByteArray("000000280000002100"));
        QDataStream in(bytes);
        AspectRatio read;
        in >> read;
        QCOMPARE(read, AspectRatio(AspectRatio::Pixel40x33));
    }

    // Out-of-range numbers read as the null ratio with a warning naming the stream.
    void aspectRatioStreamRange_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("warns");
        QTest::newRow("null") << QByteArray::fromHex("ffffffffffffffff01") << false;
        // The flag byte must be 0 or 1; with 5 even the valid numbers 40 and 33 are discarded.
        QTest::newRow("flag 5") << QByteArray::fromHex("000000280000002105") << true;
        QTest::newRow("zero denominator") << QByteArray::fromHex("000000100000000001") << true;
        // 80000000 is the lowest 32-bit integer, whose negation doesn't fit in the same type.
        QTest::newRow("lowest numerator") << QByteArray::fromHex("800000000000000901") << true;
        // Five of the nine bytes: the numerator 16 is whole, but the denominator has just one
        // byte. The half-read ratio must not leak out, so null is expected.
        QTest::newRow("truncated") << QByteArray::fromHex("0000001000") << false;
    }
    void aspectRatioStreamRange()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, warns);
        // The pattern fixes the start of the message, up to the byte position where the value
        // began, and leaves the listed numbers open because they differ from row to row.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^AspectRatio::operator>>: out of range in QBuffer at byte 0 :"));
        QDataStream in(bytes);
        AspectRatio read(AspectRatio::Ratio16x9);
        in >> read;
        QCOMPARE(read, AspectRatio());
    }

    void audioInfoStreamRange()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The order is the channel mask, then 1920, the frequency and the bit depth. The
            // negative frequency is the number out of range here.
            out << QBitArray(32) << qint32(1920) << qint32(-48000) << qint32(24);
        }
        QTest::ignoreMessage(QtWarningMsg, "AudioInfo::operator>>: out of range in QBuffer at byte 0 : 1920 -48000 24");
        QDataStream in(bytes);
        // The target starts with two channels at 48000, so the zeros below show that the old
        // values were replaced.
        Media::AudioInfo read(2, 1920, 48000, 24);
        in >> read;
        QCOMPARE(read.channelCount(), 0);
        QCOMPARE(read.frequency(), 0);
    }

    // Each row gives the short name, the number of the matching standard and the video standard's
    // name; 28 means that no standard matched. The three are worked out by different rules, so a
    // format can lack a standard and still have a usable name. Rates in the short name lose their
    // decimal point (59.94 becomes 5994), while the video standard's name keeps it.
    void naming_data()
    {
        QTest::addColumn<FrameFormat>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("standard");
        QTest::addColumn<QString>("videoStandard");
        QTest::newRow("1080i@25") << described(1920, 1080, Dominance::TopFieldFirst, r25) << "1080i@25" << 2
                                  << "1080i25";
        QTest::newRow("1080p@25") << described(1920, 1080, Dominance::Progressive, r25) << "1080p@25" << 15
                                  << "1080p25";
        // With the dominance undefined, the physical dominance 1 stands in for it and standard 2
        // is found. The next row has neither, so the lookup fails, although both names still read
        // as interlaced.
        QTest::newRow("by physical dominance")
            << described(1920, 1080, Dominance::Undefined, r25, PixelPacking::yuv422, 1) << "1080i@25" << 2
            << "1080i25";
        QTest::newRow("no dominance matches nothing")
            << described(1920, 1080, Dominance::Undefined, r25) << "1080i@25" << 28 << "1080i25";
        QTest::newRow("invalid packing") << described(1920, 1080, Dominance::TopFieldFirst, r25, PixelPacking::invalid)
                                         << "invalid" << 28 << "Invalid";
        // The video standard's name accepts 1440 wide as 1080-line HD, but the numbered standards
        // don't list that raster, hence 28.
        QTest::newRow("1440 wide by fallback")
            << described(1440, 1080, Dominance::BottomFieldFirst, r25) << "1080i@25" << 28 << "1080i25";
        QTest::newRow("ntsc") << described(720, 486, Dominance::BottomFieldFirst, nd2997) << "ntsc" << 1 << "NTSC";
        QTest::newRow("ntsc 480 matches nothing")
            << described(720, 480, Dominance::BottomFieldFirst, nd2997) << "480i@2997" << 28 << "NTSC";
        // Apart from the drop flag these are the numbers of standard 1. The flag alone breaks the
        // match, and the short name falls back from "ntsc" to height, scan and rate, while the
        // video standard's name ignores it.
        QTest::newRow("ntsc with drop flag")
            << described(720, 486, Dominance::BottomFieldFirst, FrameRate(30000, 1001, true)) << "486i@2997" << 28
            << "NTSC";
        // FrameSize::isNtsc accepts 720x496, yet the video standard's name doesn't: the two checks
        // use different sets of heights.
        QTest::newRow("ntsc-sized 496") << described(720, 496, Dominance::BottomFieldFirst, nd2997) << "496i@2997" << 28
                                        << "Unknown";
        QTest::newRow("pal") << described(720, 576, Dominance::TopFieldFirst, r25) << "pal" << 0 << "PAL";
        QTest::newRow("pal 608") << described(720, 608, Dominance::TopFieldFirst, r25) << "608i@25" << 28 << "PAL";
        QTest::newRow("720p@5994") << described(1280, 720, Dominance::Progressive, nd5994) << "720p@5994" << 11
                                   << "720p59.94";
        QTest::newRow("uhd 59.94") << described(3840, 2160, Dominance::Progressive, nd5994) << "2160p@5994" << 25
                                   << "UHDp59.94";
        // 24000/1001 is 23.976, rounded to 23.98. The width shows up just in the video standard's
        // name: at 2160 lines, 3840 wide gives the UHD prefix and 4096 wide gives 4K, while the
        // short name starts with 2160 for both.
        QTest::newRow("4k 23.98") << described(4096, 2160, Dominance::TopFieldFirst, FrameRate(24000, 1001, false))
                                  << "2160i@2398" << 28 << "4Ki23.98";
        QTest::newRow("2k") << described(2048, 1080, Dominance::Progressive, FrameRate(24, 1, false)) << "1080p@24"
                            << 28 << "2Kp24";
        QTest::newRow("4k flat unknown") << described(4096, 1716, Dominance::Progressive, r25) << "1716p@25" << 28
                                         << "Unknown";
        // The raw value 2 counts as progressive, which gives the 'p' in both names.
        QTest::newRow("dominance 2 is progressive")
            << described(2048, 1024, Dominance(2), r25) << "1024p@25" << 28 << "2Kp25";
        QTest::newRow("sd oddity") << described(640, 480, Dominance::Progressive, r25) << "480p@25" << 28 << "Unknown";
    }
    void naming()
    {
        QFETCH(FrameFormat, format);
        QFETCH(QString, name);
        QFETCH(int, standard);
        QFETCH(QString, videoStandard);
        QCOMPARE(format.name(), name);
        QCOMPARE(format.standard(), standard);
        QCOMPARE(format.videoStandardName(), videoStandard);
    }

    void standardFormats()
    {
        // Round trip over the numbered standards: the number gives a format, and the bare numbers
        // of that format must lead back to the same entry. Two entries with equal size, dominance
        // and rate would break this, because the lookup could return just one of them.
        for (int id = 0; id <= 26; ++id) {
            const FrameFormat named = FrameFormat::standardFormat(id);
            QCOMPARE(named.standard(), id);
            QVERIFY(named.isValid());
            QCOMPARE(named.pixelPacking(), PixelPacking::yuv422);
            QVERIFY(!named.frameRate().dropFrame());
            // A described format with the same numbers finds the same entry.
            FrameFormat copy = described(named.frameSize().width(), named.frameSize().height(), named.dominance(),
                                         named.frameRate());
            QCOMPARE(copy.standard(), id);
            QCOMPARE(copy.name(), named.name());
        }
        QCOMPARE(FrameFormat::standardFormat(26).name(), QString("2160p@60"));
        QCOMPARE(FrameFormat::standardFormat(1).aspectRatio(), AspectRatio(4, 3, true));
        QCOMPARE(FrameFormat::standardFormat(1).physicalDominance(), 2);
        // 28 is the number for no match, and asking for it gives the default format.
        QCOMPARE(FrameFormat::standardFormat(28), FrameFormat());
    }

    void defaultsAndEquality()
    {
        const FrameFormat empty;
        QVERIFY(!empty.isValid());
        QCOMPARE(empty.standard(), 28);
        QVERIFY(empty.name().isEmpty());
        QVERIFY(empty.frameSize().isNull());
        QVERIFY(empty.displayRect().isNull());

        FrameFormat a = described(1920, 1080, Dominance::TopFieldFirst, r25);
        FrameFormat b = a;
        // These four setters change properties that equality ignores, so the formats still compare
        // equal. Code that needs to notice a new name, aspect ratio, display rectangle or physical
        // dominance must compare those itself. The packing set afterwards does count.
        b.setName("other");
        b.setAspectRatio(AspectRatio(4, 3, true));
        b.setDisplayRect(QRect(0, 8, 1920, 1072));
        b.setPhysicalDominance(2);
        QCOMPARE(a, b);
        b.setPixelPacking(PixelPacking::yuv422p);
        QVERIFY(a != b);
        QVERIFY(a.isInterlaced());
        QVERIFY(!described(1920, 1080, Dominance(2), r25).isInterlaced());
        QVERIFY(FrameFormat::isProgressiveScan(Dominance(2)));

        // A new frame size resets the display rectangle to the whole frame, so a custom rectangle
        // has to be set after the size, not before.
        a.setFrameSize(FrameSize(1280, 720));
        QCOMPARE(a.displayRect(), QRect(0, 0, 1280, 720));
        QCOMPARE(a.displaySize(), FrameSize(1280, 720));
    }

    // Frame and plane sizes follow different rules above 8 bits. The frame size counts packed
    // bits: yuv422p10 has 20 bits per pixel, or 2.5 bytes. The plane sizes give each sample two
    // whole bytes, so its planes add up to 4 bytes per pixel. A buffer sized from the frame total
    // would therefore be too small for the planes.
    void storage_data()
    {
        QTest::addColumn<PixelPacking>("packing");
        QTest::addColumn<int>("bits");
        QTest::addColumn<qint64>("frameBytes");
        QTest::addColumn<QVector<qint64>>("planeBytes");
        const qint64 pixels = 1920 * 1080;
        QTest::newRow("yuv420p") << PixelPacking::yuv420p << 8 << pixels * 3 / 2
                                 << QVector<qint64>{pixels, pixels / 4, pixels / 4};
        QTest::newRow("yuv411p") << PixelPacking::yuv411p << 8 << pixels * 3 / 2
                                 << QVector<qint64>{pixels, pixels / 4, pixels / 4};
        QTest::newRow("yuv422p") << PixelPacking::yuv422p << 8 << pixels * 2
                                 << QVector<qint64>{pixels, pixels / 2, pixels / 2};
        QTest::newRow("yuv422p10") << PixelPacking::yuv422p10 << 10 << pixels * 20 / 8
                                   << QVector<qint64>{pixels * 2, pixels, pixels};
        QTest::newRow("yuv444p12") << PixelPacking::yuv444p12 << 12 << pixels * 36 / 8
                                   << QVector<qint64>{pixels * 2, pixels * 2, pixels * 2};
        QTest::newRow("yuv422") << PixelPacking::yuv422 << 8 << pixels * 2 << QVector<qint64>{pixels * 2};
        QTest::newRow("rgb") << PixelPacking::rgb << 8 << pixels * 3 << QVector<qint64>{pixels * 3};
        QTest::newRow("rgba") << PixelPacking::rgba << 8 << pixels * 4 << QVector<qint64>{pixels * 4};
        QTest::newRow("bgr") << PixelPacking::bgr << 8 << pixels * 3 << QVector<qint64>{pixels * 3};
        // The frame has a size but no plane does, so even plane 0 gives a warning and 0. The same
        // holds for mono, which takes a full byte per pixel here despite its depth of 1.
        QTest::newRow("rgbpal8") << PixelPacking::rgbpal8 << 8 << pixels << QVector<qint64>{};
        QTest::newRow("mono") << PixelPacking::mono << 1 << pixels << QVector<qint64>{};
        // Plane 0 exists with size 0 and gives no warning; plane 1 is the first invalid one. In
        // the two rows below, plane 0 is already invalid. A size of 0 therefore doesn't tell
        // whether the plane exists.
        QTest::newRow("yuv422_10 has one empty plane")
            << PixelPacking::yuv422_10 << 10 << qint64(0) << QVector<qint64>{0};
        QTest::newRow("uyvy422") << PixelPacking::uyvy422 << 8 << qint64(0) << QVector<qint64>{};
        QTest::newRow("argb16") << PixelPacking::argb16 << 16 << qint64(0) << QVector<qint64>{};
    }
    void storage()
    {
        QFETCH(PixelPacking, packing);
        QFETCH(int, bits);
        QFETCH(qint64, frameBytes);
        QFETCH(QVector<qint64>, planeBytes);
        const FrameFormat format = described(1920, 1080, Dominance::Progressive, r25, packing);
        QCOMPARE(FrameFormat::bitDepth(packing), bits);
        QCOMPARE(format.frameStorageSize(bits), frameBytes);
        for (int plane = 0; plane < planeBytes.size(); ++plane)
            QCOMPARE(format.planeStorageSize(plane), planeBytes[plane]);
        // Planes count from 0, so the number of planes is also the first index past the end. For
        // yuv420p that is 3, which must warn and return 0.
        const int missing = planeBytes.size();
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QString("FrameFormat::planeStorageSize: invalid plane for "
                                                "packing: %1 \"%2\"")
                                            .arg(missing)
                                            .arg(Media::pixelPackingName(packing))));
        QCOMPARE(format.planeStorageSize(missing), qint64(0));
    }

    void storageOfLargeRasters()
    {
        // 32-bit arithmetic would wrap here and report a buffer far too small.
        const FrameFormat huge = described(65535, 65535, Dominance::Progressive, r25, PixelPacking::rgba);
        // The cast on the first factor makes the whole expected product 64-bit. It comes to
        // 17179344900, about four times what 32 bits can hold.
        QCOMPARE(huge.frameStorageSize(8), qint64(65535) * 65535 * 4);
        QCOMPARE(huge.planeStorageSize(0), qint64(65535) * 65535 * 4);
    }

    // Lists the packings by number whose depth isn't 8; any other number in the loop falls back to
    // the map's default of 8. Numbers without a packing name take part too: 28 is named "error"
    // but still has a depth of 10.
    void bitDepths()
    {
        const QMap<int, int> depths
            = {{6, 10},  {7, 10},  {9, 10},  {12, 10}, {20, 10}, {21, 10}, {28, 10}, {35, 10}, {37, 10}, {13, 12},
               {32, 12}, {33, 12}, {34, 12}, {38, 12}, {15, 5},  {25, 1},  {29, 16}, {30, 16}, {31, 16}, {36, 32}};
        for (int value = 0; value <= 40; ++value)
            QCOMPARE(FrameFormat::bitDepth(PixelPacking(value)), depths.value(value, 8));
    }

    void packingAndDominanceNames()
    {
        QCOMPARE(Media::pixelPackingName(PixelPacking::invalid), QString("invalid"));
        QCOMPARE(Media::pixelPackingName(PixelPacking::yuv411), QString("yuv411"));
        QCOMPARE(Media::pixelPackingName(PixelPacking::bgr), QString("bgr"));
        QCOMPARE(Media::pixelPackingName(PixelPacking(28)), QString("error"));
        QCOMPARE(Media::pixelPackingName(PixelPacking::argb16), QString("argb16"));
        QCOMPARE(Media::pixelPackingName(PixelPacking::yuv4444_fl32), QString("yuv4444_fl32"));
        QCOMPARE(Media::pixelPackingName(PixelPacking::rgb48_10), QString("error"));
        QCOMPARE(Media::pixelPackingName(PixelPacking(-1)), QString("error"));
        // Names must lead back to their number. 28 is skipped because its name is "error", which
        // several values share and which reads back as invalid.
        for (int value = 1; value <= 36; ++value) {
            if (value == 28)
                continue;
            QCOMPARE(int(Media::pixelPackingFromName(Media::pixelPackingName(PixelPacking(value)))), value);
        }
        QCOMPARE(Media::pixelPackingFromName("error"), PixelPacking::invalid);

        QCOMPARE(Media::dominanceName(Dominance::Undefined), QString("undefined"));
        QCOMPARE(Media::dominanceName(Dominance::Progressive), QString("progressive"));
        // The raw value 2 counts as progressive scan but has no name of its own, so writing the
        // dominance as text and reading it back would lose it.
        QCOMPARE(Media::dominanceName(Dominance(2)), QString("error"));
        QCOMPARE(Media::dominanceName(Dominance::TopFieldFirst), QString("top field first"));
        QCOMPARE(Media::dominanceName(Dominance::BottomFieldFirst), QString("bottom field first"));
        QCOMPARE(Media::dominanceName(Dominance(9)), QString("error"));
        QCOMPARE(Media::dominanceFromName("bottom field first"), Dominance::BottomFieldFirst);
        QCOMPARE(Media::dominanceFromName("top field first"), Dominance::TopFieldFirst);
        QCOMPARE(Media::dominanceFromName("progressive"), Dominance::Progressive);
        // Names are matched with their case; unknown text gives Undefined.
        QCOMPARE(Media::dominanceFromName("Progressive"), Dominance::Undefined);
    }

    void stream()
    {
        FrameFormat format = described(1920, 1080, Dominance::TopFieldFirst, r25);
        format.setDisplayRect(QRect(0, 8, 1920, 1072));
        const QByteArray bytes = streamed(format);
        // In order: the leading 1, width and height, the rectangle as left, top, right and bottom,
        // the rate as 25 over 1 with its drop flag, the dominance and the packing. QRect stores
        // inclusive edges, so 1920 wide from 0 ends at 0x77f (1919) and 1072 high from 8 ends at
        // 0x437 (1079).
        QCOMPARE(bytes.toHex(),
                 QByteArray("00000001"
                            "0000078000000438"
                            "00000000"
                            "00000008"
                            "0000077f"
                            "00000437"
                            "0000001900000001"
                            "00"
                            "03"
                            "05"));
        QDataStream in(bytes);
        FrameFormat read;
        in >> read;
        QCOMPARE(read, format);
        QCOMPARE(read.displayRect(), QRect(0, 8, 1920, 1072));
        // Name, identifier and aspect ratio are not part of the stream.
        QCOMPARE(read.standard(), 28);
        QVERIFY(read.name().isEmpty());
    }

    // Two kinds of rectangle are replaced by the whole frame. Those that are empty or one pixel
    // wide or high are replaced quietly, and those reaching outside are replaced with a warning.
    // At 720 wide, 8 + 704 = 712 fits, while 8 + 713 = 721 is one pixel too far.
    void streamDisplayRectangles_data()
    {
        QTest::addColumn<QRect>("written");
        QTest::addColumn<QRect>("read");
        QTest::addColumn<bool>("warns");
        const QRect whole(0, 0, 720, 576);
        QTest::newRow("kept") << QRect(8, 0, 704, 576) << QRect(8, 0, 704, 576) << false;
        QTest::newRow("one pixel wide") << QRect(0, 0, 1, 576) << whole << false;
        QTest::newRow("one pixel high") << QRect(0, 0, 720, 1) << whole << false;
        QTest::newRow("invalid") << QRect() << whole << false;
        // Rectangles reaching outside the frame are refused.
        QTest::newRow("lowest left edge") << QRect(QPoint(INT_MIN, 0), QPoint(10, 575)) << whole << true;
        QTest::newRow("past the right edge") << QRect(8, 0, 713, 576) << whole << true;
        QTest::newRow("above the top") << QRect(0, -1, 720, 576) << whole << true;
    }
    void streamDisplayRectangles()
    {
        QFETCH(QRect, written);
        QFETCH(QRect, read);
        QFETCH(bool, warns);
        if (warns)
            QTest::ignoreMessage(QtWarningMsg,
                                 "FrameFormat::operator>>: out of range in QBuffer at byte 0 : display rectangle");
        FrameFormat format = described(720, 576, Dominance::TopFieldFirst, r25);
        // The setter and the writer pass the rectangle on as it is, even when it lies outside the
        // frame; the check happens on reading.
        format.setDisplayRect(written);
        QDataStream in(streamed(format));
        FrameFormat result;
        in >> result;
        QCOMPARE(result.displayRect(), read);
    }

    void streamOlderForm()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The older form has no leading 1 and no display rectangle: it starts directly with
            // the width. The last two bytes are top field first and yuv422, as in the current
            // form.
            out << qint32(720) << qint32(576) << r25 << qint8(3) << qint8(5);
        }
        QDataStream in(bytes);
        FrameFormat read;
        // Reading leaves the name of the target alone, so reusing an object keeps its earlier
        // name, whatever format is read into it.
        read.setName("kept");
        in >> read;
        QCOMPARE(read, described(720, 576, Dominance::TopFieldFirst, r25));
        // With no rectangle in the stream, the display rectangle becomes the whole frame.
        QCOMPARE(read.displayRect(), QRect(0, 0, 720, 576));
        QCOMPARE(read.name(), QString("kept"));
    }

    // Numbers no writer makes read as the null value of their field, with a warning.
    void streamRange_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FrameFormat>("expected");
        QTest::addColumn<QString>("field");
        const auto versioned = [](qint32 width, qint32 height, quint8 dominance, quint8 packing) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The empty rectangle is replaced quietly by the reader, so the one warning in a row
            // comes from the field under test.
            out << qint32(1) << width << height << QRect() << r25 << dominance << packing;
            return bytes;
        };
        // Just the bad field is reset. The null size comes back while dominance, rate and packing
        // keep what was streamed, and a single bad side, as in the next row, makes the whole size
        // null.
        QTest::newRow("highest size") << versioned(INT_MAX, INT_MAX, 3, 5)
                                      << described(-1, -1, Dominance::TopFieldFirst, r25) << "frame size";
        QTest::newRow("negative height") << versioned(720, -576, 3, 5)
                                         << described(-1, -1, Dominance::TopFieldFirst, r25) << "frame size";
        QTest::newRow("dominance 9") << versioned(720, 576, 9, 5) << described(720, 576, Dominance::Undefined, r25)
                                     << "dominance";
        // Bytes are read as unsigned values.
        QTest::newRow("packing 200") << versioned(720, 576, 3, 200)
                                     << described(720, 576, Dominance::TopFieldFirst, r25, PixelPacking::invalid)
                                     << "pixel packing";
        // 65535 is the largest side accepted. The empty field name means that no warning is
        // announced.
        QTest::newRow("largest") << versioned(65535, 65535, 3, 5)
                                 << described(65535, 65535, Dominance::TopFieldFirst, r25) << QString();
    }
    void streamRange()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(FrameFormat, expected);
        QFETCH(QString, field);
        if (!field.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable("FrameFormat::operator>>: out of range in QBuffer at byte 0 : " + field));
        QDataStream in(bytes);
        FrameFormat read;
        in >> read;
        QCOMPARE(read, expected);
        // Equality of storage sizes shows that buffers are computed from the replaced values and
        // not from the raw numbers in the stream.
        QCOMPARE(read.frameStorageSize(8), expected.frameStorageSize(8));
    }

    void storageBounds()
    {
        const FrameFormat largest = described(65535, 65535, Dominance::Progressive, r25, PixelPacking::rgba);
        // At the maximum sample size rgba takes 32 bytes per pixel, and even the largest raster
        // stays at about 137 billion bytes, well within 64 bits. Larger or negative sample sizes
        // give a warning and 0, so a caller must treat 0 as a failure.
        QCOMPARE(largest.frameStorageSize(FrameFormat::maxBitsPerSample), qint64(65535) * 65535 * 32);
        QTest::ignoreMessage(QtWarningMsg, "FrameFormat::frameStorageSize: bad sample size: 2147483647");
        QCOMPARE(largest.frameStorageSize(INT_MAX), qint64(0));
        QTest::ignoreMessage(QtWarningMsg, "FrameFormat::frameStorageSize: bad sample size: -8");
        QCOMPARE(largest.frameStorageSize(-8), qint64(0));
    }

    void displaySizeOfFarEdges()
    {
        FrameFormat format = described(720, 576, Dominance::TopFieldFirst, r25);
        // The width is INT_MAX - INT_MIN + 1 = 4294967296, which doesn't fit in an int. It has to
        // be computed in 64 bits, and displaySize then returns the null size.
        format.setDisplayRect(QRect(QPoint(INT_MIN, 0), QPoint(INT_MAX, 575)));
        QTest::ignoreMessage(QtWarningMsg, "FrameFormat::displaySize: display rectangle too large: 4294967296 576");
        QCOMPARE(format.displaySize(), FrameSize());
    }

    void debugForm()
    {
        QString text;
        QDebug(&text) << described(1920, 1080, Dominance::TopFieldFirst, r25);
        // Fragments are checked instead of the full text, so other parts of the output may change;
        // on failure the whole text is printed.
        QVERIFY2(text.contains("size:        (1920, 1080)"), qPrintable(text));
        QVERIFY2(text.contains("display: (0) (1920, 1080)"), qPrintable(text));
        QVERIFY2(text.contains("top field first"), qPrintable(text));
        QVERIFY2(text.contains("yuv422"), qPrintable(text));
    }

    void audioInfo()
    {
        Media::AudioInfo info(2, 1920, 48000, 24);
        // A channel count sets that many of the lowest mask bits, so 2 gives binary 11.
        QCOMPARE(info.channelMask(), 3u);
        QCOMPARE(info.channelCount(), 2);
        // Counts above 32 are capped at a full mask. The count 32 itself is an edge case too,
        // since shifting a 32-bit value by 32 is undefined in C++.
        QCOMPARE(Media::AudioInfo(40, 0, 0, 0).channelMask(), 0xffffffffu);
        QCOMPARE(Media::AudioInfo(32, 0, 0, 0).channelCount(), 32);
        QCOMPARE(Media::AudioInfo().channelMask(), 0u);
        // The channel count is the number of set bits, wherever they are: 0x80000005 has bits 0, 2
        // and 31, hence 3.
        info.setChannelMask(0x80000005u);
        QCOMPARE(info.channelCount(), 3);
        QVERIFY(info.channelBits().testBit(31));
        QVERIFY(!info.channelBits().testBit(1));
        QCOMPARE(info.channelBits().size(), 32);

        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << info;
        }
        // Qt's bit array form: a 32-bit bit count, then the bits packed lowest first.
        QCOMPARE(bytes.toHex(),
                 QByteArray("0000002005000080"
                            "00000780"
                            "0000bb80"
                            "00000018"));
        QDataStream in(bytes);
        Media::AudioInfo read;
        in >> read;
        QCOMPARE(read, info);

        info.setChannelCount(0);
        QCOMPARE(info.channelMask(), 0u);
    }

    void audioInfoReadsLongerMasks()
    {
        // A mask longer than 32 bits is reduced to its number of set bits, not cut off. Bits 0 and
        // 33 make two channels, so the mask reads as 3; keeping just the low 32 bits would have
        // given 1.
        QBitArray bits(40);
        bits.setBit(0);
        bits.setBit(33);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << bits << qint32(1) << qint32(2) << qint32(3);
        }
        QDataStream in(bytes);
        Media::AudioInfo read;
        in >> read;
        QCOMPARE(read.channelMask(), 3u);
        // The bit depth follows the mask and two other integers, so its value also shows that the
        // reader consumed the full 40-bit mask before going on.
        QCOMPARE(read.bitDepth(), 3);
    }

    void metaTypes()
    {
        // Registration has to come first: the lookup by name below and the streaming of these
        // types inside a QVariant both depend on it.
        Media::registerValueMetaTypes();
        for (const char* name : {"Media::FrameFormat", "Media::AspectRatio", "Media::AudioInfo"})
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
        const QVariant variant = QVariant::fromValue(described(1280, 720, Dominance::Progressive, r25));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // A QVariant streams a custom type by name followed by its value, so reading back
            // exercises both the registered name and the registered stream operators.
            out << variant << QVariant::fromValue(Media::AudioInfo(8, 0, 48000, 24))
                << QVariant::fromValue(AspectRatio(16, 9, true));
        }
        QDataStream in(bytes);
        QVariant format;
        QVariant audio;
        QVariant ratio;
        in >> format >> audio >> ratio;
        QCOMPARE(format.value<FrameFormat>(), described(1280, 720, Dominance::Progressive, r25));
        QCOMPARE(audio.value<Media::AudioInfo>().channelCount(), 8);
        QCOMPARE(ratio.value<AspectRatio>(), AspectRatio(16, 9, true));
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included after
// it; without that the Q_OBJECT members would be undefined at link time.
RIZIVE_TEST(FrameFormatTest)
#include "FrameFormatTest.moc"
