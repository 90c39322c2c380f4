#pragma once

namespace Widgets {

// Makes the artwork of the asset pictures and user pickers (":/icons/status", ":/padlock",
// ":/sequences", ":/style", ":/users") available; call before loading any of it. Cheap after the first call.
void initMetadataArtwork();

} // namespace Widgets
