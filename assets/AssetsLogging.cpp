/*
 * Defines the logging categories that the header declares, once each, so that messages can be
 * filtered by names such as "assets.clip" at run time.
 */
#include "assets/AssetsLogging.h"

namespace Assets {

Q_LOGGING_CATEGORY(lcAsset, "assets.asset")
Q_LOGGING_CATEGORY(lcRegister, "assets.register")
Q_LOGGING_CATEGORY(lcGenerator, "assets.generator")
Q_LOGGING_CATEGORY(lcClip, "assets.clip")
Q_LOGGING_CATEGORY(lcCustom, "assets.custom")
Q_LOGGING_CATEGORY(lcSequence, "assets.sequence")
Q_LOGGING_CATEGORY(lcUser, "assets.user")
Q_LOGGING_CATEGORY(lcStore, "assets.store")
Q_LOGGING_CATEGORY(lcMount, "assets.mount")

} // namespace Assets
