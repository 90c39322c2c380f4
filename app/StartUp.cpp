#include "app/StartUp.h"

#include "app/AppLogging.h"
#include "app/Application.h"
#include "app/AssetsStartUp.h"
#include "app/DatabaseStartUp.h"
#include "app/DevicesStartUp.h"
#include "app/PlaybackStartUp.h"
#include "app/ProjectChooserStartUp.h"
#include "app/login/AdminServerLoginDialog.h"
#include "assets/user/CurrentUser.h"
#include "browser/aafimport/AafImportSettings.h"
#include "browser/logging/LoggingSettings.h"
#include "browser/markers/SequenceMarkerReader.h"
#include "browser/shell/Dozorod.h"
#include "core/cmdline/CommandLineParser.h"
#include "core/logging/Logging.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "core/util/BuildInfo.h"
#include "core/util/Uuid.h"
#include "database/query/DatabaseUtil.h"
#include "ingest/preview/LivePreviews.h"
#include "ingest/upload/FileUploader.h"
#include "interchange/DragSettings.h"
#include "interchange/files/InterchangeFiles.h"
#include "playback/audio/AudioSystem.h"
#include "playback/cache/ProxyFileCache.h"
#include "rpc/ingestserver/IngestServers.h"
#include "rpc/session/AdminSession.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/login/PasswordKeyring.h"
#include "services/login/RememberedLogin.h"
#include "services/messages/AMQPServiceMonitor.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/metadata/QuarnAPI.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/general/ViewTabKeys.h"
#include "widgets/splash/SplashScreen.h"
#include "widgets/style/CorvanelStyle.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QStringList>
#include <QtCore/QTextCodec>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QMessageBox>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The resources of a static library are registered by name, outside any namespace.
static void initialiseAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace {

// Made after the login only; a login cancelled leaves nothing to shut down.
bool ingestServersStarted = false;

// Start-up waits at most this long for discovery's first answer, in steps.
constexpr int discoveryWaitMs = 5000;
constexpr int discoveryStepMs = 100;

// Whether discovery has its first answer: a poller's first look at the cluster has ended; a listener of
// broadcasts, which looks from its start, has heard a host.
bool discoveryAnswered(const ServiceMonitor& monitor)
{
    if (monitor.monitorKind() == int(ServiceMonitor::Kind::Udp))
        return !monitor.hosts(Cluster()).isEmpty();
    return monitor.hasLooked();
}

const Key localeKey = registerSettingsKey("locale");
const Key textCodecKey = registerSettingsKey("text-codec");
const Key ingestQrpcPortKey = registerSettingsKey("ingest-qrpc-port");
const Key adminQrpcPortKey = registerSettingsKey("admin-qrpc-port");
const Key regionFrameRateKey = registerSettingsKey("region-framerate");
const Key clientIdKey = registerSettingsKey("client-id", Core::KeyMode::KeptOverReset);

// SIGTERM and SIGINT reach the event loop through a pipe, so that the program closes its windows and
// ends through its exit step (settings written, connections closed) instead of dying mid-way.
int stopSignalPipe[2] = {-1, -1};

void writeStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopSignalPipe[1], &byte, 1);
}

void printTo(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Without a display the program still answers --help and --reset; it just shows no windows.
void chooseDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Qt warns on the terminal when the runtime folder is not set (as for root in a plain shell) and
// makes one itself; a folder of our own, private to this user, spares a newcomer that warning.
void choosePrivateRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t user = ::geteuid();
    QByteArray path = QFile::encodeName(QDir::tempPath()) + "/runtime-rizive-" + QByteArray::number(user);
    struct stat info;
    const bool usable = (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST)
        && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == user
        && ((info.st_mode & 0777) == 0700 || ::chmod(path.constData(), 0700) == 0);
    if (!usable) {
        // Someone else holds that name: a fresh folder of our own instead.
        path = QFile::encodeName(QDir::tempPath()) + "/runtime-rizive-XXXXXX";
        if (!::mkdtemp(path.data()))
            return;
    }
    qputenv("XDG_RUNTIME_DIR", path);
}

// With no session bus named in the environment and none at the runtime folder's "bus", the D-Bus
// libraries autolaunch one (dbus-launch) as soon as the accessibility bridge or the keyring asks for it:
// that bus, and the keyring daemon it activates, live on after the program, tied to the display. The
// program goes without a session bus instead (no accessibility bridge, no remembered password).
void refuseSessionBusAutolaunch()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists())
        return;
    // An address of no transport: every connection fails at once, and nothing is launched.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace

struct StartUp::StartUpPrivate
{
    StartUpPrivate(int& count, char** values)
        : argc(count)
        , argv(values)
    {}

    int& argc;
    char** argv;
    std::unique_ptr<Util::Application> application;
    std::unique_ptr<QTranslator> qtTranslator;
    std::unique_ptr<QTranslator> translator;
    std::unique_ptr<QSocketNotifier> stopNotifier;
    std::unique_ptr<AssetsStartUp> assets;
    std::unique_ptr<AudioSystem> audioSystem;
    // The caching opener of proxy files; from before the event loop until after the settings are saved.
    std::unique_ptr<ProxyFileCache> proxyFileCache;
    // The files that ingest servers fetch for file ingest; from the main window's showing until after
    // the event loop.
    std::unique_ptr<Ingest::FileUploader> fileUploader;
    // Failures met before the splash screen is up, which it then shows.
    QStringList startUpErrors;
    bool stopping = false;
};

StartUp::StartUp(int& argc, char** argv)
    : d(new StartUpPrivate(argc, argv))
{}

StartUp::~StartUp() = default;

int StartUp::run()
{
    if (!prepareApplication())
        return 1;
    const int commandLineStatus = parseCommandLine();
    if (commandLineStatus >= 0)
        return commandLineStatus;
    prepareEnvironment();

    auto* parser = CommandLineParser::instance();
    if (parser->isSet(QStringLiteral("reset"))) {
        Settings::instance()->clear();
        qInfo() << "StartUp: all settings cleared";
        printTo(stdout, QStringLiteral("All settings cleared.\n"));
        Settings::instance()->shutdown();
        return 0;
    }

    installLookAndUser();
    stopOnSignals();
    const int status = runSession();
    shutdown();
    return status;
}

// Step 1: settings reset themselves on a new version; the application object and its logging.
bool StartUp::prepareApplication()
{
    chooseDisplay();
    choosePrivateRuntimeFolder();
    refuseSessionBusAutolaunch();
    Settings::instance()->setResetOnVersionChange(Util::releaseVersion());
    // The AAF import's options are known before any settings store reads them.
    AafImport::optionKeys();
    d->application.reset(new Util::Application(QStringLiteral("Rizive"), d->argc, d->argv));
    return true;
}

// Step 2: the program's own options, the command line, the log. Returns -1 to go on, else the
// status to end with.
int StartUp::parseCommandLine()
{
    auto* parser = CommandLineParser::instance();
    parser->addOption(QStringLiteral("css"), QStringLiteral("Style sheet file to use instead of the built-in one"),
                      QMetaType::QString);
    parser->addOption(QStringLiteral("reset"), QStringLiteral("Clear all settings and end"), QMetaType::Bool);
    parser->addOption(QStringLiteral("debug-query"), QStringLiteral("Log every database statement with its values"),
                      QMetaType::Bool);
    parser->addOption(QStringLiteral("debug-al"), QStringLiteral("Log the audio player's debug messages"),
                      QMetaType::Bool);
    Logging::SettingsKeys::registerStartUpOptions();

    switch (parser->parse(QCoreApplication::arguments())) {
    case CommandLineParser::Result::Help:
        printTo(stdout, parser->helpText());
        return 0;
    case CommandLineParser::Result::Version:
        printTo(stdout,
                QStringLiteral("Rizive %1 (%2)\n").arg(Util::releaseVersion().toString(), Util::buildIdentifier()));
        return 0;
    case CommandLineParser::Result::Error:
        printTo(stderr, QStringLiteral("rizive: %1\nTry 'rizive --help' for the options.\n").arg(parser->errorText()));
        return 2;
    case CommandLineParser::Result::Ok:
        break;
    }
    if (!parser->positionalArguments().isEmpty()) {
        printTo(stderr,
                QStringLiteral("rizive: unexpected argument '%1'\nTry 'rizive --help' for the options.\n")
                    .arg(parser->positionalArguments().constFirst()));
        return 2;
    }

    Util::Logging& logging = d->application->logging();
    logging.start();
    DatabaseUtil::setDebugQueries(parser->isSet(QStringLiteral("debug-query")));
    if (parser->isSet(QStringLiteral("debug-al")))
        logging.addFilterRule(QStringLiteral("openAlPlayer.debug = true"));
    return -1;
}

// Step 3: plug-ins beside the program, the local settings, language and text codec, defaults.
void StartUp::prepareEnvironment()
{
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));

    Settings* settings = Settings::instance();
    auto store = std::make_unique<Core::IniSettingsStore>();
    qInfo().noquote() << "StartUp: settings in" << store->filePath();
    settings->installStore(Settings::Level::Local, std::move(store));
    settings->setCurrentLevel(Settings::Level::Local);

    const QString localeName = settings->value(localeKey).toString();
    const QLocale locale = localeName.isEmpty() ? QLocale::system() : QLocale(localeName);
    QLocale::setDefault(locale);
    const QByteArray codecName = settings->value(textCodecKey, QStringLiteral("UTF-8")).toString().toLatin1();
    if (QTextCodec* codec = QTextCodec::codecForName(codecName))
        QTextCodec::setCodecForLocale(codec);
    else {
        qWarning() << "StartUp: unknown text codec" << codecName;
        d->startUpErrors.append(QObject::tr("Failed to set text codec to '%1'").arg(QString::fromLatin1(codecName)));
    }
    d->qtTranslator.reset(new QTranslator);
    if (d->qtTranslator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(d->qtTranslator.get());
    d->translator.reset(new QTranslator);
    if (d->translator->load(locale, QStringLiteral("rizive"), QStringLiteral("_"), QStringLiteral(":/translations")))
        QCoreApplication::installTranslator(d->translator.get());

    settings->registerDefault(ingestQrpcPortKey, 12110);
    settings->registerDefault(adminQrpcPortKey, 12100);
    settings->registerDefault(regionFrameRateKey, QStringLiteral("25/1"));
    if (!settings->value(clientIdKey).isValid())
        settings->setValue(clientIdKey, uuidToString(newUuid()), Settings::Level::Local);
    qInfo().noquote() << "StartUp: client id" << settings->value(clientIdKey).toString();
}

// Step 5: the look of the program and the remembered user.
void StartUp::installLookAndUser()
{
    initialiseAppResources();
    const QString css = CommandLineParser::instance()->value(QStringLiteral("css")).toString();
    const QString sheet = css.isEmpty() ? QStringLiteral(":/style/style") : css;
    if (!CorvanelStyle::installOnApplication(sheet))
        qCWarning(lcAppStartUp) << "StartUp: cannot read the style sheet" << sheet;
    Widgets::installBuiltInControlTexts();
    Widgets::installViewTabKeys();

    const std::unique_ptr<Services::PasswordKeyring> keyring = Services::PasswordKeyring::system();
    const QPair<QString, QString> remembered = Services::RememberedLogin(*keyring).load();
    Assets::CurrentUser::setCredentials(remembered.first, remembered.second);
}

// Steps 6 to 11: discovery, login, databases, the main window and the event loop.
int StartUp::runSession()
{
    // Step 6: service discovery gets a few seconds to hear of the cluster before the login asks, and no
    // more than it needs.
    const ServiceMonitor* discovery = ServiceMonitor::instance();
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    while (waited.elapsed() < discoveryWaitMs && !d->stopping && !discoveryAnswered(*discovery)) {
        QTimer::singleShot(discoveryStepMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    qCInfo(lcAppStartUp) << "StartUp: waited" << waited.elapsed() << "ms for service discovery";
    AMQPServiceMonitor::instance();

    // Step 7: the login; cancelling it ends the program.
    Admin::Server& session = Admin::Server::instance();
    {
        DozorodLoginDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Login - QUARN Rizive"));
        if (d->stopping || dialog.exec() != QDialog::Accepted || d->stopping) {
            qCInfo(lcAppStartUp) << "StartUp: login cancelled";
            return 0;
        }
    }

    QObject::connect(
        &session, &Admin::Server::disconnectedByAdministrator, d->application.get(),
        [](const QString& reason) { Util::Application::instance()->setDisconnectedByAdministrator(true, reason); });
    QObject::connect(&session, &Admin::Server::systemMessage, d->application.get(), [](const QString& message) {
        QMessageBox::information(nullptr, QObject::tr("System Message"), message);
    });

    // Step 8: the splash screen, the database connections and the playback engine.
    {
        PlaybackStartUp::showSplash();
        if (SplashScreen* splash = SplashScreen::instance()) {
            for (const QString& error : qAsConst(d->startUpErrors))
                splash->addError(error);
            splash->setMessage(QObject::tr("Initializing Database connections..."));
        }
        // The database store of settings keeps the values of the user who logged in.
        Settings::instance()->setUserName(Assets::CurrentUser::username());
        const ServiceDetails database = session.getDatabaseServerDetails();
        const DatabaseStartUp::Outcome databases = DatabaseStartUp::open(database, [](const QString& schema) {
            if (SplashScreen* splash = SplashScreen::instance())
                splash->setMessage(QObject::tr("Connecting to the %1 database...").arg(schema));
        });
        qCInfo(lcAppStartUp) << "StartUp: databases available:" << databases.available
                             << "unavailable:" << databases.unavailable;
        SplashScreen* splash = SplashScreen::instance();
        if (splash && !databases.settingsStore)
            splash->addError(QObject::tr("Failed to connect to the settings database"));
        // The drag and interchange choices, some of them kept in the database store.
        applyInterchangeSettings();
        // The metadata and search requests wait as long as the user's settings say.
        QuarnAPI::setTimeoutFromSettings();
        // Dragged-out sequences carry the marker panel's markers.
        Markers::installSequenceMarkerReader();
        if (d->stopping)
            return 0;
        d->audioSystem = PlaybackStartUp::startPlayback();
    }

    createAssets();
    // The ingest servers the admin server names are followed from now on; the main window asks for
    // the list when it is built.
    Ingest::Servers::instance().setMonitoringEnabled(true);
    ingestServersStarted = true;
    // The devices monitor, whose card reader then serves clip generation in place of the plain scan.
    DevicesStartUp::start();
    // Every reader opens proxies on the files server through it from here on.
    d->proxyFileCache = std::make_unique<ProxyFileCache>();

    // Step 10: the main window, which deletes itself when it closes and so ends the event loop.
    auto* window = new Dozorod;
    window->setWindowTitle(QObject::tr("QUARN Rizive"));
    window->winId();
    QFile windowSheet(QStringLiteral(":/browser/style/style"));
    if (windowSheet.open(QIODevice::ReadOnly))
        window->setStyleSheet(QString::fromUtf8(windowSheet.readAll()));
    else
        qCWarning(lcAppStartUp) << "StartUp: cannot read the main window's style sheet" << windowSheet.fileName();
    window->show();
    d->fileUploader = std::make_unique<Ingest::FileUploader>(Ingest::FileUploader::DefaultPort);
    PlaybackStartUp::finishSplash(d->application->logging());
    // A stop asked for while the window was being made came before the event loop that it ends: the
    // window closes (once) and goes now.
    if (d->stopping) {
        const QPointer<Dozorod> made(window);
        if (made && made->isVisible())
            made->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return 0;
    }
    // Step 11: the event loop.
    return QApplication::exec();
}

// Step 9: the live assets: their register, generation and message handlers.
void StartUp::createAssets()
{
    d->assets.reset(new AssetsStartUp(SystemMessageHandler::systemMessages()));
    ProjectChooserStartUp::registerChooser();
    // The player's preview switch makes the live previews of the ingest channels through these.
    IngestPreviews::install(std::make_unique<Ingest::LivePreviews>());
}

void StartUp::stopOnSignals()
{
    if (::pipe2(stopSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcAppStartUp) << "StartUp: no pipe for the stop signals:" << std::strerror(errno);
        return;
    }
    d->stopNotifier.reset(new QSocketNotifier(stopSignalPipe[0], QSocketNotifier::Read));
    QObject::connect(d->stopNotifier.get(), &QSocketNotifier::activated, d->application.get(), [this] {
        char byte = 0;
        while (::read(stopSignalPipe[0], &byte, 1) > 0) {}
        qCInfo(lcAppStartUp) << "StartUp: asked to stop";
        d->stopping = true;
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = writeStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// Step 12: settings saved, connections closed, the process-wide objects gone in reverse order.
void StartUp::shutdown()
{
    Settings::instance()->syncBounded();
    deleteTemporaryInterchangeFiles();
    d->proxyFileCache.reset();
    d->fileUploader.reset();
    if (ingestServersStarted)
        Ingest::Servers::instance().shutdown();
    d->assets.reset();
    d->application->closeConnections();
    d->audioSystem.reset();
    Settings::instance()->shutdown();
    qInfo() << "StartUp: exit";
}
