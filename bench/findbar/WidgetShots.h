#pragma once

#include <QtCore/QString>

// Saves "folder-dialog.png", "toolbar-horizontal.png" and "toolbar-vertical.png" into the folder, in
// the application's look; gives the process's exit code.
int saveWidgetShots(const QString& folder);
