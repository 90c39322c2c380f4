#pragma once

#include <QtCore/QString>

namespace Core {
class FreeFileNames;
} // namespace Core

namespace Interchange {

// One drag of many items. While one lives, the interchange documents it writes take their free names
// from one listing of the temporary folder for the whole drag, instead of listing a folder of
// thousands of files for every document; each file is still created exclusively, so what another
// process made meanwhile is never overwritten. A gesture inside another shares the outer one's
// listing. Main thread only, on the stack of the code that makes the drag's files.
class DragGesture
{
public:
    DragGesture();
    ~DragGesture();
    DragGesture(const DragGesture&) = delete;
    DragGesture& operator=(const DragGesture&) = delete;

    // The free names of the folder for the living gesture, listed at their first use; nullptr while
    // no gesture lives.
    static Core::FreeFileNames* freeNames(const QString& folderPath);
};

} // namespace Interchange
