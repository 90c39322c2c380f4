#pragma once

#include "records/ingest/OutputFormat.h"

#include <QtCore/QList>

namespace Ingest {

// The formats, in their order, whose codec the admin server allows on the channel and, when there is
// a current template with a codec filter, that filter admits.
QList<OutputFormat> channelAllowedFormats(const QList<OutputFormat>& formats, int channelId);

} // namespace Ingest
