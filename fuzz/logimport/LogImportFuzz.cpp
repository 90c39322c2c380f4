// Log entry and marker files of other tools: ALE, CSV, XML, Avid markers, subtitles, transcripts,
// SportsCode and the timecode texts, the format chosen by the first byte. What is read must be
// written and read back as the same number of entries.
#include "FuzzSupport.h"
#include "assetio/LogEntryExport.h"
#include "assetio/LogEntryImport.h"
#include "assetio/LogMerge.h"
#include "assetio/SportsCode.h"
#include "assetio/TimecodeText.h"
#include "assetio/TimedTextImport.h"

#include <cstdlib>

namespace {

QList<Quarn::LogEntryData> readLogImport(int format, const QByteArray& bytes)
{
    switch (format) {
    case 0:
        return AssetIO::logEntriesFromAvidLogExchange(bytes);
    case 1:
        return AssetIO::logEntriesFromCSVData(bytes);
    case 2:
        return AssetIO::logEntriesFromXMLData(bytes);
    case 3:
        return AssetIO::markerListFromAvidMarkers(bytes);
    case 4:
        return AssetIO::logEntriesFromAvidSubtitles(bytes);
    case 5:
        return AssetIO::logEntriesFromTranscript(bytes);
    default:
        return AssetIO::logEntriesFromSportsCodeInstances(SportsCodeDocument(bytes), Media::FrameRate(25, 1, false));
    }
}

} // namespace

FUZZ_TARGET(logimport)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int format = input.choice(8);
    const QByteArray bytes = input.rest();
    if (format == 7) {
        const Media::Timecode time = AssetIO::timecodeFromText(QString::fromUtf8(bytes));
        AssetIO::timecodeInClipRate(time, Media::FrameRate(30000, 1001, true));
        AssetIO::timecodeInClipRate(time, Media::FrameRate(25, 1, false));
        return 0;
    }
    const QList<Quarn::LogEntryData> entries = readLogImport(format, bytes);

    // Entries with a time survive the XML form; the merge places them on a clip.
    QList<Quarn::LogEntryData> timed;
    for (const Quarn::LogEntryData& entry : entries) {
        if (!entry.inTime().isNull() || !entry.outTime().isNull())
            timed.append(entry);
    }
    const AssetIO::ExportOptions options;
    const QList<Quarn::LogEntryData> again
        = AssetIO::logEntriesFromXMLData(AssetIO::logEntriesToXMLData(timed, options));
    if (again.size() != timed.size())
        std::abort();
    AssetIO::logEntriesToCSVData(entries, options);
    AssetIO::logEntriesToHtmlData(entries, options);
    AssetIO::logEntriesToTranscriptData(entries, options);
    AssetIO::logEntriesToAvidSubtitleData(entries, options);
    const Media::FrameRate rate(25, 1, false);
    LogImportOptions merge;
    merge.absoluteTimes = false;
    AssetIO::mergeLogEntries(
        entries, entries, merge,
        Media::TimecodePeriod(Media::Timecode(10, 0, 0, 0, rate), Media::Timecode(9, 0, 0, 0, rate)));
    return 0;
}
