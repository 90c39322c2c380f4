#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtGui/QImage>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <memory>

namespace WindowSessionTesting {

// The AMQP port the program looks at first.
constexpr quint16 defaultAmqpPort = 5672;

// The port of the broker whose system-message exchange the log says the program reached; 0 when none.
int reachedBrokerPort(const QString& log)
{
    static const QRegularExpression connected(QStringLiteral(
        "connected to \"?amqp://[^ ]*@127\\.0\\.0\\.1:(\\d+)/\"? exchange \"?quarn_system_messages\"? queue"));
    const QRegularExpressionMatch match = connected.match(log);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// How long start-up waited for service discovery, as its log says; -1 when it says nothing.
int discoveryWaitMs(const QString& log)
{
    static const QRegularExpression waited(QStringLiteral("StartUp: waited (\\d+) ms for service discovery"));
    const QRegularExpressionMatch match = waited.match(log);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

const QStringList entryListColumns{QStringLiteral("No."),    QStringLiteral("Thumb"), QStringLiteral("Name"),
                                   QStringLiteral("In"),     QStringLiteral("Out"),   QStringLiteral("Duration"),
                                   QStringLiteral("Comment")};

// The first columns of the browser's details.
const QStringList browserColumns{QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Res.")};

// The place where two pictures of the screen differ; empty when they are the same.
QRect differingPlace(const QImage& first, const QImage& second, const QRect& within)
{
    QRect place;
    const QRect inside = within.intersected(first.rect()).intersected(second.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (first.pixel(x, y) != second.pixel(x, y))
                place |= QRect(x, y, 1, 1);
    return place;
}

QString placeText(const QRect& place)
{
    return QStringLiteral("%1x%2+%3+%4").arg(place.width()).arg(place.height()).arg(place.left()).arg(place.top());
}

} // namespace WindowSessionTesting

using namespace WindowSessionTesting;

// The program's window and start as a user meets them, on the real program against the local stand-in
// cluster as scripts/run starts it. The default AMQP port is taken by something that is not the cluster's
// broker (another broker, another test), as on a machine that already runs one: the demo still reaches
// its own.
class WindowSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // Holds the default AMQP port from before the cluster starts.
    QTcpServer m_otherBroker;

    QString log() const { return m_session->logLines().join(QLatin1Char('\n')); }
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // The program on the accessibility bus, with the window's routing steps in its log; started once.
    bool startProgram()
    {
        if (!m_program) {
            m_program = std::make_unique<AppTest::AccessibleProgram>(*m_session);
            if (!m_program->startBus())
                return false;
        }
        if (m_session->isProgramRunning())
            return true;
        return m_program->startProgram(QStringLiteral("browser.shell.window.debug=true"));
    }

    // Opens the demo project's stored sequence of the name from the Projects page.
    bool openDemoSequence(const QString& name)
    {
        const QString opened = QStringLiteral("Dozorod::setPlaybackSequence true");
        const int before = m_session->logLines().size();
        return m_program->openDemoSequence(name)
            && AppTest::waitFor(
                   [&] { return m_session->logLines().mid(before).join(QLatin1Char('\n')).contains(opened); }, 20000);
    }

    // Shows the "Demo media" space in the browser: chosen under the media spaces' local branch (opened by
    // its branch mark) and double-clicked.
    bool showDemoMedia()
    {
        if (!m_program->choosePage(QStringLiteral("Media Spaces")))
            return false;
        QRect space = m_program->waitForRow(QStringLiteral("Demo media"), 2000);
        if (space.isEmpty()) {
            if (!m_program->expandRow(QStringLiteral("Local Directory Mediaspace")))
                return false;
            space = m_program->waitForRow(QStringLiteral("Demo media"));
        }
        return m_program->click(space, 2);
    }

    // The strip's time of the label once it has stopped changing for a second; empty when it did not
    // within the time.
    QString settledStripTime(const Testing::AccessibleObject& strip, const QString& label, int timeoutMs) const
    {
        QString last = m_program->stripTime(strip, label);
        QElapsedTimer unchanged;
        unchanged.start();
        const bool settled = AppTest::waitFor(
            [&] {
                const QString now = m_program->stripTime(strip, label);
                if (now != last) {
                    last = now;
                    unchanged.restart();
                }
                return unchanged.elapsed() >= 1000;
            },
            timeoutMs);
        return settled ? last : QString();
    }

private slots:
    void initTestCase()
    {
        // Taken here unless something already holds it: either way the cluster's broker listens elsewhere.
        m_otherBroker.listen(QHostAddress::LocalHost, defaultAmqpPort);
        QVERIFY(startSession());
    }

    // A cluster that answers at once is not waited for as long as one that is slow to: the login comes
    // as soon as discovery has had its look. The broker the cluster names on another port is the one
    // the program's system messages reach, without a word of a missing one.
    void startFindsTheClusterAndItsBroker()
    {
        QVERIFY(m_session->startAndLogIn());
        QVERIFY2(AppTest::waitFor([&] { return reachedBrokerPort(log()) != 0; }, 30000), qPrintable(log()));
        const QString text = log();
        QVERIFY2(reachedBrokerPort(text) != defaultAmqpPort, qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("no provider of AMQP service")), qPrintable(text));
        const int waited = discoveryWaitMs(text);
        QVERIFY2(waited >= 0 && waited < 4000, qPrintable(text));
        QVERIFY(m_session->stopProgram());
    }

    // The user button on the tool bar opens the user's details at once.
    void userDetailsOpenAtOnce()
    {
        QVERIFY(startProgram());
        const Testing::AccessibleObject button
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Demo User"));
        QVERIFY2(!button.isNull(), qPrintable(m_program->describe(m_program->program())));
        QVERIFY(m_program->click(tree().extents(button)));
        const Testing::AccessibleObject dialog
            = m_program->waitForControl(QStringLiteral("dialog"), QStringLiteral("User Details"), 10000);
        m_program->screenshot(QStringLiteral("user-details"));
        QVERIFY(!dialog.isNull());
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
    }

    // "Open Logs" of the settings says where the logs are when nothing on the desktop opens folders.
    void openLogsSaysWhereTheLogsAre()
    {
        QVERIFY(startProgram());
        const Testing::AccessibleObject settings
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Settings"));
        QVERIFY(!settings.isNull());
        QVERIFY(m_program->click(tree().extents(settings)));
        QVERIFY(m_program->choosePage(QStringLiteral("Options")));
        const Testing::AccessibleObject open
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Open Logs"));
        QVERIFY(!open.isNull());
        QVERIFY(m_program->click(tree().extents(open)));
        Testing::AccessibleObject said;
        QVERIFY(AppTest::waitFor(
            [&] {
                for (const QString& role :
                     {QStringLiteral("alert message"), QStringLiteral("alert"), QStringLiteral("dialog")}) {
                    said = m_program->waitForControl(role, QStringLiteral("Rizive Logs"), 0);
                    if (!said.isNull())
                        return true;
                }
                return false;
            },
            10000));
        m_program->screenshot(QStringLiteral("open-logs"));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
    }

    // A sequence played to its end stops on the picture the time display names: stepping back and on
    // again shows the same one.
    void sequenceStopsOnItsLastPicture()
    {
        QVERIFY(startProgram());
        QVERIFY(openDemoSequence(QStringLiteral("Demo cut")));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QVERIFY(m_program->keys({QStringLiteral("Home")}));
        QVERIFY(!settledStripTime(strip, QStringLiteral("Current"), 10000).isEmpty());
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        QTest::qWait(3000);
        m_program->screenshot(QStringLiteral("sequence-playing"));
        const QString end = settledStripTime(strip, QStringLiteral("Current"), 60000);
        QCOMPARE(end, m_program->stripTime(strip, QStringLiteral("Out")));
        // The name above the sound is the entry that played last, not the one chosen in the list.
        QVERIFY(!m_program->waitForControl(QStringLiteral("label"), QStringLiteral("demo-clip-01"), 5000).isNull());
        const QImage played = m_program->screenshot(QStringLiteral("sequence-played"));
        QVERIFY(m_program->keys({QStringLiteral("Left")}));
        QTest::qWait(1500);
        QVERIFY(m_program->keys({QStringLiteral("Right")}));
        QTest::qWait(1500);
        const QImage stepped = m_program->screenshot(QStringLiteral("sequence-stepped"));
        QCOMPARE(m_program->stripTime(strip, QStringLiteral("Current")), end);
        // The picture: under the time strip, above the sound meters in the lower half of the panel.
        const QRect stripPlace = tree().extents(strip);
        const QRect picture(stripPlace.left(), stripPlace.bottom() + 5, stripPlace.width(),
                            (played.height() - stripPlace.bottom()) / 2);
        const QRect place = differingPlace(played, stepped, picture);
        QVERIFY2(place.isEmpty(), qPrintable(placeText(place) + QStringLiteral(" differs in ") + placeText(picture)));
    }

    // An entry of a sequence played alone shows its own in, out and duration on the time strip.
    void entryPlayedAloneShowsItsRange()
    {
        QVERIFY(startProgram());
        QVERIFY(openDemoSequence(QStringLiteral("Demo cut")));
        const Testing::AccessibleObject table = m_program->waitForTable(entryListColumns);
        QVERIFY(!table.isNull());
        const QStringList entry = tree().rowTexts(table, 1);
        const int before = m_session->logLines().size();
        // The list shows one row at a time: the first is chosen and Down moves on to the second.
        QVERIFY(m_program->clickCell(table, 0, 2));
        QVERIFY(m_program->keys({QStringLiteral("Down"), QStringLiteral("Return")}));
        QVERIFY(AppTest::waitFor(
            [&] {
                return m_session->logLines()
                    .mid(before)
                    .join(QLatin1Char('\n'))
                    .contains(QLatin1String("Dozorod::setPlaybackSequenceEntry"));
            },
            10000));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(m_program->stripTime(strip, QStringLiteral("In")), entry.value(3), 10000);
        QCOMPARE(m_program->stripTime(strip, QStringLiteral("Out")), entry.value(4));
        QCOMPARE(m_program->stripTime(strip, QStringLiteral("Duration")), entry.value(5));
        m_program->screenshot(QStringLiteral("entry-alone"));
    }

    // What a user did in the demo is there at the next start of scripts/run, which starts the cluster
    // afresh: the browser's view as it was left, and an edit stored by the metadata service.
    void demoKeepsItsWorkAcrossRestarts()
    {
        QVERIFY(startProgram());
        QVERIFY(openDemoSequence(QStringLiteral("Demo cut (mine)")));
        Testing::AccessibleObject table = m_program->waitForTable(entryListColumns);
        QVERIFY(!table.isNull());
        const QString comment = QStringLiteral("kept for tomorrow");
        QVERIFY(m_program->clickCell(table, 0, 6, 2));
        QTest::qWait(500);
        QVERIFY(m_program->keys({QStringLiteral("ctrl+a")}));
        QVERIFY(m_program->type(comment));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QTRY_COMPARE_WITH_TIMEOUT(tree().rowTexts(table, 0).value(6), comment, 10000);

        QVERIFY(showDemoMedia());
        const Testing::AccessibleObject details
            = m_program->waitForControl(QStringLiteral("radio button"), QStringLiteral("Details view"));
        QVERIFY2(!details.isNull(), qPrintable(m_program->describe(m_program->program())));
        QVERIFY(m_program->click(tree().extents(details)));
        QVERIFY(!m_program->waitForTable(browserColumns).isNull());
        // The edit reached the service before the program ends.
        QTest::qWait(2000);
        QVERIFY(m_session->stopProgram());

        QVERIFY(m_session->restartCluster());
        QVERIFY(startProgram());
        m_program->screenshot(QStringLiteral("restarted"));
        QVERIFY(showDemoMedia());
        QVERIFY2(!m_program->waitForTable(browserColumns).isNull(), "the browser is back to its thumbnails");
        QVERIFY(openDemoSequence(QStringLiteral("Demo cut (mine)")));
        table = m_program->waitForTable(entryListColumns);
        QVERIFY(!table.isNull());
        QCOMPARE(tree().rowTexts(table, 0).value(6), comment);
    }

    // Sound alone, opened after a sequence played, shows where it is as it plays, and no name of another
    // clip above its meters.
    void soundAloneShowsItsPosition()
    {
        QVERIFY(startProgram());
        QVERIFY(showDemoMedia());
        const QRect sound = m_program->waitForRow(QStringLiteral("demo-audio-04"));
        QVERIFY(!sound.isEmpty());
        const QString opened = QStringLiteral("Dozorod::setPreviewClip \"demo-audio-04\"");
        const int before = m_session->logLines().size();
        QVERIFY(m_program->click(sound, 2));
        QVERIFY(AppTest::waitFor(
            [&] { return m_session->logLines().mid(before).join(QLatin1Char('\n')).contains(opened); }, 20000));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QVERIFY(m_program->keys({QStringLiteral("Home")}));
        QTest::qWait(1000);
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        QTest::qWait(2000);
        const QString playing = tree().name(strip);
        QStringList otherNames;
        for (const Testing::AccessibleObject& label : tree().findAll(m_program->program(), QStringLiteral("label"))) {
            const QString name = tree().name(label);
            if (name.startsWith(QLatin1String("demo-")) && name != QLatin1String("demo-audio-04")
                && !tree().extents(label).isEmpty())
                otherNames.append(name);
        }
        m_program->screenshot(QStringLiteral("sound-playing"));
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        QVERIFY2(!m_program->stripTime(strip, QStringLiteral("Current")).contains(QLatin1Char('-')),
                 qPrintable(playing));
        QVERIFY2(otherNames.isEmpty(), qPrintable(otherNames.join(QStringLiteral(", "))));
    }

    // Sound alone in a sequence of pictures at 25 frames a second is listed in the sequence's frames, as
    // long as it plays there, and plays with the time strip following it.
    void soundAloneInASequence()
    {
        QVERIFY(startProgram());
        QVERIFY(openDemoSequence(QStringLiteral("Demo cut")));
        const Testing::AccessibleObject table = m_program->waitForTable(entryListColumns);
        QVERIFY(!table.isNull());
        const QStringList sound = tree().rowTexts(table, 0);
        QCOMPARE(sound.value(2), QStringLiteral("demo-audio-04"));
        QCOMPARE(
            sound.mid(3, 3),
            (QStringList{QStringLiteral("00:00:00:00"), QStringLiteral("00:00:05:24"), QStringLiteral("00:00:06:00")}));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QVERIFY(m_program->keys({QStringLiteral("Home")}));
        QVERIFY(!settledStripTime(strip, QStringLiteral("Current"), 10000).isEmpty());
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        QTest::qWait(2000);
        const QString playing = m_program->stripTime(strip, QStringLiteral("Current"));
        m_program->screenshot(QStringLiteral("sequence-sound-playing"));
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        const Media::Timecode current = Media::Timecode::fromSimpleString(playing, Media::FrameRate(25, 1, false));
        QVERIFY2(current.isValid() && current.toFrameCount() > 0 && current.toFrameCount() < 6 * 25,
                 qPrintable(playing));
    }

    // The demo's clips show when they were captured and when their files changed, in the details and in
    // the captures view.
    void clipsShowTheirDates()
    {
        QVERIFY(startProgram());
        QVERIFY(showDemoMedia());
        const Testing::AccessibleObject details
            = m_program->waitForControl(QStringLiteral("radio button"), QStringLiteral("Details view"));
        QVERIFY(!details.isNull());
        QVERIFY(m_program->click(tree().extents(details)));
        const Testing::AccessibleObject table = m_program->waitForTable(browserColumns);
        QVERIFY(!table.isNull());
        const QStringList headers = tree().columnHeaders(table);
        const int captured = headers.indexOf(QStringLiteral("Captured"));
        const int modified = headers.indexOf(QStringLiteral("Modified"));
        QVERIFY(captured >= 0 && modified >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(!tree().rowTexts(table, 1).value(captured).isEmpty(), 10000);
        const QStringList row = tree().rowTexts(table, 1);
        QVERIFY2(!row.value(modified).isEmpty(), qPrintable(row.join(QStringLiteral(" | "))));

        const Testing::AccessibleObject captures
            = m_program->waitForControl(QStringLiteral("radio button"), QStringLiteral("Captures view"));
        QVERIFY(!captures.isNull());
        QVERIFY(m_program->click(tree().extents(captures)));
        // The captures are a tree of cells in reading order under their column headers.
        QStringList cells;
        int columns = 0;
        QVERIFY(AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& view :
                     tree().findAll(m_program->program(), QStringLiteral("tree"))) {
                    if (tree().extents(view).isEmpty())
                        continue;
                    QStringList headerNames;
                    cells.clear();
                    for (const Testing::AccessibleObject& child : tree().children(view)) {
                        if (tree().roleName(child) == QLatin1String("column header"))
                            headerNames.append(tree().name(child));
                        else if (tree().roleName(child) == QLatin1String("tree item"))
                            cells.append(tree().name(child));
                    }
                    columns = headerNames.size();
                    if (headerNames.value(3) == QLatin1String("Modified") && cells.size() >= columns)
                        return true;
                }
                return false;
            },
            20000));
        m_program->screenshot(QStringLiteral("captures"));
        QVERIFY2(!cells.value(3).isEmpty(), qPrintable(cells.mid(0, columns).join(QStringLiteral(" | "))));
    }
};

RIZIVE_TEST(WindowSessionTest)
RIZIVE_TEST_OWN_NETWORK(WindowSessionTest)
#include "WindowSessionTest.moc"
