// A window holding the project pane over a demo project of an in-process stand-in metadata service and
// admin server, for a person to browse, lock, copy, paste, drag and delete before the main window
// places the pane.
//
//   rizive-project-pane              opens the window
//   rizive-project-pane --shot DIR   saves pictures of the pane and of the details dialog into DIR and quits
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "browser/projects/view/ProjectDetailsDialog.h"
#include "browser/projects/view/ProjectDozorod.h"
#include "browser/projects/view/ProjectView.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "records/project/ProjectData.h"
#include "records/sequence/SequenceData.h"
#include "records/session/Apps.h"
#include "rpc/session/AdminSession.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/services/StandInMetadataClient.h"
#include "testing/services/StandInProjectStore.h"
#include "widgets/style/CorvanelStyle.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>

namespace {

Quarn::FolderData demoFolder(const QString& name, int projectId, int parentId)
{
    Quarn::FolderData folder;
    folder.setName(name);
    folder.setProjectID(projectId);
    folder.setParentFolderID(parentId);
    QuarnAPI::createProjectFolder(folder);
    return folder;
}

Quarn::SequenceData demoSequence(const QString& name, int projectId, int folderId)
{
    Quarn::SequenceData sequence;
    sequence.setName(name);
    sequence.setProjectID(projectId);
    QuarnAPI::createSequence(sequence, folderId);
    return sequence;
}

Quarn::ProjectData demoProject(const QString& name, const QString& description)
{
    Quarn::ProjectData project;
    project.setName(name);
    project.setOwnerName(QStringLiteral("ann"));
    project.setPublic(true);
    project.setDescription(description);
    QuarnAPI::createProject(project);
    return project;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption shot(QStringLiteral("shot"), QStringLiteral("Save the pane and the dialog as pictures into the folder."),
                            QStringLiteral("folder"));
    parser.addOption(shot);
    parser.process(app);
    QApplication::setStyle(new CorvanelStyle);
    QFont::insertSubstitution(QStringLiteral("arial"), QStringLiteral("Liberation Sans"));
    QFile sheet(QStringLiteral(":/style/style"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));

    Testing::TemporarySettings settings;
    Testing::StandInMetadataClient client;
    Testing::StandInProjectStore store(client.standIn);
    // Ann may add projects, make restore jobs and download proxies.
    Testing::StandInAdminServer admin;
    admin.addUser({QStringLiteral("ann"), QStringLiteral("pw"), false,
                   {QStringLiteral("create_projects"), QStringLiteral("vaulk_file_restore"), QStringLiteral("download")},
                   0});
    admin.addUser({QStringLiteral("bob"), QStringLiteral("pw"), false, {}, 0});
    if (admin.start()) {
        admin.placeAdminService();
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), int(admin.rpcPort()));
        Admin::Server::instance().setAddress(QHostAddress(QHostAddress::LocalHost));
        Admin::Server& session = Admin::Server::instance();
        for (int i = 0; i < 100 && !session.isConnected(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
        if (session.isConnected())
            session.login(QStringLiteral("ann"), QStringLiteral("pw"), Quarn::AppRizive);
    }
    Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    Quarn::AssetRegister::create();

    // The demo project: folders of rushes and edits, a free and a locked sequence.
    const Quarn::ProjectData news = demoProject(QStringLiteral("Evening News"), QStringLiteral("Tonight's bulletin"));
    demoProject(QStringLiteral("Harbour & Docks"), QString());
    const int newsId = news.projectID();
    const Quarn::FolderData rushes = demoFolder(QStringLiteral("Rushes"), newsId, -1);
    demoFolder(QStringLiteral("Interviews"), newsId, rushes.projectFolderID());
    const Quarn::FolderData edits = demoFolder(QStringLiteral("Edits"), newsId, -1);
    demoSequence(QStringLiteral("Opening titles"), newsId, edits.projectFolderID());
    const Quarn::SequenceData locked = demoSequence(QStringLiteral("Main story"), newsId, edits.projectFolderID());
    QuarnAPI::acquireSequence(locked, QStringLiteral("bob"));
    demoSequence(QStringLiteral("Weather & sport"), newsId, -1);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Rizive project pane"));
    auto* pane = new ProjectDozorod;
    pane->setProject(news.name(), true, false);
    window.setCentralWidget(pane);
    QObject::connect(pane, &AbstractProjectDozorod::entryChosen, &window, [&window](AssetEntry entry) {
        window.statusBar()->showMessage(QStringLiteral("Opened: %1").arg(entry.name()));
    });
    window.resize(520, 720);
    window.show();

    if (parser.isSet(shot)) {
        const QDir folder(parser.value(shot));
        QTimer::singleShot(1000, [&, folder] {
            pane->view()->expandAll();
            app.processEvents();
            window.grab().save(folder.filePath(QStringLiteral("project-pane.png")));
            ProjectDetailsDialog dialog;
            dialog.setProject(QuarnAPI::getProject(newsId));
            dialog.show();
            app.processEvents();
            dialog.grab().save(folder.filePath(QStringLiteral("project-details.png")));
            app.quit();
        });
    }
    return app.exec();
}
