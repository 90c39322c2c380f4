/*
 * Checks a period between two timecodes, with most weight on periods that run through midnight,
 * where the end has a smaller clock time than the start. Membership, containment, intersection and
 * union treat both ends as part of the period, while the plain frame count is the distance from
 * start to end. Mismatched or half-null ends are still stored, but raise a warning that the tests
 * have to announce before the period is built. The two small factories at the top keep the tables
 * at 25 fps, so a row differs only in its clock fields.
 */
#include "media/time/TimecodePeriod.h"

#include "testing/TestRegistry.h"

#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using Media::FrameRate;
using Media::Timecode;
using Media::TimecodePeriod;

class TimecodePeriodTest : public QObject
{
    Q_OBJECT

    static constexpr FrameRate r25{25, 1, false};

    static Timecode at25(int h, int m, int s, int f) { return Timecode(h, m, s, f, r25); }

    // Takes the start fields and then the end fields. An end earlier on the clock than the start
    // is meant: it makes a period through midnight.
    static TimecodePeriod period25(int h1, int m1, int s1, int f1, int h2, int m2, int s2, int f2)
    {
        return TimecodePeriod(at25(h1, m1, s1, f1), at25(h2, m2, s2, f2));
    }

private slots:
    void contains_data()
    {
        QTest::addColumn<TimecodePeriod>("period");
        QTest::addColumn<Timecode>("timecode");
        QTest::addColumn<bool>("inside");
        // The two fixtures need opposite tests. For day a timecode must be after the start and
        // before the end; for night either one is enough, so 23:30 passes by the start and 00:30
        // by the end, while noon fails both.
        const TimecodePeriod night = period25(23, 0, 0, 0, 1, 0, 0, 0);
        const TimecodePeriod day = period25(10, 0, 0, 0, 10, 0, 10, 0);
        QTest::newRow("night before midnight") << night << at25(23, 30, 0, 0) << true;
        QTest::newRow("night after midnight") << night << at25(0, 30, 0, 0) << true;
        QTest::newRow("night start") << night << at25(23, 0, 0, 0) << true;
        QTest::newRow("night end") << night << at25(1, 0, 0, 0) << true;
        QTest::newRow("night noon") << night << at25(12, 0, 0, 0) << false;
        QTest::newRow("night just after end") << night << at25(1, 0, 0, 1) << false;
        QTest::newRow("day start") << day << at25(10, 0, 0, 0) << true;
        QTest::newRow("day end included") << day << at25(10, 0, 10, 0) << true;
        QTest::newRow("day before") << day << at25(9, 59, 59, 24) << false;
        QTest::newRow("day after") << day << at25(10, 0, 10, 1) << false;
        // Start equal to end is a period of one frame, not an empty one and not a whole day.
        QTest::newRow("single frame") << period25(10, 0, 0, 0, 10, 0, 0, 0) << at25(10, 0, 0, 0) << true;
        QTest::newRow("single frame, next") << period25(10, 0, 0, 0, 10, 0, 0, 0) << at25(10, 0, 0, 1) << false;
    }
    void contains()
    {
        QFETCH(TimecodePeriod, period);
        QFETCH(Timecode, timecode);
        QFETCH(bool, inside);
        QCOMPARE(period.contains(timecode), inside);
        // Both spellings of the query have to agree on every row.
        QCOMPARE(period.containsTimecode(timecode), inside);
    }

    void frameCounts_data()
    {
        QTest::addColumn<TimecodePeriod>("period");
        QTest::addColumn<qint64>("count");
        QTest::newRow("two hours through midnight") << period25(23, 0, 0, 0, 1, 0, 0, 0) << qint64(180000);
        // From the last frame of the day, one step reaches 00:00:00:00 and a second reaches
        // 00:00:00:01, so the distance is 2 although three frames are touched.
        QTest::newRow("one frame through midnight") << period25(23, 59, 59, 24, 0, 0, 0, 1) << qint64(2);
        QTest::newRow("empty") << period25(10, 0, 0, 0, 10, 0, 0, 0) << qint64(0);
        QTest::newRow("ten seconds") << period25(10, 0, 0, 0, 10, 0, 10, 0) << qint64(250);
        const FrameRate df(30000, 1001, true);
        // The minute from 23:59:00:02 to midnight has 1800 - 2 = 1798 frames and the first minute
        // of the day has all 1800, as minute 0 drops nothing. Together that is 3598.
        QTest::newRow("drop frame through midnight")
            << TimecodePeriod(Timecode(23, 59, 0, 2, df), Timecode(0, 1, 0, 2, df)) << qint64(3598);
    }
    void frameCounts()
    {
        QFETCH(TimecodePeriod, period);
        QFETCH(qint64, count);
        QCOMPARE(period.frameCount(), count);
        // The inclusive count is one more in every case, so the row named "empty" still has one
        // frame.
        QCOMPARE(period.frameCountInclusive(), int(count + 1));
    }

    void containsPeriod_data()
    {
        QTest::addColumn<TimecodePeriod>("outer");
        QTest::addColumn<TimecodePeriod>("inner");
        QTest::addColumn<bool>("contained");
        const TimecodePeriod night = period25(22, 0, 0, 0, 2, 0, 0, 0);
        QTest::newRow("inside") << period25(10, 0, 0, 0, 11, 0, 0, 0) << period25(10, 10, 0, 0, 10, 20, 0, 0) << true;
        QTest::newRow("itself") << night << night << true;
        QTest::newRow("crossing midnight inside") << night << period25(23, 0, 0, 0, 1, 0, 0, 0) << true;
        // Both ends, 01:00 and 23:00, lie inside 22:00 to 02:00, yet the period between them runs
        // through the whole day outside it. Testing the two ends alone would accept it.
        QTest::newRow("reversed inside") << night << period25(1, 0, 0, 0, 23, 0, 0, 0) << false;
        QTest::newRow("overlapping") << period25(10, 0, 0, 0, 11, 0, 0, 0) << period25(10, 30, 0, 0, 11, 30, 0, 0)
                                     << false;
    }
    void containsPeriod()
    {
        QFETCH(TimecodePeriod, outer);
        QFETCH(TimecodePeriod, inner);
        QFETCH(bool, contained);
        QCOMPARE(outer.containsPeriod(inner), contained);
    }

    void intersectAndUnite_data()
    {
        QTest::addColumn<TimecodePeriod>("a");
        QTest::addColumn<TimecodePeriod>("b");
        QTest::addColumn<bool>("intersects");
        QTest::addColumn<TimecodePeriod>("intersection");
        QTest::addColumn<TimecodePeriod>("unionPeriod");
        // 10:00:09:24 and 10:00:10:00 are neighbouring frames at 25 fps. They share no frame, so
        // the intersection is null, but no gap lies between them and the union is still one
        // period.
        QTest::newRow("adjacent") << period25(10, 0, 0, 0, 10, 0, 9, 24) << period25(10, 0, 10, 0, 10, 0, 20, 0)
                                  << false << TimecodePeriod() << period25(10, 0, 0, 0, 10, 0, 20, 0);
        // The same pair with the sides swapped: the result must not depend on which period the
        // method is called on.
        QTest::newRow("adjacent, other first")
            << period25(10, 0, 10, 0, 10, 0, 20, 0) << period25(10, 0, 0, 0, 10, 0, 9, 24) << false << TimecodePeriod()
            << period25(10, 0, 0, 0, 10, 0, 20, 0);
        QTest::newRow("overlapping") << period25(10, 0, 0, 0, 10, 0, 10, 0) << period25(10, 0, 5, 0, 10, 0, 20, 0)
                                     << true << period25(10, 0, 5, 0, 10, 0, 10, 0)
                                     << period25(10, 0, 0, 0, 10, 0, 20, 0);
        QTest::newRow("overlapping, other first")
            << period25(10, 0, 5, 0, 10, 0, 20, 0) << period25(10, 0, 0, 0, 10, 0, 10, 0) << true
            << period25(10, 0, 5, 0, 10, 0, 10, 0) << period25(10, 0, 0, 0, 10, 0, 20, 0);
        QTest::newRow("nested") << period25(9, 0, 0, 0, 12, 0, 0, 0) << period25(10, 0, 0, 0, 11, 0, 0, 0) << true
                                << period25(10, 0, 0, 0, 11, 0, 0, 0) << period25(9, 0, 0, 0, 12, 0, 0, 0);
        // A gap can't be expressed by one start and one end, so the union is null rather than a
        // period that covers the gap.
        QTest::newRow("apart") << period25(10, 0, 0, 0, 10, 0, 1, 0) << period25(11, 0, 0, 0, 11, 0, 1, 0) << false
                               << TimecodePeriod() << TimecodePeriod();
        // The shared half hour lies wholly after midnight, so the intersection no longer crosses
        // it, while the union keeps the start from the evening before.
        QTest::newRow("through midnight")
            << period25(23, 0, 0, 0, 0, 30, 0, 0) << period25(0, 0, 0, 0, 1, 0, 0, 0) << true
            << period25(0, 0, 0, 0, 0, 30, 0, 0) << period25(23, 0, 0, 0, 1, 0, 0, 0);
    }
    void intersectAndUnite()
    {
        QFETCH(TimecodePeriod, a);
        QFETCH(TimecodePeriod, b);
        QFETCH(bool, intersects);
        QFETCH(TimecodePeriod, intersection);
        QFETCH(TimecodePeriod, unionPeriod);
        QCOMPARE(a.intersects(b), intersects);
        QCOMPARE(a.intersected(b), intersection);
        QCOMPARE(a.united(b), unionPeriod);
    }

    void differentRatesGiveNull()
    {
        // Must come before the mixed period below, whose constructor raises the message. Qt Test
        // fails a test whose announced message never arrives, so this also proves that the warning
        // is given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^TimecodePeriod::CTOR: framerate mismatch:"));
        const FrameRate r30(30, 1, false);
        const TimecodePeriod thirty(Timecode(10, 0, 0, 0, r30), Timecode(11, 0, 0, 0, r30));
        const TimecodePeriod mixed(at25(10, 0, 0, 0), Timecode(11, 0, 0, 0, r30));
        // A mixed period is a third state: it keeps its ends and so isn't null, but it isn't valid
        // either. Even a union with itself gives the null period.
        QVERIFY(!mixed.isValid());
        QVERIFY(!mixed.isNull());
        QCOMPARE(period25(10, 0, 0, 0, 11, 0, 0, 0).intersected(thirty), TimecodePeriod());
        QCOMPARE(period25(10, 0, 0, 0, 11, 0, 0, 0).united(thirty), TimecodePeriod());
        QCOMPARE(mixed.united(mixed), TimecodePeriod());
    }

    void constructorWarnings_data()
    {
        QTest::addColumn<Timecode>("start");
        QTest::addColumn<Timecode>("end");
        QTest::addColumn<QString>("warning");
        const FrameRate df(30000, 1001, true);
        const FrameRate nd(30000, 1001, false);
        // Numerator and denominator agree here and only the drop flag differs, which has a message
        // of its own.
        QTest::newRow("drop flag") << Timecode(10, 0, 0, 0, df) << Timecode(11, 0, 0, 0, nd)
                                   << "^TimecodePeriod::CTOR: drop frame flag mismatch:";
        QTest::newRow("rate") << at25(10, 0, 0, 0) << Timecode(11, 0, 0, 0, FrameRate(30, 1, false))
                              << "^TimecodePeriod::CTOR: framerate mismatch:";
        QTest::newRow("null end") << at25(10, 0, 0, 0) << Timecode() << "^TimecodePeriod::CTOR: invalid start or end";
        QTest::newRow("null start") << Timecode() << at25(10, 0, 0, 0) << "^TimecodePeriod::CTOR: invalid start or end";
        QTest::newRow("both null") << Timecode() << Timecode() << QString();
    }
    void constructorWarnings()
    {
        QFETCH(Timecode, start);
        QFETCH(Timecode, end);
        QFETCH(QString, warning);
        // Two null ends make an ordinary null period without a message. Announcing one for that
        // row would fail it.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        const TimecodePeriod period(start, end);
        // The warning changes nothing in the object: both ends are stored as given.
        QCOMPARE(period.start(), start);
        QCOMPARE(period.end(), end);
    }

    void compare()
    {
        const TimecodePeriod night = period25(23, 0, 0, 0, 1, 0, 0, 0);
        // compare asks whether the first timecode comes strictly before the second as seen from
        // the start of the period. In this night 23:30 is 30 minutes in and 00:30 is 90 minutes
        // in, so the clock order is reversed. Equal timecodes give false.
        QVERIFY(night.compare(at25(23, 30, 0, 0), at25(0, 30, 0, 0)));
        QVERIFY(!night.compare(at25(0, 30, 0, 0), at25(23, 30, 0, 0)));
        QVERIFY(!night.compare(at25(0, 30, 0, 0), at25(0, 30, 0, 0)));

        // A plain string has to match the whole message, with its double blank and colons, whereas
        // the regular expression further down checks only the beginning.
        QTest::ignoreMessage(QtWarningMsg,
                             "TimecodePeriod::compare: time is not in this period.  Can't compare "
                             "Start: 23:00:00:00 End:: 01:00:00:00 a: 12:00:00:00");
        QVERIFY(!night.compare(at25(12, 0, 0, 0), at25(0, 30, 0, 0)));
        QTest::ignoreMessage(QtWarningMsg,
                             "TimecodePeriod::compare: time is not in this period.  Can't compare "
                             "Start: 23:00:00:00 End:: 01:00:00:00 b:: 12:00:00:00");
        QVERIFY(!night.compare(at25(23, 30, 0, 0), at25(12, 0, 0, 0)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^TimecodePeriod::compare: framerate mismatch:"));
        QVERIFY(!night.compare(at25(23, 30, 0, 0), Timecode(0, 30, 0, 0, FrameRate(30, 1, false))));
    }

    void textForms()
    {
        QCOMPARE(period25(10, 0, 0, 0, 10, 0, 10, 0).toString(), QString("10:00:00:00 - 10:00:10:00"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^TimecodePeriod::CTOR: invalid start or end"));
        QCOMPARE(TimecodePeriod(at25(10, 0, 0, 0), Timecode()).toString(), QString("10:00:00:00 - --:--:--:--"));
        QString text;
        // The temporary QDebug writes into text and is finished at the end of this statement, so
        // the string is complete when it is checked.
        QDebug(&text) << TimecodePeriod();
        QVERIFY2(text.startsWith("TimecodPeriod [ Timecode ["), qPrintable(text));
        QVERIFY(TimecodePeriod().isNull());
        QVERIFY(!TimecodePeriod().isValid());
    }
};

// Has to stay outside the class, followed by the moc output that the Q_OBJECT class in this source
// file needs.
RIZIVE_TEST(TimecodePeriodTest)
#include "TimecodePeriodTest.moc"
