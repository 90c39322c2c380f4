#pragma once

#include "records/ingest/JobOutputData.h"
#include "records/ingest/StringToken.h"

#include <QtCore/QString>

#include <optional>

namespace Ingest {

// Fills what a clip-name token needs nothing outside itself for: a time token takes the time now, a
// counter its padded count, another kind with an empty value its default. Metadata tokens stay as they
// are; the kinds of configuration resolve them, and channel tokens, from what they record.
void completeClipNameToken(StringToken& token);

// The value a metadata token takes from the fields the user fills in for an output (project, scene, take,
// tape, comment and the custom fields) as the output holds them; nothing for a field that is not typed
// there, which the clip or the token itself gives.
std::optional<QString> typedFieldValue(const JobOutputData& output, const StringToken& token);

} // namespace Ingest
