#pragma once

#include <memory>

class AudioSystem;

namespace Util {
class Logging;
}

// The start-up steps of the splash screen and the playback engine, kept apart from the rest of
// start-up.
namespace PlaybackStartUp {

// After the login: the splash screen with the version, build and release, measured against the
// last launch time; playback's messages go to it while it is up.
void showSplash();
// The process-wide audio output and the playback defaults; the caller keeps the system until exit.
std::unique_ptr<AudioSystem> startPlayback();
// Once the main window is shown: the splash goes, Control held at that moment turns on debug
// logging, and this launch's time becomes the next one's measure.
void finishSplash(Util::Logging& logging);

} // namespace PlaybackStartUp
