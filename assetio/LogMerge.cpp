#include "assetio/LogMerge.h"

#include "assetio/AssetIOLogging.h"
#include "assetio/TimecodeText.h"

#include <QtCore/QDebug>

#include <algorithm>

namespace AssetIO {

namespace {

// The in (or marker) time on the clip's time line; false when it cannot be placed there.
bool placeMergedTime(Media::Timecode& time, const LogImportOptions& options, const Media::TimecodePeriod& period,
                     bool nullBecomesZero)
{
    const Media::FrameRate rate = period.start().frameRate();
    bool fits = true;
    time = timecodeInClipRate(time, rate, &fits);
    if (!fits)
        return false;
    if (time.isNull()) {
        if (!nullBecomesZero)
            return true;
        time = Media::Timecode(rate);
    }
    if (!options.absoluteTimes)
        time = time.addFrames(period.start().toFrameCount());
    return true;
}

} // namespace

QList<Quarn::LogEntryData> mergeLogEntries(const QList<Quarn::LogEntryData>& imported,
                                           const QList<Quarn::LogEntryData>& existing, const LogImportOptions& options,
                                           const Media::TimecodePeriod& period)
{
    QList<Quarn::LogEntryData> result;
    for (const Quarn::LogEntryData& entry : imported) {
        Quarn::LogEntryData copy = entry;
        Media::Timecode in = entry.inTime();
        if (!placeMergedTime(in, options, period, true)) {
            qCWarning(lcImport) << "mergeLogEntries: skipping entry" << entry.name().left(64)
                                << "whose in time does not fit the clip's rate";
            continue;
        }
        Media::Timecode out = entry.outTime();
        if (!placeMergedTime(out, options, period, false))
            out = Media::Timecode();
        copy.setInTime(in);
        copy.setOutTime(out);
        if (!period.contains(in)) {
            qCDebug(lcImport) << "skipping entry at" << in.toString() << "as it is outside of bounds";
            continue;
        }
        if (!options.replaceExisting) {
            const bool matched = std::any_of(existing.cbegin(), existing.cend(), [&](const Quarn::LogEntryData& other) {
                return other.inTime() == in && other.outTime() == out;
            });
            if (matched) {
                qCDebug(lcImport) << "skipping entry at" << in.toString() << "as it is matched an existing entry time";
                continue;
            }
        }
        copy.clearSetFields();
        result.append(copy);
    }
    return result;
}

QList<Quarn::OldCaptureMarker> mergeMarkers(const QList<Quarn::OldCaptureMarker>& imported,
                                            const QList<Quarn::OldCaptureMarker>& existing,
                                            const LogImportOptions& options, const Media::TimecodePeriod& period)
{
    QList<Quarn::OldCaptureMarker> result;
    for (const Quarn::OldCaptureMarker& marker : imported) {
        Quarn::OldCaptureMarker copy = marker;
        Media::Timecode time = marker.time();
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
        if (!options.replaceExisting) {
            const bool matched
                = std::any_of(existing.cbegin(), existing.cend(),
                              [&](const Quarn::OldCaptureMarker& other) { return other.time() == time; });
            if (matched) {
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
