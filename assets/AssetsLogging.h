#pragma once

#include <QtCore/QLoggingCategory>

namespace Assets {

Q_DECLARE_LOGGING_CATEGORY(lcAsset) // "assets.asset": the live asset base, files and images
Q_DECLARE_LOGGING_CATEGORY(lcRegister) // "assets.register": the asset register and its update thread
Q_DECLARE_LOGGING_CATEGORY(lcGenerator) // "assets.generator": background generation
Q_DECLARE_LOGGING_CATEGORY(lcClip) // "assets.clip": live clips and their media information
Q_DECLARE_LOGGING_CATEGORY(lcCustom) // "assets.custom": custom fields and configurations
Q_DECLARE_LOGGING_CATEGORY(lcSequence) // "assets.sequence": sequences, entries and their synchronisation
Q_DECLARE_LOGGING_CATEGORY(lcUser) // "assets.user": the current user's record
Q_DECLARE_LOGGING_CATEGORY(lcStore) // "assets.store": asset entries and data stores
Q_DECLARE_LOGGING_CATEGORY(lcMount) // "assets.mount": local paths of files on mounted media spaces

} // namespace Assets
