#pragma once

#include <QtCore/QString>

namespace Core {
struct PathParts
{
    QString folder; // up to and including the last "/"; empty when the path has none
    QString name;
};
} // namespace Core

// Splits at the last "/". A path ending in "/" is a folder: it warns and gives an empty name.
Core::PathParts splitPath(const QString& path);

// A folder path relative to a media space as users may type it, made safe to append to the
// space's root: trimmed, "\" made "/", each of : * | ? " < > and a "~" that starts a segment
// replaced by "-", empty and "." segments dropped, ".." taking back the segment before it (never
// climbing above the start), and a non-empty result ending in one "/".
QString cleanRelativePath(const QString& path);
