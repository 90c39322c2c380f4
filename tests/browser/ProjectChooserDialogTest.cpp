#include "browser/projects/view/ProjectChooserDialog.h"

#include "assets/user/CurrentUser.h"
#include "browser/projects/view/ProjectDozorod.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "ingest/queue/ProjectChooser.h"
#include "testing/TestRegistry.h"
#include "tests/browser/MetaDataPanelsFixture.h"

#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

namespace ProjectChooserDialogTests {

const Key chooserProjectKey = registerSettingsKey("projectchooser/project");

// The uuid is computed from the id, so the same id gives the same uuid in every run.
QVariantMap chooserProject(int id, const QString& name)
{
    return QVariantMap{{QStringLiteral("project_id"), id},
                       {QStringLiteral("project_uuid"),
                        QUuid::createUuidV5(QUuid(), QString::number(id)).toString(QUuid::WithoutBraces)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("owner_name"), QStringLiteral("ann")},
                       {QStringLiteral("is_public"), true}};
}

// Presses the button of the modal dialog that opens next.
void pressWhenShown(QObject* context, QDialogButtonBox::StandardButton which)
{
    // Must be called before exec(), which blocks the caller: the timer then fires inside the
    // dialog's own event loop. If the dialog does not show up in time, QTRY_VERIFY leaves the
    // lambda before the button is looked up.
    QTimer::singleShot(0, context, [which] {
        QTRY_VERIFY(qobject_cast<ProjectChooserDialog*>(QApplication::activeModalWidget()));
        QApplication::activeModalWidget()->findChild<QDialogButtonBox*>()->button(which)->click();
    });
}

} // namespace ProjectChooserDialogTests

using namespace ProjectChooserDialogTests;

class ProjectChooserDialogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>();
        m_fixture->admin.addUser({QStringLiteral("ann"), QStringLiteral("pw"), false, {}, 0});
        Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        QVERIFY(m_fixture->loginAs(QStringLiteral("ann")));
        QVariantList list;
        // Sport is served before News on purpose of the order check below: a stored name that is
        // gone must lead to News, the first by name, not the first served.
        for (const QVariantMap& project :
             {chooserProject(31, QStringLiteral("Sport")), chooserProject(32, QStringLiteral("News"))}) {
            list << project;
            const int id = project.value(QStringLiteral("project_id")).toInt();
            m_fixture->standIn.answer("GET", QStringLiteral("/projects/%1").arg(id), project);
            m_fixture->standIn.answer("GET", QStringLiteral("/projects/%1?contents=true&folder_id=-1").arg(id),
                                      QVariantList());
        }
        m_fixture->standIn.answer("GET", QStringLiteral("/projects"), list);
    }

    void cleanupTestCase() { m_fixture.reset(); }

    // The dialog opens on the project shown last, or on "All".
    void startProject_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        // An invalid QVariant and an empty string are two ways to have no project stored, and both
        // lead to "All".
        QTest::newRow("never set") << QVariant() << "All";
        QTest::newRow("empty") << QVariant(QString()) << "All";
        QTest::newRow("a project") << QVariant(QStringLiteral("Sport")) << "Sport";
        QTest::newRow("a project that is gone shows the first") << QVariant(QStringLiteral("Gone")) << "News";
    }

    void startProject()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        // The setting has to be written before the dialog is constructed, because the project
        // shown is checked with no further call in between.
        Settings::instance()->setValue(chooserProjectKey, stored);
        ProjectChooserDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("ProjectChooser"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Project Dozorod"));
        QVERIFY(dialog.browser());
        QCOMPARE(dialog.browser()->objectName(), QStringLiteral("projects_page"));
        QCOMPARE(dialog.browser()->currentProjectName(), shown);
    }

    // OK keeps the shown project and the selection (none here) and lets the pane go; Cancel keeps
    // nothing. Through the queue's interface, as start-up registers it.
    void acceptAndCancel_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }

    void acceptAndCancel()
    {
        QFETCH(bool, accept);
        Settings::instance()->setValue(chooserProjectKey, QStringLiteral("Sport"));
        Ingest::setProjectChooserFactory(&makeProjectChooserDialog);
        QWidget parent;
        // chooser is declared after parent and so is destroyed before it. The test reaches the
        // concrete dialog as a child of parent, since the interface does not reveal it.
        const std::unique_ptr<Ingest::ProjectChooser> chooser = Ingest::makeProjectChooser(&parent);
        QVERIFY(chooser);
        auto* dialog = parent.findChild<ProjectChooserDialog*>();
        QVERIFY(dialog);
        // Moves away from the stored Sport, so that the setting tells the buttons apart: OK must
        // leave News there and Cancel must leave Sport.
        dialog->browser()->setProject(QStringLiteral("News"), false, false);
        pressWhenShown(this, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        QCOMPARE(chooser->exec(), accept);
        QVERIFY(chooser->selectedEntries().isEmpty());
        QCOMPARE(Settings::instance()->value(chooserProjectKey).toString(),
                 accept ? QStringLiteral("News") : QStringLiteral("Sport"));
        // After OK the pane may need some turns of the event loop to go, so its removal is waited
        // for. After Cancel it must still be there at once.
        if (accept)
            QTRY_VERIFY(!parent.findChild<ProjectDozorod*>());
        else
            QVERIFY(dialog->browser());
        // The factory is shared by the whole process, so it is taken back once the case is done.
        Ingest::setProjectChooserFactory({});
    }
};

RIZIVE_TEST(ProjectChooserDialogTest)
#include "ProjectChooserDialogTest.moc"
