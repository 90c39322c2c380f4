#pragma once

#include "core/settings/SettingsKey.h"

// Whether an ingest may change a source's picture size or scan kind to reach an output format; the
// format choice of a channel filters its formats by them. Registered with their defaults when the
// program loads.
namespace Ingest::ConversionSettings {

Key allowDownScaling(); // "allow-down-scaling": bool, true
Key allowUpScaling(); // "allow-up-scaling": bool, false
Key allowIpConvert(); // "allow-ip-convert": bool, false

} // namespace Ingest::ConversionSettings
