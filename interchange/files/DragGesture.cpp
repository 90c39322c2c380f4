/*
 * Counts the living gestures and keeps one lazily made set of free names for them, dropped when
 * the count returns to zero.
 */
#include "interchange/files/DragGesture.h"

#include "core/files/FreeFileNames.h"

#include <QtCore/QDir>

#include <memory>

namespace Interchange::DragGestureState {

// Gestures alive now; the names live as long as the outermost one.
int depth = 0;
std::unique_ptr<Core::FreeFileNames> names;

} // namespace Interchange::DragGestureState

namespace Interchange {

DragGesture::DragGesture()
{
    ++DragGestureState::depth;
}

DragGesture::~DragGesture()
{
    if (--DragGestureState::depth == 0)
        DragGestureState::names.reset();
}

Core::FreeFileNames* DragGesture::freeNames(const QString& folderPath)
{
    if (DragGestureState::depth == 0)
        return nullptr;
    const QDir folder(folderPath);
    // Asking for another folder replaces the names, so a pointer handed out for the folder before
    // must not be used after this.
    if (!DragGestureState::names || DragGestureState::names->folderPath() != folder.absolutePath())
        DragGestureState::names = std::make_unique<Core::FreeFileNames>(folder, Qt::CaseInsensitive);
    return DragGestureState::names.get();
}

} // namespace Interchange
