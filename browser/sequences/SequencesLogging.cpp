/*
 * Gives the declared logging category its one definition, which includers share.
 */
#include "browser/sequences/SequencesLogging.h"

namespace Browser {

Q_LOGGING_CATEGORY(lcSequences, "browser.sequences")

} // namespace Browser
