/*
 * Registers the playback settings keys and the "nogl" option during static initialisation, and
 * reads two of the settings into ready values, a bounded player count and the OpenGL switch. For
 * the other settings it hands out only the key, and callers read the value themselves.
 */
#include "playback/PlaybackSettings.h"

#include "core/cmdline/CommandLineParser.h"
#include "core/settings/Settings.h"

#include <QtCore/QMetaType>

namespace Playback {

namespace {

const Key displayAspectRatioKey = registerSettingsKey("playback/display-aspect-ratio");
const Key playProxyFileKey = registerSettingsKey("play-proxy-file");
const Key maximumPlayerCountKey = registerSettingsKey("maximum-player-count");
const Key prerollPlayersKey = registerSettingsKey("preroll-players");
const Key asyncPlayersKey = registerSettingsKey("async-players");
const Key noGlKey = registerSettingsKey("nogl");
const Key disableShaderKey = registerSettingsKey("disable-shader");
const Key debugShaderKey = registerSettingsKey("debug-shader");
const Key vertexShaderKey = registerSettingsKey("vertex-shader");
const Key fragmentShaderKey = registerSettingsKey("fragment-shader");
const Key proxyFileCacheKey = registerSettingsKey("proxy-file-cache");

// The variable is there for its initialiser, which adds the option as a side effect.
[[maybe_unused]] const bool noGlOptionRegistered = CommandLineParser::instance()->addOption(
    QStringLiteral("nogl"), QStringLiteral("disable OpenGL use"), QMetaType::Bool);

} // namespace

namespace SettingsKeys {
// Not for use in static initialisers of other source files: their order is unspecified, so the key
// might not be registered yet.
Key displayAspectRatio()
{
    return displayAspectRatioKey;
}
Key playProxyFile()
{
    return playProxyFileKey;
}
Key maximumPlayerCount()
{
    return maximumPlayerCountKey;
}
Key prerollPlayers()
{
    return prerollPlayersKey;
}
Key asyncPlayers()
{
    return asyncPlayersKey;
}
Key noGl()
{
    return noGlKey;
}
Key disableShader()
{
    return disableShaderKey;
}
Key debugShader()
{
    return debugShaderKey;
}
Key vertexShader()
{
    return vertexShaderKey;
}
Key fragmentShader()
{
    return fragmentShaderKey;
}
Key proxyFileCache()
{
    return proxyFileCacheKey;
}
} // namespace SettingsKeys

QString noGlOption()
{
    return QStringLiteral("nogl");
}

int maximumPlayerCount()
{
    const int count = Settings::instance()->value(maximumPlayerCountKey, 10).toInt();
    // For example, 60 gives 50, 3 stays 3, and 0 or a value that is not a number gives 2.
    if (count > 50)
        return 50;
    if (count < 3)
        return 2;
    return count;
}

bool openGlDisabled()
{
    // Either source is enough to disable OpenGL; a stored false does not override the flag.
    return Settings::instance()->value(noGlKey, false, Settings::Level::Local).toBool()
        || CommandLineParser::instance()->isSet(noGlOption());
}

} // namespace Playback
