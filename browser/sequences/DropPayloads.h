#pragma once

#include "media/time/Timecode.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

// The record lists that entry lists drag and drop, read from data any program may have put there.
// Every reader stops at the first record the stream cannot give whole and keeps none of it; a count
// is believed only as far as the bytes left can hold that many records, and a picture only when its
// PNG header gives a sane size. What is refused leaves one warning naming the format.
namespace Browser::DropPayloads {

// "application/sequence.entry.list"
extern const QString sequenceEntryListFormat;
// "application/log.entry.list"
extern const QString logEntryListFormat;
// "application/clip.mark.in.out"
extern const QString clipMarkFormat;
// "application/clip.id.list", "application/image.id.list", "application/file.id.list"
extern const QString clipIdListFormat;
extern const QString imageIdListFormat;
extern const QString fileIdListFormat;

// Pictures wider or higher than this are refused before decoding.
constexpr int maxPictureSide = 4096;

// One record of a sequence entry list or of a log entry list (the log entry id only in the latter,
// the key only in the former).
struct EntryRecord
{
    int clipId = -1;
    Media::Timecode in;
    Media::Timecode out;
    QString name;
    int key = -1;
    QImage thumbnail;
    QString comment;
    int logEntryId = -1;
};

// The marked range of the previewed clip.
struct ClipMark
{
    int clipId = -1;
    Media::Timecode in;
    Media::Timecode out;
    QImage thumbnail;
};

// Count, then per entry: clip id, in, out, name, key, thumbnail, comment.
QByteArray writeSequenceEntryList(const QList<EntryRecord>& records);
QList<EntryRecord> readSequenceEntryList(const QByteArray& bytes);
// Count, then per entry: clip id, in, out, name, comment, log entry id, thumbnail.
QByteArray writeLogEntryList(const QList<EntryRecord>& records);
QList<EntryRecord> readLogEntryList(const QByteArray& bytes);
// Clip id, in, out, thumbnail; no count.
QByteArray writeClipMark(const ClipMark& mark);
std::optional<ClipMark> readClipMark(const QByteArray& bytes);
// 32-bit ints up to the end of the data; a trailing part of an int is dropped.
QList<int> readIntList(const QByteArray& bytes, const QString& format);

} // namespace Browser::DropPayloads
