/*
 * Defines the logging categories of the interchange code, under the names that Qt's logging rules
 * match.
 */
#include "interchange/InterchangeLogging.h"

namespace Interchange {

Q_LOGGING_CATEGORY(lcInterchange, "interchange.format")
Q_LOGGING_CATEGORY(lcInterchangeFiles, "interchange.files")
Q_LOGGING_CATEGORY(lcXmeml, "interchange.xmeml")
Q_LOGGING_CATEGORY(lcFcpxml, "interchange.fcpxml")

} // namespace Interchange
