// A window holding the logging, marker, technical and custom metadata panels over the demo clips of
// an in-process stand-in metadata service, for a person to edit log entries, markers and metadata
// before the main window places the panels. Undo and redo are on Ctrl+Z and Ctrl+Shift+Z.
//
//   rizive-logging-panels              opens the window
//   rizive-logging-panels --shot DIR   saves one picture per panel into DIR and quits
#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "browser/logging/LoggingModel.h"
#include "browser/logging/QuarnLogDataProvider.h"
#include "browser/logging/view/LoggingPanel.h"
#include "browser/markers/view/MarkersPanel.h"
#include "browser/metadata/view/AssetMetaDataPanel.h"
#include "browser/metadata/view/CustomMetaDataPanel.h"
#include "core/settings/Settings.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "records/session/Apps.h"
#include "rpc/session/AdminSession.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/panels/StillPreview.h"
#include "testing/services/LogCaptureSequence.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataClient.h"
#include "testing/services/StandInStoredSequence.h"
#include "widgets/style/CorvanelStyle.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

namespace {

// The player's picture: a frame with the clip's name, as a thumbnail of new entries shows it.
QImage demoPicture()
{
    // 640 by 360 is a 16:9 frame, and the RGB32 format carries no transparency, so the fill covers
    // the whole picture.
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(40, 70, 110));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // A pixel size keeps the name equally large in the picture whatever the screen's resolution; a
    // point size would follow it.
    font.setPixelSize(48);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Demo clip 1"));
    return picture;
}

// Puts a bold heading above a panel's page. The new box has no parent, so the caller must hand it
// to something that owns it, as the splitter does here; the content becomes a child of the box
// through the layout.
QWidget* titled(const QString& title, QWidget* content)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    // The bold tags make the label rich text, so the title is escaped first: a title such as "A <
    // B" would otherwise be read as markup.
    auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()));
    layout->addWidget(label);
    // The stretch of 1 gives the spare height to the content, while the label keeps its own.
    layout->addWidget(content, 1);
    return box;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption shot(QStringLiteral("shot"), QStringLiteral("Save the panels as pictures into the folder."),
                            QStringLiteral("folder"));
    parser.addOption(shot);
    parser.process(app);
    CorvanelStyle::installOnApplication();

    Testing::TemporarySettings settings;
    Testing::StandInMetadataClient client;
    client.custom.installDemo();
    Testing::StandInLogStore store(client.standIn);
    store.installDemo();
    // Writes of the technical panel are taken as they come.
    client.standIn.service().routePrefix("PUT", QStringLiteral("/clips")).reply(200, "{}", "application/json");

    // An editor may change every field.
    Testing::StandInAdminServer admin;
    admin.addUser({QStringLiteral("ann"), QStringLiteral("pw"), false, {QStringLiteral("update_all_meta_data")}, 0});
    if (admin.start()) {
        admin.placeAdminService();
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), int(admin.rpcPort()));
        Admin::Server::instance().setAddress(QHostAddress(QHostAddress::LocalHost));
        // Connecting needs the event loop, which is not running yet, so the loop below handles
        // events by hand. It ends as soon as the session is connected and gives up after 100
        // rounds.
        Admin::Server& session = Admin::Server::instance();
        for (int i = 0; i < 100 && !session.isConnected(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
        if (session.isConnected())
            session.login(QStringLiteral("ann"), QStringLiteral("pw"), Quarn::AppRizive);
    }

    Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    Quarn::AssetRegister::create();
    QList<Quarn::ClipPtr> clips;
    // The marker panel's sequence: three entries of the demo clips, each clip from 10:00:00:00, with a
    // marker a second and some frames into each.
    constexpr int markedSequence = 2;
    // The clips keep the order of the returned records, and the first one is what the two metadata
    // panels show later.
    for (const Quarn::ClipData& record :
         Testing::serveStoredSequence(client.standIn, markedSequence, 11, {250, 250, 250}, QStringLiteral("ann")))
        clips.append(Quarn::Clip::clipForRecord(record));
    // The entries have the ids 11, 12 and 13, counted from the 11 given to serveStoredSequence().
    // The frame part is padded to two digits, so the markers fall on 10:00:01:05, 10:00:01:10 and
    // 10:00:01:15.
    for (int entry = 0; entry < 3; ++entry)
        store.addSequenceMarker(Testing::StandInLogStore::sequenceMarker(
            markedSequence, 11 + entry, QStringLiteral("10:00:01:%1:25/1").arg(entry * 5 + 5, 2, 10, QLatin1Char('0')),
            QStringLiteral("Marker on entry %1").arg(entry + 1)));
    // Fetched after the sequence is being served and its markers are in the store.
    const Quarn::SequencePtr storedSequence = Quarn::Sequence::sequenceForId(markedSequence, 1);
    const Quarn::SequencePtr captureSequence = Testing::logCaptureSequence(1);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Rizive logging panels"));
    auto* splitter = new QSplitter(Qt::Horizontal);
    // The panels live for the program, as the main window's do; the splitter adopts their pages.
    auto* logs = new Logging::Panel;
    QWidget* logPage = logs->page();
    logs->setColumnVisible(Logging::LoggingModel::IdColumn, false);
    logs->setColumnVisible(Logging::LoggingModel::MarkColumn, false);
    logs->setColumnVisible(Logging::LoggingModel::EventColumn, false);
    logs->setColumnVisible(Logging::LoggingModel::ColorColumn, true);
    Logging::QuarnLogDataProvider provider;
    logs->setLogDataProvider(&provider);
    logs->restoreHeaderState();
    Testing::StillPreview preview(demoPicture());
    // Seven seconds after the 10:00:00:00 at which the clips start, or 175 frames at 25 frames a
    // second.
    preview.setTime(Media::Timecode(10, 0, 7, 0, Media::FrameRate(25, 1, false)));
    logs->setInterface(&preview);
    logs->setSequence(captureSequence);

    auto* markers = new Markers::Panel;
    QWidget* markerPage = markers->page();
    markers->setSequence(storedSequence);

    auto* technical = new AssetMetaData::Panel;
    auto* custom = new CustomMetaData::Panel;
    // first() needs an element, so without clips both panels are left with no asset.
    if (!clips.isEmpty()) {
        technical->setAsset(AssetEntry(clips.first()));
        custom->setAsset(Quarn::AssetPtr(clips.first().data()));
    }
    // The order of the tabs matters: the picture code below selects Technical as index 0 and
    // Custom as index 1.
    auto* details = new QTabWidget;
    details->addTab(technical, QStringLiteral("Technical"));
    details->addTab(custom, QStringLiteral("Custom"));

    splitter->addWidget(titled(QStringLiteral("Log entries of demo clip 1"), logPage));
    splitter->addWidget(titled(QStringLiteral("Markers of the demo sequence"), markerPage));
    splitter->addWidget(titled(QStringLiteral("Demo clip 1"), details));
    // The widths add up to 1720, close to the 1740 of the window; the splitter shares out its real
    // width in these proportions.
    splitter->setSizes({900, 360, 460});
    window.setCentralWidget(splitter);

    QToolBar* tools = window.addToolBar(QStringLiteral("Edit"));
    QAction* next = tools->addAction(QStringLiteral("Log next entry"));
    // The captured locals outlive the event loop that triggers this. Each use moves the still
    // picture's time on by 50 frames, two seconds at 25 frames a second, before selectNext(): the
    // first goes from 10:00:07:00 to 10:00:09:00.
    QObject::connect(next, &QAction::triggered, [&] {
        preview.setTime(preview.currentTime().addFrames(50));
        logs->selectNext(false);
    });
    QAction* undo = QuarnUndoStack::instance()->createUndoAction(&window);
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = QuarnUndoStack::instance()->createRedoAction(&window);
    redo->setShortcut(QKeySequence::Redo);
    // The shortcuts work because the actions belong to a widget of the window; an action that is
    // added to no widget never gets its keys.
    tools->addAction(undo);
    tools->addAction(redo);
    window.resize(1740, 720);
    window.show();

    if (parser.isSet(shot)) {
        const QDir folder(parser.value(shot));
        // The timer can fire only once app.exec() runs, and the delay leaves the panels time to
        // fill. The folder is captured by value because it goes out of scope with this block, long
        // before the timer fires; the other captures live until main returns.
        QTimer::singleShot(1500, [&, folder] {
            logs->selectEntry(logs->entryAt(1).id());
            // Handles what the selection has queued, so that the pictures show it.
            app.processEvents();
            window.grab().save(folder.filePath(QStringLiteral("window.png")));
            logPage->grab().save(folder.filePath(QStringLiteral("logging.png")));
            markerPage->grab().save(folder.filePath(QStringLiteral("markers.png")));
            // A tab page must be the current one to be in the picture, so each is selected and its
            // events are handled before the grab.
            details->setCurrentIndex(0);
            app.processEvents();
            details->grab().save(folder.filePath(QStringLiteral("technical.png")));
            details->setCurrentIndex(1);
            app.processEvents();
            details->grab().save(folder.filePath(QStringLiteral("custom.png")));
            // Leaves app.exec() rather than the process, so the flush below still runs.
            app.quit();
        });
    }
    const int result = app.exec();
    logs->model()->flush();
    return result;
}
