/*
 * Defines both logging categories, with debug messages off until logging rules enable them.
 */
#include "media/reader/mainconcept/MainConceptLogging.h"

namespace Media {

Q_LOGGING_CATEGORY(lcMainConcept, "media.mainconcept", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDecoder, "media.decoder", QtInfoMsg)

} // namespace Media
