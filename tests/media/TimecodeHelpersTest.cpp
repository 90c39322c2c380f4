/*
 * Checks the free functions that parse a timecode from text, build one from seconds, add two
 * together and shift one by whole seconds. Qt Test runs a _data slot first and then calls the slot
 * of the same name once for each row, which fetches the columns by name. Input that can't be used
 * is expected to give the null timecode, so good and bad rows share a table and one comparison.
 */
#include "media/time/TimecodeHelpers.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>

class TimecodeHelpersTest : public QObject
{
    Q_OBJECT

    static constexpr Media::FrameRate r25{25, 1, false};
    static constexpr Media::FrameRate df2997{30000, 1001, true};

private slots:
    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<Media::Timecode>("expected");
        QTest::newRow("plain") << "01:00:00:00" << r25 << Media::Timecode(1, 0, 0, 0, r25);
        QTest::newRow("with rate") << "01:00:00:00:30000/1001" << r25 << Media::Timecode(1, 0, 0, 0, df2997);
        // The semicolon names a rate by itself: the result is 30/1 drop, neither the 25 passed in
        // nor 30000/1001.
        QTest::newRow("separator") << "01:00:00;00" << r25
                                   << Media::Timecode(1, 0, 0, 0, Media::FrameRate(30, 1, true));
        QTest::newRow("full stop is the separator rule") << "12.5s" << r25 << Media::Timecode();
        QTest::newRow("seconds") << "90s" << r25 << Media::Timecode(0, 1, 30, 0, r25);
        QTest::newRow("slash is the separator rule too") << "6/5s" << r25 << Media::Timecode();
        QTest::newRow("frame count") << "1500" << r25 << Media::Timecode(0, 1, 0, 0, r25);
        // 1800 frames use up 00:00:00:00 to 00:00:59:29. Numbers 00 and 01 of the next minute are
        // dropped at this rate, so the count lands on frame 02.
        QTest::newRow("frame count drop frame") << "1800" << df2997 << Media::Timecode(0, 1, 0, 2, df2997);
        QTest::newRow("letters") << "abc" << r25 << Media::Timecode();
        QTest::newRow("negative count") << "-5" << r25 << Media::Timecode();
        QTest::newRow("plain drop frame falls through to the count") << "00:01:00:00" << df2997 << Media::Timecode();
    }
    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(Media::FrameRate, rate);
        QFETCH(Media::Timecode, expected);
        const Media::Timecode tc = timecodeFromText(text, rate);
        QCOMPARE(tc, expected);
        QCOMPARE(tc.frameRate(), expected.frameRate());
    }

    void fromSeconds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<Media::Timecode>("expected");
        // 3661.5 s at 25 is 91537.5 frames, taken as 91538. The 3661 whole seconds hold 91525 of
        // them, which leaves frame 13.
        QTest::newRow("half frame rounds up") << 3661.5 << r25 << Media::Timecode(1, 1, 1, 13, r25);
        QTest::newRow("whole") << 10.0 << r25 << Media::Timecode(0, 0, 10, 0, r25);
        QTest::newRow("just below a frame") << 0.019 << r25 << Media::Timecode(0, 0, 0, 0, r25);
        QTest::newRow("next day") << 86400.0 + 5 << r25 << Media::Timecode(0, 0, 5, 0, r25);
        // -12.5 frames become -12, so a half goes to the later frame below zero too: 12 frames
        // before midnight is 23:59:59:13.
        QTest::newRow("negative") << -0.5 << r25 << Media::Timecode(23, 59, 59, 13, r25);
        QTest::newRow("null rate") << 5.0 << Media::FrameRate() << Media::Timecode();
        QTest::newRow("not a number") << std::nan("") << r25 << Media::Timecode();
    }
    void fromSeconds()
    {
        QFETCH(double, seconds);
        QFETCH(Media::FrameRate, rate);
        QFETCH(Media::Timecode, expected);
        QCOMPARE(timecodeFromSeconds(seconds, rate), expected);
    }

    void sum_data()
    {
        QTest::addColumn<Media::Timecode>("a");
        QTest::addColumn<Media::Timecode>("b");
        QTest::addColumn<Media::Timecode>("expected");
        QTest::newRow("carry frames") << Media::Timecode(0, 0, 59, 20, r25) << Media::Timecode(0, 0, 0, 10, r25)
                                      << Media::Timecode(0, 1, 0, 5, r25);
        QTest::newRow("wrap hours") << Media::Timecode(23, 30, 0, 0, r25) << Media::Timecode(1, 0, 0, 0, r25)
                                    << Media::Timecode(0, 30, 0, 0, r25);
        // The fields are added with plain carries and not through frame counts: 29 + 1 = 30 frames
        // carry into 00:01:00:00, although that number is dropped at this rate.
        QTest::newRow("no drop correction")
            << Media::Timecode(0, 0, 59, 29, df2997) << Media::Timecode(0, 0, 0, 1, df2997)
            << Media::Timecode(0, 1, 0, 0, df2997);
        QTest::newRow("invalid a") << Media::Timecode() << Media::Timecode(0, 0, 0, 1, r25) << Media::Timecode();
        QTest::newRow("invalid b") << Media::Timecode(0, 0, 0, 1, r25) << Media::Timecode(0, 1, 0, 0, df2997)
                                   << Media::Timecode();
    }
    void sum()
    {
        QFETCH(Media::Timecode, a);
        QFETCH(Media::Timecode, b);
        QFETCH(Media::Timecode, expected);
        QCOMPARE(timecodeSum(a, b), expected);
    }

    void addSeconds()
    {
        QCOMPARE(timecodeAddSeconds(Media::Timecode(r25), -1), Media::Timecode(23, 59, 59, 0, r25));
        QCOMPARE(timecodeAddSeconds(Media::Timecode(23, 59, 59, 7, r25), 2), Media::Timecode(0, 0, 1, 7, r25));
        QCOMPARE(timecodeAddSeconds(Media::Timecode(1, 0, 0, 7, r25), -7200), Media::Timecode(23, 0, 0, 7, r25));
        // A dropped number is normalised through the frame count.
        QCOMPARE(timecodeAddSeconds(Media::Timecode(0, 0, 59, 0, df2997), 1), Media::Timecode(0, 0, 59, 28, df2997));
        // A shift of zero must hand back its input untouched, even a dropped number that a trip
        // through the count would turn into 00:00:59:28.
        const Media::Timecode unchanged(0, 1, 0, 0, df2997);
        QCOMPARE(timecodeAddSeconds(unchanged, 0), unchanged);
    }
};

// A Q_OBJECT class declared in a source file needs its moc output included there, after the class
// definition.
RIZIVE_TEST(TimecodeHelpersTest)
#include "TimecodeHelpersTest.moc"
