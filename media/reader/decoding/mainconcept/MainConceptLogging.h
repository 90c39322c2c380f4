#pragma once

// The binding's decoders log as decoders; the category lives with the decoders, which use nothing of
// the kit.
#include "media/reader/decoding/DecoderLogging.h"

#include <QtCore/QLoggingCategory>

namespace Media {

Q_DECLARE_LOGGING_CATEGORY(lcMainConcept) // "media.mainconcept": the codec kit binding and its messages

} // namespace Media
