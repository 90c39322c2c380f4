#pragma once

namespace Browser {

// Makes the search page's pictures (":/search/...") available; calling it again does no harm.
void initSearchPictures();

} // namespace Browser
