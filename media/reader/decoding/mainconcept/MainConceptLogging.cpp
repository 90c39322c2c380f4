/*
 * Defines the logging category of the kit binding, quiet below info level by default.
 */
#include "media/reader/decoding/mainconcept/MainConceptLogging.h"

namespace Media {

Q_LOGGING_CATEGORY(lcMainConcept, "media.mainconcept", QtInfoMsg)

} // namespace Media
