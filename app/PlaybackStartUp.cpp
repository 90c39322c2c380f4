/*
 * Runs the splash screen from login to main window and starts the audio output in between.
 * showSplash() routes playback's messages to the splash, startPlayback() returns the audio system
 * for the caller to own, and finishSplash() ends that routing. The launch time finishSplash()
 * stores is what showSplash() reads on the next run.
 */
#include "app/PlaybackStartUp.h"

#include "core/logging/Logging.h"
#include "core/settings/Settings.h"
#include "core/util/BuildInfo.h"
#include "media/format/AspectRatio.h"
#include "playback/PlaybackSettings.h"
#include "playback/StartUpMessage.h"
#include "playback/audio/OpenAlSystem.h"
#include "widgets/splash/SplashScreen.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>

namespace {
const Key launchTimeKey = registerSettingsKey("launch-time");
} // namespace

namespace PlaybackStartUp {

void showSplash()
{
    SplashScreen* splash = SplashScreen::instance();
    if (!splash)
        return;
    splash->setPixmap(QPixmap(QStringLiteral(":/rizive/splash/splashscreen")));
    splash->setVersion(Util::releaseVersion().toString());
    splash->setBuild(Util::buildIdentifier());
    // 3000 applies until a first launch has been measured and stored.
    splash->setExpectedLaunchTime(Settings::instance()->value(launchTimeKey, 3000).toInt());
    splash->setRelease(Util::releaseType());
    splash->start();
    // The sink looks the splash up for each message instead of capturing the pointer, so a message
    // that arrives after the splash has gone is dropped.
    Playback::setStartUpMessageSink([](const QString& text) {
        if (SplashScreen* current = SplashScreen::instance())
            current->setMessage(text);
    });
}

std::unique_ptr<AudioSystem> startPlayback()
{
    if (SplashScreen* splash = SplashScreen::instance())
        splash->setMessage(QCoreApplication::translate("StartUp", "Initializing Playback libraries..."));
    Settings::instance()->registerDefault(Playback::SettingsKeys::displayAspectRatio(),
                                          QVariant::fromValue(Media::AspectRatio()));
    return std::make_unique<OpenAlSystem>();
}

void finishSplash(Util::Logging& logging)
{
    SplashScreen::finish();
    Playback::setStartUpMessageSink({});
    // A bit test, so Control counts even with other modifiers held; the rule turns on debug output
    // for all categories. It is read after finish(), which comes first above.
    if (SplashScreen::finishModifiers() & Qt::ControlModifier)
        logging.addFilterRule(QStringLiteral("*.debug = true"));
    Settings::instance()->setValue(launchTimeKey, SplashScreen::launchTime());
}

} // namespace PlaybackStartUp
