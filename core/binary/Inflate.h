#pragma once

#include <QtCore/QByteArray>

namespace Core {

// Inflates a zlib stream into exactly sizeBytes bytes; empty when it holds more, less or bad data.
// Inflation stops at sizeBytes, so a stream that would expand far beyond its claim costs no more
// than the claim.
QByteArray inflateExactly(const QByteArray& compressed, quint32 sizeBytes);

} // namespace Core
