/*
 * Turns a drop after some row into the entry's final row and the differently counted row that
 * beginMoveRows wants.
 */
#include "browser/sequences/EntryMoves.h"

#include <QtGlobal>

namespace Browser::EntryMoves {

Move moveAfter(int current, int after, int count)
{
    Move move;
    if (after == current || current < 0 || current >= count)
        return move;
    const int target = qMin(after < current ? after + 1 : after, count - 1);
    if (target == current || target < 0)
        return move;
    move.target = target;
    // Row 1 sent after row 4 ends at 4 but is announced as going before row 5.
    move.destination = target > current ? target + 1 : target;
    return move;
}

} // namespace Browser::EntryMoves
