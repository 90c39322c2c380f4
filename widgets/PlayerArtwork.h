#pragma once

namespace Widgets {

// Makes the pictures of the player controls available (":/controls", ":/time", and the jog, volume
// and audio-toggle pictures in ":/style" and ":/icons"); call before loading any of them. Cheap after
// the first call.
void initPlayerArtwork();

} // namespace Widgets
