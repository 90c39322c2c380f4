#pragma once

#include <QtCore/QString>

namespace Assets {

// Shows a file selected in the desktop's file manager (org.freedesktop.FileManager1 ShowItems on the
// session bus); without a file manager on the bus, or when it refuses, the file's folder is opened
// with the desktop's default application. Returns at once: the answer arrives on the event loop.
void showFileInFolder(const QString& path);

} // namespace Assets
