#pragma once

// Where an entry that moves to "after a row" lands in its list, for the entry models of sequences and
// restore jobs.
namespace Browser::EntryMoves {

struct Move
{
    // The entry's row after the move; -1 when nothing moves.
    int target = -1;
    // The row before which QAbstractItemModel::beginMoveRows places it, counted before the move.
    int destination = -1;
};

// The entry at row `current` of a list of `count` rows goes after row `after`: one further down when
// it comes from below, and never past the last row.
Move moveAfter(int current, int after, int count);

} // namespace Browser::EntryMoves
