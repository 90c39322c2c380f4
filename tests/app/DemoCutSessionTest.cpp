#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtTest/QTest>

#include <memory>

namespace DemoCutSessionTesting {

const QString demoCut = QStringLiteral("Demo cut");
const QString notHandedOver = QStringLiteral("Not handed over");

} // namespace DemoCutSessionTesting

using namespace DemoCutSessionTesting;

// The demo's "Demo cut", whose entries are two clips with pictures and one of sound only, dragged out of
// the real program's Projects page against the local stand-in cluster. It is refused, since
// an editing application takes one frame rate a sequence and the sound-only entry counts as a rate of its
// own: the "Not handed over" box names it, the rates and the sound-only entry, and says what to do.
class DemoCutSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus());
    }

    // No document is left for the drag; the log has the check's warning.
    void demoCutAloneIsToldOnScreen()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Projects")));
        QVERIFY(m_program->expandRow(QStringLiteral("Edits")));
        const QStringList before = m_session->interchangeFiles();
        const int linesBefore = m_session->logLines().size();
        QString text;
        QVERIFY(m_program->dragRowOut(demoCut, [&] {
            const Testing::AccessibleObject box = m_program->waitForWindow(notHandedOver, 0);
            text = box.isNull() ? QString() : m_program->labelTexts(box);
            return text.contains(QLatin1String("Demo cut"));
        }));
        const QRegularExpression told(
            QStringLiteral("^The sequence \"Demo cut\" cannot be handed over: an editing application takes one frame "
                           "rate a sequence, and its entries have (.+)\\. An entry of sound only counts as a rate of "
                           "its own\\. Drag a sequence whose entries all have one frame rate \\(the clips of the "
                           "others can be dragged on their own\\), then drag again\\.$"),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = told.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        const QRegularExpressionMatch rates
            = QRegularExpression(QStringLiteral("^(\\d+/\\d+ and no picture|no picture \\(\"([^\"]+)\", sound only\\) "
                                                "and \\d+/\\d+)"))
                  .match(match.captured(1));
        const QRegularExpressionMatch sound
            = QRegularExpression(QStringLiteral("no picture \\(\"([^\"]+)\", sound only\\)")).match(match.captured(1));
        QVERIFY2(rates.hasMatch() && sound.hasMatch(), qPrintable(match.captured(1)));
        QVERIFY(!sound.captured(1).isEmpty());
        QVERIFY2(text.contains(QStringLiteral("Nothing was handed to the editing application")), qPrintable(text));
        // Told once, though the drag asked twice (as a group and as a sequence).
        QCOMPARE(text.count(QStringLiteral("cannot be handed over")), 1);
        m_program->screenshot(QStringLiteral("demo-cut-not-handed-over"));
        QCOMPARE(m_session->interchangeFiles(), before);
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(linesBefore));
        QVERIFY2(warnings.join(QLatin1Char('\n')).contains(QStringLiteral("mixed frame rates:")),
                 qPrintable(warnings.join(QLatin1Char('\n'))));

        const Testing::AccessibleObject box = m_program->waitForWindow(notHandedOver, 0);
        QVERIFY(!box.isNull());
        const QList<Testing::AccessibleObject> ok
            = tree().findAll(box, QStringLiteral("push button"), QStringLiteral("OK"));
        QVERIFY(!ok.isEmpty());
        QVERIFY(m_program->click(ok.first()));
        QVERIFY(AppTest::waitFor([&] { return m_program->waitForWindow(notHandedOver, 0).isNull(); }, 10000));
    }

    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(DemoCutSessionTest)
RIZIVE_TEST_OWN_NETWORK(DemoCutSessionTest)
#include "DemoCutSessionTest.moc"
