/*
 * Turns shortcut actions into calls on the current PreviewInterface. setWidget adds the registered
 * actions to a widget and connects each to a slot here, and setInterface chooses the player that
 * the slots drive. The two can be called in either order, because the slots look up the interface
 * when they run and do nothing while it is null. The aspect ratio slot differs in that it writes a
 * setting and calls nothing on the player.
 */
#include "playback/PlayerActionHandler.h"

#include "core/settings/Settings.h"
#include "media/format/AspectRatio.h"
#include "playback/PlaybackSettings.h"
#include "playback/PreviewInterface.h"
#include "playback/shortcuts/ShortCuts.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

// A QObject child of its handler, so Qt destroys it with the handler at the latest.
class PlayerActionHandler::PlayerActionHandlerPrivate : public QObject
{
public:
    explicit PlayerActionHandlerPrivate(PlayerActionHandler* owner)
        : QObject(owner)
        , owner(owner)
    {}

    // Not owned, and a plain pointer that does not notice when its object is destroyed: call
    // setInterface with another one or null before that happens.
    PreviewInterface* interface = nullptr;
    QWidget* widget = nullptr;
    PlayerActionHandler* owner;
};

namespace {

// The next jog speed: doubles from 1 (or -1) up to 4, then starts again.
double nextJogSpeed(double current, int direction)
{
    // Fractions are dropped before the comparison, so a speed of 1.7 counts as 1 and leads to 2.
    const int speed = static_cast<int>(std::trunc(current));
    // The direction must be 1 or -1. Forwards, 1 gives 2, 2 gives 4 and 4 gives 1 again. A
    // standstill or a speed the other way starts at the direction itself, so jogging back from 4
    // gives -1.
    const int next = speed == direction || speed == 2 * direction ? 2 * speed : direction;
    return std::clamp(next, -4, 4);
}

} // namespace

PlayerActionHandler::PlayerActionHandler()
    : d(new PlayerActionHandlerPrivate(this))
{
    // Lets a QVariant holding an AspectRatio be written to and read from a QDataStream. The static
    // makes the registration run once, however many handlers are made.
    static const bool streamable = [] {
        qRegisterMetaTypeStreamOperators<Media::AspectRatio>("Media::AspectRatio");
        return true;
    }();
    (void)streamable;
}

PlayerActionHandler::~PlayerActionHandler() = default;

void PlayerActionHandler::setWidget(QWidget* widget)
{
    d->widget = widget;
    using Slot = void (PlayerActionHandler::*)();
    // Pairs the names in the shortcut registry with slots. A name the registry does not know is
    // skipped below, so a misspelt one shows only as a key that does nothing.
    const QList<QPair<const char*, Slot>> bindings = {
        {"playback/toggle_play", &PlayerActionHandler::togglePlayStop},
        {"playback/rewind", &PlayerActionHandler::rewind},
        {"playback/ffwd", &PlayerActionHandler::forward},
        {"playback/step_forwd", &PlayerActionHandler::step_forward},
        {"playback/step_backwd", &PlayerActionHandler::step_rewind},
        {"playback/step_forwd_x12", &PlayerActionHandler::step_forward_12},
        {"playback/step_backwd_x12", &PlayerActionHandler::step_rewind_12},
        {"playback/jog_backwd", &PlayerActionHandler::jog_rewind},
        {"playback/stop", &PlayerActionHandler::stop},
        {"playback/jog_forwd", &PlayerActionHandler::jog_forward},
        {"playback/toggle_aspect_ratio", &PlayerActionHandler::toggle_aspect_ratio},
        {"misc/start_record", &PlayerActionHandler::start_record},
        {"misc/stop_record", &PlayerActionHandler::stop_record},
    };
    for (const auto& binding : bindings) {
        QAction* action = ShortCuts::instance()->action(QLatin1String(binding.first));
        if (!action || !widget)
            continue;
        // A shortcut works only once its action belongs to a widget.
        widget->addAction(action);
        // Connections add up: a second setWidget, even with the same widget, would run each slot
        // twice per key press, and a doubled toggle could undo itself. Call it once per handler.
        connect(action, &QAction::triggered, this, binding.second);
    }
}

PreviewInterface* PlayerActionHandler::interface() const
{
    return d->interface;
}

void PlayerActionHandler::stop()
{
    if (d->interface)
        d->interface->stop();
}

void PlayerActionHandler::togglePlayStop()
{
    if (!d->interface)
        return;
    if (d->interface->isPlaying())
        d->interface->stop();
    else
        d->interface->play();
}

void PlayerActionHandler::rewind()
{
    if (d->interface)
        d->interface->rewind();
}

void PlayerActionHandler::forward()
{
    if (d->interface)
        d->interface->forward();
}

void PlayerActionHandler::step_forward()
{
    if (d->interface)
        d->interface->framesForward(1);
}

void PlayerActionHandler::step_rewind()
{
    if (d->interface)
        d->interface->framesBack(1);
}

void PlayerActionHandler::step_forward_12()
{
    if (d->interface)
        d->interface->framesForward(12);
}

void PlayerActionHandler::step_rewind_12()
{
    if (d->interface)
        d->interface->framesBack(12);
}

void PlayerActionHandler::jog_rewind()
{
    // The current speed is read from the player each time, so the jog sequence also follows speed
    // changes made elsewhere.
    if (d->interface)
        d->interface->shuttle(nextJogSpeed(d->interface->speed(), -1));
}

void PlayerActionHandler::jog_forward()
{
    if (d->interface)
        d->interface->shuttle(nextJogSpeed(d->interface->speed(), 1));
}

void PlayerActionHandler::setInterface(PreviewInterface* interface)
{
    d->interface = interface;
}

void PlayerActionHandler::toggle_aspect_ratio()
{
    if (!d->interface)
        return;
    const Key key = Playback::SettingsKeys::displayAspectRatio();
    const QVariant value = Settings::instance()->value(key);
    // A missing or unconvertible setting counts as the default ratio, which leads to 16:9 below.
    const Media::AspectRatio ratio
        = value.canConvert<Media::AspectRatio>() ? value.value<Media::AspectRatio>() : Media::AspectRatio();
    const Media::AspectRatio wide(Media::AspectRatio::Ratio16x9);
    const Media::AspectRatio standard(Media::AspectRatio::Ratio4x3);
    // The cycle is 16:9, 4:3, the default ratio, then 16:9 again. Any other stored ratio also goes
    // to 16:9.
    Media::AspectRatio next = wide;
    if (ratio == wide)
        next = standard;
    else if (ratio == standard)
        next = Media::AspectRatio();
    Settings::instance()->setValue(key, QVariant::fromValue(next));
}

void PlayerActionHandler::start_record()
{
    if (d->interface)
        d->interface->startRecord();
}

void PlayerActionHandler::stop_record()
{
    if (d->interface)
        d->interface->stopRecord();
}
