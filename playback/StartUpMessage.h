#pragma once

#include <QtCore/QString>

#include <functional>

namespace Playback {

// Start-up shows the messages of the playback engine ("Initializing OpenGL...") on its splash
// screen, which lives in a library above this one: it installs the sink while the splash is up.
void setStartUpMessageSink(std::function<void(const QString&)> sink);
// Main thread only; nothing happens without a sink.
void showStartUpMessage(const QString& text);

} // namespace Playback
