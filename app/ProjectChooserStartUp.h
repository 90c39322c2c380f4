#pragma once

// The project chooser of the file ingest queue, which lives in the browser above the queue's library.
namespace ProjectChooserStartUp {

// From now on the queue's "Create Sequence..." opens the project chooser dialog.
void registerChooser();

} // namespace ProjectChooserStartUp
