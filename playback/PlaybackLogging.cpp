#include "playback/PlaybackLogging.h"

namespace Playback {

Q_LOGGING_CATEGORY(lcControl, "playback.control", QtInfoMsg)
Q_LOGGING_CATEGORY(lcClock, "playback.clock", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlayers, "playback.players", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLive, "playback.live", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDisplay, "playback.display", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAudioSystem, "playback.audio", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShortCuts, "shortcuts", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPreview, "playback.preview", QtInfoMsg)
// Its debug lines come per push and per buffer: off unless asked for with "debug-al".
Q_LOGGING_CATEGORY(lcOpenAlPlayer, "openAlPlayer", QtInfoMsg)

} // namespace Playback

namespace Cache {

Q_LOGGING_CATEGORY(lcCache, "playback.cache", QtInfoMsg)

} // namespace Cache
