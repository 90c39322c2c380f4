#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>

#include <memory>

namespace DemoRoadsSessionTesting {

// The media files an interchange document names: FCPXML's "src" and xmeml's "pathurl", as local paths.
QStringList mediaPathsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList paths;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        QString url;
        if (xml.name() == QLatin1String("pathurl"))
            url = xml.readElementText();
        else if (xml.attributes().hasAttribute(QStringLiteral("src")))
            url = xml.attributes().value(QStringLiteral("src")).toString();
        // "file://localhost/path": the host is this machine, not a share's server.
        QUrl file(url);
        if (file.host() == QLatin1String("localhost"))
            file.setHost(QString());
        if (!url.isEmpty())
            paths.append(file.toLocalFile());
    }
    return paths;
}

} // namespace DemoRoadsSessionTesting

using namespace DemoRoadsSessionTesting;

// The roads a newcomer takes through the demo, on the real program against the local stand-in cluster
// as scripts/run starts it (the demo cards named on its command line, the demo user logged in): a card's
// clip opened in File Ingest mode, the demo project's edits opened and a quiet idle minute after, a search
// whose count is its rows, and a clip dragged out as an interchange file that names media that exist.
class DemoRoadsSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // What the session writes once a step is done (panes filling in, thumbnails coming) is not idling.
    static constexpr int settleMs = 10000;
    static constexpr int idleMs = 60000;

    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // The list of the asset pane, as a screen reader finds it; null when it does not show.
    Testing::AccessibleObject assetList() const
    {
        return m_program->waitForControl(QStringLiteral("list"), QStringLiteral("Assets"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        m_session->setProgramArguments(m_session->demoCardArguments());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus());
    }

    // The demo card is listed on the Devices page; in File Ingest mode its clips, once the card is opened,
    // are the asset pane's rows, and an opened clip becomes the mode's device file, all without a warning.
    void demoCardOpensFileIngest()
    {
        const int linesBefore = m_session->logLines().size();
        QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Devices")));
        const QString card = m_session->filePath(QStringLiteral("cluster/cards/demo"));
        QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("GoPro HERO4 Silver - ") + card), 2));
        const QRect clip = m_program->waitForRow(QStringLiteral("GOPR0001"));
        QVERIFY(!clip.isEmpty());
        QVERIFY(
            !m_program
                 ->waitForObject(QStringLiteral("label"), QRegularExpression(QStringLiteral("^2 result\\(s\\) found$")))
                 .isNull());
        QVERIFY(m_program->click(clip, 2));
        const QString opened = QStringLiteral("Dozorod::setDeviceFile \"%1/DCIM/100GOPRO/GOPR0001.MP4\"").arg(card);
        QVERIFY2(
            AppTest::waitFor([&] { return m_session->logLines().join(QLatin1Char('\n')).contains(opened); }, 20000),
            qPrintable(opened));
        m_program->screenshot(QStringLiteral("file-ingest"));
        // Nothing went wrong on the way: the log has no warning.
        QTest::qWait(2000);
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(linesBefore));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
    }

    // The demo project's edits, opened, leave the session quiet: an idle minute writes no warning and at
    // most a few lines.
    void openedEditsIdleQuietly()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Projects")));
        QVERIFY(m_program->expandRow(QStringLiteral("Edits")));
        QVERIFY(!m_program->waitForRow(QStringLiteral("Demo cut (mine)")).isEmpty());
        QTest::qWait(settleMs);
        const int settled = m_session->logLines().size();
        QTest::qWait(idleMs);
        QVERIFY(m_session->isProgramRunning());
        const QStringList idleLines = m_session->logLines().mid(settled);
        const QStringList warnings = AppTest::ProgramSession::warningLines(idleLines);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY2(idleLines.size() <= AppTest::idleLinesAllowed, qPrintable(idleLines.join(QLatin1Char('\n'))));
    }

    // A search for "clip" counts the rows it shows, not the hits whose clips are gone.
    void searchCountsItsRows()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Search")));
        QVERIFY(m_program->click(m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Quick search"))));
        QVERIFY(m_program->type(QStringLiteral("clip")));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        const QRegularExpression counted(QStringLiteral("^(\\d+) result\\(s\\) found$"));
        // The count is corrected once every row has loaded: it is read when it and the rows agree, and must
        // come to agree.
        int count = -1;
        int rows = -1;
        const bool agreed = AppTest::waitFor(
            [&] {
                const Testing::AccessibleObject label = m_program->waitForObject(QStringLiteral("label"), counted, 0);
                count = label.isNull() ? -1 : counted.match(tree().name(label)).captured(1).toInt();
                const Testing::AccessibleObject list = assetList();
                rows = list.isNull() ? -1 : tree().rowCount(list);
                return count > 0 && count == rows;
            },
            30000);
        m_program->screenshot(QStringLiteral("search"));
        QVERIFY2(agreed, qPrintable(QStringLiteral("%1 result(s) found over %2 rows").arg(count).arg(rows)));
    }

    // A clip of the search dragged out of the program hands over an interchange document whose media are
    // files that exist here.
    void dragOutNamesExistingMedia()
    {
        const QStringList before = m_session->interchangeFiles();
        const Testing::AccessibleObject list = assetList();
        QVERIFY(!list.isNull());
        const QPoint from = tree().extents(tree().cell(list, 0, 0)).center();
        QVERIFY(m_session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(from.x()),
                                    QString::number(from.y())})
                == 0);
        QVERIFY(m_session->xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}) == 0);
        for (int step = 1; step <= 10; ++step) {
            QVERIFY(m_session->xdotool({QStringLiteral("mousemove"), QString::number(from.x() + step * 40),
                                        QString::number(from.y() - step * 10)})
                    == 0);
            QTest::qWait(100);
        }
        QStringList made;
        const bool written = AppTest::waitFor(
            [&] {
                made = m_session->interchangeFiles();
                for (const QString& old : before)
                    made.removeAll(old);
                return !made.isEmpty();
            },
            20000);
        m_program->screenshot(QStringLiteral("drag-out"));
        QVERIFY(m_session->xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) == 0);
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVERIFY(written);
        const QStringList media = mediaPathsOf(made.constFirst());
        QVERIFY2(!media.isEmpty(), qPrintable(made.constFirst()));
        for (const QString& path : media)
            QVERIFY2(!path.isEmpty() && QFileInfo(path).isFile(), qPrintable(path));
    }

    // While the demo channel records, the program says so: its channel button's description is
    // "Recording" and the transport's Record button reads as pressed until the recording is stopped, and
    // the stand-in's ingest server writes the recording into the demo media space. The demo template asks
    // for its required fields first.
    void recordingShowsOnScreen()
    {
        const QDir recordings(m_session->filePath(QStringLiteral("cluster/media")));
        const QStringList before = recordings.entryList(QDir::Files);
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        const Testing::AccessibleObject channel
            = m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Channel 1"));
        QVERIFY(!channel.isNull());
        QVERIFY(m_program->waitForState(channel, QStringLiteral("checked")));
        QVERIFY(!tree().description(channel).contains(QLatin1String("Recording")));
        m_program->screenshot(QStringLiteral("record-idle"));

        // The project filled in, the picture clicked for the keys and G: the recording is refused for the
        // scene, said beside the window without taking the keyboard, and the keys typed next fill the scene.
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        QVERIFY(m_program->fillField(QStringLiteral("Project:"), QStringLiteral("Harbour")));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        // In ingest mode the live picture sits under the time strip.
        const QRect above = tree().extents(strip);
        QVERIFY(m_program->click(QRect(above.center().x(), above.bottom() + 150, 1, 1)));
        const int started = m_session->logLines().size();
        QVERIFY(m_program->keys({QStringLiteral("g")}));
        const QRegularExpression asked(QStringLiteral("^Please fill in the required fields: Scene$"));
        QVERIFY(!m_program->waitForObject(QStringLiteral("label"), asked).isNull());
        m_program->screenshot(QStringLiteral("record-asks"));
        QVERIFY(m_program->type(QStringLiteral("Quay")));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        const Testing::AccessibleObject scene
            = m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Scene:"));
        QVERIFY(!scene.isNull());
        QVERIFY2(AppTest::waitFor([&] { return tree().text(scene) == QLatin1String("Quay"); }, 5000),
                 qPrintable(tree().text(scene)));
        // The user's own miss is said on screen, not warned in the log.
        const QStringList warned = AppTest::ProgramSession::warningLines(m_session->logLines().mid(started));
        QVERIFY2(warned.isEmpty(), qPrintable(warned.join(QLatin1Char('\n'))));
        // The notice closed, as the user does.
        QVERIFY(m_program->click(m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("OK"))));
        // With the focus in a field the key would be typed there: the transport's Record button starts
        // the recording.
        const Testing::AccessibleObject record
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Record"));
        QVERIFY(m_program->click(record));

        const auto recording = [&] { return tree().description(channel).contains(QLatin1String("Recording")); };
        QVERIFY2(AppTest::waitFor(recording, 30000), qPrintable(tree().description(channel)));
        QVERIFY(m_program->waitForState(record, QStringLiteral("pressed")));
        m_program->screenshot(QStringLiteral("recording"));
        QTest::qWait(3000);
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVERIFY2(AppTest::waitFor([&] { return !recording(); }, 30000), qPrintable(tree().description(channel)));
        QVERIFY(m_program->waitForState(record, QStringLiteral("pressed"), false));
        m_program->screenshot(QStringLiteral("record-stopped"));
        QVERIFY(AppTest::waitFor([&] { return recordings.entryList(QDir::Files) != before; }, 30000));
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
    }

    // The program ends as a desktop session's logout asks.
    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(DemoRoadsSessionTest)
RIZIVE_TEST_OWN_NETWORK(DemoRoadsSessionTest)
#include "DemoRoadsSessionTest.moc"
