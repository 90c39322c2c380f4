#pragma once

#include "core/util/Version.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace Util {

// This program's release version, 2023.1.
Version releaseVersion();
// The build type ("release"), with every "_" shown as a blank.
QString releaseType();
// Build date ("yyyyMMdd"), build time ("hhmmss") and source revision, joined by dots.
QString buildIdentifier();
QDateTime buildDateTime();

} // namespace Util
