#pragma once

#include <QtCore/QLoggingCategory>

namespace Media {

Q_DECLARE_LOGGING_CATEGORY(lcMainConcept) // "media.mainconcept": the codec kit binding and its messages
Q_DECLARE_LOGGING_CATEGORY(lcDecoder) // "media.decoder": the decoders

} // namespace Media
