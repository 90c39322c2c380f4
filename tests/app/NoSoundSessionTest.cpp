#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtTest/QTest>

namespace NoSoundSessionTesting {

const QString noSoundOutput = QStringLiteral("No sound output");
const QString noTime = QStringLiteral("--:--:--:--");

} // namespace NoSoundSessionTesting

using namespace NoSoundSessionTesting;

// The real program on a machine without a sound device, as the audio library finds none: a clip of
// sound alone plays on the system clock, its position moving as with sound, and the message area says
// that there is no sound output, the keys left with the player.
class NoSoundSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    Testing::AccessibleObject transportButton(const QString& name) const
    {
        return m_program->waitForControl(QStringLiteral("push button"), name);
    }

    // Plays the open clip from its start to its end; the current times the strip showed on the way.
    QStringList playThrough()
    {
        const Testing::AccessibleObject play = transportButton(QStringLiteral("Play"));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        if (play.isNull() || strip.isNull() || !m_program->click(transportButton(QStringLiteral("Go to start")))
            || !m_program->waitForState(play, QStringLiteral("pressed"), false, 5000)
            || !m_program->keys({QStringLiteral("space")})
            || !m_program->waitForState(play, QStringLiteral("pressed"), true, 5000))
            return {};
        QStringList shown;
        AppTest::waitFor(
            [&] {
                const QString current = m_program->stripTime(strip, QStringLiteral("Current"));
                if (shown.isEmpty() || shown.last() != current)
                    shown.append(current);
                return !m_program->states(play).contains(QStringLiteral("pressed"));
            },
            20000);
        return shown;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        m_session->setNoSoundDevice();
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true")));
        QVERIFY(m_session->logLines().join(QLatin1Char('\n')).contains(QLatin1String("failed to open device")));
    }

    // The first play finds no sound device: the message area says so and the keys stay with the player,
    // so K stops the clip well before its end (a box would have taken K and the clip played on).
    void toldWithoutTakingTheKeys()
    {
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-03")));
        const Testing::AccessibleObject play = transportButton(QStringLiteral("Play"));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!play.isNull() && !strip.isNull());
        QVERIFY(m_program->click(transportButton(QStringLiteral("Go to start"))));
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        QVERIFY(m_program->waitForState(play, QStringLiteral("pressed"), true, 5000));
        const Testing::AccessibleObject told = m_program->waitForObject(
            QStringLiteral("label"), QRegularExpression(QStringLiteral("^No sound output")), 10000);
        m_program->screenshot(QStringLiteral("told-no-sound"));
        QVERIFY2(!told.isNull(), qPrintable(m_program->describe(m_program->program())));
        QCOMPARE(tree().name(told), QStringLiteral("No sound output: clips play without sound."));
        QVERIFY(m_program->waitForWindow(noSoundOutput, 0).isNull());
        QVERIFY(m_program->keys({QStringLiteral("k")}));
        QVERIFY(m_program->waitForState(play, QStringLiteral("pressed"), false, 5000));
        QVERIFY(m_program->stripTime(strip, QStringLiteral("Current"))
                != m_program->stripTime(strip, QStringLiteral("Out")));
    }

    // The six seconds of sound run through on the clock, to the out point.
    void soundAlonePlaysOnTheClock()
    {
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-audio-04")));
        const QStringList shown = playThrough();
        m_program->screenshot(QStringLiteral("played-without-sound"));
        const QSet<QString> times(shown.begin(), shown.end());
        QVERIFY2(times.size() >= 4 && !times.contains(noTime), qPrintable(shown.join(QLatin1Char(','))));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QCOMPARE(m_program->stripTime(strip, QStringLiteral("Current")),
                 m_program->stripTime(strip, QStringLiteral("Out")));
    }

    // Played again, a clip with pictures and sound runs as before, and no box ever opens.
    void toldOnlyOnce()
    {
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-02")));
        const QStringList shown = playThrough();
        QVERIFY2(shown.size() >= 4, qPrintable(shown.join(QLatin1Char(','))));
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-audio-04")));
        QVERIFY(playThrough().size() >= 4);
        QVERIFY(m_program->waitForWindow(noSoundOutput, 3000).isNull());
    }

    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(NoSoundSessionTest)
RIZIVE_TEST_OWN_NETWORK(NoSoundSessionTest)
#include "NoSoundSessionTest.moc"
