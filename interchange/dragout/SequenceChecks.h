#pragma once

#include "assets/asset/AssetPtr.h"
#include "media/time/Timecode.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace DragOut {

// A working copy of one sequence entry, made fit for interchange; never written back.
struct PreparedEntry
{
    Quarn::ClipPtr clip;
    Media::Timecode in;
    Media::Timecode out;
    // The entry's own name, else its clip's.
    QString name;
    QString comment;
    int entryId = -1;
};

// A sequence with working copies of its entries. A null sequence or no entries means there is
// nothing to hand over.
struct PreparedSequence
{
    Quarn::SequencePtr sequence;
    QList<PreparedEntry> entries;

    bool isEmpty() const { return !sequence || entries.isEmpty(); }
};

// False for an invalid or empty sequence, or one whose clips have no or several video frame rates
// (a sequence with stored AAF data passes whatever its rates).
bool doSequenceChecks(const Quarn::SequencePtr& sequence);
// The entries clamped to their clips, each clip exchanged for its sibling in the container the
// preferred application wants and for the clip covering the entry; null when OP-Atom media would mix
// with another container.
PreparedSequence prepareSequence(const Quarn::SequencePtr& sequence);

// Entries whose points lie outside their clips are clamped; one left empty by clamping is dropped.
QList<PreparedEntry> adjustEntryTimecodes(const QList<PreparedEntry>& entries);
// The clip recorded at the same position in the wrapper the preferred application wants, else the clip.
Quarn::ClipPtr matchPreferredWrapper(const Quarn::ClipPtr& clip);

// The Wrapper values of the entries' clips; generic MXF counts as OP1a when video and audio share a
// file, else as OP-Atom.
QSet<int> sequenceWrappers(const PreparedSequence& prepared);
bool hasOpAtomClips(const PreparedSequence& prepared);
bool hasNoMxfClips(const PreparedSequence& prepared);
// Short names of the wrappers ("mov", "mxf", ...), one per member in the set's order.
QStringList wrapperShortNames(const QSet<int>& wrappers);

// The ids of the clips the clip's capture recorded at its chunk index; empty without a position.
QList<int> clipIdsAtSamePosition(const Quarn::ClipPtr& clip);

} // namespace DragOut
