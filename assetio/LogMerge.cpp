/*
 * Prepares imported log entries and markers for adding to a clip. Both merges first collect the
 * existing times as keys in a hash set, then move each imported time onto the clip's time line and
 * test bounds and duplicates on the moved time, never on the one read. The set does not grow
 * during the loop, so two imported entries with equal times are both kept.
 */
#include "assetio/LogMerge.h"

#include "assetio/AssetIOLogging.h"
#include "assetio/TimecodeText.h"

#include <QtCore/QDebug>

#include <array>
#include <cstddef>
#include <functional>
#include <unordered_set>

namespace AssetIO {

namespace {

// What Media::Timecode's equality compares, of one time or of an in and out pair: the existing times
// are looked up in a hash, so that a merge costs as much as its entries, not their product.
using MergedTimesKey = std::array<qint32, 14>;

// Fills seven places from at on, so at is 0 or 7 in a key of 14. The rate counts: 10:00:00:00 at
// 25/1 and at 24/1 give different keys.
void putTimecodeKey(const Media::Timecode& time, MergedTimesKey& key, std::size_t at)
{
    const Media::FrameRate& rate = time.frameRate();
    key[at] = rate.numerator();
    key[at + 1] = rate.denominator();
    key[at + 2] = rate.dropFrame() ? 1 : 0;
    key[at + 3] = time.hours();
    key[at + 4] = time.minutes();
    key[at + 5] = time.seconds();
    key[at + 6] = time.frames();
}

// With out left at its default the second half is the same for each key, so markers compare by
// their one time.
MergedTimesKey mergedTimesKey(const Media::Timecode& in, const Media::Timecode& out = Media::Timecode())
{
    MergedTimesKey key{};
    putTimecodeKey(in, key, 0);
    putTimecodeKey(out, key, 7);
    return key;
}

struct MergedTimesHash
{
    std::size_t operator()(const MergedTimesKey& key) const
    {
        std::size_t hash = 0;
        // Multiplication binds tighter than ^, so the order of the parts counts and swapped in and
        // out times generally hash differently.
        for (const qint32 part : key)
            hash = hash * 1000003u ^ std::hash<qint32>()(part);
        return hash;
    }
};

using MergedTimes = std::unordered_set<MergedTimesKey, MergedTimesHash>;

// The in (or marker) time on the clip's time line; false when it cannot be placed there.
bool placeMergedTime(Media::Timecode& time, const LogImportOptions& options, const Media::TimecodePeriod& period,
                     bool nullBecomesZero)
{
    const Media::FrameRate rate = period.start().frameRate();
    bool fits = true;
    // A time in another rate keeps its digits, except a millisecond time, which is converted. A
    // null time comes back null with fits still true.
    time = timecodeInClipRate(time, rate, &fits);
    if (!fits)
        return false;
    // A missing out time returns here, before the shift below, and so does not turn into the
    // clip's start.
    if (time.isNull()) {
        if (!nullBecomesZero)
            return true;
        time = Media::Timecode(rate);
    }
    // In a 25 fps clip starting at 10:00:00:00, a relative 00:00:05:00 moves by 900000 frames to
    // 10:00:05:00.
    if (!options.absoluteTimes)
        time = time.addFrames(period.start().toFrameCount());
    return true;
}

} // namespace

QList<Quarn::LogEntryData> mergeLogEntries(const QList<Quarn::LogEntryData>& imported,
                                           const QList<Quarn::LogEntryData>& existing, const LogImportOptions& options,
                                           const Media::TimecodePeriod& period)
{
    MergedTimes existingTimes;
    if (!options.replaceExisting) {
        existingTimes.reserve(size_t(existing.size()));
        for (const Quarn::LogEntryData& other : existing)
            existingTimes.insert(mergedTimesKey(other.inTime(), other.outTime()));
    }
    QList<Quarn::LogEntryData> result;
    for (const Quarn::LogEntryData& entry : imported) {
        Media::Timecode in = entry.inTime();
        if (!placeMergedTime(in, options, period, true)) {
            qCWarning(lcImport) << "mergeLogEntries: skipping entry" << entry.name().left(64)
                                << "whose in time does not fit the clip's rate";
            continue;
        }
        Media::Timecode out = entry.outTime();
        // An out time that cannot be placed costs only itself: the entry goes on with a null out,
        // which the duplicate test then compares.
        if (!placeMergedTime(out, options, period, false))
            out = Media::Timecode();
        // Only the in time is held against the period, so a kept entry may end after it.
        if (!period.contains(in)) {
            qCDebug(lcImport) << "skipping entry at" << in.toString() << "as it is outside of bounds";
            continue;
        }
        if (!options.replaceExisting) {
            if (existingTimes.count(mergedTimesKey(in, out)) != 0) {
                qCDebug(lcImport) << "skipping entry at" << in.toString() << "as it is matched an existing entry time";
                continue;
            }
        }
        // Copied only once it is kept: a copy of an entry's record is a deep one once its times change,
        // and an import again into the clip that holds it drops every entry.
        Quarn::LogEntryData copy = entry;
        copy.setInTime(in);
        copy.setOutTime(out);
        copy.clearSetFields();
        result.append(copy);
    }
    return result;
}

QList<Quarn::OldCaptureMarker> mergeMarkers(const QList<Quarn::OldCaptureMarker>& imported,
                                            const QList<Quarn::OldCaptureMarker>& existing,
                                            const LogImportOptions& options, const Media::TimecodePeriod& period)
{
    MergedTimes existingTimes;
    if (!options.replaceExisting) {
        existingTimes.reserve(size_t(existing.size()));
        for (const Quarn::OldCaptureMarker& other : existing)
            existingTimes.insert(mergedTimesKey(other.time()));
    }
    QList<Quarn::OldCaptureMarker> result;
    for (const Quarn::OldCaptureMarker& marker : imported) {
        Quarn::OldCaptureMarker copy = marker;
        Media::Timecode time = marker.time();
        // A marker without a time is placed at zero, or at the clip's start for relative times.
        if (!placeMergedTime(time, options, period, true)) {
            qCWarning(lcImport) << "mergeMarkers: skipping marker" << marker.comment().left(64)
                                << "whose time does not fit the clip's rate";
            continue;
        }
        copy.setTime(time);
        if (!period.contains(time)) {
            qCDebug(lcImport) << "skipping marker at" << time.toString() << "as it is outside of bounds";
            continue;
        }
        // The comment plays no part: a marker at an existing one's time is dropped even if its
        // text differs.
        if (!options.replaceExisting) {
            if (existingTimes.count(mergedTimesKey(time)) != 0) {
                qCDebug(lcImport) << "skipping marker at" << time.toString()
                                  << "as it is matched an existing marker time";
                continue;
            }
        }
        copy.clearSetFields();
        result.append(copy);
    }
    return result;
}

} // namespace AssetIO
