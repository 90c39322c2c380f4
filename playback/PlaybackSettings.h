#pragma once

#include "core/settings/SettingsKey.h"

#include <QtCore/QString>

namespace Playback {

// The settings keys of the playback engine, registered at static initialisation.
namespace SettingsKeys {
Key displayAspectRatio(); // "playback/display-aspect-ratio": Media::AspectRatio, null (native shape)
Key playProxyFile(); // "play-proxy-file": bool, true
Key maximumPlayerCount(); // "maximum-player-count": int, 10
Key prerollPlayers(); // "preroll-players": bool, true
Key asyncPlayers(); // "async-players": bool, true
Key noGl(); // "nogl": bool, false, read from the local store
Key disableShader(); // "disable-shader": bool, default whether OpenGL offers shaders
Key debugShader(); // "debug-shader": bool, false
Key vertexShader(); // "vertex-shader": string, "VertexShader"
Key fragmentShader(); // "fragment-shader": string, "FragmentShader"
Key proxyFileCache(); // "proxy-file-cache": the group of the proxy cache's keys
} // namespace SettingsKeys

// The command-line flag beside the "nogl" key.
QString noGlOption();

// "maximum-player-count": above 50 taken as 50, below 3 taken as 2.
int maximumPlayerCount();
// "nogl" from the local store, or the command-line flag of that name.
bool openGlDisabled();

} // namespace Playback
