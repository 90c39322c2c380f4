#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <memory>

namespace ControlNamesSessionTesting {

// The roles of the objects a user works: each needs a name a screen reader can say. Scroll bars are
// left out: a screen reader says them by their orientation and value, and keys scroll their views.
const QStringList interactiveRoles{
    QStringLiteral("push button"),   QStringLiteral("toggle button"), QStringLiteral("check box"),
    QStringLiteral("radio button"),  QStringLiteral("combo box"),     QStringLiteral("text"),
    QStringLiteral("password text"), QStringLiteral("spin button"),   QStringLiteral("slider"),
    QStringLiteral("page tab"),      QStringLiteral("table"),         QStringLiteral("tree table"),
    QStringLiteral("tree"),          QStringLiteral("list"),          QStringLiteral("dial"),
    QStringLiteral("menu item")};

} // namespace ControlNamesSessionTesting

using namespace ControlNamesSessionTesting;

// Every control of the real program's main views has a name a screen reader can say, read as assistive
// technologies read it (AT-SPI): the browser's pages, the player with a clip, the tray's pages, the
// logging panels, the ingest views and every page of the settings dialog. A control that shows without
// a name (or with one of no word, such as "...") fails the view, listed with its role, place and the
// names of the objects around it; the screen is saved as "names-<view>.png" in the session's folder.
class ControlNamesSessionTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppTest::ProgramSession> m_session;
    std::unique_ptr<AppTest::AccessibleProgram> m_program;

    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // The showing interactive objects below `from` that have no name a user could say, each as its role,
    // place and the names of its ancestors.
    void collectUnnamed(const Testing::AccessibleObject& from, const QStringList& ancestors, QStringList* unnamed) const
    {
        static const QRegularExpression word(QStringLiteral("\\w"));
        const QRect screen(0, 0, 1280, 1024);
        for (const Testing::AccessibleObject& child : tree().children(from)) {
            const QRect place = tree().extents(child);
            // Hidden pages and their controls have no place.
            if (place.isEmpty() || !screen.intersects(place))
                continue;
            const QStringList states = tree().states(child);
            if (!states.contains(QLatin1String("showing")) || !states.contains(QLatin1String("visible")))
                continue;
            const QString role = tree().roleName(child);
            const QString name = tree().name(child);
            if (interactiveRoles.contains(role) && !word.match(name).hasMatch())
                unnamed->append(QStringLiteral("%1 \"%2\" at %3,%4 %5x%6 in %7")
                                    .arg(role, name)
                                    .arg(place.x())
                                    .arg(place.y())
                                    .arg(place.width())
                                    .arg(place.height())
                                    .arg(ancestors.join(QStringLiteral(" > "))));
            if (role != QLatin1String("table") && role != QLatin1String("tree table") && role != QLatin1String("tree")
                && role != QLatin1String("list"))
                collectUnnamed(child, ancestors + QStringList{role + QStringLiteral(" \"") + name + QLatin1Char('"')},
                               unnamed);
        }
    }

    // Fails with the list of what shows without a name now.
    void expectAllNamed(const QString& view)
    {
        m_program->screenshot(QStringLiteral("names-") + view);
        QStringList unnamed;
        collectUnnamed(m_program->program(), {}, &unnamed);
        // A failure's message is cut short: each control is a line of its own.
        for (const QString& line : qAsConst(unnamed))
            qInfo().noquote() << view << line;
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("%1 controls without a name").arg(unnamed.size())));
    }

private slots:
    void initTestCase()
    {
        m_session = std::make_unique<AppTest::ProgramSession>();
        QVERIFY(m_session->start());
        m_program = std::make_unique<AppTest::AccessibleProgram>(*m_session);
        QVERIFY(m_program->startBus());
        const bool started = m_program->startProgram(QStringLiteral("browser.shell.window.debug=true"));
        if (!started)
            m_program->keepFailure();
        QVERIFY(started);
    }

    void cleanupTestCase()
    {
        m_program.reset();
        m_session.reset();
    }

    void cleanup()
    {
        if (QTest::currentTestFailed() && m_program)
            m_program->keepFailure();
    }

    void browserPages_data()
    {
        QTest::addColumn<QString>("page");
        for (const char* page : {"Media Spaces", "Devices", "Local", "Projects", "Search", "Vaulk"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }

    void browserPages()
    {
        QFETCH(QString, page);
        QVERIFY(m_program->choosePage(page));
        QTest::qWait(2000);
        expectAllNamed(QStringLiteral("browser-") + page.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
    }

    void player()
    {
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        QTest::qWait(2000);
        expectAllNamed(QStringLiteral("player"));
    }

    // The tray's page of a stored sequence, opened from the project tree.
    void traySequence()
    {
        QVERIFY(m_program->openDemoSequence(QStringLiteral("Demo cut (mine)")));
        QVERIFY(
            !m_program->waitForTable({QStringLiteral("Name"), QStringLiteral("In"), QStringLiteral("Out")}).isNull());
        QTest::qWait(1000);
        expectAllNamed(QStringLiteral("tray-sequence"));
    }

    // The tray's page of the demo restore job, chosen on the Vaulk page as a keyboard user chooses it:
    // its settings button, pressed, shows or hides its settings and makes it the current job.
    void trayRestoreJob()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Vaulk")));
        const Testing::AccessibleObject settings
            = m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Restore settings"));
        QVERIFY(!settings.isNull());
        QVERIFY(m_program->tree().doAction(settings, QStringLiteral("Toggle")));
        QVERIFY(!m_program->waitForTable({QStringLiteral("Status"), QStringLiteral("Backup")}).isNull());
        QTest::qWait(1000);
        expectAllNamed(QStringLiteral("tray-restore-job"));
    }

    void logging()
    {
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        QTest::qWait(2000);
        expectAllNamed(QStringLiteral("logging"));
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
    }

    void ingest()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        QTest::qWait(3000);
        expectAllNamed(QStringLiteral("ingest"));
    }

    void fileIngest()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
        QTest::qWait(3000);
        expectAllNamed(QStringLiteral("file-ingest"));
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
    }

    void settingsDialog_data()
    {
        QTest::addColumn<QString>("page");
        for (const char* page : {"Shortcuts", "Options", "NLE", "Ingest"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }

    void settingsDialog()
    {
        QFETCH(QString, page);
        if (m_program->waitForControl(QStringLiteral("page tab"), QStringLiteral("NLE"), 0).isNull())
            QVERIFY(m_program->keys({QStringLiteral("ctrl+shift+k")}));
        QVERIFY(m_program->choosePage(page));
        QTest::qWait(1500);
        expectAllNamed(QStringLiteral("settings-") + page.toLower());
    }

    void closeSettings()
    {
        QVERIFY(m_program->click(m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Cancel"))));
    }
};

RIZIVE_TEST(ControlNamesSessionTest)
RIZIVE_TEST_OWN_NETWORK(ControlNamesSessionTest)
#include "ControlNamesSessionTest.moc"
