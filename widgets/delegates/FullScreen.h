#pragma once

class QWidget;

// Switches the window in or out of full screen; coming out, it keeps the window inside its screen
// with room for the desktop's edges (20 pixels at the sides, 30 above, 40 below).
void toggleFullScreen(QWidget* window);
