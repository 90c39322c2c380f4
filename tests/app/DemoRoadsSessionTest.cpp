#include "ProgramSession.h"
#include "AccessibleProgram.h"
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

bool isWarning(const QString& line)
{
    return line.startsWith(QLatin1String("(W)")) || line.startsWith(QLatin1String("(C)"));
}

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
class DemoRoadsSessionTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppTest::ProgramSession> m_session;
    std::unique_ptr<AppTest::AccessibleProgram> m_widgets;
    // What the session writes once a step is done (panes filling in, thumbnails coming) is not idling.
    static constexpr int settleMs = 10000;
    static constexpr int idleMs = 60000;

    Testing::AccessibleTree& tree() const { return m_widgets->tree(); }

    // The first showing object of the role whose name or text matches; null when none within the time.
    Testing::AccessibleObject waitForObject(const QString& role, const QRegularExpression& pattern,
                                            int timeoutMs = 20000) const
    {
        Testing::AccessibleObject found;
        AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& object : tree().findAll(m_widgets->program(), role)) {
                    if (tree().extents(object).isEmpty())
                        continue;
                    if (pattern.match(tree().name(object)).hasMatch()
                        || pattern.match(tree().text(object)).hasMatch()) {
                        found = object;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

    // The interchange documents in the program's temporary folder.
    QStringList interchangeFiles() const
    {
        QStringList found;
        const QDir folder(m_session->filePath(QString()));
        for (const QFileInfo& file :
             folder.entryInfoList({QStringLiteral("*.xml"), QStringLiteral("*.fcpxml")}, QDir::Files))
            found.append(file.absoluteFilePath());
        return found;
    }

private slots:
    void initTestCase()
    {
        m_session = std::make_unique<AppTest::ProgramSession>();
        QVERIFY(m_session->start());
        const QString cards = m_session->filePath(QStringLiteral("cluster/cards"));
        m_session->setProgramArguments({QStringLiteral("--fakedevices"), cards + QStringLiteral("/demo"),
                                        QStringLiteral("--fakedevices"), cards + QStringLiteral("/demo-p2a"),
                                        QStringLiteral("--fakedevices"), cards + QStringLiteral("/demo-p2b")});
        m_widgets = std::make_unique<AppTest::AccessibleProgram>(*m_session);
        QVERIFY(m_widgets->startBus());
        QVERIFY(m_widgets->startProgram());
    }

    void cleanupTestCase()
    {
        m_widgets.reset();
        m_session.reset();
    }

    void cleanup()
    {
        if (QTest::currentTestFailed() && m_widgets)
            m_widgets->keepFailure();
    }

    // The demo card is listed on the Devices page; in File Ingest mode its clips, once the card is opened,
    // are the asset pane's rows, and an opened clip becomes the mode's device file.
    void demoCardOpensFileIngest()
    {
        QVERIFY(m_widgets->keys({QStringLiteral("alt+f")}));
        QVERIFY(m_widgets->choosePage(QStringLiteral("Devices")));
        const QString card = m_session->filePath(QStringLiteral("cluster/cards/demo"));
        QVERIFY(m_widgets->click(m_widgets->waitForRow(QStringLiteral("GoPro HERO4 Silver - ") + card), 2));
        const QRect clip = m_widgets->waitForRow(QStringLiteral("GOPR0001"));
        QVERIFY(!clip.isEmpty());
        QVERIFY(!waitForObject(QStringLiteral("label"), QRegularExpression(QStringLiteral("^2 result\\(s\\) found$")))
                     .isNull());
        QVERIFY(m_widgets->click(clip, 2));
        const QString opened = QStringLiteral("Dozorod::setDeviceFile \"%1/DCIM/100GOPRO/GOPR0001.MP4\"").arg(card);
        QVERIFY2(
            AppTest::waitFor([&] { return m_session->logLines().join(QLatin1Char('\n')).contains(opened); }, 20000),
            qPrintable(opened));
        m_widgets->screenshot(QStringLiteral("file-ingest"));
        QVERIFY(m_widgets->keys({QStringLiteral("alt+b")}));
    }

    // The demo project's edits, opened, leave the session quiet: an idle minute writes no warning and at
    // most a few lines.
    void openedEditsIdleQuietly()
    {
        QVERIFY(m_widgets->choosePage(QStringLiteral("Projects")));
        const QRect edits = m_widgets->waitForRow(QStringLiteral("Edits"));
        QVERIFY(m_widgets->click(QRect(edits.left() - 10, edits.top(), 8, edits.height())));
        QVERIFY(!m_widgets->waitForRow(QStringLiteral("Demo cut (mine)")).isEmpty());
        QTest::qWait(settleMs);
        const int settled = m_session->logLines().size();
        QTest::qWait(idleMs);
        QVERIFY(m_session->isProgramRunning());
        const QStringList idleLines = m_session->logLines().mid(settled);
        QStringList warnings;
        for (const QString& line : idleLines)
            if (isWarning(line))
                warnings.append(line);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY2(idleLines.size() <= AppTest::idleLinesAllowed, qPrintable(idleLines.join(QLatin1Char('\n'))));
    }

    // A search for "clip" counts the rows it shows, not the hits whose clips are gone.
    void searchCountsItsRows()
    {
        QVERIFY(m_widgets->choosePage(QStringLiteral("Search")));
        Testing::AccessibleObject field;
        QVERIFY(AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& text :
                     tree().findAll(m_widgets->program(), QStringLiteral("text"))) {
                    const QRect place = tree().extents(text);
                    if (!place.isEmpty() && place.right() < 320) {
                        field = text;
                        return true;
                    }
                }
                return false;
            },
            20000));
        QVERIFY(m_widgets->click(tree().extents(field)));
        QVERIFY(m_widgets->type(QStringLiteral("clip")));
        QVERIFY(m_widgets->keys({QStringLiteral("Return")}));
        const QRegularExpression counted(QStringLiteral("^(\\d+) result\\(s\\) found$"));
        // The count is corrected once every row has loaded: it is read when it and the rows agree, and must
        // come to agree.
        int count = -1;
        int rows = -1;
        const bool agreed = AppTest::waitFor(
            [&] {
                const Testing::AccessibleObject label = waitForObject(QStringLiteral("label"), counted, 0);
                count = label.isNull() ? -1 : counted.match(tree().name(label)).captured(1).toInt();
                rows = -1;
                for (const Testing::AccessibleObject& list :
                     tree().findAll(m_widgets->program(), QStringLiteral("list")))
                    if (!tree().extents(list).isEmpty() && tree().extents(list).left() < 320)
                        rows = tree().rowCount(list);
                return count > 0 && count == rows;
            },
            30000);
        m_widgets->screenshot(QStringLiteral("search"));
        QVERIFY2(agreed, qPrintable(QStringLiteral("%1 result(s) found over %2 rows").arg(count).arg(rows)));
    }

    // A clip of the search dragged out of the program hands over an interchange document whose media are
    // files that exist here.
    void dragOutNamesExistingMedia()
    {
        const QStringList before = interchangeFiles();
        Testing::AccessibleObject list;
        for (const Testing::AccessibleObject& each : tree().findAll(m_widgets->program(), QStringLiteral("list")))
            if (!tree().extents(each).isEmpty() && tree().extents(each).left() < 320)
                list = each;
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
                made = interchangeFiles();
                for (const QString& old : before)
                    made.removeAll(old);
                return !made.isEmpty();
            },
            20000);
        m_widgets->screenshot(QStringLiteral("drag-out"));
        QVERIFY(m_session->xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) == 0);
        QVERIFY(m_widgets->keys({QStringLiteral("Escape")}));
        QVERIFY(written);
        const QStringList media = mediaPathsOf(made.constFirst());
        QVERIFY2(!media.isEmpty(), qPrintable(made.constFirst()));
        for (const QString& path : media)
            QVERIFY2(!path.isEmpty() && QFileInfo(path).isFile(), qPrintable(path));
    }

    // The program ends as a desktop session's logout asks.
    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(DemoRoadsSessionTest)
#include "DemoRoadsSessionTest.moc"
