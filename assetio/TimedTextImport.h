#pragma once

#include "media/time/Timecode.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

// One timed passage of a subtitle or transcript text.
struct TimedTextRecord
{
    Media::Timecode start;
    Media::Timecode end;
    // The text on the timecode line itself (a speaker or title); empty for Avid subtitles.
    QString label;
    // The lines that followed the timecode line.
    QString text;
};

namespace AssetIO {

// Avid subtitle text in UTF-8 or UTF-16 (with or without a byte-order mark): entries of the
// passages, each open out time closed by the next passage's start.
QList<Quarn::LogEntryData> logEntriesFromAvidSubtitles(const QByteArray& data);
// Transcripts (the own transcript text, SubRip files) in UTF-8, or UTF-16 with a byte-order mark.
QList<Quarn::LogEntryData> logEntriesFromTranscript(const QByteArray& data);
QList<TimedTextRecord> parseAvidSubtitles(const QByteArray& data);
QList<TimedTextRecord> parseTranscript(const QByteArray& data);
TimedTextRecord parseTranscriptLine(QStringView line);

} // namespace AssetIO
