#pragma once

#include <QtCore/QString>

namespace Core {

// The folder a save or export offers first: the user's desktop folder when it exists, else the
// documents folder when it exists, else the home folder. A fresh home often has no desktop folder, and a
// default that does not exist fails the write.
QString defaultSaveFolder();

} // namespace Core
