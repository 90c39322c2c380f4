/*
 * Checks the timecode value type from every side: construction, conversion to and from frame
 * counts, distances and ordering, arithmetic, the text formats, rate conversion, BCD words and
 * binary streaming. Two ideas tie the tables together: the day is a circle, so counts and hours
 * wrap at midnight, and a drop-frame rate leaves out frame numbers but no frames. The null
 * timecode stands for failure, and a row that expects a warning announces it before making the
 * call. Tables name their rates through the constants at the top of the class, and a private
 * helper streams raw fields in to build values without the constructor.
 */
#include "media/time/Timecode.h"

#include "media/MediaMetaTypes.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QVector>
#include <QtTest/QTest>

#include <climits>
#include <limits>

using Media::FrameRate;
using Media::Timecode;

// Both enums serve as column types in test tables, which Qt stores by meta type. The declarations
// must stand at global scope, ahead of the first use in the class.
Q_DECLARE_METATYPE(Timecode::Format)
Q_DECLARE_METATYPE(QtMsgType)

class TimecodeTest : public QObject
{
    Q_OBJECT

    static constexpr FrameRate r25{25, 1, false};
    // The pairs df/nd share numerator and denominator and differ only in the drop flag. 24000/1001
    // is about 23.976 frames a second, 30000/1001 about 29.97 and 60000/1001 about 59.94.
    static constexpr FrameRate r24{24, 1, false};
    static constexpr FrameRate r30{30, 1, false};
    static constexpr FrameRate r50{50, 1, false};
    static constexpr FrameRate r60{60, 1, false};
    static constexpr FrameRate r2398{24000, 1001, false};
    static constexpr FrameRate df2997{30000, 1001, true};
    static constexpr FrameRate nd2997{30000, 1001, false};
    static constexpr FrameRate df5994{60000, 1001, true};
    static constexpr FrameRate nd5994{60000, 1001, false};
    // A rate of 1000 makes one frame a millisecond, so frame numbers run to 999 and need three
    // digits.
    static constexpr FrameRate ms{1000, 1, false};

private slots:
    void constructor_data()
    {
        QTest::addColumn<QVector<int>>("fields");
        QTest::addColumn<FrameRate>("rate");
        QTest::addColumn<QVector<int>>("stored");
        QTest::addColumn<bool>("warns");
        QTest::newRow("plain") << QVector<int>{1, 2, 3, 4} << r25 << QVector<int>{1, 2, 3, 4} << false;
        // Hours are the one field that wraps instead of being refused: 25 becomes 1 without a
        // warning. A negative hour is kept as it is.
        QTest::newRow("hours wrap") << QVector<int>{25, 0, 0, 0} << r25 << QVector<int>{1, 0, 0, 0} << false;
        QTest::newRow("negative hours keep sign")
            << QVector<int>{-1, 0, 0, 0} << r25 << QVector<int>{-1, 0, 0, 0} << false;
        // At 25 fps the frames are 0 to 24. A field above its limit resets all four fields, as the
        // row "second 60" shows by losing its hour 3, but the rate survives.
        QTest::newRow("frame at rate") << QVector<int>{0, 0, 0, 25} << r25 << QVector<int>{0, 0, 0, 0} << true;
        QTest::newRow("minute 60") << QVector<int>{0, 60, 0, 0} << r25 << QVector<int>{0, 0, 0, 0} << true;
        QTest::newRow("second 60") << QVector<int>{3, 0, 60, 0} << r25 << QVector<int>{0, 0, 0, 0} << true;
        // The frame limit comes from the rate rounded to 30, not from 29.97 cut down to 29, so
        // frame 29 is accepted.
        QTest::newRow("frame 29 at 29.97") << QVector<int>{0, 0, 0, 29} << df2997 << QVector<int>{0, 0, 0, 29} << false;
        QTest::newRow("milliseconds") << QVector<int>{0, 0, 0, 999} << ms << QVector<int>{0, 0, 0, 999} << false;
    }
    void constructor()
    {
        QFETCH(QVector<int>, fields);
        QFETCH(FrameRate, rate);
        QFETCH(QVector<int>, stored);
        QFETCH(bool, warns);
        if (warns)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Timecode::CTOR: invalid initial values for timecode:"));
        const Timecode tc(fields[0], fields[1], fields[2], fields[3], rate);
        // The outer parentheses keep the commas of the braced list from splitting the macro's
        // arguments. The next check proves that the rate is stored even when the fields were
        // refused.
        QCOMPARE((QVector<int>{tc.hours(), tc.minutes(), tc.seconds(), tc.frames()}), stored);
        QCOMPARE(tc.frameRate(), rate);
    }

    void nullTimecode()
    {
        // Null is legal but not valid, so isLegal alone doesn't tell whether there is a timecode.
        // Having a rate makes the difference: midnight at 25 fps has the same zero fields and is
        // valid.
        QVERIFY(Timecode().isNull());
        QVERIFY(!Timecode().isValid());
        QVERIFY(Timecode().isLegal());
        QCOMPARE(Timecode().toFrameCount(), qint64(0));
        QVERIFY(Timecode(r25).isValid());
        QCOMPARE(Timecode(r25), Timecode(0, 0, 0, 0, r25));
        // Any frame number is refused without a rate; the result is null either way.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Timecode::CTOR: invalid initial values"));
        QVERIFY(Timecode(1, 0, 0, 0, FrameRate()).isNull());
    }

    // Worked counts around the minute and ten-minute boundaries of the drop-frame rates.
    void frameCount_data()
    {
        // The drop-frame counts follow from counting at the rounded rate and taking off the
        // dropped numbers, 2 or 4 for every minute begun except each tenth. For 00:11:00:02 at
        // 29.97 that is 11 * 1800 + 2 = 19802, less 2 * (11 - 1) = 20, giving 19782.
        QTest::addColumn<Timecode>("timecode");
        QTest::addColumn<qint64>("count");
        QTest::newRow("25 one hour") << Timecode(1, 0, 0, 0, r25) << qint64(90000);
        QTest::newRow("25 last of day") << Timecode(23, 59, 59, 24, r25) << qint64(2159999);
        QTest::newRow("29.97 non-drop minute") << Timecode(0, 1, 0, 0, nd2997) << qint64(1800);
        QTest::newRow("29.97 df 00:00:59:29") << Timecode(0, 0, 59, 29, df2997) << qint64(1799);
        QTest::newRow("29.97 df 00:01:00:02") << Timecode(0, 1, 0, 2, df2997) << qint64(1800);
        QTest::newRow("29.97 df 00:01:59:29") << Timecode(0, 1, 59, 29, df2997) << qint64(3597);
        QTest::newRow("29.97 df 00:02:00:02") << Timecode(0, 2, 0, 2, df2997) << qint64(3598);
        QTest::newRow("29.97 df 00:09:59:29") << Timecode(0, 9, 59, 29, df2997) << qint64(17981);
        // Ten minutes lose 2 * 9 = 18 numbers: 18000 - 18 = 17982. Minute 10 itself drops nothing,
        // so its frame 00 follows 00:09:59:29 directly.
        QTest::newRow("29.97 df 00:10:00:00") << Timecode(0, 10, 0, 0, df2997) << qint64(17982);
        QTest::newRow("29.97 df 00:10:00:01") << Timecode(0, 10, 0, 1, df2997) << qint64(17983);
        QTest::newRow("29.97 df 00:11:00:02") << Timecode(0, 11, 0, 2, df2997) << qint64(19782);
        QTest::newRow("29.97 df 00:19:59:29") << Timecode(0, 19, 59, 29, df2997) << qint64(35963);
        QTest::newRow("29.97 df 00:20:00:00") << Timecode(0, 20, 0, 0, df2997) << qint64(35964);
        QTest::newRow("29.97 df one hour") << Timecode(1, 0, 0, 0, df2997) << qint64(107892);
        QTest::newRow("29.97 df ten hours") << Timecode(10, 0, 0, 0, df2997) << qint64(1078920);
        // An hour has 108000 - 108 = 107892 frames and a day 24 times as many, 2589408. The last
        // frame is one less because counting starts at 0.
        QTest::newRow("29.97 df last of day") << Timecode(23, 59, 59, 29, df2997) << qint64(2589407);
        QTest::newRow("59.94 df 00:00:59:59") << Timecode(0, 0, 59, 59, df5994) << qint64(3599);
        QTest::newRow("59.94 df 00:01:00:04") << Timecode(0, 1, 0, 4, df5994) << qint64(3600);
        QTest::newRow("59.94 df 00:01:59:59") << Timecode(0, 1, 59, 59, df5994) << qint64(7195);
        QTest::newRow("59.94 df 00:02:00:04") << Timecode(0, 2, 0, 4, df5994) << qint64(7196);
        QTest::newRow("59.94 df 00:09:59:59") << Timecode(0, 9, 59, 59, df5994) << qint64(35963);
        QTest::newRow("59.94 df 00:10:00:00") << Timecode(0, 10, 0, 0, df5994) << qint64(35964);
        QTest::newRow("59.94 df 00:11:00:04") << Timecode(0, 11, 0, 4, df5994) << qint64(39564);
        QTest::newRow("59.94 df one hour") << Timecode(1, 0, 0, 0, df5994) << qint64(215784);
        // At 59.94 each figure is double that of 29.97: 216000 - 216 = 215784 frames an hour and
        // 5178816 a day.
        QTest::newRow("59.94 df last of day") << Timecode(23, 59, 59, 59, df5994) << qint64(5178815);
        QTest::newRow("59.94 non-drop minute") << Timecode(0, 1, 0, 0, nd5994) << qint64(3600);
        QTest::newRow("milliseconds") << Timecode(0, 0, 1, 500, ms) << qint64(1500);
    }
    void frameCount()
    {
        QFETCH(Timecode, timecode);
        QFETCH(qint64, count);
        QCOMPARE(timecode.toFrameCount(), count);
        // The way back is checked with the same row, so count and label have to be exact inverses
        // for every legal timecode listed.
        QCOMPARE(Timecode::fromFrameCount(count, timecode.frameRate()), timecode);
        QVERIFY(timecode.isValid());
    }

    // Every frame of a day, against labels counted out independently.
    void dropFrameDayWalk_data()
    {
        QTest::addColumn<FrameRate>("rate");
        QTest::addColumn<int>("dropped");
        QTest::newRow("29.97") << df2997 << 2;
        QTest::newRow("59.94") << df5994 << 4;
    }
    void dropFrameDayWalk()
    {
        QFETCH(FrameRate, rate);
        QFETCH(int, dropped);
        // 30 or 60 here. The labels are numbered at the rounded rate, and only the skipped numbers
        // make up for the difference to the real one.
        const int fps = rate.roundedFps();
        qint64 count = 0;
        for (int h = 0; h < 24; ++h) {
            for (int m = 0; m < 60; ++m) {
                for (int s = 0; s < 60; ++s) {
                    // Numbers are missing only in second 0 of a minute that isn't a multiple of
                    // ten: 00:01:00 starts at 02 at 29.97, while 00:10:00 starts at 00.
                    const int first = (s == 0 && m % 10 != 0) ? dropped : 0;
                    // The skipped numbers can still be built as timecodes; it is isLegal that must
                    // turn them down. They don't advance count, as no frame belongs to them.
                    for (int f = 0; f < first; ++f) {
                        const Timecode missing(h, m, s, f, rate);
                        if (missing.isLegal())
                            QFAIL(qPrintable("dropped number is legal: " + missing.toString()));
                    }
                    // Frame and count move together, so count is always the position of the label
                    // under test. Both directions are compared with plain ifs, and the message
                    // text is built only on a mismatch, which matters over millions of frames.
                    for (int f = first; f < fps; ++f, ++count) {
                        const Timecode tc = Timecode::fromFrameCount(count, rate);
                        if (tc.hours() != h || tc.minutes() != m || tc.seconds() != s || tc.frames() != f
                            || Timecode(h, m, s, f, rate).toFrameCount() != count)
                            QFAIL(qPrintable(QString("count %1 gives %2").arg(count).arg(tc.toString())));
                    }
                }
            }
        }
        // After the walk count is the length of the day, one past the last frame, and has to wrap
        // to midnight at the same rate.
        QCOMPARE(Timecode::fromFrameCount(count, rate), Timecode(rate));
    }

    void fromFrameCountWraps_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<FrameRate>("rate");
        QTest::addColumn<Timecode>("expected");
        // A negative count is measured back from midnight, so the remainder has to be brought into
        // 0 to 2159999: -1 becomes 2159999, the last frame of the day.
        QTest::newRow("-1 at 25") << qint64(-1) << r25 << Timecode(23, 59, 59, 24, r25);
        QTest::newRow("one day at 25") << qint64(24 * 60 * 60 * 25) << r25 << Timecode(r25);
        QTest::newRow("two days and 5") << qint64(2 * 24 * 60 * 60 * 25 + 5) << r25 << Timecode(0, 0, 0, 5, r25);
        // Going back a full day changes nothing, so this equals -1. A single correction by one day
        // would not be enough here.
        QTest::newRow("minus a day and one") << qint64(-24 * 60 * 60 * 25 - 1) << r25 << Timecode(23, 59, 59, 24, r25);
        QTest::newRow("-1 at 29.97 df") << qint64(-1) << df2997 << Timecode(23, 59, 59, 29, df2997);
        // The length of the day at a drop rate is the reduced one. Wrapping at 30 * 86400 =
        // 2592000 instead would put midnight 2592 frames too late.
        QTest::newRow("one day at 29.97 df") << qint64(2589408) << df2997 << Timecode(df2997);
        QTest::newRow("-1 at 59.94 df") << qint64(-1) << df5994 << Timecode(23, 59, 59, 59, df5994);
        QTest::newRow("one day at 59.94 df") << qint64(5178816) << df5994 << Timecode(df5994);
        // Without a positive numerator and denominator there is no day length to wrap by, so the
        // result is null instead of a division by zero.
        QTest::newRow("null rate") << qint64(100) << FrameRate() << Timecode();
        QTest::newRow("zero numerator") << qint64(100) << FrameRate(0, 1, false) << Timecode();
        QTest::newRow("zero denominator") << qint64(100) << FrameRate(25, 0, false) << Timecode();
        QTest::newRow("negative numerator") << qint64(-100) << FrameRate(-25, 1, false) << Timecode();
    }
    void fromFrameCountWraps()
    {
        QFETCH(qint64, count);
        QFETCH(FrameRate, rate);
        QFETCH(Timecode, expected);
        QCOMPARE(Timecode::fromFrameCount(count, rate), expected);
    }

    void legality_data()
    {
        QTest::addColumn<Timecode>("timecode");
        QTest::addColumn<bool>("legal");
        QTest::newRow("dropped 00:01:00:00") << Timecode(0, 1, 0, 0, df2997) << false;
        QTest::newRow("dropped 00:01:00:01") << Timecode(0, 1, 0, 1, df2997) << false;
        QTest::newRow("kept 00:01:00:02") << Timecode(0, 1, 0, 2, df2997) << true;
        // Same fields as the first row apart from the minute: each tenth minute keeps numbers 00
        // and 01.
        QTest::newRow("tenth minute keeps 00") << Timecode(0, 10, 0, 0, df2997) << true;
        QTest::newRow("59.94 dropped 3") << Timecode(0, 1, 0, 3, df5994) << false;
        QTest::newRow("59.94 kept 4") << Timecode(0, 1, 0, 4, df5994) << true;
        QTest::newRow("non-drop keeps 00") << Timecode(0, 1, 0, 0, nd2997) << true;
        // A negative frame isn't refused when the timecode is built, so legality has to catch it.
        QTest::newRow("negative frames") << Timecode(0, 1, 0, -1, r25) << false;
    }
    void legality()
    {
        QFETCH(Timecode, timecode);
        QFETCH(bool, legal);
        QCOMPARE(timecode.isLegal(), legal);
        // With a rate present, valid and legal mean the same. They part only for the null
        // timecode.
        QCOMPARE(timecode.isValid(), legal);
    }

    // Stream input holds only what the validating constructor keeps; anything else reads as the
    // null timecode with a warning naming the stream.
    void streamRange_data()
    {
        QTest::addColumn<QVector<int>>("fields");
        QTest::addColumn<FrameRate>("rate");
        QTest::addColumn<bool>("kept");
        QTest::newRow("last frame of day") << QVector<int>{23, 59, 59, 24} << r25 << true;
        // Negative fields pass, as they do in the constructor, so a timecode that holds one
        // survives saving and loading. The limits apply to the size: -23 hours pass and the lowest
        // int doesn't.
        QTest::newRow("negative seconds") << QVector<int>{0, 0, -1, 0} << r25 << true;
        QTest::newRow("negative hours") << QVector<int>{-23, 0, 0, 0} << r25 << true;
        QTest::newRow("null") << QVector<int>{0, 0, 0, 0} << FrameRate() << true;
        QTest::newRow("frame at rate") << QVector<int>{0, 0, 0, 25} << r25 << false;
        // The constructor would wrap 24 to 0 and so never holds it. In a stream it is therefore
        // treated as damage and not wrapped.
        QTest::newRow("hour 24") << QVector<int>{24, 0, 0, 0} << r25 << false;
        QTest::newRow("lowest hours") << QVector<int>{INT_MIN, 0, 0, 0} << r25 << false;
        QTest::newRow("minute 60") << QVector<int>{0, 60, 0, 0} << r25 << false;
        QTest::newRow("highest seconds") << QVector<int>{0, 0, INT_MAX, 0} << r25 << false;
        // With a rate that isn't positive no frame number fits, so 3 is refused, whereas the
        // all-zero null row above passes without a warning.
        QTest::newRow("frames without rate") << QVector<int>{0, 0, 0, 3} << FrameRate(-5, 1, false) << false;
    }
    void streamRange()
    {
        QFETCH(QVector<int>, fields);
        QFETCH(FrameRate, rate);
        QFETCH(bool, kept);
        // The message names the device, and a QDataStream that reads from a byte array works on a
        // QBuffer. Byte 0 is where the timecode began, not where reading stopped.
        if (!kept)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Timecode::operator>>: out of range in QBuffer at byte 0 :"));
        const Timecode read = readTimecode(fields[0], fields[1], fields[2], fields[3], rate);
        if (kept)
            QCOMPARE((QVector<int>{read.hours(), read.minutes(), read.seconds(), read.frames()}), fields);
        else
            QCOMPARE(read, Timecode());
        // A refused read drops the rate along with the fields, leaving a true null timecode and
        // not midnight at some rate.
        QCOMPARE(read.frameRate(), kept ? rate : FrameRate());
    }

    void truncatedStream()
    {
        // The block ends the writer before its bytes are used.
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << Timecode(1, 2, 3, 4, r25);
        }
        // Tries every cut from nothing up to one byte short, so the break falls between fields as
        // well as inside one.
        for (int size = 0; size < bytes.size(); ++size) {
            QDataStream in(bytes.left(size));
            // Starts from a non-null value on purpose: a reader that merely left its target alone
            // on failure would not pass.
            Timecode read(1, 0, 0, 0, r25);
            in >> read;
            QVERIFY2(read.isNull(), qPrintable(QString::number(size)));
        }
    }

    // Fields far outside a day and counts near the ends of 64 bits.
    void farOutsideADay()
    {
        // The exact count is about -2^31 * 60 * 2^31, far below what 64 bits hold, and has to stop
        // at the lowest value instead of wrapping round to some harmless looking number.
        const FrameRate highest(INT_MAX, 1, false);
        // Minutes count 60 s each, so -2^31 of them are -128849018880 s. One frame back at
        // INT_MAX/2 adds -2/2147483647 s. Over the common denominator that is -(128849018880 *
        // 2147483647 + 2), which needs more than 64 bits and still has to be printed exactly.
        QCOMPARE(Timecode(0, INT_MIN, 0, 0, highest).toFrameCount(), std::numeric_limits<qint64>::min());
        QCOMPARE(Timecode(0, INT_MIN, 0, -1, FrameRate(INT_MAX, 2, false)).toString(Timecode::FormatFCPX),
                 QString("-276701160976794255362/2147483647s"));
        const qint64 most = std::numeric_limits<qint64>::max();
        // A day at 25 fps has 2160000 frames, so a shift may be reduced by that first without
        // changing the result.
        QCOMPARE(Timecode(r25).addFrames(most), Timecode::fromFrameCount(most % 2160000, r25));
        // Subtracting the lowest value plus one means adding the highest. The lowest itself has no
        // positive counterpart in 64 bits. As the timecode already stands at 1, a direct addition
        // would overflow, so the shift has to be reduced before it is added.
        QCOMPARE(Timecode(0, 0, 0, 1, r25).subtractFrames(std::numeric_limits<qint64>::min() + 1),
                 Timecode::fromFrameCount(most % 2160000 + 1, r25));
        QCOMPARE(Timecode::fromFrameCount(most, df2997), Timecode::fromFrameCount(most % 2589408, df2997));
    }

    void unhandledDropRate()
    {
        // Dropping is defined here for 29.97 and 59.94. At 25 the flag is ignored with a warning
        // and the count is the plain 60 * 25 = 1500.
        const FrameRate dropped25(25, 1, true);
        QTest::ignoreMessage(QtWarningMsg, "Timecode: unhandled drop-frame rate 25");
        QCOMPARE(Timecode(0, 1, 0, 0, dropped25).toFrameCount(), qint64(1500));
        // One announcement covers one message, so the conversion back needs its own.
        QTest::ignoreMessage(QtWarningMsg, "Timecode: unhandled drop-frame rate 25");
        QCOMPARE(Timecode::fromFrameCount(1500, dropped25), Timecode(0, 1, 0, 0, dropped25));
    }

    void framesTo_data()
    {
        QTest::addColumn<Timecode>("from");
        QTest::addColumn<Timecode>("to");
        QTest::addColumn<int>("distance");
        QTest::newRow("across midnight") << Timecode(23, 59, 59, 24, r25) << Timecode(r25) << 1;
        QTest::newRow("back across midnight") << Timecode(r25) << Timecode(23, 59, 59, 24, r25) << -1;
        // The distance is the shorter way round the day. Exactly half a day, 1080000 frames, could
        // go either way and keeps the sign of the plain difference, which is why this row and the
        // next mirror each other.
        QTest::newRow("twelve hours forward") << Timecode(r25) << Timecode(12, 0, 0, 0, r25) << 1080000;
        QTest::newRow("twelve hours back") << Timecode(12, 0, 0, 0, r25) << Timecode(r25) << -1080000;
        // One frame more than half a day makes the way back shorter: 1080001 - 2160000 = -1079999.
        QTest::newRow("just over twelve hours") << Timecode(r25) << Timecode(12, 0, 0, 1, r25) << -1079999;
        QTest::newRow("equal") << Timecode(1, 0, 0, 0, r25) << Timecode(1, 0, 0, 0, r25) << 0;
        // Frames of different rates can't be subtracted, so the distance is 0. It therefore
        // doesn't prove that two timecodes are equal.
        QTest::newRow("different rates") << Timecode(1, 0, 0, 0, r25) << Timecode(1, 0, 0, 5, r30) << 0;
        QTest::newRow("drop frame over a minute")
            << Timecode(0, 0, 59, 29, df2997) << Timecode(0, 1, 0, 2, df2997) << 1;
        QTest::newRow("drop frame across midnight") << Timecode(23, 59, 59, 29, df2997) << Timecode(df2997) << 1;
        // 5178816 / 2 = 2589408, again exactly half a day, so the sign stays positive.
        QTest::newRow("59.94 twelve hours") << Timecode(df5994) << Timecode(12, 0, 0, 0, df5994) << 2589408;
    }
    void framesTo()
    {
        QFETCH(Timecode, from);
        QFETCH(Timecode, to);
        QFETCH(int, distance);
        QCOMPARE(from.framesTo(to), distance);
        QCOMPARE(from.isDirectlyBefore(to), distance == 1);
        // The spacing misleads: the macro gets two arguments, from < to and distance > 0. Ordering
        // follows the shorter way round the day, so 23:59:59:24 is less than midnight. It isn't
        // transitive over a whole day: 00:00 < 08:00 < 16:00, yet 16:00 < 00:00, so it can't be
        // relied on to sort timecodes spread over 24 hours.
        QCOMPARE(from<to, distance> 0);
        QCOMPARE(from > to, distance < 0);
    }

    void differentRatesAreUnordered()
    {
        const Timecode a(1, 0, 0, 0, r25);
        const Timecode b(1, 0, 0, 0, r30);
        // Same fields, other rate: not equal, yet neither is less than the other. Code that takes
        // "not less and not greater" for equality would go wrong here.
        QVERIFY(a != b);
        QVERIFY(!(a < b));
        QVERIFY(!(a > b));
        QVERIFY(!(b < a));
    }

    void durationTo_data()
    {
        QTest::addColumn<Timecode>("from");
        QTest::addColumn<Timecode>("to");
        QTest::addColumn<Timecode>("duration");
        // Both ends count, so the duration is the distance plus one: 25 + 1 = 26 frames, written
        // 00:00:01:01.
        QTest::newRow("one second inclusive")
            << Timecode(10, 0, 0, 0, r25) << Timecode(10, 0, 1, 0, r25) << Timecode(0, 0, 1, 1, r25);
        QTest::newRow("same frame") << Timecode(10, 0, 0, 0, r25) << Timecode(10, 0, 0, 0, r25)
                                    << Timecode(0, 0, 0, 1, r25);
        QTest::newRow("through midnight")
            << Timecode(23, 59, 59, 24, r25) << Timecode(0, 0, 0, 0, r25) << Timecode(0, 0, 0, 2, r25);
        // Unlike framesTo this always goes forward: from frame 1 on to frame 0 of the next day is
        // 2159999 frames, and plus one is a full day, which a timecode can only show as
        // 00:00:00:00.
        QTest::newRow("backwards wraps") << Timecode(0, 0, 0, 1, r25) << Timecode(0, 0, 0, 0, r25) << Timecode(r25);
        // 00:01:00:02 is count 1800, so the duration is 1801 frames, and that reads 00:01:00:03.
        QTest::newRow("drop frame minute")
            << Timecode(0, 0, 0, 0, df2997) << Timecode(0, 1, 0, 2, df2997) << Timecode(0, 1, 0, 3, df2997);
    }
    void durationTo()
    {
        QFETCH(Timecode, from);
        QFETCH(Timecode, to);
        QFETCH(Timecode, duration);
        QCOMPARE(from.durationTo(to), duration);
    }

    void arithmetic()
    {
        Timecode tc(23, 59, 59, 20, r25);
        // Frame 20 plus 10 passes midnight, and the subtraction that follows has to undo it
        // exactly.
        tc += Timecode(0, 0, 0, 10, r25);
        QCOMPARE(tc, Timecode(0, 0, 0, 5, r25));
        tc -= Timecode(0, 0, 0, 10, r25);
        QCOMPARE(tc, Timecode(23, 59, 59, 20, r25));
        // The other's count is taken in its own rate: one second at 50 is 50 frames here.
        tc += Timecode(0, 0, 1, 0, r50);
        QCOMPARE(tc, Timecode(0, 0, 1, 20, r25));

        // Stepping works on the count, so a step over a minute jumps the dropped numbers in both
        // directions, while at the tenth minute there is nothing to jump.
        QCOMPARE(Timecode(0, 0, 59, 29, df2997).addFrames(1), Timecode(0, 1, 0, 2, df2997));
        QCOMPARE(Timecode(0, 1, 0, 2, df2997).subtractFrames(1), Timecode(0, 0, 59, 29, df2997));
        QCOMPARE(Timecode(0, 10, 0, 0, df2997).subtractFrames(1), Timecode(0, 9, 59, 29, df2997));
        QCOMPARE(Timecode(0, 0, 59, 59, df5994).addFrames(1), Timecode(0, 1, 0, 4, df5994));
        QCOMPARE(Timecode(df2997).subtractFrames(1), Timecode(23, 59, 59, 29, df2997));
        // Without a rate there is no count to move, and the result stays null.
        QCOMPARE(Timecode().addFrames(5), Timecode());
    }

    void toString_data()
    {
        QTest::addColumn<Timecode>("timecode");
        QTest::addColumn<Timecode::Format>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << Timecode(1, 2, 3, 4, r25) << Timecode::FormatPlain << "01:02:03:04";
        QTest::newRow("plain null") << Timecode() << Timecode::FormatPlain << "--:--:--:--";
        // Any negative field turns the whole plain text into dashes, whereas the separator format
        // further down prints the field with its sign.
        QTest::newRow("plain negative") << readTimecode(0, 0, -1, 0, r25) << Timecode::FormatPlain << "--:--:--:--";
        QTest::newRow("plain three digits") << Timecode(0, 0, 0, 123, ms) << Timecode::FormatPlain << "00:00:00:123";
        // The last separator tells the rate: "+" for 24, ";" for drop, ":" for non-drop 29.97. The
        // slash stands for 25 but also for 23.98 and for no rate at all, so it doesn't identify
        // the rate on the way back.
        QTest::newRow("separator 25") << Timecode(1, 0, 0, 0, r25) << Timecode::FormatRateSeparator << "01:00:00/00";
        QTest::newRow("separator 24") << Timecode(1, 0, 0, 0, r24) << Timecode::FormatRateSeparator << "01:00:00+00";
        QTest::newRow("separator 29.97 df")
            << Timecode(1, 0, 0, 0, df2997) << Timecode::FormatRateSeparator << "01:00:00;00";
        QTest::newRow("separator 29.97 nd")
            << Timecode(1, 0, 0, 0, nd2997) << Timecode::FormatRateSeparator << "01:00:00:00";
        QTest::newRow("separator 23.98") << Timecode(1, 0, 0, 0, r2398) << Timecode::FormatRateSeparator
                                         << "01:00:00/00";
        QTest::newRow("separator null") << Timecode() << Timecode::FormatRateSeparator << "00:00:00/00";
        QTest::newRow("separator negative")
            << readTimecode(0, 0, -5, 0, r25) << Timecode::FormatRateSeparator << "00:00:-5/00";
        // 13 of 25 frames is 0.52 s and rounds up, 12 is 0.48 s and rounds down. A part that is
        // zero is left out, here the minutes, but the seconds are always written.
        QTest::newRow("duration rounds up") << Timecode(1, 0, 0, 13, r25) << Timecode::FormatDuration << "1h 1s";
        // Rounding has to carry: 2 m 59 s and 20 frames become 60 s and so 3m 0s.
        QTest::newRow("duration carries") << Timecode(0, 2, 59, 20, r25) << Timecode::FormatDuration << "3m 0s";
        QTest::newRow("duration half down") << Timecode(0, 0, 5, 12, r25) << Timecode::FormatDuration << "5s";
        QTest::newRow("duration zero") << Timecode(r25) << Timecode::FormatDuration << "0s";
        // A duration isn't a clock time, so rounding up at the end of the day gives 24h and
        // doesn't wrap to 0.
        QTest::newRow("duration 24 hours") << Timecode(23, 59, 59, 13, r25) << Timecode::FormatDuration << "24h 0s";
        // The frame of -1 takes a whole second from the hour and isn't rounded back up, although
        // 3599.96 s would be nearer to 3600.
        QTest::newRow("duration negative borrows")
            << readTimecode(1, 0, 0, -1, r25) << Timecode::FormatDuration << "59m 59s";
        // A negative rate would otherwise carry half seconds for ever.
        QTest::newRow("duration negative rate")
            << Timecode(0, 0, 3, -1, FrameRate(-5, 1, false)) << Timecode::FormatDuration << "2s";
        // Only the non-drop form of such a rate carries a mark. Plain 30000/1001 therefore means
        // drop, and 25/1 needs no mark.
        QTest::newRow("with rate nd") << Timecode(1, 0, 0, 0, nd2997) << Timecode::FormatWithRate
                                      << "01:00:00:00:30000/1001 nd";
        QTest::newRow("with rate df") << Timecode(1, 0, 0, 0, df2997) << Timecode::FormatWithRate
                                      << "01:00:00:00:30000/1001";
        QTest::newRow("with rate 25") << Timecode(10, 0, 0, 24, r25) << Timecode::FormatWithRate << "10:00:00:24:25/1";
        QTest::newRow("with rate null") << Timecode() << Timecode::FormatWithRate << "--:--:--:--:--";
        QTest::newRow("display 25") << Timecode(10, 0, 0, 24, r25) << Timecode::FormatDisplay << "10:00:00:24";
        // At 50 and above two frames share one displayed number and the separator tells them
        // apart: 48 and 49 both show 24, the odd one after a full stop.
        QTest::newRow("display 50 odd") << Timecode(10, 0, 0, 49, r50) << Timecode::FormatDisplay << "10:00:00.24";
        QTest::newRow("display 50 even") << Timecode(10, 0, 0, 48, r50) << Timecode::FormatDisplay << "10:00:00:24";
        QTest::newRow("display 60 odd") << Timecode(10, 0, 0, 3, r60) << Timecode::FormatDisplay << "10:00:00.01";
        // At a drop rate the same pair is told apart by ";" for the even and "," for the odd
        // frame.
        QTest::newRow("display 59.94 df odd")
            << Timecode(1, 0, 0, 3, df5994) << Timecode::FormatDisplay << "01:00:00,01";
        QTest::newRow("display 59.94 df even")
            << Timecode(1, 0, 0, 2, df5994) << Timecode::FormatDisplay << "01:00:00;01";
        QTest::newRow("display 59.94 nd odd")
            << Timecode(1, 0, 0, 3, nd5994) << Timecode::FormatDisplay << "01:00:00.01";
        QTest::newRow("display 29.97 df") << Timecode(1, 0, 0, 15, df2997) << Timecode::FormatDisplay << "01:00:00;15";
        QTest::newRow("display null") << Timecode() << Timecode::FormatDisplay << "--:--:--:--";
        QTest::newRow("drop separators df")
            << Timecode(1, 2, 3, 4, df2997) << Timecode::FormatDropSeparators << "01;02;03;04";
        QTest::newRow("drop separators 59.94")
            << Timecode(1, 2, 3, 4, df5994) << Timecode::FormatDropSeparators << "01;02;03;04";
        QTest::newRow("drop separators 25")
            << Timecode(1, 2, 3, 4, r25) << Timecode::FormatDropSeparators << "01:02:03:04";
        QTest::newRow("drop separators null") << Timecode() << Timecode::FormatDropSeparators << "";
        // Seconds as a reduced fraction: 1 s and 5/25 s are 30/25 = 6/5.
        QTest::newRow("fcpx fraction") << Timecode(0, 0, 1, 5, r25) << Timecode::FormatFCPX << "6/5s";
        QTest::newRow("fcpx whole") << Timecode(0, 0, 2, 0, r25) << Timecode::FormatFCPX << "2s";
        QTest::newRow("fcpx zero") << Timecode(r25) << Timecode::FormatFCPX << "0s";
        QTest::newRow("fcpx 29.97 frame") << Timecode(0, 0, 0, 1, df2997) << Timecode::FormatFCPX << "1001/30000s";
        // The clock fields count as whole seconds even at 29.97, so an hour is 3600s and not
        // 107892 * 1001 / 30000 = 3599.9964 s.
        QTest::newRow("fcpx 29.97 hour") << Timecode(1, 0, 0, 0, df2997) << Timecode::FormatFCPX << "3600s";
        // Only the frame part uses the exact rate: 12 * 1001 / 24000 = 0.5005 s, and 10.5005 is
        // 21001/2000.
        QTest::newRow("fcpx 23.98 mixed") << Timecode(0, 0, 10, 12, r2398) << Timecode::FormatFCPX << "21001/2000s";
        QTest::newRow("fcpx null") << Timecode() << Timecode::FormatFCPX << "";
        QTest::newRow("milliseconds") << Timecode(1, 2, 3, 45, ms) << Timecode::FormatMilliseconds << "01:02:03:045";
        QTest::newRow("milliseconds null") << Timecode() << Timecode::FormatMilliseconds << "--:--:--:--";
        // A number outside the enum gives an empty text, not the dashes.
        QTest::newRow("unknown format") << Timecode(1, 2, 3, 4, r25) << Timecode::Format(9) << "";
    }
    void toString()
    {
        QFETCH(Timecode, timecode);
        QFETCH(Timecode::Format, format);
        QFETCH(QString, text);
        QCOMPARE(timecode.toString(format), text);
    }

    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Timecode::Format>("format");
        QTest::addColumn<FrameRate>("rate");
        QTest::addColumn<Timecode>("expected");
        QTest::newRow("plain") << "01:02:03:04" << Timecode::FormatPlain << r25 << Timecode(1, 2, 3, 4, r25);
        QTest::newRow("plain one digit fields")
            << "1:2:3:4" << Timecode::FormatPlain << r25 << Timecode(1, 2, 3, 4, r25);
        // Hours wrap as in the constructor, while a wrong number of fields, an empty field, a sign
        // or a number too large for an int gives null.
        QTest::newRow("plain hours wrap") << "25:00:00:00" << Timecode::FormatPlain << r25 << Timecode(1, 0, 0, 0, r25);
        QTest::newRow("plain three fields") << "01:02:03" << Timecode::FormatPlain << r25 << Timecode();
        QTest::newRow("plain five fields") << "01:02:03:04:05" << Timecode::FormatPlain << r25 << Timecode();
        QTest::newRow("plain empty field") << "01::03:04" << Timecode::FormatPlain << r25 << Timecode();
        QTest::newRow("plain letters") << "01:02:03:xx" << Timecode::FormatPlain << r25 << Timecode();
        QTest::newRow("plain negative") << "-1:02:03:04" << Timecode::FormatPlain << r25 << Timecode();
        QTest::newRow("plain too long a number")
            << "01:02:03:99999999999" << Timecode::FormatPlain << r25 << Timecode();
        QTest::newRow("plain other separators") << "01;02;03;04" << Timecode::FormatPlain << r25 << Timecode();
        // The dashes written for a null timecode read back as null, so that state survives a round
        // trip as text.
        QTest::newRow("placeholder") << "--:--:--:--" << Timecode::FormatPlain << r25 << Timecode();
        QTest::newRow("long placeholder") << "--:--:--:--:--" << Timecode::FormatWithRate << r25 << Timecode();
        QTest::newRow("empty") << "" << Timecode::FormatFCPX << r25 << Timecode();
        // In this format the rate argument is ignored and the separator decides. 29.97 drop is
        // written with ";" as well, but comes back as 30/1 drop.
        QTest::newRow("separator drop") << "01:00:00;00" << Timecode::FormatRateSeparator << r25
                                        << Timecode(1, 0, 0, 0, FrameRate(30, 1, true));
        QTest::newRow("separator 24") << "01:00:00+00" << Timecode::FormatRateSeparator << r25
                                      << Timecode(1, 0, 0, 0, r24);
        QTest::newRow("separator 25") << "01:00:00/12" << Timecode::FormatRateSeparator << r30
                                      << Timecode(1, 0, 0, 12, r25);
        QTest::newRow("separator colon is 30")
            << "01:00:00:29" << Timecode::FormatRateSeparator << r25 << Timecode(1, 0, 0, 29, r30);
        QTest::newRow("separator three fields") << "01:00/00" << Timecode::FormatRateSeparator << r25 << Timecode();
        QTest::newRow("with rate df") << "01:00:00:00:30000/1001" << Timecode::FormatWithRate << r25
                                      << Timecode(1, 0, 0, 0, df2997);
        QTest::newRow("with rate nd") << "01:00:00:00:30000/1001 nd" << Timecode::FormatWithRate << r25
                                      << Timecode(1, 0, 0, 0, nd2997);
        QTest::newRow("with rate 25") << "10:00:00:24:25/1" << Timecode::FormatWithRate << FrameRate()
                                      << Timecode(10, 0, 0, 24, r25);
        // The rate has to be in the text: four fields are refused instead of falling back to the
        // rate passed in.
        QTest::newRow("with rate four fields") << "01:00:00:00" << Timecode::FormatWithRate << r25 << Timecode();
        QTest::newRow("with rate bad field") << "01:00:x:00:25/1" << Timecode::FormatWithRate << r25 << Timecode();
        QTest::newRow("fcpx fraction") << "6/5s" << Timecode::FormatFCPX << r25 << Timecode(0, 0, 1, 5, r25);
        // Reverses the writer: 3600 s are exactly one hour on the clock at 29.97 too.
        QTest::newRow("fcpx whole") << "3600s" << Timecode::FormatFCPX << df2997 << Timecode(1, 0, 0, 0, df2997);
        QTest::newRow("fcpx 29.97 frame")
            << "1001/30000s" << Timecode::FormatFCPX << df2997 << Timecode(0, 0, 0, 1, df2997);
        QTest::newRow("fcpx zero") << "0s" << Timecode::FormatFCPX << r25 << Timecode(r25);
        // 90000 s are 25 hours, so the time wraps to 01:00:00:00.
        QTest::newRow("fcpx past a day") << "90000s" << Timecode::FormatFCPX << r25 << Timecode(1, 0, 0, 0, r25);
        // The quotient does not fit 64 bits (and the division traps in them).
        QTest::newRow("fcpx lowest over -1")
            << "-9223372036854775808/-1s" << Timecode::FormatFCPX << r25 << Timecode(15, 30, 8, 0, r25);
        // The format fixes the rate at 1000, whatever is passed in.
        QTest::newRow("milliseconds") << "01:02:03:045" << Timecode::FormatMilliseconds << r25
                                      << Timecode(1, 2, 3, 45, ms);
    }
    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(Timecode::Format, format);
        QFETCH(FrameRate, rate);
        QFETCH(Timecode, expected);
        const Timecode tc = Timecode::fromString(text, format, rate);
        QCOMPARE(tc, expected);
        // The rate is compared by itself as well, since in several rows it has to come from the
        // text and not from the argument.
        QCOMPARE(tc.frameRate(), expected.frameRate());
    }

    // The reader of times typed into sidecars and fields: each form in the rate it names or is given,
    // and anything else, out-of-range fields included, invalid rather than midnight.
    void fromAnyString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FrameRate>("rate");
        QTest::addColumn<Timecode>("expected");
        QTest::newRow("plain") << "10:00:00:00" << FrameRate(100, 1, false)
                               << Timecode(10, 0, 0, 0, FrameRate(100, 1, false));
        QTest::newRow("plain in the rate") << "01:02:03:04" << r25 << Timecode(1, 2, 3, 4, r25);
        QTest::newRow("with its own rate") << "01:00:00:00:30000/1001" << r25 << Timecode(1, 0, 0, 0, df2997);
        // The slash stands for 25 and overrides the 30 passed in. For the same reason frame 27
        // after a slash is refused further down, although 30 fps would have room for it.
        QTest::newRow("separator names 25") << "01:00:00/12" << r30 << Timecode(1, 0, 0, 12, r25);
        QTest::newRow("separator names drop") << "01:00:00;02" << r25 << Timecode(1, 0, 0, 2, FrameRate(30, 1, true));
        QTest::newRow("whole seconds") << "5s" << r25 << Timecode(0, 0, 5, 0, r25);
        QTest::newRow("frame count") << "12" << r25 << Timecode(0, 0, 0, 12, r25);
        // A bare number is a frame count and not a field, so it may pass the frame limit: 250 / 25
        // = 10 s. At 100 fps the same text gives 2 s and 50 frames.
        QTest::newRow("frame count past a second") << "250" << r25 << Timecode(0, 0, 10, 0, r25);
        QTest::newRow("frame count at 100")
            << "250" << FrameRate(100, 1, false) << Timecode(0, 0, 2, 50, FrameRate(100, 1, false));
        QTest::newRow("blanks around") << " 12\n" << r25 << Timecode(0, 0, 0, 12, r25);
        QTest::newRow("two fields") << "1:30" << r25 << Timecode();
        QTest::newRow("frames beyond the rate") << "10:00:00:30" << r25 << Timecode();
        QTest::newRow("minutes beyond an hour") << "10:75:00:00" << r25 << Timecode();
        QTest::newRow("dropped frame") << "00:01:00:00" << FrameRate(30000, 1001, true) << Timecode();
        QTest::newRow("separator frames beyond its rate") << "01:00:00/27" << r30 << Timecode();
        // A "/" makes it the separator form, which it is not.
        QTest::newRow("rational seconds") << "6/5s" << r25 << Timecode();
        // 1.5 s at 25 is 37.5 frames. Nothing is rounded: a time between two frames is refused.
        QTest::newRow("seconds off the frame grid") << "1.5s" << r25 << Timecode();
        QTest::newRow("negative count") << "-12" << r25 << Timecode();
        // The number would still fit 64 bits, so it is refused for its size and not wrapped into
        // the day.
        QTest::newRow("count too long") << "1234567890123456789" << r25 << Timecode();
        QTest::newRow("letters") << "twelve" << r25 << Timecode();
        QTest::newRow("empty") << "" << r25 << Timecode();
        QTest::newRow("count without a rate") << "12" << FrameRate() << Timecode();
    }
    void fromAnyString()
    {
        QFETCH(QString, text);
        QFETCH(FrameRate, rate);
        QFETCH(Timecode, expected);
        const Timecode tc = Timecode::fromAnyString(text, rate);
        QCOMPARE(tc, expected);
        QCOMPARE(tc.frameRate(), expected.frameRate());
        // Ties the two tests together: whatever isn't null must be valid, so no form lets a
        // dropped or negative number through.
        QCOMPARE(tc.isValid(), !expected.isNull());
    }

    void fromStringFailures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Timecode::Format>("format");
        QTest::addColumn<FrameRate>("rate");
        QTest::addColumn<QtMsgType>("level");
        QTest::addColumn<QString>("message");
        const QString fcpx = "Timecode::fromString(FormatFCPX) err: ";
        // The formats meant for display can be written but not read. The messages contain the
        // numeric value of the enum, so reordering it changes the expected texts.
        QTest::newRow("duration is not read") << "1h 2m 3s" << Timecode::FormatDuration << r25 << QtWarningMsg
                                              << "Timecode::fromString: unsupported format: 2";
        QTest::newRow("display is not read") << "01:00:00:00" << Timecode::FormatDisplay << r25 << QtWarningMsg
                                             << "Timecode::fromString: unsupported format: 4";
        QTest::newRow("drop separators are not read") << "01;00;00;00" << Timecode::FormatDropSeparators << r25
                                                      << QtWarningMsg << "Timecode::fromString: unsupported format: 5";
        QTest::newRow("unknown format") << "01:00:00:00" << Timecode::Format(42) << r25 << QtWarningMsg
                                        << "Timecode::fromString: unsupported format: 42";
        // The hour is unreadable too, but the message is about the rate, which shows that the rate
        // is parsed before the fields.
        QTest::newRow("rate text warns first") << "xx:00:00:00:25/x" << Timecode::FormatWithRate << r25 << QtWarningMsg
                                               << "FrameRate::fromRationalString: string contains non-integers: "
                                                  "\"25/x\"";
        // 25 / 3 = 8.33 frames. The fraction is well formed, but the time doesn't fall on a frame
        // at this rate.
        QTest::newRow("fcpx non-integer") << "1/3s" << Timecode::FormatFCPX << r25 << QtDebugMsg
                                          << fcpx + "Non-integer frame count! Wrong frame rate?";
        QTest::newRow("fcpx without s") << "5" << Timecode::FormatFCPX << r25 << QtDebugMsg
                                        << fcpx + "Timecode missing 's'";
        QTest::newRow("fcpx three parts")
            << "1/2/3s" << Timecode::FormatFCPX << r25 << QtDebugMsg << fcpx + "Timecode has bad format";
        QTest::newRow("fcpx zero denominator") << "1/0s" << Timecode::FormatFCPX << r25 << QtDebugMsg
                                               << fcpx + "Timecode has bad format numerator or denominator";
        QTest::newRow("fcpx letters") << "as" << Timecode::FormatFCPX << r25 << QtDebugMsg
                                      << fcpx + "Timecode has bad format numerator or denominator";
        QTest::newRow("fcpx null rate") << "2s" << Timecode::FormatFCPX << FrameRate() << QtDebugMsg
                                        << fcpx + "Invalid framerate";
        QTest::newRow("fcpx zero denominator rate")
            << "2s" << Timecode::FormatFCPX << FrameRate(25, 0, false) << QtDebugMsg << fcpx + "Invalid framerate";
        QTest::newRow("fcpx zero numerator rate")
            << "2s" << Timecode::FormatFCPX << FrameRate(0, 1, false) << QtDebugMsg << fcpx + "Invalid framerate";
    }
    void fromStringFailures()
    {
        QFETCH(QString, text);
        QFETCH(Timecode::Format, format);
        QFETCH(FrameRate, rate);
        QFETCH(QtMsgType, level);
        QFETCH(QString, message);
        // Debug lines about a text end with a quoted prefix of it.
        if (level == QtDebugMsg)
            message += " in \"" + text + "\"";
        // Level and text must both match, and a message that fails to appear fails the row. So a
        // row proves which check turned the text down and not only that the result is null.
        QTest::ignoreMessage(level, qPrintable(message));
        QVERIFY(Timecode::fromString(text, format, rate).isNull());
    }

    // Every readable form reads back what it wrote (the separator form only for the rates its
    // separators name: 30000/1001 comes back as 30/1).
    void roundTrip_data()
    {
        QTest::addColumn<Timecode>("timecode");
        QTest::addColumn<Timecode::Format>("format");
        // Picked at the edges: midnight, the last frame of the day, the first number after dropped
        // ones, a tenth minute and the top frame numbers of the non-drop rates.
        const QVector<Timecode> timecodes = {
            Timecode(0, 0, 0, 0, r25),        Timecode(23, 59, 59, 24, r25),    Timecode(10, 11, 12, 13, r2398),
            Timecode(0, 1, 0, 2, df2997),     Timecode(23, 59, 59, 29, df2997), Timecode(0, 10, 0, 0, df5994),
            Timecode(12, 34, 56, 59, nd5994), Timecode(1, 0, 0, 29, nd2997),    Timecode(5, 4, 3, 49, r50),
        };
        for (const Timecode& tc : timecodes) {
            // Text and rate together name the row, so a failure shows which timecode and format it
            // came from.
            const QString name = tc.toString(Timecode::FormatWithRate);
            QTest::newRow(qPrintable(name + " plain")) << tc << Timecode::FormatPlain;
            QTest::newRow(qPrintable(name + " with rate")) << tc << Timecode::FormatWithRate;
            QTest::newRow(qPrintable(name + " fcpx")) << tc << Timecode::FormatFCPX;
        }
        QTest::newRow("separator 25") << Timecode(1, 2, 3, 4, r25) << Timecode::FormatRateSeparator;
        QTest::newRow("separator 24") << Timecode(1, 2, 3, 23, r24) << Timecode::FormatRateSeparator;
        QTest::newRow("milliseconds") << Timecode(23, 59, 59, 999, ms) << Timecode::FormatMilliseconds;
    }
    void roundTrip()
    {
        QFETCH(Timecode, timecode);
        QFETCH(Timecode::Format, format);
        // The plain and seconds formats hold no rate, so they depend on getting the timecode's own
        // rate here.
        const Timecode read = Timecode::fromString(timecode.toString(format), format, timecode.frameRate());
        QCOMPARE(read, timecode);
        QCOMPARE(read.frameRate(), timecode.frameRate());
    }

    void convertedTo_data()
    {
        QTest::addColumn<Timecode>("timecode");
        QTest::addColumn<FrameRate>("rate");
        QTest::addColumn<bool>("round");
        QTest::addColumn<Timecode>("expected");
        // Hours, minutes and seconds stay and only the frame is rescaled: 29 * 25 / 30 = 24.17,
        // cut to 24.
        QTest::newRow("30 to 25 truncates")
            << Timecode(0, 0, 10, 29, r30) << r25 << false << Timecode(0, 0, 10, 24, r25);
        // 15 * 25 / 30 = 12.5, which rounding takes to 13 and truncation in the next row to 12.
        QTest::newRow("30 to 25 rounds half up")
            << Timecode(0, 0, 10, 15, r30) << r25 << true << Timecode(0, 0, 10, 13, r25);
        QTest::newRow("30 to 25 half truncated")
            << Timecode(0, 0, 10, 15, r30) << r25 << false << Timecode(0, 0, 10, 12, r25);
        QTest::newRow("25 to 50 doubles") << Timecode(1, 0, 0, 12, r25) << r50 << false << Timecode(1, 0, 0, 24, r50);
        // 29 * 29.97 / 30 = 28.97. Truncation loses a whole frame even though the rates are nearly
        // the same, while rounding keeps 29.
        QTest::newRow("30 to 29.97 truncates")
            << Timecode(0, 0, 0, 29, r30) << df2997 << false << Timecode(0, 0, 0, 28, df2997);
        QTest::newRow("30 to 29.97 rounds")
            << Timecode(0, 0, 0, 29, r30) << df2997 << true << Timecode(0, 0, 0, 29, df2997);
        QTest::newRow("29.97 to 59.94 exact")
            << Timecode(2, 0, 0, 15, df2997) << df5994 << false << Timecode(2, 0, 0, 30, df5994);
        QTest::newRow("23.98 to 24") << Timecode(0, 0, 1, 23, r2398) << r24 << false << Timecode(0, 0, 1, 23, r24);
        QTest::newRow("same rate unchanged") << Timecode(1, 2, 3, 4, r25) << r25 << true << Timecode(1, 2, 3, 4, r25);
        QTest::newRow("invalid target") << Timecode(1, 2, 3, 4, r25) << FrameRate(0, 1, false) << false << Timecode();
        // A null source counts as zero and gives a valid midnight, so a caller that needs to keep
        // null has to test for it first.
        QTest::newRow("null source keeps zero frames") << Timecode() << r25 << false << Timecode(r25);
    }
    void convertedTo()
    {
        QFETCH(Timecode, timecode);
        QFETCH(FrameRate, rate);
        QFETCH(bool, round);
        QFETCH(Timecode, expected);
        QCOMPARE(timecode.convertedTo(rate, round), expected);
    }

    void fromBcdWord_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<FrameRate>("rate");
        QTest::addColumn<Timecode>("expected");
        // One byte for each field from hours down to frames, with one decimal digit in each four
        // bits: 0x56 means 56, not 86.
        QTest::newRow("25") << quint32(0x01020304) << r25 << Timecode(1, 2, 3, 4, r25);
        // At 50 and above the word counts pairs of frames, so 4 becomes frame 8. An odd frame
        // can't come out of these rows.
        QTest::newRow("50 counts pairs") << quint32(0x01020304) << r50 << Timecode(1, 2, 3, 8, r50);
        QTest::newRow("59.94 counts pairs") << quint32(0x01020304) << df5994 << Timecode(1, 2, 3, 8, nd5994);
        // 0x69 is the flag bit 0x40 plus 0x29, so the flag has to be masked off before the digits
        // are read, leaving frame 29.
        QTest::newRow("bit 6 sets drop") << quint32(0x23595969) << nd2997 << Timecode(23, 59, 59, 29, df2997);
        // The word decides about dropping in both directions: a clear bit turns a drop rate passed
        // in into the non-drop one.
        QTest::newRow("bit 6 clear clears drop") << quint32(0x10000000) << df2997 << Timecode(10, 0, 0, 0, nd2997);
        QTest::newRow("tens digits") << quint32(0x12345617) << r25 << Timecode(12, 34, 56, 17, r25);
    }
    void fromBcdWord()
    {
        QFETCH(quint32, word);
        QFETCH(FrameRate, rate);
        QFETCH(Timecode, expected);
        const Timecode tc = Timecode::fromBcdWord(word, rate);
        QCOMPARE(tc, expected);
    }

    void stream()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << Timecode(1, 2, 3, 4, df2997);
        }
        // Pins the byte layout so that stored data stays readable: four big-endian 32-bit fields,
        // numerator 0x7530 = 30000, denominator 0x3e9 = 1001 and one byte for the drop flag, 25
        // bytes in all.
        QCOMPARE(bytes.toHex(),
                 QByteArray("00000001000000020000000300000004"
                            "00007530000003e901"));
        QDataStream in(bytes);
        Timecode read;
        in >> read;
        QCOMPARE(read, Timecode(1, 2, 3, 4, df2997));

        const QVariant variant = QVariant::fromValue(Timecode(10, 0, 0, 0, r25));
        QByteArray variantBytes;
        {
            // Has to run before the variant is written, because QVariant can stream a custom type
            // only once its stream operators are registered.
            Media::registerValueMetaTypes();
            QDataStream out(&variantBytes, QIODevice::WriteOnly);
            out << variant;
        }
        QDataStream variantIn(variantBytes);
        QVariant readVariant;
        variantIn >> readVariant;
        QCOMPARE(readVariant.value<Timecode>(), Timecode(10, 0, 0, 0, r25));
        // QVariant writes the name of a custom type into the stream, so a changed name would cut
        // off variants saved earlier.
        QCOMPARE(QByteArray(QMetaType::typeName(readVariant.userType())), QByteArray("Media::Timecode"));
    }

    void debugForm()
    {
        QString text;
        QDebug(&text) << Timecode(0, 0, 1, 0, r25);
        // The whole text is compared, with its double blanks and the blank at the end.
        QCOMPARE(text, QString("Timecode [ 00:00:01:00 , 0 0 1 0 ,  FrameRate [ 25 / 1 , drop: false ] , 25 ] "));
    }

private:
    // Lets a test build a timecode from fields the constructor would wrap or refuse. It writes the
    // raw values in the order and width the stream operator reads, so a change to that layout has
    // to be made here too. Being private and not a slot, it isn't run as a test.
    static Timecode readTimecode(qint32 h, qint32 m, qint32 s, qint32 f, const FrameRate& rate)
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << h << m << s << f << rate;
        }
        QDataStream in(bytes);
        // Stays the null timecode unless the read succeeds, and any warning comes from the next
        // statement, so callers announce it before calling.
        Timecode tc;
        in >> tc;
        return tc;
    }
};

// The moc output comes last because it needs the complete Q_OBJECT class defined above.
RIZIVE_TEST(TimecodeTest)
#include "TimecodeTest.moc"
