#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

// The desktop's icon for files of a name or suffix ("mov", ".mov", "clip.mov"): its small form
// (16 pixels) for sizes up to 16, its large form (32 pixels) otherwise; a null image, with a
// warning, when the desktop has none.
//
// Results are kept for the whole process. Icons can only be made on the GUI thread: another
// thread gets the kept picture, or a null one while the GUI thread makes it for later calls.
QImage fileTypeIconImage(const QString& nameOrSuffix, int size);
