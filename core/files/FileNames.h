#pragma once

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QStringList>

// A name for a new file in folder: "base.suffix" (the base alone for an empty suffix) when free,
// else "base-n.suffix" with n one above the highest number already used that way. The file is
// created, empty, before the name is returned, so that two callers never get the same name; when
// it cannot be created (a missing folder, no permission) the name is returned all the same and
// the caller's own open reports the failure. The name always lies in folder: a base with folders
// in it keeps only its last part; a base or suffix holding a NUL, a suffix holding "/" and an
// empty, "." or ".." name give an empty name with a warning, as does a folder that stays full.
QString findNextFreeFilename(const QDir& folder, const QString& base, const QString& suffix,
                             Qt::CaseSensitivity caseSensitivity);

// The text with each of : * | ? " < > (which Windows refuses in names) replaced by "-".
QString replaceReservedNameCharacters(const QString& text);

// The name with each of / \ : * | ? " < > replaced by "-" and NULs dropped; what is then empty,
// "~", "." or ".." becomes "invalid".
QString safeFileName(const QString& name);

// The file's complete base name split at separator, empty parts kept. An empty separator means
// "-" when the name holds "-" and fewer "_" than "-", else "_".
QStringList splitFileBaseName(const QString& path, const QString& separator = QString());
