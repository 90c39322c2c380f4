/*
 * Declares the interchange logging categories, so that several source files can log under them.
 */
#pragma once

#include <QtCore/QLoggingCategory>

namespace Interchange {

Q_DECLARE_LOGGING_CATEGORY(lcInterchange)
Q_DECLARE_LOGGING_CATEGORY(lcInterchangeFiles)
Q_DECLARE_LOGGING_CATEGORY(lcXmeml)
Q_DECLARE_LOGGING_CATEGORY(lcFcpxml)

} // namespace Interchange
