/*
 * Registers the keys as namespace-scope constants and hands each out through its own accessor, so
 * callers share one registration instead of repeating the path string. The constants are set up
 * during static initialisation, whose order across source files is not fixed, so the accessors are
 * for code that runs after it.
 */
#include "browser/logging/LoggingSettings.h"

#include "core/cmdline/CommandLineParser.h"

#include <QtCore/QMetaType>

namespace Logging::SettingsKeys {

namespace {

const Key logImportKey = registerSettingsKey("log-import");
const Key formatKey = registerSettingsKey("format");
const Key folderKey = registerSettingsKey("folder");
const Key replaceExistingKey = registerSettingsKey("replace-existing");
const Key absoluteKey = registerSettingsKey("absolute");
const Key displayAspectRatioKey = registerSettingsKey("playback/display-aspect-ratio");
const Key confirmInOutChangeKey = registerSettingsKey("logging/confirm-in-out-change");
const Key headerStateKey = registerSettingsKey("logging/header-state");
const Key highlightRowsKey = registerSettingsKey("logging/highlight-rows");

} // namespace

Key logImport()
{
    return logImportKey;
}

Key format()
{
    return formatKey;
}

Key folder()
{
    return folderKey;
}

Key replaceExisting()
{
    return replaceExistingKey;
}

Key absolute()
{
    return absoluteKey;
}

Key displayAspectRatio()
{
    return displayAspectRatioKey;
}

Key confirmInOutChange()
{
    return confirmInOutChangeKey;
}

Key headerState()
{
    return headerStateKey;
}

Key highlightRows()
{
    return highlightRowsKey;
}

// A plain string and not a registered key, since the full name exists only once a number is added:
// 3 gives "logging/predefined_markers/marker_3".
QString predefinedMarkersPrefix()
{
    return QStringLiteral("logging/predefined_markers");
}

void registerStartUpOptions()
{
    // Lives as long as the process, so a second call returns before it reaches the parser.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    CommandLineParser::instance()->addOption(QStringLiteral("all_search_results"),
                                             QStringLiteral("show all results, irrespective of their mediaspace"),
                                             QMetaType::Bool, true);
}

} // namespace Logging::SettingsKeys
