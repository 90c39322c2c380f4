#pragma once

#include "records/ingest/OutputFormat.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace Ingest {

// A format that takes its frame size from the source: it has none of its own.
bool outputFormatFollowsSource(const OutputFormat& format);

// Formats that follow the source (no frame size of their own) first, each block in natural order of
// display names. Not stable; the list is detached first, so its other copies keep their order.
void sortOutputFormats(QList<OutputFormat>& formats);
bool outputFormatLessThan(const OutputFormat& a, const OutputFormat& b);
// Letters, colons, hyphens and blanks alternate with runs of digits, which compare as numbers
// ("DNxHD 36" before "DNxHD 120"); texts whose runs all agree compare whole, by UTF-16 code unit.
bool naturalLessThan(const QString& a, const QString& b);

} // namespace Ingest
