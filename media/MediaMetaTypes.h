#pragma once

namespace Media {

// Registers the media value types that travel in QVariants and queued signals with Qt's meta-type
// system, under their full names ("Media::FrameRate", "Media::Timecode", "Media::FrameFormat",
// "Media::AspectRatio", "Media::AudioInfo"), together with their stream operators. Static
// initialisation of the library calls it; calling it again does nothing.
void registerValueMetaTypes();

} // namespace Media
