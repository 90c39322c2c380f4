// A window holding the project pane over a demo project of an in-process stand-in metadata service and
// admin server, for a person to browse, lock, copy, paste, drag and delete before the main window
// places the pane.
//
//   rizive-project-pane              opens the window
//   rizive-project-pane --shot DIR   saves pictures of the pane and of the details dialog into DIR and quits
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "browser/projects/view/ProjectDetailsDialog.h"
#include "browser/projects/view/ProjectDozorod.h"
#include "browser/projects/view/ProjectView.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "records/project/ProjectData.h"
#include "records/session/Apps.h"
#include "rpc/session/AdminSession.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/cluster/DemoProjectRecords.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataClient.h"
#include "testing/services/StandInProjectStore.h"
#include "testing/services/StandInStoredSequence.h"
#include "widgets/style/CorvanelStyle.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtNetwork/QHostAddress>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>

namespace {

// A picture of a clip: a coloured frame with its name.
QImage demoPicture(const QString& name, const QColor& colour)
{
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(colour);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(36);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, name);
    return picture;
}

Quarn::ProjectData demoProject(const QString& name, const QString& description)
{
    Quarn::ProjectData project;
    project.setName(name);
    project.setOwnerName(QStringLiteral("demo"));
    project.setPublic(true);
    project.setDescription(description);
    QuarnAPI::client()->createProject(project);
    return project;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption shot(QStringLiteral("shot"),
                            QStringLiteral("Save the pane and the dialog as pictures into the folder."),
                            QStringLiteral("folder"));
    parser.addOption(shot);
    parser.process(app);
    CorvanelStyle::installOnApplication();

    Testing::TemporarySettings settings;
    Testing::StandInMetadataClient client;
    Testing::StandInProjectStore store(client.standIn);
    // The demo user may add projects, make restore jobs and download proxies.
    Testing::StandInAdminServer admin;
    admin.addUser(
        {QStringLiteral("demo"),
         QStringLiteral("demo"),
         false,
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
            session.login(QStringLiteral("demo"), QStringLiteral("demo"), Quarn::AppRizive);
    }
    Assets::CurrentUser::setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
    Quarn::AssetRegister::create();

    // The demo project as the stand-in cluster files it: the demo clips in "Rushes", three sequences of
    // them in "Edits" (free, held by the user, held by bob), a log entry rated 4 and a file.
    const QList<QColor> colours{QColor(40, 70, 110), QColor(120, 60, 40), QColor(50, 110, 60)};
    const QList<Quarn::ClipData> records
        = Testing::serveStoredSequence(client.standIn, 900, 9001, {250, 120, 75}, QStringLiteral("demo"));
    QList<Quarn::ClipPtr> clips;
    for (int i = 0; i < records.size(); ++i) {
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(records.at(i));
        // Pictures as the server would give them (source 2), so that none is sent back.
        clip->setThumbnail(demoPicture(QStringLiteral("Demo clip %1").arg(i + 1), colours.at(i)), Quarn::SourceServer);
        clips << clip;
    }
    Testing::StandInLogStore logs(client.standIn);
    QVariantMap goal = Testing::StandInLogStore::logEntry(
        records.first().capture().captureID(), QStringLiteral("Goal & celebration"), QStringLiteral("10:00:02:00:25/1"),
        QStringLiteral("10:00:05:00:25/1"));
    goal.insert(QStringLiteral("rating"), 4);
    const int logEntryId = logs.addLogEntry(goal);
    Testing::DemoProjectRecords::serve(client.standIn, records);
    const int demoId = store.installDemoProject(records, logEntryId, Testing::DemoProjectRecords::firstFileId(records));
    demoProject(QStringLiteral("Harbour & Docks"), QStringLiteral("Sailing season"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Rizive project pane"));
    auto* pane = new ProjectDozorod;
    pane->setProject(QStringLiteral("Demo Project"), true, false);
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
            dialog.setProject(QuarnAPI::client()->getProject(demoId, false));
            dialog.show();
            app.processEvents();
            dialog.grab().save(folder.filePath(QStringLiteral("project-details.png")));
            app.quit();
        });
    }
    return app.exec();
}
