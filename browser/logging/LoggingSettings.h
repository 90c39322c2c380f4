#pragma once

#include "core/settings/SettingsKey.h"

#include <QtCore/QString>

// The settings keys and the command-line option of the log lists, the log import dialog and the
// marker code, registered when the library is loaded, before main runs.
namespace Logging::SettingsKeys {

Key logImport(); // "log-import": group of the import dialog's keys
Key format(); // "format"
Key folder(); // "folder"
Key replaceExisting(); // "replace-existing"
Key absolute(); // "absolute"
Key displayAspectRatio(); // "playback/display-aspect-ratio"
Key confirmInOutChange(); // "logging/confirm-in-out-change"
Key headerState(); // "logging/header-state"
Key highlightRows(); // "logging/highlight-rows"

// The prefix of the predefined markers' shortcut names, completed with "/marker_" and a number.
QString predefinedMarkersPrefix();

// Registers the option "all_search_results" (bool, default true) with the command-line parser; start-up
// calls it before parsing. Once only. (The marker defaults start green and empty by themselves.)
void registerStartUpOptions();

} // namespace Logging::SettingsKeys
