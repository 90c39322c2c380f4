#pragma once

#include <QtCore/QLoggingCategory>

namespace Playback {

Q_DECLARE_LOGGING_CATEGORY(lcControl) // "playback.control": player contracts and media input
Q_DECLARE_LOGGING_CATEGORY(lcClock) // "playback.clock": the frame clock
Q_DECLARE_LOGGING_CATEGORY(lcPlayers) // "playback.players": the file players and the still input
Q_DECLARE_LOGGING_CATEGORY(lcLive) // "playback.live": the live preview input and its records
Q_DECLARE_LOGGING_CATEGORY(lcDisplay) // "playback.display": the player widget and its displays
Q_DECLARE_LOGGING_CATEGORY(lcAudioSystem) // "playback.audio": the audio system and its players
Q_DECLARE_LOGGING_CATEGORY(lcShortCuts) // "shortcuts": the shortcut registry and its sandbox
Q_DECLARE_LOGGING_CATEGORY(lcPreview) // "playback.preview": the preview switch, audio preview and the playback actions
Q_DECLARE_LOGGING_CATEGORY(lcOpenAlPlayer) // "openAlPlayer": the OpenAL player; "debug-al" turns its debug on

} // namespace Playback

namespace Cache {

Q_DECLARE_LOGGING_CATEGORY(lcCache) // "playback.cache": the proxy block cache and its layers

} // namespace Cache
