#include "browser/projects/view/ProjectDozorod.h"

#include "assets/user/CurrentUser.h"
#include "browser/projects/ProjectModel.h"
#include "browser/projects/view/ProjectDetailsDialog.h"
#include "browser/projects/view/ProjectView.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "testing/TestRegistry.h"
#include "tests/browser/MetaDataPanelsFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace ProjectDozorodTests {

// Ids of this run's projects, apart from other runs' rows in the shared database.
int paneProjectId(int n)
{
    // Gives each process a block of 100 ids, so n must stay within 0 to 99. Process 123456, for
    // example, has the remainder 23456, and n = 1 then gives 702345601. The largest possible value
    // is 709999999, which fits an int.
    return 700000000 + int(QCoreApplication::applicationPid() % 100000) * 100 + n;
}

QVariantMap paneProject(int n, const QString& name, const QString& owner)
{
    return QVariantMap{{QStringLiteral("project_id"), paneProjectId(n)},
                       {QStringLiteral("project_uuid"),
                        QUuid::createUuidV5(QUuid(), QString::number(paneProjectId(n))).toString(QUuid::WithoutBraces)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("owner_name"), owner},
                       {QStringLiteral("is_public"), true},
                       {QStringLiteral("is_readonly"), false}};
}

// Returns all rows as shown, including "All" or the hint, so a test can check order and
// completeness in one comparison.
QStringList paneListTexts(const QComboBox* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->itemText(row);
    return texts;
}

// Keeps the order of the model, which is the order in which the service lists the projects: b, A,
// c in the tests below. The combo box sorts them instead.
QStringList treeProjects(const ProjectDozorod& pane)
{
    QStringList names;
    for (const Quarn::ProjectData& project : pane.view()->projectModel()->projects())
        names << project.name();
    return names;
}

} // namespace ProjectDozorodTests

using namespace ProjectDozorodTests;

class ProjectDozorodTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;
    QList<QVariantMap> m_projects;

    Testing::StandInMetadataService& standIn() { return m_fixture->standIn; }

    // The service lists these projects, each readable and empty.
    void serve(const QList<QVariantMap>& projects)
    {
        // Replaces the list of projects as a whole. The separate answers for a project left out of
        // a later call are not withdrawn here, so it disappears from the list alone.
        m_projects = projects;
        QVariantList list;
        for (const QVariantMap& project : projects) {
            list << project;
            const int id = project.value(QStringLiteral("project_id")).toInt();
            standIn().answer("GET", QStringLiteral("/projects/%1").arg(id), project);
            standIn().answer("GET", QStringLiteral("/projects/%1?contents=true&folder_id=-1").arg(id), QVariantList());
        }
        standIn().answer("GET", QStringLiteral("/projects"), list);
    }

    // The order and the owners matter. The names are unsorted and of mixed case for the sorting
    // tests, each project has a different owner for the button tests, and b comes first so that
    // removeProject() can drop it with mid(1).
    QList<QVariantMap> standardProjects() const
    {
        return {paneProject(1, QStringLiteral("b"), QStringLiteral("ann")),
                paneProject(2, QStringLiteral("A"), QStringLiteral("chief")),
                paneProject(3, QStringLiteral("c"), QStringLiteral("bob"))};
    }

    bool login(const QString& user)
    {
        Assets::CurrentUser::setCredentials(user, QStringLiteral("pw"));
        return m_fixture->loginAs(user);
    }

    QStringList requests(const QByteArray& method) const
    {
        return BrowserTest::requestTargets(m_fixture->standIn, method);
    }

    // A pane whose first turn of the event loop has run, showing the named project.
    std::unique_ptr<ProjectDozorod> makePane(const QString& project = QString(), bool allowRestricted = false)
    {
        // By the time the pane is returned its first project has been chosen. A test that counts
        // projectChosen must create its spy before setProject() to include that first choice, or
        // after this function to leave it out.
        auto pane = std::make_unique<ProjectDozorod>();
        pane->setProject(project, true, allowRestricted);
        QTest::qWait(0);
        return pane;
    }

    // Shares its name with a test below, and the argument selects this one. It stands outside the
    // slots section, so QtTest does not run it as a test.
    static QComboBox* projectList(ProjectDozorod& pane)
    {
        return pane.findChild<QComboBox*>(QStringLiteral("projectsComboBox"));
    }

    static QPushButton* button(ProjectDozorod& pane, const char* name)
    {
        return pane.findChild<QPushButton*>(QLatin1String(name));
    }

    // Runs the action while answering the first message box with the button of that text (empty: the
    // box's escape); the box's text, empty when none opened.
    QString answeringBoxes(const std::function<void()>& action, const QString& answer)
    {
        QString seen;
        QTimer watcher;
        watcher.setInterval(20);
        // The action does not return while a message box is open, so the box has to be answered
        // from its own event loop, where this timer keeps firing every 20 ms.
        connect(&watcher, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = box->text();
            // The text must match the whole label of the button. If no button fits, the box is
            // rejected, so it is closed in any case and the action can return.
            for (QAbstractButton* button : box->buttons())
                if (button->text() == answer) {
                    button->click();
                    return;
                }
            box->reject();
        });
        // Has to run before the action starts, because nothing else could answer the box once the
        // action blocks.
        watcher.start();
        action();
        watcher.stop();
        return seen;
    }

    void dispatch(const QString& subject, const QVariant& payload)
    {
        // Hands the message straight to the handler, as if another client had caused it. The tests
        // compare the pane right afterwards, without waiting.
        SystemMessageHandler::systemMessages()->handleMessage(SystemMessage(subject, payload));
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>();
        QVERIFY(m_fixture->admin.isRunning());
        m_fixture->admin.addUser({QStringLiteral("chief"), QStringLiteral("pw"), true, {}, 0});
        // The users cover the combinations that buttons() needs: chief is an administrator, ann
        // holds the right to create projects, and bob has neither.
        m_fixture->admin.addUser(
            {QStringLiteral("ann"), QStringLiteral("pw"), false, {QStringLiteral("create_projects")}, 0});
        m_fixture->admin.addUser({QStringLiteral("bob"), QStringLiteral("pw"), false, {}, 0});
        QVERIFY(BrowserTest::useTestDatabase(QStringLiteral("quarn_bins")));
        // Process ids come round again, so an earlier run may have left rows in this block of ids.
        // They would make a project look filled.
        BrowserTest::mariadbRows(QStringLiteral("DELETE FROM quarn_bins.link_project_items WHERE project_id BETWEEN %1 "
                                                "AND %2")
                                     .arg(paneProjectId(0))
                                     .arg(paneProjectId(99)));
    }

    void init()
    {
        standIn().clear();
        // Lets every deletion succeed, so the tests differ only in which deletions the pane asks
        // for.
        standIn().service().routePrefix("DELETE", QStringLiteral("/projects/")).reply(200, "{}", "application/json");
        serve(standardProjects());
        // Some tests log in as another user, so ann is restored for each row. The log is cleared
        // after that, to keep the requests of the login out of the comparisons.
        QVERIFY(login(QStringLiteral("ann")));
        standIn().service().clearRequests();
    }

    void cleanupTestCase() { m_fixture.reset(); }

    // The list: the user's projects in the locale's order, then "All"; only the hint when there are none.
    void projectList_data()
    {
        QTest::addColumn<bool>("none");
        QTest::addColumn<QStringList>("expected");
        // Without projects even "All" is missing and the hint is the only entry. It then counts as
        // the chosen name, too.
        QTest::newRow("no projects") << true << QStringList{"Click '+' to add:"};
        QTest::newRow("locale order") << false << QStringList{"A", "b", "c", "All"};
    }

    void projectList()
    {
        QFETCH(bool, none);
        QFETCH(QStringList, expected);
        // Must replace the standard projects before the pane is built and reads the list.
        if (none)
            serve({});
        ProjectDozorod pane;
        // Created before setProject() so that the very first choice is counted. An empty name
        // selects the first entry of the list, which is "A" for the standard projects.
        QSignalSpy chosen(&pane, &AbstractProjectDozorod::projectChosen);
        pane.setProject(QString(), true, false);
        QCOMPARE(paneListTexts(projectList(pane)), expected);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), expected.first());
        QCOMPARE(pane.currentProjectName(), expected.first());
        // The "user" query names the current user.
        QVERIFY(requests("GET").contains(QStringLiteral("/projects?user=ann")));
        QCOMPARE(treeProjects(pane), none ? QStringList() : QStringList{QStringLiteral("A")});
    }

    // "All" and the hint are names only when the caller allows them; a current name is shown again
    // only the first time.
    void restrictedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("firstTime");
        QTest::addColumn<bool>("allowRestricted");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("emitted");
        // The pane starts on b in each row. A refused name leaves it there without a signal.
        QTest::newRow("All refused") << "All" << true << false << "b" << 0;
        QTest::newRow("All allowed") << "All" << true << true << "All" << 1;
        // The next two rows differ only in firstTime: asking for the current project again sends
        // the signal when it is set and does nothing when it is not.
        QTest::newRow("current again, first time") << "b" << true << false << "b" << 1;
        QTest::newRow("current again, later") << "b" << false << false << "b" << 0;
        QTest::newRow("another project") << "c" << false << false << "c" << 1;
        // An unknown name falls back to the current project. As firstTime is set, this still sends
        // one signal, for b.
        QTest::newRow("unknown name shows the current") << "zz" << true << false << "b" << 1;
    }

    void restrictedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, firstTime);
        QFETCH(bool, allowRestricted);
        QFETCH(QString, expected);
        QFETCH(int, emitted);
        const std::unique_ptr<ProjectDozorod> pane = makePane(QStringLiteral("b"));
        QCOMPARE(pane->currentProjectName(), QStringLiteral("b"));
        QSignalSpy chosen(pane.get(), &AbstractProjectDozorod::projectChosen);
        pane->setProject(name, firstTime, allowRestricted);
        QCOMPARE(chosen.size(), emitted);
        QCOMPARE(pane->currentProjectName(), expected);
        // "All" brings in all three standard projects, any other choice just the one.
        QCOMPARE(treeProjects(*pane).size(), expected == QLatin1String("All") ? 3 : 1);
        // The tree shows one project as its root, or all of them at the top.
        QCOMPARE(pane->view()->rootIndex().isValid(), expected != QLatin1String("All"));
    }

    // Add for administrators and holders of the right; remove for administrators and the owner.
    void buttons_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("remove");
        // With the standard projects, b belongs to ann and c to bob, so the same user can be
        // tested as owner and as stranger.
        QTest::newRow("owner with the right") << "ann"
                                              << "b" << true << true;
        QTest::newRow("not the owner") << "ann"
                                       << "c" << true << false;
        QTest::newRow("no right") << "bob"
                                  << "b" << false << false;
        QTest::newRow("owner without the right") << "bob"
                                                 << "c" << false << true;
        QTest::newRow("administrator") << "chief"
                                       << "c" << true << true;
        // Even an administrator cannot remove "All", since it is no single project.
        QTest::newRow("All") << "chief"
                             << "All" << true << false;
    }

    void buttons()
    {
        QFETCH(QString, user);
        QFETCH(QString, project);
        QFETCH(bool, add);
        QFETCH(bool, remove);
        QVERIFY(login(user));
        // allowRestricted is set for the sake of the "All" row, which would otherwise be refused.
        const std::unique_ptr<ProjectDozorod> pane = makePane(project, true);
        QCOMPARE(pane->currentProjectName(), project);
        QCOMPARE(button(*pane, "addProjectButton")->isEnabled(), add);
        QCOMPARE(button(*pane, "removeProjectButton")->isEnabled(), remove);
    }

    // An empty project goes without a question; one with items only for an administrator who confirms.
    void removeProject_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("deletes");
        QTest::addColumn<QString>("after");
        // These are the requests expected, in the order in which they must arrive: a filled
        // project is emptied first and removed after that.
        const QString removeB = QStringLiteral("/projects/%1?force=false").arg(paneProjectId(1));
        const QString contentsB = QStringLiteral("/projects/%1?contents=true").arg(paneProjectId(1));
        // The shown project moves on to the next entry: from A, b, c, All the removal of b leaves
        // c in its place.
        QTest::newRow("empty, owner") << "ann" << 0 << ""
                                      << "" << QStringList{removeB} << "c";
        QTest::newRow("items, not an administrator")
            << "ann" << 2 << "OK"
            << "Can't remove Project - there are still items in it." << QStringList() << "b";
        QTest::newRow("items, administrator confirms")
            << "chief" << 2 << "Remove Project"
            << "Project 'b' contains items.\nAre you sure you want to remove it?" << QStringList{contentsB, removeB}
            << "c";
        QTest::newRow("items, administrator cancels")
            << "chief" << 2 << "Cancel"
            << "Project 'b' contains items.\nAre you sure you want to remove it?" << QStringList() << "b";
    }

    void removeProject()
    {
        QFETCH(QString, user);
        QFETCH(int, items);
        QFETCH(QString, answer);
        QFETCH(QString, box);
        QFETCH(QStringList, deletes);
        QFETCH(QString, after);
        // Clears what the row before inserted, so that the count is exactly the number of items
        // this row asks for. The item ids themselves are just 1, 2 and so on.
        BrowserTest::mariadbRows(
            QStringLiteral("DELETE FROM quarn_bins.link_project_items WHERE project_id=%1").arg(paneProjectId(1)));
        for (int item = 0; item < items; ++item)
            BrowserTest::mariadbRows(
                QStringLiteral("INSERT INTO quarn_bins.link_project_items (project_id, item_id) VALUES (%1, %2)")
                    .arg(paneProjectId(1))
                    .arg(item + 1));
        QVERIFY(login(user));
        const std::unique_ptr<ProjectDozorod> pane = makePane(QStringLiteral("b"));
        // After a deletion the service lists the project no more.
        const QList<QVariantMap> remaining = deletes.isEmpty() ? standardProjects() : standardProjects().mid(1);
        standIn().service().clearRequests();
        const QString seen = answeringBoxes(
            [&] {
                // The shorter list is served only at the click, so b is still known to the pane
                // until then and is gone when the pane reads the list after the deletion.
                if (!deletes.isEmpty())
                    serve(remaining);
                button(*pane, "removeProjectButton")->click();
            },
            answer);
        // Both are empty when the project is expected to go without a question.
        QCOMPARE(seen, box);
        QCOMPARE(requests("DELETE"), deletes);
        QCOMPARE(pane->currentProjectName(), after);
    }

    // The list follows other clients' project messages; what is not a project message, or lacks a name
    // or a valid id, is ignored with a warning.
    void messages_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QVariant>("payload");
        // served is how many of the four projects, in the order b, A, c, d, the service lists when
        // the message arrives: 4 includes d, 3 is the standard set and 2 lacks c.
        QTest::addColumn<int>("served");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("tree");
        const QVariantMap added{{QStringLiteral("project_id"), paneProjectId(4)}, {QStringLiteral("name"), "d"}};
        const QVariantMap removed{{QStringLiteral("project_id"), paneProjectId(3)}, {QStringLiteral("name"), "c"}};
        QTest::newRow("added, All shown") << "All"
                                          << "project:added" << QVariant(added) << 4 << ""
                                          << QStringList{"A", "b", "c", "d", "All"} << QStringList{"b", "A", "c", "d"};
        QTest::newRow("added, one shown") << "b"
                                          << "project:added" << QVariant(added) << 4 << ""
                                          << QStringList{"A", "b", "c", "d", "All"} << QStringList{"b"};
        QTest::newRow("removed from the list") << "All"
                                               << "project:removed" << QVariant(removed) << 2 << ""
                                               << QStringList{"A", "b", "All"} << QStringList{"b", "A"};
        // The service still lists c, so it stays: the message makes the pane read the list again
        // but does not decide what is in it.
        QTest::newRow("removed but still listed") << "All"
                                                  << "project:removed" << QVariant(removed) << 3 << ""
                                                  << QStringList{"A", "b", "c", "All"} << QStringList{"b", "A", "c"};
        // The service already lists d, yet the pane must not show it. This proves that an ignored
        // message does not lead to a new reading of the list.
        QTest::newRow("no name") << "All"
                                 << "project:added"
                                 << QVariant(QVariantMap{{QStringLiteral("project_id"), paneProjectId(4)}}) << 4
                                 << "project name wasn't specified" << QStringList{"A", "b", "c", "All"}
                                 << QStringList{"b", "A", "c"};
        QTest::newRow("no map") << "All"
                                << "project:removed" << QVariant(QStringLiteral("c")) << 2 << "no map"
                                << QStringList{"A", "b", "c", "All"} << QStringList{"b", "A", "c"};
        // c is missing from the served list in this row, so its staying on show means that the
        // message had no effect. An id of 0 is as invalid as the text in the next row.
        QTest::newRow("id 0") << "All"
                              << "project:removed"
                              << QVariant(QVariantMap{{QStringLiteral("project_id"), 0}, {QStringLiteral("name"), "c"}})
                              << 2 << "no valid project id" << QStringList{"A", "b", "c", "All"}
                              << QStringList{"b", "A", "c"};
        QTest::newRow("id of the wrong type")
            << "All"
            << "project:metadata:changed"
            << QVariant(
                   QVariantMap{{QStringLiteral("project_id"), QStringLiteral("three")}, {QStringLiteral("name"), "c"}})
            << 2 << "no valid project id" << QStringList{"A", "b", "c", "All"} << QStringList{"b", "A", "c"};
    }

    void messages()
    {
        QFETCH(QString, shown);
        QFETCH(QString, subject);
        QFETCH(QVariant, payload);
        QFETCH(int, served);
        QFETCH(QString, warning);
        QFETCH(QStringList, list);
        QFETCH(QStringList, tree);
        const std::unique_ptr<ProjectDozorod> pane = makePane(shown, true);
        QList<QVariantMap> projects = standardProjects();
        projects << paneProject(4, QStringLiteral("d"), QStringLiteral("ann"));
        serve(projects.mid(0, served));
        // Expecting the warning also demands it: QTest fails the test if the message never comes.
        // The text is escaped so that it is matched literally, anywhere within the warning.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        dispatch(subject, payload);
        QCOMPARE(paneListTexts(projectList(*pane)), list);
        QCOMPARE(treeProjects(*pane), tree);
        // No message may move the user away from what is shown.
        QCOMPARE(pane->currentProjectName(), shown);
    }

    // A renamed project comes into the list and the tree; refresh() shows the current project again.
    void changedAndRefreshed()
    {
        const std::unique_ptr<ProjectDozorod> pane = makePane(QStringLiteral("b"));
        QList<QVariantMap> projects = standardProjects();
        // Only the name changes. The id stays the same, and the message below refers to the
        // project by it.
        projects[0].insert(QStringLiteral("name"), QStringLiteral("b2"));
        serve(projects);
        dispatch(QStringLiteral("project:metadata:changed"),
                 QVariantMap{{QStringLiteral("project_id"), paneProjectId(1)}, {QStringLiteral("name"), "b2"}});
        QCOMPARE(paneListTexts(projectList(*pane)), (QStringList{"A", "b2", "c", "All"}));
        // The tree still shows the one project that was current, now under its new name.
        QCOMPARE(treeProjects(*pane), QStringList{"b2"});
        // Created after the message, so it counts only what refresh() sends. The name must be the
        // new one, although the pane was opened with "b".
        QSignalSpy chosen(pane.get(), &AbstractProjectDozorod::projectChosen);
        QVERIFY(pane->refresh());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("b2"));
    }

    // Adding goes through the details dialog; the new project becomes current.
    void addProject()
    {
        const std::unique_ptr<ProjectDozorod> pane = makePane(QStringLiteral("b"));
        // These three answers are for the details dialog: the names already taken, the users to
        // offer, and the id of the project that OK creates.
        standIn().answer("GET", QStringLiteral("/projects?names=true"), QStringList{"A", "b", "c"});
        standIn().answer("GET", QStringLiteral("/users"), QVariantList{QVariantMap{{"username", "ann"}}});
        standIn().answerBytes("POST", QStringLiteral("/projects"), 200, QByteArray::number(paneProjectId(5)));
        QList<QVariantMap> projects = standardProjects();
        projects << paneProject(5, QStringLiteral("Harbour"), QStringLiteral("ann"));
        // The service lists Harbour from here on, but the pane has read the list before and learns
        // of it only when the project has been added.
        serve(projects);
        QSignalSpy chosen(pane.get(), &AbstractProjectDozorod::projectChosen);
        bool filled = false;
        // Queued before the click below, which does not return until the dialog is closed. The
        // timer fires in the dialog's event loop, fills in the name and presses OK.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<ProjectDetailsDialog*>(QApplication::activeModalWidget()));
            auto* dialog = qobject_cast<ProjectDetailsDialog*>(QApplication::activeModalWidget());
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_name")), QStringLiteral("Harbour"));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            filled = true;
        });
        button(*pane, "addProjectButton")->click();
        // A failed check inside the lambda only leaves the lambda. This flag makes sure that the
        // dialog did open and was filled in to the end.
        QVERIFY(filled);
        QCOMPARE(pane->currentProjectName(), QStringLiteral("Harbour"));
        // Taking over the new project must be announced once, not a second time for the list being
        // read again.
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(requests("POST"), QStringList{QStringLiteral("/projects")});
    }
};

RIZIVE_TEST(ProjectDozorodTest)
#include "ProjectDozorodTest.moc"
