#pragma once

#include <QtCore/QString>

// Where the configuration file subFolder/fileName of this organisation lives: the first system
// configuration folder of the desktop (XDG_CONFIG_DIRS, by default /etc/xdg) that holds
// "Corvanel/subFolder/fileName", else the user's own configuration folder (XDG_CONFIG_HOME, by
// default ~/.config), else the temporary folder. Never empty, never a path at the filesystem root.
QString configFilePath(const QString& subFolder, const QString& fileName);
