#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace SearchStallSessionTesting {

const QRegularExpression counted(QStringLiteral("^(\\d+) result\\(s\\) found$"));

} // namespace SearchStallSessionTesting

using namespace SearchStallSessionTesting;

// Searches of the real program while the stand-in search service stalls or dies: the window answers and
// says that it searches, the user can cancel; a dead service is said in words, and the search runs again by
// itself once the service is back.
class SearchStallSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // Has the cluster's search service answer, hold every answer back, or die ("", "stalled", "dead").
    bool setSearchState(const QByteArray& state) const
    {
        QFile file(m_session->filePath(QStringLiteral("cluster/search-state")));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(state) == state.size();
    }

    // A quick search of the words, as a user starts it: the words typed into the field, Return.
    bool quickSearch(const QString& words) const
    {
        const Testing::AccessibleObject field
            = m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Quick search"));
        if (!m_program->click(field) || !m_program->keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}))
            return false;
        return m_program->type(words) && m_program->keys({QStringLiteral("Return")});
    }

    // The label of the search's state whose text matches, as it shows within the time; null when none.
    Testing::AccessibleObject searchLabel(const QRegularExpression& pattern, int timeoutMs) const
    {
        return m_program->waitForObject(QStringLiteral("label"), pattern, timeoutMs);
    }

    // The rows the asset list shows; -1 while it shows none.
    int listedRows() const
    {
        const Testing::AccessibleObject list
            = m_program->waitForControl(QStringLiteral("list"), QStringLiteral("Assets"), 2000);
        return list.isNull() ? -1 : m_program->tree().rowCount(list);
    }

    // "N result(s) found" shows, N rows above none, and the list holds them.
    bool resultsShow(int timeoutMs) const
    {
        return AppTest::waitFor(
            [&] {
                const Testing::AccessibleObject label = searchLabel(counted, 0);
                const int count
                    = label.isNull() ? -1 : counted.match(m_program->tree().name(label)).captured(1).toInt();
                return count > 0 && count == listedRows();
            },
            timeoutMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus());
        QVERIFY(m_program->choosePage(QStringLiteral("Search")));
    }

    // The service stalls; a quick search shows "Searching..." and a cancel button while the window answers,
    // the cancel ends it, and once the service answers again a search finds its rows.
    void stalledSearchShowsAndCancels()
    {
        QVERIFY(setSearchState("stalled"));
        QTest::qWait(1000);
        QVERIFY(quickSearch(QStringLiteral("clip")));
        // A window frozen on the request says nothing on the bus until its time-out.
        QVERIFY2(!searchLabel(QRegularExpression(QStringLiteral("^Searching\\.\\.\\.$")), 15000).isNull(),
                 "no \"Searching...\" while the service stalls");
        const Testing::AccessibleObject cancel
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Cancel search"), 5000);
        QVERIFY(!cancel.isNull());
        m_program->screenshot(QStringLiteral("searching"));
        // The window takes the user's keys meanwhile: the quick search field reads what is typed.
        const Testing::AccessibleObject field
            = m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Quick search"));
        QVERIFY(m_program->click(field));
        QVERIFY(m_program->type(QStringLiteral("s")));
        QVERIFY(AppTest::waitFor([&] { return m_program->tree().text(field) == QLatin1String("clips"); }, 10000));

        QVERIFY(m_program->click(cancel));
        QVERIFY2(!searchLabel(QRegularExpression(QStringLiteral("^Search cancelled$")), 10000).isNull(),
                 "the cancel is not said");
        QVERIFY(AppTest::waitFor(
            [&] {
                return m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Cancel search"), 0)
                    .isNull();
            },
            10000));
        m_program->screenshot(QStringLiteral("cancelled"));

        QVERIFY(setSearchState(""));
        QTest::qWait(1000);
        QVERIFY(quickSearch(QStringLiteral("clip")));
        QVERIFY2(resultsShow(60000), "no rows once the service answers again");
    }

    // The service is dead: a search says so in words and what happens next, with nothing of the request;
    // the service back, the rows show without another click.
    void deadServiceIsSaidAndSearchedAgain()
    {
        QVERIFY(setSearchState("dead"));
        QTest::qWait(1000);
        QVERIFY(quickSearch(QStringLiteral("demo")));
        const Testing::AccessibleObject said = searchLabel(
            QRegularExpression(QStringLiteral("^The search service is not answering; the search will run again when "
                                              "it is back\\.$")),
            30000);
        m_program->screenshot(QStringLiteral("service-dead"));
        QVERIFY2(!said.isNull(), qPrintable(m_program->describe(m_program->program(), 0).left(4000)));
        QVERIFY(searchLabel(QRegularExpression(QStringLiteral("failed\\.|http|error")), 0).isNull());

        QVERIFY(setSearchState(""));
        QVERIFY2(resultsShow(90000), "the search did not run again once the service was back");
        m_program->screenshot(QStringLiteral("service-back"));
    }
};

RIZIVE_TEST(SearchStallSessionTest)
RIZIVE_TEST_OWN_NETWORK(SearchStallSessionTest)
#include "SearchStallSessionTest.moc"
