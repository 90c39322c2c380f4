#pragma once

namespace Ingest {

// What the scheduling panel drives of a live channel's player. The main window hands the player's
// current preview to the panel through this face; a preview that is no live channel gives none.
class Control
{
public:
    virtual ~Control() = default;
};

} // namespace Ingest
