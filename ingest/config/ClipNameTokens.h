#pragma once

#include "records/ingest/StringToken.h"

namespace Ingest {

// Fills what a clip-name token needs nothing outside itself for: a time token takes the time now, a
// counter its padded count, another kind with an empty value its default. Metadata tokens stay as they
// are; the kinds of configuration resolve them, and channel tokens, from what they record.
void completeClipNameToken(StringToken& token);

} // namespace Ingest
