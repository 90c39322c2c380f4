#pragma once

#include <QtCore/QString>

namespace Util {

// A folder path relative to a media space as the servers store it: trimmed; "\" turned into "/"; each
// of : * | ? " < > replaced by "-"; a "~" at the start or right after a "/" replaced by "-"; leading and
// trailing "/" removed; then exactly one "/" appended unless nothing is left.
QString cleanFolderPath(const QString& path);

} // namespace Util
