#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QTest>

#include <memory>

// Every control of the real program's main views has a name a screen reader can say and a tool tip, read
// as assistive technologies read them (AT-SPI): the browser's pages, the player with a clip, the tray's
// pages, the logging panels, the ingest views with the Schedule page, and every page of the settings
// dialog. A control that shows without a name (or with one of no word, such as "...") or without a tool tip
// fails the view, listed with its role, place and the names of the objects around it
// (AccessibleProgram::unsaidControls); the screen is saved as "names-<view>.png" in the session's folder.
class ControlNamesSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // Fails with the list of what shows without a name or a tool tip now.
    void expectAllSaid(const QString& view) { m_program->expectControlsSaid(QStringLiteral("names-") + view); }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true")));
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
        expectAllSaid(QStringLiteral("browser-") + page.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
    }

    void player()
    {
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        QTest::qWait(2000);
        expectAllSaid(QStringLiteral("player"));
    }

    // The tray's page of a stored sequence, opened from the project tree.
    void traySequence()
    {
        QVERIFY(m_program->openDemoSequence(QStringLiteral("Demo cut (mine)")));
        QVERIFY(
            !m_program->waitForTable({QStringLiteral("Name"), QStringLiteral("In"), QStringLiteral("Out")}).isNull());
        QTest::qWait(1000);
        expectAllSaid(QStringLiteral("tray-sequence"));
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
        expectAllSaid(QStringLiteral("tray-restore-job"));
    }

    void logging()
    {
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        QTest::qWait(2000);
        expectAllSaid(QStringLiteral("logging"));
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
    }

    void ingest()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        QTest::qWait(3000);
        expectAllSaid(QStringLiteral("ingest"));
        // The channel's metadata form, each field saying what it is for.
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        QTest::qWait(1500);
        expectAllSaid(QStringLiteral("ingest-metadata"));
    }

    // The ingest view's Schedule page, beside the channel's settings.
    void schedule()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Schedule")));
        QTest::qWait(1500);
        expectAllSaid(QStringLiteral("schedule"));
    }

    void fileIngest()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
        QTest::qWait(3000);
        expectAllSaid(QStringLiteral("file-ingest"));
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        QTest::qWait(1500);
        expectAllSaid(QStringLiteral("file-ingest-metadata"));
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
        expectAllSaid(QStringLiteral("settings-") + page.toLower());
    }

    void closeSettings()
    {
        QVERIFY(m_program->click(m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Cancel"))));
    }
};

RIZIVE_TEST(ControlNamesSessionTest)
RIZIVE_TEST_OWN_NETWORK(ControlNamesSessionTest)
#include "ControlNamesSessionTest.moc"
