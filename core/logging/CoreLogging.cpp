#include "core/logging/CoreLogging.h"

namespace Core {
Q_LOGGING_CATEGORY(lcAsync, "core.async")
Q_LOGGING_CATEGORY(lcBinary, "core.binary")
Q_LOGGING_CATEGORY(lcCmdline, "core.cmdline")
Q_LOGGING_CATEGORY(lcFiles, "core.files")
Q_LOGGING_CATEGORY(lcFileType, "core.filetype")
Q_LOGGING_CATEGORY(lcImage, "core.image")
Q_LOGGING_CATEGORY(lcLogging, "core.logging")
Q_LOGGING_CATEGORY(lcMem, "core.mem")
Q_LOGGING_CATEGORY(lcNetwork, "core.network")
Q_LOGGING_CATEGORY(lcProcess, "core.process")
Q_LOGGING_CATEGORY(lcSettings, "core.settings")
Q_LOGGING_CATEGORY(lcText, "core.text")
Q_LOGGING_CATEGORY(lcUtil, "core.util")
Q_LOGGING_CATEGORY(lcXml, "core.xml")
} // namespace Core
