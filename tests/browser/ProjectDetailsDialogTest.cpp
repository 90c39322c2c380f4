#include "browser/projects/view/ProjectDetailsDialog.h"

#include "assets/user/CurrentUser.h"
#include "records/json/JsonText.h"
#include "testing/TestRegistry.h"
#include "tests/browser/MetaDataPanelsFixture.h"
#include "widgets/general/ImageLabel.h"
#include "widgets/general/WarningIcon.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QModelIndex>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace ProjectDetailsDialogTests {

// A stored project as the service answers it.
QVariantMap storedProject(int id, const QString& name, const QString& owner, bool isPublic, bool readOnly,
                          const QStringList& members = {}, const QStringList& editors = {})
{
    // The fixed description matters to existingProject(): its "unchanged" row types exactly this
    // text and expects nothing to be sent. The uuid follows from the id and is thus the same in
    // each run.
    return QVariantMap{{QStringLiteral("project_id"), id},
                       {QStringLiteral("project_uuid"),
                        QUuid::createUuidV5(QUuid(), QString::number(id)).toString(QUuid::WithoutBraces)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("owner_name"), owner},
                       {QStringLiteral("is_public"), isPublic},
                       {QStringLiteral("is_readonly"), readOnly},
                       {QStringLiteral("members"), members},
                       {QStringLiteral("editors"), editors},
                       {QStringLiteral("description"), QStringLiteral("Evening bulletin")}};
}

Quarn::ProjectData projectRecord(const QVariantMap& map)
{
    Quarn::ProjectData project;
    project.fromJSON(map);
    // Comes after fromJSON so that the record starts as stored, with no field counted as changed.
    // existingProject() depends on this when it expects only the edited key in the request.
    project.clearSetFields();
    return project;
}

// Searches the whole widget tree below the dialog. T may be a base class of the widget, as in
// lookOnly(), which asks for QWidget to treat labels, boxes and buttons alike. A name that is not
// found gives null and a warning that tells which one it was.
template <typename T> T* detailsChild(QDialog& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QLatin1String(name));
    if (!widget)
        qWarning() << "no widget" << name;
    return widget;
}

// Returns the names in row order, so callers can check the sorting too. A row without a check
// state reads as 0, which is unchecked, and drops out when checkedOnly is set.
QStringList listNames(QListView* list, bool checkedOnly)
{
    QStringList names;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (!checkedOnly || index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            names << index.data().toString();
    }
    return names;
}

// Clicks the list's row of that name (checkable lists toggle it).
void tickUser(QListView* list, const QString& name)
{
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        // Writes the check state straight into the model, so a row that is already ticked stays
        // ticked and the list need not be visible. The local pointer is const and serves for
        // reading only. A name that is not in the list changes nothing.
        if (index.data().toString() == name)
            list->model()->setData(index, Qt::Checked, Qt::CheckStateRole);
    }
}

} // namespace ProjectDetailsDialogTests

using namespace ProjectDetailsDialogTests;

class ProjectDetailsDialogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;

    Testing::StandInMetadataService& standIn() { return m_fixture->standIn; }

    // The requests of that method whose path starts with the prefix, as their bodies' JSON maps.
    QList<QVariantMap> bodies(const QByteArray& method, const QString& prefix) const
    {
        // toMap() turns a body that is not a JSON object into an empty map, which is still
        // appended, so the size of the list is the number of matching requests. The prefix is
        // compared as plain text: "/projects" also takes in "/projects/5".
        QList<QVariantMap> maps;
        for (const Testing::StandInRequest& request : m_fixture->standIn.requests())
            if (request.method == method && QString::fromUtf8(request.path()).startsWith(prefix))
                maps << jsonToVariant(request.body).toMap();
        return maps;
    }

    // The credentials of the current user and the fixture's login must name the same user, since
    // the dialog's behaviour depends on who is logged in. All users of this test share one
    // password.
    bool login(const QString& user)
    {
        Assets::CurrentUser::setCredentials(user, QStringLiteral("pw"));
        return m_fixture->loginAs(user);
    }

    // Presses OK while watching for the warning box a failure opens; its text, empty when none opened.
    QString pressOk(QDialog& dialog)
    {
        QString boxText;
        QTimer watcher;
        watcher.setInterval(20);
        // A warning box opened by OK runs its own event loop inside click(), so code after the
        // click could not close it. The timer keeps firing in that loop, notes the text and
        // accepts the box, which lets click() return.
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (box != &dialog) {
                    boxText = box->text();
                    box->accept();
                }
            }
        });
        watcher.start();
        // click() returns only when the OK handler is through, including a box it may have opened,
        // so boxText is final when the watcher is stopped.
        detailsChild<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        watcher.stop();
        return boxText;
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>();
        QVERIFY(m_fixture->admin.isRunning());
        // Only chief gets the administrator flag. ann owns the stored projects and bob is the user
        // with no special standing.
        m_fixture->admin.addUser({QStringLiteral("chief"), QStringLiteral("pw"), true, {}, 0});
        m_fixture->admin.addUser({QStringLiteral("ann"), QStringLiteral("pw"), false, {}, 0});
        m_fixture->admin.addUser({QStringLiteral("bob"), QStringLiteral("pw"), false, {}, 0});
    }

    void init()
    {
        Testing::StandInMetadataService& service = standIn();
        // Drops the answers of the row before, such as the refused update in existingProject(),
        // before the usual ones are set again.
        service.clear();
        service.answer("GET", QStringLiteral("/projects?names=true"),
                       QStringList{QStringLiteral("Evening News"), QStringLiteral("Sport")});
        QVariantList users;
        // The names are out of order and include corvanel, so newProject() can check that the
        // dialog sorts them and leaves that one out.
        for (const QString& name : {QStringLiteral("ann"), QStringLiteral("corvanel"), QStringLiteral("bob"),
                                    QStringLiteral("chief"), QStringLiteral("cy")})
            users << QVariantMap{{QStringLiteral("username"), name}};
        service.answer("GET", QStringLiteral("/users"), users);
        // Lets every update below /projects/ succeed. A test that needs a refusal sets an answer
        // for the exact path on top of this.
        service.service().routePrefix("PUT", QStringLiteral("/projects/")).reply(200, "{}", "application/json");
        // Creating answers with the bare id of the new project as its body. The record for 77 is
        // served next to it, and newProject() expects the dialog to end up with that id.
        service.answerBytes("POST", QStringLiteral("/projects"), 200, "77");
        service.answer("GET", QStringLiteral("/projects/77"),
                       storedProject(77, QStringLiteral("Harbour"), QStringLiteral("ann"), false, false));
        // Comes last so that the log holds only what the test itself causes.
        standIn().service().clearRequests();
    }

    void cleanupTestCase() { m_fixture.reset(); }

    // The advisory name check: trimmed, "All" reserved, another project's name taken in any case.
    void nameCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << false << "Project name can not be empty";
        QTest::newRow("blanks") << "   " << true << "Project name can not be empty";
        // After trimming this is exactly "All", which is reserved. The next row shows that the
        // reserved word is compared with its case, whereas taken names are compared without it.
        QTest::newRow("All with blanks") << "  All " << false << "Invalid Project name";
        QTest::newRow("all in lower case is a name") << "all" << false << "";
        // The same typed name is fine for project 5, which already bears it, and taken for a new
        // project in the next row. This is why the check needs the project besides the list of
        // names.
        QTest::newRow("own name") << "Evening News" << true << "";
        QTest::newRow("own name, new project")
            << "Evening News" << false << "There is already a project called 'Evening News'";
        // The clash is with "Sport", but the message repeats the name as it was typed.
        QTest::newRow("other project, other case") << "sPORT" << true << "There is already a project called 'sPORT'";
        QTest::newRow("free name") << "Harbour" << true << "";
    }

    void nameCheck()
    {
        QFETCH(QString, typed);
        QFETCH(bool, existing);
        QFETCH(QString, expected);
        // A default-constructed record stands for a project that is not stored yet and so has no
        // name of its own to exempt.
        const Quarn::ProjectData project = existing
            ? projectRecord(storedProject(5, QStringLiteral("Evening News"), QStringLiteral("ann"), true, false))
            : Quarn::ProjectData();
        QCOMPARE(ProjectDetailsDialog::nameCheckMessage(typed, project,
                                                        {QStringLiteral("Evening News"), QStringLiteral("Sport")}),
                 expected);
    }

    // Who only looks: a valid, owned record, a user who is neither its owner nor an administrator.
    void readOnlyView_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("expected");
        QTest::newRow("owner") << true << "ann"
                               << "ann" << false << false;
        QTest::newRow("other user") << true << "ann"
                                    << "bob" << false << true;
        QTest::newRow("administrator") << true << "ann"
                                       << "chief" << true << false;
        // Owner and user are compared with their case, so "Ann" is not the owner "ann" and may
        // only look.
        QTest::newRow("owner in other case") << true << "ann"
                                             << "Ann" << false << true;
        // A project without an owner can be edited by any user, administrator or not.
        QTest::newRow("unowned") << true << ""
                                 << "bob" << false << false;
        QTest::newRow("new project") << false << "ann"
                                     << "bob" << false << false;
    }

    void readOnlyView()
    {
        QFETCH(bool, valid);
        QFETCH(QString, owner);
        QFETCH(QString, user);
        QFETCH(bool, administrator);
        QFETCH(bool, expected);
        QVariantMap map = storedProject(5, QStringLiteral("News"), owner, true, false);
        // A record without its uuid does not count as valid. It is treated as a new project, which
        // is open to edit whatever owner and user say.
        if (!valid)
            map.remove(QStringLiteral("project_uuid"));
        QCOMPARE(ProjectDetailsDialog::isReadOnlyView(projectRecord(map), user, administrator), expected);
    }

    // The access lists the choices give: editors join restricted viewers; "Anyone" clears a list.
    void accessRules_data()
    {
        QTest::addColumn<bool>("viewAnyone");
        QTest::addColumn<QStringList>("viewers");
        QTest::addColumn<bool>("editAnyone");
        QTest::addColumn<QStringList>("editors");
        QTest::addColumn<bool>("isPublic");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("storedEditors");
        // bob may edit and therefore has to be able to view: viewers {cy} and editors {bob, cy}
        // give the members {bob, cy}, with cy listed once.
        QTest::newRow("editor who is no viewer becomes a member")
            << false << QStringList{"cy"} << false << QStringList{"bob", "cy"} << false << true
            << QStringList{"bob", "cy"} << QStringList{"bob", "cy"};
        QTest::newRow("anyone views: members cleared though ticked")
            << true << QStringList{"cy"} << false << QStringList{"bob"} << true << true << QStringList()
            << QStringList{"bob"};
        // The ticked editor bob still joins the members, although the stored editor list itself is
        // cleared because anyone may modify.
        QTest::newRow("anyone modifies: editors cleared")
            << false << QStringList{"cy"} << true << QStringList{"bob"} << false << false << QStringList{"bob", "cy"}
            << QStringList();
        QTest::newRow("anyone both") << true << QStringList() << true << QStringList() << true << false << QStringList()
                                     << QStringList();
    }

    void accessRules()
    {
        QFETCH(bool, viewAnyone);
        QFETCH(QStringList, viewers);
        QFETCH(bool, editAnyone);
        QFETCH(QStringList, editors);
        QFETCH(bool, isPublic);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, members);
        QFETCH(QStringList, storedEditors);
        // The record starts with zed in both lists. If applyAccess() added to the old lists
        // instead of replacing them, zed would show up in the comparison.
        Quarn::ProjectData project
            = projectRecord(storedProject(5, QStringLiteral("News"), QStringLiteral("ann"), false, false,
                                          {QStringLiteral("zed")}, {QStringLiteral("zed")}));
        ProjectDetailsDialog::applyAccess(project, viewAnyone, viewers, editAnyone, editors);
        QCOMPARE(project.isPublic(), isPublic);
        QCOMPARE(project.isReadOnly(), readOnly);
        QCOMPARE(project.members(), members);
        QCOMPARE(project.editors(), storedEditors);
    }

    // A new project: the current user owns it, viewing starts restricted with every user to tick, and
    // OK creates it on the service with what was chosen.
    void newProject()
    {
        // The login must come before the dialog is given its project, as the owner preset is the
        // user logged in at that time.
        QVERIFY(login(QStringLiteral("ann")));
        ProjectDetailsDialog dialog;
        dialog.setProject(Quarn::ProjectData());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Project Details"));
        QCOMPARE(dialog.objectName(), QStringLiteral("ProjectDetailsDialog"));
        auto* owner = detailsChild<QComboBox>(dialog, "comboBox_owner");
        // Five entries are the blank one at the top plus ann, bob, chief and cy. corvanel is
        // served by the service as well but must not be offered.
        QCOMPARE(owner->count(), 5);
        QCOMPARE(owner->itemText(0), QString());
        QCOMPARE(owner->currentText(), QStringLiteral("ann"));
        QVERIFY(owner->findText(QStringLiteral("corvanel")) < 0);
        QVERIFY(detailsChild<QRadioButton>(dialog, "radioButton_view_selected")->isChecked());
        QVERIFY(detailsChild<QRadioButton>(dialog, "radioButton_edit_anyone")->isChecked());
        auto* viewButton = detailsChild<QPushButton>(dialog, "button_view_users");
        auto* editButton = detailsChild<QPushButton>(dialog, "button_edit_users");
        // Viewing starts restricted, so its list is already open for ticking and the button offers
        // to finish. Editing starts open to anyone, so its button has nothing to edit and is
        // disabled.
        QCOMPARE(viewButton->text(), QStringLiteral("Done"));
        QVERIFY(viewButton->isEnabled());
        QCOMPARE(editButton->text(), QStringLiteral("Edit"));
        QVERIFY(!editButton->isEnabled());
        auto* viewers = detailsChild<QListView>(dialog, "listView_view_users");
        QCOMPARE(
            listNames(viewers, false),
            (QStringList{QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("chief"), QStringLiteral("cy")}));

        auto* name = detailsChild<QLineEdit>(dialog, "lineEdit_name");
        // Typed with blanks around it to show that the live check trims as well. The waits allow
        // for a message that changes some time after the last key.
        QTest::keyClicks(name, QStringLiteral(" All "));
        auto* warning = name->findChild<WarningIcon*>();
        QVERIFY(warning);
        QTRY_COMPARE_WITH_TIMEOUT(warning->text(), QStringLiteral("Invalid Project name"), 10000);
        name->clear();
        // The blank at the end must not reach the service: the body is compared with "Harbour"
        // below.
        QTest::keyClicks(name, QStringLiteral("Harbour "));
        QTRY_COMPARE_WITH_TIMEOUT(warning->text(), QString(), 10000);

        // Only cy is ticked as a viewer and only bob as an editor. The request must then carry the
        // members bob and cy but the single editor bob.
        tickUser(viewers, QStringLiteral("cy"));
        // Choosing restricted editing opens the second list, which the text "Done" on its button
        // confirms before bob is ticked there.
        QTest::mouseClick(detailsChild<QRadioButton>(dialog, "radioButton_edit_selected"), Qt::LeftButton);
        QCOMPARE(editButton->text(), QStringLiteral("Done"));
        tickUser(detailsChild<QListView>(dialog, "listView_edit_users"), QStringLiteral("bob"));
        detailsChild<QPlainTextEdit>(dialog, "plainTextEdit_description")
            ->setPlainText(QStringLiteral("Boats & quays"));

        QCOMPARE(pressOk(dialog), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QList<QVariantMap> created = bodies("POST", QStringLiteral("/projects"));
        QCOMPARE(created.size(), 1);
        const QVariantMap body = created.first();
        QCOMPARE(body.value(QStringLiteral("name")).toString(), QStringLiteral("Harbour"));
        QCOMPARE(body.value(QStringLiteral("owner_name")).toString(), QStringLiteral("ann"));
        QCOMPARE(body.value(QStringLiteral("is_public")).toBool(), false);
        // is_readonly is true because editing was limited to selected users, and is_public is
        // false because viewing was too.
        QCOMPARE(body.value(QStringLiteral("is_readonly")).toBool(), true);
        QCOMPARE(body.value(QStringLiteral("members")).toStringList(),
                 (QStringList{QStringLiteral("bob"), QStringLiteral("cy")}));
        QCOMPARE(body.value(QStringLiteral("editors")).toStringList(), QStringList{QStringLiteral("bob")});
        QCOMPARE(body.value(QStringLiteral("description")).toString(), QStringLiteral("Boats & quays"));
        QVERIFY(dialog.project().isValid());
        QCOMPARE(dialog.project().projectID(), 77);
        // wasUpdated() stands for a change to an existing project, so creating one leaves it
        // false.
        QVERIFY(!dialog.wasUpdated());
    }

    // An existing project: unchanged, OK sends nothing; changed, only the changes go; refused, the
    // dialog stays open with the input and says why.
    void existingProject_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("sentKeys");
        QTest::addColumn<bool>("updated");
        QTest::addColumn<bool>("accepted");
        // The typed text equals the stored description, so setting it again must not count as a
        // change: OK closes the dialog as accepted, with no request and no update reported.
        QTest::newRow("unchanged") << "Evening bulletin" << 200 << QStringList() << false << true;
        QTest::newRow("description changed") << "Late bulletin" << 200 << QStringList{"description"} << true << true;
        QTest::newRow("server refuses") << "Late bulletin" << 500 << QStringList{"description"} << false << false;
    }

    void existingProject()
    {
        QFETCH(QString, description);
        QFETCH(int, status);
        QFETCH(QStringList, sentKeys);
        QFETCH(bool, updated);
        QFETCH(bool, accepted);
        QVERIFY(login(QStringLiteral("ann")));
        // Takes the place of the general PUT answer from init() for this one project.
        if (status != 200)
            standIn().answerBytes("PUT", QStringLiteral("/projects/5"), status, "{\"message\":\"<b>locked</b>\"}");
        ProjectDetailsDialog dialog;
        dialog.setProject(
            projectRecord(storedProject(5, QStringLiteral("Evening News"), QStringLiteral("ann"), true, false)));
        QVERIFY(detailsChild<QRadioButton>(dialog, "radioButton_view_anyone")->isChecked());
        QVERIFY(!detailsChild<QPushButton>(dialog, "button_view_users")->isEnabled());
        detailsChild<QPlainTextEdit>(dialog, "plainTextEdit_description")->setPlainText(description);
        // open() shows the dialog without blocking, so the test can go on to press OK and later
        // check whether the dialog is still visible.
        dialog.open();
        const QString box = pressOk(dialog);
        // A box appears exactly when the dialog is not accepted.
        QCOMPARE(box.isEmpty(), accepted);
        if (!accepted) {
            QVERIFY(dialog.isVisible());
            QCOMPARE(detailsChild<QPlainTextEdit>(dialog, "plainTextEdit_description")->toPlainText(), description);
        }
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog.wasUpdated(), updated);
        const QList<QVariantMap> puts = bodies("PUT", QStringLiteral("/projects/5"));
        // A refused update may be tried again by the client; each try carries the same change.
        QCOMPARE(puts.isEmpty(), sentKeys.isEmpty());
        if (!puts.isEmpty()) {
            // The id and the uuid may accompany an update without being changes, so they are taken
            // out before the keys are compared. For the changed rows "description" must be all
            // that is left.
            QStringList keys = puts.first().keys();
            keys.removeAll(QStringLiteral("project_id"));
            keys.removeAll(QStringLiteral("project_uuid"));
            QCOMPARE(keys, sentKeys);
        }
        // A refused dialog is still open here. Closing it keeps it from being the active window
        // when the next row runs.
        dialog.close();
    }

    // Neither owner nor administrator: every field is disabled and OK only closes.
    void lookOnly_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("another user") << "bob" << true;
        QTest::newRow("administrator") << "chief" << false;
    }

    void lookOnly()
    {
        QFETCH(QString, user);
        QFETCH(bool, readOnly);
        QVERIFY(login(user));
        ProjectDetailsDialog dialog;
        // Viewing and editing are both restricted in this record. With "anyone" chosen, the user
        // buttons would be disabled for the administrator too, and the loop below could not tell
        // the two views apart.
        dialog.setProject(projectRecord(storedProject(5, QStringLiteral("Evening News"), QStringLiteral("ann"), false,
                                                      true, {QStringLiteral("bob")}, {QStringLiteral("ann")})));
        // The two text fields are checked for being read-only, since their text is still meant to
        // be read. The other widgets are checked for being disabled.
        QCOMPARE(detailsChild<QLineEdit>(dialog, "lineEdit_name")->isReadOnly(), readOnly);
        QCOMPARE(detailsChild<QPlainTextEdit>(dialog, "plainTextEdit_description")->isReadOnly(), readOnly);
        for (const char* name :
             {"label_thumbnail", "comboBox_owner", "radioButton_view_anyone", "radioButton_view_selected",
              "radioButton_edit_anyone", "radioButton_edit_selected", "button_view_users", "button_edit_users"})
            QVERIFY2(detailsChild<QWidget>(dialog, name)->isEnabled() != readOnly, name);
        // A stored project lists just its members, here bob, behind a button that says "Edit". A
        // new project instead starts with all users to tick.
        QCOMPARE(listNames(detailsChild<QListView>(dialog, "listView_view_users"), false),
                 QStringList{QStringLiteral("bob")});
        QCOMPARE(detailsChild<QPushButton>(dialog, "button_view_users")->text(), QStringLiteral("Edit"));
        // setText() works on a read-only field too, so the name differs from the stored one in
        // both rows. OK must then send one update for the administrator and none for the user who
        // only looks.
        detailsChild<QLineEdit>(dialog, "lineEdit_name")->setText(QStringLiteral("Renamed"));
        BrowserTest::savePanelShot(
            &dialog, readOnly ? QStringLiteral("project-details-readonly") : QStringLiteral("project-details"));
        QCOMPARE(pressOk(dialog), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(bodies("PUT", QStringLiteral("/projects/")).size(), readOnly ? 0 : 1);
    }
};

RIZIVE_TEST(ProjectDetailsDialogTest)
#include "ProjectDetailsDialogTest.moc"
