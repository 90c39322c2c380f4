/*
 * Decides whether a sequence can go to an editing application and builds the working copy of its
 * entries that is handed over. doSequenceChecks tests validity, entries and frame rates;
 * prepareSequence does not call it, so a caller that needs the rate test makes it separately.
 * prepareSequence copies the entries, clamps them, exchanges their clips in two passes and then
 * tests the mix of wrappers. A refusal over rates or wrappers is reported to the user through
 * RefusedDocuments, while an invalid or empty sequence is only logged. The wrapper queries at the
 * end work on the prepared copy, not on the sequence.
 */
#include "interchange/dragout/SequenceChecks.h"

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "assets/sequence/SequenceEntry.h"
#include "database/capture/CaptureRows.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/InterchangeLogging.h"
#include "interchange/dragout/DragHelpers.h"
#include "interchange/files/RefusedDocuments.h"
#include "media/values/Wrapper.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>

namespace DragOut {

namespace {

// Resolves generic MXF to OP1a or OP-Atom, so a set built from these values never holds
// Wrapper::MXF and later tests need to look for the two specific kinds only.
int effectiveWrapper(const Quarn::ClipPtr& clip)
{
    const int wrapper = clip->wrapper();
    if (wrapper == int(Wrapper::MXF))
        return clip->isOp1a() ? int(Wrapper::MXFOp1a) : int(Wrapper::MXFOpAtom);
    return wrapper;
}

// The quoted form is also what rateTexts compares when it looks for names it has already listed.
QString quoted(const QString& text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

// The rates of a refused sequence as the user reads them: "25/1", and for the null rate the entries
// of sound only that bring it.
QStringList rateTexts(const Quarn::SequencePtr& sequence, const QList<Media::FrameRate>& rates)
{
    // Names are gathered once, so two sound entries with the same name appear as one. Extended
    // entries are left out.
    QStringList soundOnly;
    for (Quarn::SequenceEntry entry : sequence->entries())
        if (!entry.isExtended() && videoFrameRate(entry.clip()).isNull() && !soundOnly.contains(quoted(entry.name())))
            soundOnly.append(quoted(entry.name()));
    // With the rates 25/1 and null and one sound entry "Atmo", the texts are 25/1 and: no picture
    // ("Atmo", sound only). reportRates joins them with "and".
    QStringList texts;
    for (const Media::FrameRate& rate : rates) {
        if (rate.isValid())
            texts.append(rate.toRationalString());
        else
            texts.append(QCoreApplication::translate("DragOut", "no picture (%1, sound only)")
                             .arg(soundOnly.join(QStringLiteral(", "))));
    }
    return texts;
}

// An empty list means that no entry gave a rate, and it gets its own message, since the general
// one would have nothing to list.
void reportRates(const Quarn::SequencePtr& sequence, const QList<Media::FrameRate>& rates)
{
    const QString name = quoted(sequence->baseName());
    if (rates.isEmpty()) {
        Interchange::RefusedDocuments::report(
            QCoreApplication::translate("DragOut",
                                        "the sequence %1 cannot be handed over: none of its entries gives it a "
                                        "frame rate")
                .arg(name),
            QCoreApplication::translate("DragOut", "Add an entry with pictures to it, then drag again."));
        return;
    }
    // The two-argument arg() fills both places in one pass, so a sequence name that itself
    // contains "%2" is left as it is.
    Interchange::RefusedDocuments::report(
        QCoreApplication::translate("DragOut",
                                    "the sequence %1 cannot be handed over: an editing application takes one frame "
                                    "rate a sequence, and its entries have %2")
            .arg(name, rateTexts(sequence, rates).join(QCoreApplication::translate("DragOut", " and "))),
        QCoreApplication::translate("DragOut",
                                    "An entry of sound only counts as a rate of its own. Drag a sequence whose "
                                    "entries all have one frame rate (the clips of the others can be dragged on "
                                    "their own), then drag again."));
}

} // namespace

bool doSequenceChecks(const Quarn::SequencePtr& sequence)
{
    if (!sequence || !sequence->isValid()) {
        qCDebug(Interchange::lcInterchange) << "doSequenceChecks - invalid sequence - can't create file";
        return false;
    }
    // Tested before the AAF shortcut, so a sequence without entries is refused even when it has
    // stored AAF data.
    if (sequence->entryCount() == 0) {
        qCDebug(Interchange::lcInterchange) << "doSequenceChecks - empty sequence - can't create file";
        return false;
    }
    qCDebug(Interchange::lcInterchange) << "doSequenceChecks:" << sequence->baseName();
    if (sequence->hasAaf()) {
        qCDebug(Interchange::lcInterchange) << "sequence has aaf data so skipping frame rate checks";
        return true;
    }
    // hasSingleFrameRate also fills this list, which is what tells "no rate" from "several rates"
    // once it has returned false.
    QList<Media::FrameRate> rates;
    if (sequence->hasSingleFrameRate(&rates))
        return true;
    QStringList texts;
    for (const Media::FrameRate& rate : qAsConst(rates))
        texts.append(rate.toRationalString());
    if (rates.isEmpty())
        qCWarning(Interchange::lcInterchange) << "  no frame rates:" << texts;
    else
        qCWarning(Interchange::lcInterchange) << "  mixed frame rates:" << texts;
    reportRates(sequence, rates);
    return false;
}

// Works on copies, taking the bounds from the clip each entry holds at the time of the call. For a
// clip from 10:00:00:00 to 10:00:10:00, an entry from 09:59:58:00 to 10:00:04:00 comes back
// starting at 10:00:00:00 with its end unchanged. An entry without a clip passes through as it is.
QList<PreparedEntry> adjustEntryTimecodes(const QList<PreparedEntry>& entries)
{
    QList<PreparedEntry> adjusted;
    for (PreparedEntry entry : entries) {
        bool changed = false;
        if (entry.clip) {
            const Media::Timecode start = entry.clip->startTimecode();
            const Media::Timecode end = entry.clip->endTimecode();
            // A null clip bound sets no limit, so that side of the entry keeps its point.
            if (!start.isNull() && entry.in < start) {
                qCDebug(Interchange::lcInterchange) << "start timecode adjusted from" << plainTimecodeText(entry.in)
                                                    << "to" << plainTimecodeText(start);
                entry.in = start;
                changed = true;
            }
            if (!end.isNull() && entry.out > end) {
                qCDebug(Interchange::lcInterchange)
                    << "end timecode adjusted from" << plainTimecodeText(entry.out) << "to" << plainTimecodeText(end);
                entry.out = end;
                changed = true;
            }
        }
        // Both conditions matter: an entry that already had equal points and was not clamped is
        // kept. With the clip above, an entry from 09:59:50:00 to 10:00:00:00 has its start moved
        // onto its end and is dropped.
        if (changed && entry.in == entry.out) {
            qCDebug(Interchange::lcInterchange)
                << "skipping invalid entry" << plainTimecodeText(entry.in) << plainTimecodeText(entry.out);
            continue;
        }
        adjusted.append(entry);
    }
    return adjusted;
}

QList<int> clipIdsAtSamePosition(const Quarn::ClipPtr& clip)
{
    return clip ? SQL::Capture::clipIDsForChunk(clip->captureData()) : QList<int>();
}

// Preferred value 1 looks for OP-Atom, 2 and 8 look for QuickTime but only in place of MXF, and
// any other value leaves the clip alone. Failing to find a sibling is not an error; the clip
// passed in is returned, also when it is null.
Quarn::ClipPtr matchPreferredWrapper(const Quarn::ClipPtr& clip)
{
    if (!clip)
        return clip;
    const int preferred = preferredNle();
    const int wrapper = clip->wrapper();
    int wanted = 0;
    if (preferred == 1) {
        // This compares the stored wrapper, not effectiveWrapper(), so a generic MXF clip is kept
        // without looking at isOp1a().
        if (wrapper == int(Wrapper::MXFOpAtom) || wrapper == int(Wrapper::MXF))
            return clip;
        wanted = int(Wrapper::MXFOpAtom);
    } else if (preferred == 2 || preferred == 8) {
        if (wrapper != int(Wrapper::MXF) && wrapper != int(Wrapper::MXFOpAtom) && wrapper != int(Wrapper::MXFOp1a))
            return clip;
        wanted = int(Wrapper::QuickTime);
    } else {
        return clip;
    }
    const QList<int> ids = clipIdsAtSamePosition(clip);
    qCDebug(Interchange::lcInterchange) << "clip:                  " << clip->clipId();
    qCDebug(Interchange::lcInterchange) << "preferred wrapper:     " << wanted;
    qCDebug(Interchange::lcInterchange) << "clips in same position:" << ids;
    // The clip's own id is skipped in the loop, so the search is worth making only when there are
    // at least two ids. The first valid sibling with the wanted wrapper wins, in the order of the
    // list.
    if (ids.size() > 1) {
        for (int id : ids) {
            if (id == clip->clipId())
                continue;
            const Quarn::ClipPtr sibling = Quarn::Clip::clipForId(id, Quarn::Load::Now);
            if (sibling && sibling->isValid() && sibling->wrapper() == wanted) {
                qCDebug(Interchange::lcInterchange) << "matched on clip" << clip->name();
                return sibling;
            }
        }
    }
    qCDebug(Interchange::lcInterchange) << "no matching clip. using original";
    return clip;
}

// The result is empty for a null sequence, for refused media and when clamping drops every entry,
// so callers test isEmpty() before using it.
PreparedSequence prepareSequence(const Quarn::SequencePtr& sequence)
{
    PreparedSequence prepared;
    if (!sequence)
        return prepared;
    QList<PreparedEntry> entries;
    for (const Quarn::SequenceEntry& item : sequence->entries()) {
        PreparedEntry entry;
        entry.clip = item.clip();
        entry.in = item.inTime();
        entry.out = item.outTime();
        entry.name = item.name();
        entry.comment = item.comment();
        entry.entryId = item.record().entryID();
        entries.append(entry);
    }
    // Clamping comes before the exchanges, so the points are measured against the clip the entry
    // was made with and not against a sibling.
    entries = adjustEntryTimecodes(entries);
    for (PreparedEntry& entry : entries)
        entry.clip = matchPreferredWrapper(entry.clip);
    // Runs on the clips chosen by wrapper, so the search for a covering clip starts from the
    // preferred container.
    for (PreparedEntry& entry : entries) {
        if (!entry.clip)
            continue;
        // If either point is null, the clip's whole period stands in for the search; the entry's
        // own points stay as they are.
        const Media::TimecodePeriod period = entry.in.isNull() || entry.out.isNull()
            ? entry.clip->timecodePeriod()
            : Media::TimecodePeriod(entry.in, entry.out);
        entry.clip = swapToCoveringClip(entry.clip, period);
    }
    prepared.sequence = sequence;
    prepared.entries = entries;
    // The wrappers are read after both exchanges because these can change them, and from prepared,
    // which must therefore have its entries by now.
    const QSet<int> wrappers = sequenceWrappers(prepared);
    // OP-Atom on its own passes, and so does OP1a with QuickTime; OP-Atom with either of those is
    // refused.
    if (wrappers.size() > 1 && wrappers.contains(int(Wrapper::MXFOpAtom))) {
        qCWarning(Interchange::lcInterchange).noquote()
            << "  mixed file types:"
            << QStringLiteral("(%1)").arg(wrapperShortNames(wrappers).join(QStringLiteral(", ")));
        // OP-Atom and OP1a both read "mxf", so duplicates are removed for the user. A QSet has no
        // fixed order, and sorting keeps the message the same from one drag to the next.
        QStringList names = wrapperShortNames(wrappers);
        names.removeDuplicates();
        names.sort();
        Interchange::RefusedDocuments::report(
            QCoreApplication::translate("DragOut",
                                        "the sequence %1 cannot be handed over: it mixes MXF OP-Atom media with "
                                        "other files (%2), which one file for an editing application cannot hold")
                .arg(quoted(sequence->baseName()), names.join(QStringLiteral(", "))),
            QCoreApplication::translate("DragOut",
                                        "Make a sequence of the OP-Atom clips only, or of the others only, then "
                                        "drag again."));
        return PreparedSequence();
    }
    return prepared;
}

// Entries without a clip add nothing, so a sequence with no clips gives an empty set.
QSet<int> sequenceWrappers(const PreparedSequence& prepared)
{
    QSet<int> wrappers;
    for (const PreparedEntry& entry : prepared.entries)
        if (entry.clip)
            wrappers.insert(effectiveWrapper(entry.clip));
    return wrappers;
}

bool hasOpAtomClips(const PreparedSequence& prepared)
{
    return sequenceWrappers(prepared).contains(int(Wrapper::MXFOpAtom));
}

// Testing two values is enough because effectiveWrapper has already resolved generic MXF. An empty
// set also gives true.
bool hasNoMxfClips(const PreparedSequence& prepared)
{
    const QSet<int> wrappers = sequenceWrappers(prepared);
    return !wrappers.contains(int(Wrapper::MXFOpAtom)) && !wrappers.contains(int(Wrapper::MXFOp1a));
}

// Names can repeat: a set of OP-Atom and OP1a gives "mxf" twice. A caller that shows the list to
// the user removes duplicates itself.
QStringList wrapperShortNames(const QSet<int>& wrappers)
{
    QStringList names;
    for (int wrapper : wrappers) {
        switch (Wrapper(wrapper)) {
        case Wrapper::AVI:
            names.append(QStringLiteral("avi"));
            break;
        case Wrapper::MXFOpAtom:
        case Wrapper::MXFOp1a:
        case Wrapper::MXF:
            names.append(QStringLiteral("mxf"));
            break;
        case Wrapper::QuickTime:
            names.append(QStringLiteral("mov"));
            break;
        case Wrapper::MP4:
            names.append(QStringLiteral("mp4"));
            break;
        case Wrapper::MTS:
            names.append(QStringLiteral("mts"));
            break;
        case Wrapper::WAV:
            names.append(QStringLiteral("wav"));
            break;
        case Wrapper::R3D:
            names.append(QStringLiteral("r3d"));
            break;
        // Also takes integers that match no named wrapper, so the list keeps one name for each
        // member.
        default:
            names.append(QStringLiteral("unknown"));
            break;
        }
    }
    return names;
}

} // namespace DragOut
