#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The lines of a hex dump: the title on the first line only (blanks of its width after), the offset
// as "%02d - ", "%02x " per byte (blanks fill a short last line), then the bytes as characters with
// "." for those outside 32..126. perLine 0, or not less than the size, means 16.
namespace Core {
QStringList hexDumpLines(const QByteArray& bytes, int perLine = 16, const QString& title = QString());
} // namespace Core

// Writes the lines to the debug log.
void hexDump(const QByteArray& bytes, int perLine = 16, const QString& title = QString());
