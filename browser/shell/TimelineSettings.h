#pragma once

#include "core/settings/SettingsKey.h"

// Whether the player panel's timeline shows log entries and markers; the settings dialog edits them.
inline const Key showLogEntriesKey = registerSettingsKey("browser/timeline/show-log-entries");
inline const Key showMarkersKey = registerSettingsKey("browser/timeline/show-markers");
