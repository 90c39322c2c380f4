/*
 * Writes the dropped-message count at debug level, which its category hides by default.
 */
#include "playback/MessageProcessor.h"

#include "playback/PlaybackLogging.h"

namespace Thread {

void reportAbandonedMessages(int count)
{
    qCDebug(Playback::lcPreview) << "~Queue: abandoning" << count << "entries";
}

} // namespace Thread
