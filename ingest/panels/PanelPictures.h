#pragma once

namespace Ingest {

// Registers the panels' pictures (":/audio", ":/anc", ":/ingest", ":/dir", the plus and minus of
// ":/search"); the library is static, so nothing else pulls them in. Safe to call often.
void initPanelPictures();

} // namespace Ingest
