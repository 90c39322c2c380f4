#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>

// Every dialog a user opens from the real program, opened as the user opens it (the login before the
// program's window, the asset view's menu, the panels' menus and buttons, a file dragged onto a page),
// has a name a screen reader can say and a tool tip on each control it shows, read as assistive
// technologies read them (AT-SPI, AccessibleProgram::unsaidControls). A dialog that fails is saved as
// "dialog-<name>.png" in the session's folder, each unsaid control listed in the log; each dialog is
// closed without changing anything.
class DialogControlsSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    QStringList m_loginUnsaid;
    bool m_loginSeen = false;

    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // The showing dialog of the title, its controls all said; null (the test failed) when it does not show.
    Testing::AccessibleObject expectDialog(const QString& title, const QString& view,
                                           const QString& role = QStringLiteral("dialog"))
    {
        const Testing::AccessibleObject dialog = m_program->waitForWindow(role, title);
        if (dialog.isNull()) {
            QStringList shown;
            for (const Testing::AccessibleObject& window : tree().children(m_program->program()))
                shown << tree().roleName(window) + QStringLiteral(" \"") + tree().name(window) + QLatin1Char('"');
            QTest::qFail(
                qPrintable(
                    QStringLiteral("no %1 \"%2\" shows, only %3").arg(role, title, shown.join(QStringLiteral(", ")))),
                __FILE__, __LINE__);
            return dialog;
        }
        // Its controls are complete once it has painted.
        QTest::qWait(1000);
        if (!m_program->expectControlsSaid(QStringLiteral("dialog-") + view, dialog))
            return Testing::AccessibleObject();
        return dialog;
    }

    // Presses the dialog's button of the name, as a screen reader's user does; false when it has none.
    bool press(const Testing::AccessibleObject& dialog, const QString& button) const
    {
        for (const Testing::AccessibleObject& found : tree().findAll(dialog, QStringLiteral("push button"), button)) {
            if (!tree().extents(found).isEmpty())
                return tree().doAction(found, QStringLiteral("Press"));
        }
        return false;
    }

    // Closes the window of the role and title with its button of the name and gives the keyboard back to
    // the main window; false when it stays.
    bool close(const Testing::AccessibleObject& window, const QString& button, const QString& role,
               const QString& title) const
    {
        return press(window, button) && m_program->waitForWindowGone(role, title) && focusMainWindow();
    }

    // Opens the menu of the demo clip of the name in the asset view, chosen first (a right-click on its row),
    // and chooses the items.
    bool chooseAssetMenu(const QString& clip, const QStringList& items) const
    {
        const QRect row = m_program->showDemoMediaRow(clip);
        return m_program->click(row) && m_program->click(row, 1, 3) && m_program->chooseMenu(items);
    }

    // Chooses demo-clip-01 and demo-clip-02 in the asset view (a click, then a click with Ctrl held) and opens
    // the menu of the second with a right-click.
    bool chooseBothDemoClips() const
    {
        const QRect first = m_program->showDemoMediaRow(QStringLiteral("demo-clip-01"));
        const QRect second = m_program->showDemoMediaRow(QStringLiteral("demo-clip-02"));
        if (!m_program->click(first) || m_session->xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}) != 0)
            return false;
        const bool both = m_program->click(second);
        return m_session->xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}) == 0 && both
            && m_program->click(second, 1, 3);
    }

    // Gives the program's main window the keyboard again, as a user's click on it does: with no window
    // manager on the test's screen, a closed dialog or a drag source gone leaves the focus nowhere.
    bool focusMainWindow() const
    {
        return m_session->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                   QStringLiteral("^QUARN Rizive$"), QStringLiteral("windowfocus"),
                                   QStringLiteral("--sync")})
            == 0;
    }

    // A file of the session's folder with the text.
    QString sessionFile(const QString& name, const QByteArray& text) const
    {
        const QString path = m_session->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        // The login dialog is read before the login is typed into it; loginDialog() judges it.
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true"), [this] {
            const Testing::AccessibleObject login
                = m_program->waitForWindow(QStringLiteral("dialog"), QStringLiteral("Login - QUARN Rizive"), 60000);
            m_loginSeen = !login.isNull();
            QTest::qWait(1000);
            m_program->screenshot(QStringLiteral("dialog-login"));
            m_loginUnsaid = m_program->unsaidControls(login);
        }));
    }

    void cleanup()
    {
        if (QTest::currentTestFailed() && m_program) {
            m_program->keepFailure();
            // A dialog or a menu left open would take every later step, as would another mode or pane.
            m_program->keys({QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")});
            focusMainWindow();
            m_program->keys({QStringLiteral("alt+b"), QStringLiteral("F6")});
        }
    }

    void loginDialog()
    {
        QVERIFY(m_loginSeen);
        for (const QString& line : qAsConst(m_loginUnsaid))
            qInfo().noquote() << "dialog-login" << line;
        QVERIFY2(m_loginUnsaid.isEmpty(),
                 qPrintable(QStringLiteral("%1 controls without a name or a tool tip").arg(m_loginUnsaid.size())));
    }

    // The asset view's menu of one clip opens these dialogs; each is closed with its button. The demo user
    // may delete demo-clip-02: it is theirs, and its lock has run out.
    void assetDialogs_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("closedBy");
        QTest::newRow("proxy-download") << QStringList{QStringLiteral("Download Proxy...")}
                                        << QStringLiteral("Proxy Download") << QStringLiteral("Close");
        QTest::newRow("metadata-import") << QStringList{QStringLiteral("Metadata Import...")}
                                         << QStringLiteral("Metadata Import") << QStringLiteral("Cancel");
        QTest::newRow("metadata-export") << QStringList{QStringLiteral("Metadata Export..."),
                                                        QStringLiteral("Asset Metadata")}
                                         << QStringLiteral("Asset Export") << QStringLiteral("Cancel");
        QTest::newRow("markers-export") << QStringList{QStringLiteral("Metadata Export..."), QStringLiteral("Markers")}
                                        << QStringLiteral("Markers Export") << QStringLiteral("Cancel");
        QTest::newRow("quick-delete") << QStringList{QStringLiteral("Delete..."), QStringLiteral("Quarn Proxy Clips")}
                                      << QStringLiteral("Delete Assets") << QStringLiteral("Cancel");
    }

    void assetDialogs()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, title);
        QFETCH(QString, closedBy);
        QVERIFY(chooseAssetMenu(QStringLiteral("demo-clip-02"), items));
        const Testing::AccessibleObject dialog = expectDialog(title, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(close(m_program->waitForWindow(QStringLiteral("dialog"), title), closedBy, QStringLiteral("dialog"),
                      title));
        QVERIFY(!dialog.isNull());
    }

    // The advanced delete and the question its Delete asks, answered Cancel.
    void advancedDelete()
    {
        QVERIFY(chooseAssetMenu(QStringLiteral("demo-clip-02"),
                                {QStringLiteral("Delete..."), QStringLiteral("Advanced...")}));
        const QString title = QStringLiteral("Delete Assets");
        const Testing::AccessibleObject dialog = expectDialog(title, QStringLiteral("advanced-delete"));
        const Testing::AccessibleObject shown = m_program->waitForWindow(QStringLiteral("dialog"), title);
        QVERIFY(press(shown, QStringLiteral("Delete")));
        const Testing::AccessibleObject question
            = expectDialog(QStringLiteral("Delete"), QStringLiteral("delete-question"), QString());
        QVERIFY(close(m_program->waitForWindow(QString(), QStringLiteral("Delete")), QStringLiteral("Cancel"),
                      QString(), QStringLiteral("Delete")));
        QVERIFY(close(shown, QStringLiteral("Cancel"), QStringLiteral("dialog"), title));
        QVERIFY(!dialog.isNull());
        QVERIFY(!question.isNull());
    }

    // The bulk update of two clips, a row ticked, and the question its Set asks, answered Cancel.
    void metadataUpdate()
    {
        QVERIFY(chooseBothDemoClips());
        QVERIFY(m_program->chooseMenu({QStringLiteral("Metadata Update...")}));
        const QString title = QStringLiteral("Metadata Update");
        const Testing::AccessibleObject dialog = expectDialog(title, QStringLiteral("metadata-update"));
        const Testing::AccessibleObject shown = m_program->waitForWindow(QStringLiteral("dialog"), title);
        // A comment to set: its row ticked, and a text typed into its field.
        const QList<Testing::AccessibleObject> comment
            = tree().findAll(shown, QStringLiteral("check box"), QStringLiteral("Update Comment"));
        QVERIFY(!comment.isEmpty());
        QVERIFY(m_program->click(comment.constFirst()));
        // The field shows its value until clicked, which opens its editor.
        const QPoint row = tree().extents(comment.constFirst()).center();
        QRect field;
        for (const Testing::AccessibleObject& pane : tree().findAll(shown, QStringLiteral("layered pane"))) {
            const QRect place = tree().extents(pane);
            if (place.top() <= row.y() && place.bottom() >= row.y())
                field = place;
        }
        QVERIFY(m_program->click(field));
        QVERIFY(m_program->type(QStringLiteral("read aloud")));
        // Clicked, as the field's value is taken when it loses the focus.
        const QList<Testing::AccessibleObject> set
            = tree().findAll(shown, QStringLiteral("push button"), QStringLiteral("Set"));
        QVERIFY(!set.isEmpty());
        QVERIFY(m_program->click(set.constFirst()));
        const Testing::AccessibleObject question
            = expectDialog(QStringLiteral("Metadata Set"), QStringLiteral("metadata-set-question"), QString());
        QVERIFY(close(m_program->waitForWindow(QString(), QStringLiteral("Metadata Set")), QStringLiteral("Cancel"),
                      QString(), QStringLiteral("Metadata Set")));
        QVERIFY(close(shown, QStringLiteral("Cancel"), QStringLiteral("dialog"), title));
        QVERIFY(!dialog.isNull());
        QVERIFY(!question.isNull());
    }

    // Two clips of one rate made one capture: the capture menu's merge.
    // The bulk update carried out: a comment set on two clips and the sound-only one. The run ends "Done",
    // and nothing of it is warned about (no clip asked for that does not
    // exist, no sound-only clip asked for its picture).
    void metadataUpdateSets()
    {
        const int before = m_session->logLines().size();
        const QRect audio = m_program->showDemoMediaRow(QStringLiteral("demo-audio-04"));
        QVERIFY(chooseBothDemoClips());
        QVERIFY(m_session->xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}) == 0);
        const bool three = m_program->click(audio);
        QVERIFY(m_session->xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}) == 0);
        QVERIFY(three);
        QVERIFY(m_program->click(audio, 1, 3));
        QVERIFY(m_program->chooseMenu({QStringLiteral("Metadata Update...")}));
        const QString title = QStringLiteral("Metadata Update");
        const Testing::AccessibleObject shown = m_program->waitForWindow(QStringLiteral("dialog"), title);
        QVERIFY(!shown.isNull());
        // Each row's box, field and mode lie whole left of the fields' scroll bar: none is cut at the side.
        QTest::qWait(500);
        m_program->screenshot(QStringLiteral("metadata-update-shown"));
        int edge = tree().extents(shown).right();
        for (const Testing::AccessibleObject& bar : tree().findAll(shown, QStringLiteral("scroll bar"))) {
            const QRect place = tree().extents(bar);
            if (!place.isEmpty() && place.height() > place.width())
                edge = std::min(edge, place.left() - 1);
        }
        QStringList cut;
        for (const QString& role : {QStringLiteral("check box"), QStringLiteral("combo box")})
            for (const Testing::AccessibleObject& control : tree().findAll(shown, role)) {
                const QRect place = tree().extents(control);
                if (!place.isEmpty() && place.right() > edge)
                    cut.append(
                        QStringLiteral("%1 \"%2\" ends at %3").arg(role, tree().name(control)).arg(place.right()));
            }
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("past %1: ").arg(edge) + cut.join(QStringLiteral(", "))));
        // A field takes typing before its row is ticked, and typing ticks the row as the field is left. The
        // take's row, not typed into, stays out.
        const auto rowBox = [&](const QString& label) {
            const QList<Testing::AccessibleObject> found
                = tree().findAll(shown, QStringLiteral("check box"), QStringLiteral("Update ") + label);
            return found.isEmpty() ? Testing::AccessibleObject() : found.constFirst();
        };
        const auto typeInto = [&](const QString& label, const QString& text) {
            const Testing::AccessibleObject box = rowBox(label);
            if (box.isNull() || m_program->isChecked(box))
                return false;
            const QPoint row = tree().extents(box).center();
            QRect field;
            for (const Testing::AccessibleObject& pane : tree().findAll(shown, QStringLiteral("layered pane"))) {
                const QRect place = tree().extents(pane);
                if (place.top() <= row.y() && place.bottom() >= row.y())
                    field = place;
            }
            return !field.isEmpty() && m_program->click(field) && m_program->type(text);
        };
        QVERIFY(typeInto(QStringLiteral("Comment"), QStringLiteral("graded")));
        QVERIFY(m_program->keys({QStringLiteral("Tab")}));
        QTRY_VERIFY(m_program->isChecked(rowBox(QStringLiteral("Comment"))));
        m_program->screenshot(QStringLiteral("metadata-update-typed"));
        const QList<Testing::AccessibleObject> set
            = tree().findAll(shown, QStringLiteral("push button"), QStringLiteral("Set"));
        QVERIFY(!set.isEmpty());
        QVERIFY(m_program->click(set.constFirst()));
        const Testing::AccessibleObject question = m_program->waitForWindow(QString(), QStringLiteral("Metadata Set"));
        QVERIFY(!question.isNull());
        QVERIFY(press(question, QStringLiteral("Set")));
        QVERIFY(!m_program->waitForControl(QStringLiteral("label"), QStringLiteral("Done"), 30000).isNull());
        m_program->screenshot(QStringLiteral("metadata-update-done"));
        QVERIFY(!m_program->isChecked(rowBox(QStringLiteral("Take"))));
        QVERIFY(close(shown, QStringLiteral("Done"), QStringLiteral("dialog"), title));
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(before));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void mergeClips()
    {
        QVERIFY(chooseBothDemoClips());
        QVERIFY(m_program->chooseMenu({QStringLiteral("Capture..."), QStringLiteral("Create...")}));
        const QString title = QStringLiteral("Create Capture");
        QVERIFY(!expectDialog(title, QStringLiteral("merge-clips")).isNull());
        QVERIFY(close(m_program->waitForWindow(QStringLiteral("dialog"), title), QStringLiteral("Close"),
                      QStringLiteral("dialog"), title));
    }

    // The logging panel's menu opens the log entries' import and export.
    void logEntryDialogs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::newRow("log-import") << QStringLiteral("Import...") << QStringLiteral("Markers Import");
        QTest::newRow("log-export") << QStringLiteral("Export...") << QStringLiteral("Markers Export");
    }

    void logEntryDialogs()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        Testing::AccessibleObject entries
            = m_program->waitForTable({QStringLiteral("In"), QStringLiteral("Out")}, 5000);
        // A clip without entries gets one, as a logger makes it: in, two frames on, out.
        if (entries.isNull()) {
            QVERIFY(m_program->keys({QStringLiteral("F9"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right"),
                                     QStringLiteral("F10")}));
            entries = m_program->waitForTable({QStringLiteral("In"), QStringLiteral("Out")});
        }
        QVERIFY(!entries.isNull());
        // The export takes the chosen entries. The picture's cell is chosen, as a click on a chosen text
        // cell opens its editor, whose own menu a right-click would open.
        const int thumb = m_program->columnOf(entries, QStringLiteral("Thumb"));
        QVERIFY(m_program->clickCell(entries, 0, thumb));
        QVERIFY(m_program->clickCell(entries, 0, thumb, 1, 3));
        QVERIFY(m_program->chooseMenu({item}));
        const Testing::AccessibleObject dialog = expectDialog(title, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(close(m_program->waitForWindow(QStringLiteral("dialog"), title), QStringLiteral("Cancel"),
                      QStringLiteral("dialog"), title));
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
        QVERIFY(!dialog.isNull());
    }

    // The Projects page's details button and its remove button, which refuses a project with items.
    void projectDialogs()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Projects")));
        const Testing::AccessibleObject details
            = m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Project details"));
        QVERIFY(m_program->click(details));
        const QString title = QStringLiteral("Project Details");
        QVERIFY(!expectDialog(title, QStringLiteral("project-details")).isNull());
        QVERIFY(close(m_program->waitForWindow(QStringLiteral("dialog"), title), QStringLiteral("Cancel"),
                      QStringLiteral("dialog"), title));

        QVERIFY(m_program->click(
            m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Remove project"))));
        const QString refusal = QStringLiteral("Remove Project");
        QVERIFY(!expectDialog(refusal, QStringLiteral("remove-project"), QString()).isNull());
        QVERIFY(close(m_program->waitForWindow(QString(), refusal), QStringLiteral("OK"), QString(), refusal));
    }

    // An AAF file dropped on the demo project, as from a file manager.
    void aafImport()
    {
        const QString file = sessionFile(QStringLiteral("cut.aaf"), QByteArray("not really an AAF file"));
        QVERIFY(!file.isEmpty());
        QVERIFY(m_program->choosePage(QStringLiteral("Projects")));
        // The tree shows the project chosen above it: a drop below its rows goes to the project itself.
        const QRect contents = tree().extents(m_program->waitForControl(QString(), QStringLiteral("Project contents")));
        QVERIFY(!contents.isEmpty());
        QVERIFY(m_program->dragFiles({file},
                                     QRect(contents.left() + 20, contents.bottom() - 30, contents.width() / 2, 20)));
        const QString title = QStringLiteral("Import Aaf");
        QVERIFY(!expectDialog(title, QStringLiteral("aaf-import")).isNull());
        QVERIFY(close(m_program->waitForWindow(QStringLiteral("dialog"), title), QStringLiteral("Cancel"),
                      QStringLiteral("dialog"), title));
    }

    void userDetails()
    {
        QVERIFY(
            m_program->click(m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Demo User"))));
        const QString title = QStringLiteral("User Details");
        QVERIFY(!expectDialog(title, QStringLiteral("user-details")).isNull());
        QVERIFY(close(m_program->waitForWindow(QStringLiteral("dialog"), title), QStringLiteral("Cancel"),
                      QStringLiteral("dialog"), title));
    }

    // Ingest's crop and destination choosers of the live channel's output, and a schedule with an error
    // dropped on the Schedule page.
    void ingestDialogs()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        QVERIFY(m_program->click(m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Crop"))));
        const QString crop = QStringLiteral("Crop Settings");
        QVERIFY(!expectDialog(crop, QStringLiteral("crop")).isNull());
        QVERIFY(close(m_program->waitForWindow(QStringLiteral("dialog"), crop), QStringLiteral("Cancel"),
                      QStringLiteral("dialog"), crop));

        QVERIFY(m_program->click(
            m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Destination folder"))));
        const QString destination = QStringLiteral("Choose Output Destination...");
        QVERIFY(!expectDialog(destination, QStringLiteral("output-destination")).isNull());
        QVERIFY(close(m_program->waitForWindow(QStringLiteral("dialog"), destination), QStringLiteral("Cancel"),
                      QStringLiteral("dialog"), destination));

        const QString schedule = sessionFile(QStringLiteral("schedule.csv"), QByteArray("not,a,schedule\n1,2\n"));
        QVERIFY(!schedule.isEmpty());
        QVERIFY(m_program->choosePage(QStringLiteral("Schedule")));
        const Testing::AccessibleObject page = m_program->waitForControl(QString(), QStringLiteral("Scheduled jobs"));
        QVERIFY(m_program->dragFiles({schedule}, tree().extents(page)));
        const QString results = QStringLiteral("Schedule Import Results");
        QVERIFY(!expectDialog(results, QStringLiteral("schedule-import-results")).isNull());
        QVERIFY(close(m_program->waitForWindow(QStringLiteral("dialog"), results), QStringLiteral("OK"),
                      QStringLiteral("dialog"), results));
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
    }
};

RIZIVE_TEST(DialogControlsSessionTest)
RIZIVE_TEST_OWN_NETWORK(DialogControlsSessionTest)
#include "DialogControlsSessionTest.moc"
