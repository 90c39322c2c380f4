/*
 * Checks how output formats are ordered: single comparisons of two names by naturalLessThan(), the
 * same comparison against the sort program, whole lists put through sortOutputFormats(), and the
 * comparison's consistency on awkward names. format() builds the lists' entries and namesOf()
 * turns a list back into text that can be compared in one step. The tests share no state, and each
 * takes its rows from the function of its own name plus _data where there is one. The comparison
 * with sort starts an external process, so a sort that knows -V must be on the path.
 */
#include "ingest/config/OutputFormatOrder.h"

#include "media/encoding/Encoding.h"
#include "testing/TestRegistry.h"

#include <QtCore/QProcess>
#include <QtTest/QTest>

namespace OutputFormatOrderTesting {

// A format of that display name; with a frame size unless it follows the source.
Ingest::OutputFormat format(const QString& name, bool followsSource)
{
    Ingest::OutputFormat made;
    made.setName(name);
    made.setIdentifier(name);
    made.setDisplayName(name);
    // Leaving the encoding out keeps the frame size null, the state that namesOf() marks.
    if (!followsSource)
        made.setVideoEncoding(Media::Encoding::dv100Ntsc1080i());
    return made;
}

// A format with a null frame size gets an asterisk, so "Copy 10" following the source reads "Copy
// 10*". The expected lists thus check the group of a format along with its place.
QStringList namesOf(const QList<Ingest::OutputFormat>& formats)
{
    QStringList names;
    for (const Ingest::OutputFormat& each : formats)
        names.append(each.displayName() + (each.frameFormat().frameSize().isNull() ? "*" : ""));
    return names;
}

} // namespace OutputFormatOrderTesting

// addColumn() and QFETCH carry the list as a meta-type; the macro has to stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(QList<Ingest::OutputFormat>)

using namespace OutputFormatOrderTesting;

// The order in which output formats are offered: source-following formats first, names naturally.
class OutputFormatOrderTest : public QObject
{
    Q_OBJECT

private slots:
    void naturalLessThan_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        // Character by character '1' comes before '3' and would put DNxHD 120 first; by value 36
        // is less than 120.
        QTest::newRow("numbers as numbers") << "DNxHD 36"
                                            << "DNxHD 120" << true;
        QTest::newRow("and not the other way") << "DNxHD 120"
                                               << "DNxHD 36" << false;
        QTest::newRow("hyphen in the first run") << "AVC-Intra 50"
                                                 << "AVC-Intra 100" << true;
        QTest::newRow("leading digits before letters") << "422 HQ"
                                                       << "ProRes 422" << true;
        // Case counts: 'Z' is 0x5A and 'a' is 0x61. A comparison that ignored case would fail
        // here.
        QTest::newRow("upper case before lower case") << "Zeta"
                                                      << "alpha" << true;
        QTest::newRow("empty before anything") << ""
                                               << "A" << true;
        // Equal texts must give false, or the comparison would not be the strict order that
        // std::sort requires.
        QTest::newRow("equal texts") << "XDCAM HD 50"
                                     << "XDCAM HD 50" << false;
        // The numeric rule does not reach every number in a name. Here 9 and 10 come after the
        // matched runs and compare as text, where '9' is greater than '1', so the expected answer
        // is false.
        QTest::newRow("difference after the matched runs") << "A1B2C 9"
                                                           << "A1B2C 10" << false;
        QTest::newRow("second number") << "HD 1080i 50"
                                       << "HD 1080i 60" << true;
        QTest::newRow("numbers beyond any integer") << "X 99999999999999999999998"
                                                    << "X 99999999999999999999999" << true;
        // The first number is 2 to the power of 64; wrapped to 64 bits it would become 0 and
        // wrongly come before 2.
        QTest::newRow("beyond any integer against a small one") << "X 18446744073709551616"
                                                                << "X 2" << false;
        // 07 and 7 have the same value, so the remainder decides: " B" is not less than " A".
        QTest::newRow("leading zeros equal in value, then the rest decides") << "X 07 B"
                                                                             << "X 7 A" << false;
        QTest::newRow("and the other way") << "X 7 A"
                                           << "X 07 B" << true;
    }
    void naturalLessThan()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, less);
        QCOMPARE(Ingest::naturalLessThan(a, b), less);
    }

    // Names on which both rules agree come out as sort -V puts them.
    void agreesWithSortV()
    {
        const QStringList names{"XDCAM HD 50", "DNxHD 120",  "DNxHD 36",  "AVC-Intra 100", "AVC-Intra 50",
                                "IMX 30",      "IMX 50",     "DNxHD 145", "XDCAM HD 35",   "ProRes 422",
                                "IMX 40",      "DVCPRO 100", "DVCPRO 50", "H 264 10",      "H 264 8"};
        QProcess sort;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The C locale keeps sort's order independent of the machine's language settings. It is
        // added to the system environment, so that PATH survives.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        sort.setProcessEnvironment(environment);
        sort.start(QStringLiteral("sort"), {QStringLiteral("-V")});
        sort.write(names.join(QLatin1Char('\n')).toUtf8() + '\n');
        // sort prints nothing until its input ends; without this the wait below would run into its
        // timeout.
        sort.closeWriteChannel();
        QVERIFY(sort.waitForFinished(10000));
        const QStringList expected = QString::fromUtf8(sort.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QStringList ours = names;
        std::sort(ours.begin(), ours.end(), Ingest::naturalLessThan);
        QCOMPARE(ours, expected);
    }

    void sortOutputFormats_data()
    {
        QTest::addColumn<QList<Ingest::OutputFormat>>("formats");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("empty") << QList<Ingest::OutputFormat>() << QStringList();
        QTest::newRow("one") << QList<Ingest::OutputFormat>{format("DNxHD 36", false)} << QStringList{"DNxHD 36"};
        // By name alone AVC-Intra 50 would lead. The two source-following formats go first, and
        // the natural order holds within each group, so 36 stands before 120.
        QTest::newRow("two following the source first")
            << QList<Ingest::OutputFormat>{format("DNxHD 120", false), format("Source MXF", true),
                                           format("DNxHD 36", false), format("Copy 10", true),
                                           format("AVC-Intra 50", false)}
            << QStringList{"Copy 10*", "Source MXF*", "AVC-Intra 50", "DNxHD 36", "DNxHD 120"};
    }
    void sortOutputFormats()
    {
        QFETCH(QList<Ingest::OutputFormat>, formats);
        QFETCH(QStringList, sorted);
        // The list shares its data with this copy until one of them is changed. The sort works in
        // place, and the copy must keep the unsorted order, which only a list of two or more can
        // show.
        const QList<Ingest::OutputFormat> copy = formats;
        Ingest::sortOutputFormats(formats);
        QCOMPARE(namesOf(formats), sorted);
        QCOMPARE(namesOf(copy).size(), sorted.size());
        if (copy.size() > 1)
            QVERIFY(namesOf(copy) != sorted);
    }

    // Hostile names from a server never make the sort misbehave: every pair is ordered consistently.
    void consistentOnHostileNames()
    {
        // X 7 A, X 07 B and X 7 C mix two spellings of one value: a rule that let the spelling
        // decide in one pair and the remainder in another could go round in a circle.
        const QStringList names{"X 18446744073709551616",
                                "X 2",
                                "X 100",
                                "X 07 B",
                                "X 7 A",
                                "X 7 C",
                                "",
                                " ",
                                "::--",
                                "9",
                                "09",
                                "a1b2c3d4e5f6",
                                "\xC3\xA9t\xC3\xA9 5"};
        // Three properties are tried on all 13 names: none is less than itself, no pair is less
        // both ways, and a before b before c implies a before c. std::sort has undefined behaviour
        // with a comparison that breaks them.
        for (const QString& a : names) {
            QVERIFY(!Ingest::naturalLessThan(a, a));
            for (const QString& b : names) {
                QVERIFY(!(Ingest::naturalLessThan(a, b) && Ingest::naturalLessThan(b, a)));
                for (const QString& c : names) {
                    if (Ingest::naturalLessThan(a, b) && Ingest::naturalLessThan(b, c))
                        QVERIFY2(Ingest::naturalLessThan(a, c), qPrintable(a + " | " + b + " | " + c));
                }
            }
        }
    }
};

RIZIVE_TEST(OutputFormatOrderTest)
#include "OutputFormatOrderTest.moc"
