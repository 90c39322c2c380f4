// The channel buttons in their states, the channel bar and the recording notices, shown on screen for a
// person to look at, then saved as pictures:
//   rizive-channels-gallery FOLDER [SECONDS]
// A strip of six buttons (current, available, recording, playing, held by another user, offline), a
// second strip with the numbers past the artwork's (13, 19), the channel bar over in-process stand-in
// admin and ingest servers (channels 1 to 4; 3 held by another user, 4 on a server that is offline)
// and the three notices with gathered entries.
// The windows stay up for SECONDS (default 0) before the pictures are written and the program ends.
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/config/ConfigurationPrivate.h"
#include "ingest/widgets/ChannelButton.h"
#include "ingest/widgets/Channels.h"
#include "ingest/widgets/DiskFilledUp.h"
#include "ingest/widgets/DiskFillingUp.h"
#include "ingest/widgets/RecordingFailed.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/ingestserver/IngestServers.h"
#include "rpc/session/AdminSession.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/ingest/StandInIngestServer.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The rows in main() fill these fields by position, so their order here is part of every row: {3,
// true, false, true, false, false} is number 3, enabled, not checked, recording, neither playing
// nor in use. A field added in the middle would shift the values after it without a compile error.
struct ButtonLook
{
    int number;
    bool enabled;
    bool checked;
    bool recording;
    bool playing;
    bool inUse;
};

// Builds one row of touching buttons. The buttons belong to the row, and the row belongs to nobody
// until the caller puts it into a layout. A QButtonGroup is exclusive by default, so main() makes
// one group per strip: with a shared group, checking 13 in the second strip would uncheck 1 in the
// first.
QWidget* strip(const QList<ButtonLook>& looks, QButtonGroup* group)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < looks.size(); ++i) {
        const ButtonLook& look = looks.at(i);
        auto* button = new ChannelButton(look.number, row);
        // Comes before setChecked(), which QAbstractButton ignores on a button that is not
        // checkable.
        button->setCheckable(true);
        group->addButton(button);
        button->setChecked(look.checked);
        button->setEnabled(look.enabled);
        button->setRecording(look.recording);
        button->setPlaying(look.playing);
        button->setInUse(look.inUse);
        // With six looks, index 0 is Left, index 5 is Right and 1 to 4 are Middle. The test for
        // the first comes first, so a strip of a single button is Left.
        button->setPosition(i == 0                      ? ChannelButton::Left
                                : i == looks.size() - 1 ? ChannelButton::Right
                                                        : ChannelButton::Middle);
        layout->addWidget(button);
    }
    // Takes the spare width, so that the buttons stay side by side at the left when the window is
    // wider than the strip.
    layout->addStretch();
    return row;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Read from the application and not from argv: QApplication has taken out the options it
    // handles itself, such as -platform, so index 1 is the folder even when one of those stands
    // before it.
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: rizive-channels-gallery FOLDER [SECONDS]\n");
        return 2;
    }
    const QString folder = args.at(1);
    // A missing second argument gives an empty string, and that, like text that is no number,
    // becomes 0.
    const int seconds = args.value(2).toInt();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Channel buttons"));
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QButtonGroup(&window);
    layout->addWidget(new QLabel(QStringLiteral("current, available, recording, playing, in use, offline")));
    layout->addWidget(strip({{1, true, true, false, false, false},
                             {2, true, false, false, false, false},
                             {3, true, false, true, false, false},
                             {4, true, false, false, true, false},
                             {5, false, false, false, false, true},
                             {6, false, false, false, false, false}},
                            first));
    auto* second = new QButtonGroup(&window);
    layout->addWidget(new QLabel(QStringLiteral("numbers 12, 13, 19 (13 and 19 drawn from digits); 19 recording")));
    layout->addWidget(strip({{12, true, false, false, false, false},
                             {13, true, true, false, false, false},
                             {19, true, false, true, false, false}},
                            second));
    // The bar over stand-ins: settings of the program's own in a temporary folder.
    QTemporaryDir settingsFolder;
    Settings::instance()->installStore(
        Settings::Level::Local,
        std::make_unique<Core::IniSettingsStore>(settingsFolder.filePath(QStringLiteral("Rizive.ini"))));
    Settings::instance()->setCurrentLevel(Settings::Level::Local);
    Testing::StandInAdminServer admin;
    Testing::StandInIngestServer ingest;
    // The id that channels 1 to 3 name below and that servers.server() is asked for; with another
    // id the wait for the ingest server would run to its end.
    ingest.setId(Testing::StandInAdminServer::demoIngestServerId());
    if (!admin.start() || !ingest.start()) {
        std::fprintf(stderr, "rizive-channels-gallery: the stand-ins do not start\n");
        return 1;
    }
    // The port is asked for after start() and stored before Ingest::Servers is built, so that it
    // is in the settings by the time a client can look it up.
    Settings::instance()->setValue(registerSettingsKey("ingest-qrpc-port"), ingest.port(), Settings::Level::Override);
    admin.placeAdminService();
    ServiceDetails details;
    details.setAddress(QHostAddress(QHostAddress::LocalHost));
    admin.setServerDetails(Testing::StandInAdminServer::ServerKind::Ingest, {details});
    const QUuid offline = QUuid::createUuid();
    admin.setChannels(
        {{1, true, QString(), Testing::StandInAdminServer::demoIngestServerId(), QStringLiteral("Studio A")},
         {2, true, QString(), Testing::StandInAdminServer::demoIngestServerId(), QStringLiteral("Studio A")},
         {3, true, QStringLiteral("ann"), Testing::StandInAdminServer::demoIngestServerId(),
          QStringLiteral("Studio A")},
         {4, true, QString(), offline, QStringLiteral("Studio B")}});
    Admin::Server session(QHostAddress(QHostAddress::LocalHost), admin.rpcPort());
    // Checks the condition up to 100 times with 50 ms of event loop between, so it gives up after
    // about 5 seconds. The loop has to run, as signals and socket events are delivered in it. The
    // callers below ignore the result: after a timeout the gallery goes on and shows whatever
    // state was reached.
    const auto waitFor = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    };
    waitFor([&] { return session.isConnected(); });
    session.login(Testing::StandInAdminServer::demoUserName(), Testing::StandInAdminServer::demoPassword(),
                  Quarn::AppRizive);
    Ingest::Servers servers(&session, nullptr);
    // Both calls hand out pointers to locals of main(), which is why they are set back to null at
    // the end. They come before the bar is built, so that it finds the session and the server set
    // in place.
    Channel::ConfigurationPrivate::setAdminServer(&session);
    Ingest::ConfigurationPrivate::setServerSet(&servers);
    Ingest::Channels bar;
    layout->addWidget(new QLabel(QStringLiteral("the channel bar: 1 ours, 2 free, 3 held by ann, 4 offline")));
    layout->addWidget(&bar);
    bar.switchMode(2);
    waitFor([&] {
        Ingest::Server* server = servers.server(Testing::StandInAdminServer::demoIngestServerId());
        return server && server->isConnected();
    });
    // Raised by hand once the ingest server is connected, so that listeners look at the set again
    // before the channels are announced.
    emit servers.serversChanged();
    admin.announceChannels();
    // Index 1 is channel 2, the free one. The size is tested first, because at(1) on a shorter
    // list is out of range.
    waitFor([&] { return bar.buttons().size() == 4 && bar.buttons().at(1)->isEnabled(); });

    window.move(20, 20);
    window.show();

    // Failures on channels 1, 3 and 2; spaces filling up; the proxy storage and a space full.
    auto* failed = Ingest::Dialogs::RecordingFailed::instance();
    // The angle brackets in the first reason show whether the notice prints them as text or takes
    // them for markup. The channels are out of order on purpose of the list: 1, 3, 2.
    const QList<QPair<int, QString>> failures{{1, QStringLiteral("Disk write error on output 1: <no space left>")},
                                              {3, QStringLiteral("Signal lost on SDI 3")},
                                              {2, QStringLiteral("Job stopped by the server")}};
    std::vector<std::unique_ptr<Ingest::CaptureConfiguration>> channels;
    for (const auto& failure : failures) {
        // The signal carries only the reason, while the channel number is given to the object that
        // emits it, so each failure has a configuration of its own (ids 41, 43 and 42). The vector
        // keeps them alive while the notices are on screen.
        channels.push_back(std::make_unique<Ingest::CaptureConfiguration>(40 + failure.first, failure.first));
        QObject::connect(channels.back().get(), &Ingest::Configuration::recordingFailed, failed,
                         &Ingest::Dialogs::RecordingFailed::failed);
        emit channels.back()->recordingFailed(failure.second);
    }
    auto* filling = Ingest::Dialogs::DiskFillingUp::instance();
    filling->fillingUp(QStringLiteral("News"), 1500);
    filling->fillingUp(QStringLiteral("Sport"), 900);
    filling->fillingUp(QStringLiteral("Archive 'old'"), 100);
    auto* filled = Ingest::Dialogs::DiskFilledUp::instance();
    filled->filledUp(QStringLiteral("Proxy Storage"));
    filled->filledUp(QStringLiteral("News"));
    failed->move(20, 340);
    filling->move(520, 340);
    filled->move(1020, 340);

    // The extra 300 ms let the windows be laid out and painted even when SECONDS is 0; with 5 the
    // pictures are taken after 5300 ms. The lambda holds references to locals, which is fine
    // because it runs inside app.exec() below.
    QTimer::singleShot(seconds * 1000 + 300, &app, [&] {
        bool saved = window.grab().save(folder + QStringLiteral("/channel-buttons.png"));
        // The save stands before "&& saved", so a picture that fails does not keep the later ones
        // from being written; one failure is enough for exit code 1.
        saved = failed->grab().save(folder + QStringLiteral("/recording-failed.png")) && saved;
        saved = filling->grab().save(folder + QStringLiteral("/disk-filling-up.png")) && saved;
        saved = filled->grab().save(folder + QStringLiteral("/disk-filled-up.png")) && saved;
        saved = bar.grab().save(folder + QStringLiteral("/channel-bar.png")) && saved;
        app.exit(saved ? 0 : 1);
    });
    const int result = app.exec();
    // The teardown runs from user to used: the bar leaves the window and shuts down while the
    // session and server set are still there, then the shared pointers are cleared, and the server
    // set is shut down last.
    layout->removeWidget(&bar);
    bar.setParent(nullptr);
    bar.switchMode(0);
    bar.shutdown();
    Channel::ConfigurationPrivate::setAdminServer(nullptr);
    Ingest::ConfigurationPrivate::setServerSet(nullptr);
    servers.shutdown();
    return result;
}
