#pragma once

namespace Widgets {

// Tab and Shift+Tab leave every item view of the process for the next control, as they leave any other
// widget, where a view would walk its cells with them (a table of a hundred cells held the keyboard for
// a hundred presses); the arrows walk the cells, and an editor open in a cell still moves to the next
// cell with Tab. Once per process, after the application object is made.
void installViewTabKeys();

} // namespace Widgets
