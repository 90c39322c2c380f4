#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <memory>

// Camera cards in the Devices tab of the real program, as scripts/run starts it with its demo cards
// and two more plugged in: a P2 card whose clips the card cannot fully tell of, and a DVD's folder.
class CardsSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // The first showing label whose name matches; null when none shows within the time.
    Testing::AccessibleObject waitForLabel(const QRegularExpression& pattern, int timeoutMs = 20000) const
    {
        Testing::AccessibleObject found;
        AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& label :
                     tree().findAll(m_program->program(), QStringLiteral("label"))) {
                    if (!tree().extents(label).isEmpty() && pattern.match(tree().name(label)).hasMatch()) {
                        found = label;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
        QVERIFY(startSession());
        // The card plugged in beside the demo's.
        m_session->setProgramArguments(m_session->demoCardArguments()
                                       << QStringLiteral("--fakedevices")
                                       << CardTrees::path(QStringLiteral("p2-notices"))
                                       << QStringLiteral("--fakedevices") << CardTrees::path(QStringLiteral("dvd")));
        QVERIFY(startBus() && startProgramOnBus());
    }

    // A P2 card whose clips the card cannot fully tell of lists every clip all the same, and the pane
    // says under its count what the card could not tell and what to do; each clip's own tip tells
    // its own. Looked at twice, the log names each missing sound file once.
    void cardClipsListedWithNotices()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Devices")));
        const QString card = CardTrees::path(QStringLiteral("p2-notices"));
        for (int look = 0; look < 2; ++look) {
            QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("P2 - ") + card), 2));
            for (const char* clip : {"0001NT", "0002NT", "0003NT", "0004NT"})
                QVERIFY2(!m_program->waitForRow(QLatin1String(clip)).isEmpty(), clip);
        }
        QVERIFY(!waitForLabel(QRegularExpression(QStringLiteral("^4 result\\(s\\) found$"))).isNull());
        const Testing::AccessibleObject notices = waitForLabel(QRegularExpression(QStringLiteral("^0002NT: ")));
        QVERIFY(!notices.isNull());
        const QString text = tree().name(notices);
        const QStringList expected{
            "0002NT: 2 of the 4 sound files its card metadata names are not on the card (0002NT02.MXF, "
            "0002NT03.MXF): those channels have no sound.",
            "0003NT: Its card metadata, CONTENTS/CLIP/0003NT.XML, was not read: it is larger than 4 MB. It is shown "
            "without it; check the card, or copy it from the camera again.",
            "0004NT: Its card metadata, CONTENTS/CLIP/0004NT.XML, was not read: it is missing. It is shown without "
            "it; check the card, or copy it from the camera again."};
        QCOMPARE(text.split(QLatin1Char('\n')), expected);
        m_program->screenshot(QStringLiteral("card-notices"));

        // The card was listed first as the program started: what it said then counts as well.
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines());
        QCOMPARE(warnings.filter(QStringLiteral("0002NT02.MXF 0002NT03.MXF")).size(), 1);
        QCOMPARE(warnings.filter(QStringLiteral("0003NT.XML")).size(), 1);
        QCOMPARE(warnings.filter(QStringLiteral("0004NT.XML")).size(), 1);
    }

    // A DVD's title set, as dvdauthor writes it: its video object is listed as a clip, with its
    // picture; the navigation files are not.
    void dvdVideoObjectListed()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Devices")));
        const QString disc = CardTrees::path(QStringLiteral("dvd"));
        QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("[unknown format] - ") + disc), 2));
        const QRect clip = m_program->waitForRow(QStringLiteral("VTS_01_1"));
        m_program->screenshot(QStringLiteral("dvd-title-set"));
        QVERIFY(!clip.isEmpty());
        QVERIFY(!waitForLabel(QRegularExpression(QStringLiteral("^1 result\\(s\\) found$"))).isNull());
    }
};

RIZIVE_TEST(CardsSessionTest)
RIZIVE_TEST_OWN_NETWORK(CardsSessionTest)
#include "CardsSessionTest.moc"
