/*
 * Checks the reading of typed or imported timecode texts in three stages: timecodeFromText picks a
 * rate from the form of the text, normaliseTimecodeText fills in missing digits, and
 * timecodeInClipRate moves a read time onto a clip's rate. A text that cannot be read gives a null
 * timecode, and that null passes through the last stage without counting as a failure. The data
 * rows are the specification here; the test slots only run and compare them.
 */
#include "assetio/TimecodeText.h"

#include "OutsideTools.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using OutsideTools::at100;
using OutsideTools::at25;

class TimecodeTextTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Media::Timecode>("expected");
        const Media::FrameRate ms(1000, 1, false);
        // A text that names no rate and has at most two frame digits is read at 100 fps, which has
        // room for every two-digit frame number up to 99.
        QTest::newRow("blanks around") << "  10:00:00:12 " << at100(10, 0, 0, 12);
        QTest::newRow("semicolon") << "10:00:00;12" << at100(10, 0, 0, 12);
        QTest::newRow("hours and minutes") << "10:00" << at100(10, 0, 0, 0);
        QTest::newRow("leading colon") << ":05:00" << at100(0, 5, 0, 0);
        // An empty field counts as zero and keeps its place, so 10::05:00 is 10 h, 0 min, 5 s and
        // not 10 h 5 min.
        QTest::newRow("empty field") << "10::05:00" << at100(10, 0, 5, 0);
        QTest::newRow("milliseconds") << "01:02:03,456" << Media::Timecode(1, 2, 3, 456, ms);
        QTest::newRow("rate form") << "10:00:00:00:25/1" << at25(10, 0, 0, 0);
        QTest::newRow("rate form, blanks around") << "\t10:00:00:00:25/1 " << at25(10, 0, 0, 0);
        // 30000/1001 is taken as drop-frame unless the text ends in "nd", as the next row shows.
        QTest::newRow("drop-frame rate form")
            << "10:00:00:02:30000/1001" << Media::Timecode(10, 0, 0, 2, Media::FrameRate(30000, 1001, true));
        QTest::newRow("rate form marked non-drop")
            << "10:00:00:02:30000/1001 nd" << Media::Timecode(10, 0, 0, 2, Media::FrameRate(30000, 1001, false));
        QTest::newRow("short form at the end of a day") << "23:59:59:99" << at100(23, 59, 59, 99);
        QTest::newRow("milliseconds after a colon") << "01:02:03:456" << Media::Timecode(1, 2, 3, 456, ms);
        // Three digits in the last field switch the rate to 1000 fps, even where the value, here
        // 100, would barely miss the range of two digits.
        QTest::newRow("three-digit frames") << "10:00:00:100" << Media::Timecode(10, 0, 0, 100, ms);
        QTest::newRow("placeholder with rate") << "--:--:--:--:--" << Media::Timecode();
        QTest::newRow("placeholder") << "--:--:--:--" << Media::Timecode();
        QTest::newRow("no digits") << "goal!" << Media::Timecode();
        QTest::newRow("empty") << "" << Media::Timecode();
        // Numbers too large for their field give null, not a wrapped or clamped time.
        QTest::newRow("huge hours") << "99999999999999999999:00:00:00" << Media::Timecode();
        QTest::newRow("huge rate") << "00:00:00:00:99999999999999/1" << Media::Timecode();
        // 100000 colons hold no digit; the row also keeps the reader from choking on long input.
        QTest::newRow("very long text") << QString(100000, QLatin1Char(':')) << Media::Timecode();
    }
    void readsTexts()
    {
        QFETCH(QString, text);
        QFETCH(Media::Timecode, expected);
        const Media::Timecode read = AssetIO::timecodeFromText(text);
        QCOMPARE(read, expected);
    }

    // Subtitle files' times, read on a road of their own, read as the rate form they stand for.
    void readsMillisecondsAsTheirRateForm_data()
    {
        QTest::addColumn<QString>("text");
        // Some of these are out of range, such as 75 minutes or 99 hours. No fixed result is
        // expected for them, only that both ways of reading agree.
        for (const char* text : {"01:02:03,456", "01:02:03:456", "00:00:00,000", "23:59:59,999", "99:59:59,999",
                                 "10:75:99,999", " 01:02:03,456\t"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void readsMillisecondsAsTheirRateForm()
    {
        QFETCH(QString, text);
        // Blanks go first, since the rate has to follow the last digit directly: " 01:02:03,456\t"
        // becomes 01:02:03:456:1000/1.
        QString rateForm = text.trimmed();
        rateForm.replace(QLatin1Char(','), QLatin1Char(':'));
        rateForm += QStringLiteral(":1000/1");
        const Media::Timecode read = AssetIO::timecodeFromText(text);
        QCOMPARE(read, AssetIO::timecodeFromText(rateForm));
        // Null state and printed text are compared besides the value, so the two results must
        // agree in all three.
        QCOMPARE(read.isNull(), AssetIO::timecodeFromText(rateForm).isNull());
        QCOMPARE(read.toString(), AssetIO::timecodeFromText(rateForm).toString());
    }

    void normalisesTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading colon") << ":05:00"
                                       << "00:05:00";
        QTest::newRow("leading zero colon") << "0:05"
                                            << "00:05";
        QTest::newRow("trailing colon") << "10:"
                                        << "10:00";
        // Each gap between two colons becomes a 00 field: three colons in a row have two gaps,
        // hence four fields.
        QTest::newRow("runs of colons") << "10:::05"
                                        << "10:00:00:05";
    }
    void normalisesTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(AssetIO::normaliseTimecodeText(text), expected);
    }

    // One rule for every caller: rate-less times are relabelled, millisecond times converted by
    // time, and times whose frames the clip's rate cannot hold are refused.
    void placesTimesOnTheClipRate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<Media::Timecode>("expected");
        QTest::addColumn<bool>("fits");
        const Media::FrameRate df(30000, 1001, true);
        QTest::newRow("rate-less relabelled") << "10:00:01:12" << OutsideTools::rate25() << at25(10, 0, 1, 12) << true;
        // Milliseconds are cut down to a whole frame: 0.456 x 25 = 11.4 gives frame 11. In the
        // next row 0.999 x 25 = 24.975 gives 24, so the time never spills into the following
        // second.
        QTest::newRow("milliseconds by time") << "01:02:03,456" << OutsideTools::rate25() << at25(1, 2, 3, 11) << true;
        QTest::newRow("milliseconds at the end of a second")
            << "00:00:00,999" << OutsideTools::rate25() << at25(0, 0, 0, 24) << true;
        QTest::newRow("frames beyond the rate")
            << "01:02:03:56" << OutsideTools::rate25() << Media::Timecode() << false;
        // Drop-frame counting skips frame numbers 0 and 1 at the start of each minute not
        // divisible by ten, so 00:01:00:00 names no frame.
        QTest::newRow("dropped frame number") << "00:01:00:00" << df << Media::Timecode() << false;
        QTest::newRow("own rate kept") << "10:00:00:00:25/1" << OutsideTools::rate25() << at25(10, 0, 0, 0) << true;
        QTest::newRow("null stays null") << "" << OutsideTools::rate25() << Media::Timecode() << true;
    }
    void placesTimesOnTheClipRate()
    {
        QFETCH(QString, text);
        QFETCH(Media::FrameRate, rate);
        QFETCH(Media::Timecode, expected);
        QFETCH(bool, fits);
        // A refused time must also warn, and the expected message has to be announced before the
        // call.
        if (!fits)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^timecodeInClipRate: dropping")));
        // Starts as the opposite of the expected value, so the comparison fails if the call
        // doesn't write the flag.
        bool placed = !fits;
        const Media::Timecode result = AssetIO::timecodeInClipRate(AssetIO::timecodeFromText(text), rate, &placed);
        QCOMPARE(result, expected);
        QCOMPARE(placed, fits);
    }
};

RIZIVE_TEST(TimecodeTextTest)
#include "TimecodeTextTest.moc"
